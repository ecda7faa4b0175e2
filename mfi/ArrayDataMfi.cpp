/*
 * Serves one array's data from whichever borrowed record is set, trying the standard form before
 * the extended one; with neither set, the array counts as new and its size and reference return
 * -1. The limit on drives per array comes from the controller's Adapter instead, through
 * RaidManager. A new size is written into the borrowed record, which is then sent to the
 * controller.
 */
#include "mfi/ArrayDataMfi.h"

#include <cstring>

#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

int ArrayDataMfi::getSize(uint64_t* size)
{
    if (standard)
        std::memcpy(size, &standard->size, sizeof *size);
    else if (extended)
        std::memcpy(size, &extended->size, sizeof *size);
    else
        return -1;
    return 0;
}

int ArrayDataMfi::getArrayRef(uint16_t* ref)
{
    if (standard)
        std::memcpy(ref, &standard->arrayRef, sizeof *ref);
    else if (extended)
        std::memcpy(ref, &extended->arrayRef, sizeof *ref);
    else
        return -1;
    return 0;
}

int ArrayDataMfi::getMaxLdPerArray(uint8_t* count)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    return adapter->getMaxLdPerArray(count);
}

int ArrayDataMfi::isNewArray(uint8_t* isNew)
{
    *isNew = standard || extended ? 0 : 1;
    return 0;
}

int ArrayDataMfi::setSize(uint64_t* size)
{
    void* record = standard ? static_cast<void*>(standard) : static_cast<void*>(extended);
    if (!record || !size || !controller)
        return -1;
    uint32_t length = standard ? sizeof(ZR_ARRAY) : sizeof(ZR_ARRAY_EXT);
    // Written at offset 0 of either form, so size must remain the first field of both.
    std::memcpy(record, size, sizeof *size);
    DcmdMfiDpParams params(ZR_DCMD_CFG_ARRAY_SET_SIZE, 0, 0, 0, record, length, length, 0, 0);
    return controller->execute(&params);
}
