// Manufacturing Pages 1 and 5 of a simulated IT controller, whose NVRAM
// copies are topology keys: `vpd` (the 256-byte VPD area, hex) and each
// PHY's `sasAddress` and `deviceName`. A write of the NVRAM copy changes the
// keys; the current copy the controller runs with stays as it was, kept in
// the page's "pages" entry, until the next hard reset.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/it/ConfigPages.h"

namespace sim::it {

std::vector<uint8_t> manufacturingPage1(const Adapter& adapter);
// PHY n's DeviceName: its `deviceName`, else its SAS address.
uint64_t phyDeviceName(const Adapter& adapter, size_t n);
// The SAS address PHY n runs with: the WWID of Manufacturing Page 5's
// current copy.
uint64_t runningPhyAddress(const Adapter& adapter, size_t n);

// Stores a written copy of a keyed page; false for any other page.
bool storeKeyedPage(const Adapter& adapter, const PageId& id, const Page& page);
// A hard reset: the current copies follow the keys again. True when one
// changed.
bool applyKeyedCopies(const Adapter& adapter);

}  // namespace sim::it
