// The data of the SCSI commands the program sends to drives and enclosures
// and the simulated devices answer: standard INQUIRY data (with its FRU and
// SAF-TE bytes), the header of a VPD page, a designation descriptor, the ATA
// information and the block device characteristics pages, fixed-format
// sense data, the mode parameter header with the caching page and the PHY
// control and discover subpage, the log page header with the temperature,
// self-test results, SAS port, informational exceptions and bridge version
// pages, READ CAPACITY and REPORT LUNS data, SET TIMESTAMP parameters, the
// header of an SES page and an expander's PSoC version buffer, as far as
// their bytes are used. Numbers of more than a byte are big-endian.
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
    uint8_t flags5;
    // Bit 6 ENCSERV: enclosure services.
    uint8_t flags6;
    // Bit 1 CMDQUE: command queueing.
    uint8_t flags7;
    // Texts padded with blanks, as they travel.
    uint8_t vendorIdentification[8];
    uint8_t productIdentification[16];
    uint8_t productRevisionLevel[4];
    // A drive's serial number on many drives.
    uint8_t vendorSpecific[20];
};

// The standard INQUIRY data through the vendor specific bytes from 96
// that carry the field-replaceable-unit data of some platforms' drives.
struct ScsiInquiryFruData {
    ScsiInquiryData standard;
    uint8_t flags56;
    uint8_t reserved57;
    Be16 versionDescriptors[8];
    uint8_t reserved74[22];
    uint8_t vendorSpecific96[18];
    uint8_t fru[12];
};

// The vendor specific bytes (36 to 55) of the INQUIRY data of a SAF-TE
// processor device.
struct SafteInquiryVendorSpecific {
    uint8_t enclosureIdentifier[8];
    // "SAF-TE".
    uint8_t signature[6];
    uint8_t specificationRevision[4];
    uint8_t reserved18[2];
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

// The head of descriptor-format sense data; the descriptors follow.
struct ScsiDescriptorSense {
    uint8_t responseCode;
    // Bits 0-3.
    uint8_t senseKey;
    uint8_t additionalSenseCode;
    uint8_t additionalSenseCodeQualifier;
    uint8_t reserved4[3];
    uint8_t additionalSenseLength;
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

// A parameter of the temperature log page: degrees Celsius.
struct ScsiTemperatureParameter {
    ScsiLogParameterHeader header;
    uint8_t reserved4;
    uint8_t temperature;
};

// The temperature log page (0x0D): the temperature (parameter 0), then
// the reference temperature (parameter 1).
struct ScsiTemperatureLogPage {
    ScsiLogPageHeader header;
    ScsiTemperatureParameter temperature;
    ScsiTemperatureParameter referenceTemperature;
};

// A parameter of the self-test results log page (0x10), the most recent
// result first.
struct ScsiSelfTestResultParameter {
    ScsiLogParameterHeader header;
    // Bits 5-7 the self-test code, 0-3 the self-test results.
    uint8_t selfTestResults;
    uint8_t selfTestNumber;
    Be16 accumulatedPowerOnHours;
    Be64 addressOfFirstFailure;
    // Bits 0-3 the sense key.
    uint8_t senseKey;
    uint8_t additionalSenseCode;
    uint8_t additionalSenseCodeQualifier;
    uint8_t vendorSpecific;
};

// The self-test results log page as far as its most recent result.
struct ScsiSelfTestLogPage {
    ScsiLogPageHeader header;
    ScsiSelfTestResultParameter latest;
};

// A port's parameter of the protocol-specific port log page (0x18) of a
// SAS drive, its code the relative target port identifier; a descriptor
// per PHY follows.
struct ScsiSasPortLogParameter {
    ScsiLogParameterHeader header;
    uint8_t reserved4;
    // Bits 0-3 the protocol identifier.
    uint8_t protocolIdentifier;
    uint8_t generationCode;
    uint8_t numberOfPhys;
};

// A PHY's log descriptor of that page, with its error counters.
struct ScsiSasPhyLogDescriptor {
    uint8_t reserved0;
    uint8_t phyIdentifier;
    uint8_t reserved2;
    // The bytes after this field.
    uint8_t descriptorLength;
    // The attached device's type, the reason and the negotiated rate, the
    // attached device's protocols.
    uint8_t attached[4];
    Be64 sasAddress;
    Be64 attachedSasAddress;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved25[7];
    Be32 invalidDwordCount;
    Be32 runningDisparityErrorCount;
    Be32 lossOfDwordSynchronization;
    Be32 phyResetProblem;
};

// The parameter of the informational exceptions log page (0x2F).
struct ScsiInformationalExceptionsParameter {
    ScsiLogParameterHeader header;
    uint8_t additionalSenseCode;
    uint8_t additionalSenseCodeQualifier;
    // Degrees Celsius.
    uint8_t mostRecentTemperature;
};

// The vendor log page (0x35) of a SAS-SATA bridge: its version texts.
struct ScsiBridgeVersionLogPage {
    ScsiLogPageHeader header;
    uint8_t reserved4[122];
    // Texts padded with blanks.
    uint8_t firmwareVersion[12];
    uint8_t bootLoaderVersion[12];
    uint8_t configurationVersion[8];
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

// The head of REPORT LUNS parameter data; the LUNs follow, 8 bytes each.
struct ScsiReportLunsHeader {
    // The bytes of the LUNs that follow.
    Be32 lunListLength;
    uint8_t reserved4[4];
};

// A LUN of REPORT LUNS data in the single-level form.
struct ScsiLun {
    // Bits 6-7 the addressing method.
    uint8_t addressing;
    uint8_t lun;
    uint8_t reserved2[6];
};

// The parameter data of SET TIMESTAMP (MAINTENANCE OUT, service action
// 0x0F): milliseconds since the epoch.
struct ScsiTimestampParameters {
    uint8_t reserved0[4];
    BigEndian<6> timestamp;
    uint8_t reserved10[2];
};

// The PHY control and discover mode subpage (0x19, subpage 1) of a SAS
// drive, after the mode parameter header; a descriptor per PHY follows.
struct ScsiPhyControlModePage {
    // Bit 6 SPF, bits 0-5 the page code.
    uint8_t pageCode;
    uint8_t subpageCode;
    // The bytes after this field.
    Be16 pageLength;
    uint8_t reserved4;
    // Bits 0-3 the protocol identifier.
    uint8_t protocolIdentifier;
    uint8_t generationCode;
    uint8_t numberOfPhys;
};

// A PHY's descriptor of the PHY control and discover subpage.
struct ScsiSasPhyModeDescriptor {
    uint8_t reserved0;
    uint8_t phyIdentifier;
    uint8_t reserved2[2];
    // The attached device's type, the reason and the negotiated rate, the
    // attached device's protocols.
    uint8_t attached[4];
    Be64 sasAddress;
    Be64 attachedSasAddress;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved25[7];
    // Bits 4-7 the programmed, 0-3 the hardware minimum physical link rate.
    uint8_t minimumLinkRate;
    // Bits 4-7 the programmed, 0-3 the hardware maximum physical link rate.
    uint8_t maximumLinkRate;
    uint8_t reserved34[14];
};

// MODE SENSE(6) data of that subpage for the two PHYs of a SAS drive.
struct ScsiPhyControlModeData {
    ScsiModeHeader6 header;
    ScsiPhyControlModePage page;
    ScsiSasPhyModeDescriptor phys[2];
};

// The ATA information VPD page (0x89) of a SATA drive behind a SCSI to
// ATA translation: the translating layer's identification, then the
// drive's IDENTIFY DEVICE data.
struct ScsiAtaInformationVpdPage {
    ScsiVpdPageHeader header;
    uint8_t reserved4[4];
    // Texts padded with blanks.
    uint8_t satVendorIdentification[8];
    uint8_t satProductIdentification[16];
    uint8_t satProductRevisionLevel[4];
    uint8_t deviceSignature[20];
    uint8_t commandCode;
    uint8_t reserved57[3];
    uint8_t identify[512];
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
static_assert(sizeof(ScsiReportLunsHeader) == 8);
static_assert(sizeof(ScsiLun) == 8);
static_assert(offsetof(ScsiLun, lun) == 1);
static_assert(sizeof(ScsiTimestampParameters) == 12);
static_assert(offsetof(ScsiTimestampParameters, timestamp) == 4);
static_assert(sizeof(ScsiPhyControlModePage) == 8);
static_assert(offsetof(ScsiPhyControlModePage, pageLength) == 2);
static_assert(offsetof(ScsiPhyControlModePage, protocolIdentifier) == 5);
static_assert(offsetof(ScsiPhyControlModePage, numberOfPhys) == 7);
static_assert(sizeof(ScsiSasPhyModeDescriptor) == 48);
static_assert(offsetof(ScsiSasPhyModeDescriptor, phyIdentifier) == 1);
static_assert(offsetof(ScsiSasPhyModeDescriptor, attached) == 4);
static_assert(offsetof(ScsiSasPhyModeDescriptor, sasAddress) == 8);
static_assert(offsetof(ScsiSasPhyModeDescriptor, attachedSasAddress) == 16);
static_assert(offsetof(ScsiSasPhyModeDescriptor, minimumLinkRate) == 32);
static_assert(offsetof(ScsiSasPhyModeDescriptor, maximumLinkRate) == 33);
static_assert(sizeof(ScsiPhyControlModeData) == 108);
static_assert(offsetof(ScsiPhyControlModeData, phys) == 12);
static_assert(sizeof(ScsiAtaInformationVpdPage) == 572);
static_assert(offsetof(ScsiAtaInformationVpdPage, satVendorIdentification) == 8);
static_assert(offsetof(ScsiAtaInformationVpdPage, satProductIdentification) == 16);
static_assert(offsetof(ScsiAtaInformationVpdPage, deviceSignature) == 36);
static_assert(offsetof(ScsiAtaInformationVpdPage, commandCode) == 56);
static_assert(offsetof(ScsiAtaInformationVpdPage, identify) == 60);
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
static_assert(offsetof(ScsiInquiryData, flags5) == 5);
static_assert(offsetof(ScsiInquiryData, flags6) == 6);
static_assert(offsetof(ScsiInquiryData, flags7) == 7);
static_assert(offsetof(ScsiInquiryData, vendorIdentification) == 8);
static_assert(offsetof(ScsiInquiryData, productIdentification) == 16);
static_assert(offsetof(ScsiInquiryData, productRevisionLevel) == 32);
static_assert(offsetof(ScsiInquiryData, vendorSpecific) == 36);
static_assert(sizeof(ScsiInquiryFruData) == 126);
static_assert(offsetof(ScsiInquiryFruData, versionDescriptors) == 58);
static_assert(offsetof(ScsiInquiryFruData, vendorSpecific96) == 96);
static_assert(offsetof(ScsiInquiryFruData, fru) == 114);
static_assert(sizeof(SafteInquiryVendorSpecific) == sizeof(ScsiInquiryData::vendorSpecific));
static_assert(offsetof(ScsiInquiryData, vendorSpecific) + offsetof(SafteInquiryVendorSpecific, signature) ==
              44);
static_assert(sizeof(ScsiVpdPageHeader) == 4);
static_assert(offsetof(ScsiVpdPageHeader, pageCode) == 1);
static_assert(offsetof(ScsiVpdPageHeader, pageLength) == 2);
static_assert(sizeof(ScsiDesignationDescriptor) == 4);
static_assert(offsetof(ScsiDesignationDescriptor, designatorType) == 1);
static_assert(offsetof(ScsiDesignationDescriptor, designatorLength) == 3);
static_assert(sizeof(ScsiDescriptorSense) == 8);
static_assert(offsetof(ScsiDescriptorSense, additionalSenseCode) == 2);
static_assert(offsetof(ScsiDescriptorSense, additionalSenseLength) == 7);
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
static_assert(sizeof(ScsiTemperatureParameter) == 6);
static_assert(offsetof(ScsiTemperatureParameter, temperature) == 5);
static_assert(sizeof(ScsiTemperatureLogPage) == 16);
static_assert(offsetof(ScsiTemperatureLogPage, temperature.temperature) == 9);
static_assert(offsetof(ScsiTemperatureLogPage, referenceTemperature) == 10);
static_assert(sizeof(ScsiSelfTestResultParameter) == 20);
static_assert(offsetof(ScsiSelfTestResultParameter, selfTestResults) == 4);
static_assert(offsetof(ScsiSelfTestResultParameter, accumulatedPowerOnHours) == 6);
static_assert(offsetof(ScsiSelfTestResultParameter, addressOfFirstFailure) == 8);
static_assert(offsetof(ScsiSelfTestResultParameter, senseKey) == 16);
static_assert(sizeof(ScsiSelfTestLogPage) == 24);
static_assert(sizeof(ScsiSasPortLogParameter) == 8);
static_assert(offsetof(ScsiSasPortLogParameter, protocolIdentifier) == 5);
static_assert(offsetof(ScsiSasPortLogParameter, numberOfPhys) == 7);
static_assert(sizeof(ScsiSasPhyLogDescriptor) == 48);
static_assert(offsetof(ScsiSasPhyLogDescriptor, descriptorLength) == 3);
static_assert(offsetof(ScsiSasPhyLogDescriptor, sasAddress) == 8);
static_assert(offsetof(ScsiSasPhyLogDescriptor, invalidDwordCount) == 32);
static_assert(offsetof(ScsiSasPhyLogDescriptor, runningDisparityErrorCount) == 36);
static_assert(offsetof(ScsiSasPhyLogDescriptor, lossOfDwordSynchronization) == 40);
static_assert(offsetof(ScsiSasPhyLogDescriptor, phyResetProblem) == 44);
static_assert(sizeof(ScsiInformationalExceptionsParameter) == 7);
static_assert(offsetof(ScsiInformationalExceptionsParameter, mostRecentTemperature) == 6);
static_assert(sizeof(ScsiBridgeVersionLogPage) == 158);
static_assert(offsetof(ScsiBridgeVersionLogPage, firmwareVersion) == 126);
static_assert(offsetof(ScsiBridgeVersionLogPage, bootLoaderVersion) == 138);
static_assert(offsetof(ScsiBridgeVersionLogPage, configurationVersion) == 150);

// The peripheral device types the program tells apart.
constexpr uint8_t SCSI_TYPE_PROCESSOR = 0x03;

// The bits of INQUIRY data bytes 1, 3, 6 and 7 the devices set: a removable
// medium, HiSup with response data format 2, enclosure services, command
// queueing.
constexpr uint8_t SCSI_INQUIRY_RMB = 0x80;
constexpr uint8_t SCSI_INQUIRY_FORMAT_2_HISUP = 0x12;
constexpr uint8_t SCSI_INQUIRY_ENCSERV = 0x40;
constexpr uint8_t SCSI_INQUIRY_CMDQUE = 0x02;

// Designation descriptors: code sets and designator types.
constexpr uint8_t SCSI_CODE_SET_BINARY = 0x01;
constexpr uint8_t SCSI_CODE_SET_UTF8 = 0x03;
constexpr uint8_t SCSI_DESIGNATOR_NAA = 0x03;
constexpr uint8_t SCSI_DESIGNATOR_SCSI_NAME = 0x08;

// VPD page codes.
constexpr uint8_t SCSI_VPD_SUPPORTED_PAGES = 0x00;
constexpr uint8_t SCSI_VPD_UNIT_SERIAL_NUMBER = 0x80;
constexpr uint8_t SCSI_VPD_DEVICE_IDENTIFICATION = 0x83;
constexpr uint8_t SCSI_VPD_ATA_INFORMATION = 0x89;
constexpr uint8_t SCSI_VPD_BLOCK_DEVICE_CHARACTERISTICS = 0xB1;

constexpr uint16_t SCSI_ROTATION_NONE = 0x0001;

// The self-test code of a background short self-test in a self-test
// result's byte (bits 5-7); its results (bits 0-3) 0 when it passed.
constexpr uint8_t SCSI_SELF_TEST_BACKGROUND_SHORT = 0x20;

// The write cache enabled bit of the caching mode page.
constexpr uint8_t SCSI_CACHING_WCE = 0x04;

// Sense data response codes: current errors in the fixed and the
// descriptor format (the deferred ones one more).
constexpr uint8_t SCSI_SENSE_FIXED = 0x70;
constexpr uint8_t SCSI_SENSE_FIXED_DEFERRED = 0x71;
constexpr uint8_t SCSI_SENSE_DESCRIPTOR = 0x72;
constexpr uint8_t SCSI_SENSE_DESCRIPTOR_DEFERRED = 0x73;

inline ScsiFixedSense scsiFixedSense(uint8_t key, uint8_t asc, uint8_t ascq,
                                     uint8_t responseCode = SCSI_SENSE_FIXED)
{
    ScsiFixedSense sense{};
    sense.responseCode = responseCode;
    sense.senseKey = key;
    sense.additionalSenseLength = sizeof sense - offsetof(ScsiFixedSense, additionalSenseLength) - 1;
    sense.additionalSenseCode = asc;
    sense.additionalSenseCodeQualifier = ascq;
    return sense;
}

inline ScsiDescriptorSense scsiDescriptorSense(uint8_t key, uint8_t asc, uint8_t ascq)
{
    ScsiDescriptorSense sense{};
    sense.responseCode = SCSI_SENSE_DESCRIPTOR;
    sense.senseKey = key;
    sense.additionalSenseCode = asc;
    sense.additionalSenseCodeQualifier = ascq;
    return sense;
}
