// The battery backup unit's records: status, capacity, design information and
// learn properties. A controller without battery hardware answers their
// requests with ZR_STATUS_HW_ABSENT.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mfi/records/ZrField.h"

constexpr uint32_t ZR_DCMD_BBU_GET_STATUS = 0x05010000;
constexpr uint32_t ZR_DCMD_BBU_GET_CAPACITY_INFO = 0x05020000;
constexpr uint32_t ZR_DCMD_BBU_GET_DESIGN_INFO = 0x05030000;
constexpr uint32_t ZR_DCMD_BBU_GET_PROPERTIES = 0x05050100;
constexpr uint32_t ZR_DCMD_BBU_SET_PROPERTIES = 0x05050200;

// The firmware's answer when the hardware asked about is absent (no battery,
// no alarm).
constexpr uint32_t ZR_STATUS_HW_ABSENT = 34;

#pragma pack(push, 1)

struct ZR_BBU_STATUS {
    // 0: no battery; 1 to 7: the battery kind.
    uint8_t batteryType;
    uint8_t batterySubType;
    uint8_t reserved2[4];
    // Its low byte is reported.
    uint16_t temperature;
    // ZR_BBU_FW_STATUS_* bits.
    uint32_t fwStatus;
    uint8_t reserved12[52];
};

struct ZR_BBU_CAPACITY_INFO {
    uint16_t relativeStateOfCharge;
    uint8_t reserved2[2];
    uint16_t remainingCapacity;
    uint16_t fullCapacity;
    uint8_t reserved8[2];
    uint16_t avgTimeToEmpty;
    uint8_t reserved12[36];
};

struct ZR_BBU_DESIGN_INFO {
    uint8_t reserved0[26];
    // Not terminated within its field when all 22 bytes are used.
    char deviceName[22];
    // Not 0: transparent learn cycles are supported.
    uint8_t transparentLearnsSupport;
    uint8_t reserved49[15];
};

struct ZR_BBU_PROPERTIES {
    // Seconds.
    uint32_t autoLearnPeriod;
    // Seconds since 2000-01-01 00:00:00 local time.
    uint32_t nextLearnTime;
    uint8_t reserved8;
    uint8_t autoLearnMode;
    uint8_t reserved10[22];
};

#pragma pack(pop)

static_assert(sizeof(ZR_BBU_STATUS) == 64);
static_assert(offsetof(ZR_BBU_STATUS, batterySubType) == 1);
static_assert(offsetof(ZR_BBU_STATUS, temperature) == 6);
static_assert(offsetof(ZR_BBU_STATUS, fwStatus) == 8);
static_assert(sizeof(ZR_BBU_CAPACITY_INFO) == 48);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, remainingCapacity) == 4);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, fullCapacity) == 6);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, avgTimeToEmpty) == 10);
static_assert(sizeof(ZR_BBU_DESIGN_INFO) == 64);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, deviceName) == 26);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, transparentLearnsSupport) == 48);
static_assert(sizeof(ZR_BBU_PROPERTIES) == 32);
static_assert(offsetof(ZR_BBU_PROPERTIES, nextLearnTime) == 4);
static_assert(offsetof(ZR_BBU_PROPERTIES, autoLearnMode) == 9);

// Bits of fwStatus. Bits 16 and 19 are further conditions known only by
// their number.
constexpr uint32_t ZR_BBU_PACK_MISSING = 1u << 0;
constexpr uint32_t ZR_BBU_VOLTAGE_LOW = 1u << 1;
constexpr uint32_t ZR_BBU_TEMPERATURE_HIGH = 1u << 2;
constexpr uint32_t ZR_BBU_CHARGING = 1u << 3;
constexpr uint32_t ZR_BBU_DISCHARGING = 1u << 4;
constexpr uint32_t ZR_BBU_LEARN_REQUESTED = 1u << 5;
constexpr uint32_t ZR_BBU_LEARN_ACTIVE = 1u << 6;
constexpr uint32_t ZR_BBU_LEARN_FAILED = 1u << 7;
constexpr uint32_t ZR_BBU_LEARN_TIMEOUT = 1u << 8;
constexpr uint32_t ZR_BBU_I2C_ERRORS = 1u << 9;
constexpr uint32_t ZR_BBU_REPLACE_PACK = 1u << 10;
constexpr uint32_t ZR_BBU_CAPACITY_LOW = 1u << 11;
constexpr uint32_t ZR_BBU_PERIODIC_LEARN = 1u << 12;
constexpr uint32_t ZR_BBU_TRANSPARENT_LEARN = 1u << 13;
constexpr uint32_t ZR_BBU_NO_SPACE_FOR_OFFLOAD = 1u << 14;
constexpr uint32_t ZR_BBU_PACK_ABOUT_TO_FAIL = 1u << 15;
constexpr uint32_t ZR_BBU_STATUS_BIT16 = 1u << 16;
constexpr uint32_t ZR_BBU_MICROCODE_UPDATE = 1u << 17;
constexpr uint32_t ZR_BBU_NV_CACHE_FAULTY = 1u << 18;
constexpr uint32_t ZR_BBU_STATUS_BIT19 = 1u << 19;

// The names of the fwStatus bits, as the simulated controllers' topology
// writes them.
inline constexpr struct {
    const char* name;
    uint32_t bit;
} kZrBbuStatusBits[] = {
    {"packMissing", ZR_BBU_PACK_MISSING},
    {"voltageLow", ZR_BBU_VOLTAGE_LOW},
    {"temperatureHigh", ZR_BBU_TEMPERATURE_HIGH},
    {"charging", ZR_BBU_CHARGING},
    {"discharging", ZR_BBU_DISCHARGING},
    {"learnRequested", ZR_BBU_LEARN_REQUESTED},
    {"learnActive", ZR_BBU_LEARN_ACTIVE},
    {"learnFailed", ZR_BBU_LEARN_FAILED},
    {"learnTimeout", ZR_BBU_LEARN_TIMEOUT},
    {"i2cErrors", ZR_BBU_I2C_ERRORS},
    {"replacePack", ZR_BBU_REPLACE_PACK},
    {"capacityLow", ZR_BBU_CAPACITY_LOW},
    {"periodicLearn", ZR_BBU_PERIODIC_LEARN},
    {"transparentLearn", ZR_BBU_TRANSPARENT_LEARN},
    {"noSpaceForOffload", ZR_BBU_NO_SPACE_FOR_OFFLOAD},
    {"packAboutToFail", ZR_BBU_PACK_ABOUT_TO_FAIL},
    {"bit16", ZR_BBU_STATUS_BIT16},
    {"microcodeUpdate", ZR_BBU_MICROCODE_UPDATE},
    {"nvCacheFaulty", ZR_BBU_NV_CACHE_FAULTY},
    {"bit19", ZR_BBU_STATUS_BIT19},
};
