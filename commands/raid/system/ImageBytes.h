// Reads of an image file held in memory for its inspection: a field is read
// only where the file holds it, so offsets and lengths taken from the file
// can never lead outside it.
#pragma once

#include <cstdint>
#include <cstring>

class ImageBytes {
public:
    ImageBytes(const uint8_t* data, uint64_t size) : data_(data), size_(data ? size : 0) {}

    uint64_t size() const { return size_; }
    const uint8_t* at(uint64_t offset) const { return data_ + offset; }
    // Whether length bytes from offset lie inside the file.
    bool holds(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    // The bytes from offset to the end of the file (0 outside it).
    uint64_t from(uint64_t offset) const { return offset < size_ ? size_ - offset : 0; }

    // The field at offset; 0 where the file does not hold it, so callers
    // that must tell a 0 from a missing field test holds first.
    uint8_t u8(uint64_t offset) const { return holds(offset, 1) ? data_[offset] : 0; }
    uint16_t u16(uint64_t offset) const { return load<uint16_t>(offset); }
    uint32_t u32(uint64_t offset) const { return load<uint32_t>(offset); }
    // The four bytes at offset are those of text.
    bool tag(uint64_t offset, const char (&text)[5]) const
    {
        return holds(offset, 4) && std::memcmp(data_ + offset, text, 4) == 0;
    }

private:
    template <typename T>
    T load(uint64_t offset) const
    {
        T value = 0;
        if (holds(offset, sizeof value))
            std::memcpy(&value, data_ + offset, sizeof value);
        return value;
    }

    const uint8_t* data_;
    uint64_t size_;
};
