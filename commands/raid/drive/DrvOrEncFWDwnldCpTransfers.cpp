// The transfers of one device: WRITE BUFFER in modes 5, 7, E and F, ATA
// DOWNLOAD MICROCODE on SATA drives, the controller's offline switch and the
// INQUIRY after an activation.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "base/Sleep.h"
#include "commands/raid/drive/DrvOrEncFWDwnldCp.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "transport/Controller.h"
#include "transport/DcdbMfiDpParams.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/MfiDpParams.h"

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kSenseLength = 32;
// The largest device id the 8-bit target of a pass-through names.
constexpr uint16_t kMaxTarget = 255;

// The CDB into the room a pass-through carries.
template <typename Cdb>
void putCdb(uint8_t (&cdb)[12], const Cdb& record)
{
    static_assert(sizeof record <= sizeof cdb);
    putRecord(cdb, record);
}

uint32_t padded(uint32_t size) { return (size + kSector - 1) / kSector * kSector; }

}  // namespace

int DrvOrEncFWDwnldCp::IssueSCSIPassthroughCmd(Controller* controller, uint16_t target, uint8_t direction,
                                               uint8_t cdbLength, const uint8_t* cdb, uint32_t dataLength,
                                               void* data, std::string* error)
{
    if (!getMfiDataProvider(255)) {
        *error = "Failed to get MFI DataProvider Instance.";
        return -1;
    }
    // A larger id would reach another device through the 8-bit target.
    if (target > kMaxTarget) {
        char text[96];
        std::snprintf(text, sizeof text, "Device ID %u cannot be addressed by a pass-through request.",
                      target);
        *error = text;
        return -1;
    }
    // The log shows ten bytes, zeros past a shorter CDB.
    uint8_t shown[10] = {};
    std::memcpy(shown, cdb, std::min<size_t>(cdbLength, sizeof shown));
    debugLog(3, "IssueSCSIPassthroughCmd cdb %s datalength=%lX", debugHexBytes(shown, sizeof shown).c_str(),
             static_cast<unsigned long>(dataLength));
    uint8_t sense[kSenseLength] = {};
    bool toDevice = direction == HL_DIR_WRITE;
    DcdbMfiDpParams params(MFI_CMD_PD_SCSI_IO, static_cast<uint8_t>(target), 0, cdbLength, cdb, dataLength,
                           data, direction, toDevice ? kSenseLength : 0, toDevice ? sense : nullptr, 0, 0);
    return controller->execute(&params);
}

// The image in chunks from offset 0. On SATA the last chunk is padded with
// zeros to whole sectors, all of which are sent.
int DrvOrEncFWDwnldCp::sendChunks(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                                  uint8_t wbMode, std::string* error, bool fixedText)
{
    bool sata = interfaceCode == INTF_TYPE_SATA;
    auto size = static_cast<uint32_t>(image.size());
    std::vector<uint8_t> chunk(chunkSize);
    uint32_t offset = 0;
    do {
        uint32_t length = std::min(chunkSize, size - offset);
        std::fill(chunk.begin(), chunk.end(), 0);
        if (length)
            std::memcpy(chunk.data(), image.data() + offset, length);
        uint8_t cdb[12] = {};
        uint8_t cdbLength = 10;
        uint32_t sent = length;
        if (sata) {
            sent = padded(length);
            uint32_t sectors = sent / kSector;
            uint32_t at = offset / kSector;
            putCdb(cdb, ataDownloadMicrocodeCdb(0x06, ZR_ATA_DM_OFFSETS, static_cast<uint8_t>(sectors), 0,
                                                static_cast<uint16_t>(at)));
            cdbLength = 12;
        } else {
            putCdb(cdb, writeBufferCdb(wbMode, bufferId, offset, length));
        }
        int rc = IssueSCSIPassthroughCmd(controller, deviceId, HL_DIR_WRITE, cdbLength, cdb, sent,
                                         sent ? chunk.data() : nullptr, error);
        if (rc != 0) {
            if (error->empty())
                *error = fixedText ? "ModeE PD FW Download failed." : firmwareText(rc);
            return rc;
        }
        offset += length;
    } while (offset < size);
    return 0;
}

int DrvOrEncFWDwnldCp::Mode7PdFwDownload(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                                         bool activation, std::string* error)
{
    debugLog(3, "Entering DrvOrEncFWDwnldCp::Mode7PdFwDownload");
    if (!imageRead) {
        *error = "File open failed.";
        return -1;
    }
    bool sata = interfaceCode == INTF_TYPE_SATA;
    uint8_t wbMode = activation && !sata ? ZR_WB_MODE_OFFSETS_DEFER : ZR_WB_MODE_OFFSETS_SAVE;
    if (int rc = sendChunks(controller, deviceId, interfaceCode, wbMode, error, false))
        return rc;
    if (activation && !sata) {
        const auto cdb = recordBytes(writeBufferCdb(ZR_WB_MODE_ACTIVATE, bufferId, 0, 0));
        int rc = IssueSCSIPassthroughCmd(controller, deviceId, HL_DIR_WRITE, static_cast<uint8_t>(cdb.size()),
                                         cdb.data(), 0, nullptr, error);
        if (rc != 0) {
            if (error->empty())
                *error = firmwareText(rc);
            return rc;
        }
    }
    return 0;
}

int DrvOrEncFWDwnldCp::Mode5PdFwDownload(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                                         std::string* error)
{
    debugLog(3, "Entering DrvOrEncFWDwnldCp::Mode5PdFwDownload");
    if (!imageRead) {
        *error = "File open failed.";
        return -1;
    }
    auto size = static_cast<uint32_t>(image.size());
    uint32_t total = padded(size);
    std::vector<uint8_t> buffer(total ? total : 1, 0);
    if (size)
        std::memcpy(buffer.data(), image.data(), size);
    uint8_t cdb[12] = {};
    uint8_t cdbLength = 10;
    if (interfaceCode == INTF_TYPE_SATA) {
        uint32_t sectors = total / kSector;
        putCdb(cdb, ataDownloadMicrocodeCdb(0x06, ZR_ATA_DM_SAVE, static_cast<uint8_t>(sectors),
                                            static_cast<uint8_t>(sectors >> 8), 0));
        cdbLength = 12;
    } else {
        putCdb(cdb, writeBufferCdb(ZR_WB_MODE_SAVE, bufferId, 0, size));
    }
    int rc = IssueSCSIPassthroughCmd(controller, deviceId, HL_DIR_WRITE, cdbLength, cdb, total, buffer.data(),
                                     error);
    if (rc != 0 && error->empty())
        *error = firmwareText(rc);
    return rc;
}

int DrvOrEncFWDwnldCp::ModeEPdFwDownload(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                                         std::string* error)
{
    debugLog(3, "Entering DrvOrEncFWDwnldCp::ModeEPdFwDownload");
    if (interfaceCode == INTF_TYPE_SATA) {
        *error = "ModeE PD FW Flash is not supported on SATA Drives.";
        return -1;
    }
    if (!imageRead) {
        *error = "File open failed.";
        return -1;
    }
    return sendChunks(controller, deviceId, interfaceCode, ZR_WB_MODE_OFFSETS_DEFER, error, true);
}

int DrvOrEncFWDwnldCp::ModeFPdFwdownLoad(Controller* controller, uint16_t deviceId, uint8_t interfaceCode,
                                         std::string* error)
{
    debugLog(3, "Entering DrvOrEncFWDwnldCp::ModeFPdFwdownLoad interface=%d", interfaceCode);
    const auto cdb = recordBytes(writeBufferCdb(ZR_WB_MODE_ACTIVATE, bufferId, 0, 0));
    int rc = IssueSCSIPassthroughCmd(controller, deviceId, HL_DIR_WRITE, static_cast<uint8_t>(cdb.size()),
                                     cdb.data(), 0, nullptr, error);
    if (rc != 0 && error->empty())
        *error = "ModeF PD FW Download failed.";
    return rc;
}

int DrvOrEncFWDwnldCp::sendEnableOfflineCmd(Controller* controller, bool on)
{
    DcmdMfiDpParams params(ZR_DCMD_CTRL_FW_OFFLINE_MODE, on ? 1u : 0u, 0u, 0u, nullptr, 0, 0, 0, 0);
    return controller->execute(&params);
}

int DrvOrEncFWDwnldCp::sendInquiryCommand(Controller* controller, uint16_t deviceId, int seconds)
{
    sleepMilliseconds(static_cast<uint64_t>(seconds) * 1000);
    ScsiInquiryCdb inquiry{};
    inquiry.operationCode = SCSI_OP_INQUIRY;
    inquiry.allocationLength.set(0xFF);
    const auto cdb = recordBytes(inquiry);
    uint8_t answer[256] = {};
    std::string error;
    return IssueSCSIPassthroughCmd(controller, deviceId, HL_DIR_READ, static_cast<uint8_t>(cdb.size()),
                                   cdb.data(), 255, answer, &error);
}

int DrvOrEncFWDwnldCp::offlineOff(Controller* controller) { return sendEnableOfflineCmd(controller, false); }
