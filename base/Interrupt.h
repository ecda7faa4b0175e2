// How a run ends on a signal whose default action ends the process (SIGINT,
// SIGTERM, SIGPIPE, SIGUSR1, the real-time signals and the like, not SIGKILL
// nor the faults a thread raises on itself): the temporary files it has open
// are removed, a call into a controller library under way returns first (the
// simulated controllers replace their state file through a temporary of
// their own), and then the signal ends the process as it would have, so that
// its exit status names the signal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace interrupt {

// Once, at the start of the program and before any other thread: those
// signals are blocked in this thread, and so in every thread started after
// it, and one thread of their own waits for them, so that no signal
// interrupts a thread at a point it cannot leave cleanly. A signal the run
// was started with ignored stays ignored. SIGXFSZ is ignored, so that a
// write past the file-size limit fails with EFBIG as any failed write.
void catchSignals();

// In a child between fork and exec: the signal mask and the SIGXFSZ action
// the program started with. Async-signal-safe.
void restoreInChild();

// After a write to stream (standard output or standard error): when it
// failed as its pipe's reader is gone, the run ends as by SIGPIPE. The
// SIGPIPE of such a write stays blocked in the thread that wrote, where the
// waiting thread cannot take it. Where SIGPIPE was ignored at the start, the
// failed write is all, and the run goes on.
void endIfPipeClosed(FILE* stream);
// Writes the text to stream, then ends the run as above when its reader is
// gone.
void writeOut(FILE* stream, std::string_view text);

// Held across one call into a controller library. The end of an interrupted
// run waits until no call is under way; once it began, a call that would
// start waits for the end instead.
class LibraryCall {
public:
    LibraryCall();
    ~LibraryCall();
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;
};

// The temporary files of the run, removed when a signal ends it. Each is
// made and noted in one step, so none is made and missed.
// mkostemp of the template with flags; the descriptor, or -1.
int makeTemporary(std::string* name, int flags);
// The temporary renamed over target and forgotten; rename's result.
int renameTemporary(const std::string& name, const char* target);
// The temporary removed and forgotten.
void removeTemporary(const std::string& name);

}  // namespace interrupt
