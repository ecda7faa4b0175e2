// The drive's own answers through the controller: sense data, sectors and
// the partition scan, VPD and log page support, the write cache and NVMe
// identify data; and the pass-through senders of the request table.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/HbaStpParams.h"
#include "mfi/PdDataMfi.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrPartitionTable.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/NvmeData.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/DcdbMfiDpParams.h"
#include "transport/HostlinkItDp.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/NvmeMfiDpParams.h"
#include "transport/StpMfiDpParams.h"

namespace {

constexpr uint32_t kMfiCmdPdScsiIo = 4;
constexpr uint32_t kMfiCmdStp = 8;
constexpr uint32_t kMfiCmdNvme = 9;
constexpr uint8_t kMaxScsiTarget = 255;
constexpr uint8_t kAnyProvider = 255;

// The partition scan reads blocks into a buffer of this size and trusts
// partition tables only within these limits.
constexpr uint32_t kScanBufferSize = 4096;
constexpr uint32_t kMaxGptEntries = 16384;

constexpr uint32_t kNvmeCommandBufferSize = 212;
constexpr uint16_t kNvmeIdentifyRequest = 50;
constexpr uint32_t kSenseBufferSize = 512;

// The bytes of a VPD page after its header.
uint16_t vpdLength(const uint8_t* page) { return recordAt<ScsiVpdPageHeader>(page).pageLength.get(); }

uint8_t vpdPageCode(const uint8_t* page) { return recordAt<ScsiVpdPageHeader>(page).pageCode; }

uint32_t le32(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t le64(const uint8_t* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

bool hasProvider() { return getMfiDataProvider(kAnyProvider) != nullptr; }

bool isHbaFamily(uint32_t family)
{
    return family == CTRL_FAMILY_HOSTLINK_IT || family == CTRL_FAMILY_HOSTLINK_IT2;
}

}  // namespace

bool PdDataMfi::listsPage(const uint8_t* answer, size_t size, size_t listed, uint8_t page)
{
    static_assert(sizeof(ScsiVpdPageHeader) == sizeof(ScsiLogPageHeader));
    size_t end = sizeof(ScsiVpdPageHeader) + listed;
    for (size_t i = sizeof(ScsiVpdPageHeader); i < end && i < size; ++i)
        if (answer[i] == page)
            return true;
    return false;
}

int PdDataMfi::sendScsi(const PdRequestForm& form, uint16_t target, void* data, uint32_t dataLength,
                        void* sense)
{
    // A larger device id would reach another device through the 8-bit field.
    if (target > kMaxScsiTarget) {
        debugLog(4, "Drive deviceID=%d (PdDataMfi::sendScsi) target too large for the request", target);
        return -1;
    }
    if (!controller)
        return -1;
    uint8_t localSense[80] = {};
    if (!sense && form.senseLength)
        sense = localSense;
    DcdbMfiDpParams params(kMfiCmdPdScsiIo, static_cast<uint8_t>(target), 0, form.length, form.bytes,
                           dataLength ? dataLength : form.dataLength, data, form.direction, form.senseLength,
                           sense, 0, 0);
    return controller->execute(&params);
}

int PdDataMfi::sendScsi(PdRequest request, uint16_t target, void* data, uint32_t dataLength)
{
    const PdRequestForm& form = pdRequestForm(request);
    // Answers that do not change while the drive object lives.
    static constexpr PdRequest kIdentityReads[] = {PdRequest::InquiryStandard, PdRequest::VpdSupported,
                                                   PdRequest::VpdSupportedShort, PdRequest::AtaIdentify};
    bool identity = std::find(std::begin(kIdentityReads), std::end(kIdentityReads), request) !=
                        std::end(kIdentityReads) &&
                    (dataLength == 0 || dataLength == form.dataLength) && data;
    if (!identity)
        return sendScsi(form, target, data, dataLength);
    auto key = std::make_pair(request, target);
    auto known = identityAnswers.find(key);
    if (known != identityAnswers.end()) {
        std::memcpy(data, known->second.data(), known->second.size());
        return 0;
    }
    int rc = sendScsi(form, target, data, dataLength);
    if (rc == 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        identityAnswers[key].assign(bytes, bytes + form.dataLength);
    }
    return rc;
}

int PdDataMfi::sendStp(const PdRequestForm& form, uint16_t target, void* data, uint32_t dataLength)
{
    if (target > kMaxScsiTarget || !controller)
        return -1;
    uint8_t response[20] = {};
    std::unique_ptr<DpParams> params(
        createStpParams(target, form.bytes, form.length, response, dataLength ? dataLength : form.dataLength,
                        static_cast<uint8_t*>(data), form.direction, form.stpFlags));
    if (!params)
        return -1;
    int rc = controller->execute(params.get());
    if (auto* hba = dynamic_cast<HbaStpParams*>(params.get()); hba && rc == 0)
        hba->copyAnswer();
    return rc;
}

DpParams* PdDataMfi::createStpParams(uint16_t deviceId, const uint8_t* fis, uint32_t fisLength,
                                     uint8_t* response, uint32_t dataLength, uint8_t* data, uint8_t direction,
                                     uint32_t stpFlags)
{
    if (deviceId > kMaxScsiTarget)
        return nullptr;
    uint8_t target = static_cast<uint8_t>(deviceId);
    if (controllerId && controllerId->getFamily() == CTRL_FAMILY_HOSTLINK_IT) {
        auto* hbaId = dynamic_cast<HlItCtrlId*>(controllerId);
        if (!hbaId || (directionWrites(direction) && dataLength && !data))
            return nullptr;
        auto* params = new HbaStpParams(hbaId->getCtrlId(), target, fis, fisLength, dataLength, data,
                                        direction, stpFlags);
        params->setControllerId(controllerId);
        return params;
    }
    return new StpMfiDpParams(kMfiCmdStp, target, 0, fis, fisLength, response, dataLength, data, direction,
                              stpFlags, 0, nullptr, 0, 0);
}

int PdDataMfi::requestSenseData(uint16_t deviceId, int* senseKey, int* asc, int* ascq, std::string& errorText)
{
    debugLog(4, "Drive deviceID=%d (PdDataMfi::requestSenseData)", deviceId);
    uint8_t answer[kSenseBufferSize] = {};
    int rc = sendScsi(PdRequest::RequestSense, deviceId, answer);
    if (rc != 0) {
        errorText = "Unable to retrieve the sense data from the drive";
        return rc;
    }
    const auto sense = recordAt<ScsiFixedSense>(answer);
    *senseKey = sense.senseKey;
    *asc = sense.additionalSenseCode;
    *ascq = sense.additionalSenseCodeQualifier;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::requestSenseData) key=%d asc=%d ascq=%d", deviceId, *senseKey,
             *asc, *ascq);
    return 0;
}

// A record that cannot be had is reported, not taken for an empty read.
int PdDataMfi::readSector(uint8_t* buffer, uint32_t firstBlock, uint32_t count)
{
    uint16_t blockSize = 512;
    int rc = getBlockSize(&blockSize);
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::readSector) lba=%u count=%u", pdInfo->deviceId, firstBlock,
             count);
    PdRequestForm form = pdRequestForm(PdRequest::Read10);
    uint8_t sense[32] = {};
    uint32_t lba = firstBlock;
    for (uint32_t i = 0; i < count; ++i) {
        auto read10 = recordAt<ScsiReadWrite10Cdb>(form.bytes);
        read10.logicalBlockAddress.set(lba);
        putRecord(form.bytes, read10);
        rc = sendScsi(form, pdInfo->deviceId, buffer + uint64_t{i} * blockSize, blockSize, sense);
        if (rc != 0)
            return rc;
        std::memset(sense, 0, sizeof sense);
        ++lba;
    }
    return 0;
}

// True when the drive holds a boot or user partition, and whenever its
// layout cannot be trusted to say otherwise.
bool PdDataMfi::scanPdPartitions()
{
    uint16_t blockSize = 512;
    uint64_t coerced = 0;
    if (getBlockSize(&blockSize) != 0 || getCoercedSize(&coerced) != 0)
        return true;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::scanPdPartitions) blockSize=%d", pdInfo->deviceId, blockSize);
    if (blockSize > kScanBufferSize)
        return true;
    std::vector<uint8_t> block(kScanBufferSize, 0);
    // A sector that cannot be read may hold anything.
    if (readSector(block.data(), 0, 1) != 0)
        return true;
    bool boot = false;
    bool user = false;
    bool gpt = false;
    if (block[kMbrSignatureOffset] == 0x55 && block[kMbrSignatureOffset + 1] == 0xAA) {
        for (uint32_t i = 0; i < kMbrEntryCount; ++i) {
            const uint8_t* e = block.data() + kMbrEntriesOffset + kMbrEntrySize * i;
            if (e[kMbrEntryBoot] == 0 && e[kMbrEntryType] == kMbrTypeProtectiveGpt) {
                gpt = true;
                break;
            }
            if (le32(e + kMbrEntryStart) < coerced && le32(e + kMbrEntryCountOffset) != 0)
                user = true;
            if (e[kMbrEntryBoot] == kMbrBootable) {
                boot = true;
                break;
            }
        }
    }
    if (gpt) {
        std::fill(block.begin(), block.end(), 0);
        if (readSector(block.data(), 1, 1) != 0)
            return true;
        if (std::memcmp(block.data(), kGptSignature, sizeof kGptSignature) != 0)
            return false;
        uint32_t entries = le32(block.data() + kGptEntryCountOffset);
        uint32_t entrySize = le32(block.data() + kGptEntrySizeOffset);
        if (entrySize != kGptEntrySize || entries > kMaxGptEntries)
            return true;
        uint64_t bytes = uint64_t{entries} * kGptEntrySize;
        uint32_t blocks = static_cast<uint32_t>((bytes + blockSize - 1) / blockSize);
        std::vector<uint8_t> table(uint64_t{blocks} * blockSize, 0);
        if (readSector(table.data(), static_cast<uint32_t>(le64(block.data() + kGptEntriesLbaOffset)),
                       blocks) != 0)
            return true;
        for (uint32_t i = 0; i < entries && (uint64_t{i} + 1) * kGptEntrySize <= table.size(); ++i) {
            const uint8_t* e = table.data() + uint64_t{i} * kGptEntrySize;
            if (std::memcmp(e, kGptTypeEfiSystem, sizeof kGptTypeEfiSystem) == 0) {
                boot = true;
                break;
            }
            uint64_t first = le64(e + kGptEntryFirstLba);
            uint64_t last = le64(e + kGptEntryLastLba);
            if (last > first && first < coerced && last < coerced)
                user = true;
        }
    }
    debugLog(4, "Drive deviceID=%d (PdDataMfi::scanPdPartitions) boot=%d user=%d", pdInfo->deviceId, boot,
             user);
    return boot || user;
}

void PdDataMfi::getVPDPage80SNo(char* serial)
{
    std::memset(serial, 0, 64);
    if (!hasProvider() || getZrPdInfo() != 0)
        return;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getVPDPage80SNo)", pdInfo->deviceId);
    uint8_t answer[256] = {};
    PdRequestForm form = pdRequestForm(PdRequest::VpdSerial);
    if (sendScsi(form, pdInfo->deviceId, answer) != 0 || vpdPageCode(answer) != SCSI_VPD_UNIT_SERIAL_NUMBER)
        return;
    uint16_t length = vpdLength(answer);
    if (length > 64) {
        std::memset(answer, 0, sizeof answer);
        // The low byte of the length as the allocation.
        auto inquiry = recordAt<ScsiInquiryCdb>(form.bytes);
        inquiry.allocationLength.set(static_cast<uint8_t>(length));
        putRecord(form.bytes, inquiry);
        if (sendScsi(form, pdInfo->deviceId, answer) != 0 ||
            vpdPageCode(answer) != SCSI_VPD_UNIT_SERIAL_NUMBER)
            return;
    }
    size_t n = 0;
    for (size_t i = sizeof(ScsiVpdPageHeader);
         i < size_t{length} + sizeof(ScsiVpdPageHeader) && i < sizeof answer; ++i)
        if (printable(answer[i]))
            serial[n++] = static_cast<char>(answer[i]);
    serial[n] = '\0';
}

int PdDataMfi::hlReadUnitSerialPage(char* serial, uint8_t lun)
{
    constexpr size_t kSerialArea = 255;
    std::memset(serial, 0, kSerialArea);
    uint32_t family = controllerId ? controllerId->getFamily() : CTRL_FAMILY_HOSTLINK;
    if (!isHbaFamily(family))
        return 0;
    HostlinkItDp* provider = getHostlinkItDp(family);
    auto* hbaId = dynamic_cast<HlItCtrlId*>(controllerId);
    if (!provider || !hbaId || !pdId)
        return -1;
    if (pdId->getDeviceId() > kMaxScsiTarget)
        return -1;
    const PdRequestForm& form = pdRequestForm(PdRequest::VpdSerialHba);
    HlScsiRecord head{};
    head.targetId = pdId->getDeviceId();
    head.lun = lun;
    head.direction = HL_DIR_READ;
    head.cdbLength = form.length;
    std::memcpy(head.cdb, form.bytes, std::min<size_t>(form.length, sizeof head.cdb));
    head.dataLength = form.dataLength;
    std::vector<uint8_t> record(sizeof head + form.dataLength, 0);
    putRecord(record.data(), head);
    LibCommand cmd = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, hbaId->getCtrlId(),
                                          record.data(), static_cast<uint32_t>(record.size()));
    uint32_t rc = provider->processLibCommand(&cmd);
    if (rc != 0)
        return static_cast<int>(rc);
    uint8_t answer[256] = {};
    size_t returned = std::min<size_t>(recordAt<HlScsiRecord>(record.data()).dataLength, form.dataLength);
    std::memcpy(answer, record.data() + sizeof(HlScsiRecord), returned);
    if (vpdPageCode(answer) != SCSI_VPD_UNIT_SERIAL_NUMBER) {
        std::strcpy(serial, "N/A");
        return 0;
    }
    size_t n = 0;
    for (size_t i = sizeof(ScsiVpdPageHeader);
         i < size_t{vpdLength(answer)} + sizeof(ScsiVpdPageHeader) && i < kSerialArea - 1; ++i)
        if (printable(answer[i]))
            serial[n++] = static_cast<char>(answer[i]);
    serial[n] = '\0';
    return 0;
}

int PdDataMfi::getSASDriveInqInfo(char* out)
{
    out[0] = '\0';
    if (!hasProvider())
        return -1;
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getSASDriveInqInfo)", pdInfo->deviceId);
    uint8_t pages[256] = {};
    if (sendScsi(PdRequest::VpdSupported, pdInfo->deviceId, pages) != 0)
        return -1;
    if (!listsPage(pages, sizeof pages, vpdLength(pages), 0xC0)) {
        std::strcpy(out, "N/A");
        return 0;
    }
    uint8_t vendor[32] = {};
    rc = sendScsi(PdRequest::VpdVendorC0, pdInfo->deviceId, vendor);
    if (rc != 0) {
        std::strcpy(out, "N/A");
        return rc;
    }
    size_t n = 0;
    for (size_t i = 4; i < 12; ++i)
        if (printable(vendor[i]))
            out[n++] = static_cast<char>(vendor[i]);
    out[n] = '\0';
    return 0;
}

bool PdDataMfi::isDrivePageSupported(uint8_t page)
{
    if (!hasProvider() || getZrPdInfo() != 0)
        return false;
    uint8_t answer[32] = {};
    bool supported = sendScsi(PdRequest::VpdSupportedShort, pdInfo->deviceId, answer) == 0 &&
                     listsPage(answer, sizeof answer, vpdLength(answer), page);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isDrivePageSupported) pageSupported=%d", pdInfo->deviceId,
             supported);
    return supported;
}

bool PdDataMfi::isDriveLogPageSupported(uint8_t page)
{
    if (!hasProvider() || getZrPdInfo() != 0)
        return false;
    uint8_t answer[32] = {};
    bool supported =
        sendScsi(PdRequest::LogSupportedPages, pdInfo->deviceId, answer) == 0 &&
        listsPage(answer, sizeof answer, recordAt<ScsiLogPageHeader>(answer).pageLength.get(), page);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isDriveLogPageSupported) pageSupported=%d", pdInfo->deviceId,
             supported);
    return supported;
}

int PdDataMfi::getDiskCacheInfo(uint8_t* writeCache)
{
    if (!hasProvider())
        return -1;
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint8_t answer[36] = {};
    rc = sendScsi(PdRequest::ModeSenseCaching, pdInfo->deviceId, answer);
    if (rc != 0)
        return rc;
    // The caching page follows the header and any block descriptors.
    size_t page = sizeof(ScsiModeHeader6) + recordAt<ScsiModeHeader6>(answer).blockDescriptorLength;
    if (page + sizeof(ScsiCachingModePage) > sizeof answer)
        return -1;
    *writeCache = (recordAt<ScsiCachingModePage>(answer + page).flags & SCSI_CACHING_WCE) != 0;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getDiskCacheInfo) value=%d", pdInfo->deviceId, *writeCache);
    return 0;
}

int PdDataMfi::getNVMeIdentityData(uint8_t* out)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    if (!controller)
        return -1;
    const PdRequestForm& form = pdRequestForm(PdRequest::NvmeIdentifyController);
    std::vector<uint8_t> command(kNvmeCommandBufferSize, 0);
    const auto given = recordAt<PdNvmeFormBytes>(form.bytes);
    static_assert(sizeof given.bufferHead == NVME_COMMAND_HEADER);
    std::memcpy(command.data(), given.bufferHead, sizeof given.bufferHead);
    NvmeSubmissionEntry sqe{};
    sqe.opcode = given.opcode;
    sqe.commandDword10 = given.commandDword10;
    putRecord(command.data() + NVME_COMMAND_HEADER, sqe);
    NvmeMfiDpParams params(kMfiCmdNvme, pdInfo->deviceId, static_cast<uint8_t>(kNvmeCommandBufferSize),
                           command.data(), form.dataLength, out, form.direction, kNvmeIdentifyRequest, 0, 0,
                           0, 0);
    rc = controller->execute(&params);
    debugLog(4, "PdDataMfi::getNVMeIdentityData  ret with %d ", rc);
    return rc;
}
