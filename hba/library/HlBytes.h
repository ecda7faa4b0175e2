// Reading a field of a little-endian record held as bytes, wherever it is
// aligned or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename Field>
Field fieldAt(const uint8_t* bytes, size_t offset)
{
    Field value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
