// Sorting drives by what they answer, each asked once per sort.
#pragma once

#include <cstdint>

#include "base/ArrayList.h"

class PhysicalDevice;

// A drive's enclosure id and slot as a sort compares them: each is asked of
// the drive once, when a comparison first needs it, not once per comparison.
class DriveSortKey {
public:
    explicit DriveSortKey(PhysicalDevice* pd) : pd(pd) {}
    PhysicalDevice* drive() const { return pd; }
    int enclosure(uint16_t* id);
    int slot(uint8_t* slot);

private:
    PhysicalDevice* pd;
    bool enclosureAsked = false;
    bool slotAsked = false;
    int enclosureRc = -1;
    int slotRc = -1;
    uint16_t enclosureId = 0;
    uint8_t slotNumber = 0;
};

using DriveKeyCompare = int (*)(DriveSortKey& a, DriveSortKey& b);

// A stable sort of the list by the comparison.
void sortDrives(ArrayList<PhysicalDevice*>& list, DriveKeyCompare compare);
