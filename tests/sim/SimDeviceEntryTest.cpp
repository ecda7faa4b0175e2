// The RAID side's pass-through records reach the device entry the HBA side
// uses too: its capacity answers, a drive's planned answers with their sense
// data, ATA IDENTIFY, NVMe Identify namespace and SMP REPORT GENERAL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostlinkLibrary.h"

namespace {

using nlohmann::json;

const std::string kDevices = std::string(SIM_FIXTURES) + "/devices.json";
constexpr uint32_t kCtrl = 3;

class SimDeviceEntry : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(lib.init(), 0u); }
    void TearDown() override { EXPECT_EQ(lib.close(), 0u); }

    // A CDB to drive 0 with 64 bytes of room; the record comes back.
    uint32_t scsi(std::vector<uint8_t> cdb, HlScsiRecord* back, std::vector<uint8_t>* data)
    {
        std::vector<uint8_t> record(sizeof(HlScsiRecord) + 64, 0);
        HlScsiRecord header{};
        header.isPhysical = 1;
        header.direction = HL_DIR_READ;
        header.cdbLength = static_cast<uint8_t>(cdb.size());
        std::memcpy(header.cdb, cdb.data(), cdb.size());
        header.dataLength = 64;
        std::memcpy(record.data(), &header, sizeof header);
        uint32_t status = lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, kCtrl, record.data(),
                                   static_cast<uint32_t>(record.size()));
        std::memcpy(back, record.data(), sizeof *back);
        data->assign(record.begin() + sizeof header, record.end());
        return status;
    }
    void withFaults(const json& faults)
    {
        json state = dir.read();
        state["controllers"][0]["drives"][0]["commandFaults"] = faults;
        dir.write(state);
    }

    StateDir dir{kDevices};
    HostlinkLibrary lib;
};

uint64_t be64(const std::vector<uint8_t>& d)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | d[i];
    return v;
}

TEST_F(SimDeviceEntry, ReadCapacityAnswersOverTheRaidRecord)
{
    HlScsiRecord back{};
    std::vector<uint8_t> data;
    ASSERT_EQ(scsi({0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, &back, &data), 0u);
    EXPECT_EQ(back.scsiStatus, 0);
    EXPECT_EQ(back.dataLength, 32u);
    EXPECT_EQ(be64(data), 3907029167ull);
}

TEST_F(SimDeviceEntry, PlannedAnswersReachTheRaidRecordWithTheirSense)
{
    withFaults({{{"opcode", 0x12}, {"sense", "3/11/00"}, {"count", 1}}, {{"opcode", 0x12}, {"gone", true}}});
    HlScsiRecord back{};
    std::vector<uint8_t> data;
    EXPECT_EQ(scsi({0x12, 0, 0, 0, 36, 0}, &back, &data), 0x2Du);
    EXPECT_EQ(back.scsiStatus, 2);
    EXPECT_EQ(back.dataLength, 0u);
    EXPECT_EQ(back.senseData[0], 0x70);
    EXPECT_EQ(back.senseData[2], 3);
    EXPECT_EQ(back.senseData[12], 0x11);
    // The used-up answer is kept in the state; the next one fits.
    EXPECT_EQ(dir.read()["controllers"][0]["drives"][0]["commandFaults"][0]["count"], 0);
    EXPECT_EQ(scsi({0x12, 0, 0, 0, 36, 0}, &back, &data), 0x0Cu);
    // An unknown CDB is refused with its sense.
    withFaults(json::array());
    EXPECT_EQ(scsi({0xC7, 0, 0, 0, 0, 0}, &back, &data), 0x02u);
    EXPECT_EQ(back.senseData[2], 5);
    EXPECT_EQ(back.senseData[12], 0x20);
}

TEST_F(SimDeviceEntry, AtaIdentifyOverStp)
{
    std::vector<uint8_t> record(sizeof(HlStpRecord) + 20 + 512, 0);
    HlStpRecord header{};
    header.targetId = 1;
    header.direction = HL_DIR_READ;
    header.fis[0] = 0x27;
    header.fis[1] = 0x80;
    header.fis[2] = 0xEC;
    header.fisLength = 20;
    header.dataLength = 512;
    std::memcpy(record.data(), &header, sizeof header);
    ASSERT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_STP, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              0u);
    const uint8_t* id = record.data() + sizeof header + 20;
    // Word 76: SATA Gen 1 to 3.
    EXPECT_EQ(id[152] & 0x0E, 0x0E);
    // A command the drive does not know.
    record[offsetof(HlStpRecord, fis) + 2] = 0x25;
    EXPECT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_STP, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              0x02u);
}

TEST_F(SimDeviceEntry, NvmeIdentifyNamespace)
{
    std::vector<uint8_t> record(sizeof(HlNvmeRecord) + 4096, 0);
    HlNvmeRecord header{};
    header.deviceId = 3;
    header.direction = HL_DIR_READ;
    header.commandLength = 64;
    header.command[0] = 0x06;
    header.dataLength = 4096;
    std::memcpy(record.data(), &header, sizeof header);
    ASSERT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_NVME, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              0u);
    uint64_t size = 0;
    std::memcpy(&size, record.data() + sizeof header, sizeof size);
    EXPECT_EQ(size, dir.read()["controllers"][0]["drives"][3]["sizeBlocks"].get<uint64_t>());
    // Too little room for the data.
    EXPECT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_NVME, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size() - 1)),
              0x03u);
}

TEST_F(SimDeviceEntry, SmpReportGeneralOfTheExpander)
{
    std::vector<uint8_t> record(sizeof(HlSmpRecord) + 64 + 8, 0);
    HlSmpRecord header{};
    header.sasAddress = 0x500605B000FC0000ull;
    header.direction = HL_DIR_BOTH;
    header.phyId = 0xFF;
    header.responseLength = 64;
    header.requestLength = 8;
    std::memcpy(record.data(), &header, sizeof header);
    record[sizeof header + 64] = 0x40;
    ASSERT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SMP, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              0u);
    const uint8_t* response = record.data() + sizeof header;
    EXPECT_EQ(response[0], 0x41);
    EXPECT_EQ(response[2], 0);
    // The four controller links, eight slots and the SES device's PHY.
    EXPECT_EQ(response[9], 13);
    record[sizeof header + 64 + 1] = 0x7F;
    EXPECT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SMP, kCtrl, record.data(),
                       static_cast<uint32_t>(record.size())),
              0x02u);
}

}  // namespace
