// The SES diagnostic pages of a simulated enclosure described by its
// element groups ("ses"), for what the enclosure library reads beyond the
// element lists: Supported Diagnostic Pages, Configuration (primary and
// secondary sub-enclosures, type headers, texts), Enclosure Status with
// states that change from one read to the next, Threshold In and
// Additional Element Status; and the control pages it accepts (Enclosure
// Control and Threshold Out).
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// Whether the device describes its pages through "ses".
bool hasSesGroups(const nlohmann::json& device);

// The page, or false for one the enclosure does not have. Reading the
// status page moves element states on; changed is then set.
bool sesGroupPage(const nlohmann::json& controller, nlohmann::json& device, uint8_t code,
             std::vector<uint8_t>* page, bool* changed);

// A SEND DIAGNOSTIC page; false when the enclosure refuses it.
bool acceptSesGroupPage(nlohmann::json& device, const uint8_t* page, uint32_t length);

}  // namespace sim
