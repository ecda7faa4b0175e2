#include "transport/DcdbMfiDpParams.h"

#include <algorithm>
#include <cstring>

DcdbMfiDpParams::DcdbMfiDpParams(uint32_t mfiCommand, uint8_t target, uint8_t lunValue, uint8_t length,
                                 const uint8_t* cdbBytes, uint32_t dataLen, void* data, uint8_t dir,
                                 uint8_t senseLen, void* sense, uint16_t timeoutValue, uint32_t aux)
    : MfiDpParams(mfiCommand, data), targetId(target), lun(lunValue),
      cdbLength(std::min<uint8_t>(length, sizeof cdb)), dataLength(dataLen), direction(dir),
      senseLength(senseLen), senseBuffer(sense), timeout(timeoutValue), auxWord(aux)
{
    if (cdbBytes)
        std::memcpy(cdb, cdbBytes, cdbLength);
    buildFrame();
}

void DcdbMfiDpParams::buildFrame()
{
    MfiFrame* f = getFrame();
    f->setU8(0, static_cast<uint8_t>(getMfiCommand()));
    f->setU8(1, senseLength);
    f->setU8(2, 0xFF);
    f->setU8(4, targetId);
    f->setU8(5, lun);
    f->setU8(6, cdbLength);
    f->setU8(7, 1);
    f->setU64(8, f->getAddress());
    f->setU16(16, getFrameFlags());
    f->setU16(18, 30);
    f->setU32(20, dataLength);
    f->setU64(24, reinterpret_cast<uintptr_t>(senseBuffer));
    for (size_t i = 0; i < sizeof cdb; ++i)
        f->setU8(static_cast<uint8_t>(32 + i), cdb[i]);
    f->setU64(48, reinterpret_cast<uintptr_t>(getData()));
    f->setU32(56, dataLength);
}
