#include "hba/library/HlPhyLanes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/Sleep.h"
#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint32_t kSenseSize = 256;
constexpr uint64_t kLoopbackRetryMs = 10000;
constexpr uint8_t kLoopbackMinSeconds = 2;
constexpr uint8_t kLoopbackRate = 0x0B;
constexpr uint8_t kResultDisabled = 1;
constexpr uint8_t kResultRate = 2;
constexpr uint8_t kResultErrors = 4;
constexpr uint8_t kResultClearFailed = 6;
constexpr uint8_t kSummaryFailed = 5;
constexpr uint8_t kLaneSupportedSpeeds = 7;
constexpr uint32_t kPhyIoUnitNominal = 16 + 24 * sizeof(MpiSasIoUnit0Phy);
constexpr uint32_t kLaneIoUnitNominal = 16 + 24 * sizeof(MpiPcieIoUnit0Lane);

// The caller's buffer of a DCMD descriptor, or null.
uint8_t* callerBuffer(const LibCommand* plcp, uint32_t* length)
{
    HlDcmdRecord d;
    std::memcpy(&d, plcp->data, sizeof d);
    uint64_t address = 0;
    std::memcpy(&address, static_cast<const uint8_t*>(plcp->data) + offsetof(HlDcmdRecord, buffer),
                sizeof address);
    *length = d.dataLength;
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}

// The caller's buffer of a DCMD when there is one holding need bytes (the
// record the log names), its length in *given; otherwise null with *status
// set.
uint8_t* dcmdBuffer(const LibCommand* plcp, uint32_t need, const char* record, const char* self,
                    const char* nullText, uint32_t* status, uint32_t* given = nullptr)
{
    uint32_t length = 0;
    uint8_t* buffer = plcp && plcp->data ? callerBuffer(plcp, &length) : nullptr;
    if (!buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: %s", self, nullText);
        *status = HL_ERR_NULL_POINTER;
        return nullptr;
    }
    if (length < need) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataTransferLength (0x%x) < %s (0x%lx)", self, length, record,
                     static_cast<unsigned long>(need));
        *status = HL_ERR_INCORRECT_DATA_SIZE;
        return nullptr;
    }
    if (given)
        *given = length;
    return buffer;
}

uint8_t mailbox0(const LibCommand* plcp)
{
    return static_cast<const uint8_t*>(plcp->data)[offsetof(HlDcmdRecord, mbox)];
}

// A page read into a fresh buffer; the buffer stays valid with the page.
struct Page {
    explicit Page(uint32_t nominal) : buffer(nominal) {}
    PageBuffer buffer;
    uint32_t status = HL_SUCCESS;
    const uint8_t* get() const { return buffer.get(); }
};

// Entry n of an extended page's list that follows its Head, when the page
// holds it (a PHY of SAS IO Unit Page 0, a lane of PCIe IO Unit Page 0 or 1).
template <typename Head, typename Entry>
bool listEntry(const uint8_t* page, uint32_t n, Entry* entry)
{
    uint32_t dwords = fieldAt<uint16_t>(page, offsetof(MpiExtPageHeader, extPageLength));
    uint32_t at = sizeof(Head) + n * sizeof(Entry);
    if (at + sizeof *entry > dwords * 4)
        return false;
    *entry = fieldAt<Entry>(page, at);
    return true;
}

bool ioUnitPhy(const uint8_t* page, uint32_t phy, MpiSasIoUnit0Phy* entry)
{
    return listEntry<MpiSasIoUnitPage0>(page, phy, entry);
}

bool ioUnitLane(const uint8_t* page, uint32_t lane, MpiPcieIoUnit0Lane* entry)
{
    return listEntry<MpiPcieIoUnitPage0>(page, lane, entry);
}

bool ioUnit1Lane(const uint8_t* page, uint32_t lane, MpiPcieIoUnit1Lane* entry)
{
    return listEntry<MpiPcieIoUnitPage1>(page, lane, entry);
}

// Manufacturing Page 7's receptacle of a PHY, less one; 0xFF without one.
uint8_t receptacleIndex(const uint8_t* page, uint32_t size, uint32_t phy)
{
    if (!page)
        return 0xFF;
    uint32_t at = sizeof(MpiManufacturingPage7) + phy * sizeof(MpiManufacturing7Connector);
    if (phy >= page[offsetof(MpiManufacturingPage7, numPhys)] ||
        at + sizeof(MpiManufacturing7Connector) > size)
        return 0xFF;
    return static_cast<uint8_t>(page[at + offsetof(MpiManufacturing7Connector, receptacleId)] - 1);
}

uint8_t laneRateCode(uint8_t rate)
{
    switch (rate) {
    case 2:
    case 0x20:
        return 1;
    case 3:
    case 0x30:
        return 2;
    case 4:
    case 0x40:
        return 4;
    case 5:
    case 0x50:
        return 8;
    default:
        return 0;
    }
}

uint8_t linkFlagsCode(uint8_t flags)
{
    switch (flags & 3) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

void putU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

uint32_t GetSASPhyConnection(uint32_t ctrlId, ZR_SAS_PHY_CONNECTIONS* out, uint8_t source)
{
    const char* self = "GetSASPhyConnection";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Enter", self);
    DevSel sel = HlSelector(ctrlId, 0, 0);
    PageBuffer ioUnit(kPhyIoUnitNominal);
    if (!ioUnit.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t status = GetSasIOUnitPage0(&sel, ioUnit.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSasIOUnitPage0 failed rval 0x%x", self, status);
        return status;
    }
    uint32_t ioUnitSize =
        uint32_t{fieldAt<uint16_t>(ioUnit.get(), offsetof(MpiExtPageHeader, extPageLength))} * 4;
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "SasIOUnitPage0: ", ioUnit.get(), ioUnitSize);
    uint32_t phys = ioUnit.get()[offsetof(MpiSasIoUnitPage0, numPhys)];
    if (source == 0) {
        PageBuffer mfg5(HL_MFG_PAGE5_SIZE);
        if (!mfg5.ok())
            return HL_ERR_NO_MEMORY;
        status = GetManufacturingPage5(ctrlId, mfg5.slot());
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", self, status);
            return status;
        }
        phys = mfg5.get()[offsetof(MpiManufacturingPage5, numPhys)];
    }
    PageBuffer mfg7(HL_MFG_PAGE7_SIZE);
    if (!mfg7.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t mfg7Size = 0;
    status = GetManufacturingPage7(ctrlId, mfg7.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &mfg7Size);
    if (status != HL_SUCCESS)
        return status;
    // The record has room for 24 PHYs.
    phys = std::min<uint32_t>(phys, ZR_MAX_PHYS);
    out->count = phys;
    uint32_t kept = 0;
    for (uint32_t n = 0; n < phys; ++n) {
        MpiSasIoUnit0Phy ioPhy{};
        if (!ioUnitPhy(ioUnit.get(), n, &ioPhy))
            break;
        sel.phyNumber = static_cast<uint8_t>(n);
        PageBuffer phyPage(HL_SAS_PHY_PAGE0_SIZE);
        if (!phyPage.ok() || GetSASPhyPage0(&sel, phyPage.slot()) != HL_SUCCESS)
            continue;
        CHLDebug_DumpBuffer(HL_LOG_DUMP, "SASPhyPage0: ", phyPage.get(), HL_SAS_PHY_PAGE0_SIZE);
        MpiSasPhyPage0 phy = fieldAt<MpiSasPhyPage0>(phyPage.get(), 0);
        if (phy.attachedDevHandle == 0)
            continue;
        DevSel device = HlSelector(ctrlId, phy.attachedDevHandle, HL_FORM_DEVICE_HANDLE);
        PageBuffer devPage(HL_SAS_DEVICE_PAGE0_SIZE);
        if (!devPage.ok() || GetSASDevicePage0(&device, devPage.slot()) != HL_SUCCESS)
            continue;
        MpiSasDevicePage0 dev = fieldAt<MpiSasDevicePage0>(devPage.get(), 0);
        uint32_t type = dev.deviceInfo & MPI_SAS_DEVICE_TYPE_MASK;
        if (type == 1 || type == 2)
            kept = type;
        else if (type == 4)
            kept = 3;
        else if (type == 0)
            kept = 0;
        if (kept == 0)
            continue;
        ZR_SAS_PHY_CONNECTION& entry = out->phys[n];
        entry.sasAddress = dev.sasAddress;
        entry.attachedPhy = phy.attachedPhyIdentifier;
        entry.connectorIndex = receptacleIndex(mfg7.get(), mfg7Size, n);
        uint32_t info = entry.info;
        info &= ~((0x3FFu) | (0x3Fu << 11) | (1u << 17));
        info |= kept;
        info |= (dev.deviceInfo >> 7 & 1) << 3;
        info |= (dev.deviceInfo >> 4 & 0x7) << 4;
        info |= (dev.deviceInfo >> 8 & 0x7) << 7;
        info |= uint32_t{ioPhy.port & 0x3Fu} << 11;
        info |= (ioPhy.portFlags & MPI_PORTFLAGS_AUTO_PORT_CONFIG ? 0u : 1u) << 17;
        entry.info = info;
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: count: 0x%x, connectorIndex: 0x%x, sasPortNumber: 0x%x, sasPortNumberValid: 0x%x",
                     self, n, entry.connectorIndex, zrPhyPortNumber(info), zrPhyPortValid(info));
    }
    return HL_SUCCESS;
}

uint32_t GetPhyConnections(LibCommand* plcp)
{
    const char* self = "GetPhyConnections";
    uint32_t status = HL_SUCCESS;
    uint8_t* buffer = dcmdBuffer(plcp, sizeof(ZR_SAS_PHY_CONNECTIONS), "ZR_SAS_PHY_CONNECTIONS", self,
                                 "Either [plcp] or [pData] is NULL", &status);
    if (!buffer)
        return status;
    ZR_SAS_PHY_CONNECTIONS record;
    std::memcpy(&record, buffer, sizeof record);
    status = GetSASPhyConnection(plcp->ctrlId, &record, 0);
    if (status == HL_SUCCESS) {
        std::memcpy(buffer, &record, sizeof record);
        CHLDebug_Log(HL_LOG_INFO, "%s: Successfully retrieved phyconnections", self);
    }
    return status;
}

uint32_t GetControllerConnectorInfo(LibCommand* plcp)
{
    const char* self = "GetControllerConnectorInfo";
    uint32_t status = HL_SUCCESS;
    uint8_t* buffer = dcmdBuffer(plcp, sizeof(ZR_SAS_CONNECTORS), "ZR_SAS_CONNECTORS", self,
                                 "[pSASConnectors] is NULL", &status);
    if (!buffer)
        return status;
    ZR_SAS_CONNECTORS record{};
    std::memcpy(buffer, &record, sizeof record);
    PageBuffer mfg7(HL_MFG_PAGE7_SIZE);
    if (!mfg7.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t size = 0;
    status = GetManufacturingPage7(plcp->ctrlId, mfg7.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &size);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage7 failed 0x%x", self, status);
        return status;
    }
    const uint8_t* page = mfg7.get();
    uint32_t phys =
        size > offsetof(MpiManufacturingPage7, numPhys) ? page[offsetof(MpiManufacturingPage7, numPhys)] : 0;
    for (uint32_t n = 0; n < phys; ++n) {
        uint32_t at = sizeof(MpiManufacturingPage7) + n * sizeof(MpiManufacturing7Connector);
        if (at + sizeof(MpiManufacturing7Connector) > size)
            break;
        MpiManufacturing7Connector c = fieldAt<MpiManufacturing7Connector>(page, at);
        if (c.receptacleId < 1 || c.receptacleId > ZR_MAX_CONNECTORS) {
            CHLDebug_Log(
                HL_LOG_ERROR,
                "%s: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)", self,
                c.receptacleId, n, ZR_MAX_CONNECTORS);
            continue;
        }
        ZR_SAS_CONNECTOR& entry = record.connectors[c.receptacleId - 1];
        entry.location = c.location == MPI_MANUFACTURING7_LOCATION_INTERNAL   ? ZR_CONNECTOR_LOCATION_INTERNAL
                         : c.location == MPI_MANUFACTURING7_LOCATION_EXTERNAL ? ZR_CONNECTOR_LOCATION_EXTERNAL
                                                                              : ZR_CONNECTOR_LOCATION_OTHER;
        std::memcpy(entry.name, c.connector, sizeof entry.name);
        if (n < 8 * sizeof entry.phyMap)
            entry.phyMap[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    }
    uint32_t used = 0;
    for (uint32_t i = 0; i < ZR_MAX_CONNECTORS; ++i) {
        ZR_SAS_CONNECTOR entry = record.connectors[i];
        const uint16_t phys = zrConnectorPhyMap(entry);
        CHLDebug_Log(HL_LOG_INFO, "%s: receptacleID:quadPhyMap[0]:quadPhyMap[1]:connectorName %d:%d:%d:%.16s",
                     self, i + 1, phys & 0xFF, phys >> 8, entry.name);
        if (phys == 0)
            continue;
        record.connectors[i] = ZR_SAS_CONNECTOR{};
        record.connectors[used++] = entry;
    }
    record.count = used;
    std::memcpy(buffer, &record, sizeof record);
    return HL_SUCCESS;
}

uint32_t GetOOBStatus(LibCommand* plcp)
{
    const char* self = "GetOOBStatus";
    uint32_t status = HL_SUCCESS;
    uint8_t* buffer = dcmdBuffer(plcp, HL_CTRL_STATE_SIZE, "MFI_REG_STATE", self,
                                 "Input parameter to the command was NULL.", &status);
    if (!buffer)
        return status;
    putU32(buffer, HL_CTRL_STATE_UNKNOWN);
    DevSel sel = HlSelector(plcp->ctrlId, MPI_HANDLE_START, HL_FORM_NEXT_HANDLE);
    CHLDebug_Log(HL_LOG_INFO, "%s: GetSASDevicePage0 for devHandle 0x%x", self, sel.handle);
    PageBuffer page(HL_SAS_DEVICE_PAGE0_SIZE);
    if (!page.ok())
        return HL_ERR_NO_MEMORY;
    status = GetSASDevicePage0(&sel, page.slot());
    uint32_t state = HL_CTRL_STATE_OPERATIONAL;
    if (status == HL_ERR_CTRL_NOT_READY) {
        state = HL_CTRL_STATE_NOT_READY;
        CHLDebug_Log(HL_LOG_INFO, "%s: Controller is not ready,controller state: 0x%x", self, state);
        status = HL_SUCCESS;
    } else if (status != HL_SUCCESS && status != hlIocStatus(MPI_IOCSTATUS_CONFIG_INVALID_PAGE)) {
        state = HL_CTRL_STATE_UNKNOWN;
        CHLDebug_Log(HL_LOG_ERROR, "%s: Controller might have reset,controller state: 0x%x", self, state);
    } else {
        // An answer of no device after the first handle comes from a
        // controller that works but has nothing attached.
        status = HL_SUCCESS;
        CHLDebug_Log(HL_LOG_INFO, "%s: Controller is operational, controller state: 0x%x", self, state);
    }
    putU32(buffer, state);
    return status;
}

uint32_t GetCtrlPcieConfigLaneConnectionInfo(LibCommand* plcp)
{
    const char* self = "GetCtrlPcieConfigLaneConnectionInfo";
    uint32_t status = HL_SUCCESS;
    uint8_t* buffer = dcmdBuffer(plcp, sizeof(ZR_PCIE_LANE_CONNECTIONS), "ZR_PCIE_LANE_CONNECTIONS", self,
                                 "[plcp->pData] is NULL", &status);
    if (!buffer)
        return status;
    ZR_PCIE_LANE_CONNECTIONS record{};
    std::memcpy(buffer, &record, sizeof record);
    if (!GetCtrl(plcp->ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid ctrlId 0x%x", self, plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    DevSel sel = HlSelector(plcp->ctrlId, 0, 0);
    PageBuffer io0(kLaneIoUnitNominal);
    if (!io0.ok())
        return HL_ERR_NO_MEMORY;
    status = GetPcieIOUnitPage0(&sel, io0.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetPcieIOUnitPage0 failed 0x%x", self, status);
        return status;
    }
    PageBuffer io1(HL_SAS_IO_UNIT_PAGE1_SIZE);
    if (!io1.ok())
        return HL_ERR_NO_MEMORY;
    status = GetPcieIOUnitPage1(&sel, io1.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetPcieIOUnitPage1 failed 0x%x", self, status);
        return status;
    }
    PageBuffer mfg7(HL_MFG_PAGE7_SIZE);
    if (!mfg7.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t mfg7Size = 0;
    uint32_t answer =
        GetManufacturingPage7(plcp->ctrlId, mfg7.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &mfg7Size);
    const uint8_t* mfg7Page = answer == HL_SUCCESS ? mfg7.get() : nullptr;
    // The record has room for 24 lanes.
    uint32_t lanes = std::min<uint32_t>(io0.get()[offsetof(MpiPcieIoUnitPage0, numPhys)], ZR_MAX_LANES);
    for (uint32_t n = 0; n < lanes; ++n) {
        MpiPcieIoUnit0Lane lane{};
        if (!ioUnitLane(io0.get(), n, &lane))
            break;
        record.count = n + 1;
        MpiPcieIoUnit1Lane settings{};
        ioUnit1Lane(io1.get(), n, &settings);
        MpiPcieDevicePage0 dev{};
        DevSel device = HlSelector(plcp->ctrlId, lane.attachedDevHandle, HL_FORM_DEVICE_HANDLE);
        PageBuffer devPage(HL_PCIE_DEVICE_PAGE0_SIZE);
        if (devPage.ok() && GetPCIEDevicePage0(&device, devPage.slot()) == HL_SUCCESS)
            dev = fieldAt<MpiPcieDevicePage0>(devPage.get(), 0);
        ZR_PCIE_LANE_CONNECTION& entry = record.lanes[n];
        entry.wwid = dev.wwid;
        entry.laneId = 0xFFFF;
        entry.clockAndType = static_cast<uint8_t>(linkFlagsCode(settings.linkFlags) |
                                                  (dev.deviceInfo & MPI_PCIE_DEVICE_TYPE_MASK) << 2);
        entry.connectorIndex = receptacleIndex(mfg7Page, mfg7Size, n);
        entry.supportedSpeeds = kLaneSupportedSpeeds;
        entry.link = static_cast<uint8_t>((lane.link & 0x3F) << 1 |
                                          (lane.phyFlags & MPI_PHYFLAGS_PHY_DISABLED ? 0 : 0x80));
        entry.maxSpeed = laneRateCode(settings.maxMinLinkRate & 0xF0);
        entry.currentSpeed = laneRateCode(lane.negotiatedLinkRate & 0x0F);
        CHLDebug_Log(HL_LOG_INFO, "%s: laneIndex: 0x%x, lane->connectorIndex: 0x%x", self, n,
                     entry.connectorIndex);
    }
    std::memcpy(buffer, &record, sizeof record);
    return answer;
}

uint32_t GetPCIeLaneConnection(uint32_t ctrlId, ZR_PCIE_LANE_CONNECTIONS* out)
{
    const char* self = "GetPCIeLaneConnection";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Enter", self);
    DevSel sel = HlSelector(ctrlId, 0, 0);
    PageBuffer io0(kLaneIoUnitNominal);
    if (!io0.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t status = GetPcieIOUnitPage0(&sel, io0.slot());
    if (status != HL_SUCCESS)
        return status;
    PageBuffer mfg7(HL_MFG_PAGE7_SIZE);
    if (!mfg7.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t mfg7Size = 0;
    status = GetManufacturingPage7(ctrlId, mfg7.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &mfg7Size);
    if (status != HL_SUCCESS)
        return status;
    uint32_t lanes = std::min<uint32_t>(io0.get()[offsetof(MpiPcieIoUnitPage0, numPhys)], ZR_MAX_LANES);
    out->count = lanes;
    for (uint32_t n = 0; n < lanes; ++n) {
        MpiPcieIoUnit0Lane lane{};
        if (!ioUnitLane(io0.get(), n, &lane))
            break;
        if (lane.attachedDevHandle == 0)
            continue;
        DevSel device = HlSelector(ctrlId, lane.attachedDevHandle, HL_FORM_DEVICE_HANDLE);
        PageBuffer devPage(HL_PCIE_DEVICE_PAGE0_SIZE);
        if (!devPage.ok() || GetPCIEDevicePage0(&device, devPage.slot()) != HL_SUCCESS)
            continue;
        MpiPcieDevicePage0 dev = fieldAt<MpiPcieDevicePage0>(devPage.get(), 0);
        uint32_t type = dev.deviceInfo & MPI_PCIE_DEVICE_TYPE_MASK;
        if (type != MPI_PCIE_DEVICE_SWITCH && type != MPI_PCIE_DEVICE_NVME)
            continue;
        ZR_PCIE_LANE_CONNECTION& entry = out->lanes[n];
        entry.clockAndType = static_cast<uint8_t>((entry.clockAndType & 0x03) | type << 2);
        entry.wwid = dev.wwid;
        entry.laneId = 0xFFFF;
        if (lane.phyFlags & MPI_PHYFLAGS_PHY_DISABLED)
            entry.link &= 0x7F;
        else
            entry.link |= 0x80;
        entry.connectorIndex = receptacleIndex(mfg7.get(), mfg7Size, n);
        CHLDebug_Log(HL_LOG_INFO, "%s: count: 0x%x, lane->connectorIndex: 0x%x", self, n,
                     entry.connectorIndex);
    }
    return HL_SUCCESS;
}

uint32_t DoIoUnitControlRequestResponse(uint8_t phy, uint32_t ctrlId, uint8_t operation, uint8_t* reply)
{
    const char* self = "DoIoUnitControlRequestResponse";
    auto frame = std::unique_ptr<MpiSasIoUnitControlRequest>(new (std::nothrow) MpiSasIoUnitControlRequest{});
    if (!frame) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [mpiIoctl.pMessageFrame] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    auto answer =
        std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[MPI_SAS_IO_UNIT_CONTROL_REPLY_SIZE]());
    if (!answer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:[mpiIoctl.pReplyFrame] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    auto sense = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kSenseSize]());
    if (!sense) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [mpiIoctl.pSenseData] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    frame->operation = operation;
    frame->function = MPI_FUNCTION_SAS_IO_UNIT_CONTROL;
    switch (operation) {
    case MPI_SAS_OP_PHY_LINK_RESET:
    case MPI_SAS_OP_PHY_HARD_RESET:
    case MPI_SAS_OP_PHY_CLEAR_ERROR_LOG:
    case MPI_SAS_OP_CLEAR_SAS_EVENT_COUNTERS:
    case MPI_SAS_OP_CLEAR_PCIE_EVENT_COUNTERS:
        frame->phyNum = phy;
        break;
    default:
        break;
    }
    MpiIoctl ioctl{};
    ioctl.ctrlId = ctrlId;
    ioctl.pMessageFrame = frame.get();
    ioctl.messageFrameSize = sizeof *frame;
    ioctl.pReplyFrame = answer.get();
    ioctl.replyFrameSize = MPI_SAS_IO_UNIT_CONTROL_REPLY_SIZE;
    ioctl.pSenseData = sense.get();
    ioctl.senseDataSize = kSenseSize;
    uint32_t status = HlSendMpi(&ioctl, self);
    if (status == HL_SUCCESS)
        std::memcpy(reply, answer.get(), MPI_SAS_IO_UNIT_CONTROL_REPLY_SIZE);
    return status;
}

uint32_t StartPhyLoopbackTest(LibCommand* plcp)
{
    const char* self = "StartPhyLoopbackTest";
    uint32_t status = HL_SUCCESS;
    uint32_t length = 0;
    uint8_t* buffer = dcmdBuffer(plcp, 0, "", self, "Error: pData is NULL", &status, &length);
    if (!buffer)
        return status;
    if (!GetCtrl(plcp->ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid ctrlId 0x%x", self, plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    uint8_t seconds = std::max(mailbox0(plcp), kLoopbackMinSeconds);
    if (seconds > HL_LOOPBACK_MAX_SECONDS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: invalid time is provided for phy loop back - 0x%x", self,
                     seconds);
        return HL_ERR_INVALID_INPUT;
    }
    PageBuffer mfg5(HL_MFG_PAGE5_SIZE);
    if (!mfg5.ok())
        return HL_ERR_NO_MEMORY;
    status = GetManufacturingPage5(plcp->ctrlId, mfg5.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", self, status);
        return status;
    }
    uint32_t phys = mfg5.get()[offsetof(MpiManufacturingPage5, numPhys)];
    if (length < HL_LOOPBACK_HEAD + HL_LOOPBACK_ENTRY * phys) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid Input Size 0x%x", self, length);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    auto entryAt = [&](uint32_t n) { return buffer + HL_LOOPBACK_HEAD + HL_LOOPBACK_ENTRY * n; };
    uint8_t reply[MPI_SAS_IO_UNIT_CONTROL_REPLY_SIZE];
    for (uint32_t n = 0; n < phys; ++n) {
        status = DoIoUnitControlRequestResponse(static_cast<uint8_t>(n), plcp->ctrlId,
                                                MPI_SAS_OP_PHY_CLEAR_ERROR_LOG, reply);
        uint16_t masked = status == HL_SUCCESS ? HlReplyIocStatus(reply) : 0;
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s: DoIoUnitControlRequestResponse failed for clear error log, phy 0x%x rval 0x%x "
                         "maskedIOCStatus 0x%x",
                         self, n, status, masked);
            return status;
        }
        if (masked != 0)
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s: maskedIOCStatus Failed for clear error log maskedIOCStatus 0x%x phy 0x%x", self,
                         masked, n);
        auto result = recordAt<ZR_PHY_LOOPBACK_RESULT>(entryAt(n));
        result.failed = masked != 0 ? kResultClearFailed : 0;
        putRecord(entryAt(n), result);
    }
    uint32_t start = HL_SUCCESS;
    status = DoIoUnitControlRequestResponse(0, plcp->ctrlId, MPI_SAS_OP_PHY_LOOPBACK_DIAG, reply);
    if (status != HL_SUCCESS)
        return status;
    uint16_t masked = HlReplyIocStatus(reply);
    if (masked == MPI_IOCSTATUS_INVALID_STATE) {
        CHLDebug_Log(
            HL_LOG_INFO,
            "%s: DoIoUnitControlRequestResponse:maskedIOCStatus for phy loopback diag failed first time, "
            "retrying for maskedIOCStatus 0x%x",
            self, masked);
        sleepMilliseconds(kLoopbackRetryMs);
        status = DoIoUnitControlRequestResponse(0, plcp->ctrlId, MPI_SAS_OP_PHY_LOOPBACK_DIAG, reply);
        if (status != HL_SUCCESS)
            return status;
        masked = HlReplyIocStatus(reply);
        if (masked != 0) {
            start = hlIocStatus(masked);
            CHLDebug_Log(
                HL_LOG_ERROR,
                "%s: DoIoUnitControlRequestResponse:maskedIOCStatus failed for phy loopback diag for second "
                "time maskedIOCStatus 0x%x",
                self, masked);
        }
    } else if (masked != 0) {
        start = hlIocStatus(masked);
        CHLDebug_Log(
            HL_LOG_ERROR,
            "%s: DoIoUnitControlRequestResponse:maskedIOCStatus failed for phy loopback diag for first time "
            "maskedIOCStatus 0x%x",
            self, masked);
    }
    sleepMilliseconds(uint64_t{seconds} * 1000);
    DevSel sel = HlSelector(plcp->ctrlId, 0, 0);
    PageBuffer ioUnit(kPhyIoUnitNominal);
    if (!ioUnit.ok())
        return HL_ERR_NO_MEMORY;
    status = GetSasIOUnitPage0(&sel, ioUnit.slot());
    if (status != HL_SUCCESS)
        return status;
    uint8_t summary = 0;
    for (uint32_t n = 0; n < phys; ++n) {
        uint8_t* entry = entryAt(n);
        auto result = recordAt<ZR_PHY_LOOPBACK_RESULT>(entry);
        MpiSasIoUnit0Phy ioPhy{};
        ioUnitPhy(ioUnit.get(), n, &ioPhy);
        if (ioPhy.phyFlags == MPI_PHYFLAGS_PHY_DISABLED) {
            result.flags |= 1;
            result.failed = kResultDisabled;
            putRecord(entry, result);
            summary = kSummaryFailed;
            continue;
        }
        sel.phyNumber = static_cast<uint8_t>(n);
        PageBuffer counters(HL_SAS_PHY_PAGE1_SIZE);
        if (!counters.ok())
            return HL_ERR_NO_MEMORY;
        status = GetSASPhyPage1(&sel, counters.slot());
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASPhyPage1 failed rval 0x%x", self, status);
            return status;
        }
        MpiSasPhyPage1 p = fieldAt<MpiSasPhyPage1>(counters.get(), 0);
        result.flags &= static_cast<uint8_t>(~1u);
        uint16_t rate = ioPhy.negotiatedLinkRate & 0x0F;
        result.linkRate = rate;
        result.invalidDwordCount = p.invalidDwordCount;
        result.disparityErrorCount = p.runningDisparityErrorCount;
        result.lossOfDwordSyncCount = p.lossDwordSynchCount;
        result.phyResetProblemCount = p.phyResetProblemCount;
        if (result.failed == 0 &&
            (rate != kLoopbackRate || p.invalidDwordCount || p.runningDisparityErrorCount)) {
            result.failed = rate != kLoopbackRate ? kResultRate : kResultErrors;
            summary = kSummaryFailed;
        }
        putRecord(entry, result);
    }
    buffer[offsetof(ZR_PHY_LOOPBACK_HEADER, status)] =
        start != HL_SUCCESS ? static_cast<uint8_t>(start) : summary;
    buffer[offsetof(ZR_PHY_LOOPBACK_HEADER, count)] = static_cast<uint8_t>(phys);
    return HL_SUCCESS;
}

uint32_t SetSASAddresses(HlController* ctrl)
{
    const char* self = "SetSASAddresses";
    DevSel sel = HlSelector(ctrl->ctrlId, 0, 0);
    PageBuffer ioUnit(kPhyIoUnitNominal);
    if (!ioUnit.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t status = GetSasIOUnitPage0(&sel, ioUnit.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSasIOUnitPage0 failed  retVal 0x%x", self, status);
        return status;
    }
    uint8_t phys = ioUnit.get()[offsetof(MpiSasIoUnitPage0, numPhys)];
    ctrl->portCount = phys;
    CHLDebug_Log(HL_LOG_INFO, "%s: m_portCount is 0x%x for ctrl id %x", self, ctrl->portCount, ctrl->ctrlId);
    uint32_t virtualPhys = 0;
    // The table has room for 24 PHYs.
    for (uint32_t n = 0; n < phys && n < HL_MAX_PORTS; ++n) {
        MpiSasIoUnit0Phy ioPhy{};
        if (!ioUnitPhy(ioUnit.get(), n, &ioPhy))
            break;
        if ((ioPhy.controllerPhyDeviceInfo & MPI_SAS_DEVICE_INITIATORS) == 0 ||
            (ioPhy.phyFlags & MPI_PHYFLAGS_PHY_DISABLED))
            continue;
        sel.phyNumber = static_cast<uint8_t>(n);
        PageBuffer phyPage(HL_SAS_PHY_PAGE0_SIZE);
        if (!phyPage.ok())
            return HL_ERR_NO_MEMORY;
        status = GetSASPhyPage0(&sel, phyPage.slot());
        if (status != HL_SUCCESS)
            continue;
        MpiSasPhyPage0 phy = fieldAt<MpiSasPhyPage0>(phyPage.get(), 0);
        if (phy.phyInfo & MPI_SAS_PHYINFO_VIRTUAL_PHY) {
            ++virtualPhys;
            CHLDebug_Log(HL_LOG_INFO, "%s: PhyInfo[%d] is 0x%x for ctrl id %x", self, n, phy.phyInfo,
                         ctrl->ctrlId);
        }
        // Handle 0 names no device: nothing is attached to the PHY.
        if (phy.attachedDevHandle == 0)
            continue;
        DevSel device = HlSelector(ctrl->ctrlId, phy.attachedDevHandle, HL_FORM_DEVICE_HANDLE);
        PageBuffer devPage(HL_SAS_DEVICE_PAGE0_SIZE);
        if (!devPage.ok())
            return HL_ERR_NO_MEMORY;
        status = GetSASDevicePage0(&device, devPage.slot());
        if (status == HL_SUCCESS)
            ctrl->sasAddress[n] = fieldAt<MpiSasDevicePage0>(devPage.get(), 0).sasAddress;
        else
            CHLDebug_Log(HL_LOG_ERROR, "%s: failed to get GetSASDevicePage0, retVal = 0x%x", self, status);
    }
    ctrl->portCount =
        static_cast<uint8_t>(ctrl->portCount - std::min<uint32_t>(virtualPhys, ctrl->portCount));
    CHLDebug_Log(HL_LOG_INFO, "%s: virtualPhyCount is 0x%x for ctrl id %x", self, virtualPhys, ctrl->ctrlId);
    return status;
}
