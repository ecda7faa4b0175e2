// The configuration pages of a simulated IT controller that describe what
// is attached to it, built from its devices at each request and addressed
// as the standard's page-address forms say: SAS and PCIe device pages (next
// handle after a handle, or by handle), enclosures, expanders, the PHY
// pages, and the SAS and PCIe IO Unit pages with their PHY and lane entries.
#pragma once

#include <optional>

#include "sim/it/ConfigPages.h"
#include "sim/it/ItAdapter.h"

namespace sim::it {

// None when the page is not one of these, or names no device; a header
// request is answered for any address.
std::optional<std::vector<uint8_t>> devicePage(const Adapter& adapter, const PageId& id, bool headerOnly,
                                               bool* known);

}  // namespace sim::it
