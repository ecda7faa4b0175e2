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
