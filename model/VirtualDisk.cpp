#include "model/VirtualDisk.h"

#include "model/Array.h"
#include "model/PhysicalDevice.h"
#include "model/Span.h"
#include "model/Spare.h"

VirtualDisk::VirtualDisk(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), vdData(static_cast<VdData*>(data))
{
}

VirtualDisk::~VirtualDisk() { delete spares; }

RaidElement* VirtualDisk::create(RaidElementData* data, Controller* controller)
{
    return data ? new VirtualDisk(data, controller) : nullptr;
}

#define VD_FORWARD(R, name, params, args) \
    R VirtualDisk::name params { return vdData->name args; }
VD_DATA_OPS(VD_FORWARD, MODEL_NO_OP)
#undef VD_FORWARD

int VirtualDisk::doesContainFrnCfg(uint8_t* foreign)
{
    ArrayList<Span*>* spans = nullptr;
    int rc = getSpanList(&spans);
    if (rc != 0)
        return rc;
    if (!spans)
        return -1;
    for (uint32_t i = 0; i < spans->getCount(); ++i) {
        Span* span = spans->get(static_cast<uint16_t>(i));
        if (!span)
            return -1;
        Array* array = nullptr;
        rc = span->getArray(&array);
        if (rc != 0)
            return rc;
        if (!array)
            return -1;
        uint8_t isNew = 0;
        rc = array->isNewArray(&isNew);
        if (rc != 0)
            return rc;
        if (isNew)
            continue;
        uint8_t flag = 0;
        rc = array->doesContainFrnCfg(&flag);
        if (rc != 0)
            return rc;
        if (flag == 1) {
            *foreign = 1;
            return 0;
        }
    }
    *foreign = 0;
    return rc;
}

int VirtualDisk::getSpareList(ArrayList<Spare*>** out)
{
    ArrayList<Span*>* spans = nullptr;
    int result = getSpanList(&spans);
    if (spares) {
        *out = spares;
        return 0;
    }
    spares = new ArrayList<Spare*>(4);
    for (uint32_t i = 0; spans && i < spans->getCount(); ++i) {
        Array* array = nullptr;
        result = spans->get(static_cast<uint16_t>(i))->getArray(&array);
        if (result != 0 || !array)
            continue;
        ArrayList<Spare*>* arraySpares = nullptr;
        result = array->getSpareList(&arraySpares);
        if (!arraySpares)
            continue;
        for (uint32_t s = 0; s < arraySpares->getCount(); ++s) {
            Spare* spare = arraySpares->get(static_cast<uint16_t>(s));
            PhysicalDevice* pd = nullptr;
            result = spare->getPd(&pd);
            if (result != 0)
                continue;
            uint16_t id = 0xFFFF;
            pd->getDeviceId(&id);
            bool listed = false;
            for (uint32_t k = 0; k < spares->getCount() && !listed; ++k) {
                PhysicalDevice* other = nullptr;
                uint16_t otherId = 0xFFFE;
                if (spares->get(static_cast<uint16_t>(k))->getPd(&other) == 0 &&
                    other->getDeviceId(&otherId) == 0)
                    listed = otherId == id;
            }
            if (!listed)
                spares->add(spare);
        }
    }
    if (spares->getCount() == 0) {
        delete spares;
        spares = nullptr;
    }
    *out = spares;
    return result;
}
