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
// Sleeps at most that long, ending early once the library stops its threads.
void HlLibrarySleep(uint64_t milliseconds);
