#include "sim/shared/TopologyCheck.h"

#include <unordered_map>
#include <vector>

#include "sim/shared/DeviceNames.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/Faults.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

using nlohmann::json;
using namespace key_ranges;

// The keys of the devices behind either kind of controller.
constexpr KeyRange kDeviceKeys[] = {
    namesOnly("drives.state", namesOf<kDriveStateNames>()),
    namesOnly("drives.interface", namesOf<kDriveInterfaceNames>()),
    namesOnly("drives.media", namesOf<kDriveMediaNames>()),
    namesOnly("drives.type", namesOf<kDeviceTypeNames>()),
    namesOnly("drives.erase", namesOf<kEraseMethods>()),
    namesOnly("selfTest.result", namesOf<kSelfTestResults>()),
    namesOnly("commandFaults.format", namesOf<kSenseFormats>()),
    namesOnly("expanders.type", namesOf<kExpanderTypes>()),
    {"drives.deviceId", 0, k16},
    {"drives.sizeBlocks", 0, k64},
    {"drives.blockSize", 0, k16},
    {"drives.powerOnHours", 0, k32},
    {"drives.pciVendorId", 0, k16},
    {"drives.physicalBlockExponent", 0, k8},
    {"drives.maxLinkRate", 0, k8},
    {"smart.temperature", 0, k8},
    {"sct.blockInfoByte2", 0, k8},
    {"sct.blockInfoByte3", 0, k8},
    {"sct.blockTable", 0, k16},
    {"luns", 0, k8},
    {"luns.lun", 0, k8},
    {"luns.sizeBlocks", 0, k64},
    {"commandFaults.status", 0, k8},
    {"elements.speed", 0, k8},
    {"elements.temperature", -20, 235},
    {"elements.millivolts", -327680, 327670},
    nameOrNumber("elements.status", namesOf<kSesStatusNames>(), 0, k8),
    {"ses.elements.type", 0, k8},
    {"ses.elements.status", 0, k64, true},
    {"ses.elements.count", 0, k8},
    {"ses.elements.firstSlot", 0, k32},
    {"ses.generation", 0, k32},
    {"ses.secondary", 0, k32},
    {"ses.descriptorLength", 0, k32},
};

bool wholeNumbersIn(const json& value, const std::string& key, std::string* error)
{
    if (value.is_number_float()) {
        *error = badValueMessage(key.c_str(), value, "not a whole number within 64 bits");
        return false;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!wholeNumbersIn(*it, it.key(), error))
                return false;
    } else if (value.is_array()) {
        for (const json& element : value)
            if (!wholeNumbersIn(element, key, error))
                return false;
    }
    return true;
}

// A path that starts with '/' names a key of the controller itself.
bool anchored(std::string_view path) { return !path.empty() && path[0] == '/'; }

// How many keys the entry's path names when it is the end of the key path
// (the whole of it, for an anchored path), else 0; the last key is compared
// first, as it rarely matches.
size_t matchLength(std::string_view path, const std::vector<std::string>& keys)
{
    if (anchored(path)) {
        size_t matched = matchLength(path.substr(1), keys);
        return matched == keys.size() ? matched : 0;
    }
    size_t matched = 0;
    while (matched < keys.size()) {
        size_t dot = path.rfind('.');
        std::string_view last = dot == std::string_view::npos ? path : path.substr(dot + 1);
        if (last != keys[keys.size() - 1 - matched])
            return 0;
        ++matched;
        if (dot == std::string_view::npos)
            return matched;
        path = path.substr(0, dot);
    }
    return 0;
}

// The entries of the table and the device keys by the last key of their
// paths, so that each key of a document is compared with few entries.
using Index = std::unordered_map<std::string_view, std::vector<const KeyRange*>>;

Index indexOf(std::span<const KeyRange> table)
{
    Index index;
    for (std::span<const KeyRange> list : {table, std::span<const KeyRange>(kDeviceKeys)})
        for (const KeyRange& range : list) {
            std::string_view path = range.path;
            if (anchored(path))
                path.remove_prefix(1);
            size_t dot = path.rfind('.');
            index[dot == std::string_view::npos ? path : path.substr(dot + 1)].push_back(&range);
        }
    return index;
}

const KeyRange* rangeOf(const Index& index, const std::vector<std::string>& keys)
{
    auto found = index.find(keys.back());
    if (found == index.end())
        return nullptr;
    const KeyRange* best = nullptr;
    size_t bestLength = 0;
    for (const KeyRange* range : found->second)
        if (size_t n = matchLength(range->path, keys); n > bestLength) {
            best = range;
            bestLength = n;
        }
    return best;
}

bool numberFits(const json& value, const KeyRange& range, const std::string& key, std::string* error)
{
    Integer n;
    // A state the read typed was one of its names.
    if (value.is_null() || isTypedState(value))
        return true;
    bool number = parseInteger(value, &n);
    bool namesOnly = !range.listed.empty() && !range.names;
    std::string text;
    bool named = !number && textValue(value, &text);
    if (!range.listed.empty() && (namesOnly || !number)) {
        if (named && range.listed.takes(text))
            return true;
        std::string taken = "one of " + range.listed.text();
        *error = badValueMessage(
            key.c_str(), value,
            namesOnly ? "not " + taken : "neither " + taken + " nor " + rangeText(range.min, range.max));
        return false;
    }
    if (range.names && value.is_string() && !number)
        return true;
    try {
        checkedInteger(key.c_str(), value, range.min, range.max);
    } catch (const BadValue& e) {
        *error = e.what();
        return false;
    }
    return true;
}

// Where the walk stands: the object keys that the table matches, and the
// JSON pointer a message shows.
struct Walk {
    std::vector<std::string> keys;
    std::string pointer;
};

bool checkObject(const json& object, const Index& table, Walk& walk, std::string* error);

// A value, or each element of a list: a number of the key's range where the
// table names the key, else an object whose keys are checked in turn.
bool checkValue(const json& value, const KeyRange* range, const Index& table, Walk& walk, std::string* error)
{
    if (value.is_array()) {
        size_t length = walk.pointer.size();
        for (size_t i = 0; i < value.size(); ++i) {
            walk.pointer += "/" + std::to_string(i);
            bool ok = checkValue(value[i], range, table, walk, error);
            walk.pointer.resize(length);
            if (!ok)
                return false;
        }
        return true;
    }
    // A key of names may hold a text as {"hex": ...}; any other object is
    // a table of keys.
    if (value.is_object() && (!range || range->listed.empty()))
        return checkObject(value, table, walk, error);
    if (!range || numberFits(value, *range, walk.keys.back(), error))
        return true;
    *error += " (at " + walk.pointer + ")";
    return false;
}

bool checkObject(const json& object, const Index& table, Walk& walk, std::string* error)
{
    size_t length = walk.pointer.size();
    for (auto it = object.begin(); it != object.end(); ++it) {
        walk.keys.push_back(it.key());
        walk.pointer += "/" + it.key();
        bool ok = checkValue(*it, rangeOf(table, walk.keys), table, walk, error);
        walk.keys.pop_back();
        walk.pointer.resize(length);
        if (!ok)
            return false;
    }
    return true;
}

constexpr KeyRange kFaultRequestKey = namesOnly("request", namesOf<kFaultRequests>());
constexpr KeyRange kKindKey = namesOnly("kind", namesOf<kControllerKinds>());

// The key of an entry, which it must have, against its range.
bool keyFits(const json& entry, const KeyRange& range, const std::string& pointer, std::string* error)
{
    static const json kNone;
    auto it = entry.is_object() ? entry.find(range.path) : entry.end();
    const json& value = entry.is_object() && it != entry.end() ? *it : kNone;
    if (value.is_null()) {
        *error = std::string("the topology key \"") + range.path + "\" is missing: it takes " +
                 range.listed.text() + " (at " + pointer + "/" + range.path + ")";
        return false;
    }
    if (numberFits(value, range, range.path, error))
        return true;
    *error += " (at " + pointer + "/" + range.path + ")";
    return false;
}

}  // namespace

bool nestsDeeperThan(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool wholeNumbers(const json& document, std::string* error) { return wholeNumbersIn(document, "", error); }

bool checkControllers(const json& state, const char* kind, std::span<const KeyRange> table,
                      std::string* error)
{
    // Both simulators refuse a fault of a request that neither serves, and
    // a controller of neither kind.
    for (size_t i = 0; i < listAt(state, "faults").size(); ++i)
        if (!keyFits(listAt(state, "faults")[i], kFaultRequestKey, "/faults/" + std::to_string(i), error))
            return false;
    auto controllers = state.find("controllers");
    if (controllers == state.end() || !controllers->is_array())
        return true;
    for (size_t i = 0; i < controllers->size(); ++i)
        if (!keyFits((*controllers)[i], kKindKey, "/controllers/" + std::to_string(i), error))
            return false;
    const Index index = indexOf(table);
    for (size_t i = 0; i < controllers->size(); ++i) {
        const json& controller = (*controllers)[i];
        if (!controller.is_object() || textAt(controller, "kind") != kind)
            continue;
        Walk walk{{}, "/controllers/" + std::to_string(i)};
        if (!checkObject(controller, index, walk, error))
            return false;
    }
    return true;
}

bool valueFits(const json& value, const KeyRange& range, std::string* error)
{
    return numberFits(value, range, range.path, error);
}

}  // namespace sim
