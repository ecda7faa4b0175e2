// Bytes as an argument vector (NUL separates the words) through the
// entry's pre-scan, the joining of the words, the normaliser and both
// grammars, as a run goes before it touches a controller.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "cli/CtMain.h"
#include "cli/DazArurManager.h"
#include "grammar/ParseContext.h"
#include "grammar/Tokenizer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As with nolog: no debug log file in the working directory.
    debugLogSettings().level = 0;
    DebugLog::getInstance(true);
    // The grammars print their syntax errors; the fuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words{"arcadm64"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    commandSettings() = CommandSettings{};
    int argc = static_cast<int>(words.size());
    CtMain::preScan(argc, argv.data());
    std::string joined = CtMain::joinArguments(argc, argv.data());
    std::string line;
    DazArurManager::getInstance()->normalizeCommand(joined.c_str(), line);

    // A context of its own, as a run starts with: the options it made go
    // with it, and no mode switch carries over to the next input.
    ParseContext context;
    CmdObject cmd;
    Tokenizer tokenizer(context);
    tokenizer.tokenize(line, &cmd);
    return 0;
}
