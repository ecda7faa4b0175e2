// Which drives may serve together in one virtual drive, and so which drive
// may take a row of an array: the configuration add holds a new virtual
// drive's members to the same rule that a hot spare taking a row, a
// replacement of a missing member, a copyback's target, a dedicated
// spare and a reconstruction's added drive meet, so a drive never lands in
// an array it could not have been made in, nor holds a secured array's
// data in the clear.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrCtrlInfo.h"

namespace sim {

using nlohmann::json;

// Whether two drives may be members of one virtual drive: 0, or the
// firmware's refusal: 0x65 for drives of different block sizes, 0x26 for
// media (HDD, SSD) or interfaces (SAS or not) the controller's mix flags
// keep apart.
uint32_t memberMixRefusal(const ZR_CTRL_INFO& info, const json& a, const json& b);

// Whether a drive fits a row of the array as a member of a new virtual drive
// on that array would: 0, or the refusal, in this order: 0x65 for another
// block size than the array's (sim/hostlink/ConfigModel.h arrayBlockSize)
// or a present member's, 0x0D for a coerced size in bytes below
// the array's drive size in bytes, 0x26 for a media or interface the mix
// flags keep apart from a present member's (memberMixRefusal), 0x4E for a
// drive that cannot be secured (VdSecurity.h) where a virtual drive on the
// array is secured.
uint32_t rowFitRefusal(const json& controller, const json& drive, const json& array);
inline bool fitsRow(const json& controller, const json& drive, const json& array)
{
    return rowFitRefusal(controller, drive, array) == 0;
}

}  // namespace sim
