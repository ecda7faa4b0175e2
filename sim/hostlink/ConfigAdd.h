// The configuration add (DCMD 0x04020000): the simulated firmware checks the
// whole record the host sends, every array, logical drive and spare of it,
// against the controller and its own parts, and only when all of it passes
// writes the new arrays, virtual drives and spares into the controller's
// keys. A refusal changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "records/mfi/ZrCtrlInfo.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DcmdCall.h"

namespace sim {

// What the add refuses in a logical drive's layout (0x1E, a wrong RAID
// level), the first of: a level (PRL) over its span count that the
// controller's flags do not offer; a span whose drives are fewer or more
// than the level's drive counts allow, or odd for RAID 1; spans of
// different drive counts, but for an enhanced RAID 1E drive's spans
// (drives per span 0); a span whose drives are not the drives per span
// (a record saved during a reconstruction, whose array holds the drives it
// adds). The state check holds the virtual drives of a state to the same
// rule.
struct LayoutFault {
    enum Kind { None, Level, Count, Odd, Uneven, Rows } kind = None;
    // The span at fault, and the level's drive counts a span.
    size_t span = 0;
    LevelLimits limits{};
};
LayoutFault layoutFault(const ZR_CTRL_INFO& info, uint8_t prl, uint8_t drivesPerSpan,
                        std::span<const size_t> spanDrives);

// Whether the controller offers the strip code (0x03 for another).
bool stripCodeOffered(const ZR_CTRL_INFO& info, uint8_t code);

// The firmware status of the add; 0 when the record was taken.
uint32_t addConfig(const DcmdCall& call);
// The same check and change of a record the firmware built itself (the
// auto-configuration applied at once): nothing changes on a refusal.
uint32_t addConfigRecord(json& controller, const uint8_t* data, uint32_t length);

}  // namespace sim
