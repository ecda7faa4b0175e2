// The Serial Management Protocol frames sent to SAS expanders: the request
// header, the PHY request of DISCOVER and REPORT PHY ERROR LOG, and the
// responses to REPORT GENERAL, DISCOVER and REPORT PHY ERROR LOG, as far as
// their bytes are used. Numbers of more than a byte are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"

constexpr uint8_t SMP_FRAME_TYPE_REQUEST = 0x40;
constexpr uint8_t SMP_FRAME_TYPE_RESPONSE = 0x41;

// Functions.
constexpr uint8_t SMP_REPORT_GENERAL = 0x00;
constexpr uint8_t SMP_DISCOVER = 0x10;
constexpr uint8_t SMP_REPORT_PHY_ERROR_LOG = 0x11;

// Function results.
constexpr uint8_t SMP_RESULT_ACCEPTED = 0x00;
constexpr uint8_t SMP_RESULT_UNKNOWN_FUNCTION = 0x01;
constexpr uint8_t SMP_RESULT_INVALID_FRAME_LENGTH = 0x03;
constexpr uint8_t SMP_RESULT_NO_SUCH_PHY = 0x10;
constexpr uint8_t SMP_RESULT_PHY_VACANT = 0x16;

// Attached device types (DISCOVER byte 12 bits 4-6).
constexpr uint8_t SMP_ATTACHED_NONE = 0;
constexpr uint8_t SMP_ATTACHED_END_DEVICE = 1;
constexpr uint8_t SMP_ATTACHED_EDGE_EXPANDER = 2;
constexpr uint8_t SMP_ATTACHED_FANOUT_EXPANDER = 3;

// Protocol bits of the attached initiator (byte 14) and target (byte 15)
// ports of a DISCOVER response.
constexpr uint8_t SMP_PROTOCOL_SATA = 0x01;
constexpr uint8_t SMP_PROTOCOL_SMP = 0x02;
constexpr uint8_t SMP_PROTOCOL_STP = 0x04;
constexpr uint8_t SMP_PROTOCOL_SSP = 0x08;

// DISCOVER byte 43 bit 7.
constexpr uint8_t SMP_VIRTUAL_PHY = 0x80;

// The whole response buffer a controller's SMP pass-through is given.
constexpr uint32_t SMP_RESPONSE_BUFFER_SIZE = 1032;

#pragma pack(push, 1)

struct SmpRequestHeader {
    uint8_t smpFrameType;
    uint8_t function;
    // In dwords; 0 asks for the response of the first SAS standard.
    uint8_t allocatedResponseLength;
    uint8_t requestLength;
};

// DISCOVER and REPORT PHY ERROR LOG: the PHY to answer for.
struct SmpPhyRequest {
    SmpRequestHeader header;
    uint8_t reserved4[5];
    uint8_t phyIdentifier;
    uint8_t reserved10[2];
};

struct SmpResponseHeader {
    uint8_t smpFrameType;
    uint8_t function;
    uint8_t functionResult;
    // In dwords after the first two.
    uint8_t responseLength;
};

struct SmpReportGeneralResponse {
    SmpResponseHeader header;
    Be16 expanderChangeCount;
    Be16 expanderRouteIndexes;
    uint8_t longResponse;
    uint8_t numberOfPhys;
    uint8_t configurationFlags;
    uint8_t reserved11;
    Be64 enclosureLogicalIdentifier;
    uint8_t reserved20[16];
    // Bit 0 zoning enabled, 1 zoning supported, 2 physical presence
    // asserted, 3 physical presence supported, 4 zone locked, 6-7 the
    // number of zone groups.
    uint8_t zoning;
    uint8_t reserved37[3];
};

struct SmpDiscoverResponse {
    SmpResponseHeader header;
    Be16 expanderChangeCount;
    uint8_t reserved6[3];
    uint8_t phyIdentifier;
    uint8_t reserved10[2];
    // Bits 4-6.
    uint8_t attachedDeviceType;
    uint8_t negotiatedLogicalLinkRate;
    // SMP_PROTOCOL_ bits: SATA host, SMP, STP, SSP initiator.
    uint8_t attachedInitiators;
    // SMP_PROTOCOL_ bits: SATA device, SMP, STP, SSP target.
    uint8_t attachedTargets;
    Be64 sasAddress;
    Be64 attachedSasAddress;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved33[10];
    // Bit 7 virtual PHY.
    uint8_t virtualPhy;
    uint8_t reserved44[20];
};

struct SmpReportPhyErrorLogResponse {
    SmpResponseHeader header;
    Be16 expanderChangeCount;
    uint8_t reserved6[3];
    uint8_t phyIdentifier;
    uint8_t reserved10[2];
    Be32 invalidDwordCount;
    Be32 runningDisparityErrorCount;
    Be32 lossOfDwordSynchronizationCount;
    Be32 phyResetProblemCount;
};

#pragma pack(pop)

static_assert(sizeof(SmpRequestHeader) == 4);
static_assert(sizeof(SmpPhyRequest) == 12);
static_assert(offsetof(SmpPhyRequest, phyIdentifier) == 9);
static_assert(sizeof(SmpResponseHeader) == 4);
static_assert(offsetof(SmpResponseHeader, functionResult) == 2);
static_assert(offsetof(SmpResponseHeader, responseLength) == 3);
static_assert(sizeof(SmpReportGeneralResponse) == 40);
static_assert(offsetof(SmpReportGeneralResponse, numberOfPhys) == 9);
static_assert(offsetof(SmpReportGeneralResponse, enclosureLogicalIdentifier) == 12);
static_assert(offsetof(SmpReportGeneralResponse, zoning) == 36);
static_assert(sizeof(SmpDiscoverResponse) == 64);
static_assert(offsetof(SmpDiscoverResponse, phyIdentifier) == 9);
static_assert(offsetof(SmpDiscoverResponse, attachedDeviceType) == 12);
static_assert(offsetof(SmpDiscoverResponse, attachedInitiators) == 14);
static_assert(offsetof(SmpDiscoverResponse, attachedTargets) == 15);
static_assert(offsetof(SmpDiscoverResponse, sasAddress) == 16);
static_assert(offsetof(SmpDiscoverResponse, attachedSasAddress) == 24);
static_assert(offsetof(SmpDiscoverResponse, attachedPhyIdentifier) == 32);
static_assert(offsetof(SmpDiscoverResponse, virtualPhy) == 43);
static_assert(sizeof(SmpReportPhyErrorLogResponse) == 28);
static_assert(offsetof(SmpReportPhyErrorLogResponse, phyIdentifier) == 9);
static_assert(offsetof(SmpReportPhyErrorLogResponse, invalidDwordCount) == 12);
static_assert(offsetof(SmpReportPhyErrorLogResponse, runningDisparityErrorCount) == 16);
static_assert(offsetof(SmpReportPhyErrorLogResponse, lossOfDwordSynchronizationCount) == 20);
static_assert(offsetof(SmpReportPhyErrorLogResponse, phyResetProblemCount) == 24);

// The attached device type of a DISCOVER response.
inline uint8_t smpAttachedDeviceType(const SmpDiscoverResponse& r) { return r.attachedDeviceType >> 4 & 7; }
inline void setSmpAttachedDeviceType(SmpDiscoverResponse& r, uint8_t type)
{
    r.attachedDeviceType = static_cast<uint8_t>((r.attachedDeviceType & 0x8F) | (type & 7) << 4);
}
