/*
 * Turns raw drive fields into the words and short texts of a report. Codes are looked up in small
 * tables with a fallback word, and byte runs become text by rules that differ in how they treat
 * NUL and unprintable bytes. The functions share no state beyond constant tables, so they can be
 * called in any order.
 */
#include "mfi/PdDetailText.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/PrintableText.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

struct CodeWord {
    uint8_t code;
    const char* word;
};

// The SAS and SATA rates must stay in front, because kSasSpeeds cuts the table by position and not
// by code.
constexpr CodeWord kSpeeds[] = {
    {1, "1.5Gb/s"},   {2, "3.0Gb/s"},   {3, "6.0Gb/s"},   {4, "12.0Gb/s"},   {5, "22.5Gb/s"},
    {128, "2.5GT/s"}, {129, "5.0GT/s"}, {130, "8.0GT/s"}, {131, "16.0GT/s"},
};
// Rows of kSpeeds that sasSpeedWord may match: code 5 gives "22.5Gb/s", while 128 falls through to
// "Unknown".
constexpr size_t kSasSpeeds = 5;

constexpr CodeWord kInterfaces[] = {
    {1, "Parallel SCSI"}, {2, "SAS"}, {3, "SATA"}, {4, "FC"}, {5, "NVMe"},
};

constexpr CodeWord kFdeTypes[] = {
    {1, "TCG Enterprise"},
    {2, "TCG Opal"},
    {3, "TCG Ruby"},
};

template <size_t N>
const char* lookup(const CodeWord (&table)[N], uint8_t code, size_t count, const char* other)
{
    // The test against N keeps a count larger than the table from reading past it.
    for (size_t i = 0; i < count && i < N; ++i)
        if (table[i].code == code)
            return table[i].word;
    return other;
}

}  // namespace

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

const char* speedWord(uint8_t code) { return lookup(kSpeeds, code, std::size(kSpeeds), "Unknown"); }

const char* sasSpeedWord(uint8_t code) { return lookup(kSpeeds, code, kSasSpeeds, "Unknown"); }

const char* interfaceWord(uint8_t type)
{
    return lookup(kInterfaces, type, std::size(kInterfaces), "Unknown");
}

std::string printableBytes(const uint8_t* bytes, size_t count)
{
    // Starting from blanks keeps every character at its byte's offset, so the text is always count
    // long: 41 00 42 gives "A B".
    std::string text(count, ' ');
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] >= 0x20 && bytes[i] <= 0x7E)
            text[i] = static_cast<char>(bytes[i]);
    return text;
}

std::string rawBytes(const uint8_t* bytes, size_t count)
{
    std::string text;
    // Leaving a NUL out closes the gap, so offsets shift and the text may be shorter than count.
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            text += printableByte(bytes[i]);
    return text;
}

std::string storedText(const uint8_t* bytes, size_t count)
{
    return printableText(reinterpret_cast<const char*>(bytes), count);
}

std::string hexDump(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    // Three places per byte; the third keeps the fill blank, so the text also ends in one: 0A FF
    // gives "0a ff ".
    std::string text(count * 3, ' ');
    for (size_t i = 0; i < count; ++i) {
        text[i * 3] = kDigits[bytes[i] >> 4];
        text[i * 3 + 1] = kDigits[bytes[i] & 0xF];
    }
    return text;
}

std::string trimTrailingBlanks(const std::string& text)
{
    size_t end = text.size();
    // Stopping at 1 turns a text of blanks into a single blank; an empty text never enters the
    // loop.
    while (end > 1 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

std::string temperatureText(int celsius)
{
    // 25 gives 45 here and 77 after the addition, printed as " 25C (77.00 F)".
    float fahrenheit = static_cast<float>(celsius * 1.8);
    fahrenheit = fahrenheit + 32.0f;
    char text[64];
    std::snprintf(text, sizeof text, " %dC (%.2f F)", celsius, static_cast<double>(fahrenheit));
    return text;
}

std::string lifeLeftText(uint8_t whole, uint8_t fraction)
{
    char text[32];
    // The fraction is printed as a plain number without padding: 98 and 5 give " 98.5".
    if (fraction != 0 && fraction != 255)
        std::snprintf(text, sizeof text, " %d.%d", whole, fraction);
    else
        std::snprintf(text, sizeof text, " %d.00", whole);
    return text;
}

std::string sanitizeText(uint8_t eraseCaps)
{
    if ((eraseCaps & 0x3E) == 0)
        return "Not supported";
    // Each later word brings its own comma only when one stands before it: 0x0A gives
    // "CryptoErase, BlockErase".
    std::string text;
    if (eraseCaps & 0x02)
        text = "CryptoErase";
    if (eraseCaps & 0x04)
        text += text.empty() ? "OverWrite" : ", OverWrite";
    if (eraseCaps & 0x08)
        text += text.empty() ? "BlockErase" : ", BlockErase";
    return text;
}

std::string diagnosticsTimeText(const uint8_t* time)
{
    const auto t = recordAt<ZR_CTRL_TIME>(time);
    // The month alone decides whether the time is set; the other fields are not looked at.
    if (t.month == 0)
        return "N/A";
    char text[64];
    // Numbers are not zero-padded, and two blanks part date and time: "3-7-2024  9:5:0" and a
    // newline.
    std::snprintf(text, sizeof text, "%d%s%d%s%d%s %d%s%d%s%d\n", t.month, "-", t.day, "-", t.year, " ",
                  t.hour, ":", t.minute, ":", t.second);
    return text;
}

const char* fdeTypeText(uint16_t security)
{
    // The shift binds before the mask: 0x0080 gives 2, "TCG Opal"; 0 and 4 to 7 have no row and
    // give "None".
    return lookup(kFdeTypes, static_cast<uint8_t>(security >> 6 & 7), std::size(kFdeTypes), "None");
}
