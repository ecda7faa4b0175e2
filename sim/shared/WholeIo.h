// Reads and writes whole byte ranges on a descriptor, across short transfers
// and signals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// False when the descriptor took no more.
bool writeAll(int fd, const std::string& text);
bool writeAll(int fd, const char* bytes, size_t size);
bool writeAllAt(int fd, uint64_t offset, const uint8_t* bytes, size_t size);
// False when the file ended or failed before size bytes.
bool readAllAt(int fd, uint64_t offset, uint8_t* out, size_t size);

}  // namespace sim
