// The topology and state file of the simulated controllers: found, locked
// for a whole library session, read, and written back atomically after every
// change, so a killed process never leaves a torn file and two runs at once
// never lose a change.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

class StateFile {
public:
    StateFile() = default;
    ~StateFile();

    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // Takes the lock (waiting for another session to end) and reads the
    // state. The path is ARCADM_SIM_STATE, else ./arcadm-sim.json made from
    // the bundled default topology. False with a reason on failure.
    bool open(std::string* error);
    bool isOpen() const { return lockFd >= 0; }
    nlohmann::json& state() { return document; }

    void markDirty() { dirty = true; }
    // Writes a temporary file, syncs it and renames it over the state file.
    bool saveIfDirty(std::string* error);
    // Releases the lock; unsaved changes are dropped.
    void close();

    // The bundled default topology: next to the library, else where the
    // build put the sources.
    static std::string defaultTopologyPath();

private:
    bool lock(const std::string& lockPath, std::string* error);
    bool writeAtomically(const std::string& text, std::string* error);

    std::string path;
    int lockFd = -1;
    bool dirty = false;
    nlohmann::json document;
};

}  // namespace sim
