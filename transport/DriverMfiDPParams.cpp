#include "transport/DriverMfiDPParams.h"

#include "records/hostlink/HlRecords.h"
#include "transport/DcmdTable.h"

DriverMfiDPParams::DriverMfiDPParams(uint32_t op, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                                     uint32_t size, uint32_t requested, uint16_t, uint32_t)
    : MfiDpParams(MFI_CMD_DCMD, data), opcode(op), mbox{mbox0, mbox1, mbox2}, bufferSize(size),
      requestedLength(requested)
{
    buildFrame();
}

// As the DCMD frame, but with no scatter-gather count at byte 7.
void DriverMfiDPParams::buildFrame() { buildMailboxFrame(opcode, mbox, 0); }

uint32_t DriverMfiDPParams::getDataLength()
{
    const DcmdRule* rule = findDriverRule(opcode);
    if (rule)
        return ruleLength(*rule, requestedLength, bufferSize);
    return requestedLength != 0 ? requestedLength : DCMD_UNKNOWN_LENGTH;
}

uint16_t DriverMfiDPParams::getFrameFlags()
{
    const DcmdRule* rule = findDriverRule(opcode);
    return frameFlagsFor(MFI_FRAME_FLAGS_BASE, rule ? rule->direction : HL_DIR_NONE);
}

bool DriverMfiDPParams::isLengthKnown() const
{
    return findDriverRule(opcode) != nullptr || requestedLength != 0;
}

bool DriverMfiDPParams::fitsBuffer()
{
    return dataFitsBuffer(directionOf(getFrameFlags()), getDataLength(), getData(), bufferSize);
}
