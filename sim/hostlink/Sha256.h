// SHA-256, for the salted digests the simulated controller keeps of
// security keys instead of the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// The digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(const void* data, size_t size);

}  // namespace sim
