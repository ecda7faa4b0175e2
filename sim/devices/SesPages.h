// The SES diagnostic pages of a simulated enclosure, from one of two
// descriptions: its element groups ("ses": Supported Diagnostic Pages,
// Configuration with secondary sub-enclosures and type texts, Enclosure
// Status with states that change from one read to the next, Threshold In
// and Additional Element Status, and the control pages it accepts), or its
// typed element lists ("slots", "powerSupplies", ... with "elements":
// Configuration, Enclosure Status and Element Descriptor), which are read
// as element groups.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrSes.h"

namespace sim {

// The element types an enclosure may list, in page order, with the key of
// their count and list and the count an absent key has.
struct SesElementType {
    uint8_t type;
    const char* name;
    uint8_t fallback;
};

inline constexpr SesElementType kSesElementTypes[] = {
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

// Whether the device describes its pages through "ses".
bool hasSesGroups(const nlohmann::json& device);

// The page, or false for one the enclosure does not have. Reading the
// status page of element groups moves element states on; changed is then
// set.
bool sesPage(const nlohmann::json& controller, nlohmann::json& device, uint8_t code,
             std::vector<uint8_t>* page, bool* changed);

// A SEND DIAGNOSTIC page of element groups; false when the enclosure
// refuses it.
bool acceptSesPage(nlohmann::json& device, const uint8_t* page, uint32_t length);

// The enclosure's element count of a type key ("powerSupplies", "fans", ...),
// the same the enclosure lists report.
uint8_t sesElementCount(const nlohmann::json& enclosure, const char* key);

}  // namespace sim
