#include "commands/hba/enclosure/ITStEncCp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/HostClock.h"
#include "base/ScsiStatusNames.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "mfi/ExtEnclList.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITStEncCp);

using it_request::put;

ITStEncCp::~ITStEncCp() { delete[] enclosures; }

CommandProcessor* ITStEncCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITStEncCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITStEncCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_SET_ENCL_INFO}); }

void ITStEncCp::buildTimeStampFrame(uint16_t deviceId, uint64_t timestamp, uint8_t* frame)
{
    put<uint16_t>(frame + offsetof(HlScsiRecord, targetId), deviceId);
    frame[offsetof(HlScsiRecord, isPhysical)] = 1;
    frame[offsetof(HlScsiRecord, lun)] = 0;
    frame[offsetof(HlScsiRecord, direction)] = HL_DIR_WRITE;
    put<uint16_t>(frame + offsetof(HlScsiRecord, timeout), 0);
    frame[offsetof(HlScsiRecord, cdbLength)] = 12;
    ScsiMaintenanceCdb cdb{};
    cdb.operationCode = SCSI_OP_MAINTENANCE_OUT;
    cdb.serviceAction = SCSI_SA_SET_TIMESTAMP;
    cdb.length.set(kParameterLength);
    putRecord(frame + offsetof(HlScsiRecord, cdb), cdb);
    put<uint32_t>(frame + offsetof(HlScsiRecord, dataLength), kParameterLength);
    static_assert(sizeof(ScsiTimestampParameters) == kParameterLength);
    ScsiTimestampParameters parameters{};
    parameters.timestamp.set(timestamp);
    putRecord(frame + sizeof(HlScsiRecord), parameters);
}

std::string ITStEncCp::scsiStatusName(uint8_t status) { return ::scsiStatusName(status); }

int ITStEncCp::IssueSCSIPassthroughCmd(LibCommand& command, uint8_t kind)
{
    debugLog(3, "Entering ITStEncCp::IssueSCSIPassthroughCmd");
    int rc = it_request::send(kind, command);
    if (rc != 0)
        return rc;
    const auto* frame = static_cast<const uint8_t*>(command.data);
    uint8_t status = frame[offsetof(HlScsiRecord, scsiStatus)];
    debugLog(3, "Returned SCSI status for the command : %s", scsiStatusName(status).c_str());
    return status;
}

int ITStEncCp::setEnclosureTimeStamp(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint64_t timestamp)
{
    debugLog(3, "Entering ITStEncCp::setEnclosureTimestamp");
    std::vector<uint8_t> frame;
    try {
        frame.assign(sizeof(HlScsiRecord) + kParameterLength, 0);
    } catch (const std::bad_alloc&) {
        return HL_ERR_NO_MEMORY;
    }
    buildTimeStampFrame(deviceId, timestamp, frame.data());
    debugLog(3, "ITStEncCp::setEnclosureTimeStamp : timestamp:%lu", static_cast<unsigned long>(timestamp));
    LibCommand command = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, ctrlId, frame.data(),
                                              static_cast<uint32_t>(frame.size()));
    put<uint16_t>(command.cmdFields, deviceId);
    int rc = IssueSCSIPassthroughCmd(command, kind);
    debugLog(3, "ITStEncCp::setEnclosureTimeStamp : result:%d SCSI status:%u", rc,
             frame[offsetof(HlScsiRecord, scsiStatus)]);
    return rc;
}

void ITStEncCp::addEnclStatusRow(uint8_t controller, uint16_t deviceId, int status,
                                 const std::string& message, json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["EID"] = json::Signed(deviceId);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    if (status != 0) {
        row["ErrCd"] = json::Signed(status);
        row["ErrMsg"] = json::String(message);
    } else {
        row["ErrCd"] = json::String("-");
        row["ErrMsg"] = json::String("-");
    }
}

void ITStEncCp::addEnclPropRow(uint8_t controller, uint16_t deviceId, const std::string& name,
                               const std::string& value, json::Object& row)
{
    row["Ctrl"] = json::Signed(controller);
    row["EID"] = json::Signed(deviceId);
    row["Prop"] = json::String(name);
    row["Value"] = json::String(value);
}

int ITStEncCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITStEncCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    const auto number = static_cast<uint8_t>(getControllerNumber());
    KeyValueListHandle options(cmd);
    std::vector<uint16_t> given;
    for (int i = 0, n = options.countKey(cur::TOKEN_OBJ_ENCLOSURE); i < n; ++i)
        given.push_back(static_cast<uint16_t>(
            std::strtoul(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, i)->getValueCStr(), nullptr, 10)));
    const bool all = !given.empty() && given.front() == cur::TOKEN_OBJ_ALL;
    if (all)
        debugLog(4, "ITStEncCp::process  processing all enclosures");

    uint32_t count = 0;
    int rc = ITUtils::GetCLIEnclListFunc(kind, ctrlId, &enclosures, &count, 0);
    if (rc != 0)
        return handleOuput(rc, "Failed to get enclosure information");

    json::Array failures;
    json::Array properties;
    bool failed = false;
    // All enclosures, or one not in the list, may be ones the HBA's cut
    // device list left out: the command then says the list is incomplete.
    auto leftOutMayHold = [&] { return noteListCut(kind, ctrlId); };
    if (all)
        leftOutMayHold();
    if (count == 0) {
        if (leftOutMayHold())
            return -1;
        json::Object row;
        addEnclStatusRow(number, 0, -1, "Enclosure not found", row);
        detailedStatus->Insert(row);
        return -1;
    }
    auto setOne = [&](uint16_t deviceId, const char* label) {
        const std::time_t now = hostNow();
        std::tm local{};
        localtime_r(&now, &local);
        int result = setEnclosureTimeStamp(kind, ctrlId, deviceId, static_cast<uint64_t>(now) * 1000u);
        json::Object row;
        if (result != 0) {
            addEnclStatusRow(number, deviceId, result, "", row);
            failures.Insert(row);
            failed = true;
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        addEnclPropRow(number, deviceId, label, text, row);
        properties.Insert(row);
    };
    if (all) {
        for (uint32_t i = 0; i < count; ++i)
            setOne(enclosures[i].deviceId, "Enclsoure Time");
    } else {
        for (uint16_t id : given) {
            const ExtEnclEntry* entry = nullptr;
            for (uint32_t i = 0; i < count && !entry; ++i)
                if (enclosures[i].deviceId == id)
                    entry = &enclosures[i];
            if (!entry) {
                failed = true;
                if (leftOutMayHold())
                    continue;
                json::Object row;
                addEnclStatusRow(number, id, -1, "Enclosure  not found", row);
                failures.Insert(row);
                continue;
            }
            debugLog(4, "ITStEncCp::process processing show for enclosure ID=%d ", id);
            setOne(id, "Enclosure Time");
        }
    }
    if (!failures.Empty())
        *detailedStatus = failures;
    if (!properties.Empty())
        (*responseData)["Properties"] = properties;
    debugLog(3, "Exiting ITStEncCp::process");
    return failed ? -1 : 0;
}
