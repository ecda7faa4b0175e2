// The certificate slots of a simulated IT controller's security protocol:
// the Tool Box security tool (export a slot's signing request, import a
// chain, seal, invalidate), extended Manufacturing Page 50 and security
// page 0 of each slot, all from the topology's "platformSecurity".
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/it/ConfigPages.h"
#include "sim/it/MpiCall.h"

namespace sim::it {

void securityTool(MpiCall& call);

// Page 50 and the security page of a slot, none for any other page.
std::optional<std::vector<uint8_t>> securityPage(const Adapter& adapter, const PageId& id);
// The IOCStatus that refuses a read of the page (an empty slot), else 0.
uint16_t securityPageRefusal(const Adapter& adapter, const PageId& id);

}  // namespace sim::it
