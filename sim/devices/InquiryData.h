// The INQUIRY answers of the simulated drives and enclosures: the standard
// data (whose first 96 bytes the controller also copies into a drive's
// information record) and the VPD pages.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

constexpr size_t kInquirySize = 256;
// The part of the standard data a drive information record holds.
constexpr size_t kInquiryRecordPart = 96;

// An enclosure's own device answers as an SES device.
std::vector<uint8_t> standardInquiry(const nlohmann::json& controller, const nlohmann::json& device,
                                     bool enclosure);

// False when the device does not support the page. The topology's "vpd"
// object (page code to hex text of the whole page) adds or replaces pages.
bool vpdPage(const nlohmann::json& controller, const nlohmann::json& device, bool enclosure, uint8_t page,
             std::vector<uint8_t>* out);

// The device identification page (0x83) a drive answers with.
std::vector<uint8_t> deviceIdentification(const nlohmann::json& controller, const nlohmann::json& device,
                                          bool enclosure);

}  // namespace sim
