#include "transport/MfiDpParams.h"

MfiDpParams::MfiDpParams(uint32_t command, void* data)
    : DpParams(data), mfiCommand(command), frame(new MfiFrame)
{
}

MfiDpParams::~MfiDpParams() { delete frame; }

void MfiDpParams::buildMailboxFrame(uint32_t opcode, const uint32_t mbox[3], uint8_t sgeCount)
{
    MfiFrame* f = getFrame();
    uint32_t length = getDataLength();
    f->setU8(0, static_cast<uint8_t>(getMfiCommand()));
    f->setU8(2, 0xFF);
    if (sgeCount)
        f->setU8(7, sgeCount);
    f->setU64(8, f->getAddress());
    f->setU16(16, getFrameFlags());
    f->setU16(18, 0);
    f->setU32(20, length);
    f->setU32(24, opcode);
    f->setU32(28, mbox[0]);
    f->setU32(32, mbox[1]);
    f->setU32(36, mbox[2]);
    f->setU64(40, reinterpret_cast<uintptr_t>(getData()));
    f->setU32(48, length);
}
