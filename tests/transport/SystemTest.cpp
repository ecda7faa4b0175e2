// The operating-system services that do not need the controller library.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <syslog.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/CommandSettings.h"
#include "base/Interrupt.h"
#include "transport/SystemVmware.h"

namespace {

TEST(System, SyslogPriorityBySeverity)
{
    // The tested range is wider than the four real steps: 4 gives the same LOG_EMERG as 3, while 7
    // and -1 fall back to LOG_WARNING, so an unknown severity is neither lost among the
    // informational lines nor raised to an emergency.
    EXPECT_EQ(SystemVmware::syslogPriority(0), LOG_INFO);
    EXPECT_EQ(SystemVmware::syslogPriority(1), LOG_WARNING);
    EXPECT_EQ(SystemVmware::syslogPriority(2), LOG_CRIT);
    EXPECT_EQ(SystemVmware::syslogPriority(3), LOG_EMERG);
    EXPECT_EQ(SystemVmware::syslogPriority(4), LOG_EMERG);
    EXPECT_EQ(SystemVmware::syslogPriority(7), LOG_WARNING);
    EXPECT_EQ(SystemVmware::syslogPriority(-1), LOG_WARNING);
}

TEST(System, UnsetVariableIsTheEmptyText)
{
    // Removing the variable first keeps a value inherited from the calling environment from
    // deciding the result.
    unsetenv("ARCADM_TEST_SURELY_UNSET");
    EXPECT_EQ(SystemVmware::getInstance()->getEnvironmentValue("ARCADM_TEST_SURELY_UNSET"), "");
    setenv("ARCADM_TEST_SET", "value", 1);
    EXPECT_EQ(SystemVmware::getInstance()->getEnvironmentValue("ARCADM_TEST_SET"), "value");
}

TEST(System, SleepScaleZeroReturnsAtOnce)
{
    setenv("ARCADM_SLEEP_SCALE", "0", 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SystemVmware::getInstance()->sleepSeconds(30), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The scale changes between two calls on the same singleton, so it has to be read at each
    // sleep, not once. Here 5 s times 0.01 is 50 ms: the lower bound of 45 ms leaves some
    // tolerance, and the upper bound of 2 s still tells a scaled sleep from a full one.
    setenv("ARCADM_SLEEP_SCALE", "0.01", 1);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(SystemVmware::getInstance()->sleepSeconds(5), 0u);
    auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, std::chrono::milliseconds(45));
    EXPECT_LT(slept, std::chrono::seconds(2));
}

TEST(System, HostAndOsNamesStayWithinTheBuffer)
{
    char os[OS_NAME_SIZE] = "";
    ASSERT_EQ(SystemVmware::getInstance()->getOsName(os, sizeof os), 0);
    EXPECT_NE(std::strchr(os, ' '), nullptr);
    char small[6];
    // Six bytes hold five characters and the terminator. The fill leaves no zero byte in the
    // buffer, so a length of 5 proves that the call itself wrote the terminator, and a cut name
    // still counts as success.
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(SystemVmware::getInstance()->getOsName(small, sizeof small), 0);
    EXPECT_EQ(std::strlen(small), 5u);
    EXPECT_EQ(std::strncmp(small, os, 5), 0);
    char host[3];
    ASSERT_EQ(SystemVmware::getInstance()->getHostName(host, sizeof host), 0);
    // Two characters and the terminator fit; the bound is not an equality because a host name may
    // be shorter.
    EXPECT_LE(std::strlen(host), 2u);
}

TEST(System, IpAddressIsAlwaysGiven)
{
    // Starting from 0 shows that a nonzero address was written by the call.
    uint32_t address = 0;
    EXPECT_EQ(SystemVmware::getInstance()->getIpAddress(&address), 0);
    EXPECT_NE(address, 0u);
    EXPECT_EQ(SystemVmware::getInstance()->getToolDirectory(), "/usr/bin");
}

}  // namespace

namespace {

TEST(System, LoaderErrorStaysOutOfJsonOutput)
{
    // A directory that does not exist makes the load fail, which is what brings out the message
    // under test. In JSON mode it has to go to stderr, since a stray line on stdout would break
    // the document for whoever parses it.
    SystemVmware::setProgramDirectoryForTests("/nonexistent");
    setOutputFormat(kOutputJson);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(SystemVmware::getInstance()->loadLibrary("hostlink"), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("libhostlink.so"), std::string::npos) << err;

    // The same failure in text mode goes to stdout. It also shows that a repeated load reports its
    // error again, and it leaves the process-wide format at text.
    setOutputFormat(kOutputText);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SystemVmware::getInstance()->loadLibrary("hostlink"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("libhostlink.so"), std::string::npos);
}

// A host program runs by its argument vector: no shell reads its arguments.
TEST(System, HostProgramRunsWithoutShell)
{
    System* system = SystemVmware::getInstance();
    std::string out;
    // A shell would split at the semicolon, run id and open a pipe; here echo only joins its three
    // arguments with spaces.
    ASSERT_EQ(system->runHostProgram({"/bin/echo", "a;b", "$(id)", "|c"}, 100, &out), 0);
    EXPECT_EQ(out, "a;b $(id) |c\n");
    // The limit cuts the eleven bytes of output to four, yet the call still succeeds, and the text
    // replaces what the previous run left in out.
    ASSERT_EQ(system->runHostProgram({"/bin/echo", "0123456789"}, 4, &out), 0);
    EXPECT_EQ(out, "0123");
    // A program that cannot be started and a name without an absolute path both give -1, which
    // stays distinct from a program's own exit status, such as the 1 of /bin/false below.
    EXPECT_EQ(system->runHostProgram({"/nonexistent/vim-cmd", "x"}, 100, &out), -1);
    EXPECT_EQ(system->runHostProgram({"echo", "relative"}, 100, &out), -1);
    ASSERT_EQ(system->runHostProgram({"/bin/false"}, 100, &out), 1);
}

// In a child: the program's signals caught, then a host program that prints
// its own signal masks. Exits 0 when it started with none blocked and
// SIGXFSZ at its default action, as the program itself was started.
[[noreturn]] void hostProgramSignals()
{
    // The test runner may have been started with other settings, so the default action and an
    // empty mask are put in place before catchSignals; what it finds is then known.
    signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    interrupt::catchSignals();
    struct sigaction inRun {};
    sigaction(SIGXFSZ, nullptr, &inRun);
    std::string status;
    // If SIGXFSZ were not ignored by now, the final check would pass without proving anything.
    // Exit code 2 separates such a failed setup from code 1, wrong signals in the host program.
    if (inRun.sa_handler != SIG_IGN ||
        SystemVmware::getInstance()->runHostProgram({"/bin/cat", "/proc/self/status"}, 1 << 16, &status) != 0)
        std::_Exit(2);
    // Reads the hexadecimal mask after a field name. A missing field gives all ones, which counts
    // as blocked and ignored, so the test fails instead of passing on absent data.
    auto mask = [&status](const char* name) {
        size_t at = status.find(name);
        return at == std::string::npos ? ~0ull
                                       : std::stoull(status.substr(at + std::strlen(name)), nullptr, 16);
    };
    unsigned long long blocked = mask("SigBlk:"), ignored = mask("SigIgn:");
    std::fprintf(stderr, "blocked %llx ignored %llx\n", blocked, ignored);
    // Signal n is bit n - 1 of the mask: where SIGXFSZ is 25, the test looks at bit 24, 0x1000000.
    // _Exit leaves the child without running exit handlers or static destructors.
    std::_Exit(blocked == 0 && !(ignored & (1ull << (SIGXFSZ - 1))) ? 0 : 1);
}

// A host program gets the signals as the program was started with them,
// though the run blocks the signals that end it and ignores SIGXFSZ.
TEST(System, HostProgramStartsWithTheSignalsOfTheStart)
{
    // The exit test runs the function in a process of its own, so its signal changes do not reach
    // the other tests.
    EXPECT_EXIT(hostProgramSignals(), ::testing::ExitedWithCode(0), "");
}

TEST(System, HostFileReadsAtMostTheLimit)
{
    System* system = SystemVmware::getInstance();
    std::string text;
    // Files under /proc report a size of 0 though they have content, so this passes only when the
    // reader goes by the bytes it gets, not by the file size.
    ASSERT_EQ(system->readHostFile("/proc/version", 5, &text), 0);
    EXPECT_EQ(text.size(), 5u);
    EXPECT_EQ(system->readHostFile("/nonexistent/version", 5, &text), -1);
}

}  // namespace
