// The element status summaries of an enclosure and the SES configuration
// page's type descriptor header they are counted from. The HBA library
// answers its enclosure status requests (8/1, and 8/5 the extended form)
// with them; the RAID enclosure display builds the same summaries from the
// SES pages it reads through the controller. SES pages are big-endian;
// these summaries are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// SES element types run from 1 to this.
constexpr uint8_t SES_ELEM_TYPES = 25;

#pragma pack(push, 1)

// One type descriptor header of the SES configuration page.
struct SesTypeHeader {
    uint8_t elementType;
    uint8_t possibleElements;
    uint8_t subEnclosureId;
    uint8_t textLength;
};

// One element of a summary.
struct EnclStatusEntry {
    // The element's four status bytes as the status page has them, and the
    // same as one word, byte 0 lowest.
    union {
        uint8_t bytes[4];
        uint32_t raw;
    };
    // Bits 3-0 of byte 0: 1 OK, 2 critical, 3 noncritical, 4 unrecoverable,
    // 5 not installed, 6 unknown, 7 not available.
    uint32_t code;
};

// The basic summary; its entries follow in the order slots, power
// supplies, cooling, temperature sensors, alarms, controller electronics.
struct EnclStatus {
    // The bytes of the whole summary: a smaller buffer learns it here.
    uint32_t neededSize;
    uint32_t slotCount;
    uint32_t powerSupplyCount;
    uint32_t coolingCount;
    uint32_t temperatureSensorCount;
    uint32_t alarmCount;
    uint32_t escElectronicsCount;
};

// The extended summary: counts[t - 1] the possible elements of type t; the
// entries follow from byte 132, one block per type in type order.
struct EnclStatusEx {
    uint32_t neededSize;
    uint8_t reserved4[2];
    uint8_t counts[SES_ELEM_TYPES];
    uint8_t reserved31[101];
};

#pragma pack(pop)

static_assert(sizeof(SesTypeHeader) == 4);
static_assert(offsetof(SesTypeHeader, possibleElements) == 1);
static_assert(sizeof(EnclStatusEntry) == 8);
static_assert(offsetof(EnclStatusEntry, code) == 4);
static_assert(sizeof(EnclStatus) == 28);
static_assert(offsetof(EnclStatus, escElectronicsCount) == 24);
static_assert(sizeof(EnclStatusEx) == 132);
static_assert(offsetof(EnclStatusEx, counts) == 6);
