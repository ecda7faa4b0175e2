// The simulated controller's clock: a wall-clock time of the topology
// ("time", "YYYY-MM-DD hh:mm:ss"), else the controller information's
// seconds since 2000-01-01 00:00:00. The controller keeps local time without
// a daylight-saving shift, so neither form depends on the host's zone. It
// never reads the host's clock: it moves one step before each event the
// firmware stamps with it, and at no other time, so that every event is
// stamped after the one before it and a run that logs nothing leaves the
// state as it found it.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

struct ClockTime {
    unsigned year = 2000;
    unsigned month = 1;
    unsigned day = 1;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
};

ClockTime controllerClock(const nlohmann::json& controller);
// The clock's step, in seconds.
inline constexpr uint32_t kClockStepSeconds = 1;
// Moves the clock on by its step, in the form the controller keeps it (its
// "time", else the controller information's number); the time it reads
// then.
ClockTime stepClock(nlohmann::json& controller);
// The topology's "time" text of a clock.
std::string clockText(const ClockTime& time);
// Whether the date and time can be: a month of 1 to 12, a day of that month
// (the Gregorian leap years), hours below 24, minutes and seconds below 60.
bool isPossibleTime(const ClockTime& time);
uint32_t secondsSince2000(const ClockTime& time);
ClockTime clockFromSeconds(uint32_t seconds);

}  // namespace sim
