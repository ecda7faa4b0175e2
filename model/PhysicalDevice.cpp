/*
 * Binds a drive's model object to its PdData and looks drives up by slot. The factory reaches the
 * class through create, the forwarders send each listed operation to pdData, and the setters only
 * store links that other model objects read back. findPdInSlot works through those forwarders, so
 * every check it makes on a drive is a PdData call.
 */
#include "model/PhysicalDevice.h"

#include "model/EnclSlotId.h"
#include "model/Spare.h"

// The base class keeps data and deletes it; pdData is a second, typed pointer to the same object
// and must not be deleted here. The cast is unchecked, so data has to be a PdData.
PhysicalDevice::PhysicalDevice(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), pdData(static_cast<PdData*>(data))
{
}

RaidElement* PhysicalDevice::create(RaidElementData* data, Controller* controller)
{
    // A null result tells RaidElementFactory::create that nothing was made, so it tries its next
    // creator and the caller keeps data. It also means that objects made here have a non-null
    // pdData, which the forwarders dereference unchecked.
    return data ? new PhysicalDevice(data, controller) : nullptr;
}

#define PD_FORWARD(R, name, params, args) \
    R PhysicalDevice::name params { return pdData->name args; }
// params and args arrive with their own parentheses, so commas inside them do not split the
// macro's arguments and name can stand directly before them.
PD_DATA_OPS(PD_FORWARD)
#undef PD_FORWARD

int PhysicalDevice::setArray(Array* a)
{
    // A borrowed link: the defaulted destructor frees neither the array nor the spare.
    array = a;
    return 0;
}

int PhysicalDevice::getArray(Array** out)
{
    *out = array;
    return 0;
}

int PhysicalDevice::setSpare(Spare* s)
{
    spare = s;
    return 0;
}

// Without a spare the result is still 0 and out is left untouched, so 0 alone does not say that
// the drive is a spare.
int PhysicalDevice::getSpareInfo(json::Object& out) { return spare ? spare->getSpareInfo(out) : 0; }

int findPdInSlot(ArrayList<PhysicalDevice*>* list, EnclSlotId* slot, PhysicalDevice** out)
{
    *out = nullptr;
    // A null list or slot skips the loop and gives 0 with *out null, the same as an empty slot;
    // callers have to test *out as well as the result.
    for (uint32_t i = 0; list && slot && i < list->getCount(); ++i) {
        PhysicalDevice* pd = list->get(static_cast<uint16_t>(i));
        // 255 is neither accepted type. A drive whose type cannot be read is skipped, unlike one
        // whose enclosure or slot cannot be read.
        uint8_t type = 255;
        if (!pd || pd->getDeviceType(&type) != 0 || (type != 0 && type != 1))
            continue;
        uint16_t enclosure = 0;
        uint8_t number = 0;
        if (pd->getEnclDeviceId(&enclosure) != 0 || pd->getSlotNumber(&number) != 0)
            return -1;
        if (enclosure == slot->getEnclId() && number == static_cast<uint8_t>(slot->getSlotId())) {
            *out = pd;
            return 0;
        }
    }
    return 0;
}
