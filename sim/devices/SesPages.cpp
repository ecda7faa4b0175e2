#include "sim/devices/SesPages.h"

#include <string>

#include "mfi/records/ZrSes.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

// The element types an enclosure may list, in page order, with the key of
// their list and the count an absent key has.
struct TypeKey {
    uint8_t type;
    const char* key;
    uint8_t fallback;
};

constexpr TypeKey kTypes[] = {
    {kSesDeviceSlot, "slots", 8},
    {kSesPowerSupply, "powerSupplies", 2},
    {kSesCooling, "fans", 2},
    {kSesTemperatureSensor, "temperatureSensors", 1},
    {kSesDoor, "doors", 0},
    {kSesAudibleAlarm, "alarms", 0},
    {kSesEsController, "sims", 1},
    {kSesSccController, "sccElectronics", 0},
    {kSesEnclosure, "chassis", 0},
    {kSesVoltageSensor, "voltageSensors", 0},
    {kSesSasExpander, "expanderElements", 0},
    {kSesSasConnector, "sasConnectors", 0},
};

constexpr const char* kStatusNames[] = {"Unsupported",      "OK",      "Critical", "Non Critical",
                                        "Unrecoverable",    "Missing", "Unknown",  "Not Available",
                                        "No access allowed"};

uint8_t statusCode(const json& element)
{
    auto it = element.find("status");
    if (it == element.end())
        return 1;
    if (it->is_string())
        for (uint8_t i = 0; i < std::size(kStatusNames); ++i)
            if (it->get<std::string>() == kStatusNames[i])
                return i;
    return static_cast<uint8_t>(numberAt(element, "status", 1) & 0x0F);
}

// The element details of a type: the "elements" object's list by key.
const json& detailsOf(const json& enclosure, const char* key)
{
    static const json none = json::array();
    auto elements = enclosure.find("elements");
    if (elements == enclosure.end() || !elements->is_object())
        return none;
    auto list = elements->find(key);
    return list != elements->end() && list->is_array() ? *list : none;
}

const json& elementAt(const json& details, size_t i)
{
    static const json empty = json::object();
    return i < details.size() && details[i].is_object() ? details[i] : empty;
}

// The four status bytes of one element.
void statusBytes(uint8_t type, const json& element, uint8_t* out)
{
    std::vector<uint8_t> given;
    if (hexAt(element, "bytes", &given) && given.size() == 4) {
        std::copy(given.begin(), given.end(), out);
        return;
    }
    out[0] = statusCode(element);
    out[1] = out[2] = out[3] = 0;
    switch (type) {
    case kSesCooling:
        out[3] = static_cast<uint8_t>(numberAt(element, "speed", 4) & 7);
        break;
    case kSesTemperatureSensor:
        out[2] = static_cast<uint8_t>(numberAt(element, "temperature", 25) + 20);
        break;
    case kSesVoltageSensor: {
        auto tens = static_cast<uint16_t>(static_cast<int16_t>(numberAt(element, "millivolts", 12000) / 10));
        out[2] = static_cast<uint8_t>(tens >> 8);
        out[3] = static_cast<uint8_t>(tens);
        break;
    }
    default:
        break;
    }
}

struct Listed {
    uint8_t type;
    uint8_t count;
    const json* details;
};

std::vector<Listed> listedTypes(const json& enclosure)
{
    std::vector<Listed> types;
    for (const TypeKey& t : kTypes) {
        uint8_t count = sesElementCount(enclosure, t.key);
        // A backplane lists its slots as array device slots.
        uint8_t type = t.type == kSesDeviceSlot && enclosure.value("arraySlots", false)
                           ? uint8_t{kSesArrayDeviceSlot}
                           : t.type;
        if (count)
            types.push_back({type, count, &detailsOf(enclosure, t.key)});
    }
    return types;
}

void finish(std::vector<uint8_t>* page, uint8_t code)
{
    (*page)[0] = code;
    putBe16(page->data() + 2, static_cast<uint16_t>(page->size() - 4));
}

std::vector<uint8_t> configurationPage(const json& controller, const json& enclosure)
{
    EnclosureFacts e = enclosureFacts(controller, enclosure);
    std::vector<Listed> types = listedTypes(enclosure);
    std::vector<uint8_t> page(8 + 4 + kSesMinDescriptorLength, 0);
    page[8] = 0x11;
    page[10] = static_cast<uint8_t>(types.size());
    page[11] = kSesMinDescriptorLength;
    putBe64(page.data() + 12, numberAt(enclosure, "logicalId", e.sasAddress));
    putPadded(page.data() + 20, 8, e.vendor);
    putPadded(page.data() + 28, 16, e.product);
    putPadded(page.data() + 44, 4, e.revision);
    for (const Listed& t : types)
        page.insert(page.end(), {t.type, t.count, 0, 0});
    finish(&page, kSesConfigurationPage);
    return page;
}

std::vector<uint8_t> statusPage(const json& enclosure)
{
    std::vector<uint8_t> page(8, 0);
    for (const Listed& t : listedTypes(enclosure)) {
        page.insert(page.end(), 4, 0);
        for (size_t i = 0; i < t.count; ++i) {
            uint8_t bytes[4];
            statusBytes(t.type, elementAt(*t.details, i), bytes);
            page.insert(page.end(), bytes, bytes + 4);
        }
    }
    finish(&page, kSesStatusPage);
    return page;
}

std::vector<uint8_t> descriptorPage(const json& enclosure)
{
    std::vector<uint8_t> page(8, 0);
    for (const Listed& t : listedTypes(enclosure)) {
        page.insert(page.end(), 4, 0);
        for (size_t i = 0; i < t.count; ++i) {
            std::string text = textAt(elementAt(*t.details, i), "descriptor");
            uint8_t head[4] = {};
            putBe16(head + 2, static_cast<uint16_t>(text.size()));
            page.insert(page.end(), head, head + 4);
            page.insert(page.end(), text.begin(), text.end());
        }
    }
    finish(&page, kSesElementDescriptorPage);
    return page;
}

}  // namespace

uint8_t sesElementCount(const json& enclosure, const char* key)
{
    for (const TypeKey& t : kTypes)
        if (std::string(t.key) == key) {
            uint64_t given = numberAt(enclosure, key, t.fallback);
            if (!enclosure.contains(key) && !detailsOf(enclosure, key).empty())
                given = detailsOf(enclosure, key).size();
            return static_cast<uint8_t>(given > 255 ? 255 : given);
        }
    return 0;
}

bool sesPage(const json& controller, const json& enclosure, uint8_t code, std::vector<uint8_t>* page)
{
    switch (code) {
    case kSesConfigurationPage:
        *page = configurationPage(controller, enclosure);
        return true;
    case kSesStatusPage:
        *page = statusPage(enclosure);
        return true;
    case kSesElementDescriptorPage:
        *page = descriptorPage(enclosure);
        return true;
    default:
        return false;
    }
}

}  // namespace sim
