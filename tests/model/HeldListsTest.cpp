// The drive lists and virtual drives the RAID manager hands out: lent from
// the snapshot's graph, or made anew when it has none and then gone with
// their holder. Under the sanitizers a made list left behind is a leak, and
// a lent one freed by its holder a double free.
#include <gtest/gtest.h>

#include "model/SnapShotRaidManager.h"
#include "model/UnCfgdVdOnFreshPd.h"
#include "tests/model/ModelFakes.h"

namespace {

class HeldLists : public ::testing::Test {
protected:
    void SetUp() override { FakeRmDataCreator::install(); }
    void TearDown() override
    {
        RaidManager::releaseAll();
        FakeRmDataCreator::setup() = nullptr;
    }
    // A manager whose snapshot has a graph or none (its read refused), over
    // two unconfigured drives, one of them configurable, and a system drive.
    RaidManager* start(bool graph)
    {
        FakeRmDataCreator::setup() = [graph](FakeRmData& d) {
            d.uncfg = {d.addDrive({.deviceId = 6, .slot = 6, .configurable = 1}),
                       d.addDrive({.deviceId = 7, .slot = 7})};
            d.system = {d.addDrive({.deviceId = 8, .slot = 8, .fwState = 0x40})};
            d.freshList = {{.deviceId = 6, .slot = 6}, {.deviceId = 7, .slot = 7}};
            d.cfgStatus = graph ? 0 : 7;
        };
        RaidManager* manager = RaidManager::getInstance(&controller.controller);
        manager->initialize();
        return manager;
    }
    FakeController controller{2};
};

TEST_F(HeldLists, ListsWithoutAGraphAreTheHoldersAndWithOneTheSnapshots)
{
    for (bool graph : {false, true}) {
        SCOPED_TRACE(graph ? "graph" : "no graph");
        RaidManager* manager = start(graph);
        using Read = int (RaidManager::*)(HeldPdList*);
        struct Case {
            const char* name;
            Read read;
            uint32_t count;
        };
        for (const Case& c : {Case{"unconfigured", &RaidManager::getUncfgPdList, 2},
                              Case{"system", &RaidManager::getSystemPdList, 1},
                              Case{"all", &RaidManager::getPdList, graph ? 3u : 2u}}) {
            SCOPED_TRACE(c.name);
            HeldPdList first;
            ASSERT_EQ((manager->*c.read)(&first), 0);
            ASSERT_TRUE(first);
            EXPECT_EQ(first->getCount(), c.count);
            EXPECT_EQ(first.owns(), !graph);
            HeldPdList second;
            ASSERT_EQ((manager->*c.read)(&second), 0);
            // The snapshot lends one list; without it each read is new.
            EXPECT_EQ(first.get() == second.get(), graph);
        }
        RaidManager::releaseAll();
    }
}

TEST_F(HeldLists, ADriveOfAWholeListReadWithoutAGraphOutlivesTheList)
{
    RaidManager* manager = start(false);
    PhysicalDevice* kept = nullptr;
    {
        HeldPdList all;
        ASSERT_EQ(manager->getPdList(&all), 0);
        ASSERT_EQ(all->getCount(), 2);
        kept = all->get(1);
    }
    // A command keeps the drives it selected past the list they came from.
    uint16_t id = 0;
    ASSERT_EQ(kept->getDeviceId(&id), 0);
    EXPECT_EQ(id, 7);
}

TEST_F(HeldLists, TheConfigurationRulesReadEitherBranch)
{
    for (bool graph : {false, true}) {
        SCOPED_TRACE(graph ? "graph" : "no graph");
        RaidManager* manager = start(graph);
        // The request keeps its candidates, whatever list they came from.
        UnCfgdVdOnFreshPd request(&controller.controller, 7, 0, 0, 0, 0, 0);
        ArrayList<PhysicalDevice*>* candidates = nullptr;
        ASSERT_EQ(request.getCandidatePdList(&candidates), 0);
        ASSERT_EQ(candidates->getCount(), 1);
        uint16_t id = 0;
        candidates->get(0)->getDeviceId(&id);
        EXPECT_EQ(id, 6);
        ArrayList<PhysicalDevice*>* configurable = nullptr;
        ASSERT_EQ(manager->getConfigurablePdList(&configurable, 0), 0);
        EXPECT_EQ(configurable->getCount(), 1);
        delete configurable;
        uint8_t allowed = 0;
        uint8_t piIneligible = 0;
        EXPECT_EQ(manager->configAllowed(&allowed, &piIneligible), 0);
        EXPECT_EQ(allowed, 1);
        RaidManager::releaseAll();
    }
}

TEST_F(HeldLists, AVirtualDriveOutsideTheGraphGoesWithItsHolder)
{
    RaidManager* manager = start(false);
    FakeVdId four(4);
    HeldVd made;
    ASSERT_EQ(manager->getVd(&four, &made), 0);
    EXPECT_TRUE(made.owns());
    // Another read replaces it, and the first goes.
    ASSERT_EQ(manager->getVd(&four, &made), 0);
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getVdNew"], 2);
}

}  // namespace
