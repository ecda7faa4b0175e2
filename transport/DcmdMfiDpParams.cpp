#include "transport/DcmdMfiDpParams.h"

#include "transport/DcmdTable.h"
#include "transport/HlRecords.h"

DcmdMfiDpParams::DcmdMfiDpParams(uint32_t op, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2,
                                 void* data, uint32_t requested, uint16_t timeoutValue,
                                 uint32_t aux)
    : MfiDpParams(MFI_CMD_DCMD, data), opcode(op), mbox{mbox0, mbox1, mbox2},
      requestedLength(requested), timeout(timeoutValue), auxWord(aux)
{
    construct();
}

DcmdMfiDpParams::DcmdMfiDpParams(uint32_t op, uint64_t mbox01, uint32_t mbox2, void* data,
                                 uint32_t requested, uint16_t timeoutValue, uint32_t aux)
    : DcmdMfiDpParams(op, static_cast<uint32_t>(mbox01), static_cast<uint32_t>(mbox01 >> 32), mbox2,
                      data, requested, timeoutValue, aux)
{
}

// Runs while the object is still a DcmdMfiDpParams, so a derived class's
// tables do not reach the frame from here.
void DcmdMfiDpParams::construct()
{
    adjustMailbox();
    buildFrame();
}

void DcmdMfiDpParams::adjustMailbox()
{
    int byte = forcedMailboxByte(opcode);
    if (byte < 0)
        return;
    unsigned shift = 8 * (byte % 4);
    uint32_t& word = mbox[byte / 4];
    word = (word & ~(0xFFu << shift)) | (1u << shift);
}

void DcmdMfiDpParams::buildFrame()
{
    MfiFrame* f = getFrame();
    uint32_t length = getDataLength();
    f->setU8(0, static_cast<uint8_t>(getMfiCommand()));
    f->setU8(2, 0xFF);
    f->setU8(7, 1);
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

uint32_t DcmdMfiDpParams::getDataLength()
{
    const DcmdRule* rule = findDcmdRule(opcode);
    return rule ? ruleLength(*rule, requestedLength) : DCMD_UNKNOWN_LENGTH;
}

uint16_t DcmdMfiDpParams::getFrameFlags()
{
    const DcmdRule* rule = findDcmdRule(opcode);
    return frameFlagsFor(MFI_FRAME_FLAGS_BASE, rule ? rule->direction : HL_DIR_READ);
}

bool DcmdMfiDpParams::isOpcodeKnown() { return findDcmdRule(opcode) != nullptr; }

DcmdMfiDpPrvParams::DcmdMfiDpPrvParams(uint32_t op, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2,
                                       void* data, uint32_t requested, uint16_t timeoutValue,
                                       uint32_t aux)
    : DcmdMfiDpParams(op, mbox0, mbox1, mbox2, data, requested, timeoutValue, aux)
{
    overwriteLengths();
}

DcmdMfiDpPrvParams::DcmdMfiDpPrvParams(uint32_t op, uint64_t mbox01, uint32_t mbox2, void* data,
                                       uint32_t requested, uint16_t timeoutValue, uint32_t aux)
    : DcmdMfiDpParams(op, mbox01, mbox2, data, requested, timeoutValue, aux)
{
    overwriteLengths();
}

// The frame flags at 16 stay those of the standard table.
void DcmdMfiDpPrvParams::overwriteLengths()
{
    getFrame()->setU32(20, getDataLength());
    getFrame()->setU32(48, getDataLength());
}

uint32_t DcmdMfiDpPrvParams::getDataLength()
{
    const DcmdRule* rule = findPrivateDcmdRule(getOpcode());
    return rule ? ruleLength(*rule, getRequestedLength()) : DCMD_UNKNOWN_LENGTH;
}

uint16_t DcmdMfiDpPrvParams::getFrameFlags()
{
    const DcmdRule* rule = findPrivateDcmdRule(getOpcode());
    return frameFlagsFor(0x01, rule ? rule->direction : HL_DIR_READ);
}

bool DcmdMfiDpPrvParams::isOpcodeKnown() { return findPrivateDcmdRule(getOpcode()) != nullptr; }
