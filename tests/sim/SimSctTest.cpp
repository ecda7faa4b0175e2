// The SMART Command Transport of the simulated SATA drives: a command block
// written to log 0xE0, its answer read from log 0xE1, the status from 0xE0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostlinkLibrary.h"

namespace {

// Each exchange wraps a SMART log command in a pass-through record, sends it to one drive and
// copies the data area back. A test first writes a command block, then reads the log whose content
// depends on that block, so the order of the calls matters. The fixture seeds the drive's state
// with known values before the library starts, and the tests look for them in the answers.
const std::string kDevices = std::string(SIM_FIXTURES) + "/devices.json";
constexpr uint32_t kCtrl = 3;
constexpr uint8_t kSataSsd = 1;

// The subcommand goes into the features byte and the log address into the low LBA byte. Byte 12
// counts sectors, so a length of 1024 gives 2; lengths are whole multiples of 512.
std::vector<uint8_t> logFis(uint8_t command, uint8_t log, uint32_t length)
{
    std::vector<uint8_t> fis(20, 0);
    const uint8_t head[] = {0x27, 0x80, 0xB0, command, log, 0x4F, 0xC2};
    std::memcpy(fis.data(), head, sizeof head);
    fis[12] = static_cast<uint8_t>(length / 512);
    return fis;
}

class SimSct : public testing::Test {
protected:
    void SetUp() override
    {
        nlohmann::json state = dir.read();
        state["controllers"][0]["drives"][kSataSsd]["sct"] = {
            {"blockInfoByte2", 2}, {"blockInfoByte3", 3}, {"blockTable", {7, 8, 9}}};
        dir.write(state);
        ASSERT_EQ(lib.init(), 0u);
    }
    void TearDown() override { EXPECT_EQ(lib.close(), 0u); }

    // The buffer serves both ways: its size sets the sector count and data length, its content is
    // sent, and the record's data area overwrites it afterwards, whatever the status. The payload
    // offset must be the same for both copies.
    uint32_t exchange(uint8_t target, uint8_t command, uint8_t log, std::vector<uint8_t>* data)
    {
        std::vector<uint8_t> fis = logFis(command, log, static_cast<uint32_t>(data->size()));
        std::vector<uint8_t> record(sizeof(HlStpRecord) + fis.size() + data->size(), 0);
        HlStpRecord header{};
        header.targetId = target;
        header.direction = command == 0xD6 ? HL_DIR_WRITE : HL_DIR_READ;
        header.stpFlags = command == 0xD6 ? 18 : 17;
        std::memcpy(header.fis, fis.data(), fis.size());
        header.fisLength = static_cast<uint32_t>(fis.size());
        header.dataLength = static_cast<uint32_t>(data->size());
        std::memcpy(record.data(), &header, sizeof header);
        uint8_t* payload = record.data() + sizeof(HlStpRecord) + fis.size();
        std::memcpy(payload, data->data(), data->size());
        uint32_t status = lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_STP, kCtrl, record.data(),
                                   static_cast<uint32_t>(record.size()));
        std::memcpy(data->data(), payload, data->size());
        return status;
    }
    // The block is taken by value because the exchange writes back into its buffer.
    uint32_t write(std::vector<uint8_t> block) { return exchange(kSataSsd, 0xD6, 0xE0, &block); }

    StateDir dir{kDevices};
    HostlinkLibrary lib;
};

// Words are stored low byte first: action 0xC03B becomes 3B C0, and block 0x123 becomes 23 01 at
// bytes 4 and 5. Only the low byte of the function is stored, so it must stay below 256.
std::vector<uint8_t> command(uint16_t action, uint16_t function = 0, uint16_t block = 0)
{
    std::vector<uint8_t> b(512, 0);
    b[0] = static_cast<uint8_t>(action);
    b[1] = static_cast<uint8_t>(action >> 8);
    b[2] = static_cast<uint8_t>(function);
    b[4] = static_cast<uint8_t>(block);
    b[5] = static_cast<uint8_t>(block >> 8);
    return b;
}

TEST_F(SimSct, DiagnosticIdentifyAndStatus)
{
    ASSERT_EQ(write(command(0xC002)), 0u);
    std::vector<uint8_t> status(512);
    ASSERT_EQ(exchange(kSataSsd, 0xD5, 0xE0, &status), 0u);
    // The status repeats the last action code, low byte first.
    EXPECT_EQ(status[16], 0x02);
    EXPECT_EQ(status[17], 0xC0);
    std::vector<uint8_t> answer(512);
    ASSERT_EQ(exchange(kSataSsd, 0xD5, 0xE1, &answer), 0u);
    // Searching the whole 40-byte range lets the model text have padding around it.
    EXPECT_NE(std::string(answer.begin() + 8, answer.begin() + 48).find("ZS960SATA"), std::string::npos);
}

// The block information answers one sector, then two with function 1.
TEST_F(SimSct, BlockInformationInTwoExchanges)
{
    ASSERT_EQ(write(command(0xC03B, 0, 0x123)), 0u);
    std::vector<uint8_t> first(512);
    ASSERT_EQ(exchange(kSataSsd, 0xD5, 0xE1, &first), 0u);
    EXPECT_EQ(first[2], 2);
    EXPECT_EQ(first[3], 3);
    ASSERT_EQ(write(command(0xC03B, 1, 0x123)), 0u);
    std::vector<uint8_t> second(1024);
    ASSERT_EQ(exchange(kSataSsd, 0xD5, 0xE1, &second), 0u);
    EXPECT_EQ(second[0], 7);
    EXPECT_EQ(second[4], 9);
    // Entries are two bytes wide, and past the three seeded ones each holds its own index. Entry
    // 300 lies at byte 600, so this also checks the second sector: 0x012C reads as 2C 01.
    EXPECT_EQ(second[2 * 300], 300 & 0xFF);
    EXPECT_EQ(second[2 * 300 + 1], 300 >> 8);
    // After function 1 a read of one sector must be refused, as the answer is two sectors long.
    std::vector<uint8_t> wrongSize(512);
    EXPECT_NE(exchange(kSataSsd, 0xD5, 0xE1, &wrongSize), 0u);
}

TEST_F(SimSct, RefusedWithoutACommandOrOnOtherDrives)
{
    // No command block has been written in this session yet, so there is no answer to read.
    std::vector<uint8_t> answer(512);
    EXPECT_EQ(exchange(kSataSsd, 0xD5, 0xE1, &answer), 0x2Du);
    EXPECT_EQ(write(command(0x1234)), 0x2Du);
    // The write helper is tied to the SATA drive, so drive 0 is addressed directly; its refusal
    // has a different status.
    std::vector<uint8_t> block = command(0xC002);
    EXPECT_EQ(exchange(0, 0xD6, 0xE0, &block), 0x02u) << "a SAS drive";
}

}  // namespace
