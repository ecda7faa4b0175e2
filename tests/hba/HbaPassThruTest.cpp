// The pass-through requests (6,0), (6,1), (6,2), (6,4) and (6,5): the size
// of each record and of the lengths it carries, the device id that becomes
// the target's handle, and the STP, NVMe and SMP records' answers.
#include "HbaDevicesFixture.h"
#include "hba/library/HlPassThru.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlScsiCache.h"
#include "sim/replay/TraceRequest.h"

namespace {

using nlohmann::json;

class HbaPassThru : public HbaDevicesTest {
protected:
    static std::vector<uint8_t> stpRecord(uint8_t deviceId, uint8_t direction, uint8_t command,
                                          uint32_t response, uint32_t data)
    {
        std::vector<uint8_t> record(sizeof(HlStpRecord) + response + data, 0);
        HlStpRecord h{};
        h.targetId = deviceId;
        h.direction = direction;
        h.timeout = 10;
        h.fis[0] = 0x27;
        h.fis[1] = 0x80;
        h.fis[2] = command;
        h.fisLength = response;
        h.dataLength = data;
        std::memcpy(record.data(), &h, sizeof h);
        return record;
    }
    static std::vector<uint8_t> nvmeRecord(uint16_t deviceId, uint8_t opcode, uint8_t cns, uint32_t data,
                                           uint16_t commandLength = 64, uint16_t errorLength = 16)
    {
        std::vector<uint8_t> record(sizeof(HlNvmeRecord) + data, 0);
        HlNvmeRecord h{};
        h.deviceId = deviceId;
        h.direction = HL_DIR_READ;
        h.timeout = 180;
        h.commandLength = commandLength;
        h.command[0] = opcode;
        h.command[40] = cns;
        h.nvmeFlags = 0x32;
        h.errorResponseLength = errorLength;
        h.dataLength = data;
        std::memcpy(record.data(), &h, sizeof h);
        return record;
    }
    static std::vector<uint8_t> smpRecord(uint64_t address, uint32_t response, std::vector<uint8_t> frame,
                                          uint8_t port = 0xFF)
    {
        std::vector<uint8_t> record(sizeof(HlSmpRecord) + response + frame.size(), 0);
        HlSmpRecord h{};
        h.sasAddress = address;
        h.timeout = 10;
        h.phyId = port;
        h.responseLength = response;
        h.requestLength = static_cast<uint32_t>(frame.size());
        std::memcpy(record.data(), &h, sizeof h);
        if (!frame.empty())
            std::memcpy(record.data() + sizeof h + response, frame.data(), frame.size());
        return record;
    }
    static json withExpander(json attachments, const json& expander)
    {
        attachments["expanders"] = json::array({expander});
        return attachments;
    }
};

TEST_F(HbaPassThru, EachRecordNeedsItsSizeAndRoomForItsLengths)
{
    start(defaultAttachments());
    std::vector<uint8_t> big(8192, 0);
    struct Case {
        const char* name;
        uint8_t cmd;
        std::vector<uint8_t> record;
        uint32_t size;
        uint32_t status;
    } cases[] = {
        {"SCSI one byte short", 0, scsiFrame(0, {0x12, 0, 0, 0, 0, 0}, 0), 63, 0x800C},
        {"SCSI without data", 0, scsiFrame(0, {0x12, 0, 0, 0, 0, 0}, 0), 64, 0},
        {"SCSI data past the record", 0, scsiFrame(0, {0x12, 0, 0, 0, 96, 0}, 96), 64 + 95, 0x800C},
        {"SCSI CDB over 16", 0,
         [] {
             auto f = scsiFrame(0, {0x12}, 0);
             f[offsetof(HlScsiRecord, cdbLength)] = 17;
             return f;
         }(),
         64, 0x800C},
        {"STP one byte short", 2, stpRecord(2, 0, 0xE5, 0, 0), 39, 0x800C},
        {"STP response over 28", 2, stpRecord(2, 2, 0xEC, 29, 512), 0, 0x800C},
        {"STP data past the record", 2, stpRecord(2, 2, 0xEC, 20, 512), 40 + 20 + 511, 0x800C},
        {"NVMe one byte short", 4, nvmeRecord(3, 6, 1, 0), 227, 0x800C},
        {"NVMe without data", 4, nvmeRecord(3, 6, 1, 0), 228, 0x4046},
        {"NVMe data past the record", 4, nvmeRecord(3, 6, 1, 4096), 228 + 4095, 0x800C},
        {"NVMe command of 129", 4, nvmeRecord(3, 6, 1, 4096, 129), 0, 0x800C},
        {"NVMe error response of 33", 4, nvmeRecord(3, 6, 1, 4096, 64, 33), 0, 0x800C},
        {"SMP one byte short", 1, smpRecord(1, 0, {}), 23, 0x800C},
        {"SMP lengths past the record", 5, smpRecord(1, 32, {0x40, 0, 0, 0}), 24 + 35, 0x800C},
    };
    for (Case& c : cases)
        EXPECT_EQ(passThru(c.cmd, c.record, c.size), c.status) << c.name;
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 0, kFirst, nullptr, 64), 0x800Bu);
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 2, kFirst, nullptr, 40), 0x800Bu);
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 4, kFirst, nullptr, 228), 0x800Bu);
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 1, kFirst, nullptr, 24), 0x800Bu);
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 3, kFirst, nullptr, 36), 0x800Bu);
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 3, kFirst, big.data(), 35), 0x800Cu);
    EXPECT_EQ(send(HL_PASSTHRU_CMD_TYPE, 6, kFirst, big.data(), 64), 0x800Eu);
}

TEST_F(HbaPassThru, TheDeviceIdBecomesTheTargetAndAnUnknownOneLeavesTheFrame)
{
    start(defaultAttachments());
    // Discovery read the same INQUIRY: the device is asked anew.
    HlReadCacheDrop();
    clearTrace();
    std::vector<uint8_t> frame = scsiFrame(1, {0x12, 0, 0, 0, 96, 0}, 96);
    ASSERT_EQ(passThru(HL_PASSTHRU_SCSI, frame), 0u);
    EXPECT_EQ(headerOf(frame).targetId, 10);
    EXPECT_EQ(traced("dev=0x000A cdb=0x12"), 1u);
    EXPECT_EQ(frame[64], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data() + 64 + 16), 6), "ZD-SAS");
    std::vector<uint8_t> unknown = scsiFrame(7, {0x12, 0, 0, 0, 96, 0}, 96);
    std::vector<uint8_t> before = unknown;
    EXPECT_EQ(passThru(HL_PASSTHRU_SCSI, unknown), 0x820Cu);
    EXPECT_EQ(unknown, before);
    std::vector<uint8_t> both = scsiFrame(0, {0x12, 0, 0, 0, 96, 0}, 96, HL_DIR_BOTH);
    EXPECT_EQ(passThru(HL_PASSTHRU_SCSI, both), 0x8104u);
}

// The benchmark counts distinct requests by their trace key: a read of
// another page or length is another request, the same read twice a repeat.
TEST_F(HbaPassThru, TheTraceKeysACommandByWhatItReads)
{
    start(defaultAttachments());
    clearTrace();
    std::vector<std::vector<uint8_t>> cdbs = {
        {0x12, 1, 0x00, 0, 96, 0},
        {0x12, 1, 0x83, 0, 96, 0},
        {0x12, 1, 0x83, 0, 96, 0},
        {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0},
        {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 96, 0, 0},
    };
    // Every read goes to the device, the same one twice too.
    HlFreshReads fresh;
    for (const auto& cdb : cdbs) {
        std::vector<uint8_t> frame = scsiFrame(1, cdb, 96);
        passThru(HL_PASSTHRU_SCSI, frame);
    }
    EXPECT_EQ(traced(" cdb=0x120100006000 "), 1u);
    EXPECT_EQ(traced(" cdb=0x120183006000 "), 2u);
    std::istringstream in(readFile(dir + "/trace.txt"));
    sim::RequestCounts counts = sim::countTrace(in).platform;
    EXPECT_EQ(counts.requests, 5u);
    EXPECT_EQ(counts.distinct, 4u);
    ASSERT_EQ(counts.repeated.size(), 1u);
    EXPECT_EQ(counts.repeated[0].second, 2u);
    EXPECT_NE(counts.repeated[0].first.find("cdb=0x120183006000"), std::string::npos);
}

TEST_F(HbaPassThru, AnAtaCommandReachesTheSataDrive)
{
    start(defaultAttachments());
    std::vector<uint8_t> identify = stpRecord(2, HL_DIR_READ, 0xEC, 20, 512);
    ASSERT_EQ(passThru(HL_PASSTHRU_STP, identify), 0u);
    EXPECT_EQ(identify[0], 11);
    // The status FIS, then IDENTIFY with its word-swapped model.
    EXPECT_EQ(identify[40], 0x34);
    EXPECT_EQ(identify[42], 0x50);
    EXPECT_EQ(identify[40 + 20 + 54], 'D');
    EXPECT_EQ(identify[40 + 20 + 55], 'Z');
    EXPECT_EQ(identify[offsetof(HlStpRecord, sasStatus)], 0);
    // No data at all: sent without a buffer; the drive aborts it.
    std::vector<uint8_t> none = stpRecord(2, HL_DIR_NONE, 0xE5, 4, 0);
    EXPECT_EQ(passThru(HL_PASSTHRU_STP, none), 0u);
    EXPECT_EQ(none[42], 0x51);
    std::vector<uint8_t> both = stpRecord(2, HL_DIR_BOTH, 0xEC, 0, 512);
    EXPECT_EQ(passThru(HL_PASSTHRU_STP, both), 0x8104u);
    // The SAS drive is no SATA device.
    std::vector<uint8_t> sas = stpRecord(0, HL_DIR_READ, 0xEC, 0, 512);
    EXPECT_EQ(passThru(HL_PASSTHRU_STP, sas), 0x4043u);
    std::vector<uint8_t> unknown = stpRecord(9, HL_DIR_READ, 0xEC, 0, 512);
    EXPECT_EQ(passThru(HL_PASSTHRU_STP, unknown), 0x820Cu);
}

TEST_F(HbaPassThru, ATargetBeyondTheStpRecordsByteIsRefused)
{
    json attachments = defaultAttachments();
    attachments["drives"][2]["handle"] = 0x123;
    start(attachments);
    std::vector<uint8_t> identify = stpRecord(2, HL_DIR_READ, 0xEC, 0, 512);
    EXPECT_EQ(passThru(HL_PASSTHRU_STP, identify), 0x8019u);
    EXPECT_EQ(traced("func=0x1C"), 0u);
}

TEST_F(HbaPassThru, AnNvmeCommandReachesTheNvmeDrive)
{
    start(defaultAttachments());
    std::vector<uint8_t> identify = nvmeRecord(3, 0x06, 1, 4096, 128, 32);
    ASSERT_EQ(passThru(HL_PASSTHRU_NVME, identify), 0u);
    EXPECT_EQ(identify[0], 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(identify.data()) + 228 + 24, 7), "ZD-NVMe");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(identify.data()) + 228 + 4, 2), "S3");
    // The controller's reply comes back whole.
    EXPECT_EQ(identify[offsetof(HlNvmeRecord, errorReply) + 3], 0x33);
    std::vector<uint8_t> refused = nvmeRecord(3, 0x7F, 0, 0);
    EXPECT_EQ(passThru(HL_PASSTHRU_NVME, refused), 0x4046u);
    uint16_t field = 0;
    std::memcpy(&field, refused.data() + offsetof(HlNvmeRecord, errorResponse) + 14, sizeof field);
    EXPECT_EQ(field >> 1, 1);
    std::vector<uint8_t> sas = nvmeRecord(0, 0x06, 1, 4096);
    EXPECT_EQ(passThru(HL_PASSTHRU_NVME, sas), 0x4043u);
}

TEST_F(HbaPassThru, SmpFramesReachExpandersByAddress)
{
    json expander = {{"handle", 0x60}, {"sasAddress", "0x500605B0000E0000"}, {"phys", 24}, {"phy", 4}};
    start(withExpander(defaultAttachments(), expander));
    std::vector<uint8_t> general = smpRecord(0x500605B0000E0000ull, 32, {0x40, 0x00, 0, 0});
    ASSERT_EQ(passThru(1, general), 0u);
    EXPECT_EQ(general[24], 0x41);
    EXPECT_EQ(general[24 + 9], 24);
    EXPECT_EQ(general[9], 0);
    EXPECT_EQ(traced("func=0x1A sas=0x000E0000 smp=0x00"), 1u);
    // A shorter room gets the start of the response.
    std::vector<uint8_t> cut = smpRecord(0x500605B0000E0000ull, 8, {0x40, 0x00, 0, 0}, 3);
    ASSERT_EQ(passThru(5, cut), 0u);
    EXPECT_EQ(cut[24], 0x41);
    EXPECT_EQ(cut[24 + 8], 0x40);
    std::vector<uint8_t> unknown = smpRecord(0x5000000000000001ull, 32, {0x40, 0x00, 0, 0});
    EXPECT_EQ(passThru(1, unknown), 0x4090u);
}

TEST_F(HbaPassThru, AnExpandersPhyErrorLogComesFromItsCounters)
{
    json expander = {{"handle", 0x60},
                     {"sasAddress", "0x500605B0000E0000"},
                     {"phys", 4},
                     {"phyErrors", {json::object(), {{"invalidDword", 7}, {"phyReset", 2}}}}};
    start(withExpander(defaultAttachments(), expander));
    std::vector<uint8_t> log =
        smpRecord(0x500605B0000E0000ull, 32, {0x40, 0x11, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    ASSERT_EQ(passThru(1, log), 0u);
    const uint8_t* response = log.data() + 24;
    EXPECT_EQ(response[2], 0);
    EXPECT_EQ(response[9], 1);
    EXPECT_EQ(response[15], 7);
    EXPECT_EQ(response[27], 2);
    // Past the expander's PHYs, and a function it does not serve.
    std::vector<uint8_t> past =
        smpRecord(0x500605B0000E0000ull, 32, {0x40, 0x11, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0});
    ASSERT_EQ(passThru(1, past), 0u);
    EXPECT_EQ(past[24 + 2], 0x10);
    std::vector<uint8_t> other = smpRecord(0x500605B0000E0000ull, 32, {0x40, 0x7F, 0, 0});
    ASSERT_EQ(passThru(1, other), 0u);
    EXPECT_EQ(other[24 + 2], 0x01);
}

TEST_F(HbaPassThru, ANonZeroSasStatusIsAnsweredAndKept)
{
    json expander = {{"handle", 0x60}, {"sasAddress", "0x500605B0000E0000"}, {"smpSasStatus", 2}};
    start(withExpander(defaultAttachments(), expander));
    std::vector<uint8_t> first = smpRecord(0x500605B0000E0000ull, 32, {0x40, 0x00, 0, 0});
    EXPECT_EQ(passThru(1, first), 0u);
    EXPECT_EQ(first[9], 2);
    std::vector<uint8_t> extended = smpRecord(0x500605B0000E0000ull, 32, {0x40, 0x00, 0, 0}, 2);
    EXPECT_EQ(passThru(5, extended), 0u);
    EXPECT_EQ(extended[11], 2);
    EXPECT_EQ(extended[24], 0);
}

// Download commands reach the simulated devices with nothing prepared: a
// WRITE BUFFER of CDB length 16 runs the image, a refused one ends in CHECK
// CONDITION with sense (0x404C), a drive's modes limit what it takes, and
// DOWNLOAD MICROCODE in a register FIS reaches the SATA drive.
TEST_F(HbaPassThru, MicrocodeReachesTheDevicesAsItComes)
{
    auto image = [](const char* revision, const char* model, uint32_t length) {
        std::vector<uint8_t> bytes(length, 0x5A);
        std::memcpy(bytes.data(), "ZFW1", 4);
        std::memcpy(bytes.data() + 4, revision, 4);
        std::memcpy(bytes.data() + 8, &length, 4);
        std::memset(bytes.data() + 12, ' ', 16);
        std::memcpy(bytes.data() + 12, model, std::strlen(model));
        return bytes;
    };
    auto writeBuffer = [this](uint16_t device, uint8_t mode, const std::vector<uint8_t>& data) {
        auto n = static_cast<uint32_t>(data.size());
        std::vector<uint8_t> cdb = {0x3B,
                                    mode,
                                    0,
                                    0,
                                    0,
                                    0,
                                    static_cast<uint8_t>(n >> 16),
                                    static_cast<uint8_t>(n >> 8),
                                    static_cast<uint8_t>(n),
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};
        std::vector<uint8_t> frame = scsiFrame(device, cdb, n, HL_DIR_WRITE);
        std::memcpy(frame.data() + sizeof(HlScsiRecord), data.data(), n);
        return passThru(HL_PASSTHRU_SCSI, frame);
    };
    json attachments = defaultAttachments();
    attachments["drives"][1]["modes"] = json::array({5});
    start(attachments);
    EXPECT_EQ(writeBuffer(0, 0x05, image("C1D2", "", 1024)), 0u);
    EXPECT_EQ(state()["controllers"][0]["drives"][0]["firmware"], "C1D2");
    EXPECT_EQ(writeBuffer(0, 0x05, image("C1D3", "ZX9999", 1024)), 0x404Cu);
    EXPECT_EQ(state()["controllers"][0]["drives"][0]["firmware"], "C1D2");
    EXPECT_EQ(writeBuffer(1, 0x07, image("C1D4", "", 1024)), 0x404Cu);
    EXPECT_EQ(writeBuffer(1, 0x05, image("C1D4", "", 1024)), 0u);
    EXPECT_EQ(state()["controllers"][0]["drives"][1]["firmware"], "C1D4");

    std::vector<uint8_t> whole = image("C1D5", "", 1024);
    std::vector<uint8_t> record = stpRecord(2, HL_DIR_WRITE, 0x92, 20, 1024);
    record[offsetof(HlStpRecord, fis) + 3] = 0x07;
    record[offsetof(HlStpRecord, fis) + 12] = 2;
    std::memcpy(record.data() + sizeof(HlStpRecord) + 20, whole.data(), whole.size());
    ASSERT_EQ(passThru(HL_PASSTHRU_STP, record), 0u);
    EXPECT_EQ(record[sizeof(HlStpRecord) + 2], 0x50);
    EXPECT_EQ(state()["controllers"][0]["drives"][2]["firmware"], "C1D5");
    // Another model's image is aborted. The library wrote the target into
    // the record.
    record[0] = 2;
    std::vector<uint8_t> other = image("C1D6", "ZX9999", 1024);
    std::memcpy(record.data() + sizeof(HlStpRecord) + 20, other.data(), other.size());
    ASSERT_EQ(passThru(HL_PASSTHRU_STP, record), 0u);
    EXPECT_EQ(record[sizeof(HlStpRecord) + 2], 0x51);
    EXPECT_EQ(state()["controllers"][0]["drives"][2]["firmware"], "C1D5");
}

}  // namespace
