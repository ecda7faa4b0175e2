// The firmware's view of one simulated controller's drives, enclosures,
// arrays, virtual drives and spares, derived from its topology entry so that
// every record agrees: an array's size is its stored one or that of its
// smallest member, a virtual drive's spans lie on its arrays, its size is the
// sum over its spans of data drives x blocks per drive, and an array member
// that no drive has is missing (device id 0xFFFF) and degrades its virtual
// drive.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/DeviceStates.h"

namespace sim {

using nlohmann::json;

// A flag of the topology: true, or a number other than 0.
bool flagSet(const json& object, const char* key);

// Entries by id (drives and enclosures: sim/devices/DeviceFacts.h); null
// when the controller has none.
const json* findArray(const json& controller, uint64_t ref);
json* findArray(json& controller, uint64_t ref);
json* findVd(json& controller, uint64_t targetId);
const json* findVd(const json& controller, uint64_t targetId);

// The index of an enclosure in the list, 0xFF for none.
uint8_t enclosureIndex(const json& controller, uint64_t deviceId);
// Blocks of a drive as the firmware uses them: its size less the metadata
// reserve (the non-coerced size), rounded down to 1 MiB.
uint64_t nonCoercedBlocks(const json& drive);
uint64_t coercedBlocks(const json& drive);
// Blocks of each member an array gives: its stored size, else that of its
// smallest present member.
uint64_t arrayBlocks(const json& controller, const json& array);
// Whether the array tells a size: its stored one, or a member present to
// measure.
bool arrayMeasured(const json& controller, const json& array);
// A drive's block size in bytes (512 where its entry gives none).
uint64_t driveBlockSize(const json& drive);
// The block size an array's sizes count in: its stored one, else that of
// its first present member; none where neither tells it.
std::optional<uint64_t> arrayBlockSize(const json& controller, const json& array);
// The block sizes an array may have: 512 and 4096 bytes.
bool arrayBlockSizeTaken(uint64_t bytes);
// Stores an array's size and, where the array holds none yet, the block size
// it counts in (one of those an array may have): the two go together, so
// that the array's virtual drives keep their size in bytes whatever drives
// come and go.
void storeArraySize(json& array, uint64_t blocks, std::optional<uint64_t> blockSize);
void storeArrayBlockSize(json& array, std::optional<uint64_t> blockSize);
// Fixes the size and block size of every array of the controller and of
// its foreign configurations that has a member present and none stored,
// from its members as they are now, so that its virtual drives keep their
// size whatever drives leave and come back. True when it stored any.
bool fixArraySizes(json& controller);
// A virtual drive's block size: that of its first array that tells one,
// else 512.
uint64_t vdBlockSize(const json& controller, const json& vd);
// Whether a drive is a member of an array, and its spare entry (null: none).
bool inArray(const json& controller, uint64_t deviceId);
const json* spareOf(const json& controller, uint64_t deviceId);
// Whether a drive carries another controller's configuration.
bool isForeign(const json& drive);
// Whether another controller's key locked the drive, and no escrow key
// unlocked it.
bool lockedByForeignKey(const json& drive);
// Whether a drive is free for this controller's configuration to take:
// unconfigured good, not foreign, in no array and no spare.
bool isFreeDrive(const json& controller, const json& drive);
// Removes a drive's spare entry, if it has one.
void dropSpare(json& controller, uint64_t deviceId);
// Whether the controller lays out arrays in the extended form.
bool extendedArrays(const json& controller);
// Whether the controller holds preserved cache ("pinnedTargetIds"), which
// refuses a new configuration until it is discarded.
bool holdsPreservedCache(const json& controller);

// One span of a virtual drive: its array, where it starts on each drive and
// how many blocks it takes there.
struct SpanPlace {
    uint16_t arrayRef;
    uint64_t startBlock;
    uint64_t blocks;
    uint32_t drives;
};

std::vector<SpanPlace> vdSpans(const json& controller, const json& vd);
// Every virtual drive's spans, in the order of the list.
std::vector<std::vector<SpanPlace>> allVdSpans(const json& controller);
// Those of a configuration's virtual drives (a foreign one's), over its
// arrays, measured by the controller's drives.
std::vector<std::vector<SpanPlace>> allVdSpans(const json& controller, const json& config);
// Blocks free after a span on its array: up to the next virtual drive's
// span there, else to the array's end.
uint64_t blocksAfterSpan(const json& controller, const json& vd, const SpanPlace& span);
// What an expansion by a percentage of the space after a span adds to it.
uint64_t expansionBlocks(const json& controller, const json& vd, const SpanPlace& span, uint64_t percentage);
// Writes the spans' places into the drive's keys, so that they stay where
// they are whatever changes around them.
void pinSpans(json& vd, const std::vector<SpanPlace>& spans);
// Whether the virtual drive's operation (a key of its `progress`) is
// paused, and whether it runs, paused or not.
bool vdOperationPaused(const json& vd, const std::string& name);
bool vdOperationRuns(const json& vd, const std::string& name);
// How far a state is from optimal: offline the furthest, then degraded
// (one more lost member loses data), then partially degraded. The state
// codes do not run in that order.
constexpr int vdStateRank(VdState state)
{
    switch (state) {
    case VdState::Offline:
        return 3;
    case VdState::Degraded:
        return 2;
    case VdState::PartiallyDegraded:
        return 1;
    case VdState::Optimal:
        break;
    }
    return 0;
}
VdState worseVdState(VdState a, VdState b);
// The worst of its own key's state and each span's: a span that lost more
// members than the level tolerates makes it offline, as many degraded,
// fewer partially degraded.
VdState vdState(const json& controller, const json& vd);
// Whether a virtual drive on the array passes the test.
bool anyVdOn(const json& controller, uint64_t arrayRef, const std::function<bool(const json& vd)>& test);
// Whether the array holds a virtual drive a rebuild can save: redundant
// (not RAID 0) and not offline.
bool rebuildable(const json& controller, uint64_t arrayRef);
// Whether the drive is a member of an array that holds such a virtual drive.
bool memberRebuildable(const json& controller, uint64_t deviceId);
// Whether the array's data can be read: no virtual drive on it is offline.
bool readableArray(const json& controller, uint64_t arrayRef);
uint64_t vdSizeBlocks(const json& controller, const json& vd);
// Blocks of data a span of n drives holds at blocks per drive, by RAID level
// (0, 1, 5, 6, 17 or their spanned 10, 50, 60).
uint64_t spanDataBlocks(uint64_t level, uint64_t n, uint64_t blocks);
// The size of the SSD-cache virtual drives (those with a cacheDriveType)
// together, in 512-byte blocks.
uint64_t cacheVdBlocks(const json& controller);
// The creation time: seconds since 2000-01-01 00:00:00 UTC.
uint32_t vdCreationSeconds(const json& vd);

// The access policy: a name, or its code.
uint8_t vdAccess(const json& vd);
// The strip code of `stripSizeKB` (64 KB, code 7, without it), and the
// primary level (PRL) of `raidLevel`: 10, 50 and 60 are 1, 5 and 6 spanned.
uint8_t stripCode(const json& vd);
uint8_t primaryLevel(const json& vd);
// The cache-policy byte the virtual drive is set to.
uint8_t vdCachePolicy(const json& vd);
// The properties, with the cache policy in force (CacheProtection).
void fillLdProperties(const json& controller, const json& vd, ZR_LD_PROPERTIES* properties);
void fillLdParameters(const json& controller, const json& vd, ZR_LD_PARAMETERS* parameters);
// Stores a written property record back into the virtual drive's keys.
void storeLdProperties(const ZR_LD_PROPERTIES& properties, json& vd);

// The whole configuration record in the controller's array layout.
std::vector<uint8_t> buildConfigRecord(const json& controller);

}  // namespace sim
