// The automatic configuration over simulated controllers: the arrays the
// passes make of the free drives, the LD on each, and what the controller
// holds after the add, as its state and configuration read give it back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mfi/RmDataMfi.h"
#include "records/mfi/ZrConfig.h"
#include "tests/mfi/SimRaid.h"

namespace {

const std::string kSix = std::string(MFI_E2E_TOPOLOGIES) + "/auto-six.json";
const std::string kSixNoParity = std::string(MFI_E2E_TOPOLOGIES) + "/auto-six-no-parity.json";
// The coerced size of the fixture's 2 TB drives.
constexpr uint64_t kArrayBlocks = 3906766848;

struct AutoConfig : SimRaid {
    explicit AutoConfig(const std::string& fixture, const Edit& edit = {}) : SimRaid(edit, fixture) {}

    RmDataMfi* rm() { return dynamic_cast<RmDataMfi*>(manager->getRmData()); }
    // Builds and sends a configuration; the build's status, the add's in
    // added.
    int run(uint8_t redundant, uint8_t secure = 0, uint8_t pi = 0, int* added = nullptr)
    {
        uint32_t size = 0;
        EXPECT_EQ(rm()->getAutoConfigSize(&size), 0);
        auto* bytes = new uint8_t[size]();
        auto* record = reinterpret_cast<ZR_CONFIG_DATA*>(bytes);
        int rc = manager->createAutoConfig(record, redundant, secure, pi);
        if (rc != 0) {
            delete[] bytes;
            return rc;
        }
        EXPECT_LE(record->size, size);
        int sent = manager->commitAutoConfig(record);
        if (added)
            *added = sent;
        return rc;
    }
    nlohmann::json controllerState() { return read()["controllers"][0]; }
    // The arrays' members as the state holds them.
    std::vector<std::vector<int>> arrays()
    {
        std::vector<std::vector<int>> out;
        nlohmann::json state = controllerState();
        for (const auto& a : state["arrays"])
            out.push_back(a["drives"].get<std::vector<int>>());
        return out;
    }
};

TEST(AutoConfigSim, SixEqualDrivesGiveOneRaid6)
{
    AutoConfig sim(kSix);
    ASSERT_EQ(sim.status, 0);
    int added = -1;
    ASSERT_EQ(sim.run(1, 0, 0, &added), 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5}}));
    nlohmann::json vds = sim.controllerState()["virtualDrives"];
    ASSERT_EQ(vds.size(), 1u);
    EXPECT_EQ(vds[0]["raidLevel"], 6);
    EXPECT_EQ(vds[0]["targetId"], 0);
    // The whole array on each drive, in whole 64 KB strips.
    EXPECT_EQ(vds[0]["spanBlocks"], kArrayBlocks / 128 * 128);
    EXPECT_EQ(vds[0]["cache"]["disk"], "off");
    nlohmann::json drives = sim.controllerState()["drives"];
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(drives[d]["state"], "Onln") << d;
}

TEST(AutoConfigSim, WithoutParityLevelsPairsGiveRaid1)
{
    AutoConfig sim(kSixNoParity);
    ASSERT_EQ(sim.run(1), 0);
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {4, 5}}));
    nlohmann::json vds = sim.controllerState()["virtualDrives"];
    ASSERT_EQ(vds.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vds[i]["raidLevel"], 1) << i;
        EXPECT_EQ(vds[i]["targetId"], i) << i;
        EXPECT_EQ(vds[i]["arrays"], nlohmann::json({i})) << i;
    }
}

TEST(AutoConfigSim, AnOddDriveLeftOverMakesNoArray)
{
    AutoConfig sim(kSixNoParity, [](nlohmann::json& c) { c["drives"][5]["state"] = "JBOD"; });
    ASSERT_EQ(sim.run(1), 0);
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 1}, {2, 3}}));
    EXPECT_EQ(sim.controllerState()["drives"][4]["state"], "UGood");
}

TEST(AutoConfigSim, DrivesOfAnotherSizeFormAnArrayOfTheirOwn)
{
    AutoConfig sim(kSix, [](nlohmann::json& c) {
        c["drives"][1]["sizeBlocks"] = 1875385008;
        c["drives"][4]["sizeBlocks"] = 1875385008;
    });
    ASSERT_EQ(sim.run(0), 0);
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 2, 3, 5}, {1, 4}}));
    nlohmann::json vds = sim.controllerState()["virtualDrives"];
    ASSERT_EQ(vds.size(), 2u);
    // Non-redundant: RAID 0 over each whole array, hard disks' power policy.
    EXPECT_EQ(vds[0]["raidLevel"], 0);
    EXPECT_EQ(vds[1]["raidLevel"], 0);
    EXPECT_EQ(vds[0]["spanBlocks"], kArrayBlocks / 128 * 128);
    EXPECT_EQ(vds[0]["powerPolicy"], 0);
}

TEST(AutoConfigSim, SasAndSataOfOneMediaTypeNeverShareAnArray)
{
    // Hard disks and SSDs may mix, interfaces may not.
    AutoConfig sim(kSix, [](nlohmann::json& c) {
        c["flags"] = {"raid0", "raid1", "raid5", "raid6", "allowHddSsdMix", "sasDrives", "sataDrives"};
        c["drives"][2]["interface"] = "SATA";
        c["drives"][4]["interface"] = "SATA";
    });
    ASSERT_EQ(sim.run(0), 0);
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 1, 3, 5}, {2, 4}}));
}

TEST(AutoConfigSim, SecureArraysHoldOnlyEncryptingDrives)
{
    AutoConfig sim(kSix, [](nlohmann::json& c) {
        for (int d : {1, 3, 5})
            c["drives"][d]["security"] = {{"fde", true}};
        // The key the firmware secures the encrypting array with.
        c["security"] = {{"binding", 1}};
    });
    ASSERT_EQ(sim.run(0, 1), 0);
    // The first drive cannot encrypt: its array takes none that can, and
    // the others form an array of their own in a later pass.
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 2, 4}, {1, 3, 5}}));
    nlohmann::json vds = sim.controllerState()["virtualDrives"];
    ASSERT_EQ(vds.size(), 2u);
    EXPECT_EQ(vds[0]["encryption"], 0);
    EXPECT_EQ(vds[1]["encryption"], 1);
    EXPECT_EQ(sim.controllerState()["drives"][3]["security"]["secured"], true);
}

TEST(AutoConfigSim, AllSsdArraysTakeTheSsdPowerPolicyAndTheDefaultCachePolicy)
{
    AutoConfig sim(kSix, [](nlohmann::json& c) {
        for (auto& d : c["drives"]) {
            d["media"] = "SSD";
            d["interface"] = "SATA";
        }
        // Manufacturing codes of read ahead and write back.
        c["mfc"]["defaultReadPolicy"] = 1;
        c["mfc"]["defaultWritePolicy"] = 1;
    });
    ASSERT_EQ(sim.run(0), 0);
    nlohmann::json vd = sim.controllerState()["virtualDrives"][0];
    EXPECT_EQ(vd["powerPolicy"], 0xFE);
    EXPECT_EQ(vd["cache"]["read"], "RA");
    EXPECT_EQ(vd["cache"]["write"], "WB");
}

TEST(AutoConfigSim, NothingIsMadeWhenNoSelectionFits)
{
    // Room for four drives in all arrays: the six of the first pass are left
    // out, and the passes end.
    AutoConfig sim(kSix, [](nlohmann::json& c) { c["ctrlInfo"]["maxPdsInAllArrays"] = 4; });
    EXPECT_EQ(sim.run(0), -1);
    EXPECT_EQ(sim.requests("opcode=0x04020000"), 0);
}

TEST(AutoConfigSim, AControllerAtItsMostLdsMakesNone)
{
    AutoConfig sim(kSix, [](nlohmann::json& c) {
        c["ctrlInfo"]["maxLds"] = 1;
        c["drives"][0]["state"] = "Onln";
        c["arrays"] = {{{"ref", 0}, {"drives", {0}}}};
        c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {0}}}};
    });
    EXPECT_EQ(sim.run(0), -1);
}

TEST(AutoConfigSim, DeviceIdsBeyondTheTablesAreNotUsed)
{
    AutoConfig sim(kSix, [](nlohmann::json& c) { c["drives"][5]["deviceId"] = 300; });
    ASSERT_EQ(sim.run(0), 0);
    EXPECT_EQ(sim.arrays(), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}}));
}

TEST(AutoConfigSim, NewArraysTakeReferencesAndIdsTheControllerDoesNotUse)
{
    AutoConfig sim(kSixNoParity, [](nlohmann::json& c) {
        c["drives"][0]["state"] = "Onln";
        c["arrays"] = {{{"ref", 1}, {"drives", {0}}}};
        c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {1}}}};
    });
    ASSERT_EQ(sim.run(1), 0);
    nlohmann::json state = sim.controllerState();
    ASSERT_EQ(state["arrays"].size(), 3u);
    EXPECT_EQ(state["arrays"][1]["ref"], 0);
    EXPECT_EQ(state["arrays"][2]["ref"], 2);
    EXPECT_EQ(state["virtualDrives"][1]["targetId"], 1);
    EXPECT_EQ(state["virtualDrives"][2]["targetId"], 2);
}

}  // namespace
