// The health of controllers and their enclosures (1/20 and 0/5), the
// enclosure status snapshots discovery seeds, their comparison pass by
// pass into enclosure events, and the library event area those events go
// to until the event delivery takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrEvent.h"

#pragma pack(push, 1)
// Counters of SES element status codes 1 to 7, then 2 reserved bytes.
struct HlElementHealth {
    uint16_t byCode[7];
    uint16_t reserved;
};

struct HL_CTRL_HEALTH_S {
    uint16_t vdOptimal;
    uint16_t vdDegraded;
    uint16_t vdOffline;
    uint16_t reserved6;
    uint16_t pdHealthy;
    uint16_t pdPredictiveFailure;
    uint16_t pdFailed;
    uint16_t enclosureCount;
    // Per enclosure: power supplies, cooling, temperature sensors and the
    // controller electronics.
    HlElementHealth enclosure[32][4];
    uint8_t reserved2064[4];
    uint16_t memUncorrectableErrors;
};
#pragma pack(pop)
static_assert(sizeof(HlElementHealth) == 16);
static_assert(sizeof(HL_CTRL_HEALTH_S) == 2070);
static_assert(offsetof(HL_CTRL_HEALTH_S, pdHealthy) == 8);
static_assert(offsetof(HL_CTRL_HEALTH_S, enclosureCount) == 14);
static_assert(offsetof(HL_CTRL_HEALTH_S, enclosure) == 16);
static_assert(offsetof(HL_CTRL_HEALTH_S, memUncorrectableErrors) == 2068);

// The system health: the count of controllers, then 64 controllers' records.
struct HL_SYSTEM_HEALTH_HEAD {
    uint16_t count;
    uint8_t reserved2[2];
};
static_assert(sizeof(HL_SYSTEM_HEALTH_HEAD) == 4);
constexpr uint32_t HL_SYSTEM_HEALTH_SIZE = sizeof(HL_SYSTEM_HEALTH_HEAD) + 64 * sizeof(HL_CTRL_HEALTH_S);
static_assert(HL_SYSTEM_HEALTH_SIZE == 132484);

// Library events per controller and pass.
constexpr uint32_t HL_EVENT_AREA_RECORDS = 128;

uint32_t GetCtrlHealthwithId(uint32_t ctrlId, HL_CTRL_HEALTH_S* health);
uint32_t GetCtrlHealth(LibCommand* plcp);
uint32_t GetSystemHealth(LibCommand* plcp);

uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDevId);
uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDevId, uint16_t enclIndex);

// The events between two extended status snapshots, in the order raised:
// codes with their element indexes.
struct HlEnclosureChange {
    uint32_t code;
    uint32_t element;
};
std::vector<HlEnclosureChange> HlCompareEnclosureStatus(const uint8_t* previous, const uint8_t* current);

// The library event area of a controller, written and read under one
// lock: the last 128 records, of which a pass writes 128 at most.
void HlEventAreaBeginPass(uint32_t ctrlIndex);
// False when the pass's 128 records are taken.
bool HlEventAreaAppend(uint32_t ctrlIndex, const ZR_EVT_RECORD& record);
// The records kept, oldest first.
std::vector<ZR_EVT_RECORD> HlEventAreaRecords(uint32_t ctrlIndex);
// Tests only: every controller's area empty, as at the start of a process.
void HlEventAreasClear();
