// The SES diagnostic pages' layouts past their header (SesPageHeader): the
// generation code the configuration, status, threshold, element descriptor
// and additional element status pages carry, the configuration page's
// enclosure descriptor, an element descriptor's head, and the SAS device
// slot descriptors of the additional element status page, and the elements
// of the status, control and threshold pages by their type. Big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"
#include "records/scsi/ScsiData.h"

#pragma pack(push, 1)

// The head of a page that carries a generation code; its elements follow.
struct SesGenerationPageHeader {
    SesPageHeader header;
    Be32 generationCode;
};

// The head of an enclosure descriptor of the configuration page.
struct SesEnclosureDescriptorHeader {
    // Bits 4-6 the relative enclosure services process identifier, bits
    // 0-2 the number of enclosure services processes.
    uint8_t processes;
    uint8_t subenclosureIdentifier;
    uint8_t numberOfTypeDescriptorHeaders;
    // The bytes after this header.
    uint8_t enclosureDescriptorLength;
};

// An enclosure descriptor at its shortest; vendor specific enclosure
// information may follow, to its length.
struct SesEnclosureDescriptor {
    SesEnclosureDescriptorHeader header;
    Be64 enclosureLogicalIdentifier;
    // Texts padded with blanks.
    uint8_t enclosureVendorIdentification[8];
    uint8_t productIdentification[16];
    uint8_t productRevisionLevel[4];
};

// The head of a descriptor of the element descriptor page; its text
// follows.
struct SesElementDescriptorHeader {
    uint8_t reserved0[2];
    // The bytes of the text.
    Be16 descriptorLength;
};

// An additional element status descriptor of a SAS device slot with EIP
// set, as far as its PHY descriptors, which follow.
struct SesAdditionalElementSasEip {
    // Bit 7 invalid, bit 4 EIP, bits 0-3 the protocol identifier.
    uint8_t protocol;
    // The bytes after this field.
    uint8_t descriptorLength;
    // Bits 0-1 EIIOE.
    uint8_t eiioe;
    uint8_t elementIndex;
    uint8_t numberOfPhyDescriptors;
    // Bits 6-7 the descriptor type, 0 for a device slot.
    uint8_t descriptorType;
    uint8_t reserved6;
    uint8_t deviceSlotNumber;
};

// The same with EIP clear.
struct SesAdditionalElementSas {
    uint8_t protocol;
    uint8_t descriptorLength;
    uint8_t numberOfPhyDescriptors;
    uint8_t descriptorType;
};

// A PHY descriptor of a device slot's additional element status.
struct SesSasPhyDescriptor {
    // Bits 4-6 the device type.
    uint8_t deviceType;
    uint8_t reserved1;
    // The initiator and the target protocols of the device.
    uint8_t initiatorPorts;
    uint8_t targetPorts;
    Be64 attachedSasAddress;
    Be64 sasAddress;
    uint8_t phyIdentifier;
    uint8_t reserved21[7];
};

// An element of the status and control pages: the common byte (status:
// bits 0-3 the element status code; control: bit 7 SELECT), then three
// bytes the element's type gives meaning to, as these records name them.
struct SesElement {
    uint8_t common;
    uint8_t typeSpecific[3];
};

// A power supply; in byte 3 status bit 4 OFF, control bit 5 RQST ON.
struct SesPowerSupplyElement {
    uint8_t common;
    uint8_t flags1;
    uint8_t flags2;
    uint8_t flags3;
};

// A cooling element: the actual fan speed (bits 0-10), then bits 0-2 the
// actual speed code.
struct SesCoolingElement {
    uint8_t common;
    Be16 actualFanSpeed;
    uint8_t speedCode;
};

// A temperature sensor: degrees Celsius plus 20.
struct SesTemperatureElement {
    uint8_t common;
    uint8_t flags;
    uint8_t temperature;
    uint8_t limitFlags;
};

// A voltage sensor: its warning and critical flags, then the voltage in
// tens of millivolts, signed.
struct SesVoltageElement {
    uint8_t common;
    uint8_t flags;
    Be16 voltage;
};

// The enclosure services controller electronics: bit 0 of byte 2 REPORT.
struct SesControllerElement {
    uint8_t common;
    uint8_t flags;
    uint8_t report;
    uint8_t reserved3;
};

// An element of the threshold page: the critical and warning limits.
struct SesThresholdElement {
    uint8_t highCritical;
    uint8_t highWarning;
    uint8_t lowWarning;
    uint8_t lowCritical;
};

#pragma pack(pop)

static_assert(sizeof(SesGenerationPageHeader) == 8);
static_assert(offsetof(SesGenerationPageHeader, generationCode) == 4);
static_assert(sizeof(SesEnclosureDescriptorHeader) == 4);
static_assert(offsetof(SesEnclosureDescriptorHeader, numberOfTypeDescriptorHeaders) == 2);
static_assert(offsetof(SesEnclosureDescriptorHeader, enclosureDescriptorLength) == 3);
static_assert(sizeof(SesEnclosureDescriptor) == 40);
static_assert(offsetof(SesEnclosureDescriptor, enclosureLogicalIdentifier) == 4);
static_assert(offsetof(SesEnclosureDescriptor, enclosureVendorIdentification) == 12);
static_assert(offsetof(SesEnclosureDescriptor, productIdentification) == 20);
static_assert(offsetof(SesEnclosureDescriptor, productRevisionLevel) == 36);
static_assert(sizeof(SesElementDescriptorHeader) == 4);
static_assert(offsetof(SesElementDescriptorHeader, descriptorLength) == 2);
static_assert(sizeof(SesAdditionalElementSasEip) == 8);
static_assert(offsetof(SesAdditionalElementSasEip, elementIndex) == 3);
static_assert(offsetof(SesAdditionalElementSasEip, numberOfPhyDescriptors) == 4);
static_assert(offsetof(SesAdditionalElementSasEip, descriptorType) == 5);
static_assert(offsetof(SesAdditionalElementSasEip, deviceSlotNumber) == 7);
static_assert(sizeof(SesAdditionalElementSas) == 4);
static_assert(offsetof(SesAdditionalElementSas, numberOfPhyDescriptors) == 2);
static_assert(offsetof(SesAdditionalElementSas, descriptorType) == 3);
static_assert(sizeof(SesSasPhyDescriptor) == 28);
static_assert(offsetof(SesSasPhyDescriptor, attachedSasAddress) == 4);
static_assert(offsetof(SesSasPhyDescriptor, sasAddress) == 12);
static_assert(offsetof(SesSasPhyDescriptor, phyIdentifier) == 20);

static_assert(sizeof(SesElement) == 4);
static_assert(sizeof(SesPowerSupplyElement) == 4);
static_assert(offsetof(SesPowerSupplyElement, flags3) == 3);
static_assert(sizeof(SesCoolingElement) == 4);
static_assert(offsetof(SesCoolingElement, actualFanSpeed) == 1);
static_assert(offsetof(SesCoolingElement, speedCode) == 3);
static_assert(sizeof(SesTemperatureElement) == 4);
static_assert(offsetof(SesTemperatureElement, temperature) == 2);
static_assert(sizeof(SesVoltageElement) == 4);
static_assert(offsetof(SesVoltageElement, voltage) == 2);
static_assert(sizeof(SesControllerElement) == 4);
static_assert(offsetof(SesControllerElement, report) == 2);
static_assert(sizeof(SesThresholdElement) == 4);
static_assert(offsetof(SesThresholdElement, lowCritical) == 3);

// The EIP bit of an additional element status descriptor's first byte.
constexpr uint8_t SES_ADDITIONAL_EIP = 0x10;
