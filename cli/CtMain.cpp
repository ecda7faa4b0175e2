#include "cli/CtMain.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/SecretMask.h"
#include "base/SecretText.h"
#include "cli/DazArurManager.h"
#include "cli/Edition.h"
#include "transport/CtVendorDeviceId.h"

namespace {

bool equalsIgnoringCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool isVersionWord(const char* arg)
{
    return std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "-V") == 0 || equalsIgnoringCase(arg, "v");
}

std::string upper(const char* text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// A J word, alone or before "=" (the scanner reads "j=" as J and "="), asks
// for JSON before anything is parsed.
bool isJsonWord(const char* arg)
{
    const char* equals = std::strchr(arg, '=');
    size_t length = equals ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    return length == 1 && (arg[0] == 'J' || arg[0] == 'j');
}

}  // namespace

DazArurCleaner::~DazArurCleaner() { freeVendorDeviceIdList(); }

bool stringEquals(const std::string& a, const std::string& b) { return a == b; }

std::string CtMain::joinArguments(int argc, char** argv)
{
    if (argc <= 1)
        return "pleh ? ";
    // Made at its whole length at once: a line that grows leaves the
    // shorter copies of a key behind in freed memory.
    size_t length = std::strlen("version ");
    for (int i = 1; i < argc; ++i)
        length += std::strlen(argv[i]) + 1;
    std::string line;
    line.reserve(length);
    if (isVersionWord(argv[1]))
        line += "version ";
    else
        line.append(argv[1]).append(" ");
    bool help = false, legacy = false;
    for (int i = 2; i < argc; ++i) {
        line += argv[i];
        line += ' ';
        std::string word = upper(argv[i]);
        if (stringEquals(word, "HELP") || stringEquals(word, "H") || stringEquals(word, "?"))
            help = true;
        if (stringEquals(word, "LEGACY"))
            legacy = true;
        wipeText(word);
    }
    if (help && !legacy)
        commandSettings().helpMode = true;
    return line;
}

void CtMain::wipeSecretArguments(int argc, char** argv)
{
    // The arguments as one line, each at a known offset, as the line the
    // program parses joins them.
    std::string line;
    std::vector<size_t> starts;
    size_t length = 0;
    for (int i = 1; i < argc; ++i)
        length += std::strlen(argv[i]) + 1;
    line.reserve(length);
    for (int i = 1; i < argc; ++i) {
        starts.push_back(line.size());
        line.append(argv[i]).append(" ");
    }
    for (const auto& [begin, end] : secretRanges(line))
        for (size_t at = begin; at < end; ++at) {
            size_t arg =
                static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
            char* text = argv[arg];
            size_t offset = at - starts[arg - 1];
            if (offset < std::strlen(text))
                text[offset] = '*';
        }
    wipeText(line);
}

bool CtMain::preScan(int argc, char** argv)
{
    bool nolog = false;
    for (int i = 0; i < argc; ++i) {
        if (equalsIgnoringCase(argv[i], "-HELP") || equalsIgnoringCase(argv[i], "-h") ||
            equalsIgnoringCase(argv[i], "-?")) {
            std::memset(argv[i], 0, std::strlen(argv[i]));
            argv[i][0] = 'h';
        } else if (equalsIgnoringCase(argv[i], "nolog")) {
            nolog = true;
            debugLogSettings().level = 0;
        } else if (i > 0 && isJsonWord(argv[i])) {
            // From the first byte on, notices of a JSON run go to standard error.
            commandSettings().jsonRequested = true;
        }
    }
    return nolog;
}

int CtMain::main(int argc, char** argv)
{
    DazArurCleaner cleaner;
    std::string command;
    DazArurManager* manager = DazArurManager::getInstance();

    bool nolog = preScan(argc, argv);

    if (!isEditionEnabled(EDITION_DEFAULT)) {
        debugLogSettings().logFileName = "bayadm.log";
        debugLogSettings().configFileName = "bayadmconf.ini";
        debugLogSettings().level = 0;
    }

    DebugLog* log = DebugLog::getInstance(nolog);

    std::string joined = joinArguments(argc, argv);
    // The keys of the line live on in its copies only, which are wiped
    // when the command has run.
    wipeSecretArguments(argc, argv);
    manager->normalizeCommand(joined.c_str(), command);
    wipeText(joined);

    // The debug log masks keys and pass phrases in every line it writes.
    debugLog(1, "CtMain::main processing for command=%s", command.c_str());
    int result = manager->process(command, nullptr);
    debugLog(1, "CtMain::main command completed with retcode=%d", result);
    wipeText(command);

    if (!manager->isNewSyntax() && result == -1)
        result = 1;
    // The shell sees the low byte only: a failure must not read as success.
    if (result != 0 && (result & 0xFF) == 0)
        result = 255;
    if (log)
        DebugLog::end();
    return result;
}
