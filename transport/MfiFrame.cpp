#include "transport/MfiFrame.h"

#include <cstring>

namespace {
constexpr uint32_t kBufferSize = 65 * 1024;
constexpr uintptr_t kAlignment = 256;
}  // namespace

MfiFrame::MfiFrame() : buffer(new uint8_t[kBufferSize])
{
    uintptr_t start = reinterpret_cast<uintptr_t>(buffer);
    uintptr_t aligned = (start + kAlignment - 1) & ~(kAlignment - 1);
    frame = buffer + (aligned - start);
    std::memset(frame, 0, MFI_FRAME_SIZE);
}

MfiFrame::~MfiFrame() { delete[] buffer; }

void MfiFrame::store(uint8_t offset, uint64_t value, unsigned width)
{
    if (offset >= MFI_FRAME_SIZE || offset % width != 0)
        return;
    for (unsigned i = 0; i < width; ++i)
        frame[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void MfiFrame::setU8(uint8_t offset, uint8_t value) { store(offset, value, 1); }
void MfiFrame::setU16(uint8_t offset, uint16_t value) { store(offset, value, 2); }
void MfiFrame::setU32(uint8_t offset, uint32_t value) { store(offset, value, 4); }
void MfiFrame::setU64(uint8_t offset, uint64_t value) { store(offset, value, 8); }
