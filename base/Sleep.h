// Every wait of the program goes through here: a nanosleep scaled by
// ARCADM_SLEEP_SCALE (a factor from 0 to 1000; 0 makes every wait return at
// once), which only the tests set.
#pragma once

#include <cstdint>

// Whether ARCADM_SLEEP_SCALE, where it is set, is a number from 0 to 1000:
// the program refuses to start otherwise.
bool sleepScaleIsValid();
// The milliseconds left unslept (0 normally).
uint64_t sleepMilliseconds(uint64_t milliseconds);
// The time such a sleep would take, for a wait that ends early on a signal.
uint64_t scaledMicroseconds(uint64_t milliseconds);
