/*
 * Turns the text of a key file into secrets and the volatile flag, or into the first refusal it
 * meets. readKeyFile loads the bytes into a buffer that wipes itself and hands them to
 * parseKeyFile, which cuts them into lines, has parseLine store what each names, and judges the
 * combination of names once the last line is in. A refusal does not undo the lines before it: what
 * they stored stays in the caller's SecurityKeys, so the result has to be looked at before the
 * keys are used.
 */
#include "commands/raid/controller/SecurityKeyFile.h"

#include <string.h>

#include <cctype>
#include <string_view>
#include <vector>

#include "base/DebugLog.h"
#include "base/FileIO.h"

namespace {

// A key file is a few lines; a larger one is no key file.
constexpr size_t kKeyFileMax = 64 * 1024;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds the case of name alone, so upper must already be in capitals. Both must end together:
// "KEY" does not match "KEYID".
bool sameName(std::string_view name, const char* upper)
{
    size_t i = 0;
    for (; i < name.size() && upper[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != upper[i])
            return false;
    return i == name.size() && !upper[i];
}

// Up to a "#" at the line's start or after white space; a "#" inside a
// word belongs to it.
std::string_view withoutComment(std::string_view line)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1])))
            return line.substr(0, i);
    return line;
}

// The words a blank separates (a tab belongs to its word); more than
// three are not counted.
size_t words(std::string_view line, std::string_view out[3])
{
    // Stopping at three keeps within out and is enough for parseLine to tell a pair from a line
    // with too many words.
    size_t n = 0;
    size_t i = 0;
    while (i < line.size() && n < 3) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        size_t end = line.find(' ', i);
        if (end == std::string_view::npos)
            end = line.size();
        out[n++] = line.substr(i, end - i);
        i = end;
    }
    return n;
}

// One line: 0 to go on, else the refusal.
KeyFileResult parseLine(std::string_view line, bool volatileSupported, SecurityKeys& keys,
                        uint8_t* volatileFlag)
{
    line = trim(withoutComment(line));
    if (line.empty())
        return KeyFileResult::kOk;
    std::string_view parts[3];
    size_t n = words(line, parts);
    // A name without a value is passed over, not refused: "KEYID" by itself leaves keyId as it
    // was.
    if (n < 2)
        return KeyFileResult::kOk;
    if (n > 2)
        return KeyFileResult::kInvalidInput;
    // Words are split at blanks alone, so a tab can cling to one: "KEYID", a tab, a blank and
    // "abc" give "KEYID" plus the tab, which this trim removes.
    std::string_view name = trim(parts[0]);
    std::string_view value = trim(parts[1]);
    if (name.empty())
        return KeyFileResult::kOk;
    struct Slot {
        const char* name;
        SecretText SecurityKeys::*text;
    };
    static const Slot kSlots[] = {
        {"SECURITYKEY", &SecurityKeys::key},
        {"OLDSECURITYKEY", &SecurityKeys::oldKey},
        {"PASSPHRASE", &SecurityKeys::passPhrase},
        {"KEYID", &SecurityKeys::keyId},
    };
    for (const Slot& slot : kSlots)
        if (sameName(name, slot.name)) {
            (keys.*slot.text).assign(value.data(), value.size());
            return KeyFileResult::kOk;
        }
    if (sameName(name, "VOLATILEKEY")) {
        // The name is enough for the refusal; the value is not looked at first, so "VOLATILEKEY
        // OFF" is refused here too.
        if (!volatileSupported)
            return KeyFileResult::kVolatileUnsupported;
        *volatileFlag = sameName(value, "ON") ? 1 : 0;
        return KeyFileResult::kOk;
    }
    return KeyFileResult::kInvalidInput;
}

// A wiped byte buffer of the file's text.
struct WipedBytes {
    std::vector<uint8_t> bytes;
    ~WipedBytes()
    {
        // A plain memset just before the memory is freed may be optimised away; explicit_bzero is
        // not.
        if (!bytes.empty())
            explicit_bzero(bytes.data(), bytes.size());
    }
};

}  // namespace

KeyFileResult parseKeyFile(const char* text, size_t length, bool compare, bool volatileSupported,
                           SecurityKeys& keys, uint8_t* volatileFlag)
{
    debugLog(4, "ScrtyCp::processTokenFile reading the file contents");
    std::string_view all(text, length);
    while (!all.empty()) {
        size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        // The last line may lack its line end. Then end is npos, and end + 1 would wrap to 0,
        // remove nothing and keep the loop going for ever.
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        // Measured before comments and white space are cut, so a long comment refuses the file as
        // well.
        if (line.size() > kKeyFileLineMax)
            return KeyFileResult::kInvalidInput;
        KeyFileResult r = parseLine(line, volatileSupported, keys, volatileFlag);
        if (r != KeyFileResult::kOk)
            return r;
    }
    bool k = !keys.key.empty();
    bool p = !keys.passPhrase.empty();
    bool i = !keys.keyId.empty();
    bool o = !keys.oldKey.empty();
    // Judges what keys holds, not what this text named, so a secret set before the call counts
    // too. For set, OLDSECURITYKEY without SECURITYKEY is refused.
    bool fits = compare ? k && !p && !i && !o : k || (!p && !o);
    return fits ? KeyFileResult::kOk : KeyFileResult::kInvalidOptions;
}

KeyFileResult readKeyFile(const char* path, bool compare, bool volatileSupported, SecurityKeys& keys,
                          uint8_t* volatileFlag)
{
    WipedBytes file;
    const int read = FileIO::readInputFile(path, kKeyFileMax, &file.bytes);
    if (read == kInputTooLarge)
        return KeyFileResult::kInvalidInput;
    // Whatever else kept the file from being read is reported as not found.
    if (read != kInputRead)
        return KeyFileResult::kNotFound;
    return parseKeyFile(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size(), compare,
                        volatileSupported, keys, volatileFlag);
}

const char* keyFileMessage(KeyFileResult result)
{
    switch (result) {
    case KeyFileResult::kNotFound:
        return "source file not found";
    case KeyFileResult::kInvalidInput:
        return "invalid input";
    case KeyFileResult::kVolatileUnsupported:
        return "VolatileKey is not supported";
    case KeyFileResult::kInvalidOptions:
        return "invalid options present in the file";
    case KeyFileResult::kOk:
        break;
    }
    return "";
}
