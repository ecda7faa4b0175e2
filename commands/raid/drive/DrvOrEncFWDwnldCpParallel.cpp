// The parallel drive download, in which the controller spreads one image
// over the drives its map marks, and the status of that download.
#include <cstdio>
#include <memory>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "cli/CpController.h"
#include "commands/raid/drive/DriveOpLoop.h"
#include "commands/raid/drive/DrvOrEncFWDwnldCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

void notice(const char* line) { std::fprintf(noticeStream(), "%s\n", line); }

}  // namespace

int DrvOrEncFWDwnldCp::sendParallelPrepareCmd(Controller* controller, ZR_FW_DOWNLOAD_PARAMS* record,
                                              bool force, std::string* error)
{
    uint32_t mbox0 = 1u | 1u << 16 | (force ? 1u : 0u) << 24;
    int rc = sendDcmd(ZR_DCMD_CTRL_FW_DOWNLOAD_PREPARE, record, sizeof *record, controller, mbox0);
    *error = firmwareText(rc);
    return rc;
}

int DrvOrEncFWDwnldCp::parallelDownload(CpController* cp, KeyValueListHandle& options,
                                        ArrayList<PhysicalDevice*>& drives)
{
    Controller* controller = cp->getController();
    Adapter* adapter = nullptr;
    if (rootRaidManager->getAdapter(&adapter) != 0 || !adapter || !adapter->isParallelPDFwUpdateSupported())
        return handleOuput(-1, "FW does not support Parallel Drive FW Update.");
    ZR_FW_DOWNLOAD_PARAMS record{};
    notice("Starting microcode update .....please wait...");
    uint8_t reference = 0;
    if (drives.getCount() > 0)
        drives.get(0)->getDeviceInterface(&reference);
    // The interfaces are compared before anything is sent.
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        uint8_t intf = 0;
        drives.get(i)->getDeviceInterface(&intf);
        if (intf != reference)
            return handleOuput(-1, "Mix of SAS and SATA drives in FW download is not allowed");
    }
    uint16_t lastId = 0;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        std::string name = driveName(pd);
        if (!downloadAllowed(pd)) {
            deviceRow(name, "Operation not allowed.", 255, true);
            continue;
        }
        uint16_t deviceId = 0;
        if (int rc = pd->getDeviceId(&deviceId)) {
            deviceRow(name, "Failed to get device ID.", rc, true);
            continue;
        }
        // The map has no place for a larger id.
        if (deviceId > ZR_FW_DOWNLOAD_MAX_DEVICE) {
            deviceRow(name, "Device ID is beyond the download map.", -1, true);
            continue;
        }
        if (overall != 0)
            addDriveStatus(name, "-", 0);
        markInMap(record.map, deviceId);
        lastId = deviceId;
    }
    if (!imageRead)
        return handleOuput(-1, "File open failed.");
    auto size = static_cast<uint32_t>(image.size());
    if (size == 0)
        return handleOuput(-1, "Empty File provided.");
    std::string limit = imageLimitError(size, chunkSize, mode, reference == INTF_TYPE_SATA);
    if (!limit.empty())
        return handleOuput(-1, limit);
    if (mode == 5)
        size = (size + 511) / 512 * 512;
    record.commandCount = static_cast<uint8_t>(commandCount(size, chunkSize, mode, false));
    record.imageSize = size;
    std::string error;
    if (int rc =
            sendParallelPrepareCmd(controller, &record, options.countKey(cur::TOKEN_FORCE) > 0, &error)) {
        overall = 0xFF;
        DisplayFWDwnloadStatus(cp, drives);
        return handleOuput(rc, error.empty() ? "Prepare for download failed." : error);
    }
    if (int rc = checkAdapterReady(controller)) {
        overall = 0xFF;
        return handleOuput(rc, "Controller not yet ready for download.");
    }
    notice("Flashing PD image .....please wait...");
    int rc = mode == 7 ? Mode7PdFwDownload(controller, lastId, reference, false, &error)
                       : Mode5PdFwDownload(controller, lastId, reference, &error);
    if (rc != 0) {
        DisplayFWDwnloadStatus(cp, drives);
        overall = DriveOpLoop::overallOf(rc);
        std::string text = transferText(rc, error);
        return handleOuput(rc, text);
    }
    return handleOuput(overall, "Drive Firmware Download Initiated");
}

int DrvOrEncFWDwnldCp::DisplayFWDwnloadStatus(CpController* cp, ArrayList<PhysicalDevice*>& drives)
{
    *operationName = "Firmware Download Status";
    Adapter* adapter = nullptr;
    if (!rootRaidManager || rootRaidManager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Failed to communicate with the controller.");
    if (!adapter->isParallelPDFwUpdateSupported())
        return handleOuput(-1, "FW does not support Parallel Drive FW Update.");
    auto record = std::make_unique<ZR_FW_DOWNLOAD_STATUS>();
    if (int rc =
            sendDcmd(ZR_DCMD_CTRL_FW_DOWNLOAD_STATUS, record.get(), sizeof *record, cp->getController(), 0)) {
        handleOuput(rc, firmwareText(rc));
        return rc;
    }
    statusEntries.clear();
    for (uint32_t id = 0; id < 256; ++id)
        if (record->inProgress[id / 8] >> (id % 8) & 1)
            statusEntries.emplace_back(static_cast<uint16_t>(id), record->status[id]);
    if (statusEntries.empty())
        return handleOuput(-1, statusRequested ? "Parallel Drive FW Update is not in progress" : "");
    json::Array table;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        uint16_t deviceId = 0;
        pd->getDeviceId(&deviceId);
        std::string name = driveName(pd);
        json::Object scratch;
        pd->PdInfo(scratch);
        json::Object row;
        row["EID:Slot"] = scratch["EID:Slt"];
        row["DeviceID"] = json::Signed(deviceId);
        const std::pair<uint16_t, uint8_t>* entry = nullptr;
        for (const auto& e : statusEntries)
            if (e.first == deviceId)
                entry = &e;
        if (!entry) {
            row["RetCode"] = json::Signed(-1);
            row["Description"] = json::String("Firmware update not in progress");
        } else {
            row["RetCode"] = json::Signed(entry->second);
            row["Description"] = json::String(entry->second ? firmwareText(entry->second) : "Success");
        }
        table.Insert(row);
        if (statusRequested)
            addDriveStatus(name, "-", 0);
    }
    if (!table.Empty()) {
        (*responseData)["Drive Firmware Download status"] = table;
        (*responseData)["Legacy Message"] = json::String(getLegendText());
    }
    return 0;
}
