#include "commands/raid/drive/DriveOpLoop.h"

#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/Controller.h"

uint8_t DriveOpLoop::overallOf(int code)
{
    if (code == 0)
        return 0;
    auto low = static_cast<uint8_t>(code & 0xFF);
    return low != 0 ? low : 0xFF;
}

int DriveOpLoop::openManager(CpController* controller, CmdObject* cmd, const char* noManager)
{
    if (!cmd || !controller)
        return handleOuput(-1, "");
    manager = RaidManager::getInstance(controller->getController());
    rootRaidManager = manager;
    if (!manager)
        return handleOuput(-1, noManager);
    return 0;
}

int DriveOpLoop::selectDrives(CpController* controller, CmdObject* cmd, ArrayList<PhysicalDevice*>* drives)
{
    int rc = extractDriveList(controller, cmd, drives, nullptr);
    if (rc != 0) {
        handleOuput(-1, "No drive found!");
        return rc;
    }
    if (!detailedStatus->Empty())
        overall = 0xFF;
    return 0;
}

LoopDrive DriveOpLoop::describe(PhysicalDevice* pd, bool wantVd)
{
    LoopDrive drive;
    drive.pd = pd;
    uint32_t epd = 0;
    pd->getEnclDeviceId(&drive.enclosure);
    pd->getSlotNumber(&drive.slot);
    pd->isPdEpd(&epd);
    drive.epd = epd != 0;
    if (drive.epd && wantVd && pd->getPdVdConfig(&drive.vd) != 0)
        drive.vd = nullptr;
    drive.name = drivePath(getControllerNumber(), drive.enclosure, drive.slot);
    return drive;
}

void DriveOpLoop::refuse(const LoopDrive& drive, const std::string& text, int code)
{
    overall = 0xFF;
    addDriveStatus(drive.name, text, code);
}

std::string DriveOpLoop::firmwareText(int code)
{
    char text[256] = {};
    getFWErrorMsg(code, text, sizeof text);
    return text;
}

void DriveOpLoop::report(const LoopDrive& drive, int code)
{
    if (code == 0) {
        addDriveStatus(drive.name, "-", 0);
        return;
    }
    overall = overallOf(code);
    addDriveStatus(drive.name, firmwareText(code), code);
}

int DriveOpLoop::finish()
{
    int rc = handleOuput(overall, "");
    return rc == 0 && rootPrintedStatus != 0 ? 0xFF : rc;
}
