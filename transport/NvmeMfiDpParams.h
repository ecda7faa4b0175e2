// An NVMe command to an NVMe drive (MFI command 9). The command buffer holds
// a 4-byte header followed by the 64-byte submission queue entry.
#pragma once

#include <cstdint>

#include "transport/MfiDpParams.h"

constexpr uint32_t NVME_COMMAND_HEADER = 4;
constexpr uint32_t NVME_COMMAND_SIZE = 64;

class NvmeMfiDpParams : public MfiDpParams {
public:
    // The two reserved values are not read.
    NvmeMfiDpParams(uint32_t mfiCommand, uint16_t deviceId, uint8_t commandLength, void* command,
                    uint32_t dataLength, void* data, uint8_t direction, uint16_t nvmeFlags, uint8_t, uint64_t,
                    uint16_t timeout, uint32_t auxWord);

    uint8_t getKind() override { return DP_KIND_NVME; }
    void buildFrame() override;
    uint32_t getDataLength() override { return dataLength; }
    uint16_t getFrameFlags() override { return frameFlagsFor(0x06, direction); }
    uint32_t getAuxWord() override { return auxWord; }
    uint16_t getTimeout() override { return timeout; }

    uint16_t getDeviceId() const { return deviceId; }
    uint8_t getCommandLength() const { return commandLength; }
    const void* getCommand() const { return command; }
    uint8_t getDirection() const { return direction; }
    uint16_t getNvmeFlags() const { return nvmeFlags; }

private:
    uint16_t deviceId;
    uint8_t commandLength;
    void* command;
    uint32_t dataLength;
    uint8_t direction;
    uint16_t nvmeFlags;
    uint16_t timeout;
    uint32_t auxWord;
};
