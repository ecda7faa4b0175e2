#include "commands/raid/drive/SetDrvStateCp.h"

#include <memory>
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/drive/DriveStatePhases.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SetDrvStateCp);

namespace {

constexpr uint32_t kHbaFamilies[] = {CTRL_FAMILY_HOSTLINK_IT, CTRL_FAMILY_HOSTLINK_IT2};

bool isHba(CpController* controller)
{
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !domain->getControllerId())
        return false;
    uint32_t family = domain->getControllerId()->getFamily();
    for (uint32_t f : kHbaFamilies)
        if (family == f)
            return true;
    return false;
}

}  // namespace

CommandProcessor* SetDrvStateCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SetDrvStateCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SetDrvStateCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_DRV_STATE});
}

int SetDrvStateCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SetDrvStateCp::process");
    int status = 0;
    if (!cmd)
        return handleOuput(-1, std::string());
    if (isHba(controller))
        return handleOuput(-1, "Unsupported command for IT controller");
    description->clear();
    RaidManager* manager = rootRaidManager;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Memory Allocation Failed");
    uint32_t jbodMode = 0;
    adapter->getJBODState(&jbodMode);

    auto drives = std::make_unique<ArrayList<PhysicalDevice*>>(4);
    int rc = extractDriveList(controller, cmd, drives.get(), nullptr);
    if (rc != 0) {
        handleOuput(-1, "No drive found!");
        return rc;
    }
    if (!detailedStatus->Empty())
        status = -1;

    KeyValueListHandle options(cmd);
    const DriveOptionRow* option = selectDriveOption(options);
    if (!option)
        return handleOuput(-1, std::string());
    bool bootOn = option->key == cur::TOKEN_BOOTDRIVE && bootDriveOn(options);
    if (bootOn && drives->getCount() > 1)
        return handleOuput(-1, "Only one drive can be set as Boot Drive.");

    for (uint16_t i = 0; i < drives->getCount(); ++i) {
        DriveStep step;
        step.pd = drives->get(i);
        step.adapter = adapter;
        step.manager = manager;
        step.controller = controller->getController();
        step.jbodMode = jbodMode == 1;
        step.force = options.countKey(cur::TOKEN_FORCE) > 0;
        step.bootOn = bootOn;
        step.taskType = taskTypeOf(options);
        uint16_t enclosure = kNoEnclosureDeviceId;
        uint8_t slot = 0;
        uint32_t epd = 0;
        step.pd->getEnclDeviceId(&enclosure);
        step.pd->getSlotNumber(&slot);
        step.pd->getFwState(&step.fwState);
        step.pd->isPdEpd(&epd);
        step.epd = epd != 0;
        std::string name = drivePath(getControllerNumber(), enclosure, slot);
        debugLog(4, "SetDrvStateCp::process processing for drive=%s", name.c_str());

        option->first(step);
        if (!step.operation.empty())
            *operationName = step.operation;
        if (step.refusal.empty() && step.status == 0) {
            debugLog(4, "SetDrvStateCp::process drvstr=%s isOpValid=%d fwState=%d usrDrvState=%d",
                     name.c_str(), step.valid, step.fwState, step.requested);
            if (step.valid != 1)
                step.refusal = "Operation not allowed.";
            else if (step.fwState == step.requested)
                step.refusal = "Already in requested state.";
            else
                option->second(step);
            if (!step.operation.empty())
                *operationName = step.operation;
        }
        if (!step.refusal.empty()) {
            addDriveStatus(name, step.refusal, -1);
            status = -1;
        } else if (step.status != 0) {
            char text[256];
            getFWErrorMsg(step.status, text, sizeof text);
            addDriveStatus(name, text, step.status);
            status = step.status;
        } else {
            addDriveStatus(name, "-", 0);
        }
    }
    return handleOuput(status, std::string());
}
