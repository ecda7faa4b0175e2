/*
 * Formats numbers and sizes as text for the grammar's options and prints parse errors. formatInt
 * and sizeToUnitString each return a static buffer of their own, so a result must be copied if it
 * has to survive the next call to the same function.
 */
#include "grammar/ParserSupport.h"

#include <cstdint>
#include <cstdio>

#include "base/CtMessage.h"
#include "base/SizeFormat.h"
#include "grammar/Scanner.h"
#include "grammar/Tokens.h"

namespace {
char intBuffer[64];
char sizeBuffer[64];
}  // namespace

void reportParseError(void* scanner, const char* message)
{
    if (!message) {
        printMessage(kPrintInvalidInput, scanner ? scannerText(scanner) : "");
        return;
    }
    printMessage(kPrintText, "\n");
    printMessage(kPrintText, message);
    printMessage(kPrintText, "\n\n");
}

char* formatIntInto(int value, char* buffer)
{
    // Twelve bytes hold the longest int, "-2147483648", with its terminator.
    std::snprintf(buffer, 12, "%d", value);
    return buffer;
}

const char* formatInt(int value) { return formatIntInto(value, intBuffer); }

const char* sizeToUnitString(const char* sizeText, int unitToken)
{
    int unit = 1;
    switch (unitToken) {
    case cur::TOKEN_SZ_KB:
        unit = 0;
        break;
    case cur::TOKEN_SZ_MB:
        unit = 1;
        break;
    case cur::TOKEN_SZ_GB:
        unit = 2;
        break;
    case cur::TOKEN_SZ_TB:
        unit = 3;
        break;
    default:
        break;
    }
    uint64_t whole = 0;
    uint32_t thousandths = 0;
    uint64_t blocks = 0;
    // The order matters: the conversion runs only on values that parseSizeText has filled, and a
    // zero fraction is passed on as no fraction.
    if (!sizeText || parseSizeText(sizeText, whole, thousandths) != 0 ||
        sizeToBlocks(unit, whole, thousandths, thousandths != 0, blocks) != 0)
        return nullptr;
    std::snprintf(sizeBuffer, sizeof(sizeBuffer), "%lld", static_cast<long long>(blocks));
    return sizeBuffer;
}
