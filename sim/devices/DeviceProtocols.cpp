// The ATA, NVMe and SMP sides of the neutral device entry.
#include <algorithm>
#include <cstring>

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
constexpr uint8_t kSmpRequest = 0x40;
constexpr uint8_t kSmpResponse = 0x41;
constexpr uint8_t kSmpReportGeneral = 0x00;
constexpr uint8_t kSmpReportPhyErrorLog = 0x11;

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
    c.result = kSmpInvalidFrameLength;
    if (c.requestLength < 4 || c.request[0] != kSmpRequest || c.responseRoom < 8)
        return;
    uint8_t function = c.request[1];
    uint8_t answer[32] = {kSmpResponse, function};
    size_t length = 32;
    c.result = 0;
    if (function == kSmpReportGeneral) {
        answer[9] = c.phyCount;
        c.result = numberAt<uint8_t>(c.expander, "reportGeneralResult", 0);
    } else if (function == kSmpReportPhyErrorLog && c.requestLength >= 12) {
        uint8_t phy = c.request[9];
        answer[9] = phy;
        if (phy >= c.phyCount) {
            c.result = kSmpNoSuchPhy;
        } else {
            PhyErrors errors = expanderPhyErrors(c.expander, phy);
            putBe32(answer + 12, errors.invalidDword);
            putBe32(answer + 16, errors.disparity);
            putBe32(answer + 20, errors.lossOfSync);
            putBe32(answer + 24, errors.phyReset);
        }
    } else {
        c.result = function == kSmpReportPhyErrorLog ? kSmpInvalidFrameLength : kSmpUnknownFunction;
        length = 8;
    }
    answer[2] = c.result;
    answer[3] = static_cast<uint8_t>((length - 8) / 4);
    std::memset(c.response, 0, c.responseRoom);
    size_t n = std::min<size_t>(length, c.responseRoom);
    std::memcpy(c.response, answer, n);
    c.returned = static_cast<uint32_t>(n);
}

}  // namespace sim
