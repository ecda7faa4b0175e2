#include "sim/hostlink/ReferenceCheck.h"

#include <map>
#include <set>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

[[noreturn]] void refuse(const char* key, const json& value, const std::string& why, const std::string& at)
{
    throw BadValue(badValueMessage(key, value, why) + " (at " + at + ")");
}

[[noreturn]] void missing(const char* key, const std::string& why, const std::string& at)
{
    throw BadValue(std::string("the topology key \"") + key + "\" is missing: " + why + " (at " + at + ")");
}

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
        missing(key, why, at + "/" + key);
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
        refuse(key, list, "not a list of " + std::string(needed ? "one or more " : "") + what,
               at + "/" + key);
    if (list.size() > most)
        refuse(key, list, "beyond the " + std::to_string(most) + " " + what + " a record holds",
               at + "/" + key);
    return list;
}

// Drives and enclosures share the device ids of the controller's lists.
void checkDeviceIds(const json& controller, const std::string& at)
{
    std::set<uint64_t> ids;
    for (const char* list : {"drives", "enclosures"}) {
        const json& devices = listAt(controller, list);
        for (size_t i = 0; i < devices.size(); ++i) {
            std::string where = place(at, list, i);
            const json& id = required(devices[i], "deviceId", "each device has one", where);
            if (!ids.insert(numberOf(id, "deviceId")).second)
                refuse("deviceId", id, "another device of the controller has it", where + "/deviceId");
        }
    }
}

// One configuration: the controller's own or a foreign one. The rows of
// every configuration of the controller together name a drive once.
class ConfigurationCheck {
public:
    ConfigurationCheck(const json& controller, const json& config, std::string at, std::set<uint64_t>* rows)
        : controller(controller), config(config), at(std::move(at)), rows(*rows)
    {
    }

    void run()
    {
        arrays();
        virtualDrives();
        spares();
    }

private:
    void arrays();
    void virtualDrives();
    void spans(const json& view, const json& vd, const std::string& where);
    void blockSize(const json& array, const std::string& where) const;
    void spares();
    void namesArrays(const json& entry, size_t most, bool needed, const std::string& where) const;

    const json& controller;
    const json& config;
    const std::string at;
    std::set<uint64_t>& rows;
    std::map<uint64_t, const json*> byRef;
};

void ConfigurationCheck::arrays()
{
    const json& list = listAt(config, "arrays");
    for (size_t a = 0; a < list.size(); ++a) {
        std::string where = place(at, "arrays", a);
        const json& ref = required(list[a], "ref", "each array carries one", where);
        if (!byRef.emplace(numberOf(ref, "ref"), &list[a]).second)
            refuse("ref", ref, "another array of the configuration carries it", where + "/ref");
        const json& members = listOf(list[a], "drives", kZrMaxArrayDrives, "rows", where, true);
        for (size_t r = 0; r < members.size(); ++r) {
            uint64_t id = numberOf(members[r], "drives");
            if (id != ZR_DEVICE_ID_NONE && !rows.insert(id).second)
                refuse("drives", members[r], "the drive is in another row", place(where, "drives", r));
        }
        blockSize(list[a], where);
    }
}

// The block size an array counts in is 512 or 4096 bytes.
void ConfigurationCheck::blockSize(const json& array, const std::string& where) const
{
    auto value = array.find("blockSize");
    if (value != array.end() && !arrayBlockSizeTaken(numberOf(*value, "blockSize")))
        refuse("blockSize", *value, "an array's blocks hold 512 or 4096 bytes", where + "/blockSize");
}

// A virtual drive's spans and a dedicated spare's arrays name arrays of
// their configuration.
void ConfigurationCheck::namesArrays(const json& entry, size_t most, bool needed,
                                     const std::string& where) const
{
    const json& refs = listOf(entry, "arrays", most, "arrays", where, needed);
    for (size_t k = 0; k < refs.size(); ++k)
        if (!byRef.count(numberOf(refs[k], "arrays")))
            refuse("arrays", refs[k], "no array of the configuration carries it", place(where, "arrays", k));
}

void ConfigurationCheck::virtualDrives()
{
    const json& list = listAt(config, "virtualDrives");
    std::set<uint64_t> targets;
    for (size_t v = 0; v < list.size(); ++v) {
        std::string where = place(at, "virtualDrives", v);
        const json& targetId = required(list[v], "targetId", "each virtual drive has one", where);
        if (!targets.insert(numberOf(targetId, "targetId")).second)
            refuse("targetId", targetId, "another virtual drive of the configuration has it",
                   where + "/targetId");
        namesArrays(list[v], kZrMaxSpans, false, where);
    }
    // The spans follow each other over the configuration's own lists.
    if (&config == &controller) {
        for (size_t v = 0; v < list.size(); ++v)
            spans(controller, list[v], place(at, "virtualDrives", v));
        return;
    }
    json view = {{"drives", listAt(controller, "drives")},
                 {"arrays", listAt(config, "arrays")},
                 {"virtualDrives", list}};
    const json& vds = view["virtualDrives"];
    for (size_t v = 0; v < vds.size(); ++v)
        spans(view, vds[v], place(at, "virtualDrives", v));
}

// Each span within its array: the array's stored size, else its smallest
// present member's; one with neither tells no size.
void ConfigurationCheck::spans(const json& view, const json& vd, const std::string& where)
{
    std::vector<SpanPlace> places = vdSpans(view, vd);
    const json& given = listAt(vd, "spans");
    for (size_t s = 0; s < places.size(); ++s) {
        const SpanPlace& span = places[s];
        const json* array = findArray(view, span.arrayRef);
        bool measured = array && (array->contains("sizeBlocks") || [&] {
                            for (const json& member : listAt(*array, "drives"))
                                if (uint64_t id = 0; toNumber(member, &id) && findDrive(view, id))
                                    return true;
                            return false;
                        }());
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
        refuse(key.c_str(), holder.value(key, json(span.startBlock)),
               "span " + std::to_string(s) + " ends at block " +
                   std::to_string(span.startBlock + span.blocks) + ", past the " + std::to_string(size) +
                   " blocks of array " + std::to_string(span.arrayRef),
               keyAt);
    }
}

void ConfigurationCheck::spares()
{
    const json& list = listAt(config, "spares");
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object() && spareType(list[i]) == SpareType::Dedicated)
            namesArrays(list[i], kZrMaxSpareArrays, true, place(at, "spares", i));
}

}  // namespace

void checkReferences(const json& controller, const std::string& at)
{
    checkDeviceIds(controller, at);
    std::set<uint64_t> rows;
    ConfigurationCheck(controller, controller, at, &rows).run();
    const json& foreign = listAt(controller, "foreignConfigs");
    for (size_t i = 0; i < foreign.size(); ++i)
        ConfigurationCheck(controller, foreign[i], place(at, "foreignConfigs", i), &rows).run();
}

}  // namespace sim
