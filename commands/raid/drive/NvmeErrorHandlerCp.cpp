#include "commands/raid/drive/NvmeErrorHandlerCp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(NvmeErrorHandlerCp);

namespace {

constexpr uint8_t kStart = 1;
constexpr uint8_t kShow = 2;
constexpr uint8_t kStop = 3;
constexpr int kDriveNotFound = 57005;
constexpr int kNotSent = 57007;
// The grammar's value for a whole range (eall, sall) and for a drive
// named without an enclosure.
constexpr int kAll = 706;
constexpr int kNoEnclosure = 65535;

const char* const kReasons[] = {
    "NA",
    "INIT retries exhausted",
    "DOORBELL stride too large",
    "Bad minimum page size",
    "Memory page size not supported",
    "Namespace count invalid",
    "Sector size supported by the namespace is invalid",
    "EEDP Enabled",
    "Metadata Enabled",
    "No Namespace with NSID 1",
    "MSIx interrupts not supported",
    "Unable to allocate sufficient address space",
    "Completion time limit in use, is not supported",
    "NVMe BAR Invalid",
    "Namespace ID descriptor is too large",
    "Duplicate namespace ID descriptor",
    "Not enough power",
    "Capacity of namespace with ID 1 is less than the capacity of the NVMe device",
};

bool showSucceeds(uint8_t operation, int status)
{
    return operation == kShow &&
           (status == ZR_STATUS_NVME_REPAIR_RUNNING || status == ZR_STATUS_NVME_REPAIR_IDLE);
}

}  // namespace

const char* nvmeInitErrorReason(uint8_t reason)
{
    return reason < std::size(kReasons) ? kReasons[reason] : "Unknown";
}

CommandProcessor* NvmeErrorHandlerCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<NvmeErrorHandlerCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* NvmeErrorHandlerCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_NVME_ERROR_HANDLER});
}

const char* NvmeErrorHandlerCp::getLegend()
{
    return "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| RepInProg=Repair in progress";
}

int NvmeErrorHandlerCp::compareInitListEntry(const _ZR_PCIE_NVME_INIT_ERROR_DEVICE& a,
                                             const _ZR_PCIE_NVME_INIT_ERROR_DEVICE& b)
{
    if (a.enclDeviceId != b.enclDeviceId)
        return a.enclDeviceId < b.enclDeviceId ? -1 : 1;
    if (a.slot != b.slot)
        return a.slot < b.slot ? -1 : 1;
    return 0;
}

void NvmeErrorHandlerCp::sortNvmeInitList(std::vector<_ZR_PCIE_NVME_INIT_ERROR_DEVICE>& entries)
{
    debugLog(4, "Enter::sortNvmeInitList");
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return compareInitListEntry(a, b) < 0; });
    debugLog(4, "NVMeErrorList sorting done");
    debugLog(4, "Exit::sortNvmeInitList");
}

int NvmeErrorHandlerCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering NvmeErrorHandlerCp::process");
    RaidManager* manager = rootRaidManager;
    int rc = manager ? manager->getAdapter(&adapter) : -1;
    if (rc != 0 || !adapter)
        return handleOuput(rc != 0 ? rc : -1,
                           Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    if (!adapter->isNVMeRepairSupported())
        return handleOuput(-1, "Failed NVMe device handling feature is not supported");
    uint8_t* raw = nullptr;
    rc = adapter->getNVMEErrorList(&raw);
    std::unique_ptr<uint8_t[]> owned(raw);
    if (rc != 0 || !raw) {
        debugLog(3, "Exiting NvmeErrorHandlerCp::process getNVMEErrorList failed");
        std::string text = getfwerrordescription(rc);
        return handleOuput(rc != 0 ? rc : -1, text.empty() ? "Get Failed NVMe device List Failed" : text);
    }
    // The entries the list's own size holds, never more than it counts.
    ZR_PCIE_NVME_INIT_ERROR_LIST head;
    std::memcpy(&head, raw, kZrNvmeErrorListHeaderSize);
    uint32_t held = head.size > kZrNvmeErrorListHeaderSize
                        ? (head.size - kZrNvmeErrorListHeaderSize) / sizeof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE)
                        : 0;
    list.resize(std::min<uint32_t>(head.count, held));
    if (!list.empty())
        std::memcpy(list.data(), raw + kZrNvmeErrorListHeaderSize, list.size() * sizeof list[0]);
    int verb = cmd->getCommandId();
    debugLog(3, "NvmeErrorHandlerCp::process, Operation tokenID = %d", verb);
    KeyValueListHandle options(cmd);
    bool showList = verb == cur::TOKEN_SHOW && options.countKey(cur::TOKEN_FAILEDNVMEDEVICES) > 0;
    if (list.empty()) {
        debugLog(3, "Exiting NvmeErrorHandlerCp::process, NVMEErrorList is empty");
        return handleOuput(showList ? 0 : -1, "Failed NVMe device list is empty");
    }
    sortNvmeInitList(list);
    int result = 0;
    if (showList) {
        json::Array rows;
        result = showNVMeInitErrorList(controller, rows);
        if (result == 0 && !rows.Empty()) {
            (*responseData)["Failed NVMe Devices"] = rows;
            (*responseData)["Legacy Message"] = json::String(getLegend());
        }
    } else {
        result = sendNVMeRepairRequest(controller, cmd);
        if (rootOutputDone)
            return result;
    }
    handleOuput(result, std::string());
    debugLog(3, "Exiting NvmeErrorHandlerCp::process partialErr = %d", result);
    return result;
}

int NvmeErrorHandlerCp::showNVMeInitErrorList(CpController*, json::Array& rows)
{
    rows.Clear();
    bool connectors = adapter->isConnectorIndexSupported();
    for (const _ZR_PCIE_NVME_INIT_ERROR_DEVICE& e : list) {
        json::Object row;
        char text[32];
        std::snprintf(text, sizeof text, "%d:%d", e.enclDeviceId, e.slot);
        row["EID:Slt"] = json::String(text);
        if (ctrlMode3) {
            if (connectors) {
                std::string* name = nullptr;
                int rc = adapter->getConnectorName(e.connector, &name);
                std::unique_ptr<std::string> owned(name);
                if (rc != 0)
                    return rc;
                row["Port Number"] = json::String(name ? *name : std::string());
            } else {
                row["Port Number"] = json::String("N/A");
            }
        }
        row["Correctable"] = json::String(e.flags & ZR_NVME_INIT_ERROR_CORRECTABLE ? "Yes" : "No");
        row["RepInProg"] = json::String(e.flags & ZR_NVME_INIT_ERROR_REPAIRING ? "Yes" : "No");
        message = nvmeInitErrorReason(e.reason);
        row["Error"] = json::String(message);
        rows.Insert(row);
    }
    debugLog(3, "Exiting NvmeErrorHandlerCp::showNVMeInitErrorList");
    return 0;
}

void NvmeErrorHandlerCp::searchList(int16_t enclosure, int16_t slot, int* index, bool* found) const
{
    *found = false;
    *index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].enclDeviceId == static_cast<uint16_t>(enclosure) &&
            list[i].slot == static_cast<uint16_t>(slot)) {
            *index = static_cast<int>(i);
            *found = true;
            break;
        }
    debugLog(4, "EnclId: %d, SlotId: %d,Index: %d, found: %d", enclosure, slot, *index, *found ? 1 : 0);
}

void NvmeErrorHandlerCp::formOpStat(int status, int16_t enclosure, int16_t slot)
{
    json::Object row;
    char drive[48];
    std::snprintf(drive, sizeof drive, "/c%d/e%d/s%d", getControllerNumber(), enclosure, slot);
    row["Drive"] = json::String(drive);
    row["Status"] = json::String(status == 0 || showSucceeds(operation, status) ? "Success" : "Failed");
    std::string text;
    if (status == kDriveNotFound) {
        text = "Drive not found";
    } else if (status == kNotSent) {
        text = message.empty() ? "Not repairable or repair in progress" : message;
    } else if (status != 0) {
        text = getfwerrordescription(status);
        if (text.empty())
            text = "Unknown";
    } else {
        text = "Status ok";
    }
    row["Description"] = json::String(text);
    statusRows.Insert(row);
}

int NvmeErrorHandlerCp::validateAndSendRequest(int index, bool found)
{
    if (!found) {
        formOpStat(kDriveNotFound, currentEnclosure, currentSlot);
        return -1;
    }
    const _ZR_PCIE_NVME_INIT_ERROR_DEVICE& e = list[static_cast<size_t>(index)];
    auto enclosure = static_cast<int16_t>(e.enclDeviceId);
    auto slot = static_cast<int16_t>(e.slot);
    if (operation == kStart &&
        (!(e.flags & ZR_NVME_INIT_ERROR_CORRECTABLE) || (e.flags & ZR_NVME_INIT_ERROR_REPAIRING))) {
        message = !(e.flags & ZR_NVME_INIT_ERROR_CORRECTABLE) ? "Not repairable" : "Repair in progress";
        formOpStat(kNotSent, enclosure, slot);
        return -1;
    }
    debugLog(4, "enclId: %d, slotId: %d, requestedOperation: %d", enclosure, slot, operation);
    int rc = adapter->sendNVMeRepairRequest(e.enclDeviceId, e.slot, operation);
    debugLog(4, "retCode: %d", rc);
    formOpStat(rc, enclosure, slot);
    return rc == 0 || showSucceeds(operation, rc) ? 0 : -1;
}

int NvmeErrorHandlerCp::sendNVMeRepairRequest(CpController*, CmdObject* cmd)
{
    KeyValueListHandle options(cmd);
    std::vector<int> enclosures;
    std::vector<int> slots;
    bool allEnclosures = false;
    bool allSlots = false;
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        int value = keyValueToNumber(kv);
        if (kv->getKey() == cur::TOKEN_OBJ_ENCLOSURE) {
            allEnclosures = allEnclosures || (enclosures.empty() && value == kAll);
            enclosures.push_back(value);
        } else if (kv->getKey() == cur::TOKEN_OBJ_SLOT) {
            allSlots = allSlots || (slots.empty() && value == kAll);
            slots.push_back(value);
        }
    }
    if (options.countKey(cur::TOKEN_REPAIR) > 0) {
        if (options.countKey(cur::TOKEN_SHOW) > 0) {
            operation = kShow;
        } else if (options.countKey(cur::TOKEN_START) > 0) {
            if (options.countKey(cur::TOKEN_FORCE) == 0)
                return handleOuput(-1,
                                   "This is a destructive command and might cause data loss or corruption, "
                                   "Please use 'force' option.");
            operation = kStart;
        } else if (options.countKey(cur::TOKEN_STOP) > 0) {
            operation = kStop;
        }
    }
    if (operation == 0)
        return handleOuput(-1, "Repair option is unknown");
    // A drive named without its enclosure names no entry of the list.
    if (enclosures.empty() || slots.empty() ||
        std::find(enclosures.begin(), enclosures.end(), kNoEnclosure) != enclosures.end())
        return handleOuput(-1, "No drive found!");

    bool partial = false;
    auto each = [&](auto matches) {
        for (size_t i = 0; i < list.size(); ++i)
            if (matches(list[i]) && validateAndSendRequest(static_cast<int>(i), true) != 0)
                partial = true;
    };
    if (allEnclosures && allSlots) {
        each([](const auto&) { return true; });
    } else if (allEnclosures) {
        for (int s : slots)
            each([s](const auto& e) { return e.slot == s; });
    } else if (allSlots) {
        for (int en : enclosures)
            each([en](const auto& e) { return e.enclDeviceId == en; });
    } else {
        for (int en : enclosures)
            for (int s : slots) {
                currentEnclosure = static_cast<int16_t>(en);
                currentSlot = static_cast<int16_t>(s);
                int index = -1;
                bool found = false;
                searchList(currentEnclosure, currentSlot, &index, &found);
                if (validateAndSendRequest(index, found) != 0)
                    partial = true;
            }
    }
    if (!statusRows.Empty())
        (*responseData)["NVMe Drive Repair Operation Status"] = statusRows;
    return partial ? -1 : 0;
}
