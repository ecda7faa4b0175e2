#include "commands/raid/drive/ResetDrvPhyErrorCcounters.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrPdRequests.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ResetDrvPhyErrorCcounters);

namespace {

constexpr long kTypeDrive = 1;
constexpr long kTypeSlot = 2;
constexpr uint8_t kClear = 1;

// The overall status keeps a failure's low byte, never a 0 that would read
// as success.
uint8_t overallOf(int status)
{
    auto low = static_cast<uint8_t>(status & 0xFF);
    return low != 0 ? low : 0xFF;
}

struct SlotList {
    ArrayList<EnclSlotId*> slots{4};
    ~SlotList()
    {
        for (uint16_t i = 0; i < slots.getCount(); ++i)
            delete slots.get(i);
    }
};

}  // namespace

CommandProcessor* ResetDrvPhyErrorCcounters::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<ResetDrvPhyErrorCcounters>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ResetDrvPhyErrorCcounters::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_RESET_PHY_ERROR});
}

int ResetDrvPhyErrorCcounters::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ResetDrvPhyErrorCcounters::process");
    if (!cmd)
        return handleOuput(-1, std::string());
    RaidManager* manager = rootRaidManager;
    if (!manager)
        return handleOuput(-1, "Memory Allocation Failed");
    KeyValueListHandle options(cmd);
    bool errorCounters = options.countKey(cur::TOKEN_ERRORCOUNTERS) > 0;
    // The whole number: a value past a byte names no other type.
    KeyValue* typeValue = options.getKeyValue(cur::TOKEN_RAID_TYPE);
    long type = typeValue ? std::strtol(typeValue->getValueCStr(), nullptr, 10) : 0;
    uint8_t number = static_cast<uint8_t>(getControllerNumber());
    uint8_t overall = 0;

    auto drives = std::make_unique<ArrayList<PhysicalDevice*>>(4);
    SlotList empty;
    int r = extractDriveList(controller, cmd, drives.get(), &empty.slots);
    // The expansion's own rows (selection errors), told apart from the
    // rows of the resets that follow.
    size_t selectionRows = detailedStatus->Size();
    if (r != 0) {
        if (!errorCounters) {
            handleOuput(-1, "No drive found!");
            return r;
        }
        *operationName = "Reset Cable Error Counters";
        for (uint16_t i = 0; i < empty.slots.getCount(); ++i) {
            EnclSlotId* slot = empty.slots.get(i);
            std::string name = drivePath(number, slot->getEnclId(), slot->getSlotId());
            if (type != kTypeSlot) {
                addDriveStatus(name, "Drive is not present. Please use type = 2", -1);
                overall = 0xFF;
                continue;
            }
            DcmdMailbox mailbox;
            mailbox.set8(0, kClear).set8(1, static_cast<uint8_t>(kTypeSlot)).set16(2, slot->getSlotId());
            mailbox.set16(4, slot->getEnclId());
            int rc = sendDcmd(controller->getController(), ZR_DCMD_PD_ERROR_STATS, mailbox, nullptr, 0);
            char text[256] = "-";
            if (rc != 0) {
                overall = overallOf(rc);
                getFWErrorMsg(rc, text, sizeof text);
            }
            addDriveStatus(name, text, rc);
        }
    }
    if (selectionRows > 0)
        overall = 0xFF;
    if (drives->getCount() == 0) {
        // Empty slots alone are a command of their own.
        if (errorCounters && empty.slots.getCount() > 0)
            return handleOuput(overall, std::string());
        return handleOuput(-1, "No drives found\n");
    }
    for (uint16_t i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* pd = drives->get(i);
        uint16_t enclosure = kNoEnclosureDeviceId;
        uint8_t slot = 0;
        pd->getEnclDeviceId(&enclosure);
        pd->getSlotNumber(&slot);
        std::string name = drivePath(number, enclosure, slot);
        debugLog(4, "Processing details of the drive %s", name.c_str());
        int rc = 0;
        if (!errorCounters) {
            *operationName = "Reset Drive PhyErrorCounters";
            rc = pd->resetDrvErrCounters();
        } else {
            *operationName = "Reset Cable/Drive Error Counters";
            if (type != kTypeDrive && type != kTypeSlot) {
                addDriveStatus(name, "Invalid type. Please use type = 1 or 2", -1);
                overall = 0xFF;
                continue;
            }
            rc = pd->resetPdErrorStats(static_cast<int>(type));
        }
        char text[256] = "-";
        if (rc != 0) {
            overall = overallOf(rc);
            getFWErrorMsg(rc, text, sizeof text);
        }
        addDriveStatus(name, text, rc);
    }
    return handleOuput(overall, std::string());
}
