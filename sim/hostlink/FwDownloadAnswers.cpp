// The controller's side of drive and enclosure firmware downloads: the
// prepare of one device or of a parallel drive download, the offline mode
// and the status record of the last parallel download.
#include <string>

#include "records/mfi/ZrFwDownload.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Every check comes before the first write to the controller, so a refused prepare leaves an
// earlier one and its status record as they were.
uint32_t prepare(const DcmdCall& call)
{
    ZR_FW_DOWNLOAD_PARAMS record{};
    if (!receive(call, &record, sizeof record))
        return ZR_STATUS_INVALID_ARGUMENTS;
    if (record.commandCount == 0 || record.imageSize == 0)
        return ZR_STATUS_INVALID_ARGUMENTS;
    bool parallel = call.mbox(2) == 1;
    json devices = json::array();
    if (parallel) {
        if (!hasFlag(call.controller, "parallelPdFwUpdate"))
            return ZR_STATUS_NOT_SUPPORTED;
        // One bit a device id, lowest bit first: id 10 is bit 2 of byte 1. A single set bit
        // without a drive refuses the whole request.
        for (uint32_t id = 0; id <= ZR_FW_DOWNLOAD_MAX_DEVICE; ++id)
            if (record.map[id / 8] >> (id % 8) & 1) {
                if (!findDrive(call.controller, id))
                    return ZR_STATUS_NO_SUCH_DEVICE;
                devices.push_back(id);
            }
        if (devices.empty())
            return ZR_STATUS_INVALID_ARGUMENTS;
    } else {
        // Low byte first: 0x05 then 0x01 is 0x0105, id 261. An enclosure's id is taken here, while
        // the map above takes drives only.
        uint16_t id = static_cast<uint16_t>(call.mbox(0) | call.mbox(1) << 8);
        if (!findDrive(call.controller, id) && !findEnclosure(call.controller, id))
            return ZR_STATUS_NO_SUCH_DEVICE;
        devices.push_back(id);
    }
    // A kept prepare gives way only to one for the same devices, which replaces its size and
    // count. The map is walked in ascending order, so the same set of ids compares equal.
    auto current = call.controller.find("fwDownload");
    if (current != call.controller.end() && current->is_object() && (*current)["devices"] != devices)
        return ZR_STATUS_WRONG_STATE;
    call.controller["fwDownload"] = {{"devices", devices},
                                     {"parallel", parallel},
                                     {"size", record.imageSize},
                                     {"count", record.commandCount}};
    // The new record starts without statuses; the prepare of a single device leaves the last
    // parallel record standing.
    if (parallel)
        call.controller["fwDownloadStatus"] = {{"map", devices}, {"status", json::object()}};
    call.changed();
    return ZR_STATUS_OK;
}

// Byte 0: 1 on, 0 off; controller-wide, kept until switched off.
uint32_t offlineMode(const DcmdCall& call)
{
    // Any byte other than 1 switches the mode off, and off is a missing key, not a false one.
    if (call.mbox(0) == 1)
        call.controller["offlineMode"] = true;
    else
        call.controller.erase("offlineMode");
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t downloadStatus(const DcmdCall& call)
{
    ZR_FW_DOWNLOAD_STATUS record{};
    const json& last = call.controller.value("fwDownloadStatus", json::object());
    const json& status = last.value("status", json::object());
    for (const json& d : listAt(last, "map")) {
        uint64_t id = 0;
        // Skipped before the id serves as an index below. Id 10 sets bit 2 of byte 1 and reads its
        // status from key "10", or 0 without one.
        if (!toNumber(d, &id) || id > 255)
            continue;
        record.inProgress[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
        record.status[id] = static_cast<uint8_t>(numberAt(status, std::to_string(id).c_str(), 0));
    }
    return answerWith(call, &record, sizeof record);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_FW_OFFLINE_MODE, offlineMode},
    {ZR_DCMD_CTRL_FW_DOWNLOAD_PREPARE, prepare},
    {ZR_DCMD_CTRL_FW_DOWNLOAD_STATUS, downloadStatus},
};

}  // namespace

DcmdRoutes fwDownloadRoutes() { return kRoutes; }

}  // namespace sim
