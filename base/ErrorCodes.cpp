/*
 * Keeps three separate tables of message texts and one process-wide last error. The same code can
 * mean different things in different tables: 0x0001 is a fatal error in one and a success message
 * in another. Callers look a text up directly, or pass a lookup function to vformatCodeText, which
 * fills in the arguments; printErrorByCode joins that formatting with recording the code and
 * printing.
 */
#include "base/ErrorCodes.h"

#include <cstdarg>
#include <initializer_list>
#include <utility>

#include "base/CtMessage.h"

namespace {

struct CodeText {
    uint16_t code;
    const char* text;
};

// Texts by code: 8 modules of 32 texts each.
class CodeTextTable {
public:
    static constexpr int kModules = 8;
    static constexpr int kIndexes = 32;

    CodeTextTable(std::initializer_list<CodeText> rows)
    {
        // The high byte picks the row and the low byte the column, so 0x0301 lands in texts[3][1].
        // Nothing is checked here: each code listed needs a module below 8 and an index below 32.
        // A code listed twice keeps its later text.
        for (const CodeText& r : rows)
            texts[r.code >> 8][r.code & 0xFF] = r.text;
    }
    virtual ~CodeTextTable() = default;

    const std::string& get(uint16_t code) const
    {
        // Static because a reference to it is returned and must outlive the call.
        static const std::string empty;
        unsigned module = code >> 8;
        unsigned index = code & 0xFF;
        if (module >= kModules || index >= kIndexes)
            return empty;
        return texts[module][index];
    }

private:
    std::string texts[kModules][kIndexes];
};

class DazArurErrorStrings : public CodeTextTable {
public:
    DazArurErrorStrings()
        : CodeTextTable({
              {0x0001, "Fatal error - Command Tool invoked with wrong parameters"},
              {0x0101, "Error - Invalid option %s specified"},
          })
    {
    }
};

class CtAppLogDebugStrings : public CodeTextTable {
public:
    CtAppLogDebugStrings()
        : CodeTextTable({
              {0x0300, "AdpAllInfo option execution started"},
              {0x0301, "AdpAllInfo option execution completed successfully"},
              {0x0302, "AdpAlarm option execution started"},
              {0x0303, "AdpAlarm option execution completed successfully"},
              {0x0304, "CfgDisplay option execution started"},
              {0x0305, "CfgDisplay option execution completed successfully"},
              {0x0306, "LdAdd option execution started"},
              {0x0307, "LdAdd option execution completed successfully"},
          })
    {
    }
};

class DazArurDebugStrings : public CodeTextTable {
public:
    DazArurDebugStrings()
        : CodeTextTable({
              {0x0000, "Fatal error - cannot get CTM instance"},
              {0x0001, "CTM instance created successfully"},
              {0x0002, "Fatal error - cannot create a new tokenizer"},
              {0x0003, "Created a new tokenizer successfully"},
              {0x0004, "Parser has parsed token list successfully"},
              {0x0005, "Get Instance of CpCtMgmt successfull"},
              {0x0100, "tokenize() method called on Tokenizer "},
              {0x0200, "Fatal error - cannot get Parser Factory Instance"},
              {0x0201, "Parser Factory Instance get successfull"},
              {0x0300, "Fatal error - failed to open file %s"},
              {0x0301, "MFI opcode 0x%.8x returned with error code 0x%.8x"},
              {0x0302, "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d"},
          })
    {
    }
};

// Zero until the first setLastError, so getLastError then returns 0.
uint16_t lastError = 0;

}  // namespace

const std::string& getErrorString(uint16_t code)
{
    // Built on the first call and kept, so that returned references stay valid.
    static const DazArurErrorStrings table;
    return table.get(code);
}

const std::string& getAppLogDebugString(uint16_t code)
{
    static const CtAppLogDebugStrings table;
    return table.get(code);
}

const std::string& getDebugString(uint16_t code)
{
    static const DazArurDebugStrings table;
    return table.get(code);
}

int32_t setLastError(uint16_t code)
{
    lastError = code;
    // Code 0x0101 is returned as -257.
    return -static_cast<int32_t>(lastError);
}

int32_t getLastError() { return -static_cast<int32_t>(lastError); }

std::string vformatCodeText(const std::string& (*table)(uint16_t), int code, va_list args)
{
    // Tested before the narrowing below, which would otherwise turn 0x10001 into 0x0001 and pick
    // an unrelated text.
    if (code < 0 || code > 0xFFFF)
        return std::string();
    const std::string& format = table(static_cast<uint16_t>(code));
    return format.empty() ? std::string() : vformatText(format.c_str(), args);
}

void printErrorByCode(int code, ...)
{
    // Recorded before the lookup, so a code without text still becomes the last error.
    setLastError(static_cast<uint16_t>(code));
    va_list args;
    va_start(args, code);
    std::string text = vformatCodeText(&getErrorString, code, args);
    va_end(args);
    printMessageText(std::move(text), false);
}
