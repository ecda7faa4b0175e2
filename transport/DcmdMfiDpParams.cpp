#include "transport/DcmdMfiDpParams.h"

#include "records/hostlink/HlRecords.h"
#include "transport/DcmdTable.h"

DcmdMfiDpParams::DcmdMfiDpParams(uint32_t op, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                                 uint32_t size, uint32_t requested, uint16_t timeoutValue, uint32_t aux)
    : MfiDpParams(MFI_CMD_DCMD, data), opcode(op), mbox{mbox0, mbox1, mbox2}, bufferSize(size),
      requestedLength(requested), timeout(timeoutValue), auxWord(aux)
{
    construct();
}

DcmdMfiDpParams::DcmdMfiDpParams(uint32_t op, uint64_t mbox01, uint32_t mbox2, void* data, uint32_t size,
                                 uint32_t requested, uint16_t timeoutValue, uint32_t aux)
    : DcmdMfiDpParams(op, static_cast<uint32_t>(mbox01), static_cast<uint32_t>(mbox01 >> 32), mbox2, data,
                      size, requested, timeoutValue, aux)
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

void DcmdMfiDpParams::buildFrame() { buildMailboxFrame(opcode, mbox, 1); }

uint32_t DcmdMfiDpParams::getDataLength()
{
    const DcmdRule* rule = findDcmdRule(opcode);
    return rule ? ruleLength(*rule, requestedLength, bufferSize) : DCMD_UNKNOWN_LENGTH;
}

uint16_t DcmdMfiDpParams::getFrameFlags()
{
    const DcmdRule* rule = findDcmdRule(opcode);
    return frameFlagsFor(MFI_FRAME_FLAGS_BASE, rule ? rule->direction : HL_DIR_READ);
}

bool DcmdMfiDpParams::isOpcodeKnown() { return findDcmdRule(opcode) != nullptr; }

// Asks the virtual operations, so a private opcode answers by its own table.
bool DcmdMfiDpParams::fitsBuffer()
{
    return dataFitsBuffer(directionOf(getFrameFlags()), getDataLength(), getData(), bufferSize);
}

DcmdMfiDpPrvParams::DcmdMfiDpPrvParams(uint32_t op, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2,
                                       void* data, uint32_t size, uint32_t requested, uint16_t timeoutValue,
                                       uint32_t aux)
    : DcmdMfiDpParams(op, mbox0, mbox1, mbox2, data, size, requested, timeoutValue, aux)
{
    overwriteLengths();
}

DcmdMfiDpPrvParams::DcmdMfiDpPrvParams(uint32_t op, uint64_t mbox01, uint32_t mbox2, void* data,
                                       uint32_t size, uint32_t requested, uint16_t timeoutValue, uint32_t aux)
    : DcmdMfiDpParams(op, mbox01, mbox2, data, size, requested, timeoutValue, aux)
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
    return rule ? ruleLength(*rule, getRequestedLength(), getBufferSize()) : DCMD_UNKNOWN_LENGTH;
}

uint16_t DcmdMfiDpPrvParams::getFrameFlags()
{
    const DcmdRule* rule = findPrivateDcmdRule(getOpcode());
    return frameFlagsFor(0x01, rule ? rule->direction : HL_DIR_READ);
}

bool DcmdMfiDpPrvParams::isOpcodeKnown() { return findPrivateDcmdRule(getOpcode()) != nullptr; }
