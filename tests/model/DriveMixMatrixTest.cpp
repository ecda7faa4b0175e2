// The drive-mix matrix and the configuration rules of the snapshot.
#include <gtest/gtest.h>

#include "model/DriveMixMatrix.h"
#include "model/SnapShotRaidManager.h"
#include "tests/model/ModelFakes.h"
#include "transport/CorError.h"

namespace {

TEST(DriveMixMatrix, TableFollowsTheThreeFlags)
{
    struct Case {
        uint8_t hddSsd, ssd, hdd;
        uint8_t a, b, expected;
    } cases[] = {
        {0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 2, 0}, {0, 0, 1, 3, 3, 1}, {0, 0, 1, 2, 3, 0}, {0, 1, 0, 2, 3, 1},
        {0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 3, 1}, {1, 0, 0, 3, 1, 1}, {2, 0, 0, 0, 2, 0}, {1, 1, 1, 4, 0, 0},
    };
    for (const Case& c : cases) {
        DriveMixMatrix m;
        EXPECT_EQ(m.isMixAllowed(0, 0), 0) << "before it is built";
        m.init(c.hddSsd, c.ssd, c.hdd);
        EXPECT_EQ(m.isMixAllowed(c.a, c.b), c.expected)
            << int(c.hddSsd) << int(c.ssd) << int(c.hdd) << " " << int(c.a) << "/" << int(c.b);
        EXPECT_EQ(m.isMixAllowed(c.b, c.a), c.b > 3 || c.a > 3 ? 0 : c.expected);
    }
}

TEST(DriveMixMatrix, KindsOfDrives)
{
    std::unique_ptr<PhysicalDevice> sasHdd(makePd({.media = 0, .intf = 2}));
    std::unique_ptr<PhysicalDevice> sataHdd(makePd({.media = 0, .intf = 3}));
    std::unique_ptr<PhysicalDevice> sasSsd(makePd({.media = 1, .intf = 2}));
    std::unique_ptr<PhysicalDevice> failing(makePd({.status = 12}));
    EXPECT_EQ(DriveMixMatrix::kindOf(sasHdd.get()), 0);
    EXPECT_EQ(DriveMixMatrix::kindOf(sataHdd.get()), 1);
    EXPECT_EQ(DriveMixMatrix::kindOf(sasSsd.get()), 2);
    EXPECT_EQ(DriveMixMatrix::kindOf(failing.get()), 3);
}

class DriveMixMatrixRules : public ::testing::Test {
protected:
    void SetUp() override { FakeRmDataCreator::install(); }
    void TearDown() override
    {
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
    }
    SnapShotRaidManager* manager(FakeController& c, FakeAdapterState state = {})
    {
        FakeRmDataCreator::setup() = [state](FakeRmData& d) { d.adapterState = state; };
        auto* m = static_cast<SnapShotRaidManager*>(RaidManager::getInstance(&c.controller));
        return m;
    }
    FakeController one{2};
    FakeController two{3};
};

// Each controller keeps its own mix rules; before an initialize none mixes.
TEST_F(DriveMixMatrixRules, EachControllerHasItsOwnMatrix)
{
    std::unique_ptr<PhysicalDevice> sas(makePd({.media = 0, .intf = 2}));
    std::unique_ptr<PhysicalDevice> sata(makePd({.media = 0, .intf = 3}));
    SnapShotRaidManager* strict = manager(one, {.hddMix = 0});
    EXPECT_EQ(strict->isDriveMixAllowed(sas.get(), sas.get()), 0);
    SnapShotRaidManager* lenient = manager(two, {.hddMix = 1});
    ASSERT_EQ(strict->initialize(), 0);
    ASSERT_EQ(lenient->initialize(), 0);
    EXPECT_EQ(strict->isDriveMixAllowed(sas.get(), sata.get()), 0);
    EXPECT_EQ(lenient->isDriveMixAllowed(sas.get(), sata.get()), 1);
    EXPECT_EQ(strict->isDriveMixAllowed(sas.get(), sas.get()), 1);
}

TEST_F(DriveMixMatrixRules, SpanCompatibilitySkipsMissingDrives)
{
    SnapShotRaidManager* m = manager(one);
    ASSERT_EQ(m->initialize(), 0);
    std::unique_ptr<PhysicalDevice> candidate(makePd({.blockSize = 4096}));
    std::unique_ptr<PhysicalDevice> present(makePd({.blockSize = 4096}));
    std::unique_ptr<PhysicalDevice> missing(makePd({.blockSize = 512, .missing = true}));
    std::unique_ptr<PhysicalDevice> small(makePd({.blockSize = 512}));
    ArrayList<PhysicalDevice*> span(4);
    span.add(missing.get());
    span.add(present.get());
    EXPECT_EQ(m->isPdCompatibleWithSpan(candidate.get(), &span), 1);
    span.add(small.get());
    EXPECT_EQ(m->isPdCompatibleWithSpan(candidate.get(), &span), 0);
}

TEST_F(DriveMixMatrixRules, ConfigAllowedCodes)
{
    struct Case {
        const char* name;
        uint8_t vdCount, maxVd;
        std::vector<FakePdState> uncfg;
        int expected;
        uint8_t allowed, piIneligible;
    } cases[] = {
        {"limit reached", 4, 4, {}, 26, 0, 0},
        {"no configurable drive", 1, 4, {{.configurable = 0}}, 11, 0, 0},
        {"PI-ineligible before the first configurable",
         1,
         4,
         {{.configurable = 0, .piEligible = 0}, {.configurable = 1}},
         0,
         1,
         1},
        {"configurable first", 1, 4, {{.configurable = 1}, {.configurable = 0, .piEligible = 0}}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        FakeRmDataCreator::setup() = [&c](FakeRmData& d) {
            d.vdCount = c.vdCount;
            d.adapterState.maxVd = c.maxVd;
            for (const FakePdState& s : c.uncfg)
                d.uncfg.push_back(d.addDrive(s));
        };
        RaidManager* m = RaidManager::getInstance(&one.controller);
        ASSERT_EQ(m->initialize(), 0);
        uint8_t allowed = 9;
        uint8_t pi = 9;
        EXPECT_EQ(m->configAllowed(&allowed, &pi), c.expected) << c.name;
        EXPECT_EQ(allowed, c.allowed) << c.name;
        EXPECT_EQ(pi, c.piIneligible) << c.name;
        RaidManager::releaseAll();
    }
}

TEST_F(DriveMixMatrixRules, ConfigAllowedOnDgCodesAndTheLastErrorOnce)
{
    FakeRmDataCreator::setup() = [](FakeRmData& d) {
        d.vdCount = 4;
        d.adapterState.maxVd = 4;
    };
    RaidManager* m = RaidManager::getInstance(&one.controller);
    ASSERT_EQ(m->initialize(), 0);
    DiskGroup group(nullptr, nullptr);
    uint8_t allowed = 9;
    EXPECT_EQ(m->configAllowedOnDg(&group, &allowed), 26);
    EXPECT_EQ(allowed, 0);
    EXPECT_EQ(m->getLastCfgError(), 0x0201001Au);
    EXPECT_EQ(m->getLastCfgError(), 0u);
    // A last error outside the configuration codes is not handed out.
    CorError::setLastError(0x0302001A);
    EXPECT_EQ(m->getLastCfgError(), 0u);
    RaidManager::releaseAll();

    // A rebuilding member ends the check before the allowed flag is touched.
    FakeRmDataCreator::setup() = [](FakeRmData& d) { d.vdCount = 1; };
    m = RaidManager::getInstance(&one.controller);
    ASSERT_EQ(m->initialize(), 0);
    std::unique_ptr<PhysicalDevice> rebuilding(makePd({.fwState = 20}));
    std::unique_ptr<ArrayHmg> array(makeArray(100, 0));
    array->addPd(rebuilding.get());
    DiskGroup busy(nullptr, nullptr);
    busy.addArray(array.get());
    allowed = 9;
    EXPECT_EQ(m->configAllowedOnDg(&busy, &allowed), 28);
    EXPECT_EQ(allowed, 9);
    // An array without virtual drives.
    std::unique_ptr<ArrayHmg> empty(makeArray(100, 1));
    DiskGroup noVds(nullptr, nullptr);
    noVds.addArray(empty.get());
    EXPECT_EQ(m->configAllowedOnDg(&noVds, &allowed), 3);
}

TEST_F(DriveMixMatrixRules, ConfigurablePdListFiltersAndSorts)
{
    FakeRmDataCreator::setup() = [](FakeRmData& d) {
        d.uncfg.push_back(d.addDrive({.deviceId = 1, .coerced = 300, .intf = 2, .configurable = 1}));
        d.uncfg.push_back(d.addDrive({.deviceId = 2, .coerced = 100, .intf = 2, .configurable = 1}));
        d.uncfg.push_back(d.addDrive({.deviceId = 3, .coerced = 50, .intf = 2, .configurable = 0}));
    };
    RaidManager* m = RaidManager::getInstance(&one.controller);
    ASSERT_EQ(m->initialize(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(m->getConfigurablePdList(&list, 0), 0);
    ASSERT_EQ(list->getCount(), 2);
    uint16_t first = 0;
    list->get(0)->getDeviceId(&first);
    EXPECT_EQ(first, 2);
    delete list;
    list = nullptr;
    EXPECT_EQ(m->getConfigurablePdList(&list, 1), 12);
    EXPECT_EQ(list, nullptr);
}

TEST_F(DriveMixMatrixRules, DriveGroupFromSpans)
{
    SnapShotRaidManager* m = manager(one);
    ASSERT_EQ(m->initialize(), 0);
    std::unique_ptr<PhysicalDevice> u1(makePd({.deviceId = 1, .slot = 1, .fwState = 0, .configurable = 1}));
    std::unique_ptr<PhysicalDevice> u2(makePd({.deviceId = 2, .slot = 2, .fwState = 0, .configurable = 1}));
    std::unique_ptr<PhysicalDevice> u3(makePd({.deviceId = 3, .slot = 3, .fwState = 0, .configurable = 1}));
    std::unique_ptr<PhysicalDevice> c1(makePd({.deviceId = 4, .slot = 4}));
    std::unique_ptr<PhysicalDevice> epd(makePd({.deviceId = 5, .slot = 5, .epd = 1}));
    std::unique_ptr<PhysicalDevice> bad(makePd({.deviceId = 6, .slot = 6, .fwState = 1}));
    struct Case {
        const char* name;
        std::vector<std::vector<PhysicalDevice*>> spans;
        uint8_t allowUnequal;
        int expected;
    } cases[] = {
        {"all unconfigured", {{u1.get(), u2.get()}}, 0, 0},
        {"mixed", {{u1.get(), c1.get()}}, 0, 1},
        {"unequal spans", {{u1.get(), u2.get()}, {u3.get()}}, 0, 3},
        {"unequal allowed", {{u1.get(), u2.get()}, {u3.get()}}, 1, 0},
        {"EPD", {{epd.get()}}, 0, 2},
        {"unconfigured bad", {{bad.get()}}, 0, 2},
        {"configured outside any array", {{c1.get()}}, 0, 1},
        {"empty span", {{}}, 0, 7},
    };
    for (const Case& c : cases) {
        ArrayList<ArrayList<PhysicalDevice*>*> spans(4);
        for (const auto& span : c.spans) {
            auto* list = new ArrayList<PhysicalDevice*>(4);
            for (PhysicalDevice* pd : span)
                list->add(pd);
            spans.add(list);
        }
        DiskGroup* group = reinterpret_cast<DiskGroup*>(1);
        EXPECT_EQ(m->getDgFromPds(&spans, &group, c.allowUnequal), c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(group, nullptr) << c.name;
        }
        for (uint16_t i = 0; i < spans.getCount(); ++i)
            delete spans.get(i);
    }
    DiskGroup* group = nullptr;
    EXPECT_EQ(m->getDgFromPds(nullptr, &group, 0), 6);
    ArrayList<ArrayList<PhysicalDevice*>*> none(4);
    EXPECT_EQ(m->getDgFromPds(&none, &group, 0), 7);
}

}  // namespace
