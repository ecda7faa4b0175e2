#include "sim/hostlink/ReferenceCheck.h"

#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DriveRoleCheck.h"
#include "sim/hostlink/EventCheck.h"
#include "sim/hostlink/LayoutCheck.h"
#include "sim/hostlink/StateRefusal.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

std::string place(const std::string& at, const char* key, size_t index)
{
    return at + "/" + key + "/" + std::to_string(index);
}

// The entry's key, which it must have; its number the numeric checks held
// to its range.
const json& required(const json& entry, const char* key, const std::string& why, const std::string& at)
{
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    if (!entry.is_object() || it == entry.end() || it->is_null())
        refuseMissing(key, why, at + "/" + key);
    return *it;
}

// A list of at most a record's count of entries, and of one at least where
// the entry must have one.
const json& listOf(const json& entry, const char* key, size_t most, const std::string& what,
                   const std::string& at, bool needed)
{
    static const json kNone = json::array();
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    if (!needed && (!entry.is_object() || it == entry.end() || it->is_null()))
        return kNone;
    const json& list = required(entry, key, "it takes a list of one or more " + what, at);
    if (!list.is_array() || (needed && list.empty()))
        refuseKey(key, list, "not a list of " + std::string(needed ? "one or more " : "") + what,
                  at + "/" + key);
    if (list.size() > most)
        refuseKey(key, list, "beyond the " + std::to_string(most) + " " + what + " a record holds",
                  at + "/" + key);
    return list;
}

// Drives and enclosures share the device ids of the controller's lists,
// and a drive has a slot of its own: of its enclosure (there or not), or of
// the controller, attached directly.
using Drives = std::unordered_map<uint64_t, const json*>;

Drives checkDevices(const json& controller, const std::string& at)
{
    Drives drives;
    std::unordered_set<uint64_t> ids;
    for (const char* list : {"drives", "enclosures"}) {
        const json& devices = listAt(controller, list);
        for (size_t i = 0; i < devices.size(); ++i) {
            std::string where = place(at, list, i);
            const json& id = required(devices[i], "deviceId", "each device has one", where);
            uint64_t deviceId = numberOf(id, "deviceId");
            if (!ids.insert(deviceId).second)
                refuseKey("deviceId", id, "another device of the controller has it", where + "/deviceId");
            if (list[0] == 'd')
                drives.emplace(deviceId, &devices[i]);
        }
    }
    std::map<std::pair<uint64_t, uint64_t>, std::string> slots;
    const json& list = listAt(controller, "drives");
    for (size_t i = 0; i < list.size(); ++i) {
        uint64_t enclosure = numberAt(list[i], "enclosure", ZR_DEVICE_ID_NONE);
        uint64_t slot = numberAt(list[i], "slot");
        auto [other, fresh] = slots.emplace(std::pair(enclosure, slot), place(at, "drives", i));
        if (fresh)
            continue;
        std::string where = enclosure == ZR_DEVICE_ID_NONE
                                ? " is attached directly at slot "
                                : " sits in enclosure " + std::to_string(enclosure) + ", slot ";
        refuseEntryKey(list[i], "slot",
                       "the drive at " + other->second + where + std::to_string(slot) + " too",
                       place(at, "drives", i));
    }
    return drives;
}

// What the configurations of a controller share: a drive stands in one row
// of them all, and has one spare entry.
struct Taken {
    std::map<uint64_t, std::string> rows;
    std::map<uint64_t, std::string> spares;
};

// One configuration: the controller's own or a foreign one.
class ConfigurationCheck {
public:
    ConfigurationCheck(const json& controller, const json& config, std::string at, Taken* taken,
                       const ZR_CTRL_INFO& info, const Drives& drives)
        : controller(controller), config(config), at(std::move(at)), taken(*taken), info(info), drives(drives)
    {
    }

    // The rows of every configuration first, so that a spare of one meets
    // the rows of all.
    void arrays();
    void rest()
    {
        virtualDrives();
        spares();
        spannedArrays();
    }

private:
    void virtualDrives();
    void spans(const json& vd, const std::vector<SpanPlace>& places, const std::string& where);
    void blockSize(const json& array, const std::string& where) const;
    void encryption(const json& vd, const std::string& where) const;
    void spares();
    void spannedArrays() const;
    void namesArrays(const json& entry, size_t most, bool needed, const std::string& twice,
                     const std::string& where);

    const json& controller;
    const json& config;
    const std::string at;
    Taken& taken;
    const ZR_CTRL_INFO& info;
    const Drives& drives;
    std::map<uint64_t, const json*> byRef;
    std::map<uint64_t, std::string> placeOf;
    std::set<uint64_t> spanned;
};

void ConfigurationCheck::arrays()
{
    const json& list = listAt(config, "arrays");
    for (size_t a = 0; a < list.size(); ++a) {
        std::string where = place(at, "arrays", a);
        const json& ref = required(list[a], "ref", "each array carries one", where);
        if (!byRef.emplace(numberOf(ref, "ref"), &list[a]).second)
            refuseKey("ref", ref, "another array of the configuration carries it", where + "/ref");
        const json& members = listOf(list[a], "drives", kZrMaxArrayDrives, "rows", where, true);
        for (size_t r = 0; r < members.size(); ++r) {
            uint64_t id = numberOf(members[r], "drives");
            if (id != ZR_DEVICE_ID_NONE && !taken.rows.emplace(id, place(where, "drives", r)).second)
                refuseKey("drives", members[r], "the drive is in another row", place(where, "drives", r));
        }
        blockSize(list[a], where);
        placeOf.emplace(numberOf(ref, "ref"), where);
    }
}

// The block size an array counts in is 512 or 4096 bytes, and its present
// members' blocks are as large; its stored size is some blocks, each of
// which each present member holds past the firmware's reserve (the
// non-coerced size: coercion applies only when an array is made). An array
// with no member present tells nothing to measure by.
void ConfigurationCheck::blockSize(const json& array, const std::string& where) const
{
    auto value = array.find("blockSize");
    if (value != array.end() && !arrayBlockSizeTaken(numberOf(*value, "blockSize")))
        refuseKey("blockSize", *value, "an array's blocks hold 512 or 4096 bytes", where + "/blockSize");
    auto size = array.find("sizeBlocks");
    if (size != array.end() && numberOf(*size, "sizeBlocks") == 0)
        refuseKey("sizeBlocks", *size, "an array holds some blocks on each of its drives",
                  where + "/sizeBlocks");
    std::optional<uint64_t> counted;
    if (value != array.end())
        counted = numberOf(*value, "blockSize");
    const json* smallest = nullptr;
    const json& rows = listAt(array, "drives");
    for (size_t r = 0; r < rows.size(); ++r) {
        auto drive = drives.find(numberOf(rows[r], "drives"));
        if (drive == drives.end())
            continue;
        const json& member = *drive->second;
        uint64_t bytes = driveBlockSize(member);
        if (!counted)
            counted = bytes;
        else if (bytes != *counted)
            refuseEntryKey(
                array, "blockSize",
                "its member drive " + std::to_string(drive->first) + " counts in blocks of " +
                    std::to_string(bytes) + " bytes" +
                    (value == array.end() ? ", and one without it counts in its first present member's, " +
                                                std::to_string(*counted)
                                          : ""),
                where);
        if (!smallest || nonCoercedBlocks(member) < nonCoercedBlocks(*smallest))
            smallest = &member;
        // The size the first read stores is its smallest member's coerced.
        if (size == array.end() && coercedBlocks(member) == 0)
            refuseKey("drives", rows[r],
                      "the drive holds no 1 MiB past the firmware's reserve, and an array over it no blocks",
                      place(where, "drives", r));
    }
    if (size != array.end() && smallest && numberOf(*size, "sizeBlocks") > nonCoercedBlocks(*smallest))
        refuseKey("sizeBlocks", *size,
                  "larger than the " + std::to_string(nonCoercedBlocks(*smallest)) +
                      " blocks its member drive " + std::to_string(numberAt(*smallest, "deviceId")) +
                      " holds past the firmware's reserve",
                  where + "/sizeBlocks");
}

// A virtual drive's spans and a dedicated spare's arrays name arrays of
// their configuration, each once.
void ConfigurationCheck::namesArrays(const json& entry, size_t most, bool needed, const std::string& twice,
                                     const std::string& where)
{
    const json& refs = listOf(entry, "arrays", most, "arrays", where, needed);
    std::set<uint64_t> named;
    for (size_t k = 0; k < refs.size(); ++k) {
        uint64_t ref = numberOf(refs[k], "arrays");
        if (!byRef.count(ref))
            refuseKey("arrays", refs[k], "no array of the configuration carries it",
                      place(where, "arrays", k));
        if (!named.insert(ref).second)
            refuseKey("arrays", refs[k], twice, place(where, "arrays", k));
    }
}

void ConfigurationCheck::virtualDrives()
{
    const json& list = listAt(config, "virtualDrives");
    std::set<uint64_t> targets;
    for (size_t v = 0; v < list.size(); ++v) {
        std::string where = place(at, "virtualDrives", v);
        const json& targetId = required(list[v], "targetId", "each virtual drive has one", where);
        if (!targets.insert(numberOf(targetId, "targetId")).second)
            refuseKey("targetId", targetId, "another virtual drive of the configuration has it",
                      where + "/targetId");
        namesArrays(list[v], kZrMaxSpans, false, "the virtual drive has a span on that array already", where);
        for (const json& ref : listAt(list[v], "arrays"))
            spanned.insert(numberOf(ref, "arrays"));
        encryption(list[v], where);
    }
    // The spans follow each other over the configuration's own lists.
    std::vector<std::vector<SpanPlace>> all = allVdSpans(controller, config);
    for (size_t v = 0; v < list.size(); ++v)
        spans(list[v], all[v], place(at, "virtualDrives", v));
}

// A secured virtual drive lies on secured drives: the firmware secures
// each drive as it takes a row, and refuses one it cannot secure.
void ConfigurationCheck::encryption(const json& vd, const std::string& where) const
{
    if (numberAt(vd, "encryption") == 0)
        return;
    for (const json& ref : listAt(vd, "arrays")) {
        const json& array = *byRef.at(numberOf(ref, "arrays"));
        const json& rows = listAt(array, "drives");
        for (size_t r = 0; r < rows.size(); ++r) {
            auto drive = drives.find(numberOf(rows[r], "drives"));
            if (drive != drives.end() &&
                !drive->second->value("security", json::object()).value("secured", false))
                refuseKey("encryption", vd["encryption"],
                          "its member at " + place(placeOf.at(numberOf(ref, "arrays")), "drives", r) +
                              ", drive " + std::to_string(drive->first) + ", is secured by no key",
                          where + "/encryption");
        }
    }
}

// Each span within its array: the array's stored size, else its smallest
// present member's; one with neither tells no size. Then the layout of
// them all.
void ConfigurationCheck::spans(const json& vd, const std::vector<SpanPlace>& places, const std::string& where)
{
    const json& given = listAt(vd, "spans");
    for (size_t s = 0; s < places.size(); ++s) {
        const SpanPlace& span = places[s];
        auto found = byRef.find(span.arrayRef);
        const json* array = found != byRef.end() ? found->second : nullptr;
        bool measured = array && arrayMeasured(controller, *array);
        uint64_t size = measured ? arrayBlocks(controller, *array) : 0;
        if (!measured || (span.blocks <= size && span.startBlock <= size - span.blocks))
            continue;
        // The key that placed the span there.
        std::string key = s < given.size() && given[s].is_object() && given[s].contains("blocks") ? "blocks"
                          : s < given.size() && given[s].is_object() ? "startBlock"
                          : vd.contains("spanBlocks")                ? "spanBlocks"
                                                                     : "startBlock";
        const json& holder = s < given.size() && given[s].is_object() ? given[s] : vd;
        std::string keyAt = &holder == &vd ? where + "/" + key : place(where, "spans", s) + "/" + key;
        refuseKey(key.c_str(), holder.value(key, json(span.startBlock)),
                  "span " + std::to_string(s) + " ends at block " +
                      std::to_string(span.startBlock + span.blocks) + ", past the " + std::to_string(size) +
                      " blocks of array " + std::to_string(span.arrayRef),
                  keyAt);
    }
    checkLayout(vd, places, info, where);
}

// A drive has one spare entry over the configurations, and is no member
// of an array; a dedicated spare names arrays of its configuration.
void ConfigurationCheck::spares()
{
    const json& list = listAt(config, "spares");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string where = place(at, "spares", i);
        if (!list[i].is_object())
            continue;
        if (auto id = list[i].find("deviceId"); id != list[i].end() && !id->is_null()) {
            uint64_t device = numberOf(*id, "deviceId");
            if (auto member = taken.rows.find(device); member != taken.rows.end())
                refuseKey("deviceId", *id, "the drive stands in the row at " + member->second,
                          where + "/deviceId");
            if (auto [other, fresh] = taken.spares.emplace(device, where); !fresh)
                refuseKey("deviceId", *id, "the spare at " + other->second + " is the drive's too",
                          where + "/deviceId");
        }
        if (spareType(list[i]) == SpareType::Dedicated)
            namesArrays(list[i], kZrMaxSpareArrays, true, "the spare names that array already", where);
    }
}

// No array stands without a virtual drive on it: the firmware deletes an
// array with its last one.
void ConfigurationCheck::spannedArrays() const
{
    const json& list = listAt(config, "arrays");
    for (size_t a = 0; a < list.size(); ++a) {
        const json& ref = list[a]["ref"];
        if (!spanned.count(numberOf(ref, "ref")))
            refuseKey("ref", ref, "no virtual drive of the configuration has a span on the array",
                      place(at, "arrays", a) + "/ref");
    }
}

// A list of target ids names each once.
void checkTargetIdLists(const json& controller, const std::string& at)
{
    for (const char* key : {"pinnedTargetIds", "peerTargetIds"}) {
        const json& ids = listAt(controller, key);
        std::set<uint64_t> named;
        for (size_t i = 0; i < ids.size(); ++i)
            if (!named.insert(numberOf(ids[i], key)).second)
                refuseKey(key, ids[i], "the list names it already", place(at, key, i));
    }
}

}  // namespace

void checkReferences(const json& controller, const std::string& at)
{
    Drives drives = checkDevices(controller, at);
    ZR_CTRL_INFO info;
    buildCtrlInfo(controller, &info);
    Taken taken;
    std::vector<ConfigurationCheck> configurations;
    configurations.emplace_back(controller, controller, at, &taken, info, drives);
    const json& foreign = listAt(controller, "foreignConfigs");
    for (size_t i = 0; i < foreign.size(); ++i)
        configurations.emplace_back(controller, foreign[i], place(at, "foreignConfigs", i), &taken, info,
                                    drives);
    for (ConfigurationCheck& configuration : configurations)
        configuration.arrays();
    for (ConfigurationCheck& configuration : configurations)
        configuration.rest();
    checkTargetIdLists(controller, at);
    checkDriveRoles(controller, at);
    checkEvents(controller, at);
}

}  // namespace sim
