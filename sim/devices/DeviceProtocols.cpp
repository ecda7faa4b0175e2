// The ATA, NVMe and SMP sides of the neutral device entry.
#include <algorithm>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/scsi/NvmeData.h"
#include "records/scsi/SmpFrames.h"
#include "sim/devices/AtaData.h"
#include "sim/devices/DeviceCommand.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kRegisterD2H = 0x34;
constexpr uint8_t kAtaReady = 0x50;
constexpr uint8_t kAtaError = 0x50 | kAtaStatusError;
constexpr uint8_t kAtaAbort = 0x04;
constexpr uint8_t kAtaIdentify = 0xEC;
constexpr uint8_t kAtaSmart = 0xB0;
// The LBA mid and high registers every SMART command carries.
constexpr uint8_t kSmartKeyMid = 0x4F;
constexpr uint8_t kSmartKeyHigh = 0xC2;
constexpr uint8_t kSmartReadData = 0xD0;
constexpr uint8_t kSmartReadThresholds = 0xD1;

// Replaces the whole status FIS, so nothing the caller left in it survives beside the new type,
// status and error.
void ataStatus(AtaCommand& c, uint8_t status, uint8_t error)
{
    c.statusFis = {};
    c.statusFis.fisType = kRegisterD2H;
    c.statusFis.status = status;
    c.statusFis.error = error;
}

// The counters of one expander PHY: "phyErrors", one object for every PHY
// or a list by PHY.
PhyErrors expanderPhyErrors(const json& expander, uint8_t phy)
{
    auto it = expander.find("phyErrors");
    if (it == expander.end())
        return {};
    // phyErrorsOf reads its counters under the "phyErrors" key, so a single list entry is wrapped
    // in an object of that shape first. A PHY past the end of the list gets default counters
    // instead of an out-of-range access.
    if (it->is_array())
        return phy < it->size() ? phyErrorsOf(json{{"phyErrors", (*it)[phy]}}) : PhyErrors{};
    return phyErrorsOf(expander);
}

// The exponent of the smallest power of two that holds a block: 512 gives 9, 4096 gives 12, and
// 520 rounds up to 10. Sizes 0 and 1 both give 0.
uint8_t lbaDataSizeShift(uint16_t blockSize)
{
    uint8_t shift = 0;
    while ((1u << shift) < blockSize && shift < 16)
        ++shift;
    return shift;
}

}  // namespace

// Each path sets both the returned length and a status FIS. IDENTIFY and the two SMART reads need
// a data buffer of at least one sector; with a smaller one or none they fall through to the abort
// at the end, and the buffer stays untouched.
void runAtaCommand(AtaCommand& c)
{
    c.returned = 0;
    DriveFacts f = driveFacts(c.controller, c.drive);
    const auto fis = recordAt<AtaRegisterFisH2D>(c.fis);
    bool sector = c.data && c.dataLength >= kAtaSectorSize;
    if (fis.command == kAtaIdentify && sector) {
        ataIdentify(f, c.data);
        c.returned = kAtaSectorSize;
        return ataStatus(c, kAtaReady, 0);
    }
    bool smartKey = fis.lbaMid == kSmartKeyMid && fis.lbaHigh == kSmartKeyHigh;
    if (fis.command == kAtaSmart && sector && smartKey &&
        (fis.features == kSmartReadData || fis.features == kSmartReadThresholds)) {
        // Both SMART reads start from a zeroed sector. Only the data read fills it in, so a
        // thresholds read succeeds with a sector of zeros.
        std::memset(c.data, 0, kAtaSectorSize);
        if (fis.features == kSmartReadData)
            ataSmartData(f, c.data);
        c.returned = kAtaSectorSize;
        return ataStatus(c, kAtaReady, 0);
    }
    // The drive aborts what it does not know.
    ataStatus(c, kAtaError, kAtaAbort);
}

// The checks run in order: opcode, then CNS, then buffer. An Identify with an unsupported CNS and
// no buffer therefore reports the invalid field, not the transfer error. Failures return before
// the data buffer is written, with returned left at 0.
void runNvmeCommand(NvmeCommand& c)
{
    c.returned = 0;
    const auto sqe = recordAt<NvmeSubmissionEntry>(c.sqe);
    if (sqe.opcode != NVME_ADMIN_IDENTIFY) {
        c.status = kNvmeInvalidOpcode;
        return;
    }
    // CNS is the low byte of command dword 10; the cast drops the bits above it.
    auto cns = static_cast<uint8_t>(sqe.commandDword10);
    if (cns != NVME_CNS_NAMESPACE && cns != NVME_CNS_CONTROLLER) {
        c.status = kNvmeInvalidField;
        return;
    }
    if (!c.data || c.dataLength < NVME_IDENTIFY_SIZE) {
        c.status = kNvmeDataTransferError;
        return;
    }
    DriveFacts f = driveFacts(c.controller, c.drive);
    std::memset(c.data, 0, NVME_IDENTIFY_SIZE);
    if (cns == NVME_CNS_CONTROLLER) {
        NvmeIdentifyController id{};
        id.pciVendorId = numberAt<uint16_t>(c.drive, "pciVendorId", 0x1E5A);
        id.pciSubsystemVendorId = id.pciVendorId;
        putPadded(id.serialNumber, sizeof id.serialNumber, f.serial);
        putPadded(id.modelNumber, sizeof id.modelNumber, f.model);
        putPadded(id.firmwareRevision, sizeof id.firmwareRevision, f.firmware);
        id.maximumDataTransferSize = numberAt<uint8_t>(c.drive, "mdts", 5);
        id.numberOfNamespaces = 1;
        putRecord(c.data, id);
    } else {
        NvmeIdentifyNamespace id{};
        id.size = id.capacity = id.utilization = f.sizeBlocks;
        // The data size exponent sits in bits 16 to 23 of the LBA format, so 512-byte blocks give
        // 9 << 16, or 0x90000.
        id.lbaFormat0 = uint32_t{lbaDataSizeShift(f.blockSize)} << 16;
        putRecord(c.data, id);
    }
    c.returned = NVME_IDENTIFY_SIZE;
    c.status = 0;
}

// Builds the answer in a local buffer, writes the header over its front last, and copies out what
// fits. A request that is too short, has the wrong frame type or leaves less than 8 bytes of
// response room returns early with the response area untouched.
void runSmpCommand(SmpCommand& c)
{
    c.returned = 0;
    c.result = SMP_RESULT_INVALID_FRAME_LENGTH;
    if (c.requestLength < sizeof(SmpRequestHeader) || c.request[0] != SMP_FRAME_TYPE_REQUEST ||
        c.responseRoom < 8)
        return;
    const uint8_t function = recordAt<SmpRequestHeader>(c.request).function;
    uint8_t answer[sizeof(SmpReportGeneralResponse)] = {};
    // The HBA side's SMP answers fill a response area of 32 bytes.
    size_t length = 32;
    c.result = SMP_RESULT_ACCEPTED;
    if (function == SMP_REPORT_GENERAL) {
        SmpReportGeneralResponse general{};
        general.numberOfPhys = c.phyCount;
        putRecord(answer, general);
        // The expander's JSON can force a failing result here. The header below carries the same
        // value, while the report body is still filled in.
        c.result = numberAt<uint8_t>(c.expander, "reportGeneralResult", 0);
    } else if (function == SMP_REPORT_PHY_ERROR_LOG && c.requestLength >= sizeof(SmpPhyRequest)) {
        SmpReportPhyErrorLogResponse log{};
        log.phyIdentifier = recordAt<SmpPhyRequest>(c.request).phyIdentifier;
        if (log.phyIdentifier >= c.phyCount) {
            c.result = SMP_RESULT_NO_SUCH_PHY;
        } else {
            PhyErrors errors = expanderPhyErrors(c.expander, log.phyIdentifier);
            log.invalidDwordCount.set(errors.invalidDword);
            log.runningDisparityErrorCount.set(errors.disparity);
            log.lossOfDwordSynchronizationCount.set(errors.lossOfSync);
            log.phyResetProblemCount.set(errors.phyReset);
        }
        putRecord(answer, log);
    } else {
        // An error log request too short to hold a PHY number is a length error; other functions
        // that reach this branch are unknown. Both answers shrink to 8 bytes.
        c.result = function == SMP_REPORT_PHY_ERROR_LOG ? SMP_RESULT_INVALID_FRAME_LENGTH
                                                        : SMP_RESULT_UNKNOWN_FUNCTION;
        length = 8;
    }
    // The header goes in last because putting a report record also writes these first bytes. The
    // length field counts dwords past the first 8 bytes: 32 gives 6, and 8 gives 0.
    putRecord(answer, SmpResponseHeader{SMP_FRAME_TYPE_RESPONSE, function, c.result,
                                        static_cast<uint8_t>((length - 8) / 4)});
    std::memset(c.response, 0, c.responseRoom);
    size_t n = std::min<size_t>(length, c.responseRoom);
    std::memcpy(c.response, answer, n);
    c.returned = static_cast<uint32_t>(n);
}

}  // namespace sim
