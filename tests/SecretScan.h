// Whether a secret stands anywhere in the process's writable memory: freed
// copies too, which the allocator leaves as they were. Tests keep their
// secrets encoded, each byte one above, and compare without decoding them,
// so that they leave no copy of their own.
#pragma once

#include <string.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Whether the decoded bytes stand anywhere in the process's writable
// memory, compared without decoding them. The sanitizers do not check the
// reads: freed memory is read on purpose.
__attribute__((no_sanitize_address)) inline bool secretInWritableMemory(const char* encoded)
{
    size_t n = strlen(encoded);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        if (perms.size() < 2 || perms[0] != 'r' || perms[1] != 'w')
            continue;
        uintptr_t start = std::strtoull(range.c_str(), nullptr, 16);
        uintptr_t end = std::strtoull(range.c_str() + range.find('-') + 1, nullptr, 16);
        // The sanitizers' shadow and reserved ranges are no program data.
        if (end - start > (uintptr_t{1} << 30))
            continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(start);
        for (size_t i = 0; i + n <= end - start; ++i) {
            size_t k = 0;
            while (k < n && bytes[i + k] + 1 == static_cast<unsigned char>(encoded[k]))
                ++k;
            if (k == n)
                return true;
        }
    }
    return false;
}
