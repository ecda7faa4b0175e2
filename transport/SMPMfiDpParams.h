// An SMP request to an expander (MFI command 7).
#pragma once

#include <cstdint>

#include "transport/MfiDpParams.h"

constexpr uint16_t SMP_TIMEOUT = 180;

class SMPMfiDpParams : public MfiDpParams {
public:
    // The three 8-bit values (function code, 64 and 0 at every caller) are
    // not read.
    SMPMfiDpParams(uint32_t mfiCommand, uint64_t sasAddress, uint8_t direction, void* request, void* response,
                   uint32_t requestLength, uint32_t responseLength, uint8_t, uint8_t, uint8_t,
                   uint16_t timeout, uint32_t auxWord, uint8_t phyId, uint8_t phyIdValid);

    uint8_t getKind() override { return DP_KIND_SMP; }
    void buildFrame() override;
    uint32_t getDataLength() override { return responseLength; }
    uint16_t getFrameFlags() override { return frameFlagsFor(0x06, direction); }
    uint32_t getAuxWord() override { return auxWord; }
    uint16_t getTimeout() override;

    uint64_t getSasAddress() const { return sasAddress; }
    uint8_t getDirection() const { return direction; }
    void* getResponse() const { return response; }
    uint32_t getRequestLength() const { return requestLength; }
    uint32_t getResponseLength() const { return responseLength; }
    uint8_t getPhyId() const { return phyId; }
    bool isPhyIdValid() const { return phyIdValid != 0; }

private:
    uint64_t sasAddress;
    uint8_t direction;
    void* response;
    uint32_t requestLength;
    uint32_t responseLength;
    uint16_t timeout;
    uint32_t auxWord;
    uint8_t phyId;
    uint8_t phyIdValid;
};
