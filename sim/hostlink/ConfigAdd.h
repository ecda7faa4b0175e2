// The configuration add (DCMD 0x04020000): the simulated firmware checks the
// whole record the host sends, every array, logical drive and spare of it,
// against the controller and its own parts, and only when all of it passes
// writes the new arrays, virtual drives and spares into the controller's
// keys. A refusal changes nothing.
#pragma once

#include <cstdint>

#include "sim/hostlink/DcmdCall.h"

namespace sim {

// The firmware status of the add; 0 when the record was taken.
uint32_t addConfig(const DcmdCall& call);
// The same check and change of a record the firmware built itself (the
// auto-configuration applied at once): nothing changes on a refusal.
uint32_t addConfigRecord(json& controller, const uint8_t* data, uint32_t length);

}  // namespace sim
