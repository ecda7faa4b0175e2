// The enumerated keys of a RAID controller's topology, with the names each
// takes (those of its drives' states: sim/shared/DeviceStates.h, of the
// devices: sim/shared/DeviceNames.h). The readers and the topology check
// share these tables, so a name is spelled once.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mfi/ZrSchedules.h"
#include "sim/shared/Names.h"

namespace sim {

// A spare's `type`.
enum class SpareType : uint8_t { Global, Dedicated };
inline constexpr NamedCode kSpareTypeNames[] = {{"global", 0}, {"dedicated", 1}};
// Global where the entry gives none.
SpareType spareType(const nlohmann::json& spare);
const char* nameOf(SpareType type);

// A virtual drive's `image`, the sectors READ(10) answers.
enum class SectorImage : uint8_t { Blank, Mbr, MbrBoot, GptEfi };
inline constexpr NamedCode kSectorImageNames[] = {{"blank", 0}, {"mbr", 1}, {"mbr-boot", 2}, {"gpt-efi", 3}};
// Blank where the drive gives none.
SectorImage sectorImage(const nlohmann::json& vd);
const char* nameOf(SectorImage image);

// A virtual drive's `access` (or a number), and its `cache` policies by
// their bits of the cache-policy byte (`disk`: the disk cache policy).
inline constexpr NamedCode kAccessNames[] = {
    {"RW", ZR_LD_ACCESS_RW}, {"RO", ZR_LD_ACCESS_RO}, {"Blocked", ZR_LD_ACCESS_BLOCKED}};
inline constexpr NamedCode kWritePolicyNames[] = {
    {"WT", 0}, {"WB", ZR_LD_CACHE_WRITE_BACK}, {"AWB", ZR_LD_CACHE_WRITE_BITS}};
inline constexpr NamedCode kReadPolicyNames[] = {
    {"NR", 0}, {"RA", ZR_LD_CACHE_READ_AHEAD}, {"ADRA", ZR_LD_CACHE_READ_ADAPTIVE}};
inline constexpr NamedCode kIoPolicyNames[] = {{"direct", 0}, {"cached", ZR_LD_CACHE_CACHED_IO}};
inline constexpr NamedCode kDiskCacheNames[] = {{"default", ZR_LD_DISK_CACHE_UNCHANGED},
                                                {"on", ZR_LD_DISK_CACHE_ENABLED},
                                                {"off", ZR_LD_DISK_CACHE_DISABLED}};
// The operations of a virtual drive's `progress` (and its `paused` list).
inline constexpr const char* kVdOperationNames[] = {"cc", "bgi", "init", "recon", "erase"};

// The cache-protection module's `type` (its battery type) and `state` (its
// status bits).
inline constexpr NamedCode kModuleTypeNames[] = {{"bbu", 1}, {"cachemodule", 6}};
inline constexpr NamedCode kModuleStateNames[] = {
    {"Optimal", 0},
    {"Charging", ZR_BBU_CHARGING},
    {"Discharging", ZR_BBU_DISCHARGING},
    {"Learning", ZR_BBU_LEARN_ACTIVE},
    {"Degraded", ZR_BBU_VOLTAGE_LOW},
    {"Failed", ZR_BBU_REPLACE_PACK},
    {"Missing", ZR_BBU_PACK_MISSING},
};

// An event's `locale` (or a mask) and `class` (or a number), and the unit
// of a media-error report's capacity.
inline constexpr NamedCode kEventLocaleNames[] = {
    {"ld", 0x0001},  {"pd", 0x0002},   {"encl", 0x0004},   {"bbu", 0x0008},
    {"sas", 0x0010}, {"ctrl", 0x0020}, {"config", 0x0040}, {"cluster", 0x0080},
};
inline constexpr NamedCode kEventClassNames[] = {
    {"debug", -2}, {"progress", -1}, {"info", 0}, {"warning", 1}, {"critical", 2}, {"fatal", 3},
};
inline constexpr NamedCode kCapacityUnitNames[] = {{"GB", 0}, {"TB", 1}};

// The patrol read's and the consistency-check schedule's `mode` (or a
// number).
inline constexpr NamedCode kPatrolModeNames[] = {
    {"auto", ZR_PR_MODE_AUTO}, {"manual", ZR_PR_MODE_MANUAL}, {"disabled", ZR_PR_MODE_DISABLED}};
inline constexpr NamedCode kCcModeNames[] = {{"disabled", 0}, {"sequential", 1}, {"concurrent", 2}};

// The PHYs, connectors and lanes (each also a code).
inline constexpr NamedCode kConnectorLocationNames[] = {{"internal", ZR_CONNECTOR_LOCATION_INTERNAL},
                                                        {"external", ZR_CONNECTOR_LOCATION_EXTERNAL},
                                                        {"other", ZR_CONNECTOR_LOCATION_OTHER}};
inline constexpr NamedCode kPhyDeviceNames[] = {{"none", 0}, {"end", 1}, {"edge", 2}, {"fanout", 3}};
inline constexpr NamedCode kLaneClockNames[] = {{"common", 1}, {"sris", 2}, {"srns", 3}};
inline constexpr NamedCode kLaneDeviceNames[] = {{"switch", 1}, {"nvme", 3}, {"scsi", 4}};

// The security protocols of `platformSecurity`.
inline constexpr const char* kSecurityProtocolNames[] = {"SPDM", "CERBERUS"};

}  // namespace sim
