// An ATA command to a SATA drive through SATA tunnelling (MFI command 8).
#pragma once

#include <cstdint>

#include "transport/MfiDpParams.h"

class StpMfiDpParams : public MfiDpParams {
public:
    // A FIS longer than 20 bytes is cut to 20.
    StpMfiDpParams(uint32_t mfiCommand, uint8_t targetId, uint8_t reserved, const uint8_t* fis,
                   uint32_t fisLength, void* answerFis, uint32_t dataLength, void* data, uint8_t direction,
                   uint32_t stpFlags, uint8_t senseLength, void* senseBuffer, uint16_t timeout,
                   uint32_t auxWord);

    uint8_t getKind() override { return DP_KIND_STP; }
    void buildFrame() override;
    uint32_t getDataLength() override { return dataLength; }
    uint16_t getFrameFlags() override { return frameFlagsFor(MFI_FRAME_FLAGS_BASE, direction); }
    uint32_t getAuxWord() override { return auxWord; }
    uint16_t getTimeout() override { return timeout; }

    uint8_t getTargetId() const { return targetId; }
    const uint8_t* getFis() const { return fis; }
    uint32_t getFisLength() const { return fisLength; }
    uint8_t getDirection() const { return direction; }
    uint32_t getStpFlags() const { return stpFlags; }

private:
    uint8_t targetId;
    uint8_t fis[20] = {};
    uint32_t fisLength;
    void* answerFis;
    uint32_t dataLength;
    uint8_t direction;
    uint32_t stpFlags;
    uint16_t timeout;
    uint32_t auxWord;
};
