// An enclosure's SES pages as the HBA library answers them: the parsed
// Configuration page (EnclConfig), the element status answers (EnclStatus
// and EnclStatusEx, each entry the element's raw four bytes and its status
// code) and the threshold request. SES pages themselves are big-endian;
// these records are little-endian. Kept in their own namespace: the RAID
// side's records of the same names differ.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// SES element types by code.
constexpr uint8_t SES_ELEM_DEVICE_SLOT = 0x01;
constexpr uint8_t SES_ELEM_POWER_SUPPLY = 0x02;
constexpr uint8_t SES_ELEM_COOLING = 0x03;
constexpr uint8_t SES_ELEM_TEMPERATURE = 0x04;
constexpr uint8_t SES_ELEM_ALARM = 0x06;
constexpr uint8_t SES_ELEM_ESC_ELECTRONICS = 0x07;
constexpr uint8_t SES_ELEM_NV_CACHE = 0x09;
constexpr uint8_t SES_ELEM_VOLTAGE = 0x12;
constexpr uint8_t SES_ELEM_ARRAY_DEVICE_SLOT = 0x17;
constexpr uint8_t SES_ELEM_TYPES = 25;

// SES page codes.
constexpr uint8_t SES_PAGE_SUPPORTED = 0x00;
constexpr uint8_t SES_PAGE_CONFIGURATION = 0x01;
constexpr uint8_t SES_PAGE_STATUS = 0x02;
constexpr uint8_t SES_PAGE_THRESHOLD = 0x05;
constexpr uint8_t SES_PAGE_ADDITIONAL_STATUS = 0x0A;

constexpr uint32_t ENCL_CONFIG_SIZE = 2048;
constexpr uint32_t HL_ENCL_CONFIG_HDR_LEN = 16;
// The shortest enclosure descriptor: its length byte is at least 36.
constexpr uint32_t SES_MIN_DESCRIPTOR_LENGTH = 36;

constexpr uint32_t HL_ENCL_STATUS_HDR_SIZE = 28;
constexpr uint32_t HL_ENCL_STATUS_EX_HDR_SIZE = 132;
constexpr uint32_t HL_ENCL_STATUS_EX_SNAPSHOT = 4096;
namespace hl {

// One type descriptor header of the Configuration page.
struct SesTypeHeader {
    uint8_t elementType;
    uint8_t possibleElements;
    uint8_t subEnclosureId;
    uint8_t textLength;
};

struct EnclConfig {
    uint32_t pageLengthPlus19;
    uint32_t vendorSpecificLen;
    // 4 x the primary sub-enclosure's type descriptor headers.
    uint32_t typeHeaderBytes;
    uint32_t typeTextBytes;
    // The page's first 8 bytes as received: page code, secondary
    // sub-enclosures, page length (big-endian), generation code.
    uint8_t pageHead[8];
    // The primary enclosure descriptor, then its type descriptor headers at
    // byte 64 + vendorSpecificLen, then their texts.
    uint8_t body[ENCL_CONFIG_SIZE - 24];
};

struct EnclStatusEntry {
    // The element's four bytes as stored, byte 0 lowest.
    uint32_t raw;
    // Bits 3-0 of byte 0: 1 OK, 2 critical, 3 noncritical, 4 unrecoverable,
    // 5 not installed, 6 unknown, 7 not available.
    uint32_t code;
};

// Entries follow: slots, power supplies, cooling, temperature sensors,
// alarms, controller electronics.
struct EnclStatus {
    uint32_t size;
    uint32_t slotCount;
    uint32_t powerSupplyCount;
    uint32_t coolingCount;
    uint32_t temperatureSensorCount;
    uint32_t alarmCount;
    uint32_t escElectronicsCount;
};

// Entries follow, one block per element type 1 to 25 in type order.
struct EnclStatusEx {
    uint32_t size;
    uint8_t reserved4[2];
    // counts[t - 1]: possible elements of type t.
    uint8_t counts[SES_ELEM_TYPES];
    uint8_t reserved31[101];
};
// A monitor snapshot.

struct HL_ENCL_SET_ELEM_DATA_S {
    uint8_t highWarning;
    uint8_t lowWarning;
    uint8_t reserved2[30];
};

}  // namespace hl

#pragma pack(pop)

using hl::EnclConfig;
using hl::EnclStatus;
using hl::EnclStatusEntry;
using hl::EnclStatusEx;
using hl::HL_ENCL_SET_ELEM_DATA_S;
using hl::SesTypeHeader;

static_assert(sizeof(SesTypeHeader) == 4);
static_assert(sizeof(EnclConfig) == ENCL_CONFIG_SIZE);
static_assert(offsetof(EnclConfig, vendorSpecificLen) == 4);
static_assert(offsetof(EnclConfig, typeTextBytes) == 12);
static_assert(offsetof(EnclConfig, pageHead) == 16);
static_assert(offsetof(EnclConfig, body) == 24);
static_assert(sizeof(EnclStatusEntry) == 8);
static_assert(sizeof(EnclStatus) == HL_ENCL_STATUS_HDR_SIZE);
static_assert(offsetof(EnclStatus, escElectronicsCount) == 24);
static_assert(sizeof(EnclStatusEx) == HL_ENCL_STATUS_EX_HDR_SIZE);
static_assert(offsetof(EnclStatusEx, counts) == 6);
static_assert(sizeof(HL_ENCL_SET_ELEM_DATA_S) == 32);
