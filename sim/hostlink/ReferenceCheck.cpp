#include "sim/hostlink/ReferenceCheck.h"

#include <map>
#include <set>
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
void checkDevices(const json& controller, const std::string& at)
{
    std::set<uint64_t> ids;
    for (const char* list : {"drives", "enclosures"}) {
        const json& devices = listAt(controller, list);
        for (size_t i = 0; i < devices.size(); ++i) {
            std::string where = place(at, list, i);
            const json& id = required(devices[i], "deviceId", "each device has one", where);
            if (!ids.insert(numberOf(id, "deviceId")).second)
                refuseKey("deviceId", id, "another device of the controller has it", where + "/deviceId");
        }
    }
    std::map<std::pair<uint64_t, uint64_t>, std::string> slots;
    const json& drives = listAt(controller, "drives");
    for (size_t i = 0; i < drives.size(); ++i) {
        uint64_t enclosure = numberAt(drives[i], "enclosure", ZR_DEVICE_ID_NONE);
        uint64_t slot = numberAt(drives[i], "slot");
        auto [other, fresh] = slots.emplace(std::pair(enclosure, slot), place(at, "drives", i));
        if (fresh)
            continue;
        std::string where = enclosure == ZR_DEVICE_ID_NONE
                                ? " is attached directly at slot "
                                : " sits in enclosure " + std::to_string(enclosure) + ", slot ";
        refuseEntryKey(drives[i], "slot",
                       "the drive at " + other->second + where + std::to_string(slot) + " too",
                       place(at, "drives", i));
    }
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
                       const ZR_CTRL_INFO& info)
        : controller(controller), config(config), at(std::move(at)), taken(*taken), info(info)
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
    void spans(const json& view, const json& vd, const std::vector<SpanPlace>& places,
               const std::string& where);
    void blockSize(const json& array, const std::string& where) const;
    void spares();
    void spannedArrays() const;
    void namesArrays(const json& entry, size_t most, bool needed, const std::string& twice,
                     const std::string& where);

    const json& controller;
    const json& config;
    const std::string at;
    Taken& taken;
    const ZR_CTRL_INFO& info;
    std::map<uint64_t, const json*> byRef;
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
    }
}

// The block size an array counts in is 512 or 4096 bytes.
void ConfigurationCheck::blockSize(const json& array, const std::string& where) const
{
    auto value = array.find("blockSize");
    if (value != array.end() && !arrayBlockSizeTaken(numberOf(*value, "blockSize")))
        refuseKey("blockSize", *value, "an array's blocks hold 512 or 4096 bytes", where + "/blockSize");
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
    }
    // The spans follow each other over the configuration's own lists.
    if (&config == &controller) {
        std::vector<std::vector<SpanPlace>> all = allVdSpans(controller);
        for (size_t v = 0; v < list.size(); ++v)
            spans(controller, list[v], all[v], place(at, "virtualDrives", v));
        return;
    }
    json view = {{"drives", listAt(controller, "drives")},
                 {"arrays", listAt(config, "arrays")},
                 {"virtualDrives", list}};
    const json& vds = view["virtualDrives"];
    std::vector<std::vector<SpanPlace>> all = allVdSpans(view);
    for (size_t v = 0; v < vds.size(); ++v)
        spans(view, vds[v], all[v], place(at, "virtualDrives", v));
}

// Each span within its array: the array's stored size, else its smallest
// present member's; one with neither tells no size. Then the layout of
// them all.
void ConfigurationCheck::spans(const json& view, const json& vd, const std::vector<SpanPlace>& places,
                               const std::string& where)
{
    const json& given = listAt(vd, "spans");
    for (size_t s = 0; s < places.size(); ++s) {
        const SpanPlace& span = places[s];
        const json* array = findArray(view, span.arrayRef);
        bool measured = array && arrayMeasured(view, *array);
        uint64_t size = measured ? arrayBlocks(view, *array) : 0;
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
    checkDevices(controller, at);
    ZR_CTRL_INFO info;
    buildCtrlInfo(controller, &info);
    Taken taken;
    std::vector<ConfigurationCheck> configurations;
    configurations.emplace_back(controller, controller, at, &taken, info);
    const json& foreign = listAt(controller, "foreignConfigs");
    for (size_t i = 0; i < foreign.size(); ++i)
        configurations.emplace_back(controller, foreign[i], place(at, "foreignConfigs", i), &taken, info);
    for (ConfigurationCheck& configuration : configurations)
        configuration.arrays();
    for (ConfigurationCheck& configuration : configurations)
        configuration.rest();
    checkTargetIdLists(controller, at);
    checkDriveRoles(controller, at);
    checkEvents(controller, at);
}

}  // namespace sim
