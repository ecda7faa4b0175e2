// Reading a field of a record held as bytes, wherever it is aligned or
// not: little-endian records, big-endian SCSI fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A big-endian field of a SCSI command or answer, of 1 to 4 bytes.
inline uint32_t bigEndianAt(const uint8_t* bytes, int length)
{
    uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | bytes[i];
    return value;
}

template <typename Field>
Field fieldAt(const uint8_t* bytes, size_t offset)
{
    Field value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
