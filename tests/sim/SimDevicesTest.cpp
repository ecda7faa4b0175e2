// What the simulated drives and enclosures answer to SCSI, ATA, NVMe and SMP
// pass-through requests, through the built library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SimDcmdTest.h"

namespace {

const std::string kDevices = std::string(SIM_FIXTURES) + "/devices.json";
constexpr uint32_t kCtrl = 3;

class SimDevices : public SimDcmdTest {
protected:
    SimDevices() : SimDcmdTest(kDevices) {}

    ScsiAnswer scsi(uint16_t target, const std::vector<uint8_t>& cdb, uint32_t length,
                    uint8_t direction = HL_DIR_READ)
    {
        return lib.scsi(kCtrl, target, cdb, length, direction);
    }

    uint32_t stp(uint8_t target, const std::vector<uint8_t>& fis, std::vector<uint8_t>* data)
    {
        std::vector<uint8_t> record(sizeof(HlStpRecord) + fis.size() + data->size(), 0);
        HlStpRecord header{};
        header.targetId = target;
        header.direction = HL_DIR_READ;
        header.stpFlags = 17;
        std::memcpy(header.fis, fis.data(), fis.size());
        header.fisLength = static_cast<uint32_t>(fis.size());
        header.dataLength = static_cast<uint32_t>(data->size());
        std::memcpy(record.data(), &header, sizeof header);
        uint32_t status = lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_STP, kCtrl, record.data(),
                                   static_cast<uint32_t>(record.size()));
        std::memcpy(data->data(), record.data() + sizeof(HlStpRecord) + fis.size(), data->size());
        return status;
    }
};

uint16_t be16(const std::vector<uint8_t>& d, size_t at)
{
    return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}
uint32_t be32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t{be16(d, at)} << 16 | be16(d, at + 2);
}
std::string text(const std::vector<uint8_t>& d, size_t at, size_t n)
{
    return std::string(d.begin() + at, d.begin() + at + n);
}

TEST_F(SimDevices, StandardInquiryOfDrivesTapesAndEnclosures)
{
    ScsiAnswer disk = scsi(0, {0x12, 0, 0, 0, 0xFF, 0}, 256);
    ASSERT_EQ(disk.status, 0u);
    EXPECT_EQ(disk.data[0], 0x00);
    EXPECT_EQ(text(disk.data, 8, 8), "ZEPHDISK");
    EXPECT_EQ(text(disk.data, 16, 16), "ZD2000SAS       ");
    EXPECT_EQ(text(disk.data, 32, 4), "A1B2");
    EXPECT_EQ(disk.returned, 255u);

    EXPECT_EQ(scsi(4, {0x12, 0, 0, 0, 36, 0}, 256).data[0], 0x01);
    ScsiAnswer ses = scsi(252, {0x12, 0, 0, 0, 36, 0}, 256);
    ASSERT_EQ(ses.status, 0u);
    EXPECT_EQ(ses.data[0], 0x0D);
    EXPECT_EQ(ses.returned, 36u);
    EXPECT_EQ(text(ses.data, 16, 10), "VirtualSES");
}

TEST_F(SimDevices, VpdPagesInBothCdbLengths)
{
    ScsiAnswer six = scsi(0, {0x12, 1, 0, 0, 0x20, 0}, 256);
    ScsiAnswer ten = scsi(0, {0x12, 1, 0, 0, 0x20, 0, 0, 0, 0, 0}, 32);
    ASSERT_EQ(six.status, 0u);
    ASSERT_EQ(ten.status, 0u);
    EXPECT_EQ(std::vector<uint8_t>(six.data.begin(), six.data.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 4, 0x00, 0x80, 0x83, 0xC0}));
    EXPECT_EQ(std::vector<uint8_t>(ten.data.begin(), ten.data.begin() + 8),
              std::vector<uint8_t>(six.data.begin(), six.data.begin() + 8));

    ScsiAnswer serial = scsi(0, {0x12, 1, 0x80, 0, 0x40, 0}, 256);
    EXPECT_EQ(serial.data[1], 0x80);
    EXPECT_EQ(be16(serial.data, 2), 8);
    EXPECT_EQ(text(serial.data, 4, 8), "Z1A00001");

    ScsiAnswer vendor = scsi(0, {0x12, 1, 0xC0, 0, 0x20, 0}, 32);
    EXPECT_EQ(text(vendor.data, 4, 8), "A1B2    ");

    // A page the topology adds is listed and answered.
    ScsiAnswer listed = scsi(7, {0x12, 1, 0, 0, 0x20, 0}, 256);
    EXPECT_EQ(be16(listed.data, 2), 5);
    EXPECT_EQ(listed.data[8], 0xC3);
    EXPECT_EQ(scsi(7, {0x12, 1, 0xC3, 0, 0xFF, 0}, 256).data[8], 0x05);

    // Enclosures have no vendor page; pages nobody has fail.
    EXPECT_EQ(scsi(252, {0x12, 1, 0xC0, 0, 0x20, 0}, 32).status, 0x2Du);
    EXPECT_EQ(scsi(0, {0x12, 1, 0x01, 0, 0xFF, 0}, 256).scsiStatus, 2);
}

TEST_F(SimDevices, LongSerialPageIsAskedForWhole)
{
    ScsiAnswer first = scsi(6, {0x12, 1, 0x80, 0, 0x40, 0}, 256);
    ASSERT_EQ(first.status, 0u);
    EXPECT_EQ(be16(first.data, 2), 100);
    EXPECT_EQ(first.returned, 64u);
    ScsiAnswer whole = scsi(6, {0x12, 1, 0x80, 0, 104, 0}, 256);
    EXPECT_EQ(whole.returned, 104u);
    EXPECT_EQ(whole.data[103], '9');
}

TEST_F(SimDevices, DeviceIdentificationCarriesNaaAndNameDesignators)
{
    ScsiAnswer page = scsi(0, {0x12, 1, 0x83, 0, 0xFF, 0}, 256);
    ASSERT_EQ(page.status, 0u);
    EXPECT_EQ(page.data[5] & 0x0F, 3);
    EXPECT_EQ(page.data[7], 8);
    EXPECT_EQ(page.data[8] >> 4, 5);
    EXPECT_EQ(page.data[17] & 0x0F, 8);
    EXPECT_EQ(text(page.data, 20, 4), "naa.");
}

TEST_F(SimDevices, SelfTestRunsThroughRequestSenseAndLeavesHoursInTheLog)
{
    ScsiAnswer idle = scsi(0, {0x03, 0, 0, 0, 0x14, 0}, 256);
    ASSERT_EQ(idle.status, 0u);
    EXPECT_EQ(idle.data[2], 0);

    ASSERT_EQ(scsi(0, {0x1D, 0x20, 0, 0, 0, 0}, 256, HL_DIR_NONE).status, 0u);
    for (int round = 0; round < 2; ++round) {
        ScsiAnswer busy = scsi(0, {0x03, 0, 0, 0, 0x14, 0}, 256);
        EXPECT_EQ(busy.data[2], 2);
        EXPECT_EQ(busy.data[12], 4);
        EXPECT_EQ(busy.data[13], 9);
    }
    EXPECT_EQ(scsi(0, {0x03, 0, 0, 0, 0x14, 0}, 256).data[2], 0);

    ScsiAnswer log = scsi(0, {0x4D, 0, 0x50, 0, 0, 0, 0, 0, 0x20, 0}, 32);
    EXPECT_EQ(log.data[0], 0x10);
    EXPECT_EQ(log.data[8], 0x20);
    EXPECT_EQ(be16(log.data, 10), 256);
}

TEST_F(SimDevices, FailedAndUnsupportedSelfTests)
{
    EXPECT_EQ(scsi(6, {0x1D, 0x20, 0, 0, 0, 0}, 256, HL_DIR_NONE).status, 0x2Du);
    ASSERT_EQ(scsi(7, {0x1D, 0x20, 0, 0, 0, 0}, 256, HL_DIR_NONE).status, 0u);
    EXPECT_EQ(scsi(7, {0x03, 0, 0, 0, 0x14, 0}, 256).data[2], 2);
    EXPECT_EQ(scsi(7, {0x03, 0, 0, 0, 0x14, 0}, 256).data[2], 4);
    EXPECT_EQ(scsi(7, {0x03, 0, 0, 0, 0x14, 0}, 256).data[2], 0);
}

TEST_F(SimDevices, LogPagesAndTheirReset)
{
    ScsiAnswer list = scsi(0, {0x4D, 0, 0x40, 0, 0, 0, 0, 0, 0x20, 0}, 32);
    EXPECT_EQ(std::vector<uint8_t>(list.data.begin() + 4, list.data.begin() + 4 + be16(list.data, 2)),
              (std::vector<uint8_t>{0x00, 0x0D, 0x10, 0x18, 0x2F}));
    EXPECT_EQ(scsi(0, {0x4D, 0, 0x4D, 0, 0, 0, 0, 0, 0x20, 0}, 32).data[9], 37);

    ScsiAnswer port = scsi(0, {0x4D, 0, 0x58, 0, 0, 0, 0, 2, 0, 0}, 512);
    ASSERT_EQ(port.data[0], 0x18);
    EXPECT_EQ(port.data[4 + 7], 1);
    EXPECT_EQ(be32(port.data, 12 + 32), 7u);
    EXPECT_EQ(be32(port.data, 12 + 36), 3u);

    std::vector<uint8_t> zeros(512, 0);
    ASSERT_EQ(scsi(0, {0x4C, 0x02, 0x40, 0, 0, 0, 0, 0, 0, 0}, 512, HL_DIR_WRITE).status, 0u);
    EXPECT_EQ(be32(scsi(0, {0x4D, 0, 0x58, 0, 0, 0, 0, 2, 0, 0}, 512).data, 12 + 32), 0u);
    // The reset is kept in the state for the next command.
    EXPECT_EQ(dir.read()["controllers"][0]["drives"][0]["phyErrors"]["invalidDword"], 0);

    ScsiAnswer bridge = scsi(2, {0x4D, 0, 0x75, 0, 0, 0, 0, 0, 0x9E, 0}, 158);
    ASSERT_EQ(bridge.status, 0u);
    EXPECT_EQ(bridge.returned, 158u);
    EXPECT_EQ(text(bridge.data, 126, 4), "3.01");
    EXPECT_EQ(scsi(0, {0x4D, 0, 0x75, 0, 0, 0, 0, 0, 0x9E, 0}, 158).status, 0x2Du);
}

TEST_F(SimDevices, ModeSenseCachingPage)
{
    ScsiAnswer on = scsi(7, {0x1A, 0x08, 0x08, 0, 0x24, 0}, 36);
    ASSERT_EQ(on.status, 0u);
    EXPECT_EQ(on.data[3], 0);
    EXPECT_EQ(on.data[4], 0x08);
    EXPECT_EQ(on.data[6] & 0x04, 0x04);
    ScsiAnswer off = scsi(0, {0x1A, 0x00, 0x08, 0, 0x24, 0}, 36);
    EXPECT_EQ(off.data[3], 8);
    EXPECT_EQ(off.data[12], 0x08);
    EXPECT_EQ(off.data[14] & 0x04, 0);
}

TEST_F(SimDevices, ReadTenFromTheSectorImage)
{
    ScsiAnswer mbr = scsi(5, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 4096);
    ASSERT_EQ(mbr.status, 0u);
    EXPECT_EQ(mbr.returned, 4096u);
    EXPECT_EQ(mbr.data[446], 0x80);
    EXPECT_EQ(mbr.data[450], 0x07);
    EXPECT_EQ(mbr.data[510], 0x55);
    EXPECT_EQ(mbr.data[511], 0xAA);
    EXPECT_EQ(scsi(5, {0x28, 0, 0, 0, 0, 1, 0, 0, 1, 0}, 4096).data[510], 0);
    // 520-byte sectors; past the end; a buffer too small.
    EXPECT_EQ(scsi(6, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 520).returned, 520u);
    EXPECT_EQ(scsi(5, {0x28, 0, 0, 0, 0, 100, 0, 0, 1, 0}, 4096).status, 0x2Du);
    EXPECT_EQ(scsi(5, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512).status, 0x2Du);
}

TEST_F(SimDevices, EnclosureDiagnosticAndPsocBuffer)
{
    ScsiAnswer page = scsi(252, {0x1C, 0x01, 0x0A, 0, 0xF2, 0}, 255);
    ASSERT_EQ(page.status, 0u);
    EXPECT_EQ(page.data[0], 0x0A);
    ScsiAnswer psoc = scsi(252, {0x3C, 0x01, 0x05, 0, 0, 0, 0, 0, 0x10, 0}, 16);
    ASSERT_EQ(psoc.status, 0u);
    EXPECT_EQ(psoc.data[0], 0x33);
    EXPECT_EQ(psoc.data[3], 0x38);
    EXPECT_EQ(psoc.data[4], 1);
    EXPECT_EQ(psoc.data[8], 1);
    EXPECT_EQ(psoc.data[12], 5);
    EXPECT_EQ(psoc.data[14], 9);
    EXPECT_EQ(psoc.data[15], 12);
    // Drives have neither.
    EXPECT_EQ(scsi(0, {0x3C, 0x01, 0x05, 0, 0, 0, 0, 0, 0x10, 0}, 16).status, 2u);
}

TEST_F(SimDevices, AtaPassThroughOfSataDrives)
{
    ScsiAnswer id = scsi(1, {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0}, 512);
    ASSERT_EQ(id.status, 0u);
    // Word-swapped: "Z2B00001" starts with '2' 'Z'.
    EXPECT_EQ(text(id.data, 20, 4), "2Z0B");
    EXPECT_EQ(text(id.data, 54, 4), "SZ69");
    EXPECT_EQ(text(id.data, 46, 6), "1A2B3C");
    uint8_t sum = 0;
    for (uint8_t b : id.data)
        sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(scsi(2, {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0}, 512).status, 0u);
    EXPECT_EQ(scsi(0, {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0}, 512).status, 0x2Du);

    std::vector<uint8_t> read = {0x85, 0x08, 0x0E, 0, 0, 0, 1, 0, 0x11, 0, 0, 0, 0, 0, 0x2F, 0};
    ScsiAnswer log = scsi(1, read, 512);
    ASSERT_EQ(log.status, 0u);
    EXPECT_EQ(log.data[4] | log.data[5] << 8, 0x2001);
    EXPECT_EQ(log.data[10] | log.data[11] << 8, 0x2009);
    EXPECT_EQ(log.data[12], 4);
    std::vector<uint8_t> reset = read;
    reset[4] = 1;
    EXPECT_EQ(scsi(1, reset, 512).data[12], 4);
    EXPECT_EQ(scsi(1, read, 512).data[12], 0);
}

TEST_F(SimDevices, SmartReadDataOverStp)
{
    std::vector<uint8_t> fis = {0x27, 0x80, 0xB0, 0xD0, 0, 0x4F, 0xC2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> data(512, 0xEE);
    ASSERT_EQ(stp(1, fis, &data), 0u);
    bool found = false;
    for (int i = 0; i < 30; ++i) {
        const uint8_t* e = data.data() + 2 + 12 * i;
        if (e[0] == 9) {
            found = true;
            EXPECT_EQ(e[5], 17);
            EXPECT_EQ(e[9], 0);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(stp(0, fis, &data), 2u);
    EXPECT_EQ(stp(40, fis, &data), 0x0Cu);
}

TEST_F(SimDevices, NvmeIdentifyController)
{
    std::vector<uint8_t> record(sizeof(HlNvmeRecord) + 4096, 0);
    HlNvmeRecord header{};
    header.deviceId = 3;
    header.direction = HL_DIR_READ;
    header.commandLength = 64;
    header.command[0] = 0x06;
    header.command[40] = 1;
    header.dataLength = 4096;
    std::memcpy(record.data(), &header, sizeof header);
    ASSERT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_NVME, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              0u);
    std::vector<uint8_t> id(record.begin() + sizeof header, record.end());
    EXPECT_EQ(text(id, 4, 8), "Z3C00001");
    EXPECT_EQ(text(id, 24, 12), "ZN960NVME   ");
    EXPECT_EQ(text(id, 64, 8), "N1      ");

    header.deviceId = 0;
    std::memcpy(record.data(), &header, sizeof header);
    EXPECT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_NVME, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              2u);
}

TEST_F(SimDevices, SmpPhyErrorLogOfTheExpander)
{
    auto report = [&](uint8_t phy, uint64_t address, uint32_t* status) {
        std::vector<uint8_t> record(sizeof(HlSmpRecord) + 1032 + 12, 0);
        HlSmpRecord header{};
        header.sasAddress = address;
        header.direction = HL_DIR_BOTH;
        header.phyId = 0xFF;
        header.responseLength = 1032;
        header.requestLength = 12;
        std::memcpy(record.data(), &header, sizeof header);
        uint8_t* request = record.data() + sizeof header + 1032;
        request[0] = 0x40;
        request[1] = 0x11;
        request[9] = phy;
        *status = lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SMP, kCtrl, record.data(),
                           static_cast<uint32_t>(record.size()));
        return std::vector<uint8_t>(record.begin() + sizeof header, record.begin() + sizeof header + 32);
    };
    uint32_t status = 0;
    std::vector<uint8_t> phy1 = report(1, 0x500605B000FC0000ull, &status);
    ASSERT_EQ(status, 0u);
    EXPECT_EQ(phy1[0], 0x41);
    EXPECT_EQ(phy1[2], 0);
    EXPECT_EQ(phy1[9], 1);
    EXPECT_EQ(be32(phy1, 12), 2u);
    EXPECT_EQ(be32(phy1, 24), 5u);
    EXPECT_EQ(report(40, 0x500605B000FC0000ull, &status)[2], 0x10);
    report(0, 0x1234, &status);
    EXPECT_EQ(status, 0x0Cu);
}

TEST_F(SimDevices, UnknownCdbsAndDevices)
{
    ScsiAnswer unknown = scsi(0, {0xC7, 0, 0, 0, 0, 0}, 16);
    EXPECT_EQ(unknown.status, 2u);
    EXPECT_EQ(unknown.scsiStatus, 2);
    EXPECT_EQ(unknown.returned, 0u);
    // Enclosure-only and drive-only commands go to their own kind only.
    EXPECT_EQ(scsi(252, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512).status, 2u);
    EXPECT_EQ(scsi(99, {0x12, 0, 0, 0, 36, 0}, 36).status, 0x0Cu);
}

}  // namespace
