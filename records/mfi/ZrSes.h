// SCSI enclosure services as the RAID enclosure display reads them: the
// element types, the diagnostic pages (configuration 1, status 2, element
// descriptors 7) and the copy of the configuration page it keeps. The
// status summaries it builds from them are those of
// records/hostlink/HlEnclSummary.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/scsi/SesPages.h"

#pragma pack(push, 1)

// Element types of the configuration page.
enum SesElementType : uint8_t {
    kSesDeviceSlot = 1,
    kSesPowerSupply = 2,
    kSesCooling = 3,
    kSesTemperatureSensor = 4,
    kSesDoor = 5,
    kSesAudibleAlarm = 6,
    kSesEsController = 7,
    kSesSccController = 8,
    kSesEnclosure = 14,
    kSesVoltageSensor = 18,
    kSesArrayDeviceSlot = 23,
    kSesSasExpander = 24,
    kSesSasConnector = 25,
};

constexpr uint8_t kSesConfigurationPage = 1;
constexpr uint8_t kSesStatusPage = 2;
constexpr uint8_t kSesElementDescriptorPage = 7;

// Page 1: where in the page the first enclosure descriptor holds its number
// of type descriptor headers and its length, and where what that length
// counts starts. Each type descriptor header is 4 bytes.
constexpr unsigned kSesConfigHeaderCount =
    sizeof(SesGenerationPageHeader) + offsetof(SesEnclosureDescriptorHeader, numberOfTypeDescriptorHeaders);
constexpr unsigned kSesConfigDescriptorLength =
    sizeof(SesGenerationPageHeader) + offsetof(SesEnclosureDescriptorHeader, enclosureDescriptorLength);
constexpr unsigned kSesConfigDescriptorStart =
    sizeof(SesGenerationPageHeader) + sizeof(SesEnclosureDescriptorHeader);
constexpr unsigned kSesMinDescriptorLength =
    sizeof(SesEnclosureDescriptor) - sizeof(SesEnclosureDescriptorHeader);
static_assert(kSesConfigHeaderCount == 10 && kSesConfigDescriptorLength == 11 &&
              kSesConfigDescriptorStart == 12 && kSesMinDescriptorLength == 36);

// The bytes read of each page.
constexpr uint16_t kSesConfigReadLength = 1008;
constexpr uint16_t kSesPageReadLength = 2048;

// No request's answer: the configuration page as the RAID display reads it
// through the controller's pass-through and keeps it for offset look-ups,
// the header offset (descriptor length − 36) in the second word of a
// 16-byte head, then the page's first 1008 bytes.
struct SesConfigCopy {
    uint32_t reserved0;
    int32_t headerOffset;
    uint8_t reserved8[8];
    uint8_t page[kSesConfigReadLength];
};

#pragma pack(pop)

static_assert(sizeof(SesConfigCopy) == 1024);
static_assert(offsetof(SesConfigCopy, headerOffset) == 4);
static_assert(offsetof(SesConfigCopy, page) == 16);

// Bits of the status bytes the printers read (byte, bit).
constexpr uint8_t kSesStatusCodeMask = 0x0F;
// Element status codes (status byte 0, bits 0-3).
constexpr uint8_t kSesStatusOk = 1;
constexpr uint8_t kSesStatusCritical = 2;
constexpr uint8_t kSesStatusNotInstalled = 5;
