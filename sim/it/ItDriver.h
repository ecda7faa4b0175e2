// The driver of the simulated IT controllers: its requests by code (adapter
// information, PCI configuration space, hard reset, driver parameters) and
// the MPI command records of both roads.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/it/ItAdapter.h"
#include "sim/it/MpiEngine.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

// The 256 bytes of the adapter's PCI configuration space.
std::vector<uint8_t> pciConfigSpace(const Adapter& adapter);

// One driver request on a buffer of header and payload, which holds at most
// bound bytes. 0, or an errno value.
int driverRequest(const Adapter& adapter, uint32_t code, uint8_t* buffer, uint64_t bound);

// The management road's MPI record (callback 27) and the control device's
// (ioctl 0xC0484C14, the frame behind it). errno in *error when it fails.
MpiOutcome mgmtMpiCommand(const Adapter& adapter, StateFile& state, const uint8_t* record, int* error);
MpiOutcome ioctlMpiCommand(const Adapter& adapter, StateFile& state, const uint8_t* record, int* error);

}  // namespace sim::it
