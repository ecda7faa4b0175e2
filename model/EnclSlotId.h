// A drive address as the command line gives it: enclosure device id and slot.
#pragma once

#include <cstdint>

class EnclSlotId {
public:
    EnclSlotId(uint16_t enclosure, uint16_t slot) : enclosure(enclosure), slot(slot) {}
    virtual ~EnclSlotId() = default;
    uint16_t getEnclId() const { return enclosure; }
    uint16_t getSlotId() const { return slot; }

private:
    uint16_t enclosure;
    uint16_t slot;
};
