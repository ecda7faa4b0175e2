#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base/FileIO.h"
#include "base/Interrupt.h"

namespace {

class Interrupt : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/interrupt-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string names() const
    {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            all += e.path().filename().string() + " ";
        return all;
    }
    std::string dir;
};

std::string content(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// In the child a death test runs in: the signals caught, as the program
// catches them, and no core file left where the test runs.
void catchAsTheProgram()
{
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    interrupt::catchSignals();
}

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        pause();
}

// A replaced file under way when the signal comes.
[[noreturn]] void endWhileReplacing(const std::string& path, int signo)
{
    // A signal the runner left ignored would stay ignored, and never come.
    signal(signo, SIG_DFL);
    catchAsTheProgram();
    FileIO* io = FileIO::getInstance();
    FileHandle* h = io->openReplacing(path.c_str());
    if (!h)
        std::exit(2);
    io->write("new", 1, 3, h);
    kill(getpid(), signo);
    waitForTheEnd();
}

// A library call under way on another thread when the signal comes; it
// leaves a mark before it returns.
[[noreturn]] void endDuringACall(const std::string& mark)
{
    catchAsTheProgram();
    std::atomic<bool> entered{false};
    std::thread call([&] {
        interrupt::LibraryCall held;
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ofstream(mark) << "returned";
    });
    while (!entered)
        std::this_thread::yield();
    kill(getpid(), SIGTERM);
    call.join();
    waitForTheEnd();
}

// A write into standard output whose reader has gone, while a replaced
// file is under way.
[[noreturn]] void writeIntoAGonePipe(const std::string& path, bool pipeIgnored)
{
    signal(SIGPIPE, pipeIgnored ? SIG_IGN : SIG_DFL);
    catchAsTheProgram();
    FileIO* io = FileIO::getInstance();
    FileHandle* h = io->openReplacing(path.c_str());
    int ends[2];
    if (!h || pipe(ends) != 0)
        std::exit(2);
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    std::fputs("lost\n", stdout);
    std::fflush(stdout);
    bool failed = errno == EPIPE && std::ferror(stdout);
    interrupt::endIfPipeClosed(stdout);
    // Reached only where SIGPIPE was ignored: the run goes on.
    io->close(h);
    std::exit(failed ? 0 : 3);
}

}  // namespace

// Each signal whose default action ends the process ends the run by itself
// (so the exit status names it) once the temporary file beside the name is
// gone; the old file stays.
TEST_F(Interrupt, ASignalRemovesTheTemporaryAndEndsTheRun)
{
    std::string path = dir + "/t.bin";
    std::ofstream(path) << "old";
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGRTMIN,
                      SIGRTMAX}) {
        SCOPED_TRACE(signo);
        EXPECT_EXIT(endWhileReplacing(path, signo), ::testing::KilledBySignal(signo), "");
        EXPECT_EQ(names(), "t.bin ");
        EXPECT_EQ(content(path), "old");
    }
}

// The end waits for a call into a controller library that is under way.
TEST_F(Interrupt, TheEndWaitsForACallUnderWay)
{
    std::string mark = dir + "/returned";
    EXPECT_EXIT(endDuringACall(mark), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(content(mark), "returned");
}

// A SIGPIPE a write raises stays with the thread that wrote; the output path
// ends the run by it as the waiting thread would, temporary removed. Where
// SIGPIPE was ignored at the start, the write fails with EPIPE and the run
// goes on.
TEST_F(Interrupt, AWriteIntoAGonePipeEndsTheRunUnlessSigpipeWasIgnored)
{
    std::string path = dir + "/t.bin";
    std::ofstream(path) << "old";
    EXPECT_EXIT(writeIntoAGonePipe(path, false), ::testing::KilledBySignal(SIGPIPE), "");
    EXPECT_EQ(names(), "t.bin ");
    EXPECT_EXIT(writeIntoAGonePipe(path, true), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(names(), "t.bin ");
    EXPECT_EQ(content(path), "old");
}
