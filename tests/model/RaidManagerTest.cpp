// The RAID manager table, the factories and the snapshot that initialize
// builds, over a stand-in RAID data object.
#include <gtest/gtest.h>

#include "model/EnclSlotId.h"
#include "model/SnapShotRaidManager.h"
#include "tests/model/ModelFakes.h"

namespace {

class RaidManagerTest : public ::testing::Test {
protected:
    void SetUp() override { FakeRmDataCreator::install(); }
    void TearDown() override
    {
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
    }
    FakeController one{2};
    FakeController two{3};
};

TEST(RaidManagerFactory, CreatesByElementTypeInCreatorOrder)
{
    // The element creators must be in the shared factory before the create calls below can make
    // anything.
    registerRaidElementCreators();
    RaidElementFactory* factory = RaidElementFactory::instance();
    // No creator for types 7 and up; the data object stays the caller's.
    auto* orphan = new FakeArrayData(1, 1);
    EXPECT_EQ(factory->create(7, orphan, nullptr), nullptr);
    delete orphan;
    // A drive group without data; a drive without data is refused.
    RaidElement* group = factory->create(kDiskGroupElement, nullptr, nullptr);
    EXPECT_NE(dynamic_cast<DiskGroup*>(group), nullptr);
    delete group;
    EXPECT_EQ(factory->create(kPhysicalDeviceElement, nullptr, nullptr), nullptr);
    // The element takes the data object over, so deleting the array is enough here, unlike the
    // refused orphan above.
    RaidElement* array = factory->create(kArrayElement, new FakeArrayData(1, 1), nullptr);
    EXPECT_NE(dynamic_cast<ArrayHmg*>(array), nullptr);
    delete array;

    // The second creator of a type is asked only when the first declines.
    static int asked;
    // The lambdas must be captureless to turn into function pointers through the unary plus, so
    // the counter is static. It is reset because a repeated run in one process would find the old
    // value.
    asked = 0;
    // Type 9 is used because no creator is registered for it. The factory is shared, so both
    // creators stay in it after this test.
    factory->addCreator(9, RaidElementCreator(+[](RaidElementData*, Controller*) -> RaidElement* {
                            ++asked;
                            return nullptr;
                        }));
    factory->addCreator(9, RaidElementCreator(+[](RaidElementData* d, Controller* c) -> RaidElement* {
                            asked += 10;
                            return new Span(d, c);
                        }));
    RaidElement* made = factory->create(9, new FakeSpanData(0, 1), nullptr);
    // The sum shows the order: 1 from the first creator, which declines, plus 10 from the second.
    // Had the second been asked first, it would have made the element and left 10.
    EXPECT_EQ(asked, 11);
    delete made;
}

TEST_F(RaidManagerTest, KeepsOneManagerPerControllerUntilReleased)
{
    RaidManager* first = RaidManager::getInstance(&one.controller);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RaidManager::getInstance(&one.controller), first);
    RaidManager* second = RaidManager::getInstance(&two.controller);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getController(), &two.controller);
    RaidManager::releaseAll();
    // Not compared with first, since the allocator may hand out the same address again.
    RaidManager* again = RaidManager::getInstance(&one.controller);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getController(), &one.controller);
}

TEST_F(RaidManagerTest, ThirtyThirdControllerGetsNoManager)
{
    // Held by pointer because each controller object keeps the address of its own id, and the
    // managers know controllers by address; growing a vector of plain objects would move them.
    std::vector<std::unique_ptr<FakeController>> controllers;
    // The fixture's own two controllers never ask for a manager here, so these 32 fill the table
    // alone.
    for (int i = 0; i < 32; ++i) {
        controllers.push_back(std::make_unique<FakeController>(10 + i));
        ASSERT_NE(RaidManager::getInstance(&controllers.back()->controller), nullptr) << i;
    }
    FakeController extra{99};
    EXPECT_EQ(RaidManager::getInstance(&extra.controller), nullptr);
    // A full table turns away only new controllers; one that already has a manager still gets it.
    EXPECT_NE(RaidManager::getInstance(&controllers[5]->controller), nullptr);
}

TEST(RaidManagerFactory, RmDataCreatorsAreAskedInOrder)
{
    FakeController c;
    // A local factory, so the declining creator does not reach the shared one.
    RmDataFactory factory;
    factory.addCreator(RmDataCreator(+[](Controller*) -> RmData* { return nullptr; }));
    EXPECT_EQ(factory.create(&c.controller), nullptr);
    factory.addCreator(RmDataCreator(&FakeRmDataCreator::create));
    RmData* made = factory.create(&c.controller);
    EXPECT_EQ(made, FakeRmDataCreator::last());
    // No manager took this object over, so the test frees it.
    delete made;
}

TEST_F(RaidManagerTest, InitializeBuildsTheDriveListsInOrder)
{
    FakeRmDataCreator::setup() = [](FakeRmData& d) {
        PhysicalDevice* u = d.addDrive({.deviceId = 4, .slot = 4, .fwState = 0});
        PhysicalDevice* s = d.addDrive({.deviceId = 7, .slot = 7, .fwState = 0x40});
        PhysicalDevice* m = d.addDrive({.deviceId = 1, .slot = 1});
        d.uncfg = {u};
        d.system = {s};
        // The drive is captured by value because this runs during initialize, when the setup
        // function and its locals are gone.
        d.buildCfg = [m](FakeRmData&) {
            auto* cfg = new RmCfg;
            ArrayHmg* array = makeArray(100, 0);
            addMember(array, m);
            cfg->addArray(array);
            return cfg;
        };
    };
    RaidManager* manager = RaidManager::getInstance(&one.controller);
    ASSERT_EQ(manager->initialize(), 0);
    HeldPdList all;
    ASSERT_EQ(manager->getPdList(&all), 0);
    EXPECT_FALSE(all.owns());
    ASSERT_EQ(all->getCount(), 3);
    uint16_t ids[3];
    for (int i = 0; i < 3; ++i)
        all->get(static_cast<uint16_t>(i))->getDeviceId(&ids[i]);
    // Unconfigured drives come first, then system drives, then array members. Sorted by id the
    // result would be 1, 4, 7.
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], 7);
    EXPECT_EQ(ids[2], 1);

    // Cached lookups by device id and by enclosure and slot.
    EXPECT_EQ(manager->getPd(uint16_t{7}), all->get(1));
    // 252 is the default enclosure of FakePdState, and slot 1 belongs to the array member, third
    // in the list.
    EnclSlotId slot(252, 1);
    EXPECT_EQ(manager->getPd(&slot), all->get(2));
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getPdById"], 0);
    // A drive the snapshot lacks is asked of the data object.
    EXPECT_EQ(manager->getPd(uint16_t{99}), nullptr);
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getPdById"], 1);
}

TEST_F(RaidManagerTest, InitializeFailurePaths)
{
    struct Case {
        const char* name;
        int adapterStatus, uncfgStatus, cfgStatus;
        int expected;
        bool matrix;
    } cases[] = {
        {"adapter refused", 0x22, 0, 0, 0x22, false},
        {"drive list refused", 0, 5, 0, 5, true},
        {"configuration refused", 0, 0, 7, 7, true},
    };
    for (const Case& c : cases) {
        FakeRmDataCreator::setup() = [&c](FakeRmData& d) {
            d.adapterStatus = c.adapterStatus;
            d.uncfgStatus = c.uncfgStatus;
            d.cfgStatus = c.cfgStatus;
        };
        // getDriveMixMatrix is called through the snapshot class, so the cast relies on
        // getInstance making that type.
        auto* manager = static_cast<SnapShotRaidManager*>(RaidManager::getInstance(&one.controller));
        EXPECT_EQ(manager->initialize(), c.expected) << c.name;
        // The matrix exists once the adapter was created, even if a later step fails; only the
        // refused adapter leaves it null.
        EXPECT_EQ(manager->getDriveMixMatrix() != nullptr, c.matrix) << c.name;
        // Without a configuration the drive list is read afresh.
        HeldPdList list;
        // Taken after initialize, so the check counts only the read made by getPdList below.
        int before = FakeRmDataCreator::last()->calls["getPdList"];
        EXPECT_EQ(manager->getPdList(&list), 0);
        EXPECT_EQ(FakeRmDataCreator::last()->calls["getPdList"], before + 1) << c.name;
        EXPECT_TRUE(list.owns()) << c.name;
        ArrayList<VirtualDisk*>* vds = nullptr;
        EXPECT_EQ(manager->getVdList(&vds), -1) << c.name;
        // Without this the next case would get the same manager, and its setup would never run.
        RaidManager::releaseAll();
    }
}

// Without a configuration the boot-drive lookup reads the drive list afresh:
// that list and its drives are freed, and the drive handed out is the one the
// data object keeps, so it outlives the lookup.
TEST_F(RaidManagerTest, BootDriveFromAFreshListIsTheKeptObject)
{
    PhysicalDevice* kept = nullptr;
    FakeRmDataCreator::setup() = [&kept](FakeRmData& d) {
        // Filled in while getInstance runs setup; the capture by reference brings the pointer out
        // to the test.
        kept = d.addDrive({.deviceId = 9, .slot = 3});
        d.freshList = {{.deviceId = 4, .slot = 1}, {.deviceId = 9, .slot = 3}};
        d.adapterState.bootPd = 9;
        d.cfgStatus = 7;
    };
    RaidManager* manager = RaidManager::getInstance(&one.controller);
    EXPECT_EQ(manager->initialize(), 7);
    Adapter* adapter = nullptr;
    ASSERT_EQ(manager->getAdapter(&adapter), 0);
    ASSERT_NE(adapter, nullptr);
    PhysicalDevice* boot = nullptr;
    EXPECT_EQ(adapter->getBootPd(&boot), 0);
    // Two objects carry device id 9, the kept one and the one in the fresh list. Comparing
    // pointers tells them apart, which comparing ids could not.
    ASSERT_EQ(boot, kept);
    uint8_t slot = 0;
    EXPECT_EQ(boot->getSlotNumber(&slot), 0);
    EXPECT_EQ(slot, 3);
    // A boot drive the list lacks leaves the answer untouched.
    FakeRmDataCreator::last()->adapterState.bootPd = 5;
    PhysicalDevice* none = nullptr;
    EXPECT_EQ(adapter->getBootPd(&none), 0);
    EXPECT_EQ(none, nullptr);
    // One read for each of the two lookups: the fresh list is not kept between them.
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getPdList"], 2);
}

TEST_F(RaidManagerTest, GetVdPrefersTheSnapshotsObject)
{
    VirtualDisk* cached = nullptr;
    FakeRmDataCreator::setup() = [&cached](FakeRmData& d) {
        d.buildCfg = [&cached](FakeRmData& data) {
            auto* cfg = new RmCfg;
            cached = makeVd({.targetId = 3}, data.getController());
            cfg->addVd(cached);
            return cfg;
        };
    };
    RaidManager* manager = RaidManager::getInstance(&one.controller);
    ArrayList<VirtualDisk*>* vds = nullptr;
    // The graph is built by initialize, so before it there is no virtual drive list to give.
    EXPECT_EQ(manager->getVdList(&vds), -1);
    ASSERT_EQ(manager->initialize(), 0);
    FakeVdId three(3);
    HeldVd found;
    EXPECT_EQ(manager->getVd(&three, &found), 0);
    EXPECT_EQ(found.get(), cached);
    EXPECT_FALSE(found.owns());
    // The cached object is refreshed through the three-argument getVd and keeps its identity.
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getVdRefresh"], 1);
    FakeVdId five(5);
    HeldVd made;
    EXPECT_EQ(manager->getVd(&five, &made), 0);
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), cached);
    EXPECT_TRUE(made.owns());
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getVdNew"], 1);
}

TEST_F(RaidManagerTest, ForeignCountIsAskedUntilOneIsRead)
{
    FakeRmDataCreator::setup() = [](FakeRmData& d) { d.frnCountAnswer = -1; };
    RaidManager* manager = RaidManager::getInstance(&one.controller);
    uint8_t status = 0;
    EXPECT_EQ(manager->getFrnCfgCount(&status), -1);
    FakeRmDataCreator::last()->frnCountAnswer = 2;
    EXPECT_EQ(manager->getFrnCfgCount(&status), 2);
    EXPECT_EQ(manager->getFrnCfgCount(&status), 2);
    // Three queries but two reads: the failed answer was not kept, and the 2 that followed was.
    EXPECT_EQ(FakeRmDataCreator::last()->frnCountCalls, 2);
}

TEST_F(RaidManagerTest, QueriesThatNeedTheAdapterRefuseBeforeInitialize)
{
    RaidManager* manager = RaidManager::getInstance(&one.controller);
    RmCfg* cfg = nullptr;
    uint8_t allowed = 9;
    uint8_t pi = 9;
    EXPECT_EQ(manager->getFrnRmCfg(&cfg, 255, 1), -1);
    EXPECT_EQ(manager->importFrnCfg(0), -1);
    EXPECT_EQ(manager->configAllowed(&allowed, &pi), -1);
    DiskGroup group(nullptr, nullptr);
    EXPECT_EQ(manager->configAllowedOnDg(&group, &allowed), -1);
    // The refusal came from the manager itself, before the data object was asked.
    EXPECT_EQ(FakeRmDataCreator::last()->calls["getFrnRmCfg"], 0);

    ASSERT_EQ(manager->initialize(), 0);
    // Takes effect at once, because the adapter's data reads this state through a pointer.
    FakeRmDataCreator::last()->adapterState.newFrnApi = 0;
    // The same -1 as before initialize, but now decided by the adapter's answer: without that
    // support 255 is refused, while 1 passes.
    EXPECT_EQ(manager->getFrnRmCfg(&cfg, 255, 1), -1);
    EXPECT_EQ(manager->getFrnRmCfg(&cfg, 1, 1), 0);
    EXPECT_EQ(manager->importFrnCfg(255), -1);
    EXPECT_EQ(manager->importFrnCfg(0), 0);
}

// Deleting a graph clears the links drives of the cache still hold.
TEST(RaidManagerSnapshot, DeletedGraphLeavesNoDanglingDriveLinks)
{
    // Owned by the test and not by the graph, so the drives are still there to be questioned after
    // the graph is deleted.
    std::unique_ptr<PhysicalDevice> member(makePd({.deviceId = 1}));
    std::unique_ptr<PhysicalDevice> spareDrive(makePd({.deviceId = 2, .fwState = 2}));
    auto* cfg = new RmCfg;
    ArrayHmg* array = makeArray(100, 0);
    addMember(array, member.get());
    auto* spare = new Spare(new FakeSpareData(0, 0), nullptr);
    spare->setPd(spareDrive.get());
    spareDrive->setSpare(spare);
    spare->addArray(array);
    array->addSpare(spare);
    // Only the array is added, so the graph reaches the spare through the array's link.
    cfg->addArray(array);
    delete cfg;
    // Starts out non-null, so the check below also proves that getArray wrote the null.
    Array* linked = array;
    member->getArray(&linked);
    EXPECT_EQ(linked, nullptr);
    EXPECT_EQ(spareDrive->getSpare(), nullptr);
}

}  // namespace
