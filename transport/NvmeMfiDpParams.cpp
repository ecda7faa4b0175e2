#include "transport/NvmeMfiDpParams.h"

NvmeMfiDpParams::NvmeMfiDpParams(uint32_t mfiCommand, uint16_t device, uint8_t cmdLength, void* cmd,
                                 uint32_t dataLen, void* data, uint8_t dir, uint16_t flags, uint8_t, uint64_t,
                                 uint16_t timeoutValue, uint32_t aux)
    : MfiDpParams(mfiCommand, data), deviceId(device), commandLength(cmdLength), command(cmd),
      dataLength(dataLen), direction(dir), nvmeFlags(flags), timeout(timeoutValue), auxWord(aux)
{
    buildFrame();
}

void NvmeMfiDpParams::buildFrame()
{
    MfiFrame* f = getFrame();
    f->setU8(0, static_cast<uint8_t>(getMfiCommand()));
    f->setU16(4, deviceId);
    f->setU8(7, 2);
    f->setU64(8, f->getAddress());
    f->setU16(16, getFrameFlags());
    f->setU16(18, 30);
    f->setU32(20, nvmeFlags);
    f->setU32(24, dataLength);
    // Offset 28 is not 8-aligned, so the setter keeps the command address out
    // of the frame; the frame itself is never sent to the library.
    f->setU64(28, reinterpret_cast<uintptr_t>(command));
    f->setU32(36, 212);
    f->setU64(40, reinterpret_cast<uintptr_t>(getData()));
    f->setU32(48, dataLength);
}
