// The topology and state file of the simulated controllers: found, locked
// for one request at a time, re-read when another process changed it, and
// written back atomically after every change, so a killed process never
// leaves a torn file, two runs at once never lose a change, a run that
// waits between requests blocks nobody, and an edit another program made
// without the lock is never written over.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace sim {

// Counts the documents the state files of this process have held: a new
// count means every value read before may be gone.
uint64_t stateGeneration();

class StateFile {
public:
    StateFile() = default;
    ~StateFile();

    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // Starts a session: takes the lock, removes the temporary files of
    // processes that died while writing, and reads the state. The path is
    // ARCADM_SIM_STATE, else ./arcadm-sim.json made from the bundled default
    // topology; a symbolic link is followed to its target. On success the
    // lock is held until release(); false with a reason on failure, at once
    // for a state file that is no regular file.
    bool open(std::string* error);
    bool isOpen() const { return lockFd >= 0; }

    // Takes the lock for one request and re-reads the state if the file
    // changed since this process last read or wrote it.
    bool acquire(std::string* error);
    bool isLocked() const { return locked; }
    // Whether the document held is the file's as it stands, known without
    // the lock: a writer replaces the file by rename, or changes its size and
    // times, so a path whose identity is the one last read or written holds
    // what was read, and a request that changes nothing may be answered from
    // it.
    bool current() const { return isOpen() && !locked && !dirty && !changedSinceSeen(); }
    // Lets other processes in; a change that could not be saved is dropped.
    void release();

    nlohmann::json& state() { return document; }
    // The state file's path, once a session was started.
    const std::string& location() const { return path; }

    void markDirty() { dirty = true; }
    bool isDirty() const { return dirty; }
    // Writes a temporary file of the state file's permission bits, syncs it
    // and renames it over the state file; refused, the file left as it is,
    // when the state file is no longer the file this process last read or
    // wrote, byte for byte.
    bool saveIfDirty(std::string* error);
    // Ends the session and releases the lock; unsaved changes are dropped.
    void close();

    // The bundled default topology: next to the library, else where the
    // build put the sources.
    static std::string defaultTopologyPath();

private:
    bool lock(std::string* error);
    bool changedSinceSeen() const;
    bool read(bool mayMakeDefault, std::string* error);
    void removeStaleTemporaries() const;
    bool writeAtomically(std::string* error);
    bool stillAsSeen() const;
    void holdForTest() const;
    void keepSeen(int fd);

    std::string path;
    bool implicit = false;
    int lockFd = -1;
    bool locked = false;
    // The file last read or written, kept open for reading only so that its
    // inode cannot be reused by a later file while this process compares
    // against it.
    int seenFd = -1;
    struct stat seen {};
    // A digest of that file's bytes, to tell an edit that kept its size and
    // time without keeping the bytes.
    std::pair<uint64_t, uint64_t> seenDigest;
    // ARCADM_SIM_HOLD_SAVE: the file that holds a save for a test.
    std::string holdPath;
    bool stale = false;
    bool dirty = false;
    nlohmann::json document;
};

}  // namespace sim
