// The host's wall clock. Everything that reads the host's time reads it here,
// so that a test can stand a fixed clock in for the system's.
#pragma once

#include <ctime>

using HostClock = std::time_t (*)();

// Seconds since the epoch, as time() counts them, from the clock in force.
std::time_t hostNow();

// Puts a clock in force and gives back the one it replaces; null puts the
// system's clock back. Only tests change it.
HostClock setHostClock(HostClock clock);
