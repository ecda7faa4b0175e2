/*
 * Compares two drives by enclosure id, then slot: negative when x comes first, zero when both
 * match.
 */
#include "commands/common/DriveOrder.h"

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
    // Both slots are promoted to int, so 2 - 10 gives -8 instead of wrapping.
    return slotX - slotY;
}
