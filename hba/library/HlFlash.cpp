#include "hba/library/HlFlash.h"

#include <cstring>
#include <vector>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlImageCheck.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlManPages.h"
#include "hba/library/HlOptionRom.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPhyLanes.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint32_t kHeadSize = 256;
constexpr uint32_t kCleanTimeout = 180;
constexpr uint8_t kPackageTypeMax = 3;
constexpr uint32_t kComponentMajor = 0x57;
constexpr uint32_t kMpi2Major = 0x17;

// Whether the last downgrade left its save file with nothing more to do:
// nothing was erased, or the pages went back after a good download.
bool gSaveFileDisposable = true;

// A request of a frame and its 20-byte reply.
MpiIoctl frameRequest(uint32_t ctrlId, void* frame, uint32_t frameSize, MpiDefaultReply* reply)
{
    MpiIoctl ioctl{};
    ioctl.ctrlId = ctrlId;
    ioctl.pMessageFrame = frame;
    ioctl.messageFrameSize = frameSize;
    ioctl.pReplyFrame = reply;
    ioctl.replyFrameSize = sizeof *reply;
    return ioctl;
}

bool isGenericData(const LibCommand& c)
{
    return c.data && c.dataSize >= 4 &&
           fieldAt<uint32_t>(static_cast<const uint8_t*>(c.data), 0) == FW_COMPONENT_SIGNATURE;
}

bool isPackage(const LibCommand& c)
{
    if (!c.data || c.dataSize < 8)
        return false;
    auto* bytes = static_cast<const uint8_t*>(c.data);
    return fieldAt<uint32_t>(bytes, 0) == FW_PACKAGE_SIGNATURE0 &&
           fieldAt<uint32_t>(bytes, 4) == FW_PACKAGE_SIGNATURE1;
}

uint32_t packageIdentity(const LibCommand& plcp, const HlController& ctrl, uint8_t* packageType)
{
    const char* self = "FlashCtrlFirmware";
    FwPackageHeader head{};
    if (plcp.dataSize < sizeof head)
        return HL_ERR_IMAGE_CHECKSUM;
    std::memcpy(&head, plcp.data, sizeof head);
    *packageType = head.type;
    if (head.identityCheck <= 1)
        return HL_SUCCESS;
    if (head.vendorId == ctrl.infoVendorId && head.deviceId == ctrl.infoDeviceId &&
        head.subsystemVendorId == ctrl.infoSubVendorId && head.subsystemId == ctrl.infoSubDeviceId)
        return HL_SUCCESS;
    CHLDebug_Log(HL_LOG_ERROR, "%s: From ctrl, 0x%x, 0x%x, 0x%x, 0x%x ", self, ctrl.infoVendorId,
                 ctrl.infoDeviceId, ctrl.infoSubVendorId, ctrl.infoSubDeviceId);
    CHLDebug_Log(HL_LOG_ERROR, "%s: From image, 0x%x, 0x%x, 0x%x, 0x%x ", self, head.vendorId, head.deviceId,
                 head.subsystemVendorId, head.subsystemId);
    return HL_ERR_PACKAGE_IDENTITY;
}

bool romKind(uint8_t kind)
{
    return kind == HL_FLASH_BIOS || kind == HL_FLASH_FCODE || kind == HL_FLASH_EFI ||
           kind == HL_FLASH_ROM_OTHER;
}

// Every component's checks, in the walk's order, before anything is sent.
uint32_t checkComponents(std::vector<LibCommand>& components, std::vector<uint8_t>& imageFlags,
                         uint8_t packageType, const MpiIocPage0& ioc, uint8_t flashMask)
{
    const char* self = "FlashCtrlFirmware";
    bool generic = false;
    for (size_t i = 0; i < components.size(); ++i) {
        const LibCommand& c = components[i];
        generic = generic || isGenericData(c);
        uint8_t kind = c.cmdFields[HL_FLASH_KIND];
        const auto* data = static_cast<const uint8_t*>(c.data);
        uint32_t status = HL_SUCCESS;
        if (kind == HL_FLASH_FIRMWARE) {
            status = ValidateFirmwareImage(data, c.dataSize, c.ctrlId, &imageFlags[i], flashMask);
            if (status != HL_SUCCESS)
                CHLDebug_Log(HL_LOG_ERROR, "%s: ValidateFirmware failed, retVal = 0x%x", self, status);
        } else if ((kind == HL_FLASH_FCODE || kind == HL_FLASH_EFI) && generic) {
            CHLDebug_Log(HL_LOG_ERROR, "%s:  Unsupported flash type 0x%x", self, kind);
            status = HL_ERR_FLASH_KIND;
        } else if (kind == HL_FLASH_ROM_OTHER && packageType != kPackageTypeMax && generic) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Unsupported flash type 0x%x", self, kind);
            status = HL_ERR_FLASH_KIND;
        } else if (romKind(kind)) {
            status = HlCheckRomComponent(c, ioc.deviceId, generic);
        }
        if (status != HL_SUCCESS)
            return status;
    }
    return HL_SUCCESS;
}

struct Versions {
    uint32_t currentNvdata = 0;
    uint32_t newNvdata = 0;
    uint8_t currentMajor = 0;
    uint8_t newMajor = 0;
};

uint32_t readVersions(const LibCommand& c, bool generic, Versions* v)
{
    const char* self = "FlashCtrlFirmware";
    const auto* image = static_cast<const uint8_t*>(c.data);
    uint8_t head[kHeadSize] = {};
    uint32_t actual = 0;
    uint32_t status = UploadImage(c.ctrlId, MPI_FW_IMAGE_FIRMWARE, head, sizeof head, 0, &actual);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: UploadImage failed, retVal = 0x%x", self, status);
        return status;
    }
    if (generic) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Current Firmware Version 0x%x", self,
                     fieldAt<uint32_t>(head, offsetof(FwComponentHeader, version)));
        CHLDebug_Log(HL_LOG_INFO, "%s: New Firmware Version 0x%x", self,
                     fieldAt<uint32_t>(image, offsetof(FwComponentHeader, version)));
        PageBuffer ioUnit(HL_IO_UNIT_PAGE0_SIZE);
        if (!ioUnit.ok())
            return HL_ERR_NO_MEMORY;
        status = GetIoUnitPage0(c.ctrlId, ioUnit.slot());
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetIoUnitPage0 failed", self);
            return status;
        }
        v->currentNvdata =
            fieldAt<uint32_t>(ioUnit.get(), offsetof(MpiIoUnitPage0, nvdataVersionDefault)) >> 16;
        uint32_t ext = 0;
        status =
            GetFirmwareExtendedImage(c.ctrlId, image, c.dataSize, &ext, nullptr, FW_EXT_IMAGE_NVDATA, true);
        if (status != HL_SUCCESS || uint64_t{ext} + FW_NVDATA_VERSION + 4 > c.dataSize) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetFirmwareExtendedImage failed", self);
            return status != HL_SUCCESS ? status : HL_ERR_IMAGE_CHECKSUM;
        }
        v->newNvdata = fieldAt<uint32_t>(image, ext + FW_NVDATA_VERSION) >> 16;
        v->currentMajor = head[kComponentMajor];
        v->newMajor = image[kComponentMajor];
    } else {
        // Only the firmware header behind the first one is needed.
        uint32_t at = fieldAt<uint32_t>(head, offsetof(FwMpi2ImageHeader, imageSize));
        uint8_t current[kHeadSize] = {};
        status = UploadImage(c.ctrlId, MPI_FW_IMAGE_FIRMWARE, current, sizeof current, at, &actual);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: UploadImage failed, retVal = 0x%x", self, status);
            return status;
        }
        // Validation proved the new header lies inside the image.
        const uint8_t* fresh = image + fieldAt<uint32_t>(image, offsetof(FwMpi2ImageHeader, imageSize));
        CHLDebug_Log(HL_LOG_INFO, "%s: Current FWVersion 0x%x PackageVersion 0x%x", self,
                     fieldAt<uint32_t>(current, offsetof(FwMpi2ImageHeader, fwVersion)),
                     fieldAt<uint32_t>(current, offsetof(FwMpi2ImageHeader, packageVersion)));
        CHLDebug_Log(HL_LOG_INFO, "%s: New FWVersion 0x%x PackageVersion 0x%x", self,
                     fieldAt<uint32_t>(fresh, offsetof(FwMpi2ImageHeader, fwVersion)),
                     fieldAt<uint32_t>(fresh, offsetof(FwMpi2ImageHeader, packageVersion)));
        v->currentNvdata = fieldAt<uint32_t>(current, offsetof(FwMpi2ImageHeader, nvdataVersion)) >> 16;
        v->newNvdata = fieldAt<uint32_t>(fresh, offsetof(FwMpi2ImageHeader, nvdataVersion)) >> 16;
        v->currentMajor = current[kMpi2Major];
        v->newMajor = fresh[kMpi2Major];
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Current NVDATA:%d", self, v->currentNvdata);
    CHLDebug_Log(HL_LOG_INFO, "%s: New NVDATA:%d", self, v->newNvdata);
    return HL_SUCCESS;
}

// The firmware component; *ends is set when its answer ends the walk.
uint32_t flashFirmware(const LibCommand& plcp, const LibCommand& c, bool generic, bool* ends)
{
    const char* self = "FlashCtrlFirmware";
    Versions v;
    uint32_t status = readVersions(c, generic, &v);
    if (status != HL_SUCCESS) {
        *ends = true;
        return status;
    }
    uint8_t noReset = plcp.cmdFields[HL_FLASH_NO_RESET];
    if (plcp.cmdFields[HL_FLASH_DOWNGRADE] == 1 && v.newMajor >= v.currentMajor) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Downgrading is not possible. Invalid firmware image", self);
        *ends = true;
        return HL_ERR_IMAGE_TYPE;
    }
    const auto* image = static_cast<const uint8_t*>(c.data);
    if (v.newNvdata >= v.currentNvdata) {
        status = doFwDownload(c.ctrlId, MPI_FW_IMAGE_FIRMWARE, image, c.dataSize, 0);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: doFwDownload failed retVal = 0x%x ", self, status);
        if (noReset != 1)
            ResetControllerFunc(c.ctrlId);
        CHLDebug_Log(HL_LOG_INFO, "%s: Flashing firmware - retVal 0x%x noReset 0x%x", self, status, noReset);
        return status;
    }
    *ends = true;
    if (noReset == 1) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Reset required ", self);
        return HL_ERR_INVALID_PARAMETER;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Downgrading !!!", self);
    status = DownloadFirmware(c.ctrlId, image, c.dataSize);
    if (status != HL_SUCCESS)
        CHLDebug_Log(HL_LOG_ERROR, "%s: DownloadFirmware failed retVal 0x%x", self, status);
    else
        CHLDebug_Log(HL_LOG_INFO, "%s: Firmware downgrade is successful", self);
    // The file stays while it is the only copy of pages not yet back.
    if (HlSaveFileName()[0] && gSaveFileDisposable)
        HlDeleteSaveFile();
    else if (HlSaveFileName()[0])
        CHLDebug_Log(HL_LOG_ERROR, "%s: The saved configuration is kept in %s", self, HlSaveFileName());
    return status;
}

struct EraseRegion {
    uint8_t region;
    uint32_t mask;
};
constexpr EraseRegion kEraseRegions[] = {
    {1, 0x00000001}, {2, 0x08000000}, {3, 0x20000000}, {4, 0x40000000}, {5, 0x80000000},
    {6, 0x00000004}, {7, 0xC0000004}, {8, 0x02000000}, {9, 0x00000010}, {10, 0x00000008},
};

struct PhyOperation {
    uint8_t operation;
    uint8_t code;
};
constexpr PhyOperation kPhyOperations[] = {
    {1, MPI_SAS_OP_PHY_LINK_RESET},
    {2, MPI_SAS_OP_PHY_HARD_RESET},
    {3, MPI_SAS_OP_PHY_CLEAR_ERROR_LOG},
    {4, MPI_SAS_OP_CLEAR_SAS_EVENT_COUNTERS},
    {5, MPI_SAS_OP_CLEAR_PCIE_EVENT_COUNTERS},
};

}  // namespace

uint32_t doFwDownload(uint32_t ctrlId, uint8_t imageType, const uint8_t* image, uint32_t size,
                      uint32_t startOffset)
{
    const char* self = "doFwDownload";
    if (!GetCtrl(ctrlId))
        return HL_ERR_INVALID_CTRL;
    CHLDebug_Log(HL_LOG_INFO, "%s: Downloading image...", self);
    CHLDebug_Log(HL_LOG_INFO, "%s: flash size 0x%x", self, MPI_FW_DOWNLOAD_PIECE);
    uint32_t remaining = size;
    uint32_t offset = startOffset;
    uint32_t position = 0;
    while (remaining > 0) {
        uint32_t piece = std::min(remaining, MPI_FW_DOWNLOAD_PIECE);
        MpiFwDownloadRequest request{};
        request.imageType = imageType;
        request.function = MPI_FUNCTION_FW_DOWNLOAD;
        request.msgFlags = piece == remaining ? MPI_FW_DOWNLOAD_LAST : 0;
        request.totalImageSize = size;
        request.imageOffset = offset;
        request.imageSize = piece;
        MpiDefaultReply reply{};
        MpiIoctl ioctl = frameRequest(ctrlId, &request, sizeof request, &reply);
        ioctl.pDataWrite = const_cast<uint8_t*>(image + position);
        ioctl.dataWriteSize = piece;
        ioctl.direction = 1;
        ioctl.timeout = gCHLDebug.fwDownloadTimeout;
        CHLDebug_Log(HL_LOG_INFO, "%s: Firmware Download Timeout 0x%x", self, ioctl.timeout);
        uint32_t status = HlSendMpi(&ioctl, self);
        uint16_t masked = reply.iocStatus & MPI_IOCSTATUS_MASK;
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: SendMpiIoctl failed retVal 0x%x", self, status);
        } else if (masked == MPI_IOCSTATUS_BUSY) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: SendMpiIoctl IO Status returns busy", self);
            status = HL_ERR_CTRL_BUSY;
        } else if (masked == MPI_IOCSTATUS_INVALID_FIELD && reply.iocLogInfo == MPI_LOGINFO_HASH_MISMATCH) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: SendMpiIoctl IO Status returns hashkey mismatch", self);
            status = HL_ERR_HASH_KEY;
        } else if (masked != 0) {
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s: Download failed, maskedIOCStatus = %04x (%s) pFwDownloadReply->IOCStatus 0x%x "
                         "pFwDownloadReply->IOCLogInfo 0x%x",
                         self, masked, IOCStatusToString(masked), reply.iocStatus, reply.iocLogInfo);
            status = hlIocStatus(masked);
        } else if (reply.iocLogInfo == MPI_LOGINFO_POWER_CYCLE) {
            CHLDebug_Log(HL_LOG_WARNING, "%s: Power on reset required", self);
            return HL_ERR_POWER_CYCLE;
        }
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Download Failed, retVal 0x%x", self, status);
            return status;
        }
        position += piece;
        offset += piece;
        remaining -= piece;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Download succeeded", self);
    return HL_SUCCESS;
}

uint32_t UseToolBoxToClean(uint32_t ctrlId, uint32_t flags)
{
    const char* self = "UseToolBoxToClean";
    if (flags != MPI_CLEAN_PERSISTENT_PAGES && flags != MPI_CLEAN_MANUFACTURING)
        return HL_ERR_CLEAN_FLAGS;
    MpiToolboxCleanRequest request{};
    request.tool = MPI_TOOLBOX_CLEAN;
    request.function = MPI_FUNCTION_TOOLBOX;
    request.flags = flags;
    MpiDefaultReply reply{};
    MpiIoctl ioctl = frameRequest(ctrlId, &request, sizeof request, &reply);
    ioctl.timeout = kCleanTimeout;
    uint32_t status = HlSendMpi(&ioctl, self);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed to erase man pages in persistent region", self);
        return status;
    }
    uint16_t masked = reply.iocStatus & MPI_IOCSTATUS_MASK;
    if (masked == MPI_IOCSTATUS_INVALID_FIELD) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Existing firmware does not support this operation", self);
        return HL_ERR_CLEAN_UNSUPPORTED;
    }
    if (masked != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: IOCStatus = %d", self, masked);
        return hlIocStatus(masked);
    }
    return HL_SUCCESS;
}

uint32_t DownloadFirmware(uint32_t ctrlId, const uint8_t* image, uint32_t size)
{
    const char* self = "DownloadFirmware";
    HlClearSaveState();
    gSaveFileDisposable = true;
    if (gCHLDebug.maxManPageCount != 0) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Saving man pages gMaxManPage = 0x%x.", self,
                     gCHLDebug.maxManPageCount);
        // Without a copy the erase would lose the pages for good.
        if (!StoreOrRestoreConfigPage(ctrlId, HL_STORE_PAGES)) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: The manufacturing pages are not saved; nothing is erased", self);
            return HL_ERR_PAGES_NOT_SAVED;
        }
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Erasing Persistent Configuration Pages Region...", self);
    CHLDebug_Log(HL_LOG_INFO, "%s: Do Not Power Off Or Unplug Your Computer", self);
    uint32_t status = UseToolBoxToClean(ctrlId, MPI_CLEAN_MANUFACTURING);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed Erase Persistent region", self);
        return status;
    }
    gSaveFileDisposable = false;
    CHLDebug_Log(HL_LOG_INFO, "%s: Done with the cleaning of the persistent data in NVRAM", self);
    status = doFwDownload(ctrlId, MPI_FW_IMAGE_FIRMWARE, image, size, 0);
    if (status == HL_SUCCESS || status == HL_ERR_POWER_CYCLE) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Downgrading of the Firmware is completed succesfully", self);
        CHLDebug_Log(HL_LOG_INFO, "%s: Resetting Adapter...", self);
        uint32_t reset = ResetControllerFunc(ctrlId);
        if (reset != 0)
            CHLDebug_Log(HL_LOG_ERROR, "%s: Adapter Reset Failed!", self);
        else
            CHLDebug_Log(HL_LOG_INFO, "%s: Adapter Successfully Reset.", self);
        StoreOrRestoreConfigPage(ctrlId, HL_RESTORE_PAGES);
        gSaveFileDisposable = gCHLDebug.maxManPageCount == 0 || HlPagesRestored();
        return status != HL_SUCCESS ? status : reset;
    }
    // The older firmware did not go in: the pages go back under the
    // running one, and the save file stays.
    ResetControllerFunc(ctrlId);
    StoreOrRestoreConfigPage(ctrlId, HL_RESTORE_PAGES);
    CHLDebug_Log(HL_LOG_ERROR, "%s: Firmware Download Failed retVal 0x%x ", self, status);
    return status;
}

uint32_t FlashCtrlFirmware(LibCommand* plcp)
{
    const char* self = "FlashCtrlFirmware";
    HlController* ctrl = GetCtrl(plcp->ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is Null, ctrlId 0x%x", self, plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    if (plcp->dataSize == 0)
        return HL_ERR_INCORRECT_DATA_SIZE;
    std::vector<LibCommand> components;
    uint8_t packageType = 0;
    if (plcp->cmdFields[HL_FLASH_KIND] == HL_FLASH_FIRMWARE && isPackage(*plcp)) {
        CHLDebug_Log(HL_LOG_INFO, "%s: FMP image", self);
        uint32_t status = packageIdentity(*plcp, *ctrl, &packageType);
        if (status != HL_SUCCESS)
            return status;
        components.resize(HlPackageCount(plcp));
        status = ImageDecode(plcp, components.data());
        if (status != HL_SUCCESS)
            return status;
    } else {
        components.push_back(*plcp);
    }
    PageBuffer iocBuffer(HL_IOC_PAGE0_SIZE);
    if (!iocBuffer.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t status = GetIOCPage0(plcp->ctrlId, iocBuffer.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetIOCPage0 Failed, ctrlId 0x%x, retVal 0x%x", self, plcp->ctrlId,
                     status);
        return status;
    }
    MpiIocPage0 ioc{};
    std::memcpy(&ioc, iocBuffer.get(), sizeof ioc);
    std::vector<uint8_t> imageFlags(components.size(), 0);
    status = checkComponents(components, imageFlags, packageType, ioc, plcp->cmdFields[HL_FLASH_MASK]);
    if (status != HL_SUCCESS)
        return status;
    bool generic = false;
    status = HL_SUCCESS;
    for (size_t i = 0; i < components.size(); ++i) {
        const LibCommand& c = components[i];
        uint8_t kind = c.cmdFields[HL_FLASH_KIND];
        generic = generic || isGenericData(c);
        CHLDebug_Log(HL_LOG_INFO, "%s: Image Type:0x%x pData:0x%p Image Size:0x%x", self, kind, c.data,
                     c.dataSize);
        if (kind == HL_FLASH_FIRMWARE) {
            bool ends = false;
            status = flashFirmware(*plcp, c, imageFlags[i] == 1, &ends);
            if (ends)
                return status;
        } else if (romKind(kind)) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Flashing BIOS - Type 0x%x ", self, kind);
            status = doBiosFcodeDownload(c, ioc, generic);
            CHLDebug_Log(HL_LOG_INFO, "%s: Flashed BIOS - retVal 0x%x ", self, status);
            if (status != HL_SUCCESS)
                return status;
            ctrl->x86BiosVersion = 0;
            ctrl->biosVersionsWalked = false;
            std::memset(ctrl->packageVersion, 0, sizeof ctrl->packageVersion);
        } else if (kind == HL_FLASH_CPLD) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Programming CPLD...", self);
            status =
                doFwDownload(c.ctrlId, MPI_FW_IMAGE_CPLD, static_cast<const uint8_t*>(c.data), c.dataSize, 0);
            CHLDebug_Log(HL_LOG_INFO, "%s: CPLD Programming: doFwDownload returned with retVal: 0x%x ", self,
                         status);
        } else {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Unsupported flash type 0x%x ", self, kind);
        }
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Exit retVal 0x%x ", self, status);
    return status;
}

uint32_t DecideFlashCommand(LibCommand* plcp)
{
    const char* self = "DecideFlashCommand";
    for (unsigned n = 0; n < 4; ++n) {
        char format[64];
        std::snprintf(format, sizeof format, "%%s: CommandParam cmdParam_1b[%u] received:0x%%x", n);
        CHLDebug_Log(HL_LOG_INFO, format, self, plcp->cmdFields[HL_FLASH_KIND + n]);
    }
    switch (plcp->cmdFields[HL_FLASH_KIND]) {
    case HL_FLASH_FIRMWARE:
    case HL_FLASH_BIOS:
    case HL_FLASH_FCODE:
    case HL_FLASH_EFI:
    case HL_FLASH_CPLD:
        return FlashCtrlFirmware(plcp);
    default:
        return HL_SUCCESS;
    }
}

uint32_t ResetController(LibCommand* plcp)
{
    uint32_t status = ResetControllerFunc(plcp->ctrlId);
    if (status != 0)
        CHLDebug_Log(HL_LOG_ERROR, "%s: retVal = 0x%x ", "ResetController", status);
    return status;
}

uint32_t ClearCtrlFlash(LibCommand* plcp)
{
    const char* self = "ClearCtrlFlash";
    if (!GetCtrl(plcp->ctrlId))
        return HL_ERR_INVALID_CTRL;
    uint8_t region = plcp->cmdFields[HL_FLASH_KIND];
    const EraseRegion* row = nullptr;
    for (const EraseRegion& r : kEraseRegions)
        if (r.region == region)
            row = &r;
    if (!row) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid Erase Option!", self);
        CHLDebug_Log(HL_LOG_ERROR, "%s: Erase option 0x%x", self, 0);
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid erase flag 0x%x", self, 0);
        return HL_ERR_ERASE_REGION;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Erase option 0x%x", self, row->mask);
    uint32_t status = UseToolBoxToClean(plcp->ctrlId, row->mask);
    if (status != HL_SUCCESS)
        CHLDebug_Log(HL_LOG_ERROR, "%s: Clear Flash Failed 0x%x", self, status);
    else
        CHLDebug_Log(HL_LOG_INFO, "%s: Clear Flash Successful", self);
    CHLDebug_Log(HL_LOG_INFO, "%s: Exit retVal 0x%x", self, status);
    return status;
}

uint32_t ResetPhyLink(LibCommand* plcp)
{
    const char* self = "ResetPhyLink";
    uint8_t operation = plcp->cmdFields[HL_FLASH_KIND];
    uint8_t phy = plcp->cmdFields[HL_FLASH_DOWNGRADE];
    CHLDebug_Log(HL_LOG_INFO, "%s: Entry operation 0x%x, PhyNum 0x%x", self, operation, phy);
    uint8_t code = 0;
    for (const PhyOperation& row : kPhyOperations)
        if (row.operation == operation)
            code = row.code;
    uint8_t reply[MPI_SAS_IO_UNIT_CONTROL_REPLY_SIZE] = {};
    uint32_t status = DoIoUnitControlRequestResponse(phy, plcp->ctrlId, code, reply);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: DoIoUnitControlRequestResponse failed, retVal 0x%x", self, status);
    } else if (uint16_t masked = HlReplyIocStatus(reply)) {
        // A PHY operation the controller refused is no success.
        CHLDebug_Log(HL_LOG_ERROR, "%s: maskedIOCStatus 0x%x", self, masked);
        status = hlIocStatus(masked);
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Exit retVal 0x%x", self, status);
    return status;
}
