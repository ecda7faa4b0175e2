// What a simulated IT controller does as its SAS topology changes: the
// driver hears of links of its PHYs that go down or come up and of devices
// that arrive or leave (topology change lists inside a discovery, counted in
// SAS IO Unit Page 250 and announced), a hard reset of a PHY reaches the
// devices directly on it, and no side file outlives the device or the
// transfer it belongs to.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/it/ItAdapter.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

// Reports what changed since the driver last heard of the controller's
// topology, and the links of the PHYs given, which were reset (their rates
// as before). What the driver heard is kept beside the state
// (FILE.itN.reported); the first look at a controller finds it as the driver
// knows it and reports nothing.
void reportTopology(const Adapter& adapter, StateFile& state, const std::vector<uint8_t>& resetPhys = {});
// The same after a restart, which resets every PHY with a link.
void reportRestart(const Adapter& adapter, StateFile& state);
// What the driver heard is kept once the state that holds the events is
// saved; a call whose changes are dropped drops it too.
void keepReported();
void dropReported();

// A hard reset of one of the controller's PHYs reaches the drives and
// enclosure processors directly on it (an expander passes it on to none):
// each runs its deferred microcode and drops what was still arriving.
void hardResetPhy(const Adapter& adapter, StateFile& state, uint8_t phy);

// The side files of the IT controllers that no entry of the state names any
// more: a drive that left took its transfers with it, and a file a killed
// run made before the state named it belongs to no transfer. What the
// driver heard goes with its controller.
void removeLeftFiles(StateFile& state);

}  // namespace sim::it
