#include "hba/library/HlPassThru.h"

#include <cstring>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPhyLanes.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlSpdm.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlPdFwDownload.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrConfigPageRequests.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint32_t kUnsupportedReadMinimum = 76;

uint8_t* frameOf(LibCommand* plcp) { return static_cast<uint8_t*>(plcp->data); }

// The frame's own lengths must fit the data the request carries.
bool fits(const LibCommand* plcp, uint64_t needed) { return needed <= plcp->dataSize; }

// The caller's device id becomes the device's target id; none (0x820C)
// when the cache does not know it, the frame then untouched.
ItPdInfo* deviceOf(LibCommand* plcp, uint16_t deviceId) { return HlPdOfCtrl(plcp->ctrlId, deviceId); }

uint32_t checkCommon(LibCommand* plcp, uint32_t minimum, const char* self)
{
    if (plcp->dataSize < minimum)
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    if (!GetCtrl(plcp->ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid ctrlId 0x%x", self, plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    return HL_SUCCESS;
}

HlDcmdRecord descriptorOf(const LibCommand* plcp)
{
    HlDcmdRecord d;
    std::memcpy(&d, plcp->data, sizeof d);
    return d;
}

uint8_t* bufferOf(const HlDcmdRecord& d)
{
    uint64_t address = 0;
    std::memcpy(&address, reinterpret_cast<const uint8_t*>(&d) + offsetof(HlDcmdRecord, buffer),
                sizeof address);
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}

uint32_t unsupportedRead(LibCommand* plcp)
{
    if (!plcp->data) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: pData is NULL");
        return HL_ERR_NULL_POINTER;
    }
    HlDcmdRecord d = descriptorOf(plcp);
    uint8_t* buffer = bufferOf(d);
    if (!buffer) {
        HL_LOG(HL_LOG_ERROR, "%s: [pDcmdInput->pData] is NULL");
        return HL_ERR_NULL_POINTER;
    }
    if (d.dataLength < kUnsupportedReadMinimum)
        return HL_ERR_INCORRECT_DATA_SIZE;
    std::memset(buffer, 0, d.dataLength);
    return HL_ERR_NOT_SUPPORTED;
}

struct DcmdRow {
    uint32_t opcode;
    uint32_t (*handler)(LibCommand*);
};

const DcmdRow kDcmdTable[] = {
    {HL_DCMD_UNSUPPORTED_READ, unsupportedRead},
    {ZR_DCMD_CTRL_PHY_LOOPBACK, StartPhyLoopbackTest},
    {HL_PD_FW_DOWNLOAD_PREPARE, PrepareForPDFirmwareDownload},
    {ZR_DCMD_CTRL_PSEC_CSR, ExportCSR},
    {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, ImportCertificateChain},
    {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, SlotManagement},
    {ZR_DCMD_CTRL_PSEC_PAGE, GetSASConfigPageFunc},
    {ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, GetPhyConnections},
    {ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, GetControllerConnectorInfo},
    {ZR_DCMD_SAS_CONFIG_PAGE, GetSASConfigPageFunc},
    {ZR_DCMD_CTRL_OOB_STATE_GET, GetOOBStatus},
    {ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, GetCtrlPcieConfigLaneConnectionInfo},
};

}  // namespace

uint32_t SendSCSIPassthru(LibCommand* plcp)
{
    uint32_t status = checkCommon(plcp, HL_SCSI_PT_MIN, "SendSCSIPassthru");
    if (status != HL_SUCCESS)
        return status;
    uint8_t* frame = frameOf(plcp);
    uint32_t length = fieldAt<uint32_t>(frame, offsetof(HlScsiRecord, dataLength));
    if (!fits(plcp, uint64_t{HL_SCSI_HEADER} + length) ||
        frame[offsetof(HlScsiRecord, cdbLength)] > HL_SCSI_CDB_MAX) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: frame lengths overrun dataSize 0x%x", plcp->dataSize);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    ItPdInfo* device = deviceOf(plcp, fieldAt<uint16_t>(frame, 0));
    if (!device)
        return HL_ERR_DEVICE_NOT_FOUND;
    uint16_t target = device->targetId;
    std::memcpy(frame, &target, sizeof target);
    return FireScsiCmd(plcp->ctrlId, frame);
}

uint32_t SendSTPPassthru(LibCommand* plcp)
{
    uint32_t status = checkCommon(plcp, HL_STP_PT_MIN, "SendSTPPassthru");
    if (status != HL_SUCCESS)
        return status;
    uint8_t* record = frameOf(plcp);
    uint32_t response = fieldAt<uint32_t>(record, offsetof(HlStpRecord, fisLength));
    uint32_t length = fieldAt<uint32_t>(record, offsetof(HlStpRecord, dataLength));
    if (response > HL_STP_RESPONSE_MAX || !fits(plcp, uint64_t{HL_STP_PT_MIN} + response + length)) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: record lengths overrun dataSize 0x%x", plcp->dataSize);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    ItPdInfo* device = deviceOf(plcp, record[0]);
    if (!device)
        return HL_ERR_DEVICE_NOT_FOUND;
    // The record names the device in one byte: a target beyond it would
    // reach another device.
    if (device->targetId > 0xFF) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: target id 0x%x does not fit the record", device->targetId);
        return HL_ERR_INVALID_PARAMETER;
    }
    record[0] = static_cast<uint8_t>(device->targetId);
    return FireSATACmd(plcp->ctrlId, record);
}

uint32_t SendNVMEEncapPassthru(LibCommand* plcp)
{
    uint32_t status = checkCommon(plcp, HL_NVME_PT_MIN, "SendNVMEEncapPassthru");
    if (status != HL_SUCCESS)
        return status;
    uint8_t* record = frameOf(plcp);
    uint32_t length = fieldAt<uint32_t>(record, offsetof(HlNvmeRecord, dataLength));
    if (!fits(plcp, uint64_t{HL_NVME_PT_MIN} + length)) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: record lengths overrun dataSize 0x%x", plcp->dataSize);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    ItPdInfo* device = deviceOf(plcp, fieldAt<uint16_t>(record, 0));
    if (!device)
        return HL_ERR_DEVICE_NOT_FOUND;
    uint16_t target = device->targetId;
    std::memcpy(record, &target, sizeof target);
    return FireNVMECmd(plcp->ctrlId, record);
}

uint32_t SendSMPPassthru(LibCommand* plcp, uint8_t variant)
{
    if (!plcp || plcp->dataSize < HL_SMP_PT_MIN) {
        if (variant == 0 && plcp)
            HL_LOG(HL_LOG_ERROR, "%s: Error: Invalid dataSize 0x%x", plcp->dataSize);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    if (!plcp->data) {
        if (variant == 0)
            HL_LOG(HL_LOG_ERROR, "%s: Error: pData is NULL");
        return HL_ERR_NULL_POINTER;
    }
    uint8_t* record = frameOf(plcp);
    uint32_t response = fieldAt<uint32_t>(record, offsetof(HlSmpRecord, responseLength));
    uint32_t request = fieldAt<uint32_t>(record, offsetof(HlSmpRecord, requestLength));
    if (!fits(plcp, uint64_t{HL_SMP_PT_MIN} + response + request)) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: record lengths overrun dataSize 0x%x", plcp->dataSize);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    return FireSMPCmd(plcp->ctrlId, record, variant);
}

uint32_t SendSMPPassthru0(LibCommand* plcp) { return SendSMPPassthru(plcp, 0); }
uint32_t SendSMPPassthru1(LibCommand* plcp) { return SendSMPPassthru(plcp, 1); }

uint32_t SendDCMDPassthru(LibCommand* plcp)
{
    if (!plcp || !plcp->data)
        return HL_ERR_NULL_POINTER;
    if (plcp->dataSize < HL_DCMD_PT_MIN)
        return HL_ERR_INCORRECT_DATA_SIZE;
    uint32_t opcode = descriptorOf(plcp).opcode;
    HL_LOG(HL_LOG_INFO, "%s Opcode: 0x%x", opcode);
    for (const DcmdRow& row : kDcmdTable)
        if (row.opcode == opcode)
            return row.handler(plcp);
    HL_LOG(HL_LOG_ERROR, "%s Invalid Opcode (0x%x)", opcode);
    return HL_ERR_NOT_SUPPORTED;
}

uint32_t PrepareForPDFirmwareDownload(LibCommand* plcp)
{
    if (!plcp || !plcp->data) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: pData is NULL");
        return HL_ERR_NULL_POINTER;
    }
    if (!GetCtrl(plcp->ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: Error: Invalid ctrlId 0x%x", plcp->ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    HlDcmdRecord d = descriptorOf(plcp);
    uint16_t deviceId = 0;
    std::memcpy(&deviceId, d.mbox, sizeof deviceId);
    ItPdInfo* device = HlPdOfCtrl(plcp->ctrlId, deviceId);
    if (!device)
        return HL_ERR_DEVICE_NOT_FOUND;
    HL_LOG(HL_LOG_INFO, "%s: physDiskNum: 0x%x", device->physDiskNum);
    PageBuffer page(HL_SAS_IO_UNIT_PAGE1_SIZE);
    if (!page.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: [pIOUnitPage1] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    DevSel sel{};
    sel.ctrlId = plcp->ctrlId;
    uint32_t status = GetSasIOUnitPage1(&sel, page.slot());
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: GetSasIOUnitPage1 failed rval 0x%x", status);
        return status;
    }
    uint8_t report = page.get()[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)];
    uint8_t io = page.get()[offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay)];
    HL_LOG(HL_LOG_INFO, "%s: ReportDeviceMissingDelay: 0x%x IODeviceMissingDelay: 0x%x", report, io);
    if (report != 0 && io != 0)
        return HL_SUCCESS;
    status = SetIOUnitPage1(&sel, page.get());
    if (status != HL_SUCCESS)
        HL_LOG(HL_LOG_ERROR, "%s: SetIOUnitPage1 failed rval 0x%x", status);
    return status;
}
