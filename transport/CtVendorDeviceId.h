// One accepted PCI vendor and device id pair, and the program-wide list that
// the controller registrations merge their pairs into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ArrayList.h"

class CtVendorDeviceId {
public:
    CtVendorDeviceId(uint32_t vendorId, uint32_t deviceId) : vendorId(vendorId), deviceId(deviceId) {}
    virtual ~CtVendorDeviceId() = default;

    uint32_t getVendorId() const { return vendorId; }
    uint32_t getDeviceId() const { return deviceId; }

private:
    uint32_t vendorId;
    uint32_t deviceId;
};

// A new list of new pairs from a table of {vendor, device}.
ArrayList<CtVendorDeviceId*>* makeVendorDeviceIds(const uint32_t (*pairs)[2], size_t count);
// Moves the pairs of a registration's temporary list into the accepted-id
// list (created on first merge); the caller deletes the temporary list.
void mergeVendorDeviceIds(ArrayList<CtVendorDeviceId*>* temporary);
// The accepted-id list, null before the first merge and after the free.
ArrayList<CtVendorDeviceId*>* getVendorDeviceIdList();
// Deletes every pair and the list.
void freeVendorDeviceIdList();
