#include "transport/SMPMfiDpParams.h"

SMPMfiDpParams::SMPMfiDpParams(uint32_t mfiCommand, uint64_t address, uint8_t dir, void* request, void* resp,
                               uint32_t requestLen, uint32_t responseLen, uint8_t, uint8_t, uint8_t,
                               uint16_t timeoutValue, uint32_t aux, uint8_t phy, uint8_t phyValid)
    : MfiDpParams(mfiCommand, request), sasAddress(address), direction(dir), response(resp),
      requestLength(requestLen), responseLength(responseLen), timeout(timeoutValue), auxWord(aux), phyId(phy),
      phyIdValid(phyValid)
{
    buildFrame();
}

uint16_t SMPMfiDpParams::getTimeout()
{
    timeout = SMP_TIMEOUT;
    return timeout;
}

void SMPMfiDpParams::buildFrame()
{
    MfiFrame* f = getFrame();
    f->setU8(0, static_cast<uint8_t>(getMfiCommand()));
    f->setU8(4, phyIdValid ? static_cast<uint8_t>(phyId << 1 | (phyIdValid & 1)) : 0);
    f->setU8(7, 2);
    f->setU64(8, f->getAddress());
    f->setU16(16, getFrameFlags());
    f->setU16(18, SMP_TIMEOUT);
    f->setU32(20, responseLength);
    f->setU64(24, sasAddress);
    f->setU64(32, reinterpret_cast<uintptr_t>(response));
    f->setU32(40, responseLength);
    // Offset 44 is not 8-aligned, so the setter keeps the request address
    // out of the frame; the frame itself is never sent to the library.
    f->setU64(44, reinterpret_cast<uintptr_t>(getData()));
    f->setU32(52, requestLength);
}
