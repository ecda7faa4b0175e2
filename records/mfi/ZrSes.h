// SCSI enclosure services as the enclosure display reads them: the element
// types, the diagnostic pages (configuration 1, status 2, element
// descriptors 7) and the status summaries built from them in a caller's
// buffer.
#pragma once

#include <cstddef>
#include <cstdint>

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
constexpr unsigned kSesTypeCount = 25;

constexpr uint8_t kSesConfigurationPage = 1;
constexpr uint8_t kSesStatusPage = 2;
constexpr uint8_t kSesElementDescriptorPage = 7;

// Page 1: the first enclosure descriptor starts at byte 8; its number of
// type descriptor headers is byte 10 and its length byte 11, counted from
// byte 12. Each type descriptor header is 4 bytes.
constexpr unsigned kSesConfigHeaderCount = 10;
constexpr unsigned kSesConfigDescriptorLength = 11;
constexpr unsigned kSesConfigDescriptorStart = 12;
constexpr unsigned kSesMinDescriptorLength = 36;

struct SesTypeHeader {
    uint8_t elementType;
    uint8_t possibleElements;
    uint8_t subenclosureId;
    uint8_t textLength;
};

// The bytes read of each page.
constexpr uint16_t kSesConfigReadLength = 1008;
constexpr uint16_t kSesPageReadLength = 2048;

// The configuration page kept for offset look-ups: the header offset
// (descriptor length − 36) in the second word of a 16-byte head, then the
// page's first 1008 bytes.
struct EnclConfig {
    uint32_t reserved0;
    int32_t headerOffset;
    uint8_t reserved8[8];
    uint8_t page[kSesConfigReadLength];
};

// One element in a summary: its four status bytes as the status page has
// them, then the element status code (the low 4 bits of byte 0).
struct EnclElementStatus {
    uint8_t bytes[4];
    uint32_t code;
};

// The basic summary; its entries follow in the order slots, power
// supplies, cooling, temperature sensors, alarms, controller electronics.
struct EnclStatus {
    uint32_t neededSize;
    uint32_t slotCount;
    uint32_t powerSupplyCount;
    uint32_t coolingCount;
    uint32_t temperatureSensorCount;
    uint32_t alarmCount;
    uint32_t electronicsCount;
};

// The extended summary: a count per element type (type t at counts[t - 1],
// byte t + 5), entries from byte 132 grouped by type in type order.
struct EnclStatusEx {
    uint32_t neededSize;
    uint8_t reserved4[2];
    uint8_t counts[kSesTypeCount];
    uint8_t reserved31;
    uint32_t reserved32[25];
};

#pragma pack(pop)

static_assert(sizeof(SesTypeHeader) == 4);
static_assert(sizeof(EnclConfig) == 1024);
static_assert(offsetof(EnclConfig, headerOffset) == 4);
static_assert(offsetof(EnclConfig, page) == 16);
static_assert(sizeof(EnclElementStatus) == 8);
static_assert(offsetof(EnclElementStatus, code) == 4);
static_assert(sizeof(EnclStatus) == 28);
static_assert(sizeof(EnclStatusEx) == 132);
static_assert(offsetof(EnclStatusEx, counts) == 6);

// Bits of the status bytes the printers read (byte, bit).
constexpr uint8_t kSesStatusCodeMask = 0x0F;
// Element status codes (status byte 0, bits 0-3).
constexpr uint8_t kSesStatusOk = 1;
constexpr uint8_t kSesStatusCritical = 2;
constexpr uint8_t kSesStatusNotInstalled = 5;
