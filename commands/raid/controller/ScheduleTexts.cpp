#include "commands/raid/controller/ScheduleTexts.h"

#include <cstdio>

namespace schedule_text {

namespace {

constexpr uint32_t kContinuous = 0xFFFFFFFF;
constexpr unsigned kSecondsPerHour = 3600;

const char* const kPrModes[] = {"Auto", "Manual", "Disable"};
const char* const kCcModes[] = {"Disabled", "Sequential", "Concurrent", "Invalid"};
const char* const kCcStates[] = {"Stopped", "Ready", "Active", "Aborted", "Unknown"};

std::string hours(uint32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u hours", seconds / kSecondsPerHour);
    return text;
}

}  // namespace

std::string prMode(int mode) { return mode >= 0 && mode <= 2 ? kPrModes[mode] : ""; }

// Modes and states past the tables show their last entry.
std::string ccMode(uint8_t mode) { return kCcModes[mode < 3 ? mode : 3]; }

std::string ccState(uint8_t state) { return kCcStates[state < 4 ? state : 4]; }

bool prStateUnknown(int state) { return state >= 5 && state <= 254; }

std::string prState(int state, int drivesDone)
{
    char text[32];
    switch (state) {
    case 0:
        return "Stopped";
    case 1:
        return "Ready";
    case 2:
        std::snprintf(text, sizeof text, "%s %d", "Active", drivesDone);
        return text;
    case 3:
    case 4:
        return "Paused";
    case 255:
        return "Aborted";
    default:
        return "Unknown";
    }
}

std::string prDelay(uint32_t seconds)
{
    if (seconds == kContinuous)
        return "Continuous";
    if (seconds == 0)
        return "unknown";
    return hours(seconds);
}

std::string ccDelay(uint32_t seconds) { return seconds == kContinuous ? "Continuous" : hours(seconds); }

std::string startTime(const struct tm& start)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d, %02d:00:00", start.tm_mon + 1, start.tm_mday,
                  start.tm_year + 1900, start.tm_hour);
    return text;
}

std::string excluded(ArrayList<uint16_t>& ids)
{
    if (ids.getCount() == 0)
        return "None";
    std::string text;
    for (uint16_t i = 0; i < ids.getCount(); ++i) {
        if (!text.empty())
            text += ",";
        text += std::to_string(ids.get(i));
    }
    return text;
}

}  // namespace schedule_text
