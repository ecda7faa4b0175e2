/*
 * Shows one kind of status for the selected drives of a RAID controller: the progress of a
 * long-running operation, the raw SMART bytes, or one of two sorts of error counters. process
 * picks the form from the options, has extractDriveList fill the drives and the empty slots, and
 * hands each drive to the step for that form. The steps add rows to the response or entries to the
 * detailed status, and failWith keeps a failure in overall. Error counter rows and the need for a
 * PHY legend are held in members until the loop ends, then finish() closes the command.
 */
#include "commands/raid/drive/ShowDrvOpStatus.h"

#include <cstdio>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"

PROCESSOR_BINDING(ShowDrvOpStatus);

namespace {

using Form = ShowDrvOpStatus::Form;

// Progress runs to 65535, so this value means finished. percentOf gives 100 for it alone: 65534
// still gives 6553400 / 65535 = 99.
constexpr uint16_t kComplete = 0xFFFF;
constexpr uint32_t kSmartSize = 512;
// Both page walks take this as the size of the buffer from getDrvErrCounters and use it as their
// outer bound.
constexpr uint32_t kCounterPageSize = 512;

// One row per form, in the order of the enum: its option, the operation
// name, and for the progress forms the bit of the drive's running
// operations and its progress pair.
struct FormRow {
    int key;
    Form form;
    const char* name;
    uint32_t bit;
    // A pointer to member lets showProgress read whichever pair the row names. It is null for the
    // three forms without progress, which process sends to other steps.
    ZR_PD_PROGRESS_PAIR ZR_PD_PROGRESS::*pair;
};

// Forms can share a pair: copyback reads the rebuild pair, and initialisation, erase and sanitize
// read the clear pair. The operation bit is what tells whose numbers the pair holds, so it has to
// be tested before the pair is used.
constexpr FormRow kForms[] = {
    {cur::TOKEN_REBUILD, Form::Rebuild, "Show Drive Rebuild Status", ZR_PD_OP_REBUILD,
     &ZR_PD_PROGRESS::rebuild},
    {cur::TOKEN_COPYBACK, Form::Copyback, "Show Drive Copyback Status", ZR_PD_OP_COPYBACK,
     &ZR_PD_PROGRESS::rebuild},
    {cur::TOKEN_INITIALIZATION, Form::Init, "Show Drive Initialization Status", ZR_PD_OP_CLEAR,
     &ZR_PD_PROGRESS::clear},
    {cur::TOKEN_ERASE, Form::Erase, "Show Drive Erase Status", ZR_PD_OP_ERASE, &ZR_PD_PROGRESS::clear},
    {cur::TOKEN_SANITIZE, Form::Sanitize, "Show Drive Sanitize Status", ZR_PD_OP_SANITIZE,
     &ZR_PD_PROGRESS::clear},
    {cur::TOKEN_PATROLREAD, Form::PatrolRead, "Show Drive Patrolread Status", ZR_PD_OP_PATROL_READ,
     &ZR_PD_PROGRESS::patrolRead},
    {cur::TOKEN_SMART, Form::Smart, "Show Drive Smart Information", 0, nullptr},
    {cur::TOKEN_PHY_ERROR_COUNTERS, Form::PhyCounters, "Show Phy Error Counters", 0, nullptr},
    {cur::TOKEN_ERRORCOUNTERS, Form::ErrorCounters, "Show Drive/Cable Error Counters", 0, nullptr},
};

// Indexes by enum value, so the table and the enum must keep the same order: Form::Smart is 6 and
// has to find the seventh row. A form added to one needs its row at the same place in the other.
const FormRow& rowOf(Form form) { return kForms[static_cast<int>(form)]; }

// Fills the same three columns as the running and paused cases, so the rows of a table keep one
// shape. The caller has already set Drive-ID.
void notInProgress(json::Object& row)
{
    row["Progress%"] = json::String("-");
    row["Status"] = json::String("Not in progress");
    row["Estimated Time Left"] = json::String("-");
}

}  // namespace

CommandProcessor* ShowDrvOpStatus::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<ShowDrvOpStatus>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ShowDrvOpStatus::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_DRV_OPER_STAT});
}

// The first table row whose option is present wins, so rebuild given together with erase shows the
// rebuild. With none of the options the form is Rebuild.
ShowDrvOpStatus::Form ShowDrvOpStatus::formOf(KeyValueListHandle& options)
{
    for (const FormRow& row : kForms)
        if (options.countKey(row.key) > 0)
            return row.form;
    return Form::Rebuild;
}

// A code of 0 leaves overall alone, so a later good drive does not wipe out an earlier failure.
// Among several failures the last one sets the status.
void ShowDrvOpStatus::failWith(int code)
{
    if (code != 0)
        overall = overallOf(code);
}

// An EPD's initialisation and erase are its virtual drive's.
void ShowDrvOpStatus::showEpdProgress(Form form, const LoopDrive& drive, bool pointInTime)
{
    json::Object row;
    row["Drive-ID"] = json::String(drive.name);
    // Failures fail the command: a row hidden under a success would be lost.
    VirtualDisk* vd = nullptr;
    int rc = drive.pd->getPdVdConfig(&vd);
    if (rc != 0 || !vd) {
        // A call that succeeds but gives no virtual drive has no code of its own, so -1 stands in
        // and the drive still counts as failed.
        rc = rc != 0 ? rc : -1;
        addDriveStatus(drive.name, "failed reading drive config info ", rc);
        failWith(rc);
        return;
    }
    ZR_LD_PROGRESS progress = {};
    rc = vd->getVdProgress(reinterpret_cast<uint8_t*>(&progress));
    if (rc != 0) {
        addDriveStatus(drive.name, firmwareText(rc), rc);
        failWith(rc);
        return;
    }
    // An erase runs on the consistency check's pair.
    bool erase = form == Form::Erase;
    uint16_t done = erase ? progress.ccProgress : progress.initProgress;
    uint16_t seconds = erase ? progress.ccSeconds : progress.initSeconds;
    // The pair is used only while the operation's active bit is set; otherwise the row says so and
    // the numbers are ignored.
    if ((progress.active & (erase ? kLdOpErase : kLdOpInit)) == 0) {
        notInProgress(row);
    } else {
        row["Progress%"] = json::Signed(percentOf(done));
        if (done == kComplete) {
            row["Status"] = json::String("Completed");
            row["Estimated Time Left"] = json::String("-");
        } else {
            // getEstimatedTimeLeft writes with a fixed limit of 128 bytes, so this buffer must not
            // be smaller.
            char left[128];
            getEstimatedTimeLeft(done, seconds, pointInTime, left);
            row["Status"] = json::String("In progress");
            row["Estimated Time Left"] = json::String(left);
        }
    }
    responseArray->Insert(row);
}

// Handles the six progress forms for one drive, using progress already read by process.
// Initialisation and erase of an EPD go to showEpdProgress, which asks the virtual drive instead.
void ShowDrvOpStatus::showProgress(Form form, const LoopDrive& drive, const ZR_PD_PROGRESS& progress,
                                   bool pointInTime)
{
    addDriveStatus(drive.name, "-", 0);
    if (drive.epd && (form == Form::Init || form == Form::Erase)) {
        showEpdProgress(form, drive, pointInTime);
        return;
    }
    const FormRow& f = rowOf(form);
    uint32_t bit = f.bit;
    uint32_t active = progress.active;
    uint32_t paused = progress.paused;
    json::Object row;
    row["Drive-ID"] = json::String(drive.name);
    bool sanitize = form == Form::Sanitize;
    // Sanitize looks at the active bit alone, while the other forms also count a paused operation
    // as present. Where both bits are set, the next branch lets paused win over active.
    if (sanitize ? (active & bit) == 0 : ((active | paused) & bit) == 0) {
        notInProgress(row);
    } else if (!sanitize && (paused & bit) != 0) {
        row["Progress%"] = json::String("-");
        row["Status"] = json::String("Paused");
        row["Estimated Time Left"] = json::String("-");
    } else {
        const ZR_PD_PROGRESS_PAIR& pair = progress.*f.pair;
        uint16_t done = pair.progress;
        row["Progress%"] = json::Signed(percentOf(done));
        bool complete = done == kComplete;
        row["Status"] = json::String(complete ? "Completed" : "In progress");
        std::string left = "-";
        // The time left stays "-" for a finished operation, for sanitize, and on a controller
        // without point-in-time progress.
        if (!complete && !sanitize && pointInTime)
            left = pointInTimeLeft(done, pair.elapsedSeconds);
        row["Estimated Time Left"] = json::String(left);
    }
    responseArray->Insert(row);
}

void ShowDrvOpStatus::showSmart(const LoopDrive& drive)
{
    uint8_t intf = 0;
    drive.pd->getDeviceInterface(&intf);
    uint8_t data[kSmartSize] = {};
    char title[128];
    // A drive without an enclosure is titled without the /e part, for example /c0/s3 instead of
    // /c0/e252/s3.
    if (drive.enclosure == kNoEnclosureDeviceId)
        std::snprintf(title, sizeof title, "Smart Data Info /c%d/s%d", getControllerNumber(), drive.slot);
    else
        std::snprintf(title, sizeof title, "Smart Data Info /c%d/e%d/s%d", getControllerNumber(),
                      drive.enclosure, drive.slot);
    int rc = drive.pd->PdSmartInfo(data, kSmartSize, intf);
    if (rc == 0) {
        std::string hex;
        // Each byte becomes two hex digits and a space, so 0x0a is written "0a " and the 512 bytes
        // take 1536 characters.
        hex.reserve(3 * kSmartSize);
        for (uint8_t byte : data) {
            char two[4];
            std::snprintf(two, sizeof two, "%.2x ", byte);
            hex += two;
        }
        (*responseData)[title] = json::String(hex.c_str(), 1);
    }
    *operationName = "Show Drive Smart Info";
    std::string text;
    if (rc != 0) {
        text = firmwareText(rc);
        // The hex block is left out on failure, but the loop in process goes on to the next drive.
        failWith(rc);
    }
    addDriveStatus(drive.name, text, rc);
}

// Returns true also for a drive it refuses, so one unsuitable drive does not stop the others. The
// interface decides how the page is read: SATA event counters or the SAS port log.
bool ShowDrvOpStatus::showPhyCounters(const LoopDrive& drive)
{
    uint8_t intf = 0;
    drive.pd->getDeviceInterface(&intf);
    if (intf != INTF_TYPE_SAS && intf != INTF_TYPE_SATA) {
        refuse(drive, "phy error counters is not supported for the device");
        return true;
    }
    uint8_t* raw = nullptr;
    int rc = drive.pd->getDrvErrCounters(&raw);
    // Takes ownership before rc is checked, so the array is freed on the failure paths too.
    std::unique_ptr<uint8_t[]> page(raw);
    if (rc != 0) {
        refuse(drive, "failed reading drive phy error counters", rc);
        return true;
    }
    if (!page) {
        refuse(drive, "ResRepPhy is NULL");
        return true;
    }
    if (intf == INTF_TYPE_SATA) {
        json::Object counters;
        walkSataPhyEvents(page.get(), kCounterPageSize, counters);
        (*responseData)[drive.name] = counters;
        return true;
    }
    json::Object row;
    row["Drive-ID"] = json::String(drive.name);
    json::Array rows;
    // A page with the wrong code ends the whole command: the error is printed here, and false
    // makes process return without finish().
    if (!walkSasPortLog(page.get(), kCounterPageSize, row, rows)) {
        handleOuput(-1, "Could not find Protocol Specific Code");
        return false;
    }
    if (!rows.Empty()) {
        (*responseData)[drive.name] = rows;
        // Remembered so that process adds the legend once, after the loop; it explains the SAS
        // column names.
        sasCounters = true;
    }
    return true;
}

// The row goes to the errorCounters member, because process puts the rows of drives and empty
// slots into one table. The status entry is added whether or not the read worked.
void ShowDrvOpStatus::showErrorCounters(const LoopDrive& drive)
{
    int driveCounter = 0;
    int slotCounter = 0;
    int rc = drive.pd->getPdErrorStats(&driveCounter, &slotCounter);
    if (rc == 0) {
        json::Object row;
        row["Drive"] = json::String(drive.name);
        row["Error counter for Drive"] = json::Signed(driveCounter);
        row["Error counter for Slot"] = json::Signed(slotCounter);
        errorCounters.Insert(row);
    }
    addDriveStatus(drive.name, "-", rc);
    failWith(rc);
}

// A slot without a drive has the slot's counter only.
void ShowDrvOpStatus::showEmptySlot(CpController* controller, EnclSlotId* slot)
{
    uint16_t enclosure = slot->getEnclId();
    uint16_t number = slot->getSlotId();
    std::string name = drivePath(getControllerNumber(), enclosure, number);
    debugLog(3, "ShowDrvOpStatus::process processing for drive=%s", name.c_str());
    ZR_PD_ERROR_STATS table{};
    // Byte 0 = 0 reads, byte 1 = 2 the slot table; bytes 2-3 the slot, 4-5
    // the enclosure.
    uint32_t word0 = uint32_t{2} << 8 | uint32_t{number} << 16;
    // For slot 5 word0 is 0x200 | 0x50000 = 0x00050200, and the enclosure follows as the second
    // word.
    DcmdMfiDpParams params(ZR_DCMD_PD_ERROR_STATS, word0, enclosure, 0, &table, sizeof table, sizeof table, 0,
                           0);
    Controller* domain = controller->getController();
    int rc = domain ? domain->execute(&params) : -1;
    debugLog(3, "ShowDrvOpStatus::process get DCMD_PD_ERROR_STATS=%d", rc);
    std::string text = "-";
    // The reply is a table indexed by slot number, so the number is checked against its length
    // before the lookup. A slot beyond it becomes -1 below and is reported as a failure.
    if (rc == 0 && number < ZR_PD_ERROR_COUNTERS) {
        json::Object row;
        row["Drive"] = json::String(name);
        row["Error counter for Drive"] = json::String("-");
        row["Error counter for Slot"] = json::Signed(table.counters[number]);
        errorCounters.Insert(row);
    } else {
        if (rc == 0)
            rc = -1;
        text = firmwareText(rc);
        failWith(rc);
    }
    addDriveStatus(name, text, rc);
}

// Order matters here: the manager and adapter come first, then the form, then the drive list, then
// one step per drive. The collected tables must be in the response before finish().
int ShowDrvOpStatus::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "ShowDrvOpStatus::process");
    if (int rc = openManager(controller, cmd))
        return rc;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Failed to communicate with the Controller");
    KeyValueListHandle options(cmd);
    Form form = formOf(options);
    if (form == Form::Sanitize) {
        // Both flags start at 0, so a query that leaves its flag untouched counts as no support.
        // Either capability is enough to go on.
        uint32_t sanitize = 0;
        uint32_t overwrite = 0;
        adapter->isSanitizeSupported(&sanitize);
        adapter->isSanitizeOverwriteParamsSupported(&overwrite);
        if (sanitize == 0 && overwrite == 0) {
            handleOuput(-1, "Sanitize is not supported on this controller.");
            return -1;
        }
    }
    bool pointInTime = adapter->isPointInTimeProgressSupported();

    ArrayList<PhysicalDevice*> drives(4);
    ArrayList<EnclSlotId*> emptySlots(4);
    int rc = extractDriveList(controller, cmd, &drives, &emptySlots);
    // Entries already in the detailed status set overall to 255 before the first drive is shown;
    // good drives later do not clear it.
    if (!detailedStatus->Empty())
        overall = 0xFF;
    if (rc != 0) {
        debugLog(3, "ShowDrvOpStatus::process extractDriveList failed with %d", rc);
        // Error counters go on after a failed drive list, because an empty slot still has a slot
        // counter to show. The other forms need a drive and stop here.
        if (form != Form::ErrorCounters) {
            handleOuput(-1, "No drive found!");
            return overallOf(rc);
        }
        *operationName = rowOf(form).name;
        for (uint16_t i = 0; i < emptySlots.getCount(); ++i) {
            showEmptySlot(controller, emptySlots.get(i));
            // Each slot object is released once shown, so the list's entries must not be used
            // after this loop.
            delete emptySlots.get(i);
        }
    }
    *operationName = rowOf(form).name;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        LoopDrive drive = describe(drives.get(i), false);
        debugLog(4, "ShowDrvOpStatus::process processing the drive %s isEPD=%d", drive.name.c_str(),
                 drive.epd);
        ZR_PD_PROGRESS progress = {};
        // Progress is read for every form, SMART and the counters included. A drive that fails
        // this read gets a status entry and is skipped.
        int status = drive.pd->getProgress(reinterpret_cast<uint8_t*>(&progress));
        debugLog(4, "ShowDrvOpStatus::process calling getProgress with active=0x%lx pause=0x%lx",
                 static_cast<unsigned long>(progress.active), static_cast<unsigned long>(progress.paused));
        if (status != 0) {
            failWith(status);
            addDriveStatus(drive.name, firmwareText(status), status);
            continue;
        }
        if (form == Form::PhyCounters) {
            if (!showPhyCounters(drive))
                return -1;
        } else if (form == Form::ErrorCounters) {
            showErrorCounters(drive);
        } else if (form == Form::Smart) {
            showSmart(drive);
        } else {
            showProgress(form, drive, progress, pointInTime);
        }
    }
    if (!errorCounters.Empty())
        (*responseData)["Error Counters"] = errorCounters;
    if (sasCounters)
        (*responseData)["Legacy Message"] = json::String(getPhyErrLegend());
    return finish();
}
