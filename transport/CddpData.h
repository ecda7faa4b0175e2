// The detection data of one controller: its four PCI ids.
#pragma once

#include <cstdint>

// The ids are fixed at construction, as there are no setters. All four share one type, so swapped
// arguments compile unnoticed: the order is device before vendor, each followed by its sub id.
class CddpData {
public:
    CddpData(uint16_t deviceId, uint16_t subDeviceId, uint16_t vendorId, uint16_t subVendorId)
        : deviceId(deviceId), subDeviceId(subDeviceId), vendorId(vendorId), subVendorId(subVendorId)
    {
    }
    virtual ~CddpData() = default;

    uint16_t getDeviceId() const { return deviceId; }
    uint16_t getSubDeviceId() const { return subDeviceId; }
    uint16_t getVendorId() const { return vendorId; }
    uint16_t getSubVendorId() const { return subVendorId; }

private:
    uint16_t deviceId;
    uint16_t subDeviceId;
    uint16_t vendorId;
    uint16_t subVendorId;
};
