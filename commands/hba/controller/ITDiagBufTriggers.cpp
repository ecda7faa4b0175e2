// The trigger half of /cx db: the parse of db set's items, and db get, set
// and delete, each kind exchanged with the firmware as one whole table.
#include <cstdio>
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITDiagBuf.h"
#include "grammar/Tokens.h"
#include "records/hostlink/LibCommand.h"

namespace {

constexpr uint8_t kTrigger = 58;

std::string hexText(const char* pattern, uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// One kind of table trigger: its firmware type, the keys that select it and
// the texts of its rows.
struct TriggerKind {
    uint32_t type;
    int key;
    const char* getLabel;
    const char* label;
    const char* member;
    const char* maxCountText;
    const char* clearedText;
};

constexpr TriggerKind kEvent{IT_TRIGGER_EVENT,
                             cur::TOKEN_EVENT,
                             "Event Trigger",
                             "Event Trigger",
                             "Event Trigger Information",
                             "Number of entries for Event trigger reached max count.",
                             "Event Trigger successfully cleared."};
constexpr TriggerKind kMpi{IT_TRIGGER_MPI,
                           cur::TOKEN_MPI,
                           "API Trigger",
                           "MPI Trigger",
                           "MPI Trigger Information",
                           "Number of entries for MPI trigger reached max count.",
                           "MPI Trigger successfully cleared."};
constexpr TriggerKind kScsi{IT_TRIGGER_SCSI_SENSE,
                            cur::TOKEN_SCSI,
                            "SCSI Trigger",
                            "SCSI Trigger",
                            "SCSI Trigger Information",
                            "Number of entries for SCSI trigger reached max count.",
                            "SCSI Trigger successfully cleared."};

json::Object entryRow(const HlEventTrigger& e)
{
    json::Object row;
    ITDiagBuf::fillEventTriggerRow(row, e.eventValue, e.logQualifier);
    return row;
}

json::Object entryRow(const HlMpiTrigger& e)
{
    json::Object row;
    ITDiagBuf::fillMpiTriggerRow(row, e.iocStatus, e.iocLogInfo);
    return row;
}

json::Object entryRow(const HlScsiTrigger& e)
{
    json::Object row;
    ITDiagBuf::fillScsiTriggerRow(row, e.senseKey, e.asc, e.ascq);
    return row;
}

// Rows of the first `count` entries; a count the firmware gives past the
// table lists the table only.
template <typename Entry>
json::Array entryRows(const HlTriggerTable<Entry>& table, uint32_t count)
{
    json::Array rows;
    for (uint32_t i = 0; i < count && i < IT_TRIGGER_MAX_ENTRIES; ++i)
        rows.Insert(entryRow(table.entry[i]));
    return rows;
}

}  // namespace

void ITDiagBuf::fillOperationRow(json::Object& row, const std::string& operation, const std::string& message,
                                 int code)
{
    row["Operation"] = json::String(operation);
    row["Message"] = json::String(message);
    if (code != 0)
        row["ErrorCode"] = json::Signed(code, json::kSignedHex);
}

void ITDiagBuf::fillEventTriggerRow(json::Object& row, uint16_t eventValue, uint16_t logQualifier)
{
    row["Event Value"] = json::Signed(eventValue, json::kSignedHex);
    row["Event Qualifier"] = json::Signed(logQualifier, json::kSignedHex);
}

void ITDiagBuf::fillMpiTriggerRow(json::Object& row, uint16_t iocStatus, uint32_t iocLogInfo)
{
    row["IOC Status"] = json::Signed(iocStatus, json::kSignedHex);
    row["IOC LogInfo"] = json::Signed(iocLogInfo, json::kSignedHex);
}

void ITDiagBuf::fillScsiTriggerRow(json::Object& row, uint8_t senseKey, uint8_t asc, uint8_t ascq)
{
    row["SenseKey"] = json::Signed(senseKey, json::kSignedHex);
    row["ASC"] = json::Signed(asc, json::kSignedHex);
    row["ASCQ"] = json::Signed(ascq, json::kSignedHex);
}

int ITDiagBuf::parseTriggers(CmdObject* cmd)
{
    KeyValueListHandle options(cmd);
    auto has = [&](int key) { return options.countKey(key) > 0; };
    // A value the command line lacks reads as an empty text.
    auto text = [&](int key, int i) {
        const KeyValue* value = options.getKeyValue(key, i);
        return std::string(value ? value->getValueCStr() : "");
    };
    if (has(cur::TOKEN_MASTER)) {
        if (convStrU32(text(cur::TOKEN_MASTER, 0), &masterTrigEntry) != 0)
            return handleOuput(-1, "User specified Master trigger entry is invalid");
        if (masterTrigEntry > 15)
            return handleOuput(-1, "Invalid value provided for Master Trigger.");
    }
    // Each kind's item count is checked before its table is filled.
    if (has(cur::TOKEN_EVENT) && has(cur::TOKEN_EVENTLOGQUALIFIER)) {
        const auto n = static_cast<uint32_t>(options.countKey(cur::TOKEN_EVENTLOGQUALIFIER));
        if (n > IT_TRIGGER_MAX_ENTRIES)
            return handleOuput(-1, kEvent.maxCountText);
        for (uint32_t i = 0; i < n; ++i) {
            HlEventTrigger& e = eventTriggers.entry[i];
            if (convStrU16(text(cur::TOKEN_EVENTLOGQUALIFIER, static_cast<int>(i)), &e.logQualifier) != 0)
                return handleOuput(-1, "User specified Event Log qualifier is invalid");
            if (convStrU16(text(cur::TOKEN_EVENTVALUE, static_cast<int>(i)), &e.eventValue) != 0)
                return handleOuput(-1, "User specified Event Value is invalid");
        }
        eventTriggers.count = n;
    }
    if (has(cur::TOKEN_MPI) && has(cur::TOKEN_LOGINFO)) {
        const auto n = static_cast<uint32_t>(options.countKey(cur::TOKEN_LOGINFO));
        if (n > IT_TRIGGER_MAX_ENTRIES)
            return handleOuput(-1, kMpi.maxCountText);
        for (uint32_t i = 0; i < n; ++i) {
            HlMpiTrigger& e = mpiTriggers.entry[i];
            if (convStrU32(text(cur::TOKEN_LOGINFO, static_cast<int>(i)), &e.iocLogInfo) != 0)
                return handleOuput(-1, "User specified IOC LogInfo is invalid");
            if (convStrU16(text(cur::TOKEN_IOCSTATUS, static_cast<int>(i)), &e.iocStatus) != 0)
                return handleOuput(-1, "User specified IOC Status is invalid");
        }
        mpiTriggers.count = n;
    }
    if (has(cur::TOKEN_SCSI) && has(cur::TOKEN_SENSEKEY)) {
        const auto n = static_cast<uint32_t>(options.countKey(cur::TOKEN_SENSEKEY));
        if (n > IT_TRIGGER_MAX_ENTRIES)
            return handleOuput(-1, kScsi.maxCountText);
        for (uint32_t i = 0; i < n; ++i) {
            HlScsiTrigger& e = scsiTriggers.entry[i];
            if (convStrU8(text(cur::TOKEN_SENSEKEY, static_cast<int>(i)), &e.senseKey) != 0)
                return handleOuput(-1, "User specified SCSI Senseky is invalid");
            if (convStrU8(text(cur::TOKEN_ASC, static_cast<int>(i)), &e.asc) != 0)
                return handleOuput(-1, "User specified ASC is invalid");
            if (convStrU8(text(cur::TOKEN_ASCQ, static_cast<int>(i)), &e.ascq) != 0)
                return handleOuput(-1, "User specified ASCQ is invalid");
        }
        scsiTriggers.count = n;
    }
    debugLog(3, "ITDiagBuf::parseArguements master:0x%x events:%u mpi:%u scsi:%u", masterTrigEntry,
             eventTriggers.count, mpiTriggers.count, scsiTriggers.count);
    return 0;
}

int ITDiagBuf::sendTriggerCmd(uint32_t ctrlId, uint8_t kind, uint32_t trigType, uint32_t triggerCmd,
                              uint32_t length, void* table)
{
    HlDiagTriggerRecord record{};
    record.triggerType = trigType;
    record.direction = triggerCmd;
    if (length != 0) {
        record.length = length;
        record.data = reinterpret_cast<uintptr_t>(table);
    }
    LibCommand lib = libControllerCommand(HL_CTRL_CMD_TYPE, kTrigger, ctrlId, &record, sizeof record);
    int rc = it_request::send(kind, lib);
    debugLog(3, "ITDiagBuf::sendTriggerCmd type:%u command:%u status:0x%x", trigType, triggerCmd,
             static_cast<unsigned>(rc));
    return rc;
}

void ITDiagBuf::reportTriggerFailure(const char* label, int status)
{
    json::Object row;
    fillOperationRow(row, label, ITUtils::retrieveHLErrorString(status), status);
    detailedStatus->Insert(row);
}

int ITDiagBuf::getDiagTriggers(CmdObject* cmd, uint32_t ctrlId, uint8_t kind)
{
    KeyValueListHandle options(cmd);
    const bool all = options.countKey(cur::TOKEN_ALL) > 0;
    auto wanted = [&](int key) { return all || options.countKey(key) > 0; };
    int overall = 0;
    if (wanted(cur::TOKEN_MASTER)) {
        uint32_t value = 0;
        int rc = sendTriggerCmd(ctrlId, kind, IT_TRIGGER_MASTER, IT_TRIGGER_GET, sizeof value, &value);
        if (rc != 0) {
            reportTriggerFailure("Master Trigger", rc);
            overall = rc;
        } else {
            json::Object row;
            fillOperationRow(row, "Master Trigger Value", hexText("0x%X ", value), 0);
            json::Array rows;
            rows.Insert(row);
            (*responseData)["Master Trigger Information"] = rows;
        }
    }
    auto getTable = [&](const TriggerKind& k, auto& table) {
        if (!wanted(k.key))
            return;
        table = {};
        int rc = sendTriggerCmd(ctrlId, kind, k.type, IT_TRIGGER_GET, sizeof table, &table);
        if (rc != 0) {
            reportTriggerFailure(k.getLabel, rc);
            overall = rc;
        } else if (table.count != 0) {
            (*responseData)[k.member] = entryRows(table, table.count);
        }
    };
    HlTriggerTable<HlEventTrigger> events;
    HlTriggerTable<HlMpiTrigger> mpi;
    HlTriggerTable<HlScsiTrigger> scsi;
    getTable(kEvent, events);
    getTable(kMpi, mpi);
    getTable(kScsi, scsi);
    return overall;
}

int ITDiagBuf::setDiagTriggers(CmdObject* cmd, uint32_t ctrlId, uint8_t kind)
{
    KeyValueListHandle options(cmd);
    int overall = 0;
    if (options.countKey(cur::TOKEN_MASTER) > 0) {
        int rc = sendTriggerCmd(ctrlId, kind, IT_TRIGGER_MASTER, IT_TRIGGER_SET, sizeof masterTrigEntry,
                                &masterTrigEntry);
        if (rc != 0) {
            reportTriggerFailure("Master Trigger", rc);
            overall = rc;
        } else {
            json::Object row;
            fillOperationRow(row, "Master Trigger", hexText("0x%X", masterTrigEntry), 0);
            json::Array rows;
            rows.Insert(row);
            (*responseData)["Master Trigger Information"] = rows;
        }
    }
    // The new items go first, the firmware's after them. Returns false when
    // the command ends here.
    auto setTable = [&](const TriggerKind& k, auto& table) {
        if (options.countKey(k.key) == 0)
            return true;
        auto held = table;
        held = {};
        int rc = sendTriggerCmd(ctrlId, kind, k.type, IT_TRIGGER_GET, sizeof held, &held);
        if (rc != 0) {
            reportTriggerFailure(k.label, rc);
            overall = rc;
            return true;
        }
        const uint32_t n = table.count;
        const uint32_t m = held.count;
        if (m > IT_TRIGGER_MAX_ENTRIES || m + n > IT_TRIGGER_MAX_ENTRIES) {
            overall = handleOuput(-1, k.maxCountText);
            return false;
        }
        for (uint32_t i = 0; i < m; ++i)
            table.entry[n + i] = held.entry[i];
        table.count = m + n;
        rc = sendTriggerCmd(ctrlId, kind, k.type, IT_TRIGGER_SET, sizeof table, &table);
        if (rc != 0) {
            reportTriggerFailure(k.label, rc);
            overall = rc;
        } else {
            (*responseData)[k.member] = entryRows(table, n);
        }
        return true;
    };
    if (setTable(kEvent, eventTriggers) && setTable(kMpi, mpiTriggers))
        setTable(kScsi, scsiTriggers);
    return overall;
}

int ITDiagBuf::clearDiagTriggers(CmdObject* cmd, uint32_t ctrlId, uint8_t kind)
{
    KeyValueListHandle options(cmd);
    const bool all = options.countKey(cur::TOKEN_ALL) > 0;
    int overall = 0;
    auto clear = [&](int key, uint32_t type, uint32_t size, const char* label, const char* cleared) {
        if (!all && options.countKey(key) == 0)
            return;
        uint8_t table[IT_TRIGGER_DATA_MAX] = {};
        int rc = sendTriggerCmd(ctrlId, kind, type, IT_TRIGGER_CLEAR, size, table);
        if (rc != 0) {
            reportTriggerFailure(label, rc);
            overall = rc;
            return;
        }
        json::Object row;
        fillOperationRow(row, label, cleared, 0);
        diagRows.Insert(row);
    };
    clear(cur::TOKEN_MASTER, IT_TRIGGER_MASTER, sizeof(uint32_t), "Master Trigger",
          "Master Trigger successfully cleared.");
    clear(kEvent.key, kEvent.type, sizeof eventTriggers, kEvent.label, kEvent.clearedText);
    clear(kMpi.key, kMpi.type, sizeof mpiTriggers, kMpi.label, kMpi.clearedText);
    clear(kScsi.key, kScsi.type, sizeof scsiTriggers, kScsi.label, kScsi.clearedText);
    if (!diagRows.Empty())
        (*responseData)["Trigger information"] = diagRows;
    return overall;
}
