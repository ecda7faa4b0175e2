// The MFI id of an array: its array reference.
#pragma once

#include <cstdint>

#include "model/RaidElement.h"

class ArrayIdMfi : public ArrayId {
public:
    explicit ArrayIdMfi(uint16_t ref) : ref(ref) {}
    ~ArrayIdMfi() override = default;
    uint16_t getArrayRef() const { return ref; }

private:
    uint16_t ref;
};
