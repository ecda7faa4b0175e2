// The named fields of the cache-protection module's records, by which its
// `cacheProtection` entry sets them (its status, `detail`, `capacity`,
// `design` and `learn`). The battery answers and the state schema share
// them.
#pragma once

#include <cstddef>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrField.h"

namespace sim {

#define BBU_FIELD(Record, member)                                           \
    {                                                                       \
#member, zrNumber(offsetof(Record, member), sizeof(Record::member)) \
    }
#define DETAIL_FIELD(Layout, member)                                                                     \
    {                                                                                                    \
#member,                                                                                         \
            zrNumber(offsetof(ZR_BBU_STATUS, detail) + offsetof(Layout, member), sizeof(Layout::member)) \
    }
inline constexpr ZrNamedField kBbuStatusFields[] = {
    BBU_FIELD(ZR_BBU_STATUS, voltage),
    BBU_FIELD(ZR_BBU_STATUS, current),
    BBU_FIELD(ZR_BBU_STATUS, temperature),
};
inline constexpr ZrNamedField kBbuGasGaugeFields[] = {
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, gasGaugeStatus),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, relativeStateOfCharge),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, chargerSystemState),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, chargerSystemCtrl),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, chargingCurrent),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, absoluteStateOfCharge),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, maxError),
    DETAIL_FIELD(ZR_BBU_GAS_GAUGE_DETAIL, backupTime),
};
inline constexpr ZrNamedField kBbuType2Fields[] = {
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, gasGaugeStatus),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, relativeStateOfCharge),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, chargerStatus),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, remainingCapacity),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, fullChargeCapacity),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, isSohGood),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, learnModeSupport),
    DETAIL_FIELD(ZR_BBU_TYPE2_DETAIL, backupTime),
};
inline constexpr ZrNamedField kBbuDurakeepFields[] = {
    DETAIL_FIELD(ZR_BBU_DURAKEEP_DETAIL, capacitance),
    DETAIL_FIELD(ZR_BBU_DURAKEEP_DETAIL, remainingReserveSpace),
};
inline constexpr ZrNamedField kBbuCapacityFields[] = {
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, relativeStateOfCharge),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, absoluteStateOfCharge),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, remainingCapacity),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, fullCapacity),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, runTimeToEmpty),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, avgTimeToEmpty),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, avgTimeToFull),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, cycleCount),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, maxError),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, remainingCapacityAlarm),
    BBU_FIELD(ZR_BBU_CAPACITY_INFO, remainingTimeAlarm),
};
inline constexpr ZrNamedField kBbuDesignFields[] = {
    BBU_FIELD(ZR_BBU_DESIGN_INFO, designCapacity),        BBU_FIELD(ZR_BBU_DESIGN_INFO, designVoltage),
    BBU_FIELD(ZR_BBU_DESIGN_INFO, specificationInfo),     BBU_FIELD(ZR_BBU_DESIGN_INFO, serialNumber),
    BBU_FIELD(ZR_BBU_DESIGN_INFO, packStatConfiguration), BBU_FIELD(ZR_BBU_DESIGN_INFO, appData),
};
inline constexpr ZrNamedField kBbuLearnFields[] = {
    BBU_FIELD(ZR_BBU_PROPERTIES, autoLearnPeriod),
    BBU_FIELD(ZR_BBU_PROPERTIES, nextLearnTime),
    BBU_FIELD(ZR_BBU_PROPERTIES, learnDelayInterval),
    BBU_FIELD(ZR_BBU_PROPERTIES, autoLearnMode),
    BBU_FIELD(ZR_BBU_PROPERTIES, bbuMode),
    BBU_FIELD(ZR_BBU_PROPERTIES, lastSuccessfulLearn),
};
#undef DETAIL_FIELD
#undef BBU_FIELD

}  // namespace sim
