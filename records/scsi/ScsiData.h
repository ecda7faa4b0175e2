// The data of the SCSI commands the program sends to drives and enclosures
// and the simulated devices answer: standard INQUIRY data, the header of a
// VPD page, a designation descriptor and the block device characteristics
// page, fixed-format sense data, the mode parameter header and the caching
// page, the log page header with the temperature log page, READ CAPACITY
// data, the header of an SES page and an expander's PSoC version buffer, as
// far as their bytes are used. Numbers of more than a byte are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"

#pragma pack(push, 1)

// Standard INQUIRY data: the bytes every device answers.
struct ScsiInquiryData {
    // Bits 5-7 the peripheral qualifier, 0-4 the peripheral device type.
    uint8_t peripheral;
    // Bit 7 RMB.
    uint8_t removable;
    uint8_t version;
    uint8_t responseDataFormat;
    // The bytes that follow this one.
    uint8_t additionalLength;
    uint8_t flags[3];
    // Texts padded with blanks, as they travel.
    uint8_t vendorIdentification[8];
    uint8_t productIdentification[16];
    uint8_t productRevisionLevel[4];
    // A drive's serial number on many drives.
    uint8_t vendorSpecific[20];
};

// The header of every VPD page.
struct ScsiVpdPageHeader {
    uint8_t peripheral;
    uint8_t pageCode;
    // The bytes after the header.
    Be16 pageLength;
};

// The head of a designation descriptor of the device identification VPD
// page (0x83); the designator follows it.
struct ScsiDesignationDescriptor {
    // Bits 4-7 the protocol identifier, 0-3 the code set.
    uint8_t codeSet;
    // Bit 7 PIV, 4-5 the association, 0-3 the designator type.
    uint8_t designatorType;
    uint8_t reserved2;
    uint8_t designatorLength;
};

// Fixed-format sense data.
struct ScsiFixedSense {
    uint8_t responseCode;
    uint8_t obsolete;
    // Bits 0-3 the sense key, the flags above it.
    uint8_t senseKey;
    Be32 information;
    uint8_t additionalSenseLength;
    Be32 commandSpecificInformation;
    uint8_t additionalSenseCode;
    uint8_t additionalSenseCodeQualifier;
    uint8_t fieldReplaceableUnitCode;
    uint8_t senseKeySpecific[3];
};

// The header of MODE SENSE(6) data; block descriptors and pages follow.
struct ScsiModeHeader6 {
    uint8_t modeDataLength;
    uint8_t mediumType;
    uint8_t deviceSpecificParameter;
    uint8_t blockDescriptorLength;
};

// The caching mode page (0x08) as far as its write cache bit.
struct ScsiCachingModePage {
    uint8_t pageCode;
    uint8_t pageLength;
    // Bit 2 WCE, the write cache enabled.
    uint8_t flags;
};

// The header of every log page.
struct ScsiLogPageHeader {
    uint8_t pageCode;
    uint8_t subpageCode;
    // The bytes after the header.
    Be16 pageLength;
};

struct ScsiLogParameterHeader {
    Be16 parameterCode;
    uint8_t control;
    // The bytes after the header.
    uint8_t parameterLength;
};

// The temperature log page (0x0D) as far as its first parameter, the
// temperature in degrees Celsius.
struct ScsiTemperatureLogPage {
    ScsiLogPageHeader header;
    ScsiLogParameterHeader parameter;
    uint8_t reserved8;
    uint8_t temperature;
};

// The block device characteristics VPD page (0xB1) as far as the rotation
// rate: SCSI_ROTATION_NONE for a drive that does not rotate.
struct ScsiBlockCharacteristicsVpdPage {
    ScsiVpdPageHeader header;
    Be16 mediumRotationRate;
};

// READ CAPACITY (10) data.
struct ScsiReadCapacity10Data {
    Be32 returnedLogicalBlockAddress;
    Be32 logicalBlockLength;
};

// READ CAPACITY (16) data as far as the blocks per physical block.
struct ScsiReadCapacity16Data {
    Be64 returnedLogicalBlockAddress;
    Be32 logicalBlockLength;
    uint8_t protection;
    // Bits 0-3: the logical blocks per physical block exponent.
    uint8_t physicalBlockExponent;
};

// The header of every SES diagnostic page.
struct SesPageHeader {
    uint8_t pageCode;
    // The configuration page's number of secondary sub-enclosures; other
    // pages' flags.
    uint8_t pageSpecific;
    // The bytes after the header.
    Be16 pageLength;
};

// The PSoC version buffer of an enclosure's expander (READ BUFFER of buffer
// id 5, 16 bytes): its version texts are one decimal digit a byte.
struct PsocVersionBuffer {
    uint32_t signature;
    // The structure version: 1.0.
    uint8_t structureMajor;
    uint8_t structureMinor;
    uint8_t reserved6[2];
    uint8_t partNumber[5];
    uint8_t majorVersion[2];
    int8_t minorVersion;
};

#pragma pack(pop)

static_assert(sizeof(ScsiBlockCharacteristicsVpdPage) == 6);
static_assert(offsetof(ScsiBlockCharacteristicsVpdPage, mediumRotationRate) == 4);
static_assert(sizeof(ScsiReadCapacity10Data) == 8);
static_assert(offsetof(ScsiReadCapacity10Data, logicalBlockLength) == 4);
static_assert(sizeof(ScsiReadCapacity16Data) == 14);
static_assert(offsetof(ScsiReadCapacity16Data, logicalBlockLength) == 8);
static_assert(offsetof(ScsiReadCapacity16Data, physicalBlockExponent) == 13);
static_assert(sizeof(SesPageHeader) == 4);
static_assert(offsetof(SesPageHeader, pageSpecific) == 1);
static_assert(offsetof(SesPageHeader, pageLength) == 2);
static_assert(sizeof(PsocVersionBuffer) == 16);
static_assert(offsetof(PsocVersionBuffer, structureMajor) == 4);
static_assert(offsetof(PsocVersionBuffer, structureMinor) == 5);
static_assert(offsetof(PsocVersionBuffer, partNumber) == 8);
static_assert(offsetof(PsocVersionBuffer, majorVersion) == 13);
static_assert(offsetof(PsocVersionBuffer, minorVersion) == 15);
constexpr uint32_t PSOC_VERSION_SIGNATURE = 0x386BB933;

static_assert(sizeof(ScsiInquiryData) == 56);
static_assert(offsetof(ScsiInquiryData, removable) == 1);
static_assert(offsetof(ScsiInquiryData, version) == 2);
static_assert(offsetof(ScsiInquiryData, responseDataFormat) == 3);
static_assert(offsetof(ScsiInquiryData, additionalLength) == 4);
static_assert(offsetof(ScsiInquiryData, flags) == 5);
static_assert(offsetof(ScsiInquiryData, vendorIdentification) == 8);
static_assert(offsetof(ScsiInquiryData, productIdentification) == 16);
static_assert(offsetof(ScsiInquiryData, productRevisionLevel) == 32);
static_assert(offsetof(ScsiInquiryData, vendorSpecific) == 36);
static_assert(sizeof(ScsiVpdPageHeader) == 4);
static_assert(offsetof(ScsiVpdPageHeader, pageCode) == 1);
static_assert(offsetof(ScsiVpdPageHeader, pageLength) == 2);
static_assert(sizeof(ScsiDesignationDescriptor) == 4);
static_assert(offsetof(ScsiDesignationDescriptor, designatorType) == 1);
static_assert(offsetof(ScsiDesignationDescriptor, designatorLength) == 3);
static_assert(sizeof(ScsiFixedSense) == 18);
static_assert(offsetof(ScsiFixedSense, senseKey) == 2);
static_assert(offsetof(ScsiFixedSense, information) == 3);
static_assert(offsetof(ScsiFixedSense, additionalSenseLength) == 7);
static_assert(offsetof(ScsiFixedSense, additionalSenseCode) == 12);
static_assert(offsetof(ScsiFixedSense, additionalSenseCodeQualifier) == 13);
static_assert(sizeof(ScsiModeHeader6) == 4);
static_assert(offsetof(ScsiModeHeader6, blockDescriptorLength) == 3);
static_assert(sizeof(ScsiCachingModePage) == 3);
static_assert(offsetof(ScsiCachingModePage, flags) == 2);
static_assert(sizeof(ScsiLogPageHeader) == 4);
static_assert(offsetof(ScsiLogPageHeader, pageLength) == 2);
static_assert(sizeof(ScsiLogParameterHeader) == 4);
static_assert(offsetof(ScsiLogParameterHeader, parameterLength) == 3);
static_assert(sizeof(ScsiTemperatureLogPage) == 10);
static_assert(offsetof(ScsiTemperatureLogPage, temperature) == 9);

// VPD page codes.
constexpr uint8_t SCSI_VPD_SUPPORTED_PAGES = 0x00;
constexpr uint8_t SCSI_VPD_UNIT_SERIAL_NUMBER = 0x80;
constexpr uint8_t SCSI_VPD_DEVICE_IDENTIFICATION = 0x83;
constexpr uint8_t SCSI_VPD_BLOCK_DEVICE_CHARACTERISTICS = 0xB1;

constexpr uint16_t SCSI_ROTATION_NONE = 0x0001;

// The write cache enabled bit of the caching mode page.
constexpr uint8_t SCSI_CACHING_WCE = 0x04;
