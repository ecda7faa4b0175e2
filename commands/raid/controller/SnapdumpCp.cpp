#include "commands/raid/controller/SnapdumpCp.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SnapdumpCp);

namespace {

constexpr int kMaxSaveCount = 255;
constexpr int kMinDelayOcr = 15;
constexpr int kMaxDelayOcr = 60;

bool isOn(const KeyValue* kv) { return kv && strcasecmp(kv->getValue().c_str(), "ON") == 0; }

json::Object propertyRow(const std::string& name, const json::UnknownElement& value)
{
    json::Object row;
    row["Ctrl_Prop"] = json::String(name);
    row["Value"] = value;
    return row;
}

}  // namespace

void addCtrlPropStatusRow(uint8_t controller, int code, const std::string& operation,
                          const std::string& message, json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String(code != 0 ? "Failed" : "Success");
    row["Ctrl_Prop"] = json::String(operation);
    row["ErrCd"] = json::Signed(code);
    row["ErrMsg"] = json::String(message);
}

void SnapdumpDirectory::read(Adapter* adapter)
{
    entries.clear();
    count = 0;
    std::vector<uint8_t> buffer(zrSnapDumpListSize(1), 0);
    status = adapter->getSnapDumpHDR(buffer.data(), static_cast<uint32_t>(buffer.size()));
    // The buffer holds at least the list's head and one entry.
    static_assert(sizeof(ZR_SNAPDUMP_LIST) <= zrSnapDumpListSize(1));
    ZR_SNAPDUMP_LIST head;
    std::memcpy(&head, buffer.data(), sizeof head);
    count = head.count;
    if (status != 0)
        return;
    if (count >= 2) {
        buffer.assign(zrSnapDumpListSize(count), 0);
        secondStatus = adapter->getSnapDumpHDR(buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (secondStatus != 0)
            return;
    }
    // Never more entries than the buffer holds, whatever the second read told.
    size_t held = (buffer.size() - kZrSnapDumpListHeaderSize) / sizeof(ZR_SNAPDUMP_HEADER);
    std::memcpy(&head, buffer.data(), sizeof head);
    size_t n = std::min<size_t>({count, head.count, held});
    entries.resize(n);
    if (n > 0)
        std::memcpy(entries.data(), buffer.data() + kZrSnapDumpListHeaderSize,
                    n * sizeof(ZR_SNAPDUMP_HEADER));
}

std::string snapdumpFileName(uint8_t controller, const ZR_SNAPDUMP_HEADER& entry)
{
    char name[80];
    std::snprintf(name, sizeof name, "snapdump_c%d_id%d_%04d_%02d_%02d_%02d_%02d_%02d.%s", controller,
                  entry.id, entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second,
                  entry.headerType == ZR_SNAPDUMP_HEADER_TEXT ? "txt" : "zip");
    return name;
}

CommandProcessor* SnapdumpCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SnapdumpCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SnapdumpCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_SNAPDUMP}); }

Adapter* SnapdumpCp::adapterOf()
{
    RaidManager* manager = rootRaidManager;
    if (!manager) {
        *description = "Failed to get RAID Manager Instance";
        return nullptr;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        *description = "Failed to communicate with the adapter";
        return nullptr;
    }
    return adapter;
}

void SnapdumpCp::addRow(int code, const std::string& operation, const std::string& message)
{
    json::Object row;
    addCtrlPropStatusRow(static_cast<uint8_t>(getControllerNumber()), code, operation, message, row);
    detailedStatus->Insert(row);
}

int SnapdumpCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SnapdumpCp::process");
    description->clear();
    int verb = cmd->getCommandId();
    Adapter* adapter = adapterOf();
    if (!adapter)
        return -1;
    debugLog(3, "SnapdumpCp::process operation=%d", verb);
    if (ctrlMode3 && verb != cur::TOKEN_GET)
        return handleOuput(-1, "Unsupported Command");

    int result = 0;
    if (verb == cur::TOKEN_SHOW) {
        result = handleShowSnapdump(controller);
    } else if (verb == cur::TOKEN_SET) {
        result = handleSetSnapdump(controller, cmd);
    } else if (verb == cur::TOKEN_GET) {
        result = handleGetSnapdump(controller, cmd) == 0 ? 0 : -1;
    } else if (verb == cur::TOKEN_DELETE) {
        if (!adapter->isClearSnapDumpSupported()) {
            addRow(-1, "Snapdump delete", "Delete Snapdump is not supported.");
            return -1;
        }
        KeyValueListHandle options(cmd);
        if (options.countKey(cur::TOKEN_FORCE) == 0)
            return handleOuput(
                -1, "This command deletes snapdumps on controller, use 'force' option to confirm.");
        result = handleClearSnapdump(controller);
        if (result != 0) {
            addRow(result, "Snapdump delete", getfwerrordescription(result));
            return result;
        }
    }
    if (result == 0 && !detailedStatus->Empty())
        (*responseData)["Snapdump"] = *detailedStatus;
    return handleOuput(result, *description);
}

int SnapdumpCp::handleClearSnapdump(CpController* controller)
{
    *description = "Snapdump delete";
    return sendDcmd(controller->getController(), ZR_DCMD_CTRL_SNAPDUMP_CLEAR, DcmdMailbox::zero(), nullptr,
                    0);
}

int SnapdumpCp::handleTriggerSnapdump(CpController* controller)
{
    debugLog(3, "Entering SnapdumpCp::handleTriggerSnapdump");
    *description = "Download Support Log";
    return sendDcmd(controller->getController(), ZR_DCMD_CTRL_SNAPDUMP_TRIGGER, DcmdMailbox::zero(), nullptr,
                    0);
}

int SnapdumpCp::handleShowSnapdump(CpController*)
{
    debugLog(3, "Entering SnapdumpCp::handleShowSnapdump");
    Adapter* adapter = adapterOf();
    if (!adapter)
        return -1;
    if (!adapter->isSnapDumpSupported()) {
        addRow(-1, "Show Snapdump", "Snapdump not supported");
        return -1;
    }
    int result = 0;
    json::Array properties;
    json::Array details;
    uint8_t on = 0;
    int rc = adapter->getEnableSnapDump(&on);
    debugLog(4, "SnapdumpCp::handleShowSnapdump snapdump=%d retcode=%d", on, rc);
    if (rc != 0) {
        addRow(rc, "Show Snpadump", getfwerrordescription(rc));
        result = 1;
    } else {
        properties.Insert(propertyRow("Snapdump", json::String(on ? "ON" : "OFF")));
    }
    if (rc == 0 && on) {
        ZR_SNAPDUMP_PROPERTIES record{};
        adapter->getSnapDumpInfo(reinterpret_cast<uint8_t*>(&record));
        debugLog(3,
                 "showsnapdump snapDumpNum=%d, trigSnapdumpMinNumSecBforeOcr=%d, isSnapPropRO=%d "
                 "disableOffloadNum=%d",
                 record.saveCount, record.ocrDelay, record.flags & ZR_SNAPDUMP_READ_ONLY ? 1 : 0,
                 record.flags & ZR_SNAPDUMP_FIXED_SAVE_COUNT ? 1 : 0);
        if (record.flags & ZR_SNAPDUMP_FIXED_SAVE_COUNT)
            properties.Insert(propertyRow("Snapdump Save Count", json::String("N/A")));
        else
            properties.Insert(propertyRow("Snapdump Save Count", json::Signed(record.saveCount)));
        properties.Insert(propertyRow("Snapdump Delay OCR", json::Signed(record.ocrDelay)));
        properties.Insert(
            propertyRow("Snapdump properties",
                        json::String(record.flags & ZR_SNAPDUMP_READ_ONLY ? "Read-Only" : "Read-Write")));
        if (adapter->isSnapDumpPTBToggleSupported())
            properties.Insert(
                propertyRow("Snapdump Preboot Trace Buffer",
                            json::String(record.flags & ZR_SNAPDUMP_PREBOOT_TRACE_OFF ? "OFF" : "ON")));

        SnapdumpDirectory directory;
        directory.read(adapter);
        properties.Insert(propertyRow("Snapdump Current Count", json::Signed(directory.count)));
        debugLog(4, "handleShowSnapdump retcode=%d of getSnapdumpHDR and coutOfHDRs=%d", directory.status,
                 directory.count);
        for (size_t i = 0; i < directory.entries.size(); ++i) {
            const ZR_SNAPDUMP_HEADER& e = directory.entries[i];
            debugLog(4, "handleShowSnapdump getSnapdumpHDR idx=%d num=%d size=%ld type=%d",
                     static_cast<int>(i), e.id, static_cast<long>(e.size), e.trigger);
            json::Object row;
            row["ID"] = json::Signed(e.id);
            row["Snapdump Size"] = json::Signed(e.size);
            char time[48];
            std::snprintf(time, sizeof time, "%02d-%02d-%04d %02d:%02d:%02d", e.month, e.day, e.year, e.hour,
                          e.minute, e.second);
            row["Snapdump time"] = json::String(time);
            if (e.trigger != ZR_SNAPDUMP_TRIGGER_NONE)
                row["OnDemand"] = json::String(e.trigger == ZR_SNAPDUMP_TRIGGER_ON_DEMAND ? "Yes" : "No");
            details.Insert(row);
        }
    }
    if (!properties.Empty())
        (*responseData)["SnapDump Properties"] = properties;
    if (!details.Empty())
        (*responseData)["SnapDump Details"] = details;
    return result;
}

int SnapdumpCp::handleSetSnapdump(CpController*, CmdObject* cmd)
{
    debugLog(3, "Entering SnapdumpCp::handleSetSnapdump");
    std::string operation = "Set Snapdump";
    bool failed = false;
    Adapter* adapter = adapterOf();
    if (!adapter)
        return -1;
    if (!adapter->isSnapDumpSupported()) {
        addRow(-1, operation, "Snapdump not supported");
        return -1;
    }
    KeyValueListHandle options(cmd);
    json::Array properties;
    if (KeyValue* state = options.getKeyValue(cur::TOKEN_STATE)) {
        adapter->beginCtlrPropUpdate();
        adapter->setEnableSnapDump(isOn(state) ? 1 : 0);
        int rc = adapter->endCtlrPropUpdate();
        if (rc != 0) {
            addRow(rc, operation, getfwerrordescription(rc));
            failed = true;
        } else {
            properties.Insert(propertyRow("Set Snapdump", json::String(state->getValue())));
        }
    } else {
        ZR_SNAPDUMP_PROPERTIES record{};
        int rc = adapter->getSnapDumpInfo(reinterpret_cast<uint8_t*>(&record));
        if (rc != 0) {
            addRow(rc, operation, getfwerrordescription(rc));
            failed = true;
        }
        int saveCount = record.saveCount;
        int delay = record.ocrDelay;
        // The stored preboot-trace setting stays unless the command names one.
        uint8_t prebootOff = record.flags & ZR_SNAPDUMP_PREBOOT_TRACE_OFF ? 1 : 0;
        KeyValue* count = options.getKeyValue(cur::TOKEN_SAVECOUNT);
        KeyValue* ocr = options.getKeyValue(cur::TOKEN_DELAYOCR);
        KeyValue* trace = options.getKeyValue(cur::TOKEN_PREBOOTTRACE);
        if (count) {
            operation = "SaveCount";
            if (record.flags & ZR_SNAPDUMP_FIXED_SAVE_COUNT) {
                addRow(-1, operation, "Snapdump savecount is not supported");
                return -1;
            }
            int n = keyValueToNumber(count);
            if (n < 0 || n > kMaxSaveCount) {
                addRow(-1, operation, "Valid range for savecount is from 0 to 255");
                failed = true;
            }
            saveCount = n;
        }
        if (ocr) {
            operation = "DelayOCR";
            int n = keyValueToNumber(ocr);
            if (n < kMinDelayOcr || n > kMaxDelayOcr) {
                addRow(-1, operation, "Valid range for delayocr is from 15 to 60");
                failed = true;
            }
            delay = n;
        }
        if (trace) {
            operation = "Preboot trace Buffer";
            prebootOff = isOn(trace) ? 0 : 1;
            if (!adapter->isSnapDumpPTBToggleSupported()) {
                addRow(-1, operation, "Snapdump Preboot trace buffer is not supported");
                return -1;
            }
        }
        if (failed)
            return -1;
        rc = adapter->setSnapDumpInfo(static_cast<uint8_t>(saveCount), static_cast<uint8_t>(delay),
                                      prebootOff);
        if (rc == 0 || rc == ZR_STATUS_REBOOT_REQUIRED) {
            if (rc == ZR_STATUS_REBOOT_REQUIRED)
                *description = getfwerrordescription(rc);
            if (count)
                properties.Insert(propertyRow("SaveCount", json::Signed(saveCount)));
            if (ocr)
                properties.Insert(propertyRow("DelayOCR", json::Signed(delay)));
            if (trace)
                properties.Insert(propertyRow("Preboot trace Buffer", json::String(trace->getValue())));
        } else {
            addRow(rc, operation, getfwerrordescription(rc));
            failed = true;
        }
    }
    if (!properties.Empty())
        (*responseData)["Controller Properties"] = properties;
    return failed ? 1 : 0;
}
