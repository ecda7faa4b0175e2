#include "transport/CorError.h"

namespace {
int32_t lastError = 0;
}  // namespace

int32_t CorError::getLastError()
{
    int32_t value = lastError;
    lastError = 0;
    return value;
}

void CorError::setLastError(int32_t value) { lastError = value; }

void setLastErrorCode(int code) { CorError::setLastError(code); }
