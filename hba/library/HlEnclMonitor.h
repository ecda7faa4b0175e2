// The enclosure-fault monitor: a thread that polls every enclosure of every
// controller each ENCLOSUREPOLLING milliseconds, turns status changes into
// enclosure events and hands them to the event delivery.
#pragma once

#include <cstdint>

uint32_t setupEnclosureFaultMonitor();
// Sets the stop flag and waits for the thread; nothing when none runs.
void HlStopEnclosureFaultMonitor();
bool HlEnclosureMonitorRunning();
// One polling pass over every controller.
void HlEnclosureMonitorPass();
// Waits the scaled time, at least a floor that keeps a scale of 0 from
// spinning, and ends early once a stop flag is raised.
void HlLibrarySleep(uint64_t milliseconds);
// Sets the library's stop flags named and wakes every wait on them.
void HlRaiseStop(bool* flag, bool* also = nullptr);
