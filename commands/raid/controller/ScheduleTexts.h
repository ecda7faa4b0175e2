// The texts of the patrol-read and consistency-check schedule rows.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "base/ArrayList.h"

namespace schedule_text {

// An empty text for a patrol-read mode outside 0 to 2.
std::string prMode(int mode);
// Modes above 3 and states above 4 show the tables' last texts.
std::string ccMode(uint8_t mode);
std::string ccState(uint8_t state);
// The text of the state byte alone: state 2 with the drives done.
std::string prState(int state, int drivesDone);
// States 5 to 254, which show "Unknown" as a failure-shaped row.
bool prStateUnknown(int state);
// Delays in seconds; a patrol-read delay of 0 is "unknown".
std::string prDelay(uint32_t seconds);
std::string ccDelay(uint32_t seconds);
// Minutes and seconds always show as 00.
std::string startTime(const struct tm& start);
// The ids separated by ","; "None" for an empty list.
std::string excluded(ArrayList<uint16_t>& ids);

}  // namespace schedule_text
