/*
 * Wraps one controller's data object and passes the listed operations straight to it. The two boot
 * lookups read an identifier from that object, then search the lists of the controller's
 * RaidManager for the matching model object. They return 0 whether or not a match was found, so a
 * caller must preset the output pointer to tell the cases apart.
 */
#include "model/Adapter.h"

#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"

// The cast is unchecked, so data must really be an AdapterData.
Adapter::Adapter(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), adapterData(static_cast<AdapterData*>(data))
{
}

RaidElement* Adapter::create(RaidElementData* data, Controller* controller)
{
    return data ? new Adapter(data, controller) : nullptr;
}

// The getRebuildRate line, for example, becomes a member that returns
// adapterData->getRebuildRate(rate).
#define ADAPTER_FORWARD(R, name, params, args) \
    R Adapter::name params { return adapterData->name args; }
ADAPTER_DATA_OPS(ADAPTER_FORWARD, MODEL_NO_OP)
#undef ADAPTER_FORWARD

int Adapter::getBootVd(VirtualDisk** out)
{
    VdId* bootId = nullptr;
    int rc = adapterData->getBootVdId(&bootId);
    if (rc != 0)
        return rc;
    // Success without an id means no boot drive is set. Past this point every exit has to delete
    // bootId.
    if (!bootId)
        return 0;
    RaidManager* manager = RaidManager::getInstance(controller);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!manager || manager->getVdList(&vds) != 0) {
        delete bootId;
        return -1;
    }
    for (uint32_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(static_cast<uint16_t>(i));
        VdId* id = static_cast<VdId*>(vd->getId());
        if (!id) {
            delete bootId;
            return -1;
        }
        if (id->isEqual(bootId)) {
            *out = vd;
            break;
        }
    }
    delete bootId;
    return 0;
}

int Adapter::getBootPd(PhysicalDevice** out)
{
    uint16_t bootDevice = 0;
    int rc = adapterData->getBootPdDevId(&bootDevice);
    if (rc != 0)
        return rc;
    // 0xFFFF means no boot drive, so the list is not fetched.
    if (bootDevice == 0xFFFF)
        return 0;
    RaidManager* manager = RaidManager::getInstance(controller);
    HeldPdList pds;
    if (!manager || manager->getPdList(&pds) != 0)
        return -1;
    // Testing pds here makes a successful call that yields no list count as no match.
    for (uint32_t i = 0; pds && i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(static_cast<uint16_t>(i));
        uint16_t id = 0x00FF;
        pd->getDeviceId(&id);
        if (id == bootDevice) {
            // A list read afresh has drives of its own: the drive handed out
            // is then the manager's own object for the one found.
            if (!pds.owns())
                *out = pd;
            else if (PhysicalDevice* kept = manager->getPd(bootDevice))
                *out = kept;
            break;
        }
    }
    return 0;
}

int Adapter::checkSSCSizeLimit(uint8_t* limitApplies, uint8_t* limitReached)
{
    *limitApplies = 0;
    *limitReached = 0;
    uint16_t maximum = 0;
    uint16_t current = 0;
    getMaxConfigurableSSCSize(&maximum);
    getCurrentSSCSize(&current);
    int difference = static_cast<int>(maximum) - static_cast<int>(current);
    // With maximum 512, a current size of 100 sets only limitApplies, and 512 sets both flags.
    if (maximum == 0 || difference < 0)
        return 0;
    *limitApplies = 1;
    if (current >= maximum)
        *limitReached = 1;
    return 0;
}
