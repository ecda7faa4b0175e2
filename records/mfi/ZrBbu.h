// The battery backup unit's records: status, capacity, design information and
// learn properties. A controller without battery hardware answers their
// requests with ZR_STATUS_HW_ABSENT.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"
#include "records/mfi/ZrField.h"

constexpr uint32_t ZR_DCMD_BBU_GET_STATUS = 0x05010000;
constexpr uint32_t ZR_DCMD_BBU_GET_CAPACITY_INFO = 0x05020000;
constexpr uint32_t ZR_DCMD_BBU_GET_DESIGN_INFO = 0x05030000;
constexpr uint32_t ZR_DCMD_BBU_GET_PROPERTIES = 0x05050100;
constexpr uint32_t ZR_DCMD_BBU_SET_PROPERTIES = 0x05050200;
constexpr uint32_t ZR_DCMD_BBU_SLEEP = 0x05060100;
constexpr uint32_t ZR_DCMD_BBU_SEAL = 0x05060200;
// The head (count and first entry) unless a longer length is given.
constexpr uint32_t ZR_DCMD_BBU_MODES_GET = 0x05070100;
// Mailbox byte 0: the page (1 the TMM data, 2 the supercapacitor data).
constexpr uint32_t ZR_DCMD_BBU_GET_MODULE_DATA = 0x05070200;
// Manufacturing page 2: the module's FRU texts.
constexpr uint32_t ZR_DCMD_MFC_MFG_2_GET = 0x010E0302;
// Vendor-private: mailbox byte 0 selects the device (1 the battery's gas
// gauge), bytes 4-5 the offset, bytes 8-11 the count; 9 bytes come back.
constexpr uint32_t ZR_DCMD_MFC_GG_EEPROM_READ = 0x010EE100;
constexpr uint8_t ZR_GG_EEPROM_BATTERY = 1;
// The controller clock as seconds since 2000-01-01 00:00:00.
constexpr uint32_t ZR_DCMD_CTRL_GET_TIME_SECS = 0x01080201;
// Writes the clock in the same form.
constexpr uint32_t ZR_DCMD_CTRL_SET_TIME_SECS = 0x01080202;

// Module types of ZR_BBU_STATUS byte 0.
constexpr uint8_t ZR_BBU_TYPE_NONE = 0;
constexpr uint8_t ZR_BBU_TYPE_DURAKEEP = 6;

#pragma pack(push, 1)

// The detail of battery types 1, 3, 4 and 5.
struct ZR_BBU_GAS_GAUGE_DETAIL {
    uint16_t gasGaugeStatus;
    uint16_t relativeStateOfCharge;
    uint16_t chargerSystemState;
    uint16_t chargerSystemCtrl;
    uint16_t chargingCurrent;
    uint16_t absoluteStateOfCharge;
    uint16_t maxError;
    // Hours.
    uint8_t backupTime;
    uint8_t reserved15[17];
};

// The detail of battery type 2.
struct ZR_BBU_TYPE2_DETAIL {
    uint16_t gasGaugeStatus;
    uint16_t relativeStateOfCharge;
    // 0 off, 1 complete, 2 in progress.
    uint16_t chargerStatus;
    uint16_t remainingCapacity;
    uint16_t fullChargeCapacity;
    uint8_t isSohGood;
    uint8_t learnModeSupport;
    uint8_t reserved12[2];
    uint8_t backupTime;
    uint8_t reserved15[17];
};

// The detail of the DuraKeep module.
struct ZR_BBU_DURAKEEP_DETAIL {
    uint8_t packEnergyLow;
    // Percent.
    uint8_t capacitance;
    uint8_t remainingReserveSpace;
    uint8_t packEnergyHigh;
    uint8_t reserved4[28];
};

struct ZR_BBU_STATUS {
    // 0: no battery; 1 to 5 batteries, 6 the DuraKeep module.
    uint8_t batteryType;
    uint8_t batterySubType;
    // mV.
    uint16_t voltage;
    // mA, signed.
    int16_t current;
    // Degrees Celsius; its low byte is reported.
    uint16_t temperature;
    // The ZR_BBU_* bits of fwStatus below.
    uint32_t fwStatus;
    uint8_t reserved12[20];
    union {
        ZR_BBU_GAS_GAUGE_DETAIL gasGauge;
        ZR_BBU_TYPE2_DETAIL type2;
        ZR_BBU_DURAKEEP_DETAIL durakeep;
    } detail;
};

struct ZR_BBU_CAPACITY_INFO {
    uint16_t relativeStateOfCharge;
    uint16_t absoluteStateOfCharge;
    uint16_t remainingCapacity;
    uint16_t fullCapacity;
    // Minutes; 0xFFFF: not available.
    uint16_t runTimeToEmpty;
    uint16_t avgTimeToEmpty;
    uint16_t avgTimeToFull;
    uint16_t cycleCount;
    uint16_t maxError;
    uint16_t remainingCapacityAlarm;
    uint16_t remainingTimeAlarm;
    uint8_t reserved22[26];
};

// The texts after the device name, which the older view reads as one
// 22-byte name.
struct ZR_BBU_DEVICE_TEXTS {
    char name[8];
    char chemistry[13];
    // Not 0: the module has selectable modes.
    uint8_t moduleModeSupported;
};

struct ZR_BBU_DESIGN_INFO {
    // Bits 0-4 the day, 5-8 the month, 9-24 the year.
    uint32_t mfgDate;
    // mAh for a battery, joules for the DuraKeep module.
    uint16_t designCapacity;
    uint16_t designVoltage;
    uint16_t specificationInfo;
    uint16_t serialNumber;
    uint16_t packStatConfiguration;
    char manufactureName[12];
    union {
        // Not terminated within its field when all 22 bytes are used.
        char deviceName[22];
        ZR_BBU_DEVICE_TEXTS texts;
    };
    // Not 0: transparent learn cycles are supported.
    uint8_t transparentLearnsSupport;
    // Absent when its first byte is 0.
    char moduleVersion[8];
    uint8_t appData;
    uint8_t reserved58[6];
};

struct ZR_BBU_PROPERTIES {
    // Seconds.
    uint32_t autoLearnPeriod;
    // Seconds since 2000-01-01 00:00:00 controller time; 0: none.
    uint32_t nextLearnTime;
    // Hours, 0-168.
    uint8_t learnDelayInterval;
    // 0 enabled, 1 disabled, 2 warn via event.
    uint8_t autoLearnMode;
    uint8_t bbuMode;
    uint8_t reserved11;
    // 0 none, 1 unknown, 0xFFFFFFFF completed at an unknown time, else
    // controller time.
    uint32_t lastSuccessfulLearn;
    uint8_t reserved16[16];
};

struct ZR_BBU_MODE_ENTRY {
    uint8_t mode;
    // ZR_BBU_RETENTION_*; any other value counts as 12 hours.
    uint8_t retentionHours;
    // ZR_BBU_SERVICE_LIFE_*; any other value is moderate.
    uint8_t serviceLife;
    uint8_t reserved3;
    // ZR_BBU_MODE_LEARN_TRANSPARENT: the learn cycle is transparent.
    uint8_t learnFlags;
    uint8_t reserved5[3];
};

// The mode list's head; the whole list is 4 + 8 x count bytes.
struct ZR_BBU_MODE_LIST {
    uint32_t count;
    ZR_BBU_MODE_ENTRY entries[1];
};

struct ZR_BBU_MODULE_DATA {
    uint8_t reserved0[2];
    char pcbVersion[2];
    char batteryVersion[2];
    Be16 serialNumber;
    // Bits 0-4 the day, 5-8 the month, 9-15 years since 1980.
    uint16_t date;
    char pcbAssemblyNo[11];
    char batteryPackAssemblyNo[10];
    uint8_t reserved31[33];
};

struct ZR_MFC_MFG_2 {
    // Neither is terminated when all eight are used.
    char batteryFru[8];
    char tmmFru[8];
    uint8_t reserved16[16];
};

struct ZR_GG_EEPROM_DATA {
    uint8_t reserved0[7];
    uint16_t value;
};

#pragma pack(pop)

static_assert(sizeof(ZR_BBU_STATUS) == 64);
static_assert(offsetof(ZR_BBU_STATUS, batterySubType) == 1);
static_assert(offsetof(ZR_BBU_STATUS, voltage) == 2);
static_assert(offsetof(ZR_BBU_STATUS, current) == 4);
static_assert(offsetof(ZR_BBU_STATUS, temperature) == 6);
static_assert(offsetof(ZR_BBU_STATUS, fwStatus) == 8);
static_assert(offsetof(ZR_BBU_STATUS, detail) == 32);
static_assert(sizeof(ZR_BBU_GAS_GAUGE_DETAIL) == 32);
static_assert(offsetof(ZR_BBU_GAS_GAUGE_DETAIL, relativeStateOfCharge) == 2);
static_assert(offsetof(ZR_BBU_GAS_GAUGE_DETAIL, chargingCurrent) == 8);
static_assert(offsetof(ZR_BBU_GAS_GAUGE_DETAIL, maxError) == 12);
static_assert(offsetof(ZR_BBU_GAS_GAUGE_DETAIL, backupTime) == 14);
static_assert(sizeof(ZR_BBU_TYPE2_DETAIL) == 32);
static_assert(offsetof(ZR_BBU_TYPE2_DETAIL, isSohGood) == 10);
static_assert(offsetof(ZR_BBU_TYPE2_DETAIL, learnModeSupport) == 11);
static_assert(offsetof(ZR_BBU_TYPE2_DETAIL, backupTime) == 14);
static_assert(sizeof(ZR_BBU_DURAKEEP_DETAIL) == 32);
static_assert(offsetof(ZR_BBU_DURAKEEP_DETAIL, packEnergyHigh) == 3);
static_assert(sizeof(ZR_BBU_CAPACITY_INFO) == 48);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, remainingCapacity) == 4);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, fullCapacity) == 6);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, runTimeToEmpty) == 8);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, avgTimeToEmpty) == 10);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, cycleCount) == 14);
static_assert(offsetof(ZR_BBU_CAPACITY_INFO, remainingTimeAlarm) == 20);
static_assert(sizeof(ZR_BBU_DESIGN_INFO) == 64);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, designCapacity) == 4);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, serialNumber) == 10);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, packStatConfiguration) == 12);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, manufactureName) == 14);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, deviceName) == 26);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, texts) + offsetof(ZR_BBU_DEVICE_TEXTS, chemistry) == 34);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, texts) + offsetof(ZR_BBU_DEVICE_TEXTS, moduleModeSupported) == 47);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, transparentLearnsSupport) == 48);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, moduleVersion) == 49);
static_assert(offsetof(ZR_BBU_DESIGN_INFO, appData) == 57);
static_assert(sizeof(ZR_BBU_PROPERTIES) == 32);
static_assert(offsetof(ZR_BBU_PROPERTIES, nextLearnTime) == 4);
static_assert(offsetof(ZR_BBU_PROPERTIES, learnDelayInterval) == 8);
static_assert(offsetof(ZR_BBU_PROPERTIES, autoLearnMode) == 9);
static_assert(offsetof(ZR_BBU_PROPERTIES, bbuMode) == 10);
static_assert(offsetof(ZR_BBU_PROPERTIES, lastSuccessfulLearn) == 12);
static_assert(sizeof(ZR_BBU_MODE_ENTRY) == 8);
static_assert(offsetof(ZR_BBU_MODE_LIST, entries) == 4);
static_assert(sizeof(ZR_BBU_MODE_LIST) == 12);
static_assert(sizeof(ZR_BBU_MODULE_DATA) == 64);
static_assert(offsetof(ZR_BBU_MODULE_DATA, serialNumber) == 6);
static_assert(offsetof(ZR_BBU_MODULE_DATA, date) == 8);
static_assert(offsetof(ZR_BBU_MODULE_DATA, pcbAssemblyNo) == 10);
static_assert(offsetof(ZR_BBU_MODULE_DATA, batteryPackAssemblyNo) == 21);
static_assert(sizeof(ZR_MFC_MFG_2) == 32);
static_assert(offsetof(ZR_MFC_MFG_2, tmmFru) == 8);
static_assert(sizeof(ZR_GG_EEPROM_DATA) == 9);
static_assert(offsetof(ZR_GG_EEPROM_DATA, value) == 7);

// Where the mode list holds its entry i, and its length for count entries,
// in full width.
constexpr uint64_t zrBbuModeEntryAt(uint64_t i)
{
    return offsetof(ZR_BBU_MODE_LIST, entries) + sizeof(ZR_BBU_MODE_ENTRY) * i;
}
constexpr uint64_t zrBbuModeListLength(uint64_t count) { return zrBbuModeEntryAt(count); }

// A mode entry's data retention in hours and its service life.
constexpr uint8_t ZR_BBU_RETENTION_12_HOURS = 12;
constexpr uint8_t ZR_BBU_RETENTION_24_HOURS = 24;
constexpr uint8_t ZR_BBU_RETENTION_48_HOURS = 48;
constexpr uint8_t ZR_BBU_SERVICE_LIFE_BALANCED = 3;
constexpr uint8_t ZR_BBU_SERVICE_LIFE_BEST = 5;
constexpr uint8_t ZR_BBU_MODE_LEARN_TRANSPARENT = 0x01;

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
