// The broken-firmware fault: answers filled with pseudo-random bytes from a
// seed, different for each request, on the
// requests it names or on every request to the controller.
#include <gtest/gtest.h>

#include <vector>

#include "HostlinkLibrary.h"

namespace {

const std::string kOneRaid = std::string(SIM_FIXTURES) + "/one-raid.json";

class SimGarbage : public testing::Test {
protected:
    void start(const nlohmann::json& fault)
    {
        nlohmann::json state = dir.read();
        state["faults"] = nlohmann::json::array({fault});
        dir.write(state);
        ASSERT_EQ(lib.init(), 0u);
    }
    std::vector<uint8_t> readDcmd(uint32_t opcode, uint32_t* status, uint32_t length = 64)
    {
        std::vector<uint8_t> buffer(length + 8, 0xAA);
        *status = lib.dcmd(3, opcode, buffer.data(), length, HL_DIR_READ);
        // Nothing past the length the request gives.
        for (uint32_t i = length; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xAA) << "byte " << i;
        buffer.resize(length);
        return buffer;
    }

    StateDir dir{kOneRaid};
    HostlinkLibrary lib;
};

TEST_F(SimGarbage, NamedRequestAnswersBytesOfItsOwnEachTime)
{
    start({{"request", "dcmd"}, {"opcode", "0x01010000"}, {"garbage", 7}});
    uint32_t status = 1;
    std::vector<uint8_t> first = readDcmd(0x01010000, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_NE(first, std::vector<uint8_t>(64, 0));
    std::vector<uint8_t> second = readDcmd(0x01010000, &status);
    EXPECT_NE(first, second);
    // Another request is served from the topology: the LD list's count.
    std::vector<uint8_t> ldList = readDcmd(0x03010000, &status, 1032);
    EXPECT_EQ(status, 0u);
    EXPECT_LT(ldList[0], 65);
    EXPECT_EQ(lib.close(), 0u);
}

TEST_F(SimGarbage, AnyRequestSparesTheSessionRequestsAndWrites)
{
    start({{"request", "any"}, {"garbage", 1}});
    HlCtrlList list{};
    ASSERT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list), 0u);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], 3u);
    uint32_t status = 1;
    EXPECT_NE(readDcmd(0x02010000, &status), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(status, 0u);
    std::vector<uint8_t> info(112, 0);
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, 3, info.data(), 112), 0u);
    EXPECT_NE(info, std::vector<uint8_t>(112, 0));
    // A request that only writes is served as usual: the unknown opcode is refused.
    std::vector<uint8_t> record(64, 0);
    EXPECT_EQ(lib.dcmd(3, 0x7F7F7F00, record.data(), 64, HL_DIR_WRITE), 0x02u);
    EXPECT_EQ(lib.close(), 0u);
}

TEST_F(SimGarbage, CountedGarbageIsUsedUp)
{
    start({{"request", "dcmd"}, {"opcode", "0x03010000"}, {"garbage", 3}, {"count", 1}});
    uint32_t status = 1;
    std::vector<uint8_t> garbage = readDcmd(0x03010000, &status, 1032);
    std::vector<uint8_t> served = readDcmd(0x03010000, &status, 1032);
    EXPECT_NE(garbage, served);
    EXPECT_LT(served[0], 65);
    EXPECT_EQ(lib.close(), 0u);
    EXPECT_EQ(dir.read()["faults"][0]["count"], 0);
}

}  // namespace
