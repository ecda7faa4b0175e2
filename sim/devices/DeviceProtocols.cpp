// The ATA, NVMe and SMP sides of the neutral device entry.
#include <algorithm>
#include <cstring>

#include "records/RecordBytes.h"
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
constexpr uint8_t kNvmeIdentify = 0x06;
constexpr uint32_t kIdentifySize = 4096;

void ataStatus(AtaCommand& c, uint8_t status, uint8_t error)
{
    std::memset(c.statusFis, 0, sizeof c.statusFis);
    c.statusFis[0] = kRegisterD2H;
    c.statusFis[2] = status;
    c.statusFis[3] = error;
}

// The counters of one expander PHY: "phyErrors", one object for every PHY
// or a list by PHY.
PhyErrors expanderPhyErrors(const json& expander, uint8_t phy)
{
    auto it = expander.find("phyErrors");
    if (it == expander.end())
        return {};
    if (it->is_array())
        return phy < it->size() ? phyErrorsOf(json{{"phyErrors", (*it)[phy]}}) : PhyErrors{};
    return phyErrorsOf(expander);
}

uint8_t lbaDataSizeShift(uint16_t blockSize)
{
    uint8_t shift = 0;
    while ((1u << shift) < blockSize && shift < 16)
        ++shift;
    return shift;
}

}  // namespace

void runAtaCommand(AtaCommand& c)
{
    c.returned = 0;
    DriveFacts f = driveFacts(c.controller, c.drive);
    uint8_t command = c.fis[2];
    bool sector = c.data && c.dataLength >= kAtaSectorSize;
    if (command == kAtaIdentify && sector) {
        ataIdentify(f, c.data);
        c.returned = kAtaSectorSize;
        return ataStatus(c, kAtaReady, 0);
    }
    bool smartKey = c.fis[5] == kSmartKeyMid && c.fis[6] == kSmartKeyHigh;
    if (command == kAtaSmart && sector && smartKey &&
        (c.fis[3] == kSmartReadData || c.fis[3] == kSmartReadThresholds)) {
        std::memset(c.data, 0, kAtaSectorSize);
        if (c.fis[3] == kSmartReadData)
            ataSmartData(f, c.data);
        c.returned = kAtaSectorSize;
        return ataStatus(c, kAtaReady, 0);
    }
    // The drive aborts what it does not know.
    ataStatus(c, kAtaError, kAtaAbort);
}

void runNvmeCommand(NvmeCommand& c)
{
    c.returned = 0;
    if (c.sqe[0] != kNvmeIdentify) {
        c.status = kNvmeInvalidOpcode;
        return;
    }
    uint32_t cdw10 = 0;
    std::memcpy(&cdw10, c.sqe + 40, sizeof cdw10);
    uint8_t cns = static_cast<uint8_t>(cdw10);
    if (cns != 0 && cns != 1) {
        c.status = kNvmeInvalidField;
        return;
    }
    if (!c.data || c.dataLength < kIdentifySize) {
        c.status = kNvmeDataTransferError;
        return;
    }
    DriveFacts f = driveFacts(c.controller, c.drive);
    uint8_t* id = c.data;
    std::memset(id, 0, kIdentifySize);
    if (cns == 1) {
        uint16_t vendor = numberAt<uint16_t>(c.drive, "pciVendorId", 0x1E5A);
        std::memcpy(id, &vendor, sizeof vendor);
        std::memcpy(id + 2, &vendor, sizeof vendor);
        putPadded(id + 4, 20, f.serial);
        putPadded(id + 24, 40, f.model);
        putPadded(id + 64, 8, f.firmware);
        id[77] = numberAt<uint8_t>(c.drive, "mdts", 5);
        uint32_t namespaces = 1;
        std::memcpy(id + 516, &namespaces, sizeof namespaces);
    } else {
        uint64_t blocks = f.sizeBlocks;
        std::memcpy(id, &blocks, sizeof blocks);
        std::memcpy(id + 8, &blocks, sizeof blocks);
        std::memcpy(id + 16, &blocks, sizeof blocks);
        uint32_t format = uint32_t{lbaDataSizeShift(f.blockSize)} << 16;
        std::memcpy(id + 128, &format, sizeof format);
    }
    c.returned = kIdentifySize;
    c.status = 0;
}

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
        c.result = function == SMP_REPORT_PHY_ERROR_LOG ? SMP_RESULT_INVALID_FRAME_LENGTH
                                                        : SMP_RESULT_UNKNOWN_FUNCTION;
        length = 8;
    }
    putRecord(answer, SmpResponseHeader{SMP_FRAME_TYPE_RESPONSE, function, c.result,
                                        static_cast<uint8_t>((length - 8) / 4)});
    std::memset(c.response, 0, c.responseRoom);
    size_t n = std::min<size_t>(length, c.responseRoom);
    std::memcpy(c.response, answer, n);
    c.returned = static_cast<uint32_t>(n);
}

}  // namespace sim
