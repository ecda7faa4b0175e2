// The controller data over the simulated library, through the model's
// adapter: the PHY loopback over the PHY table, a PHY's counters page, the
// link-speed limit as the next run reads it, an expander's PHY count over
// SMP, lock keys, the flash report, the multiplexers and the target-id
// limit. Each case runs in a process of its own.
#include <gtest/gtest.h>

#include <string>

#include "json/Json.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mpi/MpiDevicePages.h"
#include "tests/mfi/SimRaid.h"

namespace {

// One request covers the whole table: eight results come back, one for each PHY, but the opcode is
// seen only once.
TEST(AdapterFeaturesSim, LoopbackCoversEveryPhyOfTheTable)
{
    SimRaid sim;
    ASSERT_NE(sim.adapter(), nullptr);
    json::Array results;
    bool allPassed = false;
    ASSERT_EQ(sim.adapter()->startDiagPhyLoopBackTest(0, results, &allPassed), 0);
    EXPECT_TRUE(allPassed);
    ASSERT_EQ(results.Size(), 8u);
    const json::Object& first = results[0];
    const json::String& rate = first["PhysicalLinkRate"];
    EXPECT_EQ(rate.Value(), "12.0 Gbps");
    EXPECT_EQ(sim.requests("opcode=0x01120600"), 1);
}

TEST(AdapterFeaturesSim, PhyCountersAndTheLinkSpeedLimit)
{
    // The counters are placed in the model's controller before the adapter is used, on PHY 5 only,
    // so reading another PHY's page would not give 11 and 14.
    SimRaid sim([](nlohmann::json& controller) {
        controller["phys"][5]["errors"] = {{"invalidDword", 11}, {"resetProblem", 14}};
    });
    Adapter* adapter = sim.adapter();
    ASSERT_NE(adapter, nullptr);
    MpiSasPhyPage1 page{};
    auto* bytes = reinterpret_cast<uint8_t*>(&page);
    ASSERT_EQ(adapter->getConfigPageInfoMPI2(5, bytes), 0);
    EXPECT_EQ(uint32_t{page.invalidDwordCount}, 11u);
    EXPECT_EQ(uint32_t{page.phyResetProblemCount}, 14u);
    // Both calls fill the same page. Clearing it in between keeps the second check from passing on
    // what the first call left behind.
    page = MpiSasPhyPage1{};
    ASSERT_EQ(adapter->getConfigPageInfo(5, bytes), 0);
    EXPECT_EQ(uint32_t{page.invalidDwordCount}, 11u);
    // The PHYs are numbered 0 to 7, so 8 is the first one refused.
    EXPECT_EQ(adapter->getConfigPageInfo(8, bytes), -1);

    ASSERT_EQ(adapter->setLinkSpeed(5, 4), 0);
    // The limit is checked in the simulator's stored state, which is where a later run would find
    // it.
    EXPECT_EQ(sim.read()["controllers"][0]["phys"][5]["maxLinkSpeed"], 4);
}

TEST(AdapterFeaturesSim, ExpanderPhyCountOverSmp)
{
    SimRaid sim;
    ASSERT_NE(sim.adapter(), nullptr);
    uint8_t phys = 0;
    ASSERT_EQ(sim.adapter()->GetExpanderNumPhy(0x500605B00A1B2C3D, &phys), 0);
    // Four PHYs to the controller, one per slot and the SES device's virtual PHY.
    EXPECT_EQ(phys, 13);
}

TEST(AdapterFeaturesSim, AWrongKeyFailsAndTheKeyIsKeptNowhere)
{
    SimRaid sim;
    Adapter* adapter = sim.adapter();
    ASSERT_NE(adapter, nullptr);
    ASSERT_EQ(adapter->createLockKey("Rack#Secret9", "", "rack-key", 0, 0), 0);
    // The two keys differ in their last character only. A mismatch returns the controller's status
    // 0x48, and the correct key still verifies afterwards.
    EXPECT_EQ(adapter->verifyLockKey("Rack#Secret8", 0), 0x48);
    EXPECT_EQ(adapter->verifyLockKey("Rack#Secret9", 0), 0);
    // Starting at 9 shows that the call really writes its 0.
    uint8_t reboot = 9, assigned = 0;
    ASSERT_EQ(adapter->islockKeyRebootRequired(&reboot), 0);
    EXPECT_EQ(reboot, 0);
    ASSERT_EQ(adapter->isLockKeyAssigned(&assigned), 0);
    EXPECT_EQ(assigned, 1);
    std::string key;
    ASSERT_EQ(adapter->getKeyID(key, 0), 0);
    EXPECT_EQ(key, "rack-key");
    // Searches the entire stored state as text, so the key would be found under any field name;
    // its identifier, by contrast, is readable through getKeyID.
    std::string state = sim.read().dump();
    EXPECT_EQ(state.find("Rack#Secret9"), std::string::npos);
}

TEST(AdapterFeaturesSim, FlashReportOfTheDefaultController)
{
    SimRaid sim;
    ASSERT_NE(sim.adapter(), nullptr);
    uint64_t badBlocks = 9, size = 0;
    // With false as the second argument the call only reports: the bad block count and the size, 4
    // MiB, are filled in, and the stored state gains no record of an erase.
    ASSERT_EQ(sim.adapter()->adpFlashErase(&badBlocks, false, &size), 0);
    EXPECT_EQ(badBlocks, 0u);
    EXPECT_EQ(size, 4194304u);
    EXPECT_FALSE(sim.read()["controllers"][0]["nvCache"].contains("erases"));
}

TEST(AdapterFeaturesSim, MuxChangeReachesTheController)
{
    SimRaid sim([](nlohmann::json& controller) { controller["mux"] = {{"count", 2}, {"modes", {1, 2}}}; });
    Adapter* adapter = sim.adapter();
    ASSERT_NE(adapter, nullptr);
    ASSERT_EQ(adapter->beginMuxModeUpdate(), 0);
    // The mode comes first and the multiplexer's index second: index 1 goes from mode 2 to mode 3.
    // The change is bracketed by begin and end, and the three calls together cause one request
    // with this opcode.
    ASSERT_EQ(adapter->setMuxMode(3, 1), 0);
    ASSERT_EQ(adapter->endMuxModeUpdate(), 0);
    EXPECT_EQ(sim.read()["controllers"][0]["mux"]["modes"][1], 3);
    EXPECT_EQ(sim.requests("opcode=0x07020200"), 1);
}

TEST(AdapterFeaturesSim, TargetIdLimitFollowsTheVirtualDrives)
{
    SimRaid narrow;
    ASSERT_NE(narrow.adapter(), nullptr);
    // A result of 0 means that no virtual drive has a target id above 63; the next case gets 1
    // from a single drive moved to 64.
    EXPECT_EQ(narrow.adapter()->isCtrlhas64VDLimit(), 0);
}

TEST(AdapterFeaturesSim, TargetIdAbove63IsSeen)
{
    SimRaid wide([](nlohmann::json& controller) { controller["virtualDrives"][1]["targetId"] = 64; });
    ASSERT_NE(wide.adapter(), nullptr);
    EXPECT_EQ(wide.adapter()->isCtrlhas64VDLimit(), 1);
}

}  // namespace
