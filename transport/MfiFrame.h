// The 64-byte MFI frame of a request, on a 256-byte boundary inside a buffer
// of its own.
#pragma once

#include <cstdint>

constexpr uint32_t MFI_FRAME_SIZE = 64;

class MfiFrame {
public:
    MfiFrame();
    virtual ~MfiFrame();

    MfiFrame(const MfiFrame&) = delete;
    MfiFrame& operator=(const MfiFrame&) = delete;

    // Little-endian stores; an offset of 64 or more, or one that is not a
    // multiple of the width, stores nothing.
    void setU8(uint8_t offset, uint8_t value);
    void setU16(uint8_t offset, uint16_t value);
    void setU32(uint8_t offset, uint32_t value);
    void setU64(uint8_t offset, uint64_t value);

    uint8_t getU8(uint8_t offset) const { return offset < MFI_FRAME_SIZE ? frame[offset] : 0; }
    const uint8_t* bytes() const { return frame; }
    uint64_t getAddress() const { return reinterpret_cast<uintptr_t>(frame); }

private:
    void store(uint8_t offset, uint64_t value, unsigned width);

    uint8_t* buffer;
    uint8_t* frame;
};
