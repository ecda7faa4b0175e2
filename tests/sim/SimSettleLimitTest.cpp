// States that do not settle within the firmware's rounds are its own fault:
// the request fails (0x8003) with a line on standard error, and what it
// half changed is dropped.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "HostlinkLibrary.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

constexpr uint16_t kX = 50;

json drive(uint16_t id, const char* state)
{
    return {{"deviceId", id}, {"enclosure", 252}, {"slot", id}, {"sizeBlocks", 3907029168}, {"state", state}};
}

// A chain of copybacks, each of which stops only once the one after it has
// stopped: target k copies the online drive k of array k, whose second row
// is target k + 1 (offline before its copy began); the last array's second
// row is drive X. X taken offline takes the last RAID 0 offline, which stops
// the last copyback; its target falls back offline into the array before,
// whose RAID 0 goes offline and stops the copyback before: one round each,
// the targets listed first, so that each round reaches its stop only after
// it has passed the one the next round stops.
json chain(uint16_t copybacks)
{
    json controller = {{"id", 0},
                       {"kind", "mfi"},
                       {"flags", {"raid0"}},
                       {"ctrlInfo", {{"stripSizeMin", 7}, {"stripSizeMax", 11}}},
                       {"enclosures", {{{"deviceId", 252}, {"slots", 255}}}},
                       {"drives", json::array()},
                       {"arrays", json::array()},
                       {"virtualDrives", json::array()}};
    for (uint16_t k = 1; k <= copybacks; ++k) {
        json target = drive(static_cast<uint16_t>(100 + k), "Cpybck");
        target["copyBackSource"] = k;
        target["stateBeforeCopyback"] = "Offln";
        controller["drives"].push_back(target);
    }
    for (uint16_t k = 1; k <= copybacks; ++k) {
        controller["drives"].push_back(drive(k, "Onln"));
        uint16_t second = k < copybacks ? static_cast<uint16_t>(100 + k + 1) : kX;
        controller["arrays"].push_back({{"ref", k}, {"drives", {k, second}}});
        controller["virtualDrives"].push_back({{"targetId", k}, {"raidLevel", 0}, {"arrays", {k}}});
    }
    controller["drives"].push_back(drive(kX, "Onln"));
    return {{"schema", 1}, {"controllers", {controller}}};
}

std::string text(const std::string& path)
{
    std::stringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
}

uint32_t takeOffline(HostlinkLibrary& lib, uint16_t id)
{
    std::vector<uint8_t> mailbox = {
        static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0, ZR_PD_STATE_OFFLINE, 0, 0, 0};
    return lib.dcmd(0, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, mailbox);
}

}  // namespace

TEST(SimSettleLimit, EightRoundsSettleTheLongestChainTheFirmwareTakes)
{
    StateDir dir;
    dir.write(chain(8));
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    EXPECT_EQ(takeOffline(lib, kX), 0u);
    json state = dir.read();
    for (const json& d : state["controllers"][0]["drives"])
        EXPECT_TRUE(d["deviceId"] < 100 || d["state"] == "Offln") << d;
    EXPECT_EQ(lib.close(), 0u);
}

TEST(SimSettleLimit, ARoundMoreFailsTheRequestAndChangesNothing)
{
    StateDir dir;
    dir.write(chain(9));
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    std::string before = text(dir.statePath);
    testing::internal::CaptureStderr();
    uint32_t status = takeOffline(lib, kX);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0x8003u);
    EXPECT_EQ(said, "hostlink simulator: the drives' states did not settle in 8 rounds\n");
    EXPECT_EQ(text(dir.statePath), before);
    // The library goes on: the next request reads the state as it was.
    _ZR_PD_INFO info{};
    EXPECT_EQ(lib.dcmd(0, ZR_DCMD_PD_GET_INFO, &info, sizeof info, HL_DIR_READ, {kX, 0}), 0u);
    EXPECT_EQ(info.fwState, ZR_PD_STATE_ONLINE);
    EXPECT_EQ(lib.close(), 0u);
}
