// Snapdump, out-of-band management, NVMe initialisation errors and repair,
// and platform security: certificate slots, signing requests and chains,
// and the pages that describe the security protocol.
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/ConfigPageRequest.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrNvmeErrors.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSnapDump.h"

namespace {

// A security page's length is told in 32-bit words of a 16-bit field.
constexpr uint32_t kMaxPsecPageLength = 4u * 0xFFFF;

}  // namespace

int AdapterDataMfi::getOOBInfo(uint8_t* mode, uint16_t* maxPayload, uint16_t* maxPacket, uint8_t kind)
{
    debugLog(3, "Entering AdapterDataMfi::getOOBInfo");
    if (!mode || !maxPayload || !maxPacket)
        return -1;
    ZR_OOB_INFO record{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_OOB_GET, DcmdMailbox::byte0(kind), &record, sizeof record,
                      sizeof record);
    if (rc == 0) {
        *mode = record.mode;
        *maxPayload = record.maxPayloadSize;
        *maxPacket = record.maxPacketSize;
    }
    return rc;
}

int AdapterDataMfi::setOOBInfo(uint8_t mode, uint16_t maxPayload, uint16_t maxPacket)
{
    debugLog(3, "Entering AdapterDataMfi::setOOBInfo");
    ZR_OOB_INFO record{};
    record.mode = mode;
    record.maxPayloadSize = maxPayload;
    record.maxPacketSize = maxPacket;
    return sendDcmd(controller, ZR_DCMD_CTRL_OOB_SET, DcmdMailbox::zero(), &record, sizeof record,
                    sizeof record);
}

int AdapterDataMfi::getSnapDumpInfo(uint8_t* record)
{
    debugLog(3, "Entering AdapterDataMfi::getSnapDumpInfo");
    if (!record)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, DcmdMailbox::zero(), record,
                    sizeof(ZR_SNAPDUMP_PROPERTIES), sizeof(ZR_SNAPDUMP_PROPERTIES));
}

// The properties are read, three fields changed and the rest written back
// as read.
int AdapterDataMfi::setSnapDumpInfo(uint8_t saveCount, uint8_t delay, uint8_t prebootTraceOff)
{
    debugLog(3, "Entering AdapterDataMfi::setSnapDumpInfo");
    ZR_SNAPDUMP_PROPERTIES record{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, DcmdMailbox::zero(), &record,
                      sizeof record, sizeof record);
    debugLog(3, "AdapterDataMfi::setSnapDumpInfo Getting snapdump property retCode = %d", rc);
    if (rc != 0)
        return rc;
    record.saveCount = saveCount;
    record.ocrDelay = delay;
    record.flags = static_cast<uint8_t>((record.flags & ~ZR_SNAPDUMP_PREBOOT_TRACE_OFF) |
                                        ((prebootTraceOff & 1) ? ZR_SNAPDUMP_PREBOOT_TRACE_OFF : 0));
    return sendDcmd(controller, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET, DcmdMailbox::zero(), &record,
                    sizeof record, sizeof record);
}

int AdapterDataMfi::getSnapDumpHDR(uint8_t* buffer, uint32_t length)
{
    debugLog(3, "Entering AdapterDataMfi::getSnapDumpHDR");
    if (!buffer)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_SNAPDUMP_GET, DcmdMailbox::byte0(ZR_SNAPDUMP_HEADERS), buffer,
                    length, length);
}

int AdapterDataMfi::getSnapDumpData(uint8_t* buffer, uint8_t dumpId, uint32_t offset, uint32_t length)
{
    debugLog(3, "Entering AdapterDataMfi::getSnapDumpData");
    if (!buffer)
        return -1;
    DcmdMailbox mailbox;
    mailbox.set8(0, ZR_SNAPDUMP_DATA).set8(1, dumpId).set32(4, offset);
    return sendDcmd(controller, ZR_DCMD_CTRL_SNAPDUMP_GET, mailbox, buffer, length, length);
}

// The list's size sizes the second read: it must hold the entries it counts.
int AdapterDataMfi::getNVMEErrorList(uint8_t** list)
{
    debugLog(3, "Entering AdapterDataMfi::getNVMEErrorList");
    if (!list)
        return -1;
    uint8_t head[kZrNvmeErrorListProbeSize] = {};
    int rc = sendDcmd(controller, ZR_DCMD_PCIE_NVME_INIT_ERRORS, DcmdMailbox::zero(), head, sizeof head,
                      sizeof head);
    if (rc != 0) {
        debugLog(3, "Exiting AdapterDataMfi::getNVMEErrorList retCode = %d", rc);
        return rc;
    }
    ZR_PCIE_NVME_INIT_ERROR_LIST header;
    std::memcpy(&header, head, kZrNvmeErrorListHeaderSize);
    debugLog(3,
             "AdapterDataMfi::getNVMEErrorList nvmeInitErrorList_size.size = %d, "
             "nvmeInitErrorList_size.count= %d",
             header.size, header.count);
    uint32_t size = header.size;
    if (size < zrNvmeErrorListSize(header.count)) {
        debugLog(2, "AdapterDataMfi::getNVMEErrorList %u bytes cannot hold %u entries", size, header.count);
        return -1;
    }
    auto bytes = std::make_unique<uint8_t[]>(size);
    std::memset(bytes.get(), 0, size);
    rc = sendDcmd(controller, ZR_DCMD_PCIE_NVME_INIT_ERRORS, DcmdMailbox::zero(), bytes.get(), size, size);
    if (rc == 0)
        *list = bytes.release();
    return rc;
}

int AdapterDataMfi::sendNVMeRepairRequest(uint16_t enclDeviceId, uint16_t slot, uint8_t operation)
{
    debugLog(3, "Entering AdapterDataMfi::sendNVMeRepairRequest");
    if (!controller) {
        debugLog(3, "Exiting AdapterDataMfi::sendNVMeRepairRequest as controller pointer is not valid");
        return -1;
    }
    ZR_PCIE_NVME_REPAIR record{};
    record.enclDeviceId = enclDeviceId;
    record.slot = slot;
    int rc = sendDcmd(controller, ZR_DCMD_PCIE_NVME_REPAIR, DcmdMailbox::byte0(operation), &record,
                      sizeof record, sizeof record);
    debugLog(3, "Exiting AdapterDataMfi::sendNVMeRepairRequest with retCode %d", rc);
    return rc;
}

int AdapterDataMfi::setInvalidateSlot(const ZR_CTRL_PSEC_SLOT_MGMT_REQ& request)
{
    debugLog(3, "Entering AdapterDataMfi::setInvalidateSlot");
    ZR_CTRL_PSEC_SLOT_MGMT_REQ record = request;
    return sendDcmd(controller, ZR_DCMD_CTRL_PSEC_SLOT_MGMT, DcmdMailbox::zero(), &record, sizeof record,
                    sizeof record);
}

int AdapterDataMfi::exportCSR(ZR_CTRL_PSEC_CSR_REQ_RES* request)
{
    debugLog(3, "Entering AdapterDataMfi::exportCSR");
    if (!request)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_PSEC_CSR, DcmdMailbox::zero(), request, sizeof *request,
                    sizeof *request);
}

int AdapterDataMfi::importCSR(ZR_CTRL_PSEC_CER_CHAIN_REQ* request)
{
    debugLog(3, "Entering AdapterDataMfi::importCSR");
    if (!request)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_PSEC_CERT_CHAIN, DcmdMailbox::zero(), request, sizeof *request,
                    sizeof *request);
}

// One platform-security page into the caller's buffer.
int AdapterDataMfi::securityPage(const char* name, const ConfigPageRequest& request, uint32_t length,
                                 uint8_t* page)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!page || length == 0 || length > kMaxPsecPageLength)
        return -1;
    std::vector<uint8_t> record = request.record(length);
    int rc = sendConfigPage(controller, ZR_DCMD_CTRL_PSEC_PAGE, record);
    if (rc == 0)
        std::memcpy(page, record.data() + kZrConfigPageHeaderSize, length);
    debugLog(3, "Exiting AdapterDataMfi::%s with retCode %d", name, rc);
    return rc;
}

int AdapterDataMfi::getMfgExtPage(uint8_t* page, uint8_t pageNumber, uint32_t length)
{
    ConfigPageRequest request;
    request.action = ZR_PAGE_ACTION_READ_CURRENT;
    request.extPageLength = static_cast<uint16_t>(length / 4);
    request.pageNumber = pageNumber;
    request.extPageType = ZR_EXT_PAGE_TYPE_MFG_EXT;
    request.pageType = ZR_PAGE_TYPE_EXTENDED;
    return securityPage("getMfgExtPage", request, length, page);
}

int AdapterDataMfi::getSecurityPage0(uint8_t slotGroup, uint8_t slot, uint32_t length, uint8_t* page)
{
    ConfigPageRequest request;
    request.action = ZR_PAGE_ACTION_READ_NVRAM;
    request.extPageLength = static_cast<uint16_t>(length / 4);
    request.extPageType = ZR_EXT_PAGE_TYPE_SECURITY;
    request.pageType = ZR_PAGE_TYPE_EXTENDED;
    request.pageAddress = zrSecurityPageAddress(slotGroup, slot);
    return securityPage("getSecurityPage0", request, length, page);
}

// Truth values that also log the bit they read.
bool AdapterDataMfi::loggedInfoFlag(const char* name, ZrFlag flag, bool onFailure)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (getCtlrInfo() != 0)
        return onFailure;
    bool value = testFlag(*ctrlInfo, flag);
    debugLog(3, "AdapterDataMfi::%s = %d", name, value ? 1 : 0);
    return value;
}

bool AdapterDataMfi::isSelfDiagnosticsSupported()
{
    return loggedInfoFlag("isSelfDiagnosticsSupported", zr_ctrl_info::selfDiagnostics, false);
}

bool AdapterDataMfi::isPlatformSecSupported()
{
    return loggedInfoFlag("isPlatformSecSupported", zr_ctrl_info::platformSecurity, false);
}

bool AdapterDataMfi::isSnapDumpPTBToggleSupported()
{
    return loggedInfoFlag("isSnapDumpPTBToggleSupported", zr_ctrl_info::snapDumpPtbToggle, false);
}

// A controller whose information cannot be read counts as provisioning.
bool AdapterDataMfi::isCtrlInCertProvMode()
{
    return loggedInfoFlag("isCtrlInCertProvMode", zr_ctrl_info::certificateProvision, true);
}
