#include "model/PhysicalDevice.h"

#include "model/Spare.h"

PhysicalDevice::PhysicalDevice(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), pdData(static_cast<PdData*>(data))
{
}

RaidElement* PhysicalDevice::create(RaidElementData* data, Controller* controller)
{
    return data ? new PhysicalDevice(data, controller) : nullptr;
}

#define PD_FORWARD(R, name, params, args) \
    R PhysicalDevice::name params { return pdData->name args; }
PD_DATA_OPS(PD_FORWARD)
#undef PD_FORWARD

int PhysicalDevice::setArray(Array* a)
{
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

int PhysicalDevice::getSpareInfo(json::Object& out) { return spare ? spare->getSpareInfo(out) : 0; }
