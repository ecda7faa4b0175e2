#include "commands/raid/drive/InsertDrvCp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "base/Resource.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(InsertDrvCp);

namespace {

const char* groupWord() { return Resource::getInstance()->getWord(Resource::kDgObj); }

// The whole number the grammar took (it refuses values past the fields).
long numberOf(KeyValueListHandle& options, int key)
{
    KeyValue* kv = options.getKeyValue(key);
    return kv ? std::strtol(kv->getValueCStr(), nullptr, 10) : -1;
}

}  // namespace

InsertDrvCp::InsertDrvCp() { *operationName = "Insert Drive"; }

CommandProcessor* InsertDrvCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<InsertDrvCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* InsertDrvCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_REPLACE_MISSING_DRV});
}

int InsertDrvCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering InsertDrvCp::process");
    if (!cmd)
        return handleOuput(-1, std::string());
    RaidManager* manager = rootRaidManager;
    if (!manager)
        return handleOuput(-1, "Memory Allocation Failed");
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_OBJ_SLOT) > 1)
        return handleOuput(-1, "Invalid Drive Count");

    long dg = numberOf(options, cur::TOKEN_DG);
    long array = numberOf(options, cur::TOKEN_ARRAY);
    long row = numberOf(options, cur::TOKEN_ROWNUM);
    char text[200];

    ArrayList<DiskGroup*>* all = nullptr;
    if (manager->getDiskGroupList(&all) != 0 || !all || all->getCount() == 0) {
        std::snprintf(text, sizeof text, "No %s found.", groupWord());
        return handleOuput(-1, text);
    }
    ArrayList<DiskGroup*> numbered(4);
    DiskGroup::getShownList(manager, &numbered);
    if (dg < 0 || dg >= numbered.getCount()) {
        std::snprintf(text, sizeof text, "Invalid %s number.\n", groupWord());
        return handleOuput(-1, text);
    }
    ArrayList<Array*>* arrays = nullptr;
    int rc = numbered.get(static_cast<uint16_t>(dg))->getArrayList(&arrays);
    if (rc != 0 || !arrays)
        return rc != 0 ? rc : -1;
    if (array < 0 || array >= arrays->getCount() || !arrays->get(static_cast<uint16_t>(array)))
        return handleOuput(-1, "Invalid Array number.\n");
    uint16_t arrayRef = 0;
    rc = arrays->get(static_cast<uint16_t>(array))->getArrayRef(&arrayRef);
    if (rc != 0)
        return rc;
    if (row < 0 || row > 0xFF || manager->isDriveMissing(arrayRef, static_cast<uint8_t>(row)) != 1) {
        std::snprintf(text, sizeof text, "There is no drive missing in DG %ld Array %ld Row %ld \n", dg,
                      array, row);
        return handleOuput(-1, text);
    }

    auto drives = std::make_unique<ArrayList<PhysicalDevice*>>(4);
    rc = extractDriveList(controller, cmd, drives.get(), nullptr);
    if (rc != 0) {
        handleOuput(-1, "No drive found!");
        return rc;
    }
    if (!detailedStatus->Empty() || drives->getCount() == 0)
        return handleOuput(-1, std::string());

    PhysicalDevice* pd = drives->get(0);
    uint16_t enclosure = kNoEnclosureDeviceId;
    uint8_t slot = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    std::string name = drivePath(getControllerNumber(), enclosure, slot);
    uint8_t valid = 0;
    rc = pd->isPdValidToReplaceMissing(&valid);
    int status = 0;
    if (rc != 0) {
        status = rc;
    } else if (valid != 1) {
        addDriveStatus(name, "Operation not allowed.", -1);
        return handleOuput(-1, std::string());
    } else {
        status = pd->replaceMissingDrive(arrayRef, static_cast<uint8_t>(row));
    }
    char message[256] = "-";
    if (status != 0)
        getFWErrorMsg(status, message, sizeof message);
    addDriveStatus(name, message, status);
    return handleOuput(status, std::string());
}
