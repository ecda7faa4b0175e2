// The bytes of a transfer the simulated devices take piece by piece, and the
// image a completed one leaves, kept in a file beside the state file instead
// of in the state document that every request writes, so that a piece costs
// its own size. The state keeps an entry {"file": NAME, "held": N}: the file's
// name and the bytes of it that count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

class StateFile;

class SideFile {
public:
    // The file named after the state file's own name and the suffix
    // ("STATE.SUFFIX", beside it), so that a copied state never reaches the
    // file of the state it was copied from.
    SideFile(const StateFile& state, const std::string& suffix);
    // The file an entry names beside the state; one that names no file
    // there (another state's, a copied state's) is none: not intact, and
    // removing it removes nothing.
    static SideFile namedBy(const StateFile& state, const nlohmann::json& entry);
    // "STATE." of the state file's own name: what its side files' names
    // begin with; empty before a session.
    static std::string namePrefix(const StateFile& state);
    // The suffixes of the side files beside the state that start with the
    // prefix, each as the constructor takes it.
    static std::vector<std::string> suffixesBeside(const StateFile& state, const std::string& prefix);

    // An entry is intact when it is this file's and the file holds the
    // bytes it counts (a file longer than the count, left by a run killed
    // between a piece and its save, is cut back to it, where the call says
    // so). An entry that counts nothing needs no file. A file that is
    // shorter or missing, an entry that names another file (a copied
    // state's) and a count that is no number are what a killed run left.
    // Makes the entry one of no bytes in this file; a file left by the name
    // is removed.
    void start(nlohmann::json& entry) const;
    // Appends a piece to an intact entry: the piece is written and synced
    // before the count moves, so the state never counts more than the file
    // holds. False, the entry unchanged, when it is not intact or the file
    // takes no more.
    bool append(nlohmann::json& entry, const uint8_t* bytes, size_t size) const;
    // The bytes an intact entry counts; false when it is not intact or its
    // file holds more. Only a transfer's next piece cuts a file back: a kept
    // image is whole before its entry names it, so more bytes are another
    // image, renamed over it by a run killed before the state counted it.
    bool read(const nlohmann::json& entry, std::vector<uint8_t>* bytes) const;
    // At most length bytes from offset on; false as for read.
    bool readRange(const nlohmann::json& entry, uint64_t offset, uint64_t length,
                   std::vector<uint8_t>* bytes) const;
    // The file of an intact entry renamed to the other's name, over any file
    // there; its entry in moved. False, nothing moved, as for read.
    bool moveTo(const nlohmann::json& entry, const SideFile& to, nlohmann::json* moved) const;
    // Removes this file; an entry that names another file leaves it alone.
    void remove(const nlohmann::json& entry) const;
    void remove() const;

    // The bytes an entry counts (0 for none or for a count that is no number).
    static uint64_t held(const nlohmann::json& entry);
    // Whether the value is an entry of a side file rather than bytes given
    // in the topology as hex.
    static bool isEntry(const nlohmann::json& value);

private:
    SideFile() = default;

    // The descriptor of the intact file; -1 when it is not intact. create: a
    // missing file of an entry of no bytes is made; cut: a file longer than
    // the count is cut back to it, else it is not intact.
    int openIntact(const nlohmann::json& entry, bool create, bool cut, uint64_t* count) const;

    std::string path;
    std::string base;
};

}  // namespace sim
