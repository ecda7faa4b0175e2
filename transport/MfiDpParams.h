// The base of the MFI request parameters: the MFI command code and the frame
// that the derived class builds on construction.
#pragma once

#include <cstdint>

#include "transport/DpParams.h"
#include "transport/MfiFrame.h"

// MFI frame command codes.
constexpr uint32_t MFI_CMD_LD_SCSI_IO = 3;
constexpr uint32_t MFI_CMD_PD_SCSI_IO = 4;
constexpr uint32_t MFI_CMD_DCMD = 5;
constexpr uint32_t MFI_CMD_SMP = 7;
constexpr uint32_t MFI_CMD_STP = 8;
constexpr uint32_t MFI_CMD_NVME = 9;

// Frame flags: no reply-queue posting, 64-bit scatter-gather list and sense
// address; bits 3 and 4 carry the data direction.
constexpr uint16_t MFI_FRAME_FLAGS_BASE = 0x07;
inline uint16_t frameFlagsFor(uint16_t base, uint8_t direction)
{
    return static_cast<uint16_t>(base | (direction & 3) << 3);
}
inline uint8_t directionOf(uint16_t frameFlags) { return (frameFlags >> 3) & 3; }

class MfiDpParams : public DpParams {
public:
    MfiDpParams(uint32_t mfiCommand, void* data);
    ~MfiDpParams() override;

    virtual uint32_t getMfiCommand() { return mfiCommand; }
    virtual void buildFrame() = 0;
    virtual uint32_t getDataLength() = 0;
    virtual uint16_t getFrameFlags() = 0;
    virtual uint32_t getAuxWord() = 0;
    virtual uint16_t getTimeout() = 0;

    MfiFrame* getFrame() const { return frame; }

protected:
    // The frame of a request that carries an opcode, a 12-byte mailbox and one
    // data buffer (DCMDs and driver commands); sgeCount is byte 7.
    void buildMailboxFrame(uint32_t opcode, const uint32_t mbox[3], uint8_t sgeCount);

private:
    uint32_t mfiCommand;
    MfiFrame* frame;
};
