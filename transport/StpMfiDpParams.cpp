#include "transport/StpMfiDpParams.h"

#include <algorithm>
#include <cstring>

StpMfiDpParams::StpMfiDpParams(uint32_t mfiCommand, uint8_t target, uint8_t, const uint8_t* fisBytes,
                               uint32_t fisLen, void* answer, uint32_t dataLen, void* data, uint8_t dir,
                               uint32_t flags, uint8_t, void*, uint16_t timeoutValue, uint32_t aux)
    : MfiDpParams(mfiCommand, data), targetId(target), fisLength(std::min<uint32_t>(fisLen, sizeof fis)),
      answerFis(answer), dataLength(dataLen), direction(dir), stpFlags(flags), timeout(timeoutValue),
      auxWord(aux)
{
    if (fisBytes)
        std::memcpy(fis, fisBytes, fisLength);
    buildFrame();
}

void StpMfiDpParams::buildFrame()
{
    MfiFrame* f = getFrame();
    f->setU8(0, static_cast<uint8_t>(getMfiCommand()));
    f->setU8(2, 0xFF);
    f->setU8(4, targetId);
    f->setU8(7, 2);
    f->setU64(8, f->getAddress());
    f->setU16(16, getFrameFlags());
    f->setU16(18, 30);
    f->setU32(20, dataLength);
    for (size_t i = 0; i < sizeof fis; ++i)
        f->setU8(static_cast<uint8_t>(24 + i), fis[i]);
    f->setU32(44, stpFlags);
    f->setU64(48, reinterpret_cast<uintptr_t>(answerFis));
    f->setU32(56, fisLength);
    // The rest of the second scatter-gather entry lies beyond the frame.
    f->setU32(60, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(getData())));
}
