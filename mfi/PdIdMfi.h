// The MFI id of a drive (or an enclosure device): enclosure index, slot,
// device id and the enclosure's device id (0xFFFF: none).
#pragma once

#include <cstdint>

#include "model/RaidElement.h"

class PdIdMfi : public PhysicalDeviceId {
public:
    PdIdMfi(uint8_t enclIndex, uint8_t slot, uint16_t deviceId, uint16_t enclDeviceId)
        : enclIndex(enclIndex), slot(slot), deviceId(deviceId), enclDeviceId(enclDeviceId)
    {
    }
    ~PdIdMfi() override = default;

    uint8_t getEnclIndex() const { return enclIndex; }
    uint8_t getSlotNumber() const { return slot; }
    uint16_t getDeviceId() const { return deviceId; }
    uint16_t getEnclDeviceId() const { return enclDeviceId; }

private:
    uint8_t enclIndex;
    uint8_t slot;
    uint16_t deviceId;
    uint16_t enclDeviceId;
};
