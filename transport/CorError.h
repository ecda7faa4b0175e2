// The program-wide last-error value.
#pragma once

#include <cstdint>

class CorError {
public:
    virtual ~CorError() = default;
    // Returns the value and clears it.
    static int32_t getLastError();
    static void setLastError(int32_t value);
};
