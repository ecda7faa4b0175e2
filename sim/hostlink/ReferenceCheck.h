// The configuration of a RAID controller's state, checked with its numbers
// when the file is read: each reference names what exists and each id is
// given once, so no request meets a configuration the firmware could not
// hold. A state firmware can be in stays: a row or a spare of a device id
// that no drive has (a member or a spare whose drive left), a pinned target
// id without its virtual drive, a drive whose enclosure left.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// Throws BadValue naming the key, what it holds, why, and where (the JSON
// pointer `at` of the controller, then the key's path) for the first
// reference that names nothing: an array without its reference, or of one
// another array of its configuration (the controller's own, or one foreign
// configuration) carries, or of no row, or of more than a record holds, or
// that no virtual drive of its configuration spans; a drive in two rows; a
// device id twice; two drives in one slot (of an enclosure, or attached
// directly); a target id twice in one configuration; a virtual drive
// without spans, with two spans on one array, with a span on an array its
// configuration lacks or past the array's size (its `sizeBlocks`, else its
// smallest present member's coerced size; an array with no member there is
// not measured), or whose layout the configuration add would refuse
// (LayoutCheck.h); a spare entry of a drive another entry or a row names; a
// dedicated spare of no array, of one twice, or of one its configuration
// lacks; a pinned or peer target id twice. Then the drives' states against
// their roles (DriveRoleCheck.h) and the event log (EventCheck.h).
void checkReferences(const nlohmann::json& controller, const std::string& at);

}  // namespace sim
