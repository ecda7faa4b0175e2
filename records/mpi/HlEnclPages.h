// An enclosure's SES pages as the HBA library answers them: the parsed
// Configuration page (HlEnclConfig) and the threshold request. The element
// status answers are the summaries of records/hostlink/HlEnclSummary.h. SES
// pages themselves are big-endian; these records are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/hostlink/HlEnclSummary.h"
#include "records/scsi/SesPages.h"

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

// SES page codes.
constexpr uint8_t SES_PAGE_SUPPORTED = 0x00;
constexpr uint8_t SES_PAGE_CONFIGURATION = 0x01;
constexpr uint8_t SES_PAGE_STATUS = 0x02;
constexpr uint8_t SES_PAGE_THRESHOLD = 0x05;
constexpr uint8_t SES_PAGE_ADDITIONAL_STATUS = 0x0A;

constexpr uint32_t ENCL_CONFIG_SIZE = 2048;
constexpr uint32_t HL_ENCL_CONFIG_HDR_LEN = 16;
// The shortest enclosure descriptor's length.
constexpr uint32_t SES_MIN_DESCRIPTOR_LENGTH =
    sizeof(SesEnclosureDescriptor) - sizeof(SesEnclosureDescriptorHeader);
static_assert(SES_MIN_DESCRIPTOR_LENGTH == 36);

constexpr uint32_t HL_ENCL_STATUS_HDR_SIZE = 28;
constexpr uint32_t HL_ENCL_STATUS_EX_HDR_SIZE = 132;
// The monitor's snapshot of the extended summary.
constexpr uint32_t HL_ENCL_STATUS_EX_SNAPSHOT = 4096;

// The answer of the library's enclosure configuration request (8/0).
struct HlEnclConfig {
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

// The temperature thresholds of the set-element request (8/2).
struct HL_ENCL_SET_ELEM_DATA_S {
    uint8_t highWarning;
    uint8_t lowWarning;
    uint8_t reserved2[30];
};

#pragma pack(pop)

static_assert(sizeof(HlEnclConfig) == ENCL_CONFIG_SIZE);
static_assert(offsetof(HlEnclConfig, vendorSpecificLen) == 4);
static_assert(offsetof(HlEnclConfig, typeTextBytes) == 12);
static_assert(offsetof(HlEnclConfig, pageHead) == 16);
static_assert(offsetof(HlEnclConfig, body) == 24);
static_assert(sizeof(EnclStatus) == HL_ENCL_STATUS_HDR_SIZE);
static_assert(sizeof(EnclStatusEx) == HL_ENCL_STATUS_EX_HDR_SIZE);
static_assert(sizeof(HL_ENCL_SET_ELEM_DATA_S) == 32);
