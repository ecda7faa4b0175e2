// Identity requests to a drive behind an HBA: INQUIRY or ATA IDENTIFY, the
// ATA strings, VPD page 0x83 and the world-wide name, NVMe Identify, and the
// first disk LUN of a multi-LUN device.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/NvmeData.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"

using namespace it_request;

namespace {

constexpr uint32_t kIdentityLength = 128;
constexpr uint32_t kVpdLength = 255;
constexpr size_t kVpdHeld = 256;
constexpr uint32_t kNvmeFrameSize = 4324;
constexpr uint32_t kNvmeDataAt = 228;
// Past this many LUNs a REPORT LUNS answer is cut.
constexpr uint32_t kMaxLuns = 256;

const uint8_t kInquiry[] = {0x12, 0x00, 0x00, 0x00, 0x80, 0x00};
const uint8_t kAtaIdentify[] = {0xA1, 0x08, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00, 0x00};
const uint8_t kVpd83[] = {0x12, 0x01, 0x83, 0x00, 0x80, 0x00};

}  // namespace

int ITUtils::readInquiryData(int kind, int ctrlId, int intf, uint16_t deviceId, uint8_t* out, uint8_t lun)
{
    debugLog(3, "Entering ITUtils::readInquiryData targetId=%d scsiDevType=%d", deviceId, intf);
    const uint8_t* cdb = nullptr;
    uint8_t length = 0;
    if (intf == INTF_TYPE_SATA) {
        cdb = kAtaIdentify;
        length = sizeof kAtaIdentify;
    } else if (intf == INTF_TYPE_SAS || intf == INTF_TYPE_NVME) {
        cdb = kInquiry;
        length = sizeof kInquiry;
    } else {
        // A drive of no known interface is asked nothing.
        debugLog(3, "Exiting ITUtils::readInquiryData");
        return -1;
    }
    ScsiFrame frame(deviceId, 1, lun, 6, kIdentityLength, cdb, length);
    int rc = frame.send(static_cast<uint8_t>(kind), static_cast<uint32_t>(ctrlId));
    if (rc == 0) {
        if (out)
            std::memcpy(out, frame.data(), kIdentityLength);
    } else {
        debugLog(3, "Exiting ITUtils::readInquiryData");
    }
    return rc;
}

int ITUtils::getAtaIdentifyStrings(int kind, int ctrlId, int intf, uint16_t deviceId, uint8_t* out)
{
    uint8_t identify[sizeof(AtaIdentifyData)] = {};
    int rc = readInquiryData(kind, ctrlId, intf, deviceId, identify, 0);
    if (rc != 0)
        return rc;
    if (!out)
        return 0;
    static_assert(sizeof(AtaIdentityTexts) == kAtaStringsSize);
    putRecord(out, ataIdentityTexts(recordAt<AtaIdentifyData>(identify)));
    return 0;
}

int ITUtils::getVPDPage83(Controller* controller, uint16_t deviceId, uint8_t* out, uint8_t lun)
{
    debugLog(3, "Entering ITUtils::getVPDPage83");
    const ControllerId* id = controller ? controller->getControllerId() : nullptr;
    const uint32_t family = id ? id->getFamily() : 0;
    if (family != CTRL_FAMILY_HOSTLINK_IT && family != CTRL_FAMILY_HOSTLINK_IT2) {
        debugLog(3, "Exiting ITUtils::getVPDPage83");
        return 0;
    }
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    getKindAndCtrlId(controller, &kind, &ctrlId);
    ScsiFrame frame(deviceId, 0, lun, 0, kVpdLength, kVpd83, sizeof kVpd83);
    int rc = frame.send(kind, ctrlId);
    if (rc == 0) {
        // The length the library reports may not reach past the data area.
        uint8_t page[kVpdHeld] = {};
        std::memcpy(page, frame.data(), std::min<size_t>({frame.dataLength(), kVpdLength, sizeof page}));
        if (out)
            std::memcpy(out, page, kIdentityLength);
    }
    debugLog(3, "Exiting ITUtils::getVPDPage83");
    return rc;
}

int ITUtils::getWWN(Controller* controller, char* out, uint8_t lun, _ZR_PD_INFO drive)
{
    debugLog(3, "Entering ITUtils::getWWN");
    const uint8_t type = drive.intfTypeEx;
    uint8_t page[kIdentityLength] = {};
    int rc = getVPDPage83(controller, drive.deviceId, page, lun);
    if (rc != 0)
        return rc;
    if (!out)
        return 0;
    if (type == INTF_TYPE_SAS || type == INTF_TYPE_NVME) {
        // The walk stays within the 128 bytes read, whatever the lengths say.
        uint8_t remaining = recordAt<ScsiVpdPageHeader>(page).pageLength.get() & 0xFF;
        size_t at = sizeof(ScsiVpdPageHeader);
        while (remaining > 0 && at + sizeof(ScsiDesignationDescriptor) <= sizeof page) {
            const auto descriptor = recordAt<ScsiDesignationDescriptor>(page + at);
            const uint8_t designator = descriptor.designatorType & 0x0F;
            const uint8_t length = descriptor.designatorLength;
            remaining = static_cast<uint8_t>(remaining - (length + 4));
            const size_t end = std::min(at + 4 + length, sizeof page);
            if (type == INTF_TYPE_SAS && designator == SCSI_DESIGNATOR_SCSI_NAME && length >= 4 &&
                at + 8 <= end)
                std::memcpy(out, page + at + 8, end - (at + 8));
            else if (type == INTF_TYPE_NVME && designator == SCSI_DESIGNATOR_NAA)
                for (size_t i = at + 4, n = 0; i < end; ++i, n += 2)
                    std::snprintf(out + n, 3, "%X%X", page[i] >> 4, page[i] & 0x0F);
            at += size_t{length} + 4;
        }
    } else if (type == INTF_TYPE_SATA) {
        for (size_t i = 0; i < 8; ++i)
            std::snprintf(out + 2 * i, 3, "%02X", drive.vpdPage83[8 + i]);
    }
    debugLog(3, "Exiting ITUtils::getWWN");
    return 0;
}

int ITUtils::getNVMEIdentify(int kind, int ctrlId, uint16_t deviceId, uint8_t* out)
{
    debugLog(3, "ITUtils::getNVMEIdentify Entering");
    std::vector<uint8_t> frame(kNvmeFrameSize, 0);
    uint8_t* head = frame.data();
    put<uint16_t>(head + offsetof(HlNvmeRecord, deviceId), deviceId);
    head[offsetof(HlNvmeRecord, direction)] = HL_DIR_READ;
    put<uint16_t>(head + offsetof(HlNvmeRecord, timeout), 180);
    put<uint16_t>(head + offsetof(HlNvmeRecord, commandLength), 64);
    NvmeSubmissionEntry identify{};
    identify.opcode = NVME_ADMIN_IDENTIFY;
    identify.commandDword10 = NVME_CNS_CONTROLLER;
    putRecord(head + offsetof(HlNvmeRecord, command), identify);
    put<uint16_t>(head + offsetof(HlNvmeRecord, nvmeFlags), 0x32);
    put<uint32_t>(head + offsetof(HlNvmeRecord, dataLength), kNvmeIdentifySize);
    debugLog(3, "ITUtils::getNVMEIdentify - Issuing HL call");
    LibCommand request = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_NVME,
                                              static_cast<uint32_t>(ctrlId), frame.data(), kNvmeFrameSize);
    int rc = send(static_cast<uint8_t>(kind), request);
    if (rc != 0) {
        debugLog(3, "ITUtils::getNVMEIdentify - HL call failed rval:%d", rc);
        return rc;
    }
    if (out)
        std::memcpy(out, head + kNvmeDataAt, kNvmeIdentifySize);
    return 0;
}

int ITUtils::GetPDLunInfo(int kind, int ctrlId, int intf, uint16_t deviceId, uint8_t* lun)
{
    debugLog(3, "Entering ITUtils::GetPDLunInfo");
    ScsiReportLunsCdb report{};
    report.operationCode = SCSI_OP_REPORT_LUNS;
    report.allocationLength.set(16);
    uint8_t cdb[sizeof report];
    putRecord(cdb, report);
    ScsiFrame header(deviceId, 1, 0, 6, 16, cdb, sizeof cdb);
    int rc = header.send(static_cast<uint8_t>(kind), static_cast<uint32_t>(ctrlId));
    debugLog(3, "ITUtils::GetPDLunInfo header req retCode = %d %d", rc,
             static_cast<int>(header.bytes.size()));
    if (rc != 0)
        return rc;
    // At most 256 LUNs are asked for, whatever length the device claims.
    size_t listLength = std::min<size_t>(recordAt<ScsiReportLunsHeader>(header.data()).lunListLength.get(),
                                         size_t{kMaxLuns} * sizeof(ScsiLun));
    const size_t allocation = listLength + sizeof(ScsiReportLunsHeader);
    report.allocationLength.set(allocation);
    putRecord(cdb, report);
    ScsiFrame full(deviceId, 1, 0, 10, static_cast<uint32_t>(allocation), cdb, sizeof cdb);
    rc = full.send(static_cast<uint8_t>(kind), static_cast<uint32_t>(ctrlId));
    debugLog(3, "ITUtils::GetPDLunInfo fullReq retCode = %d passthruBufferLen=%d", rc,
             static_cast<int>(full.bytes.size()));
    if (rc != 0)
        return rc;
    // Only the entries the device sent (a short answer brings its length
    // back in the frame) and the frame holds are walked.
    constexpr size_t kHead = sizeof(ScsiReportLunsHeader);
    const size_t returned = full.dataLength() > kHead ? full.dataLength() - kHead : 0;
    const size_t received = std::min<size_t>(
        {recordAt<ScsiReportLunsHeader>(full.data()).lunListLength.get(), listLength, returned});
    const size_t count = received / sizeof(ScsiLun);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t value = recordAt<ScsiLun>(full.data() + kHead + sizeof(ScsiLun) * i).lun;
        uint8_t inquiry[kIdentityLength] = {};
        rc = readInquiryData(kind, ctrlId, intf, deviceId, inquiry, value);
        debugLog(3, "ITUtils::GetPDLunInfo idx=%d LunVal=%d", static_cast<int>(i), value);
        // A LUN whose INQUIRY failed is no known disk.
        if (rc == 0 && (inquiry[0] & 0x1F) == 0) {
            if (lun)
                *lun = value;
            break;
        }
    }
    debugLog(3, "Exiting ITUtils::GetPDLunInfo");
    return rc;
}
