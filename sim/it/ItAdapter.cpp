/*
 * Answers questions about a controller by reading its topology entry anew on each call, with a
 * default where a key is missing. An Adapter holds a pointer into the state's JSON and caches
 * nothing, so a version text rewritten after a flash update shows at the next call. The JSON must
 * outlive each Adapter made from it. adapters() builds the list, and both find functions search
 * it.
 */
#include "sim/it/ItAdapter.h"

#include <cstdio>

#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim::it {

namespace {

// A missing key and a value that isn't an object both yield one shared empty object, so callers
// can go straight on to a lookup that falls back to its default.
const json& objectAt(const json& entry, const char* key)
{
    static const json empty = json::object();
    auto it = entry.find(key);
    return it != entry.end() && it->is_object() ? *it : empty;
}

// The version of a legacy component list entry by name ("APP ", "BIOS").
std::string componentVersion(const json& firmware, const char* name)
{
    auto list = firmware.find("components");
    if (list == firmware.end() || !list->is_array())
        return "";
    for (const json& component : *list) {
        std::string wanted = textAt(component, "name");
        // Names in the list may be padded, so "APP " has to match "APP". The first match wins.
        while (!wanted.empty() && wanted.back() == ' ')
            wanted.pop_back();
        if (wanted == name)
            return textAt(component, "version");
    }
    return "";
}

// The component list is consulted when the key's text is empty, not when it fails to parse;
// malformed text gives 0 at once. A null component skips the list.
uint32_t versionAt(const json& firmware, const char* key, const char* component)
{
    std::string text = textAt(firmware, key);
    if (text.empty() && component)
        text = componentVersion(firmware, component);
    return versionWord(text);
}

}  // namespace

uint32_t versionWord(const std::string& text)
{
    unsigned parts[4] = {};
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
        return 0;
    return (parts[0] & 0xFF) << 24 | (parts[1] & 0xFF) << 16 | (parts[2] & 0xFF) << 8 | (parts[3] & 0xFF);
}

std::string versionText(uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%02u.%02u", word >> 24 & 0xFF, word >> 16 & 0xFF,
                  word >> 8 & 0xFF, word & 0xFF);
    return text;
}

uint32_t Adapter::name() const { return numberAt<uint32_t>(*entry, "id", position); }

uint32_t Adapter::probe() const { return numberAt<uint32_t>(objectAt(*entry, "adapter"), "probe", position); }

uint32_t Adapter::adapterType() const { return numberAt<uint32_t>(objectAt(*entry, "adapter"), "type", 7); }

uint32_t Adapter::portNumber() const { return numberAt<uint32_t>(objectAt(*entry, "adapter"), "port", 0); }

uint32_t Adapter::iocNumber() const
{
    return numberAt<uint32_t>(objectAt(*entry, "adapter"), "iocNumber", position);
}

// The default follows the position, so the first controller gets 2 and the second 3.
uint32_t Adapter::hostNumber() const
{
    return numberAt<uint32_t>(objectAt(*entry, "adapter"), "hostNumber", 2 + position);
}

uint8_t Adapter::support64Bit() const
{
    return numberAt<uint8_t>(objectAt(*entry, "adapter"), "support64Bit", 1);
}

uint8_t Adapter::portType() const { return numberAt<uint8_t>(*entry, "portType", 0x30); }

uint64_t Adapter::pci(const char* key, uint64_t fallback) const
{
    return numberAt(objectAt(*entry, "pci"), key, fallback);
}

// A "text" key wins outright. Otherwise name and version are joined, so version "1.2" gives
// "zr_it-1.2", and without a version there is no dash.
std::string Adapter::driverText() const
{
    const json& driver = objectAt(*entry, "driver");
    if (driver.contains("text"))
        return textAt(driver, "text");
    std::string name = textAt(driver, "name", "zr_it");
    std::string version = textAt(driver, "version");
    return version.empty() ? name : name + "-" + version;
}

uint32_t Adapter::firmwareVersion() const
{
    const json& firmware = objectAt(*entry, "firmware");
    uint32_t version = versionAt(firmware, "version", "APP");
    return version ? version : versionAt(firmware, "package", nullptr);
}

// The two getters back each other up without looping, because firmwareVersion reads the package
// text itself and does not call this method.
uint32_t Adapter::packageVersion() const
{
    const json& firmware = objectAt(*entry, "firmware");
    uint32_t version = versionAt(firmware, "package", nullptr);
    return version ? version : firmwareVersion();
}

uint32_t Adapter::nvdataVersion() const
{
    return versionWord(textAt(objectAt(*entry, "firmware"), "nvdata", "14.00.00.00"));
}

uint32_t Adapter::x86BiosVersion() const { return versionAt(objectAt(*entry, "firmware"), "bios", "BIOS"); }
uint32_t Adapter::efiVersion() const { return versionAt(objectAt(*entry, "firmware"), "efi", nullptr); }
uint32_t Adapter::fcodeVersion() const { return versionAt(objectAt(*entry, "firmware"), "fcode", nullptr); }

// Any layout text but "mpi2" counts as generic.
bool Adapter::genericLayout() const
{
    return textAt(objectAt(*entry, "firmware"), "layout", "generic") != "mpi2";
}

uint32_t Adapter::flashSize() const
{
    // The default is 16 MiB.
    return numberAt<uint32_t>(objectAt(*entry, "firmware"), "flashSize", 16u << 20);
}

uint64_t Adapter::optionRomSize() const { return numberAt(objectAt(*entry, "firmware"), "optionRomSize", 0); }

// The result has either no bytes or exactly eight: longer arrays are cut and shorter ones padded
// with zeros, so an empty array gives eight zeros.
std::vector<uint8_t> Adapter::psoc() const
{
    std::vector<uint8_t> bytes;
    auto it = entry->find("psoc");
    if (it == entry->end() || !it->is_array())
        return bytes;
    for (const json& value : *it) {
        bytes.push_back(numberOf<uint8_t>(value, "psoc"));
        if (bytes.size() == 8)
            break;
    }
    bytes.resize(8, 0);
    return bytes;
}

// Marking the state as changed is left to the caller. The pointer leads into the "phys" array and
// stays good until that array is replaced or resized.
json* Adapter::phyState(size_t n) const
{
    auto it = entry->find("phys");
    if (it == entry->end() || !it->is_array()) {
        // The list is built aside, as phys() returns the defaults just as long as the entry has no
        // "phys" array. SAS addresses are left out and go on being derived from the base.
        json list = json::array();
        for (const ItPhy& phy : phys())
            list.push_back(
                {{"connector", phy.connector}, {"location", phy.location}, {"receptacle", phy.receptacle}});
        (*entry)["phys"] = list;
        it = entry->find("phys");
    }
    if (n >= it->size())
        return nullptr;
    if (!(*it)[n].is_object())
        (*it)[n] = json::object();
    return &(*it)[n];
}

std::vector<ItPhy> Adapter::phys() const
{
    std::vector<ItPhy> list;
    // The id sits above the low 16 bits, which leaves those for the PHY index: PHY 3 of controller
    // 1 gets 0x500605B000010003.
    uint64_t base = numberAt(*entry, "sasAddress", 0x500605B000000000ull | uint64_t{name()} << 16);
    auto it = entry->find("phys");
    if (it != entry->end() && it->is_array()) {
        uint32_t n = 0;
        for (const json& phy : *it) {
            // A field left out takes its value from the PHY's place in the array, such as base + n
            // for the address. Receptacles count from 1 with four PHYs each, so PHY 3 is on 1 and
            // PHY 4 on 2.
            list.push_back(
                {numberAt(phy, "sasAddress", base + n), textAt(phy, "connector", "Port A"),
                 static_cast<uint8_t>(namedCodeOrNumber(phy, "location", kPhyLocationNames,
                                                        MPI_MANUFACTURING7_LOCATION_INTERNAL, 0, UINT8_MAX)),
                 numberAt<uint8_t>(phy, "receptacle", 1 + n / 4)});
            ++n;
        }
        return list;
    }
    // Eight PHYs on two four-lane connectors.
    for (uint32_t n = 0; n < 8; ++n)
        list.push_back({base + n, n < 4 ? "C0.0 (0-3)" : "C0.1 (4-7)", MPI_MANUFACTURING7_LOCATION_INTERNAL,
                        static_cast<uint8_t>(1 + n / 4)});
    return list;
}

uint64_t Adapter::iocFact(const char* key, uint64_t fallback) const
{
    return numberAt(objectAt(*entry, "iocFacts"), key, fallback);
}

// Positions count just the IT controllers, so adding one ahead of others shifts the default id,
// probe and host numbers of those after it.
std::vector<Adapter> adapters(json& state)
{
    std::vector<Adapter> list;
    uint32_t position = 0;
    for (json* controller : controllersOfKind(state, kKindIt))
        list.emplace_back(*controller, position++);
    return list;
}

// The first match wins. The returned copy points at the same entry, so changes made through it
// reach the state.
std::optional<Adapter> findByProbe(json& state, uint32_t probe)
{
    for (const Adapter& adapter : adapters(state))
        if (adapter.probe() == probe)
            return adapter;
    return std::nullopt;
}

// Parts missing from the entry read as 0, so a controller without a "pci" object matches bus 0,
// device 0, function 0.
std::optional<Adapter> findByPciAddress(json& state, uint32_t bus, uint32_t device, uint32_t function)
{
    for (const Adapter& adapter : adapters(state))
        if (adapter.pci("bus") == bus && adapter.pci("device") == device &&
            adapter.pci("function") == function)
            return adapter;
    return std::nullopt;
}

}  // namespace sim::it
