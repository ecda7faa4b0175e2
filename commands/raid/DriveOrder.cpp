#include "commands/raid/DriveOrder.h"

#include <cstdint>

#include "model/PhysicalDevice.h"

int compareDrivesByEnclSlot(const void* a, const void* b)
{
    PhysicalDevice* x = *static_cast<PhysicalDevice* const*>(a);
    PhysicalDevice* y = *static_cast<PhysicalDevice* const*>(b);
    uint16_t enclosureX = 0;
    uint16_t enclosureY = 0;
    if (!x || x->getEnclDeviceId(&enclosureX) != 0)
        return -1;
    if (!y || y->getEnclDeviceId(&enclosureY) != 0)
        return 1;
    if (enclosureX != enclosureY)
        return enclosureX < enclosureY ? -1 : 1;
    uint8_t slotX = 0;
    uint8_t slotY = 0;
    if (x->getSlotNumber(&slotX) != 0)
        return -1;
    if (y->getSlotNumber(&slotY) != 0)
        return 1;
    return slotX - slotY;
}
