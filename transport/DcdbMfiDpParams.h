// A SCSI command to a drive (MFI command 4) or a virtual drive (3).
#pragma once

#include <cstdint>

#include "transport/MfiDpParams.h"

class DcdbMfiDpParams : public MfiDpParams {
public:
    // A CDB longer than 16 bytes is cut to 16.
    DcdbMfiDpParams(uint32_t mfiCommand, uint8_t targetId, uint8_t lun, uint8_t cdbLength, const uint8_t* cdb,
                    uint32_t dataLength, void* data, uint8_t direction, uint8_t senseLength,
                    void* senseBuffer, uint16_t timeout, uint32_t auxWord);

    uint8_t getKind() override { return DP_KIND_SCSI; }
    void buildFrame() override;
    uint32_t getDataLength() override { return dataLength; }
    uint16_t getFrameFlags() override { return frameFlagsFor(MFI_FRAME_FLAGS_BASE, direction); }
    uint32_t getAuxWord() override { return auxWord; }
    uint16_t getTimeout() override { return timeout; }

    uint8_t getTargetId() const { return targetId; }
    uint8_t getLun() const { return lun; }
    uint8_t getCdbLength() const { return cdbLength; }
    const uint8_t* getCdb() const { return cdb; }
    uint8_t getDirection() const { return direction; }
    bool isPhysical() { return getMfiCommand() == MFI_CMD_PD_SCSI_IO; }

private:
    uint8_t targetId;
    uint8_t lun;
    uint8_t cdbLength;
    uint8_t cdb[16] = {};
    uint32_t dataLength;
    uint8_t direction;
    uint8_t senseLength;
    void* senseBuffer;
    uint16_t timeout;
    uint32_t auxWord;
};
