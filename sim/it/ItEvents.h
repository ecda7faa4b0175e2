// The simulated driver's events: its event query and enable requests, its
// event page from the topology's "driverEvents", and the controller's
// firmware log (Log Page 0) from "events".
#pragma once

#include <cstdint>
#include <vector>

#include "sim/it/ItAdapter.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

bool isEventRequest(uint32_t code);
// An errno, or 0.
int eventRequest(const Adapter& adapter, StateFile& state, uint32_t code, uint8_t* buffer, uint64_t bound);
std::vector<uint8_t> logPage0(const Adapter& adapter);
// A written Log Page 0: its entries become the log, so a cleared log is an
// empty one in the state file.
void storeLogPage0(const Adapter& adapter, const std::vector<uint8_t>& page);

}  // namespace sim::it
