// Sessions of the simulated library and its state file: locking, atomic
// writes, the default state, and changes from two processes at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "HostlinkLibrary.h"
#include "mfi/records/ZrCtrlInfo.h"

namespace {

const std::string kOneRaid = std::string(SIM_FIXTURES) + "/one-raid.json";

nlohmann::json countedBusy(int count)
{
    return {{"request", "dcmd"}, {"opcode", "0x01010000"}, {"status", "0x8046"}, {"count", count}};
}

uint32_t getInfo(HostlinkLibrary& lib)
{
    ZR_CTRL_INFO info{};
    return lib.dcmd(3, 0x01010000, &info, sizeof info, HL_DIR_READ);
}

// Runs fn in a child process and returns its exit status.
template <typename Fn>
pid_t spawn(Fn fn)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(fn());
    return pid;
}

int exitCodeOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(SimSession, TwoWritersAtOnceLoseNothing)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    state["faults"].push_back(countedBusy(1000));
    dir.write(state);

    constexpr int kSessions = 25;
    auto writer = [] {
        HostlinkLibrary lib;
        int wrong = 0;
        for (int i = 0; i < kSessions; ++i) {
            wrong += lib.init() != 0;
            wrong += getInfo(lib) != HL_STATUS_BUSY;
            wrong += lib.close() != 0;
        }
        return wrong;
    };
    pid_t first = spawn(writer);
    pid_t second = spawn(writer);
    EXPECT_EQ(exitCodeOf(first), 0);
    EXPECT_EQ(exitCodeOf(second), 0);
    EXPECT_EQ(dir.read()["faults"][0]["count"], 1000 - 2 * kSessions);
}

TEST(SimSession, KilledSessionLeavesAWholeFileAndFreesTheLock)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    state["faults"].push_back(countedBusy(5));
    dir.write(state);
    pid_t child = spawn([] {
        HostlinkLibrary lib;
        lib.init();
        getInfo(lib);
        raise(SIGKILL);
        return 0;
    });
    EXPECT_EQ(exitCodeOf(child), 100 + SIGKILL);
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    EXPECT_EQ(dir.read()["faults"][0]["count"], 4);
    EXPECT_EQ(lib.close(), 0u);
}

TEST(SimSession, DefaultStateIsMadeInTheWorkingDirectory)
{
    StateDir dir;
    unsetenv("ARCADM_SIM_STATE");
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.directory);
    HostlinkLibrary lib;
    uint32_t status = lib.init();
    HlCtrlList list{};
    uint32_t listStatus = lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list);
    lib.close();
    std::filesystem::current_path(before);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(listStatus, 0u);
    EXPECT_EQ(list.count, 1);
    nlohmann::json made = nlohmann::json::parse(std::ifstream(dir.directory + "/arcadm-sim.json"));
    nlohmann::json bundled = nlohmann::json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY));
    EXPECT_EQ(made, bundled);
}

TEST(SimSession, MissingGivenStateFailsTheStart)
{
    StateDir dir;
    HostlinkLibrary lib;
    EXPECT_EQ(lib.init(), 0x8003u);
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST), 0x801Au);
    EXPECT_FALSE(std::filesystem::exists(dir.statePath));
}

TEST(SimSession, RequestsBeforeTheStartAreRefused)
{
    StateDir dir(kOneRaid);
    HostlinkLibrary lib;
    ZR_CTRL_INFO info{};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, 3, &info, sizeof info), 0x801Au);
    EXPECT_EQ(lib.close(), 0x801Au);
}

TEST(SimSession, CountedStartFaultIsUsedUpOnce)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    state["faults"].push_back({{"request", "init"}, {"status", "0x8010"}, {"count", 1}});
    dir.write(state);
    HostlinkLibrary lib;
    EXPECT_EQ(lib.init(), 0x8010u);
    EXPECT_EQ(lib.init(), 0u);
    EXPECT_EQ(lib.close(), 0u);
}

}  // namespace
