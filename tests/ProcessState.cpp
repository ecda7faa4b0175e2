// A test binary run whole runs its tests one after another in one process,
// where CTest gives each a process of its own. After each test this puts back
// what any test may change of the process as a fresh run of the program finds
// it: the RAID managers, the libraries and discovery, the simulated
// controllers, the test-only overrides, the environment, the working
// directory, the parse context, the root processor's and the command's state,
// the last error, terminology, output, print sink and logs, and the HBA
// answers a command or the process keeps.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <string>

#include "base/CommandSettings.h"
#include "base/CtPrint.h"
#include "base/DebugLog.h"
#include "base/ErrorCodes.h"
#include "base/FileIO.h"
#include "base/FileLogger.h"
#include "base/ProgramDirectory.h"
#include "base/Resource.h"
#include "cli/NXCliRootCp.h"
#include "commands/hba/common/ITUtils.h"
#include "grammar/ParseContext.h"
#include "hba/library/HlInit.h"
#include "hba/platform/Host.h"
#include "json/OutputSink.h"
#include "json/PrintDocument.h"
#include "mfi/ExtEnclList.h"
#include "model/RaidManager.h"
#include "transport/ControllerRegistration.h"
#include "transport/HostlinkItDp.h"

namespace {

std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals != std::string::npos)
            entries[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return entries;
}

void restoreEnvironment(const std::map<std::string, std::string>& start)
{
    for (const auto& [name, value] : environment())
        if (!start.count(name))
            unsetenv(name.c_str());
    for (const auto& [name, value] : start)
        setenv(name.c_str(), value.c_str(), 1);
}

struct PrintSinkSettings {
    uint8_t mode;
    uint8_t linesPerPage;
    uint16_t lineCount;
    std::string fileName;

    static PrintSinkSettings of(CtPrint* sink)
    {
        return {sink->getMode(), sink->getLinesPerPage(), sink->getLineCount(), sink->getFileName()};
    }
    void restore(CtPrint* sink) const
    {
        sink->setMode(mode);
        sink->setLinesPerPage(linesPerPage);
        sink->setLineCount(lineCount);
        sink->setFileName(fileName);
    }
};

struct LegacyLog {
    int mode;
    std::string fileName;
    int32_t openMode;
    uint8_t minLevel;

    static LegacyLog of(FileLogger& log, int mode)
    {
        return {mode, log.getFileName(), log.getOpenMode(), log.getMinLevel()};
    }
    void restore(FileLogger& log, void (*setMode)(int)) const
    {
        setMode(mode);
        log.setFileName(fileName);
        log.setOpenMode(openMode);
        log.setMinLevel(minLevel);
    }
};

// The simulated controllers' sessions, when a test loaded them.
void restartSimulators()
{
    void* state = dlopen("libsimstate.so", RTLD_NOW | RTLD_NOLOAD);
    if (!state)
        return;
    if (auto reset = reinterpret_cast<void (*)()>(dlsym(state, "SimRestartForTests")))
        reset();
    dlclose(state);
}

// The root processor's per-command state, which its process() resets and
// tests of single processors set by hand.
void restartRootProcessor()
{
    NXCliRootCp::resetCommandState();
    sharedResultParts() = SharedResultParts{};
}

class ProcessState : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override
    {
        startEnvironment = environment();
        char here[PATH_MAX];
        if (getcwd(here, sizeof here))
            startDirectory = here;
        printSink = PrintSinkSettings::of(::printSink());
        dazArur = LegacyLog::of(dazArurLog(), dazArurLogMode());
        ctDbg = LegacyLog::of(ctDbgLog(), ctDbgLogMode());
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        RaidManager::releaseAll();
        ExtEnclList::forgetForTests();
        // A command's kept HBA answers: tests that call the request layer
        // directly start no command that would forget them. The controller
        // properties are kept for the process.
        ITUtils::resetCommandCaches();
        ITUtils::forgetCtrlPropForTests();
        restartDiscoveryForTests();
        HlRestartForTests();
        restartSimulators();
        setHbaLibraryEntryForTests(nullptr);
        setItSimulatorLibraryForTests("");
        setProgramDirectoryForTests("");
        restoreEnvironment(startEnvironment);
        if (!startDirectory.empty())
            (void)!chdir(startDirectory.c_str());
        ParseContext::restartProgramForTests();
        restartRootProcessor();
        commandSettings() = CommandSettings{};
        setLastError(0);
        Resource::getInstance()->setMode(0);
        OutputSink& sink = OutputSink::instance();
        if (sink.outputFile)
            FileIO::getInstance()->close(sink.outputFile);
        sink = OutputSink{};
        FileIO::forgetRunOutputsForTests();
        printSink.restore(::printSink());
        dazArur.restore(dazArurLog(), &setDazArurLogMode);
        ctDbg.restore(ctDbgLog(), &setCtDbgMode);
        DebugLog::restartForTests();
        debugLogSettings() = DebugLogSettings{};
    }

    std::map<std::string, std::string> startEnvironment;
    std::string startDirectory;
    PrintSinkSettings printSink{};
    LegacyLog dazArur{}, ctDbg{};
};

const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessState);
    return true;
}();

}  // namespace
