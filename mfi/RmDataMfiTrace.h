// The entry and exit lines of the RAID data's operations.
#pragma once

#include "base/DebugLog.h"

// "Entering" on construction and "Exiting" on the way out, at level 3.
class RmDataTrace {
public:
    explicit RmDataTrace(const char* op) : op(op) { debugLog(3, "Entering RmDataMfi::%s", op); }
    ~RmDataTrace() { debugLog(3, "Exiting RmDataMfi::%s", op); }
    RmDataTrace(const RmDataTrace&) = delete;
    RmDataTrace& operator=(const RmDataTrace&) = delete;

private:
    const char* op;
};
