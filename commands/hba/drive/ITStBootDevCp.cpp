#include "commands/hba/drive/ITStBootDevCp.h"

#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/MpiPages.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITStBootDevCp);

namespace {

using it_request::get;
using it_request::PageRequest;
using it_request::put;

constexpr uint8_t kBiosPage = 2;
constexpr uint32_t kBiosPage2Bytes = sizeof(MpiBiosPage2);
constexpr uint8_t kTapeDevice = 1;
constexpr size_t kRequestedForm = offsetof(MpiBiosPage2, reqBootDeviceForm);
constexpr size_t kRequested = offsetof(MpiBiosPage2, requestedBootDevice);
constexpr size_t kAlternateForm = offsetof(MpiBiosPage2, reqAltBootDeviceForm);
constexpr size_t kAlternate = offsetof(MpiBiosPage2, requestedAltBootDevice);
constexpr size_t kCurrentForm = offsetof(MpiBiosPage2, currentBootDeviceForm);
constexpr size_t kCurrent = offsetof(MpiBiosPage2, currentBootDevice);
constexpr size_t kSlot = offsetof(MpiBootDevice, slot);
constexpr const char* kReboot = "Please reboot the system for the changes to take effect.";

int sendBiosPage2(uint8_t kind, uint32_t ctrlId, PageRequest& request, uint8_t action)
{
    request.set(action, kBiosPage, 0, 2, kBiosPage2Bytes / 4, 0, 0, 1);
    return it_request::sendConfigPage(kind, ctrlId, request);
}

}  // namespace

CommandProcessor* ITStBootDevCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITStBootDevCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITStBootDevCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_DRV_STATE});
}

bool ITStBootDevCp::removeBootDevice(uint8_t* page, const Drive& drive)
{
    const uint8_t form = page[kRequestedForm];
    if (form == MPI_BIOS_BOOT_FORM_SAS_WWID) {
        if (get<uint64_t>(page + kRequested) != drive.sasAddress)
            return false;
        put<uint64_t>(page + kRequested, 0);
        put<uint64_t>(page + kCurrent, 0);
    } else if (form == MPI_BIOS_BOOT_FORM_ENCLOSURE_SLOT) {
        // A drive outside an enclosure is matched by its slot alone.
        if (get<uint16_t>(page + kRequested + kSlot) != drive.slot ||
            (drive.inEnclosure && get<uint64_t>(page + kRequested) != drive.enclosureId))
            return false;
        if (drive.inEnclosure) {
            put<uint64_t>(page + kRequested, 0);
            put<uint64_t>(page + kCurrent, 0);
        }
        put<uint16_t>(page + kRequested + kSlot, 0);
        put<uint16_t>(page + kCurrent + kSlot, 0);
    } else {
        return false;
    }
    page[kRequestedForm] = MPI_BIOS_BOOT_FORM_NONE;
    page[kCurrentForm] = MPI_BIOS_BOOT_FORM_NONE;
    return true;
}

void ITStBootDevCp::removeAlternate(uint8_t* page, const Drive& drive)
{
    const uint8_t form = page[kAlternateForm];
    if (form == MPI_BIOS_BOOT_FORM_SAS_WWID && get<uint64_t>(page + kAlternate) == drive.sasAddress) {
        put<uint64_t>(page + kAlternate, 0);
        page[kAlternateForm] = MPI_BIOS_BOOT_FORM_NONE;
    } else if (form == MPI_BIOS_BOOT_FORM_ENCLOSURE_SLOT &&
               get<uint64_t>(page + kAlternate) == drive.enclosureId &&
               get<uint16_t>(page + kAlternate + kSlot) == drive.slot) {
        put<uint64_t>(page + kAlternate, 0);
        put<uint16_t>(page + kAlternate + kSlot, 0);
    }
}

bool ITStBootDevCp::setBootDevice(uint8_t* page, const Drive& drive, unsigned mappingMode)
{
    if (mappingMode == 0) {
        page[kRequestedForm] = MPI_BIOS_BOOT_FORM_SAS_WWID;
        put<uint64_t>(page + kRequested, drive.sasAddress);
        return true;
    }
    if (mappingMode == 1) {
        page[kRequestedForm] = MPI_BIOS_BOOT_FORM_ENCLOSURE_SLOT;
        put<uint64_t>(page + kRequested, drive.enclosureId);
        put<uint16_t>(page + kRequested + kSlot, drive.slot);
        return true;
    }
    return false;
}

int ITStBootDevCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITStBootDevCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_BOOTDRIVE) == 0)
        return handleOuput(-1, "Un-supported command");

    ArrayList<unsigned short> drives(4);
    const bool printedBefore = rootOutputDone;
    int rc = hlExtractDriveList(controller, cmd, &drives);
    if (rc != 0 || drives.getCount() == 0) {
        if (rootOutputDone && !printedBefore)
            return rootPrintedStatus;
        return handleOuput(-1, "No drive found!");
    }
    debugLog(4, "ITStBootDevCp::process - Drive count:%d", drives.getCount());
    if (drives.getCount() > 1)
        return handleOuput(-1, "Only one drive can be set/unset as Boot Drive.");
    _ZR_PD_INFO pd{};
    if (ITUtils::getPdInfo(kind, ctrlId, drives.get(0), &pd, true) != 0) {
        handleOuput(-1, "Failed to get PD Information");
        return -1;
    }
    if (pd.deviceType == kTapeDevice)
        return handleOuput(-1, "Tape devices cannot be set as boot drives.");
    const Drive drive{pd.pathSasAddr[0], pd.enclosureLogicalId, pd.slotNumber, pd.enclDeviceId != 0xFFFF};
    const std::string path = drivePath(getControllerNumber(), pd.enclDeviceId, pd.slotNumber);

    // The NVRAM copy is what the writes below change and the next start
    // runs: a boot device set or taken out since the last start is in it.
    PageRequest request(PageRequest::kHead + kBiosPage2Bytes);
    rc = sendBiosPage2(kind, ctrlId, request, it_request::kReadNvram);
    if (rc != 0) {
        addDriveStatus(path, "Unable to retrieve BIOS pages", rc);
        return handleOuput(rc, "");
    }
    uint8_t* page = request.page();

    if (options.countKey(cur::TOKEN_OFF) > 0) {
        *operationName = "Set Boot Drive off";
        if (!removeBootDevice(page, drive)) {
            addDriveStatus(path, "Not a valid boot device.", -1);
            return handleOuput(-1, "");
        }
        rc = sendBiosPage2(kind, ctrlId, request, it_request::kWriteNvram);
        addDriveStatus(path, rc != 0 ? "Unable to set BIOS pages." : "", rc);
        return handleOuput(rc, kReboot);
    }

    *operationName = "Set Boot Drive";
    // The mapping mode is known before anything is written, so a mode that
    // names no form leaves the page as it was.
    uint8_t ioc8[ITUtils::kIocPage8Size] = {};
    rc = ITUtils::getIocPage8(kind, ctrlId, ioc8);
    if (rc != 0) {
        addDriveStatus(path, "Cannot retreive IOC Page 8.", rc);
        return handleOuput(rc, "");
    }
    const unsigned mode = (get<uint16_t>(ioc8 + offsetof(MpiIocPage8, flags)) & MPI_IOC8_MAPPING_MODE_MASK) >>
                          MPI_IOC8_MAPPING_MODE_SHIFT;
    if (mode > 1) {
        addDriveStatus(path, "Error setting boot device.", -1);
        return handleOuput(-1, "");
    }
    removeAlternate(page, drive);
    rc = sendBiosPage2(kind, ctrlId, request, it_request::kWriteNvram);
    if (rc == 0) {
        setBootDevice(page, drive, mode);
        rc = sendBiosPage2(kind, ctrlId, request, it_request::kWriteNvram);
    }
    if (rc != 0) {
        addDriveStatus(path, "Error setting boot device.", rc);
        return handleOuput(rc, "");
    }
    return handleOuput(0, kReboot);
}
