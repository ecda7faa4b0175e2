/*
 * Sorts a drive list through wrapper keys that remember each drive's answers. sortDrives builds
 * one key per drive, orders pointers to the keys with the caller's comparison, and writes the
 * drives back in that order.
 */
#include "model/DriveSortKey.h"

#include <algorithm>
#include <vector>

#include "model/PhysicalDevice.h"

int DriveSortKey::enclosure(uint16_t* id)
{
    // The flag is set before the query and the status is kept, so a failed query is not repeated
    // either. A null drive gives -1 and id 0.
    if (!enclosureAsked) {
        enclosureAsked = true;
        enclosureRc = pd ? pd->getEnclDeviceId(&enclosureId) : -1;
    }
    *id = enclosureId;
    return enclosureRc;
}

int DriveSortKey::slot(uint8_t* slot)
{
    if (!slotAsked) {
        slotAsked = true;
        slotRc = pd ? pd->getSlotNumber(&slotNumber) : -1;
    }
    *slot = slotNumber;
    return slotRc;
}

void sortDrives(ArrayList<PhysicalDevice*>& list, DriveKeyCompare compare)
{
    if (list.getCount() < 2)
        return;
    // The keys stay put, so what each learnt of its drive is kept.
    std::vector<DriveSortKey> keys;
    keys.reserve(list.getCount());
    for (uint16_t i = 0; i < list.getCount(); ++i)
        keys.emplace_back(list.get(i));
    // Only pointers are moved during the sort.
    std::vector<DriveSortKey*> order;
    for (DriveSortKey& key : keys)
        order.push_back(&key);
    // A negative result puts a before b; drives that compare equal keep their order in the list.
    std::stable_sort(order.begin(), order.end(),
                     [compare](DriveSortKey* a, DriveSortKey* b) { return compare(*a, *b) < 0; });
    // The drives come from the keys, so overwriting the list loses none.
    for (uint16_t i = 0; i < list.getCount(); ++i)
        list.set(i, order[i]->drive());
}
