// Why a back end listed no controller in a way that must end discovery: its
// library loaded but failed to start, or started and failed its controller
// list. The ids of the back ends after it would take the numbers of its
// controllers, so a command could reach another controller than it names.
#pragma once

#include <cstdint>

struct ExploreFailure {
    enum Step : uint8_t { kNone, kLibraryStart, kControllerList };

    Step step = kNone;
    // The library's status for that step.
    uint32_t status = 0;

    explicit operator bool() const { return step != kNone; }
};
