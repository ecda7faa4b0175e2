// A DCMD-shaped request to the controller's driver, with its own opcode
// table and no mailbox adjustment.
#pragma once

#include <cstdint>

#include "transport/MfiDpParams.h"

constexpr uint16_t DRIVER_CMD_TIMEOUT = 180;

class DriverMfiDPParams : public MfiDpParams {
public:
    // The last two values are not read. The buffer size bounds the data
    // length, as for a DCMD.
    DriverMfiDPParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                      uint32_t bufferSize, uint32_t requestedLength, uint16_t, uint32_t);

    uint8_t getKind() override { return DP_KIND_DRIVER; }
    void buildFrame() override;
    uint32_t getDataLength() override;
    uint16_t getFrameFlags() override;
    uint32_t getAuxWord() override { return opcode & 0xFFFF0000u; }
    uint16_t getTimeout() override { return DRIVER_CMD_TIMEOUT; }
    // False for an opcode the table does not list sent without a length;
    // such a request is refused rather than sent with a made-up length.
    bool isLengthKnown() const;
    // False when the data length exceeds the caller's buffer.
    bool fitsBuffer();

    uint32_t getOpcode() const { return opcode; }
    uint32_t getMboxWord0() const { return mbox[0]; }
    uint32_t getMboxWord1() const { return mbox[1]; }
    uint32_t getMboxWord2() const { return mbox[2]; }
    uint32_t getBufferSize() const { return bufferSize; }

private:
    uint32_t opcode;
    uint32_t mbox[3];
    uint32_t bufferSize;
    uint32_t requestedLength;
};
