// A record read out of, or written into, the bytes of a buffer that holds
// it: through memcpy, so the buffer need not be aligned for the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

template <typename Record>
Record recordAt(const void* bytes)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

// A record from the first size bytes of a buffer that may be shorter (a CDB
// as long as it came), zeros after them.
template <typename Record>
Record recordFrom(const void* bytes, size_t size)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record{};
    std::memcpy(&record, bytes, size < sizeof record ? size : sizeof record);
    return record;
}

template <typename Record>
void putRecord(void* bytes, const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memcpy(bytes, &record, sizeof record);
}

// The bytes of a record, zeros after it up to size where that is longer.
template <typename Record>
std::vector<uint8_t> recordBytes(const Record& record, size_t size = sizeof(Record))
{
    std::vector<uint8_t> bytes(size < sizeof record ? sizeof record : size, 0);
    putRecord(bytes.data(), record);
    return bytes;
}
