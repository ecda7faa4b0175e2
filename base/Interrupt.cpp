#include "base/Interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Every signal whose default action ends the process, but SIGKILL, SIGXFSZ
// (ignored: a write past the file-size limit fails as a write) and the
// faults a thread raises on itself; the real-time signals are added to them.
constexpr int kCaught[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE,
    SIGALRM,   SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// A controller call that has not returned by then (a hung driver) no longer
// holds the end back.
constexpr auto kLongestCall = std::chrono::seconds(10);

struct State {
    std::mutex lock;
    std::condition_variable callsDone;
    // Never signalled: what waits on it waits for the process to end.
    std::condition_variable never;
    unsigned calls = 0;
    bool ending = false;
    std::vector<std::string> temporaries;
    sigset_t caught;
};

// Set before any other thread starts, read by a child after fork.
bool signalsCaught = false;
sigset_t startMask;
bool fileSizeIgnored = false;
struct sigaction startFileSize {};

// Never destroyed: the waiting thread may use it while the process exits.
State& state()
{
    static State* s = new State;
    return *s;
}

// Under the lock, once the end began: the caller goes no further.
[[noreturn]] void waitForTheEnd(std::unique_lock<std::mutex>& hold)
{
    for (;;)
        state().never.wait(hold);
}

[[noreturn]] void endBy(int signo)
{
    State& s = state();
    {
        std::unique_lock<std::mutex> hold(s.lock);
        // Another thread ends the run already, by its own signal.
        if (s.ending)
            waitForTheEnd(hold);
        s.ending = true;
        s.callsDone.wait_for(hold, kLongestCall, [&s] { return s.calls == 0; });
        for (const std::string& name : s.temporaries)
            ::unlink(name.c_str());
        s.temporaries.clear();
    }
    // The signal's own action ends the process, as if it had never been
    // caught; the exit is there should it not.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signo);
    raise(signo);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    _exit(128 + signo);
}

void* awaitSignal(void*)
{
    int signo = 0;
    while (sigwait(&state().caught, &signo) != 0) {
    }
    endBy(signo);
}

}  // namespace

namespace interrupt {

void catchSignals()
{
    if (signalsCaught)
        return;
    if (!fileSizeIgnored) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        fileSizeIgnored = sigaction(SIGXFSZ, &ignore, &startFileSize) == 0;
    }
    State& s = state();
    sigemptyset(&s.caught);
    auto catchUnlessIgnored = [&s](int signo) {
        struct sigaction now {};
        if (sigaction(signo, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
            sigaddset(&s.caught, signo);
    };
    for (int signo : kCaught)
        catchUnlessIgnored(signo);
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo)
        catchUnlessIgnored(signo);
    if (pthread_sigmask(SIG_BLOCK, &s.caught, &startMask) != 0)
        return;
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = pthread_attr_init(&attributes) == 0;
    if (started) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        started = pthread_create(&thread, &attributes, awaitSignal, nullptr) == 0;
        pthread_attr_destroy(&attributes);
    }
    // Without the thread the signals act as they did before.
    if (started)
        signalsCaught = true;
    else
        pthread_sigmask(SIG_SETMASK, &startMask, nullptr);
}

void restoreInChild()
{
    if (fileSizeIgnored)
        sigaction(SIGXFSZ, &startFileSize, nullptr);
    if (signalsCaught)
        pthread_sigmask(SIG_SETMASK, &startMask, nullptr);
}

void endIfPipeClosed(FILE* stream)
{
    if (!signalsCaught || !std::ferror(stream) || !sigismember(&state().caught, SIGPIPE))
        return;
    // The write's SIGPIPE is held back in this thread, which the waiting
    // thread never sees.
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1)
        endBy(SIGPIPE);
}

void writeOut(FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    endIfPipeClosed(stream);
}

LibraryCall::LibraryCall()
{
    State& s = state();
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.ending)
        waitForTheEnd(hold);
    ++s.calls;
}

LibraryCall::~LibraryCall()
{
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    if (--s.calls == 0)
        s.callsDone.notify_all();
}

int makeTemporary(std::string* name, int flags)
{
    State& s = state();
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.ending)
        waitForTheEnd(hold);
    int fd = mkostemp(name->data(), flags);
    if (fd >= 0)
        s.temporaries.push_back(*name);
    return fd;
}

int renameTemporary(const std::string& name, const char* target)
{
    State& s = state();
    std::unique_lock<std::mutex> hold(s.lock);
    if (s.ending)
        waitForTheEnd(hold);
    int rc = std::rename(name.c_str(), target);
    if (rc == 0)
        std::erase(s.temporaries, name);
    return rc;
}

void removeTemporary(const std::string& name)
{
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    ::unlink(name.c_str());
    std::erase(s.temporaries, name);
}

}  // namespace interrupt
