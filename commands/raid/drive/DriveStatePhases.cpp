#include "commands/raid/drive/DriveStatePhases.h"

#include <cstdlib>
#include <iterator>

#include "base/CmdObject.h"
#include "base/Resource.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

const char* resource(ResourceText n) { return Resource::getInstance()->getString(n); }

// A validity query that fails refuses the drive with its status rather
// than letting the change go on unchecked.
void query(DriveStep& step, int (PhysicalDevice::*test)(uint8_t*))
{
    int rc = (step.pd->*test)(&step.valid);
    if (rc != 0)
        step.status = rc;
}

VirtualDisk* epdVolume(DriveStep& step)
{
    VirtualDisk* vd = nullptr;
    return step.pd->getPdVdConfig(&vd) == 0 ? vd : nullptr;
}

// The EPD volume goes, unless it holds an operating system or a file
// system and force was not given.
void deleteEpdVolume(DriveStep& step)
{
    VirtualDisk* vd = epdVolume(step);
    if (!vd) {
        step.status = -1;
        return;
    }
    if (!step.force && vd->isOsPresent() != 0) {
        step.refusal = "JBOD has OS/FS, Use 'force' option.";
        return;
    }
    step.status = step.manager->deleteVd(vd, 0, 0, 0);
}

void firstOnline(DriveStep& s)
{
    s.operation = "Set Drive Online";
    query(s, &PhysicalDevice::isPdValidToMakeOnLine);
    s.requested = ZR_PD_STATE_ONLINE;
}

void firstOffline(DriveStep& s)
{
    s.operation = "Set Drive Offline";
    query(s, &PhysicalDevice::isPdValidToMakeOffLine);
    s.requested = ZR_PD_STATE_OFFLINE;
}

void firstJbod(DriveStep& s)
{
    s.operation = resource(kMsgSetDriveJbod);
    if (s.jbodMode) {
        query(s, &PhysicalDevice::isMakesystemAllowed);
        s.requested = ZR_PD_STATE_SYSTEM;
    } else {
        s.requested = kRequestEpd;
    }
}

void firstGood(DriveStep& s)
{
    s.operation = "Set Drive Good";
    query(s, &PhysicalDevice::isPdValidToMakeUnConigured);
    s.requested = ZR_PD_STATE_UNCONFIGURED_GOOD;
    if (s.fwState == ZR_PD_STATE_SYSTEM && !s.force) {
        s.refusal = resource(s.pd->scanPdPartitions() ? kMsgDriveIsJbodWithOsFs : kMsgDriveIsJbod);
        return;
    }
    if (s.epd)
        s.valid = 1;
}

void firstBootDrive(DriveStep& s)
{
    s.operation = s.bootOn ? "Set Drive Boot Drive" : "Unset Drive Boot Drive";
    if (s.fwState != ZR_PD_STATE_SYSTEM && !s.epd)
        s.refusal = resource(kMsgDriveNotJbod);
}

void firstTaskMgmt(DriveStep& s)
{
    s.operation = "Drive Task MGMT";
    uint16_t deviceId = 0;
    int rc = s.pd->getDeviceId(&deviceId);
    if (rc != 0) {
        s.status = rc;
        return;
    }
    DcmdMailbox mailbox;
    mailbox.set16(0, deviceId).set8(3, s.taskType);
    s.status = sendPrivateDcmd(s.controller, ZR_DCMD_PD_TASK_MGMT, mailbox, nullptr, 0, 0);
}

void firstMissing(DriveStep& s) { query(s, &PhysicalDevice::isPdValidToMarkMising); }

void firstSecurity(DriveStep& s)
{
    query(s, &PhysicalDevice::isenableSecurityOnJBODAllowed);
    if (s.epd && s.valid == 0)
        s.valid = 1;
}

void firstDelete(DriveStep& s)
{
    s.operation = "Delete JBOD Drive";
    s.valid = s.epd || s.fwState == ZR_PD_STATE_SYSTEM ? 1 : 0;
}

void secondState(DriveStep& s)
{
    s.status = s.requested == kRequestEpd ? s.pd->makeDriveAsEPD()
                                          : s.pd->setState(static_cast<uint8_t>(s.requested));
}

void secondMissing(DriveStep& s)
{
    s.operation = "Set Drive Missing";
    s.status = s.pd->markMissing();
}

void secondBootDrive(DriveStep& s)
{
    int rc = s.adapter->beginBIOSDataUpdate();
    if (rc == 0) {
        if (!s.bootOn) {
            rc = s.adapter->unsetBootVd();
        } else if (s.epd) {
            VirtualDisk* vd = epdVolume(s);
            rc = vd ? s.adapter->setBootVd(vd) : -1;
        } else {
            rc = s.adapter->setBootVd(s.pd);
        }
    }
    if (rc == 0)
        rc = s.adapter->endBIOSDataUpdate();
    s.status = rc;
}

void secondNothing(DriveStep&) {}

void secondSecurity(DriveStep& s)
{
    s.operation = resource(kMsgSetJbodSecurityOn);
    if (!s.epd) {
        s.status = s.pd->setJBODSecure();
        return;
    }
    VirtualDisk* vd = epdVolume(s);
    s.status = vd ? vd->makeSecure() : -1;
}

void secondDelete(DriveStep& s)
{
    if (s.epd) {
        deleteEpdVolume(s);
        return;
    }
    if (!s.force && s.pd->scanPdPartitions()) {
        s.refusal = resource(kMsgDriveIsJbodWithOsFs);
        return;
    }
    s.status = s.pd->setState(ZR_PD_STATE_UNCONFIGURED_GOOD);
}

void secondGood(DriveStep& s)
{
    if (s.epd)
        deleteEpdVolume(s);
    else
        s.status = s.pd->setState(ZR_PD_STATE_UNCONFIGURED_GOOD);
}

const DriveOptionRow kRows[] = {
    {cur::TOKEN_ONLINE, "online", firstOnline, secondState},
    {cur::TOKEN_OFFLINE, "offline", firstOffline, secondState},
    {cur::TOKEN_JBOD, "jbod", firstJbod, secondState},
    {cur::TOKEN_GOOD, "good", firstGood, secondGood},
    {cur::TOKEN_BOOTDRIVE, "bootdrive", firstBootDrive, secondBootDrive},
    {cur::TOKEN_TASKMGMT, "taskmgmt", firstTaskMgmt, secondNothing},
    {cur::TOKEN_MISSING, "missing", firstMissing, secondMissing},
    {cur::TOKEN_SECURITY, "security", firstSecurity, secondSecurity},
    {cur::TOKEN_DELETE, "delete", firstDelete, secondDelete},
};

}  // namespace

const DriveOptionRow* driveOptionRows(size_t* count)
{
    *count = std::size(kRows);
    return kRows;
}

const DriveOptionRow* selectDriveOption(KeyValueListHandle& options)
{
    for (const DriveOptionRow& row : kRows)
        if (options.countKey(row.key) > 0)
            return &row;
    return nullptr;
}

uint8_t taskTypeOf(KeyValueListHandle& options)
{
    struct Word {
        int key;
        uint8_t type;
    };
    static const Word kWords[] = {
        {cur::TOKEN_STOP, ZR_PD_TASK_STOP},
        {cur::TOKEN_RESET, ZR_PD_TASK_RESET},
        {cur::TOKEN_LUNRESET, ZR_PD_TASK_LUN_RESET},
    };
    KeyValue* task = options.getKeyValue(cur::TOKEN_TASKMGMT);
    int named = task ? std::atoi(task->getValueCStr()) : 0;
    for (const Word& w : kWords)
        if (named == w.key || options.countKey(w.key) > 0)
            return w.type;
    return 0;
}

bool bootDriveOn(KeyValueListHandle& options)
{
    KeyValue* boot = options.getKeyValue(cur::TOKEN_BOOTDRIVE);
    if (boot && std::atoi(boot->getValueCStr()) == cur::TOKEN_ON)
        return true;
    return options.countKey(cur::TOKEN_ON) > 0;
}
