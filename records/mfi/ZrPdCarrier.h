// ZR_PD_CARRIER_DATA, the 256-byte record a drive carrier keeps about the
// drive's last failure: the controller it was attached to, the enclosure and
// bay, the drive's identity, and the reason, time and sense data.
#pragma once

#include <cstddef>
#include <cstdint>

// Mailbox bytes 0-1: the device id; 256 bytes read.
constexpr uint32_t ZR_DCMD_PD_GET_CARRIER_DATA = 0x02020300;

#pragma pack(push, 1)

struct ZR_PD_CARRIER_DATA {
    uint8_t recordVersion;
    uint8_t carrierFwVersion;
    uint8_t ctrlType;
    // Bit 0 drive failure, 1 predictive failure, 2 drive install.
    uint8_t events;
    uint16_t pciRevisionId;
    uint16_t pciSubsystemId;
    uint16_t pciSubsystemVendorId;
    uint8_t ctrlFwVersion[4];
    uint8_t nvdataVersion[4];
    char boardName[16];
    char boardAssembly[16];
    char boardTraceNumber[16];
    uint8_t sasAddress[8];
    uint8_t failureReasonCode;
    uint8_t discoveryStatus;
    uint8_t reserved76[45];
    uint8_t enclosureInfoType;
    uint16_t backplaneId;
    uint8_t reserved124[29];
    uint8_t targetInfoType;
    char modelNumber[12];
    char fwRevision[4];
    // NUL-terminated; the text may run on into the fields after it.
    char serialNumber[36];
    char ctrlPortNumber[2];
    uint8_t boxNumber;
    uint8_t bayNumber;
    uint8_t reserved210[11];
    uint8_t powerOnMinutes[4];
    uint8_t failureTime[5];
    uint8_t reserved230;
    uint8_t smartTripAscq;
    uint8_t senseKey;
    uint8_t asc;
    uint8_t ascq;
    uint8_t reserved235[21];
};

#pragma pack(pop)

static_assert(sizeof(ZR_PD_CARRIER_DATA) == 256);
static_assert(offsetof(ZR_PD_CARRIER_DATA, events) == 3);
static_assert(offsetof(ZR_PD_CARRIER_DATA, pciRevisionId) == 4);
static_assert(offsetof(ZR_PD_CARRIER_DATA, pciSubsystemVendorId) == 8);
static_assert(offsetof(ZR_PD_CARRIER_DATA, ctrlFwVersion) == 10);
static_assert(offsetof(ZR_PD_CARRIER_DATA, nvdataVersion) == 14);
static_assert(offsetof(ZR_PD_CARRIER_DATA, boardName) == 18);
static_assert(offsetof(ZR_PD_CARRIER_DATA, boardAssembly) == 34);
static_assert(offsetof(ZR_PD_CARRIER_DATA, boardTraceNumber) == 50);
static_assert(offsetof(ZR_PD_CARRIER_DATA, sasAddress) == 66);
static_assert(offsetof(ZR_PD_CARRIER_DATA, failureReasonCode) == 74);
static_assert(offsetof(ZR_PD_CARRIER_DATA, discoveryStatus) == 75);
static_assert(offsetof(ZR_PD_CARRIER_DATA, enclosureInfoType) == 121);
static_assert(offsetof(ZR_PD_CARRIER_DATA, backplaneId) == 122);
static_assert(offsetof(ZR_PD_CARRIER_DATA, targetInfoType) == 153);
static_assert(offsetof(ZR_PD_CARRIER_DATA, modelNumber) == 154);
static_assert(offsetof(ZR_PD_CARRIER_DATA, fwRevision) == 166);
static_assert(offsetof(ZR_PD_CARRIER_DATA, serialNumber) == 170);
static_assert(offsetof(ZR_PD_CARRIER_DATA, ctrlPortNumber) == 206);
static_assert(offsetof(ZR_PD_CARRIER_DATA, boxNumber) == 208);
static_assert(offsetof(ZR_PD_CARRIER_DATA, bayNumber) == 209);
static_assert(offsetof(ZR_PD_CARRIER_DATA, powerOnMinutes) == 221);
static_assert(offsetof(ZR_PD_CARRIER_DATA, failureTime) == 225);
static_assert(offsetof(ZR_PD_CARRIER_DATA, smartTripAscq) == 231);
static_assert(offsetof(ZR_PD_CARRIER_DATA, senseKey) == 232);
static_assert(offsetof(ZR_PD_CARRIER_DATA, asc) == 233);
static_assert(offsetof(ZR_PD_CARRIER_DATA, ascq) == 234);
