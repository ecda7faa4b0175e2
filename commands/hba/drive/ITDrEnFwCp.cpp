#include "commands/hba/drive/ITDrEnFwCp.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/Tokens.h"
#include "mfi/ExtEnclList.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITDrEnFwCp);

namespace {

// The largest chunk size, in KB, whose bytes fit the 24-bit fields.
constexpr unsigned kMaxChunkKb = 16383;
constexpr const char* kExpanderInProgress =
    "Expander FW update is in progress. It takes several minutes to complete";

bool given(KeyValueListHandle& options, int key) { return options.countKey(key) > 0; }

std::string objectName(const char* format, int a, int b = 0, int c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

ITDrEnFwCp::ITDrEnFwCp() { *operationName = "Firmware Download"; }

CommandProcessor* ITDrEnFwCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITDrEnFwCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITDrEnFwCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_PD_FW_DOWNLOAD});
}

std::string ITDrEnFwCp::prepareText(int result)
{
    if (result == -2)
        return "File not present";
    if (result == -3)
        return "Empty File provided";
    return "Prepare for download failed.";
}

void ITDrEnFwCp::failRow(const std::string& name, const std::string& text, int code)
{
    overall = 0xFF;
    addDriveStatus(name, text, code);
}

// The checks after the controller information, in their order; 0 to go on.
int ITDrEnFwCp::checkOptions(KeyValueListHandle& options)
{
    if (KeyValue* chunk = options.getKeyValue(cur::TOKEN_CHUNK_SIZE)) {
        unsigned kb = keyValueToUInt(chunk);
        if (kb == 0 || kb > kMaxChunkKb)
            return handleOuput(-1, "Chunksize given is invalid");
        chunkSize = kb * 1024u;
        debugLog(4, "DrvOrEncFWDwnldCp::process - chunkSize :%d", chunkSize);
    }
    if (KeyValue* src = options.getKeyValue(cur::TOKEN_SOURCE_PATH)) {
        if (src->getValue().empty())
            return handleOuput(-1, "source file name is missing");
        path = src->getValue();
    } else if (!given(options, cur::TOKEN_MODE_F)) {
        return handleOuput(-1, "File option is missing");
    }
    if (given(options, cur::TOKEN_SATA_BRIDGE) || given(options, cur::TOKEN_PARALLEL) ||
        given(options, cur::TOKEN_FORCE) || given(options, cur::TOKEN_DELAY))
        return handleOuput(-1, "Unsupported command for IT controller");
    if (KeyValue* value = options.getKeyValue(cur::TOKEN_MODE)) {
        modeGiven = true;
        // The whole number: 261 is no mode 5.
        const int number = keyValueToInt(value);
        if (number < 0 || number > 0xFF)
            return handleOuput(-1, "Unsupported mode.");
        mode = static_cast<uint8_t>(number);
        if (mode == 0) {
            if (given(options, cur::TOKEN_MODE_E))
                mode = kModeE;
            else if (given(options, cur::TOKEN_MODE_F))
                mode = kModeF;
            else
                return handleOuput(-1, "Unsupported mode.");
        }
        if (mode != 5 && mode != 7 && mode != kModeE && mode != kModeF)
            return handleOuput(-1, "Unsupported mode.");
        if (mode == 5 && given(options, cur::TOKEN_CHUNK_SIZE))
            return handleOuput(-1, "Chunksize is not supported for this Mode.");
    }
    if (given(options, cur::TOKEN_FORCEACTIVATE)) {
        forceActivate = true;
        if (modeGiven && mode == 5)
            return handleOuput(-1, "Unsupported mode with forceactivate.");
    }
    activateNow = given(options, cur::TOKEN_ACTIVATENOW);
    return 0;
}

int ITDrEnFwCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITDrEnFwCp::process");
    KeyValueListHandle options(cmd);
    if (given(options, cur::TOKEN_STATUS))
        return handleOuput(-1, "Un-supported command");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    std::vector<uint8_t> ctrlInfo(ITUtils::kCtrlInfoSize, 0);
    if (int rc = ITUtils::getHlCtrlInfo(kind, ctrlId, ctrlInfo.data())) {
        debugLog(4, "ITDrEnFwCp::process - Getting controller info failed - retCode:%d", rc);
        return handleOuput(rc, "Failed to get controller information.");
    }
    if (int rc = checkOptions(options))
        return rc;
    if (mode != kModeF)
        loadImage(path);
    setCtrlType(kind);
    int rc = given(options, cur::TOKEN_OBJ_SLOT) ? drivePath(controller, cmd, ctrlId)
                                                 : enclosurePath(options, ctrlId);
    if (rc != 0)
        return rc;
    int result = handleOuput(overall, "");
    debugLog(3, "Exiting ITDrEnFwCp::process");
    return result;
}

// 0 when every drive had its row; else the command has ended.
int ITDrEnFwCp::drivePath(CpController* controller, CmdObject* cmd, uint32_t ctrlId)
{
    debugLog(4, "ITDrEnFwCp::process processing Drive FW download");
    ArrayList<unsigned short> drives(4);
    if (hlExtractDriveList(controller, cmd, &drives) != 0 && drives.getCount() == 0)
        return handleOuput(-1, "No drive found!");
    if (!detailedStatus->Empty())
        overall = 0xFF;
    printMessageText("Starting microcode update.please wait...\n", true);
    auto kind = static_cast<uint8_t>(getCtrlType());
    for (uint32_t i = 0; i < drives.getCount(); ++i) {
        uint16_t deviceId = drives.get(i);
        _ZR_PD_INFO pd{};
        if (ITUtils::getPdInfo(kind, ctrlId, deviceId, &pd, true) != 0) {
            failRow("", "Failed to get PD Info", -1);
            continue;
        }
        lun = 0;
        auto intf = zrPdInterface(pd);
        if (intf == INTF_TYPE_SAS)
            ITUtils::GetPDLunInfo(kind, static_cast<int>(ctrlId), intf, deviceId, &lun);
        std::string name =
            pd.enclDeviceId == ZR_DEVICE_ID_NONE
                ? objectName("/c%d/s%d", getControllerNumber(), pd.slotNumber)
                : objectName("/c%d/e%d/s%d", getControllerNumber(), pd.enclDeviceId, pd.slotNumber);
        if (intf != INTF_TYPE_SAS && intf != INTF_TYPE_SATA && intf != INTF_TYPE_NVME) {
            failRow(name, "Device type should be either SAS or SATA or NVMe", -1);
            continue;
        }
        if (int r = PrepareForPDFirmwareDownload(getCtrlType(), ctrlId, deviceId, mode, &info, path)) {
            failRow(name, prepareText(r), r);
            continue;
        }
        if (mode == kModeE || mode == kModeF) {
            const char* letter = mode == kModeE ? "E" : "F";
            if (intf == INTF_TYPE_SATA) {
                std::string text =
                    std::string("Mode") + letter + " PD FW Flash is not supported on SATA Drives.";
                debugLog(4, "%s type=%d", text.c_str(), intf);
                failRow(name, text, -1);
                continue;
            }
            if (mode == kModeE) {
                if (int r = ModeEPdFwdownLoad(deviceId, ctrlId, intf, path, info)) {
                    failRow(name, "Mode E download failed.", r);
                    continue;
                }
            }
            if (mode == kModeF || activateNow) {
                if (int r = ModeFPdFwdownLoad(deviceId, ctrlId, intf)) {
                    failRow(name, "Mode F activate failed.", r);
                    continue;
                }
            }
            addDriveStatus(name, "-", 0);
            continue;
        }
        int r = 0;
        if (mode == 7)
            r = DoPDFirmwareDownload(deviceId, ctrlId, intf, 7, path, info);
        // Only a mode the user did not name falls back to mode 5.
        if ((mode == 7 && r != 0 && !modeGiven) || mode == 5) {
            if (int p = PrepareForPDFirmwareDownload(getCtrlType(), ctrlId, deviceId, 5, &info, path)) {
                failRow(name, "Prepare for download failed.", p);
                continue;
            }
            r = DoPDFirmwareDownload(deviceId, ctrlId, intf, 5, path, info);
        }
        if (r != 0) {
            failRow(name, "PD firmware download failed.", r);
            continue;
        }
        addDriveStatus(name, "-", 0);
    }
    return 0;
}

// 0 when every enclosure had its row; else the command has ended.
int ITDrEnFwCp::enclosurePath(KeyValueListHandle& options, uint32_t ctrlId)
{
    int count = options.countKey(cur::TOKEN_OBJ_ENCLOSURE);
    debugLog(4, "ITDrEnFwCp::process processing enclosure FW download kValHelper(TOKEN_OBJ_ENCLOSURE)=%d ",
             count);
    lun = 0;
    if (KeyValue* value = options.getKeyValue(cur::TOKEN_BUFFERID)) {
        // A buffer id past its byte names no other buffer.
        const int number = keyValueToInt(value);
        if (number < 0 || number > 0xFF)
            return handleOuput(-1, kInvalidObjectRange);
        bufferId = static_cast<uint8_t>(number);
    }
    auto kind = static_cast<uint8_t>(getCtrlType());
    ExtEnclEntry* list = nullptr;
    uint32_t entries = 0;
    if (int rc = ITUtils::GetCLIEnclListFunc(kind, ctrlId, &list, &entries, 0)) {
        delete[] list;
        return handleOuput(rc, "Failed to get expander information");
    }
    std::unique_ptr<ExtEnclEntry[]> owned(list);
    for (int e = 0; e < count; ++e) {
        auto id = static_cast<uint16_t>(keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, e)));
        std::string name = objectName("/c%d/e%d", getControllerNumber(), id);
        debugLog(4, "ITDrEnFwCp::process - EnclId:%d type=%d subType=%d", id, entries ? list[0].type : 0,
                 entries ? list[0].subType : 0);
        bool present = false;
        for (uint32_t k = 0; k < entries; ++k)
            present = present || list[k].deviceId == id;
        if (!present) {
            debugLog(4, "ITDrEnFwCp::process - EnclId:%d not found", id);
            // The HBA's cut device list may have left the enclosure out.
            if (!noteListCut(kind, ctrlId))
                failRow(name, "Invalid expander Device ID.", -1);
            continue;
        }
        if (mode != kModeF) {
            if (int r = PrepareForPDFirmwareDownload(getCtrlType(), ctrlId, id, mode, &info, path)) {
                failRow(name, prepareText(r), r);
                continue;
            }
        }
        if (mode == 5 || mode == 7) {
            if (int r = DoPDFirmwareDownload(id, ctrlId, INTF_TYPE_SAS, mode, path, info)) {
                failRow(name, "Expander firmware download failed.", r);
                continue;
            }
        } else if (mode == kModeE) {
            if (int r = ModeEPdFwdownLoad(id, ctrlId, INTF_TYPE_SAS, path, info)) {
                failRow(name, "Mode E download failed.", r);
                continue;
            }
        }
        if (mode == kModeF || forceActivate) {
            if (int r = ModeFPdFwdownLoad(id, ctrlId, INTF_TYPE_SAS)) {
                failRow(name, "Mode F activate failed.", r);
                continue;
            }
        }
        addDriveStatus(name, kExpanderInProgress, 0);
    }
    if (overall == 0)
        handleOuput(0, kExpanderInProgress);
    return 0;
}
