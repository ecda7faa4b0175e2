// The transfers of one drive or enclosure: the preparation request, WRITE
// BUFFER in modes 5, 7 (0Eh with forced activation), E and F, and ATA
// DOWNLOAD MICROCODE on SATA drives, each step one SCSI pass-through.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/ScsiStatusNames.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/drive/ITDrEnFwCp.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrFwDownload.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

using it_request::put;

constexpr uint32_t kBlock = 512;
constexpr uint64_t kMax24 = 0xFFFFFF;
constexpr uint64_t kMax16 = 0xFFFF;
constexpr uint32_t kModeFData = 32;

uint64_t padded(uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

// The CDB into the 16 bytes a pass-through carries.
template <typename Cdb>
void putCdb(uint8_t (&cdb)[16], const Cdb& record)
{
    static_assert(sizeof record <= sizeof cdb);
    putRecord(cdb, record);
}

// The pass-through record, 64-byte head and data area, zeroed; false when
// it cannot be had.
bool allocate(std::vector<uint8_t>* record, uint64_t dataArea)
{
    try {
        record->assign(sizeof(HlScsiRecord) + dataArea, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void fillHead(std::vector<uint8_t>& record, uint16_t deviceId, uint8_t lun, uint16_t timeout)
{
    uint8_t* head = record.data();
    put<uint16_t>(head + offsetof(HlScsiRecord, targetId), deviceId);
    head[offsetof(HlScsiRecord, isPhysical)] = 1;
    head[offsetof(HlScsiRecord, lun)] = lun;
    head[offsetof(HlScsiRecord, direction)] = HL_DIR_WRITE;
    put<uint16_t>(head + offsetof(HlScsiRecord, timeout), timeout);
}

void setCdb(std::vector<uint8_t>& record, const uint8_t* cdb, uint8_t length)
{
    record[offsetof(HlScsiRecord, cdbLength)] = length;
    std::memcpy(record.data() + offsetof(HlScsiRecord, cdb), cdb, length);
}

LibCommand passThrough(std::vector<uint8_t>& record, uint32_t ctrlId, uint16_t deviceId, uint32_t dataLength)
{
    put<uint32_t>(record.data() + offsetof(HlScsiRecord, dataLength), dataLength);
    LibCommand command = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, ctrlId, record.data(),
                                              static_cast<uint32_t>(sizeof(HlScsiRecord) + dataLength));
    put<uint16_t>(command.cmdFields, deviceId);
    return command;
}

uint8_t statusOf(const std::vector<uint8_t>& record) { return record[offsetof(HlScsiRecord, scsiStatus)]; }

}  // namespace

std::string ITDrEnFwCp::scsiStatusName(uint8_t status) { return ::scsiStatusName(status); }

bool ITDrEnFwCp::fitsTransferFields(uint64_t imageSize, uint32_t chunk, uint8_t mode, bool sata)
{
    if (mode == kModeF)
        return true;
    if (!sata)
        return imageSize <= kMax24 && (mode == 5 || chunk <= kMax24);
    if (mode == 5)
        return padded(imageSize) / kBlock <= kMax16;
    if (chunk == 0 || padded(chunk) / kBlock > kMax16)
        return false;
    uint64_t lastOffset = imageSize == 0 ? 0 : (imageSize - 1) / chunk * chunk;
    return lastOffset / kBlock <= kMax16;
}

int ITDrEnFwCp::IssueSCSIPassthroughCmd(LibCommand* command)
{
    debugLog(3, "Entering ITDrEnFwCp::IssueSCSIPassthroughCmd");
    int rc = it_request::send(static_cast<uint8_t>(getCtrlType()), *command);
    if (rc != 0)
        return rc;
    uint8_t status = static_cast<uint8_t*>(command->data)[offsetof(HlScsiRecord, scsiStatus)];
    debugLog(4, "Returned SCSI status for the command : %s", scsiStatusName(status).c_str());
    return status;
}

int ITDrEnFwCp::readImage(const std::string& path, std::vector<uint8_t>& scratch,
                          const std::vector<uint8_t>** bytes) const
{
    if (imageLoaded && path == loadedPath) {
        *bytes = &loadedImage;
        return loadedStatus;
    }
    *bytes = &scratch;
    return FileIO::readInputFile(path.c_str(), kInputFileBound, &scratch);
}

void ITDrEnFwCp::loadImage(const std::string& image)
{
    loadedPath = image;
    loadedStatus = FileIO::readInputFile(image.c_str(), kInputFileBound, &loadedImage);
    imageLoaded = true;
}

int ITDrEnFwCp::PrepareForPDFirmwareDownload(int type, uint32_t ctrlId, uint16_t deviceId, uint8_t m,
                                             PdFwDownloadInfo* record, const std::string& image)
{
    debugLog(3, "Entering ITDrEnFwCp::PrepareForPDFirmwareDownload ");
    record->timeout = 0;
    if (m != kModeF) {
        std::vector<uint8_t> scratch;
        const std::vector<uint8_t>* bytes = nullptr;
        int status = readImage(image, scratch, &bytes);
        if (status == kInputNoFile || status == kInputOpenFailed)
            return -2;
        // Too large, or not read whole: nothing of it goes to the device.
        if (status != kInputRead) {
            debugLog(4, "ITDrEnFwCp::PrepareForPDFirmwareDownload - the image was not read whole (%d)",
                     status);
            return -1;
        }
        if (bytes->empty())
            return -3;
        record->imageSize = static_cast<uint32_t>(bytes->size());
        record->measured = 1;
    }
    uint8_t descriptor[sizeof(HlDcmdRecord)] = {};
    put<uint32_t>(descriptor + offsetof(HlDcmdRecord, dataLength), sizeof *record);
    put<uint32_t>(descriptor + offsetof(HlDcmdRecord, opcode), HL_PD_FW_DOWNLOAD_PREPARE);
    descriptor[offsetof(HlDcmdRecord, direction)] = 1;
    put<uint16_t>(descriptor + offsetof(HlDcmdRecord, mbox), deviceId);
    put<uint64_t>(descriptor + offsetof(HlDcmdRecord, buffer), reinterpret_cast<uintptr_t>(record));
    LibCommand command =
        libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, ctrlId, descriptor, sizeof descriptor);
    int rc = it_request::send(static_cast<uint8_t>(type), command);
    debugLog(3, "Exiting ITDrEnFwCp::PrepareForPDFirmwareDownload  rval=%d", rc);
    return rc;
}

int ITDrEnFwCp::DoPDFirmwareDownload(uint16_t deviceId, uint32_t ctrlId, uint8_t intf, uint8_t m,
                                     const std::string& image, PdFwDownloadInfo record)
{
    debugLog(3, "Entering ITDrEnFwCp::DoPDFirmwareDownload ");
    if (!fitsTransferFields(record.imageSize, chunkSize, m == 7 ? 7 : 5, intf == INTF_TYPE_SATA)) {
        debugLog(4, "ITDrEnFwCp::DoPDFirmwareDownload - image of %u bytes does not fit the transfer fields",
                 record.imageSize);
        return -1;
    }
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>* bytes = nullptr;
    int status = readImage(image, scratch, &bytes);
    if (status == kInputNoFile || status == kInputOpenFailed) {
        printMessage(kPrintOpenFileFailed, image.c_str());
        return -1;
    }
    // The image sent is the one measured, whole.
    if (status != kInputRead || bytes->size() != record.imageSize) {
        debugLog(4, "ITDrEnFwCp::DoPDFirmwareDownload - the image is not the %u bytes measured",
                 record.imageSize);
        return -1;
    }
    int result = 0;
    if (m == 7) {
        uint32_t offset = 0;
        uint32_t length = chunkSize;
        do {
            result = DoPDFirmwareDownloadMode7(deviceId, ctrlId, intf, *bytes, offset, record, length);
            if (result != 0)
                break;
            offset += length;
            if (offset < record.imageSize && record.imageSize - offset < length)
                length = record.imageSize - offset;
        } while (offset < record.imageSize);
    } else {
        result = DoPDFirmwareDownloadMode5(deviceId, ctrlId, intf, *bytes, record.imageSize);
    }
    debugLog(3, "Exiting ITDrEnFwCp::DoPDFirmwareDownload rval=%d", result);
    return result;
}

int ITDrEnFwCp::DoPDFirmwareDownloadMode5(uint16_t deviceId, uint32_t ctrlId, uint8_t intf,
                                          const std::vector<uint8_t>& image, uint32_t imageSize)
{
    debugLog(3, "Entering ITDrEnFwCp::DoPDFirmwareDownloadMode5");
    auto area = static_cast<uint32_t>(padded(imageSize));
    std::vector<uint8_t> record;
    if (!allocate(&record, area))
        return HL_ERR_NO_MEMORY;
    fillHead(record, deviceId, lun, 0);
    auto n = static_cast<uint32_t>(std::min<uint64_t>(imageSize, image.size()));
    std::memcpy(record.data() + sizeof(HlScsiRecord), image.data(), n);
    uint8_t cdb[16] = {};
    if (intf == INTF_TYPE_SATA) {
        uint32_t blocks = area / kBlock;
        putCdb(cdb, ataDownloadMicrocodeCdb(0x06, ZR_ATA_DM_SAVE, static_cast<uint8_t>(blocks),
                                            static_cast<uint8_t>(blocks >> 8), 0));
        setCdb(record, cdb, 12);
    } else {
        putCdb(cdb, writeBufferCdb(ZR_WB_MODE_SAVE, bufferId, 0, n));
        setCdb(record, cdb, 16);
    }
    LibCommand command = passThrough(record, ctrlId, deviceId, area);
    int result = IssueSCSIPassthroughCmd(&command);
    debugLog(3, "Exiting ITDrEnFwCp::DoPDFirmwareDownloadMode5 rval=%d scsistat=%d", result,
             statusOf(record));
    return result;
}

int ITDrEnFwCp::DoPDFirmwareDownloadMode7(uint16_t deviceId, uint32_t ctrlId, uint8_t intf,
                                          const std::vector<uint8_t>& image, uint32_t offset,
                                          PdFwDownloadInfo record, uint32_t length)
{
    debugLog(3, "Entering ITDrEnFwCp::DoPDFirmwareDownloadMode7 dataOffset=%lX dataLength=%ld",
             static_cast<unsigned long>(offset), static_cast<long>(length));
    bool sata = intf == INTF_TYPE_SATA;
    // SATA chunks go as whole blocks, the tail padded with zeros.
    std::vector<uint8_t> frame;
    if (!allocate(&frame, sata ? padded(length) : length))
        return HL_ERR_NO_MEMORY;
    fillHead(frame, deviceId, lun, record.timeout);
    auto n =
        static_cast<uint32_t>(std::min<uint64_t>(length, image.size() > offset ? image.size() - offset : 0));
    if (n)
        std::memcpy(frame.data() + sizeof(HlScsiRecord), image.data() + offset, n);
    uint32_t sent = n;
    uint8_t cdb[16] = {};
    if (sata) {
        sent = static_cast<uint32_t>(padded(n));
        uint32_t blocks = sent / kBlock;
        putCdb(cdb, ataDownloadMicrocodeCdb(0xC6, ZR_ATA_DM_OFFSETS, static_cast<uint8_t>(blocks),
                                            static_cast<uint8_t>(blocks >> 8),
                                            static_cast<uint16_t>(offset / kBlock)));
        setCdb(frame, cdb, 12);
    } else {
        putCdb(cdb, writeBufferCdb(forceActivate ? ZR_WB_MODE_OFFSETS_DEFER : ZR_WB_MODE_OFFSETS_SAVE,
                                   bufferId, offset, n));
        setCdb(frame, cdb, 10);
    }
    debugLog(4, "DoPDFirmwareDownloadMode7 cdb %s datalength=%lX", debugHexBytes(cdb, 10).c_str(),
             static_cast<unsigned long>(n));
    LibCommand command = passThrough(frame, ctrlId, deviceId, sent);
    int result = IssueSCSIPassthroughCmd(&command);
    debugLog(3, "Exiting ITDrEnFwCp::DoPDFirmwareDownloadMode7 rval=%d scsistat=%d", result, statusOf(frame));
    return result;
}

int ITDrEnFwCp::ModeEPdFwdownLoad(uint16_t deviceId, uint32_t ctrlId, uint8_t, const std::string& image,
                                  PdFwDownloadInfo record)
{
    debugLog(3, "Entering ITDrEnFwCp::ModeEPdFwdownLoad");
    uint32_t length = chunkSize;
    uint32_t offset = 0;
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>* bytes = nullptr;
    int status = readImage(image, scratch, &bytes);
    if (status == kInputNoFile || status == kInputOpenFailed) {
        printMessage(kPrintOpenFileFailed, image.c_str());
        return -1;
    }
    if (status != kInputRead || bytes->empty() ||
        !fitsTransferFields(bytes->size(), chunkSize, kModeE, false))
        return -1;
    auto size = static_cast<uint32_t>(bytes->size());
    do {
        std::vector<uint8_t> frame;
        if (!allocate(&frame, length))
            return -1;
        fillHead(frame, deviceId, lun, record.timeout);
        uint32_t n = std::min(length, size - offset);
        std::memcpy(frame.data() + sizeof(HlScsiRecord), bytes->data() + offset, n);
        length = n;
        uint8_t cdb[16] = {};
        putCdb(cdb, writeBufferCdb(ZR_WB_MODE_OFFSETS_DEFER, bufferId, offset, n));
        setCdb(frame, cdb, sizeof(ScsiBufferCdb));
        LibCommand command = passThrough(frame, ctrlId, deviceId, n);
        int result = IssueSCSIPassthroughCmd(&command);
        if (result != 0) {
            debugLog(3, "Exiting ITDrEnFwCp::ModeEPdFwdownLoad rval=%d scsistat=%d", result, statusOf(frame));
            return result;
        }
        offset += n;
        if (offset < size && size - offset < length)
            length = size - offset;
    } while (offset < size);
    debugLog(3, "Exiting ITDrEnFwCp::ModeEPdFwdownLoad rval=%d ", 0);
    return 0;
}

int ITDrEnFwCp::ModeFPdFwdownLoad(uint16_t deviceId, uint32_t ctrlId, uint8_t)
{
    debugLog(3, "Entering ITDrEnFwCp::ModeFPdFwdownLoad");
    std::vector<uint8_t> frame;
    if (!allocate(&frame, kModeFData))
        return -1;
    fillHead(frame, deviceId, lun, 0);
    uint8_t cdb[16] = {};
    putCdb(cdb, writeBufferCdb(ZR_WB_MODE_ACTIVATE, bufferId, 0, 0));
    setCdb(frame, cdb, sizeof(ScsiBufferCdb));
    LibCommand command = passThrough(frame, ctrlId, deviceId, 0);
    // The record carries its 32 data bytes whatever the data length says.
    command.dataSize = static_cast<uint32_t>(frame.size());
    int result = IssueSCSIPassthroughCmd(&command);
    debugLog(3, "Exiting ITDrEnFwCp::ModeFPdFwdownLoad rval=%d", result);
    return result;
}
