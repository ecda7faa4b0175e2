// A DCMD request: opcode, 12-byte mailbox and one data buffer, with the MFI
// frame built on construction. DcmdMfiDpPrvParams carries vendor-private
// opcodes with their own length and direction table.
#pragma once

#include <cstdint>

#include "transport/MfiDpParams.h"

// Every request brings the size of its data buffer: a request whose length
// (from the table, or requested) the buffer cannot hold is not sent.
class DcmdMfiDpParams : public MfiDpParams {
public:
    DcmdMfiDpParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                    uint32_t bufferSize, uint32_t requestedLength, uint16_t timeout, uint32_t auxWord);
    // Mailbox words 0 and 1 as one value, word 0 in its low half.
    DcmdMfiDpParams(uint32_t opcode, uint64_t mbox01, uint32_t mbox2, void* data, uint32_t bufferSize,
                    uint32_t requestedLength, uint16_t timeout, uint32_t auxWord);

    uint8_t getKind() override { return DP_KIND_DCMD; }
    void buildFrame() override;
    uint32_t getDataLength() override;
    uint16_t getFrameFlags() override;
    uint32_t getAuxWord() override { return auxWord; }
    uint16_t getTimeout() override { return timeout; }
    virtual void adjustMailbox();
    // False when the length table does not list the opcode; such a request
    // is refused rather than sent with a made-up length.
    virtual bool isOpcodeKnown();
    // False when the data length exceeds the caller's buffer.
    bool fitsBuffer();

    uint32_t getOpcode() const { return opcode; }
    uint32_t getMboxWord0() const { return mbox[0]; }
    uint32_t getMboxWord1() const { return mbox[1]; }
    uint32_t getMboxWord2() const { return mbox[2]; }
    uint32_t getRequestedLength() const { return requestedLength; }
    uint32_t getBufferSize() const { return bufferSize; }

private:
    void construct();

    uint32_t opcode;
    uint32_t mbox[3];
    uint32_t bufferSize;
    uint32_t requestedLength;
    uint16_t timeout;
    uint32_t auxWord;
};

class DcmdMfiDpPrvParams : public DcmdMfiDpParams {
public:
    DcmdMfiDpPrvParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2, void* data,
                       uint32_t bufferSize, uint32_t requestedLength, uint16_t timeout, uint32_t auxWord);
    DcmdMfiDpPrvParams(uint32_t opcode, uint64_t mbox01, uint32_t mbox2, void* data, uint32_t bufferSize,
                       uint32_t requestedLength, uint16_t timeout, uint32_t auxWord);

    uint32_t getDataLength() override;
    uint16_t getFrameFlags() override;
    bool isOpcodeKnown() override;

private:
    void overwriteLengths();
};
