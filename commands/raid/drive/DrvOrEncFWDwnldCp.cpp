#include "commands/raid/drive/DrvOrEncFWDwnldCp.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "base/FileIO.h"
#include "base/Sleep.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/drive/DriveOpLoop.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/Tokens.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/HostlinkMfiDp.h"

PROCESSOR_BINDING(DrvOrEncFWDwnldCp);

namespace {

constexpr uint32_t kSector = 512;
constexpr int kAllowedChecks = 10;
constexpr int kPrepareTries = 11;
constexpr uint64_t kRetryWaitMs = 30000;
// The 24-bit offset and length of WRITE BUFFER, the 16-bit sector offset
// and 8-bit sector count of the ATA command, the 8-bit command count.
constexpr uint64_t kMaxScsiBytes = 1u << 24;
constexpr uint64_t kMaxSataBytes = 1u << 25;
constexpr uint32_t kMaxSataChunkSectors = 255;
constexpr uint32_t kMaxCommands = 255;

void notice(const char* line) { std::fprintf(noticeStream(), "%s\n", line); }

}  // namespace

DrvOrEncFWDwnldCp::DrvOrEncFWDwnldCp() { *operationName = "Firmware Download"; }

CommandProcessor* DrvOrEncFWDwnldCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<DrvOrEncFWDwnldCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* DrvOrEncFWDwnldCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_PD_FW_DOWNLOAD});
}

uint32_t DrvOrEncFWDwnldCp::commandCount(uint32_t imageSize, uint32_t chunk, uint8_t mode, bool activation)
{
    if (mode != 7 || chunk == 0)
        return 1;
    uint32_t chunks = imageSize / chunk + (imageSize % chunk ? 1 : 0);
    return chunks + (activation ? 1 : 0);
}

std::string DrvOrEncFWDwnldCp::imageLimitError(uint32_t imageSize, uint32_t chunk, uint8_t mode, bool sata)
{
    uint64_t padded = (uint64_t{imageSize} + kSector - 1) / kSector * kSector;
    if (sata) {
        if (mode != 5 && chunk / kSector > kMaxSataChunkSectors)
            return "Chunk size exceeds the 255 sectors of one SATA transfer.";
        // The last offset, or the whole image in mode 5, in 16 bits of sectors.
        uint64_t reach = mode == 5 ? padded : imageSize > chunk ? imageSize - 1 : 0;
        if (reach >= kMaxSataBytes)
            return "Image exceeds the 32 MiB a SATA transfer can address.";
    } else if (imageSize >= kMaxScsiBytes) {
        return "Image exceeds the 16 MiB a transfer can address.";
    }
    if (mode == 7 && commandCount(imageSize, chunk, mode, false) > kMaxCommands)
        return "Image needs more than 255 transfers; use a larger chunksize.";
    return "";
}

bool DrvOrEncFWDwnldCp::isDeprecatedPath(const std::string& path)
{
    std::string::size_type dot = path.find('.');
    if (dot == std::string::npos)
        return false;
    std::string tail = path.substr(dot, 4);
    return tail == ".dlp" || tail == ".DLP";
}

bool DrvOrEncFWDwnldCp::markInMap(uint8_t* map, uint32_t deviceId)
{
    if (deviceId > ZR_FW_DOWNLOAD_MAX_DEVICE)
        return false;
    map[deviceId / 8] |= static_cast<uint8_t>(1u << (deviceId % 8));
    return true;
}

// Only a regular file read whole is sent: a short read sends nothing.
int DrvOrEncFWDwnldCp::loadImage(const std::string& path)
{
    imageRead = FileIO::readInputFile(path.c_str(), kInputFileBound, &image) == kInputRead;
    return imageRead ? 0 : -1;
}

std::string DrvOrEncFWDwnldCp::firmwareText(int status) { return getfwerrordescription(status); }

std::string DrvOrEncFWDwnldCp::transferText(int status, const std::string& error)
{
    if (status == ZR_STATUS_HW_UNSUPPORTED)
        return "Unsupported Hardware";
    if (!error.empty())
        return error;
    char buffer[256] = {};
    getFWErrorMsg(status, buffer, sizeof buffer);
    return buffer;
}

std::string DrvOrEncFWDwnldCp::driveName(PhysicalDevice* pd)
{
    uint16_t enclosure = kNoEnclosureDeviceId;
    uint8_t slot = 0;
    pd->getEnclDeviceId(&enclosure);
    pd->getSlotNumber(&slot);
    return drivePath(getControllerNumber(), enclosure, slot);
}

void DrvOrEncFWDwnldCp::deviceRow(const std::string& name, const std::string& text, int status, bool failed)
{
    if (failed)
        overall = 0xFF;
    addDriveStatus(name, text, status);
}

int DrvOrEncFWDwnldCp::sendDcmd(uint32_t opcode, void* buffer, uint32_t length, Controller* controller,
                                uint32_t mbox0)
{
    DcmdMfiDpParams params(opcode, mbox0, 0u, 0u, buffer, length, 0, 0, 0);
    return controller->execute(&params);
}

int DrvOrEncFWDwnldCp::checkOptions(KeyValueListHandle& options)
{
    if (KeyValue* chunk = options.getKeyValue(cur::TOKEN_CHUNK_SIZE)) {
        // Whole: a size whose bytes pass 32 bits is no smaller chunk.
        const unsigned kb = keyValueToUInt(chunk);
        chunkSize = kb * 1024u;
        if (chunkSize == 0 || kb > UINT32_MAX / 1024u)
            return handleOuput(-1, "Chunksize given is invalid");
    }
    if (KeyValue* src = options.getKeyValue(cur::TOKEN_SOURCE_PATH)) {
        imagePath = src->getValue();
        if (isDeprecatedPath(imagePath))
            return handleOuput(-1, "This command is deprecated.");
    }
    if (KeyValue* given = options.getKeyValue(cur::TOKEN_DELAY)) {
        delay = keyValueToNumber(given);
        if (delay < 1 || delay > 300)
            return handleOuput(-1, "Please enter a delay range between 1 and 300.");
    }
    if (KeyValue* given = options.getKeyValue(cur::TOKEN_MODE)) {
        // The whole number: 261 is no mode 5.
        const int number = keyValueToNumber(given);
        if (number < 0 || number > 0xFF)
            return handleOuput(-1, "Unsupported mode.");
        mode = static_cast<uint8_t>(number);
        defaultMode = false;
        if (mode == kModeLetter) {
            if (options.countKey(cur::TOKEN_MODE_E) > 0)
                modeE = true;
            else if (options.countKey(cur::TOKEN_MODE_F) > 0)
                modeF = true;
            else
                return handleOuput(-1, "Unsupported mode.");
            if (options.countKey(cur::TOKEN_OFFLINE) == 0)
                return handleOuput(-1, "For Mode-e and mode-f, offline option is mandatory");
        } else if (mode != 5 && mode != 7) {
            return handleOuput(-1, "Unsupported mode.");
        }
        if (mode == 5 && options.countKey(cur::TOKEN_CHUNK_SIZE) > 0)
            return handleOuput(-1, "Chunksize is not supported for this Mode.");
    }
    if (testFlag(info, zr_ctrl_info::pdFwDownloadModeInfo)) {
        if (testFlag(info, zr_ctrl_info::pdFwMode5Unsupported) && mode == 5)
            return handleOuput(-1, "Mode-5 is not supported");
        if (testFlag(info, zr_ctrl_info::pdFwMode7Unsupported) && mode == 7)
            return handleOuput(-1, "Mode-7 is not supported");
        if (testFlag(info, zr_ctrl_info::pdFwModeEUnsupported) && modeE)
            return handleOuput(-1, "Mode-E is not supported");
    }
    if (testFlag(info, zr_ctrl_info::pdFwChunkSizeInfo)) {
        uint32_t controllerChunk = uint32_t{info.pdFwDownloadChunkSize} * 1024u;
        if (options.countKey(cur::TOKEN_CHUNK_SIZE) > 0 && chunkSize != controllerChunk)
            return handleOuput(-1, "User given chunksize is not supported");
        chunkSize = controllerChunk;
    }
    // A parallel download is sent in mode 5 or 7 only: refused before any
    // request rather than after its prepare.
    if (options.countKey(cur::TOKEN_PARALLEL) > 0 && (modeE || modeF))
        return handleOuput(-1, "Invalid mode.");
    if (chunkSize == 0)
        return handleOuput(-1, "Chunksize given is invalid");
    if (!imagePath.empty())
        loadImage(imagePath);
    return 0;
}

int DrvOrEncFWDwnldCp::sendPrepareCmd(Controller* controller, uint16_t deviceId, uint8_t prepareMode,
                                      bool activation, uint8_t interfaceCode, std::string* error)
{
    if (!imageRead) {
        *error = "File open failed.";
        return -1;
    }
    auto size = static_cast<uint32_t>(image.size());
    if (size == 0) {
        *error = "Empty File provided.";
        return -1;
    }
    std::string limit = imageLimitError(size, chunkSize, prepareMode, interfaceCode == INTF_TYPE_SATA);
    if (!limit.empty()) {
        *error = limit;
        return -1;
    }
    if (prepareMode == 5)
        size = (size + kSector - 1) / kSector * kSector;
    for (int attempt = 0; attempt < kPrepareTries; ++attempt) {
        ZR_FW_DOWNLOAD_PARAMS record{};
        record.commandCount = static_cast<uint8_t>(commandCount(size, chunkSize, prepareMode, activation));
        record.imageSize = size;
        if (!getMfiDataProvider(255))
            return -1;
        int rc = sendDcmd(ZR_DCMD_CTRL_FW_DOWNLOAD_PREPARE, &record, sizeof record, controller, deviceId);
        if (rc == 0)
            return 0;
        if (rc == ZR_STATUS_WRONG_STATE) {
            *error = "A MicroCode Update is already in progress. Retrying...";
            sleepMilliseconds(kRetryWaitMs);
            continue;
        }
        switch (rc) {
        case ZR_STATUS_ONE_DRIVE_PER_ARRAY:
            *error = "Only one Drive can be updated within an array at once";
            return rc;
        case ZR_STATUS_HW_UNSUPPORTED:
            *error = "Unsupported Hardware";
            return rc;
        case ZR_STATUS_NO_MEMORY:
            *error = "Firmware can't allocate sufficient memory";
            return rc;
        case ZR_STATUS_NO_SUCH_DEVICE:
            *error = "Invalid device ID";
            return rc;
        case ZR_STATUS_NOT_SUPPORTED:
            *error = "Firmware doesn't support microcode update to multiple drives";
            return rc;
        case ZR_STATUS_INVALID_ARGUMENTS:
            *error = "One or more input Parameters is invalid";
            return rc;
        default:
            *error = "Prepare for download failed";
            return -1;
        }
    }
    *error = "MicroCode Update failed due to another microcode update in progress. Try again later";
    return ZR_STATUS_WRONG_STATE;
}

int DrvOrEncFWDwnldCp::checkAdapterReady(Controller* controller)
{
    if (!getMfiDataProvider(255)) {
        std::fprintf(noticeStream(), "%s", messageText(kPrintNoMfiInstance, getControllerNumber()).c_str());
        return -1;
    }
    ZR_CTRL_INFO fresh{};
    int rc = sendDcmd(ZR_DCMD_CTRL_GET_INFO, &fresh, sizeof fresh, controller, 0);
    if (rc != 0)
        std::fprintf(
            noticeStream(), "%s",
            messageText(kPrintOperationFailedOn, getControllerNumber(), "Get Controller Info command failed")
                .c_str());
    return rc;
}

bool DrvOrEncFWDwnldCp::downloadAllowed(PhysicalDevice* pd)
{
    for (int check = 0; check < kAllowedChecks; ++check) {
        uint8_t notAllowed = 1;
        if (pd->isPdFwDownloadNotAllowed(&notAllowed) == 0 && !notAllowed)
            return true;
        notice("MicroCode Update Operation not allowed. Retrying...");
        sleepMilliseconds(kRetryWaitMs);
    }
    return false;
}

int DrvOrEncFWDwnldCp::sequentialDownload(CpController* cp, KeyValueListHandle& options,
                                          ArrayList<PhysicalDevice*>& drives)
{
    Controller* controller = cp->getController();
    bool activation = options.countKey(cur::TOKEN_FORCEACTIVATE) > 0;
    bool activateNow = options.countKey(cur::TOKEN_ACTIVATENOW) > 0;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        std::string name = driveName(pd);
        notice("Starting microcode update .....please wait...");
        if (!downloadAllowed(pd)) {
            deviceRow(name, "Operation not allowed.", -1, true);
            continue;
        }
        uint16_t deviceId = 0;
        if (int rc = pd->getDeviceId(&deviceId)) {
            deviceRow(name, "Failed to get device ID.", rc, true);
            continue;
        }
        uint8_t intf = 0;
        if (int rc = pd->getDeviceInterface(&intf)) {
            deviceRow(name, "Failed to get device type.", rc, true);
            continue;
        }
        std::string error;
        if (modeE || modeF) {
            if (modeE && intf == INTF_TYPE_SATA) {
                deviceRow(name, "ModeE PD FW Flash is not supported on SATA Drives.", -1, true);
                continue;
            }
            if (int rc = sendEnableOfflineCmd(controller, true)) {
                std::string text = firmwareText(rc);
                deviceRow(name, text.empty() ? "Enable Offline failed." : text, rc, true);
                continue;
            }
            int rc = 0;
            if (modeE && (rc = ModeEPdFwDownload(controller, deviceId, intf, &error))) {
                deviceRow(name, error.empty() ? "Mode E download failed." : error, rc, true);
                offlineOff(controller);
                continue;
            }
            if (modeF || activateNow) {
                if ((rc = ModeFPdFwdownLoad(controller, deviceId, intf, &error))) {
                    overall = DriveOpLoop::overallOf(rc);
                    addDriveStatus(name, error.empty() ? "Mode F activate failed." : error, rc);
                    offlineOff(controller);
                    continue;
                }
                if ((rc = sendInquiryCommand(controller, deviceId, delay))) {
                    deviceRow(name, "Failed in standard Inquiry.", rc, true);
                    offlineOff(controller);
                    continue;
                }
            }
            if ((rc = offlineOff(controller))) {
                std::string text = firmwareText(rc);
                deviceRow(name, text.empty() ? "Disable Offline failed." : text, rc, true);
                continue;
            }
        } else {
            if (int rc = sendPrepareCmd(controller, deviceId, mode, activation, intf, &error)) {
                deviceRow(name, error.empty() ? "Prepare for download failed." : error, rc, true);
                continue;
            }
            if (int rc = checkAdapterReady(controller)) {
                deviceRow(name, "Adapter not yet ready for download.", rc, true);
                continue;
            }
        }
        notice("Flashing PD image .....please wait...");
        int rc = 0;
        if (!modeE && !modeF) {
            uint8_t current = mode;
            if (current == 7) {
                rc = Mode7PdFwDownload(controller, deviceId, intf, activation, &error);
                // Only a mode the user did not name falls back.
                if (rc != 0 && defaultMode) {
                    current = 5;
                    error.clear();
                    if ((rc = sendPrepareCmd(controller, deviceId, 5, activation, intf, &error))) {
                        deviceRow(name, error.empty() ? "Prepare for download failed." : error, rc, true);
                        continue;
                    }
                    if ((rc = checkAdapterReady(controller))) {
                        deviceRow(name, "Controller not yet ready for download.", rc, true);
                        continue;
                    }
                }
            }
            // Mode 5 saves and activates in one command, activation asked
            // or not.
            if (current == 5)
                rc = Mode5PdFwDownload(controller, deviceId, intf, &error);
        }
        if (rc != 0) {
            overall = DriveOpLoop::overallOf(rc);
            std::string text = transferText(rc, error);
            addDriveStatus(name, text, rc);
        } else {
            addDriveStatus(name, "-", 0);
        }
    }
    return handleOuput(overall, "");
}

int DrvOrEncFWDwnldCp::enclosureDownload(CpController* cp, KeyValueListHandle& options)
{
    Controller* controller = cp->getController();
    if (KeyValue* given = options.getKeyValue(cur::TOKEN_BUFFERID)) {
        // A buffer id past its byte names no other buffer.
        const unsigned number = keyValueToUInt(given);
        if (number > 0xFF)
            return handleOuput(-1, kInvalidObjectRange);
        bufferId = static_cast<uint8_t>(number);
    }
    ExtEnclList* list = ExtEnclList::getInstance(controller);
    if (list)
        list->load(controller);
    bool activation = options.countKey(cur::TOKEN_FORCEACTIVATE) > 0;
    const char* inProgress = "Expander FW update is in progress. It takes several minutes to complete";
    int count = options.countKey(cur::TOKEN_OBJ_ENCLOSURE);
    for (int e = 0; e < count; ++e) {
        auto id = static_cast<uint16_t>(keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, e)));
        char name[32];
        std::snprintf(name, sizeof name, "/c%d/e%d", getControllerNumber(), id);
        bool present = false;
        for (uint8_t k = 0; list && k < list->getCompleteCount(); ++k) {
            uint16_t found = 0;
            if (list->getCompleteEnclDeviceId(k, &found) == 0 && found == id)
                present = true;
        }
        if (!present) {
            deviceRow(name, "Enclosure Device not present.", -1, true);
            continue;
        }
        std::string error;
        int rc = 0;
        if (!modeE && !modeF) {
            if ((rc = sendPrepareCmd(controller, id, mode, activation, 0, &error))) {
                deviceRow(name, error.empty() ? "Prepare for download failed." : error, rc, true);
                continue;
            }
            rc = mode == 7 ? Mode7PdFwDownload(controller, id, 0, activation, &error)
                           : Mode5PdFwDownload(controller, id, 0, &error);
        } else {
            if ((rc = sendEnableOfflineCmd(controller, true))) {
                deviceRow(name, firmwareText(rc), rc, true);
                continue;
            }
            if (modeE && (rc = ModeEPdFwDownload(controller, id, 0, &error))) {
                deviceRow(name, error.empty() ? firmwareText(rc) : error, rc, true);
                offlineOff(controller);
                continue;
            }
            if (modeF || activation) {
                if ((rc = ModeFPdFwdownLoad(controller, id, 0, &error))) {
                    deviceRow(name, error.empty() ? firmwareText(rc) : error, rc, true);
                    offlineOff(controller);
                    continue;
                }
                int inquiry = sendInquiryCommand(controller, id, delay);
                debugLog(4, "DrvOrEncFWDwnldCp::process enclosure INQUIRY retCode=%d", inquiry);
            }
            if ((rc = offlineOff(controller))) {
                deviceRow(name, firmwareText(rc), rc, true);
                continue;
            }
        }
        if (rc != 0)
            deviceRow(name, error.empty() ? firmwareText(rc) : error, rc, true);
        else
            deviceRow(name, inProgress, 0, false);
    }
    if (overall == 0)
        handleOuput(0, inProgress);
    return handleOuput(overall, "");
}

int DrvOrEncFWDwnldCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering DrvOrEncFWDwnldCp::process");
    if (!controller || !cmd)
        return handleOuput(-1, "");
    overall = 0;
    statusRequested = 0;
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    rootRaidManager = manager;
    if (!manager)
        return handleOuput(-1, "Memory Allocation Failed");
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return -1;
    }
    getCtrlInfo(controller, reinterpret_cast<uint8_t*>(&info));
    KeyValueListHandle options(cmd);
    bool drivesForm = options.countKey(cur::TOKEN_OBJ_SLOT) > 0;
    ArrayList<PhysicalDevice*> drives(4);
    if (drivesForm) {
        if (int rc = extractDriveList(controller, cmd, &drives, nullptr)) {
            handleOuput(-1, "No drive found!");
            return rc;
        }
        if (!detailedStatus->Empty())
            overall = 0xFF;
    }
    if (options.countKey(cur::TOKEN_STATUS) > 0) {
        statusRequested = 1;
        if (!drivesForm)
            return handleOuput(-1, "reading PD list failed");
        int rc = DisplayFWDwnloadStatus(controller, drives);
        handleOuput(rc != 0 ? rc : overall, "None");
        return rc != 0 ? rc : overall;
    }
    if (int rc = checkOptions(options))
        return rc;
    if (!drivesForm)
        return enclosureDownload(controller, options);
    if (options.countKey(cur::TOKEN_PARALLEL) > 0)
        return parallelDownload(controller, options, drives);
    return sequentialDownload(controller, options, drives);
}
