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

// Stores a code in the last-error value, over what it held; the RAID
// manager's last-error query reads it back.
void setLastErrorCode(int code);
