/*
 * Sorts a drive list through keys that ask each drive for its enclosure id and slot at most once
 * and remember both value and status. sortDrives wraps the drives in keys, sorts pointers to them
 * with the given comparison, and writes the drives back in the new order.
 */
#include "commands/raid/DriveOrder.h"

#include <algorithm>
#include <vector>

#include "model/PhysicalDevice.h"

int DriveSortKey::enclosure(uint16_t* id)
{
    // The flag is set before the call, so a failure is remembered too and not asked again.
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
    std::vector<DriveSortKey*> order;
    for (DriveSortKey& key : keys)
        order.push_back(&key);
    std::stable_sort(order.begin(), order.end(),
                     [compare](DriveSortKey* a, DriveSortKey* b) { return compare(*a, *b) < 0; });
    // The keys hold the drive pointers, so overwriting the list loses none.
    for (uint16_t i = 0; i < list.getCount(); ++i)
        list.set(i, order[i]->drive());
}

int compareDrivesByEnclSlot(DriveSortKey& x, DriveSortKey& y)
{
    uint16_t enclosureX = 0;
    uint16_t enclosureY = 0;
    if (x.enclosure(&enclosureX) != 0)
        return -1;
    if (y.enclosure(&enclosureY) != 0)
        return 1;
    if (enclosureX != enclosureY)
        return enclosureX < enclosureY ? -1 : 1;
    uint8_t slotX = 0;
    uint8_t slotY = 0;
    if (x.slot(&slotX) != 0)
        return -1;
    if (y.slot(&slotY) != 0)
        return 1;
    // Both slots widen to int, so the difference cannot wrap: 3 against 7 gives -4.
    return slotX - slotY;
}
