// The simulated driver's events: its event query and enable requests, its
// event page from the topology's "driverEvents", and the controller's
// firmware log (Log Page 0) from "events".
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/it/ItAdapter.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

bool isEventRequest(uint32_t code);
// An errno, or 0.
int eventRequest(const Adapter& adapter, StateFile& state, uint32_t code, uint8_t* buffer, uint64_t bound);
// The firmware log is a ring of this many entries: a new one past it
// drops the oldest.
constexpr size_t kFirmwareLogEntries = 256;
std::vector<uint8_t> logPage0(const Adapter& adapter);
// A written Log Page 0: its entries become the log, so a cleared log is an
// empty one in the state file; the sequence numbers go on from where they
// were ("eventLog" "nextSeq").
void storeLogPage0(const Adapter& adapter, const std::vector<uint8_t>& page);
// The firmware's "initialization started" entry (code 1), with the
// controller's PCI ids, as a restart writes it, under the next sequence
// number (16 bits, wrapping to 0).
void logInitialization(const Adapter& adapter);
// Appends driver events of a type, each its event data, under the
// sequence numbers after the newest; the page keeps the newest it holds.
void addDriverEvents(const Adapter& adapter,
                     const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& events);

}  // namespace sim::it
