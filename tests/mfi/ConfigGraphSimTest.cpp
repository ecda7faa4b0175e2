// The configuration graph read from the simulated library with the larger
// fixture: the first controller's twelve virtual drives with spanned,
// shared and degraded arrays and both kinds of spare, the second
// controller's extended layout (the same graph as the standard one), and
// the third controller's refused configuration read. Each case runs in a
// process of its own, as the library's session lasts for the process.
#include <gtest/gtest.h>

#include <string>

#include "mfi/RmDataMfi.h"
#include "model/RaidManager.h"
#include "tests/mfi/GraphText.h"
#include "tests/transport/Discovered.h"
#include "tests/transport/SimFixture.h"
#include "transport/SystemVmware.h"

namespace {

// The library is found where the build puts it, before discovery looks.
struct LibraryInBuild {
    LibraryInBuild() { SystemVmware::setProgramDirectoryForTests(HOSTLINK_DIR); }
};

// Discovery's controllers, whose managers go before them.
struct Found : LibraryInBuild, Discovered {
    ~Found() override { RaidManager::releaseAll(); }
    Controller* at(uint16_t i)
    {
        return controllers && i < controllers->getCount() ? controller(i) : nullptr;
    }
};

// The graph of one controller, after the snapshot was rebuilt.
std::string graphOf(Controller* controller, int* status)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager) {
        *status = -100;
        return "";
    }
    *status = manager->initialize();
    RmCfg* cfg = nullptr;
    if (*status != 0 || manager->getRmCfg(&cfg) != 0 || !cfg)
        return "";
    return graphText(cfg);
}

const char* const kExtendedGraph =
    "DG0: A0\n"
    "A0 DG0 pds 0 1 2 vds 0 spares\n"
    "VD0: A0@0+3906766848\n"
    "GHS:\n";

TEST(ConfigGraphSim, TheLargerFixturesFirstControllerHasEveryShape)
{
    SimState sim(MFI_LARGE_TOPOLOGY);
    Found found;
    ASSERT_NE(found.at(0), nullptr);
    int status = 0;
    std::string graph = graphOf(found.at(0), &status);
    ASSERT_EQ(status, 0);
    // RAID 10 and RAID 50 of two spans each, two drives sharing array 4 with
    // free space after them, a RAID 6 missing a member and served by a
    // dedicated spare, and seven single-drive RAID 0s.
    EXPECT_NE(graph.find("DG0: A0 A1\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("DG1: A2 A3\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("A4 DG2 pds 20 21 22 vds 5 6 spares\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("A5 DG3 pds 23 24 65535 25 40 vds 9 spares 48\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("VD0: A0@0+3906766848 A1@0+3906766848\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("VD5: A4@0+200000000\nVD6: A4@200000000+100000000\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("DG10: A12\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("VD63: A12@0+"), std::string::npos) << graph;
    EXPECT_NE(graph.find("GHS: 49\n"), std::string::npos) << graph;
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(RaidManager::getInstance(found.at(0))->getVdList(&vds), 0);
    EXPECT_EQ(vds->getCount(), 12);
}

TEST(ConfigGraphSim, TheSystemAndUnconfiguredDrivesAreListedApart)
{
    SimState sim(MFI_LARGE_TOPOLOGY);
    Found found;
    RaidManager* manager = RaidManager::getInstance(found.at(0));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->initialize(), 0);
    HeldPdList uncfg;
    HeldPdList system;
    ASSERT_EQ(manager->getUncfgPdList(&uncfg), 0);
    ASSERT_EQ(manager->getSystemPdList(&system), 0);
    std::string text;
    for (uint16_t i = 0; i < uncfg->getCount(); ++i)
        text += std::to_string(deviceOf(uncfg->get(i))) + " ";
    // Both spares, the unconfigured bad drive and the two unconfigured good
    // ones; not the system drive.
    EXPECT_EQ(text, "48 49 51 52 53 ");
    ASSERT_EQ(system->getCount(), 1);
    EXPECT_EQ(deviceOf(system->get(0)), 50);
}

TEST(ConfigGraphSim, TheFreeTargetIdSkipsUsedPeerAndPinnedIds)
{
    SimState sim(MFI_LARGE_TOPOLOGY);
    Found found;
    RaidManager* manager = RaidManager::getInstance(found.at(0));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->initialize(), 0);
    auto* rm = dynamic_cast<RmDataMfi*>(manager->getRmData());
    ASSERT_NE(rm, nullptr);
    uint8_t id = 0;
    // 0 and 2 are used, 1 by the peer node, 3 is pinned.
    ASSERT_EQ(rm->getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 4);
}

TEST(ConfigGraphSim, TheExtendedLayoutControllerGivesItsGraph)
{
    SimState sim(MFI_LARGE_TOPOLOGY);
    Found found;
    int status = 0;
    EXPECT_EQ(graphOf(found.at(1), &status), kExtendedGraph);
    EXPECT_EQ(status, 0);
    bool extended = false;
    for (const std::string& line : sim.traceLines())
        extended = extended || (line.find("ctrl=1 opcode=0x04010000 len=832") != std::string::npos);
    // 32 + 544 + 256 bytes.
    EXPECT_TRUE(extended);
}

TEST(ConfigGraphSim, TheSameControllerInTheStandardLayoutGivesTheSameGraph)
{
    SimState sim(MFI_LARGE_TOPOLOGY, [](nlohmann::json& topology) {
        nlohmann::json& flags = topology["controllers"][1]["flags"];
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& flag : flags)
            if (flag != "zrArrayExt" && flag != "zrArrayExt2")
                kept.push_back(flag);
        flags = kept;
    });
    Found found;
    int status = 0;
    EXPECT_EQ(graphOf(found.at(1), &status), kExtendedGraph);
    EXPECT_EQ(status, 0);
}

TEST(ConfigGraphSim, ARefusedConfigurationReadLeavesNoSnapshot)
{
    SimState sim(MFI_LARGE_TOPOLOGY);
    Found found;
    int status = 0;
    EXPECT_EQ(graphOf(found.at(2), &status), "");
    EXPECT_EQ(status, -1);
}

}  // namespace
