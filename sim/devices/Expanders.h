// The SAS expanders behind a simulated RAID controller and what each of
// their PHYs is attached to: the controller's "expanders", and for every SES
// enclosure that none of them carries, one expander of its own (the
// controller's links, then a PHY per slot, then the SES device on a virtual
// PHY). SMP requests to an expander are answered from this view.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

enum class Attached { None, Drive, Expander, Controller, Ses };

struct ExpanderPhy {
    Attached kind = Attached::None;
    uint64_t sasAddress = 0;
    uint8_t attachedPhy = 0;
    bool sata = false;
    bool fanout = false;
};

struct Expander {
    // The expander's own topology entry: an "expanders" entry or the
    // enclosure it was made for; its "phyErrors" are the SMP error log.
    const nlohmann::json* entry = nullptr;
    uint64_t sasAddress = 0;
    uint64_t logicalId = 0;
    bool zoning = false;
    bool fanout = false;
    std::vector<ExpanderPhy> phys;
};

std::vector<Expander> expandersOf(const nlohmann::json& controller);

// The controller PHY entry's attached address and PHY when it names an
// expander; false otherwise.
bool expanderLink(const nlohmann::json& controller, const nlohmann::json& phy, size_t index,
                  uint64_t* address, uint8_t* attachedPhy);

// SMP REPORT GENERAL, DISCOVER and REPORT PHY ERROR LOG: the status, the
// response filled as far as it holds.
uint32_t answerSmp(const nlohmann::json& controller, uint64_t sasAddress, const uint8_t* request,
                   uint32_t requestLength, uint8_t* response, uint32_t responseLength);

}  // namespace sim
