// The simulated driver's events: its event query and enable requests, its
// event page from the topology's "driverEvents", and the controller's
// firmware log (Log Page 0) from "events".
#pragma once

#include <cstdint>
#include <utility>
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
// The firmware's "initialization started" entry (code 1), with the
// controller's PCI ids, as a restart writes it.
void logInitialization(const Adapter& adapter);
// Appends driver events of a type, each its event data, under the
// sequence numbers after the newest; the page keeps the newest it holds.
void addDriverEvents(const Adapter& adapter,
                     const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& events);

}  // namespace sim::it
