#include "commands/raid/controller/CtLaneCp.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/LaneTexts.h"
#include "commands/raid/controller/CtPhyCp.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mfi/ZrStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CtLaneCp);

namespace {

// The number that stands for every lane in the rows.
constexpr unsigned kAllLanesNumber = 24;
constexpr const char* kLaneInvalid = "Either LaneNo is Invalid or Exceeded Max lanes per controller";

const char* const kLegend =
    "LaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE Link Number\n"
    "CurrSpeed-Current Speed in GT/s|Wwid-WWID|SupSpeed-Supported Lane Speed in GT/s|MaxSpeed-Maximum Speed "
    "in "
    "GT/s\n"
    "ClockMode-Current Clock Mode|Device_Type-PCIE Device Type\n";

json::UnknownElement laneNumber(unsigned lane)
{
    if (lane == kAllLanesNumber)
        return json::String("all");
    return json::Signed(lane);
}

// At most the entries the record has room for.
uint32_t laneCount(const ZR_PCIE_LANE_CONNECTIONS& lanes)
{
    return lanes.count > ZR_MAX_LANES ? ZR_MAX_LANES : lanes.count;
}

}  // namespace

CommandProcessor* CtLaneCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<CtLaneCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CtLaneCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_LANEINFO}); }

std::string CtLaneCp::mapSpeed(uint8_t mask)
{
    debugLog(3, "Entering CtLaneCp::mapSpeed");
    std::string text = laneSpeedList(mask);
    debugLog(4, "CtLaneCp::mapSpeed - Speed=%s", text.c_str());
    debugLog(3, "Exiting CtLaneCp::mapSpeed");
    return text;
}

std::string CtLaneCp::normaliseSpeed(const std::string& typed)
{
    // A point with nothing behind it is no speed at all, not a wrong digit.
    if (!typed.empty() && typed.back() == '.')
        return typed;
    return CtPhyCp::normaliseLinkSpeed(typed);
}

uint8_t CtLaneCp::speedBit(const std::string& speed)
{
    if (speed == "2.5")
        return 1;
    if (speed == "5.0")
        return 2;
    if (speed == "8.0")
        return 4;
    if (speed == "16.0")
        return 8;
    return 0;
}

void CtLaneCp::laneRow(unsigned lane, const ZR_PCIE_LANE_CONNECTION& entry, bool extended, json::Object& row)
{
    bool disabled = entry.link & 0x01;
    char wwid[24] = "";
    if (!disabled)
        std::snprintf(wwid, sizeof wwid, "0x%016" PRIx64, static_cast<uint64_t>(entry.wwid));
    uint8_t current = extended ? entry.currentSpeed : entry.maxSpeed;
    row = json::Object();
    row["LaneNo"] = json::Signed(lane);
    row["LaneId"] = json::Signed(entry.laneId);
    row["Enbl"] = json::String(disabled ? "No" : "Yes");
    row["Conn"] = json::Signed(entry.connectorIndex);
    if (entry.link & 0x80)
        row["Link"] = json::Signed(entry.link >> 1 & 0x3F);
    else
        row["Link"] = json::String("--");
    row["CurrSpeed"] = json::String(laneSpeedWithUnit(mapSpeed(current)));
    row["Wwid"] = json::String(wwid);
    row["SupSpeed"] = json::String(mapSpeed(entry.supportedSpeeds));
    if (extended) {
        row["MaxSpeed"] = json::String(laneSpeedWithUnit(mapSpeed(entry.maxSpeed)));
        row["ClockMode"] = json::String(laneClockMode(entry.clockAndType & 0x03));
    }
    row["Device_Type"] = json::String(laneDeviceType(entry.clockAndType >> 2 & 0x0F));
}

int CtLaneCp::fetchAdapter(CpController* controller)
{
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    adapter = nullptr;
    int status = manager ? manager->getAdapter(&adapter) : -1;
    if (!manager || status != 0 || !adapter)
        return status != 0 ? status : -1;
    return 0;
}

int CtLaneCp::sendMfiSetCmd(uint32_t opcode, void* data, uint8_t lane, uint8_t speed,
                            CpController* controller)
{
    debugLog(3, "Entering CtLaneCp::sendMfiSetCmd");
    Controller* domain = controller ? controller->getController() : nullptr;
    return sendDcmd(domain, opcode, DcmdMailbox().set8(0, lane).set8(1, speed), data, 0);
}

int CtLaneCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtLaneCp::process");
    number = static_cast<uint8_t>(getControllerNumber());
    int status = fetchAdapter(controller);
    if (status != 0)
        return handleOuput(status, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    uint8_t pcie = 0;
    adapter->isPCIESupported(&pcie);
    if (!pcie) {
        char text[64];
        std::snprintf(text, sizeof text, "%s does not support Lane Configuration",
                      Resource::getInstance()->getMode() == Resource::kAltMode ? "Adapter" : "Controller");
        return handleOuput(-1, text);
    }
    KeyValueListHandle options(cmd);
    bool firstLane = true;
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        if (kv->getKey() == cur::TOKEN_OBJ_LANE && firstLane) {
            firstLane = false;
            allLanes = kv->getValue() == "706";
        } else if (kv->getKey() == cur::TOKEN_PCI_LANE_SPEED) {
            debugLog(4, "CtLaneCp::process - Processing TOKEN_PCI_LANE_SPEED");
            speedText = normaliseSpeed(kv->getValue());
            debugLog(4, "CtLaneCp::process - Lane speed=%s", speedText.c_str());
        }
    }
    std::string text;
    int result = 0;
    int verb = cmd->getCommandId();
    if (verb == cur::TOKEN_SHOW) {
        result = handleShowCommand(controller, cmd);
        debugLog(4, "CtLaneCp::process - handleShowCommand retCode=%d", result);
    } else if (verb == cur::TOKEN_SET) {
        result = handleSetCommand(controller, cmd);
        debugLog(4, "CtLaneCp::process - handleSetCommand retCode=%d", result);
        if (rootOutputDone)
            return result;
        if (!statusRows.Empty())
            *detailedStatus = statusRows;
        if (!resultRows.Empty()) {
            (*responseData)["Lane Info"] = resultRows;
            text = "System reboot required";
        }
    }
    if (rootOutputDone)
        return result;
    handleOuput(result, text);
    debugLog(3, "Exiting CtLaneCp::process with retCode=%d", result);
    return result;
}

int CtLaneCp::handleShowCommand(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtLaneCp::handleShowCommand");
    int status = fetchAdapter(controller);
    if (status != 0)
        return handleOuput(status, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    resultRows = json::Array();
    bool extended = adapter->isCurSpeedAndClkModeNVMeSupported();
    ZR_PCIE_LANE_CONNECTIONS lanes{};
    status = adapter->getAllLaneConnectionInfo(&lanes);
    if (status != 0)
        return handleOuput(status, "Failed to get Lane Information");
    uint32_t count = laneCount(lanes);
    json::Object row;
    if (allLanes) {
        for (uint32_t n = 0; n < count; ++n) {
            laneRow(n, lanes.lanes[n], extended, row);
            resultRows.Insert(row);
        }
    } else {
        KeyValueListHandle options(cmd);
        for (uint32_t i = 0; i < options.size(); ++i) {
            KeyValue* kv = options.at(i);
            if (!kv || kv->getKey() != cur::TOKEN_OBJ_LANE)
                continue;
            unsigned long lane = std::strtoul(kv->getValueCStr(), nullptr, 10);
            if (lane < count) {
                laneRow(static_cast<unsigned>(lane), lanes.lanes[lane], extended, row);
                resultRows.Insert(row);
                continue;
            }
            row = json::Object();
            row["Ctrl"] = json::Signed(number);
            row["Status"] = json::String("Failed");
            row["Lane No"] = json::Signed(static_cast<int64_t>(lane));
            row["ErrMsg"] = json::String(kLaneInvalid);
            row["ErrCd"] = json::Signed(-1);
            statusRows.Insert(row);
            failure = true;
        }
    }
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!resultRows.Empty()) {
        (*responseData)["LaneInformation"] = resultRows;
        (*responseData)["Legacy Message"] = json::String(kLegend);
    }
    debugLog(3, "Exiting CtLaneCp::handleShowCommand");
    return failure ? 1 : 0;
}

int CtLaneCp::handleSetCommand(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtLaneCp::handleSetCommand");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    int status = manager ? manager->initialize() : -1;
    if (status != 0)
        return handleOuput(status, "Memory Allocation Failed");
    status = fetchAdapter(controller);
    if (status != 0)
        return handleOuput(status, "Failed to communicate with the controller");
    if (speedText == "Not_Valid")
        return handleOuput(-1, "LaneSpeed can have only 5 values(2.5,5,8 and 16)");
    uint8_t bit = speedBit(speedText);
    if (bit == 0)
        return handleOuput(-1, "LaneSpeed can have only values(2.5,5,8 and 16)");
    std::string shown = speedText + "GT/s";
    ZR_PCIE_LANE_CONNECTIONS lanes{};
    status = adapter->getAllLaneConnectionInfo(&lanes);
    if (status != 0)
        return handleOuput(status, "Failed to get Lane Information");
    uint32_t count = laneCount(lanes);

    std::vector<unsigned long> chosen;
    if (allLanes) {
        for (uint32_t n = 0; n < count; ++n)
            chosen.push_back(n);
    } else {
        KeyValueListHandle options(cmd);
        for (uint32_t i = 0; i < options.size(); ++i) {
            KeyValue* kv = options.at(i);
            if (kv && kv->getKey() == cur::TOKEN_OBJ_LANE)
                chosen.push_back(std::strtoul(kv->getValueCStr(), nullptr, 10));
        }
    }
    json::Object row;
    auto failRow = [&](unsigned long lane, int code, const std::string& message) {
        row = json::Object();
        row["Ctrl"] = json::Signed(number);
        row["Status"] = json::String("Failed");
        row["Lane No"] = laneNumber(static_cast<unsigned>(lane));
        row["LaneSpeed"] = json::String(shown);
        row["ErrMsg"] = json::String(message);
        row["ErrCd"] = json::Signed(code);
        statusRows.Insert(row);
        failure = true;
    };
    for (unsigned long lane : chosen) {
        debugLog(4, "CtLaneCp::handleSetCommand processing laneNo=%d", static_cast<int>(lane));
        if (lane >= count) {
            failRow(lane, -1, kLaneInvalid);
            continue;
        }
        int rc =
            sendMfiSetCmd(ZR_DCMD_PCIE_SET_LANE_SPEED, nullptr, static_cast<uint8_t>(lane), bit, controller);
        std::string error = getfwerrordescription(rc);
        if (rc == ZR_STATUS_REBOOT_REQUIRED)
            rc = 0;
        if (rc != 0) {
            failRow(lane, rc, error.empty() ? "Set lane speed failed" : error);
            continue;
        }
        row = json::Object();
        row["Lane No"] = laneNumber(static_cast<unsigned>(lane));
        row["LaneSpeed"] = json::String(shown);
        row["Description"] = json::String(error.empty() ? "-" : error);
        resultRows.Insert(row);
    }
    debugLog(3, "Exiting CtLaneCp::handleSetCommand");
    return failure ? 1 : 0;
}
