// Answers of requests that read the controller and change nothing, kept so
// that one command asks each of them once: the drive, event and controller
// requests of a command read the same pages over and over. Everything kept
// goes whenever the library sends anything that may change what was read
// (a page write, a reset, a download, a SCSI or SEP write, ...), when a
// device change makes the library rebuild its device tables, and when the
// library starts or closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct MpiIoctl;

// The kind of request a key belongs to, its first byte, so that readers of
// different requests never meet on one key.
enum class HlReadKind : uint8_t {
    ConfigPage = 1,
    ImageUpload = 2,
    ScsiAnswer = 3,
    DriverAnswer = 4,
    HostAnswer = 5,
};

// The controller id of answers that belong to the host, not to a
// controller (the kernel's name and release, the console check): no
// controller's drop touches them, only a drop of everything.
constexpr uint32_t kHlHostAnswers = 0xFFFFFFFF;

// A key: the kind, the controller, then the request's own fields.
class HlReadKey {
public:
    HlReadKey(HlReadKind kind, uint32_t ctrlId);
    template <typename T>
    HlReadKey& add(const T& value)
    {
        size_t at = bytes.size();
        bytes.resize(at + sizeof value);
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return *this;
    }
    HlReadKey& addBytes(const void* from, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(from);
        bytes.insert(bytes.end(), first, first + size);
        return *this;
    }
    const std::vector<uint8_t>& data() const { return bytes; }
    uint32_t controller() const { return ctrlId; }

private:
    uint32_t ctrlId;
    std::vector<uint8_t> bytes;
};

// The answer kept under the key, if any; else the cache's generation, to
// hand to HlReadCacheKeep with the answer that the caller reads now.
bool HlReadCacheFind(const HlReadKey& key, std::vector<uint8_t>* answer, uint64_t* generation);
// Keeps a successful answer under the key, unless the cache was dropped
// since the generation was taken: the answer may be older than a change.
void HlReadCacheKeep(const HlReadKey& key, const void* answer, size_t size, uint64_t generation);
// Forgets every kept answer: a change was sent, or may have happened.
void HlReadCacheDrop();
// Forgets the kept answers of one controller: a change was sent to it, or
// its devices changed.
void HlReadCacheDrop(uint32_t ctrlId);

// True for a request that only reads: a configuration page read or header,
// an image upload, the facts, a SCSI command that reads, a SEP status read,
// an SMP report, a SATA read command, a serial-bus read. Anything else may
// change the controller or a device.
bool HlRequestOnlyReads(const MpiIoctl& request);
