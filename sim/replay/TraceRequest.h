// One RAID library request read back from a simulator trace line, and the
// count of a trace's requests by their distinct form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct TracedRequest {
    uint8_t type = 0;
    uint8_t command = 0;
    uint32_t ctrlId = 0;
    bool isDcmd = false;
    uint32_t opcode = 0;
    uint32_t length = 0;
    uint8_t direction = 0;
    uint32_t mbox[3] = {};
    bool isPassThru = false;
    uint16_t device = 0;
    uint32_t size = 0;
    std::string frame;
    // The line without its status: two requests with one key are the same.
    std::string key;
};

// Null for a line that is not a well-formed RAID library request (the IT
// side's lines among them).
std::optional<TracedRequest> parseTraceLine(const std::string& line);

// One HBA platform call read back from an "it" line traced with its input
// (ARCADM_SIM_TRACE_CALLS).
struct TracedCall {
    uint32_t kind = 0;
    uint32_t id = 0;
    int64_t handle = 0;
    uint64_t instance = 0;
    uint32_t paramCount = 0;
    uint64_t sizes[2] = {};
    uint64_t outSize = 0;
    std::string params[2];
    bool hasPath = false;
    std::string path;
    bool hasArgv = false;
    std::vector<std::string> argv;
    // An MPI command's frame and the data it writes.
    std::string frame;
    std::string write;
    // The traced rc.
    int64_t result = 0;
};

// Null for a line that is no platform call or carries no input.
std::optional<TracedCall> parsePlatformLine(const std::string& line);

struct RequestCounts {
    size_t requests = 0;
    size_t distinct = 0;
    // Keys sent more than once, most often first (ties in first-sent order).
    std::vector<std::pair<std::string, size_t>> repeated;
};

RequestCounts countRequests(std::istream& trace);

// The RAID library's requests and the HBA platform's calls ("it" lines,
// keyed by the line without its result) of one trace, counted apart.
struct TraceCounts {
    RequestCounts raid;
    RequestCounts platform;
};

TraceCounts countTrace(std::istream& trace);

}  // namespace sim
