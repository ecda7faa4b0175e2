// The frame the drive operation processors share: the command's RAID
// manager, the selected drives in list order, each drive's ids and name,
// one Detailed Status row per drive and the command's 8-bit overall status,
// which the last failure sets and which no failure leaves at 0.
#pragma once

#include <cstdint>
#include <string>

#include "base/ArrayList.h"
#include "base/DrivePath.h"
#include "cli/NXCliRootCp.h"

class PhysicalDevice;
class VirtualDisk;

// One drive of the loop.
struct LoopDrive {
    PhysicalDevice* pd = nullptr;
    uint16_t enclosure = kNoEnclosureDeviceId;
    uint8_t slot = 0;
    bool epd = false;
    // The virtual drive an EPD is exposed through; null for a drive that is
    // none or whose virtual drive cannot be found.
    VirtualDisk* vd = nullptr;
    std::string name;
};

class DriveOpLoop : public NXCliRootCp {
public:
    // The overall status a failing code leaves: its low 8 bits, or 255 when
    // they are 0.
    static uint8_t overallOf(int code);

protected:
    // Makes the controller's RAID manager the command's. 0 to go on, else
    // the command's result, its block printed (with noManager when there is
    // no manager).
    int openManager(CpController* controller, CmdObject* cmd,
                    const char* noManager = "Memory Allocation Failed");
    // The selected drives. 0 to go on, else the expansion's result, its
    // block printed; drives or enclosures not found make the overall status
    // 255.
    int selectDrives(CpController* controller, CmdObject* cmd, ArrayList<PhysicalDevice*>* drives);
    // The drive's ids, EPD flag and name; with wantVd, an EPD's virtual drive.
    LoopDrive describe(PhysicalDevice* pd, bool wantVd);
    // A drive the program itself refuses: the row and overall status 255.
    void refuse(const LoopDrive& drive, const std::string& text, int code = -1);
    // A request's outcome: "-" and 0, or the firmware's text and the code.
    void report(const LoopDrive& drive, int code);
    std::string firmwareText(int code);
    // The final block: the operation name with " Succeeded." or " Failed.".
    // Returns what the run exits with, non-zero when any block printed
    // failed.
    int finish();

    RaidManager* manager = nullptr;
    uint8_t overall = 0;
};
