// Sessions of the simulated library and its state file: locking per request,
// atomic writes, the default state, changes from two processes at once, and
// what a killed or failed session leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "HostlinkLibrary.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtrlInfo.h"

namespace {

const std::string kOneRaid = std::string(SIM_FIXTURES) + "/one-raid.json";

// The request, opcode and status match what getInfo sends and expects, so each busy answer takes
// one off "count". The number left in the file therefore shows how many requests were both served
// and saved.
nlohmann::json countedBusy(int count)
{
    return {{"request", "dcmd"}, {"opcode", "0x01010000"}, {"status", "0x8046"}, {"count", count}};
}

// Returns only the status; the record read is dropped. The opcode must stay the one in
// countedBusy, or the faults of these tests would no longer be met.
uint32_t getInfo(HostlinkLibrary& lib)
{
    ZR_CTRL_INFO info{};
    return lib.dcmd(3, 0x01010000, &info, sizeof info, HL_DIR_READ);
}

// Runs fn in a child process and returns its exit status.
template <typename Fn>
pid_t spawn(Fn fn)
{
    // The child leaves through _exit, so it runs no exit handlers and does not flush output
    // buffers copied from the parent. What fn returns becomes the exit status, of which only the
    // low 8 bits survive, so the results must stay small.
    pid_t pid = fork();
    if (pid == 0)
        _exit(fn());
    return pid;
}

// Blocks until the child ends and reaps it. A child killed by a signal gives 100 plus the signal's
// number (SIGKILL, 9, gives 109), which keeps it apart from the small counts of wrong answers that
// the children return.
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

    // A constexpr value, so the lambda below can use it without a capture.
    constexpr int kSessions = 25;
    // Counts the answers that are not as expected, at most 3 * 25 = 75, which fits in an exit
    // status and stays below the 100 that marks a signal.
    auto writer = [] {
        HostlinkLibrary lib;
        int wrong = 0;
        for (int i = 0; i < kSessions; ++i) {
            wrong += lib.init() != 0;
            wrong += getInfo(lib) != HL_ERR_BUSY;
            wrong += lib.close() != 0;
        }
        return wrong;
    };
    // Both children are started before either is waited for; waiting in between would run the
    // sessions one after the other and test nothing.
    pid_t first = spawn(writer);
    pid_t second = spawn(writer);
    EXPECT_EQ(exitCodeOf(first), 0);
    EXPECT_EQ(exitCodeOf(second), 0);
    // 50 requests leave 950. Had both processes read the same count and each saved it less one, a
    // decrement would be lost and the number would be higher.
    EXPECT_EQ(dir.read()["faults"][0]["count"], 1000 - 2 * kSessions);
}

TEST(SimSession, KilledSessionLeavesAWholeFileAndFreesTheLock)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    state["faults"].push_back(countedBusy(5));
    dir.write(state);
    // SIGKILL runs no destructor and no close(), so nothing in the library can tidy up. The return
    // after it is not reached; it gives the lambda the int that spawn passes to _exit.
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
    // 4, not 5: the request's change was already in the file when the process died, without
    // waiting for close().
    EXPECT_EQ(dir.read()["faults"][0]["count"], 4);
    EXPECT_EQ(lib.close(), 0u);
}

// A pipe on which a child reports that it reached a point, or waits for the
// parent to let it go on.
class Signal {
public:
    Signal()
    {
        // ASSERT macros cannot be used in a constructor, so the failure is only recorded. The
        // descriptors then stay -1, on which read and write fail at once instead of blocking.
        if (pipe(fds) != 0)
            ADD_FAILURE() << "no pipe";
    }
    ~Signal()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // The byte stays in the pipe until it is read, so a post that comes before the other side's
    // wait is not lost.
    void post() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    // Blocks until a byte arrives and consumes it, so one post releases one wait. False means end
    // of file or an error.
    bool wait()
    {
        char c;
        return read(fds[0], &c, 1) == 1;
    }

private:
    int fds[2] = {-1, -1};
};

TEST(SimSession, IdleSessionBlocksNobodyAndSeesTheirChanges)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    state["faults"].push_back(countedBusy(10));
    dir.write(state);
    // Both pipes must exist before the fork, since the child reaches them only through the
    // descriptors it inherits.
    Signal ready, goOn;
    pid_t idle = spawn([&] {
        HostlinkLibrary lib;
        int wrong = (lib.init() != 0) + (getInfo(lib) != HL_ERR_BUSY);
        ready.post();
        goOn.wait();
        // This request must start from the count the other process saved, not from the one this
        // session saw at its first request.
        wrong += getInfo(lib) != HL_ERR_BUSY;
        wrong += lib.close() != 0;
        return wrong;
    });
    ASSERT_TRUE(ready.wait());
    // Held at its first request's end, the idle session must not stop this one.
    pid_t other = spawn([] {
        // Should the idle session hold the lock, SIGALRM ends this child after 20 seconds and
        // exitCodeOf gives 114, so the test fails instead of hanging.
        alarm(20);
        HostlinkLibrary lib;
        return (lib.init() != 0) + (getInfo(lib) != HL_ERR_BUSY) + (lib.close() != 0);
    });
    EXPECT_EQ(exitCodeOf(other), 0);
    // Posted only after the other process has ended, so its whole session lies between the two
    // requests of the idle one.
    goOn.post();
    EXPECT_EQ(exitCodeOf(idle), 0);
    // The idle session takes 10 to 9, the other 9 to 8, the idle one again 8 to 7. Working from
    // its old 9, the idle session would have left 8.
    EXPECT_EQ(dir.read()["faults"][0]["count"], 10 - 3);
}

// Reads in binary for comparison byte by byte; a file that cannot be opened gives an empty string.
std::string bytesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another program edits the state file without the lock while a request is
// held between its read and its save: the save is refused and the edit stays.
TEST(SimSession, SaveAfterAnotherProgramsEditIsRefusedAndTheEditStays)
{
    struct Edit {
        const char* name;
        void (*apply)(const std::string& state, const std::string& text);
    };
    const Edit edits[] = {
        {"replaced by mv",
         [](const std::string& state, const std::string& text) {
             // The temporary stream is closed at the end of this statement, so the text is
             // complete before the rename puts a new file under the state's name.
             std::ofstream(state + ".edited") << text;
             std::filesystem::rename(state + ".edited", state);
         }},
        // The same size and modification time: only the bytes tell.
        {"written in place",
         [](const std::string& state, const std::string& text) {
             struct stat before {};
             ASSERT_EQ(stat(state.c_str(), &before), 0);
             // Opening for both reading and writing does not truncate, so the bytes are
             // overwritten in the same inode. The size stays only because the text is as long as
             // the old one.
             std::fstream(state, std::ios::in | std::ios::out | std::ios::binary) << text;
             timespec times[2] = {before.st_atim, before.st_mtim};
             // Comes after the write, which would otherwise set a new modification time.
             ASSERT_EQ(utimensat(AT_FDCWD, state.c_str(), times, 0), 0);
             struct stat after {};
             ASSERT_EQ(stat(state.c_str(), &after), 0);
             ASSERT_EQ(after.st_size, before.st_size);
             ASSERT_EQ(after.st_ino, before.st_ino);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        StateDir dir(kOneRaid);
        nlohmann::json state = dir.read();
        state["faults"].push_back(countedBusy(5));
        dir.write(state);
        std::string hold = dir.directory + "/hold";
        std::ofstream(hold).close();
        // Set before the fork so that the child inherits it, and unset in the parent right after,
        // so that later sessions here are not held. The file named with ".held" added shows that
        // the save is waiting; removing it lets the child go on.
        setenv("ARCADM_SIM_HOLD_SAVE", hold.c_str(), 1);
        std::string errors = dir.directory + "/errors.txt";
        pid_t child = spawn([&] {
            alarm(60);
            int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Only the child's standard error goes to the file, so the parent can compare the
            // message exactly.
            dup2(fd, 2);
            HostlinkLibrary lib;
            // The busy answer's save is held and then refused; the next
            // request reads the other program's file, whose fault is spent.
            int wrong = (lib.init() != 0) + (getInfo(lib) != 0x8003u) * 2 + (getInfo(lib) != 0) * 4;
            // Each check has its own bit: 1 for init, 2 for the first request, 4 for the second, 8
            // for close. An exit status of 6 would mean that both requests answered wrongly.
            return wrong + (lib.close() != 0) * 8;
        });
        unsetenv("ARCADM_SIM_HOLD_SAVE");
        // Waits up to about 60 seconds in steps of a millisecond. Editing before the child is held
        // could change the file before its read, and nothing would be refused.
        for (int waited = 0; waited < 60000 && !std::filesystem::exists(hold + ".held"); ++waited)
            usleep(1000);
        ASSERT_TRUE(std::filesystem::exists(hold + ".held"));
        std::string text = bytesOf(dir.statePath);
        size_t count = text.find("\"count\": 5");
        ASSERT_NE(count, std::string::npos);
        // The text found is ten characters long, so its digit is at offset 9. Changing 5 to 0
        // spends the fault and keeps the file's length, which the in-place edit relies on.
        text[count + 9] = '0';
        edit.apply(dir.statePath, text);
        std::filesystem::remove(hold + ".held");
        EXPECT_EQ(exitCodeOf(child), 0);
        // Checked after the child has ended, so neither its second request nor its close wrote
        // over the edit.
        EXPECT_EQ(bytesOf(dir.statePath), text);
        EXPECT_EQ(bytesOf(errors), "hostlink simulator: the state file " + dir.statePath +
                                       " changed while a request was served: another program replaced or "
                                       "wrote it, and this request's change is not written\n");
        // The temporary file carries the process number of its writer; a refused save must not
        // leave it behind.
        EXPECT_FALSE(std::filesystem::exists(dir.statePath + ".tmp." + std::to_string(child)));
    }
}

TEST(SimSession, TemporaryFilesOfDeadProcessesAreRemovedAtTheStart)
{
    StateDir dir(kOneRaid);
    pid_t dead = spawn([] { return 0; });
    // Reaps the child, so that its number no longer names a process; an unreaped one would still
    // count as existing.
    exitCodeOf(dead);
    pid_t alive = spawn([] {
        pause();
        return 0;
    });
    auto temporary = [&](const std::string& suffix) {
        std::string file = dir.statePath + ".tmp." + suffix;
        std::ofstream(file) << "{";
        return file;
    };
    std::string ofDead = temporary(std::to_string(dead));
    std::string ofLiving = temporary(std::to_string(alive));
    // The suffix is no process number, so the file cannot be matched to a dead process and has to
    // stay.
    std::string notOurs = temporary("x1");
    HostlinkLibrary lib;
    EXPECT_EQ(lib.init(), 0u);
    EXPECT_EQ(lib.close(), 0u);
    // Only now, since the process must be alive while the library decides which files to remove.
    kill(alive, SIGKILL);
    exitCodeOf(alive);
    EXPECT_FALSE(std::filesystem::exists(ofDead));
    EXPECT_TRUE(std::filesystem::exists(ofLiving));
    EXPECT_TRUE(std::filesystem::exists(notOurs));
}

TEST(SimSession, StateNamedThroughALinkIsWrittenToItsTarget)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    state["faults"].push_back(countedBusy(5));
    std::filesystem::create_directory(dir.directory + "/real");
    std::ofstream(dir.directory + "/real/target.json") << state.dump(2);
    std::filesystem::remove(dir.statePath);
    // A relative link is resolved from the directory that holds it, not from the working
    // directory.
    std::filesystem::create_symlink("real/target.json", dir.statePath);
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    EXPECT_EQ(getInfo(lib), HL_ERR_BUSY);
    EXPECT_EQ(lib.close(), 0u);
    // A save that renamed its new file over the link would leave a regular file here and the
    // target's count at 5.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.statePath));
    EXPECT_EQ(dir.read()["faults"][0]["count"], 4);
}

TEST(SimSession, CloseAfterAFailedStartAnswersSuccessOnce)
{
    StateDir dir;
    // Valid JSON, but an array where the state is an object, so the start fails on its content.
    std::ofstream(dir.statePath) << "[1, 2]";
    HostlinkLibrary lib;
    EXPECT_EQ(lib.init(), 0x8003u);
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST), 0x801Au);
    // The failed start still leaves one close to answer; the second finds nothing to end and is
    // refused like the send above.
    EXPECT_EQ(lib.close(), 0u);
    EXPECT_EQ(lib.close(), 0x801Au);
}

TEST(SimSession, DefaultStateIsMadeInTheWorkingDirectory)
{
    StateDir dir;
    unsetenv("ARCADM_SIM_STATE");
    std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked.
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
    // Compares parsed values, so layout does not matter. It also shows that the list request and
    // the close changed nothing in the new state.
    EXPECT_EQ(made, bundled);
}

TEST(SimSession, MissingGivenStateFailsTheStart)
{
    // No fixture is given, so the state's path names no file. Unlike the default state, a missing
    // state that was named is not created, and no lock file is left either.
    StateDir dir;
    HostlinkLibrary lib;
    EXPECT_EQ(lib.init(), 0x8003u);
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST), 0x801Au);
    EXPECT_FALSE(std::filesystem::exists(dir.statePath));
    EXPECT_FALSE(std::filesystem::exists(dir.statePath + ".lock"));
}

TEST(SimSession, RequestsBeforeTheStartAreRefused)
{
    StateDir dir(kOneRaid);
    HostlinkLibrary lib;
    ZR_CTRL_INFO info{};
    // The state file is good here, so the refusal comes only from the missing init().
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
    // The second start succeeds without a close in between: the failed one had already saved its
    // fault's count as 0.
    EXPECT_EQ(lib.init(), 0u);
    EXPECT_EQ(lib.close(), 0u);
}

}  // namespace

TEST(SimSession, ValueOfTheWrongShapeFailsTheRequestNotTheProcess)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    // Written by another process while the library runs.
    state["controllers"][0]["firmware"] = "not an object";
    dir.write(state);
    EXPECT_EQ(getInfo(lib), 0x8003u);
    // Mended between two requests, the file is read again.
    state["controllers"][0].erase("firmware");
    dir.write(state);
    EXPECT_EQ(getInfo(lib), 0u);
    EXPECT_EQ(lib.close(), 0u);
}

// A close has nothing to write once another program broke the state (no
// JSON at all, or a state refused): it ends the session and answers
// success, so that the run's result is its requests'.
TEST(SimSession, CloseAfterAnotherProgramBrokeTheStateAnswersSuccess)
{
    // The first text breaks off and cannot be parsed; the second parses, but its controllers are a
    // string.
    for (const char* broken : {"{\"schema\": 1,", "{\"schema\": 1, \"controllers\": \"x\"}"}) {
        SCOPED_TRACE(broken);
        StateDir dir(kOneRaid);
        HostlinkLibrary lib;
        ASSERT_EQ(lib.init(), 0u);
        std::ofstream(dir.statePath) << broken;
        testing::internal::CaptureStderr();
        EXPECT_EQ(lib.close(), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(bytesOf(dir.statePath), broken);
        // The session has ended although its state could not be read.
        EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST), 0x801Au);
    }
}

TEST(SimSession, StateThatNamesNothingWrittenDuringTheSessionFailsTheRequest)
{
    StateDir dir(kOneRaid);
    nlohmann::json state = dir.read();
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    // A virtual drive on an array that does not exist, written by another
    // process: the next request reads the file again and checks it whole.
    state["controllers"][0]["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {9}}}};
    dir.write(state);
    testing::internal::CaptureStderr();
    EXPECT_EQ(getInfo(lib), 0x8003u);
    std::string reported = testing::internal::GetCapturedStderr();
    // The message gives the path of the bad value itself, the reference to array 9, and not just
    // of the drive that holds it.
    EXPECT_NE(reported.find("/controllers/0/virtualDrives/0/arrays/0"), std::string::npos) << reported;
    state["controllers"][0].erase("virtualDrives");
    dir.write(state);
    EXPECT_EQ(getInfo(lib), 0u);
    EXPECT_EQ(lib.close(), 0u);
}
