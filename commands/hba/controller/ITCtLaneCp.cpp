#include "commands/hba/controller/ITCtLaneCp.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/LaneTexts.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITCtPhyCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiMessages.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITCtLaneCp);

using it_request::get;

namespace {

constexpr uint32_t kMaxLanes = ZR_MAX_LANES;
constexpr uint32_t kHandleForm = 0x20000000;

}  // namespace

CommandProcessor* ITCtLaneCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<ITCtLaneCp>(kind, kinds, {CTRL_TYPE_HL_IT});
}

ArrayList<unsigned short>* ITCtLaneCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_LANEINFO});
}

std::string ITCtLaneCp::mapSpeed(uint8_t speeds)
{
    std::string text = laneSpeedList(speeds);
    debugLog(4, "ITCtLaneCp::mapSpeed - Speed=%s", text.c_str());
    return text;
}

ITCtLaneCp::DeviceTexts ITCtLaneCp::deviceTexts(uint8_t deviceType, uint16_t handle, const uint8_t* page,
                                                uint16_t size)
{
    DeviceTexts texts;
    // The page need not be whole: its fields up to the device information.
    constexpr size_t kRead = offsetof(MpiPcieDevicePage0, deviceInfo) + sizeof(uint32_t);
    if ((deviceType != 1 && deviceType != 3) || !page || size < kRead)
        return texts;
    char buffer[16];
    uint8_t access = page[offsetof(MpiPcieDevicePage0, accessStatus)];
    uint32_t info = get<uint32_t>(page + offsetof(MpiPcieDevicePage0, deviceInfo));
    texts.phyId = std::to_string(page[offsetof(MpiPcieDevicePage0, physicalPort)]);
    std::snprintf(buffer, sizeof buffer, "%04x", handle);
    texts.devHandle = buffer;
    texts.port = std::to_string(page[offsetof(MpiPcieDevicePage0, portNum)]);
    texts.dirad = (info & 0x10) ? "1" : "0";
    texts.dtype = (info & 0x0F) == 3 ? "3" : "0";
    texts.abs = access == 7 ? "Y" : "N";
    texts.access = std::to_string(access);
    return texts;
}

void ITCtLaneCp::addLaneRow(uint32_t lane, const ZR_PCIE_LANE_CONNECTION& connection,
                            const DeviceTexts& device)
{
    laneRow.Clear();
    const bool disabled = (connection.link & 0x01) != 0;
    std::string wwid;
    if (!disabled) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "0x%016llx", static_cast<unsigned long long>(connection.wwid));
        wwid = buffer;
    }
    // Without the extended data the maximum speed's byte holds the current one.
    const std::string current = mapSpeed(extendedLaneData ? connection.currentSpeed : connection.maxSpeed);
    laneRow["LaneNo"] = json::Signed(lane);
    laneRow["LaneId"] = json::Signed(connection.laneId);
    laneRow["Enbl"] = json::String(disabled ? "No" : "Yes");
    laneRow["Conn"] = json::Signed(connection.connectorIndex);
    if (connection.link & 0x80)
        laneRow["Link"] = json::Signed((connection.link >> 1) & 0x3F);
    else
        laneRow["Link"] = json::String("--");
    laneRow["CurrSpeed"] = json::String(laneSpeedWithUnit(current));
    laneRow["Wwid"] = json::String(wwid);
    laneRow["SupSpeed"] = json::String(mapSpeed(connection.supportedSpeeds));
    if (extendedLaneData) {
        laneRow["MaxSpeed"] = json::String(laneSpeedWithUnit(mapSpeed(connection.maxSpeed)));
        laneRow["ClockMode"] = json::String(laneClockMode(connection.clockAndType));
    }
    laneRow["Device_Type"] = json::String(laneDeviceType((connection.clockAndType >> 2) & 0x0F));
    laneRow["Attach_PhyID"] = json::String(device.phyId);
    laneRow["Attach_DevHndl"] = json::String(device.devHandle);
    laneRow["Port"] = json::String(device.port);
    laneRow["DIRAD"] = json::String(device.dirad);
    laneRow["DTYPE"] = json::String(device.dtype);
    laneRow["ABS"] = json::String(device.abs);
    laneRow["Access"] = json::String(device.access);
}

void ITCtLaneCp::addLaneStatusRow(int status, uint32_t lane, const std::string& message)
{
    statusRow.Clear();
    statusRow["Ctrl"] = json::Signed(ctrlNumber);
    statusRow["Status"] = json::String("Failed");
    statusRow["Lane No"] = json::Signed(lane);
    statusRow["ErrMsg"] = json::String(message);
    statusRow["ErrCd"] = json::Signed(status);
}

int ITCtLaneCp::handleShowCommand(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITCtLaneCp::handleShowCommand");
    laneRows = json::Array();
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller->getController(), &kind, &ctrlId);
    debugLog(4, "ITCtLaneCp::process - Getting PcieIoUnitPage0 ...");
    uint8_t* rawPage = nullptr;
    int rc = ITUtils::GetPcieIoUnitPage0(controller, &rawPage);
    std::unique_ptr<uint8_t[]> ioUnit(rawPage);
    debugLog(4, "ITCtLaneCp::process - Getting PcieIoUnitPage0 retCode:%d", rc);
    if (rc != 0 || !ioUnit)
        return handleOuput(rc != 0 ? rc : -1, "Unable to retrieve PcieIoUnitPage0 information");
    // The page's own length bounds the entries read from it.
    const size_t ioUnitSize = 4u * get<uint16_t>(ioUnit.get() + offsetof(MpiExtPageHeader, extPageLength));
    uint8_t* rawTable = nullptr;
    if (ITCtPhyCp::getAllLaneConnectionInfo(controller, &rawTable) != 0)
        return handleOuput(-1, "Failed to get pcie Lane Information");
    std::unique_ptr<uint8_t[]> table(rawTable);
    const auto lanesTable = get<ZR_PCIE_LANE_CONNECTIONS>(table.get());
    const uint32_t count = lanesTable.count;

    std::vector<uint32_t> lanes;
    if (allLanes) {
        // Past the table's 24 entries a lane is reported invalid, never read.
        for (uint32_t l = 0; l < count && l < 256; ++l)
            lanes.push_back(l);
    } else {
        KeyValueListHandle options(cmd);
        for (int i = 0, n = options.countKey(cur::TOKEN_OBJ_LANE); i < n; ++i)
            lanes.push_back(static_cast<uint32_t>(
                std::strtoul(options.getKeyValue(cur::TOKEN_OBJ_LANE, i)->getValueCStr(), nullptr, 10)));
    }
    for (uint32_t lane : lanes) {
        if (lane >= count || lane >= kMaxLanes) {
            addLaneStatusRow(-1, lane, "Either LaneNo is Invalid or Exceeded Max lanes per controller");
            statusRows.Insert(statusRow);
            invalidLane = true;
            continue;
        }
        const ZR_PCIE_LANE_CONNECTION& connection = lanesTable.lanes[lane];
        const size_t handleAt = sizeof(MpiPcieIoUnitPage0) + sizeof(MpiPcieIoUnit0Lane) * lane +
                                offsetof(MpiPcieIoUnit0Lane, attachedDevHandle);
        DeviceTexts device;
        if (handleAt + 2 <= ioUnitSize) {
            const uint16_t handle = get<uint16_t>(ioUnit.get() + handleAt);
            uint8_t* rawDevice = nullptr;
            uint16_t size = 0;
            if (ITUtils::GetConfigPageByPagenum(kind, ctrlId, it_request::kExtended, MPI_EXT_PAGE_PCIE_DEVICE,
                                                0, &rawDevice, &size, kHandleForm | handle) == 0) {
                std::unique_ptr<uint8_t[]> devicePage(rawDevice);
                device = deviceTexts((connection.clockAndType >> 2) & 0x0F, handle, devicePage.get(), size);
            } else {
                delete[] rawDevice;
            }
        }
        addLaneRow(lane, connection, device);
        laneRows.Insert(laneRow);
    }
    if (!statusRows.Empty())
        *detailedStatus = statusRows;
    if (!laneRows.Empty()) {
        (*responseData)["LaneInformation"] = laneRows;
        (*responseData)["Legacy Message"] = json::String(ITUtils::getLaneLegend());
    }
    laneRows = json::Array();
    debugLog(3, "Exiting ITCtLaneCp::handleShowCommand");
    return invalidLane ? 1 : 0;
}

int ITCtLaneCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITCtLaneCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, &ctrlId);
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_ALL) > 0 || kind == CTRL_TYPE_HL_IR3)
        return handleOuput(-1, "Un-supported command");
    if (!it_request::hasProvider(kind))
        return handleOuput(-1, it_request::kNoProviderText);
    ctrlNumber = static_cast<uint8_t>(getControllerNumber());
    debugLog(4, "ITCtLaneCp::process - Getting controller info...");
    std::vector<uint8_t> info(ITUtils::kCtrlInfoSize);
    int rc = ITUtils::getHlCtrlInfo(kind, ctrlId, info.data());
    if (rc != 0) {
        debugLog(4, "ITCtLaneCp::process - Getting controller info failed - retCode:%d", rc);
        return handleOuput(rc, "Failed to get controller information.");
    }
    pcieSupported = testFlag(info.data(), zr_ctrl_info::pcieLaneConfig);
    debugLog(4, "ITCtLaneCp::process - Does controller support PCIe:%d", pcieSupported ? 1 : 0);
    if (!pcieSupported) {
        handleOuput(-1, "FW doesnt support NVMe/PCIe devices");
        return -1;
    }
    extendedLaneData = testFlag(info.data(), zr_ctrl_info::curSpeedNvme);
    const KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_LANE);
    if (first && first->getIntValue() == cur::TOKEN_OBJ_ALL) {
        allLanes = true;
    } else if (!first) {
        handleOuput(-1, "Un-supported command");
        return -1;
    }
    switch (cmd->getCommandId()) {
    case cur::TOKEN_SHOW: {
        rc = handleShowCommand(controller, cmd);
        debugLog(4, "ITCtLaneCp::process - handleShowCommand retCode=%d", rc);
        if (!rootOutputDone)
            handleOuput(rc, "");
        debugLog(3, "Exiting ITCtLaneCp::process with retCode=%d", rc);
        return rc;
    }
    case cur::TOKEN_SET:
        handleOuput(-1, "Un-supported command");
        return -1;
    default:
        handleOuput(-1, "Invalid token");
        return -1;
    }
}
