// The layout of an array's blocks, its free space and usable sizes, and the
// array data of both record forms.
#include <gtest/gtest.h>

#include <cstring>

#include "mfi/ArrayDataMfi.h"
#include "records/mfi/ZrConfig.h"
#include "tests/model/ModelFakes.h"
#include "tests/transport/CaptureDp.h"

namespace {

class ArrayLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeRmDataCreator::setup() = [this](FakeRmData& d) { d.adapterState = adapter; };
        FakeRmDataCreator::install();
    }
    void TearDown() override
    {
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
    }
    // An array of the given size with drives members and the given VDs.
    ArrayHmg* build(uint64_t size, int drives, std::vector<FakeVdState> vds)
    {
        ArrayHmg* array = makeArray(size, 0, &c.controller);
        for (int i = 0; i < drives; ++i) {
            pds.emplace_back(makePd({.deviceId = static_cast<uint16_t>(i)}));
            addMember(array, pds.back().get());
        }
        for (const FakeVdState& s : vds) {
            this->vds.emplace_back(makeVd(s, &c.controller));
            addSpan(this->vds.back().get(), array, s.startBlock, s.dataSize);
        }
        owned.emplace_back(array);
        return array;
    }
    struct Region {
        uint64_t start, blocks;
        int vd;
    };
    std::vector<Region> regions(RegionList* list)
    {
        std::vector<Region> out;
        for (uint16_t i = 0; i < list->getCount(); ++i) {
            ArraySpaceInfo* r = list->get(i);
            int index = -1;
            for (size_t k = 0; k < vds.size(); ++k)
                if (vds[k].get() == r->getVd())
                    index = static_cast<int>(k);
            out.push_back({r->getStartBlock(), r->getNumBlocks(), index});
        }
        return out;
    }

    FakeAdapterState adapter;
    FakeController c;
    std::vector<std::unique_ptr<PhysicalDevice>> pds;
    std::vector<std::unique_ptr<VirtualDisk>> vds;
    std::vector<std::unique_ptr<Array>> owned;
};

TEST_F(ArrayLayout, RegionsInBlockOrderWithFreeSpaceBetween)
{
    // Listed second-first: the layout sorts by start block.
    ArrayHmg* array = build(400, 2,
                            {{.prl = 0, .drivesPerSpan = 2, .startBlock = 200, .dataSize = 200},
                             {.prl = 0, .drivesPerSpan = 2, .startBlock = 0, .dataSize = 200}});
    RegionList* layout = nullptr;
    ASSERT_EQ(array->getSpaceUsageInfo(&layout), 0);
    auto got = regions(layout);
    deleteRegionList(layout);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].start, 0u);
    EXPECT_EQ(got[0].blocks, 100u);
    EXPECT_EQ(got[0].vd, 1);
    EXPECT_EQ(got[1].start, 100u);
    EXPECT_EQ(got[1].vd, -1);
    EXPECT_EQ(got[2].start, 200u);
    EXPECT_EQ(got[2].vd, 0);
    EXPECT_EQ(got[3].start, 300u);
    EXPECT_EQ(got[3].blocks, 100u);
    EXPECT_EQ(got[3].vd, -1);

    RegionList* free = nullptr;
    ASSERT_EQ(array->getFreeSpaceList(&free), 0);
    auto freeRegions = regions(free);
    deleteRegionList(free);
    ASSERT_EQ(freeRegions.size(), 2u);
    EXPECT_EQ(freeRegions[0].start, 100u);
    EXPECT_EQ(freeRegions[1].start, 300u);
}

TEST_F(ArrayLayout, FootprintsByRaidLevel)
{
    struct Case {
        const char* name;
        uint64_t arraySize;
        FakeVdState vd;
        uint8_t srl03;
        uint64_t footprint;
        int freeStatus;
    } cases[] = {
        {"RAID 5 fills the array", 100, {.prl = 5, .drivesPerSpan = 4, .dataSize = 300}, 0, 100, 13},
        {"RAID 1 of two drives", 300, {.prl = 1, .drivesPerSpan = 2, .dataSize = 100}, 0, 100, 0},
        {"RAID 6", 300, {.prl = 6, .drivesPerSpan = 5, .dataSize = 300}, 0, 100, 0},
        {"two spans with SRL 03 take the array",
         500,
         {.prl = 1, .spanDepth = 2, .drivesPerSpan = 2, .dataSize = 100},
         1,
         500,
         13},
    };
    for (const Case& c : cases) {
        adapter.srl03 = c.srl03;
        ArrayHmg* array = build(c.arraySize, 4, {c.vd});
        RegionList* layout = nullptr;
        ASSERT_EQ(array->getSpaceUsageInfo(&layout), 0) << c.name;
        EXPECT_EQ(layout->get(0)->getNumBlocks(), c.footprint) << c.name;
        deleteRegionList(layout);
        RegionList* free = nullptr;
        EXPECT_EQ(array->getFreeSpaceList(&free), c.freeStatus) << c.name;
        deleteRegionList(free);
        RaidManager::releaseAll();
    }
}

TEST_F(ArrayLayout, SingleSpannedVdWithoutEnhancedRaid1eIsOneRegion)
{
    ArrayHmg* array =
        build(1000, 2, {{.prl = 1, .srl = 3, .spanDepth = 2, .startBlock = 10, .dataSize = 600}});
    RegionList* layout = nullptr;
    ASSERT_EQ(array->getSpaceUsageInfo(&layout), 0);
    ASSERT_EQ(layout->getCount(), 1);
    EXPECT_EQ(layout->get(0)->getStartBlock(), 10u);
    EXPECT_EQ(layout->get(0)->getNumBlocks(), 600u);
    deleteRegionList(layout);
    RegionList* free = nullptr;
    EXPECT_EQ(array->getFreeSpaceList(&free), 13);
}

TEST_F(ArrayLayout, UnknownLevelAndNewArrayAreRefused)
{
    ArrayHmg* odd = build(400, 2, {{.prl = 17, .drivesPerSpan = 2, .dataSize = 100}});
    RegionList* layout = nullptr;
    EXPECT_EQ(odd->getSpaceUsageInfo(&layout), -1);
    ArraySpaceInfo region(0, 1000, nullptr);
    uint64_t usable = 0;
    EXPECT_EQ(odd->getUsableSize(&region, &usable), -1);

    std::unique_ptr<ArrayHmg> fresh(makeArray(0, 0, &c.controller, true));
    uint64_t size = 0;
    uint16_t ref = 0;
    ArrayList<PhysicalDevice*>* members = nullptr;
    EXPECT_EQ(fresh->getSize(&size), -1);
    EXPECT_EQ(fresh->getArrayRef(&ref), -1);
    EXPECT_EQ(fresh->getPdList(&members), -1);
    EXPECT_EQ(fresh->getSpaceUsageInfo(&layout), -1);
    EXPECT_EQ(fresh->getFreeSpaceList(&layout), -1);
}

TEST_F(ArrayLayout, UsableSizeOfARegion)
{
    struct Case {
        uint8_t prl;
        int drives;
        uint64_t expected;
    } cases[] = {{0, 3, 3000}, {1, 3, 1500}, {5, 4, 3000}, {6, 4, 2000}};
    for (const Case& k : cases) {
        ArrayHmg* array = build(5000, k.drives, {{.prl = k.prl, .drivesPerSpan = 4, .dataSize = 10}});
        ArraySpaceInfo region(0, 1000, nullptr);
        uint64_t usable = 0;
        EXPECT_EQ(array->getUsableSize(&region, &usable), 0);
        EXPECT_EQ(usable, k.expected) << int(k.prl);
    }
}

TEST_F(ArrayLayout, SmallestDriveSkipsMissingAndExpandSendsIt)
{
    // Drives outlive the arrays, as the drive cache outlives the graph.
    std::unique_ptr<PhysicalDevice> a(makePd({.coerced = 500}));
    std::unique_ptr<PhysicalDevice> b(makePd({.coerced = 300}));
    std::unique_ptr<PhysicalDevice> gone(makePd({.coerced = 100, .missing = true}));
    std::unique_ptr<ArrayHmg> array(makeArray(100, 0));
    array->addPd(a.get());
    array->addPd(gone.get());
    array->addPd(b.get());
    uint64_t smallest = 0;
    ASSERT_EQ(array->getSmallestPdSize(&smallest), 0);
    EXPECT_EQ(smallest, 300u);
    ASSERT_EQ(array->expandArray(), 0);
    EXPECT_EQ(static_cast<FakeArrayData*>(array->getData())->size, 300u);

    std::unique_ptr<ArrayHmg> allGone(makeArray(100, 1));
    allGone->addPd(gone.get());
    ASSERT_EQ(allGone->getSmallestPdSize(&smallest), 0);
    EXPECT_EQ(smallest, 0u);
}

// Both array forms answer; the extended one is not taken for a new array.
TEST(ArrayLayoutRecords, ArrayDataReadsEitherForm)
{
    ZR_ARRAY standard{};
    uint64_t size = 0x20000000;
    std::memcpy(&standard, &size, sizeof size);
    standard.arrayRef = 3;
    ZR_ARRAY_EXT extended{};
    uint64_t bigger = 0x123456789ULL;
    std::memcpy(&extended, &bigger, sizeof bigger);
    extended.arrayRef = 7;

    ArrayDataMfi none(nullptr, new ArrayIdMfi(1));
    uint8_t isNew = 0;
    uint64_t got = 0;
    EXPECT_EQ(none.isNewArray(&isNew), 0);
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(none.getSize(&got), -1);

    ArrayDataMfi first(nullptr, new ArrayIdMfi(3));
    first.setArrayRecord(&standard);
    uint16_t ref = 0;
    EXPECT_EQ(first.isNewArray(&isNew), 0);
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(first.getSize(&got), 0);
    EXPECT_EQ(got, 0x20000000u);
    EXPECT_EQ(first.getArrayRef(&ref), 0);
    EXPECT_EQ(ref, 3);

    ArrayDataMfi second(nullptr, new ArrayIdMfi(7));
    second.setArrayRecordExt(&extended);
    EXPECT_EQ(second.isNewArray(&isNew), 0);
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(second.getSize(&got), 0);
    EXPECT_EQ(got, 0x123456789ULL);
    EXPECT_EQ(second.getArrayRef(&ref), 0);
    EXPECT_EQ(ref, 7);
}

TEST(ArrayLayoutRecords, SetSizeSendsTheWholeRecord)
{
    CaptureController capture;
    ZR_ARRAY standard{};
    standard.arrayRef = 2;
    ArrayDataMfi data(&capture.controller, new ArrayIdMfi(2));
    data.setArrayRecord(&standard);
    uint64_t size = 0x20000000;
    ASSERT_EQ(data.setSize(&size), 0);
    ASSERT_EQ(CaptureDp::calls().size(), 1u);
    const std::vector<uint8_t>& dcmd = CaptureDp::calls()[0].data;
    EXPECT_EQ(u32At(dcmd, 0), 288u);
    EXPECT_EQ(u32At(dcmd, 4), 0x04060000u);
    uint64_t written = 0;
    std::memcpy(&written, &standard, sizeof written);
    EXPECT_EQ(written, 0x20000000u);
}

TEST(ArrayLayoutAdapter, SscSizeLimit)
{
    struct Case {
        uint16_t maximum, current;
        uint8_t applies, reached;
    } cases[] = {{0, 0, 0, 0}, {100, 40, 1, 0}, {100, 100, 1, 1}, {100, 120, 0, 0}};
    for (const Case& c : cases) {
        FakeAdapterState state{.maxSsc = c.maximum, .currentSsc = c.current};
        Adapter adapter(new FakeAdapterData(&state), nullptr);
        uint8_t applies = 9;
        uint8_t reached = 9;
        EXPECT_EQ(adapter.checkSSCSizeLimit(&applies, &reached), 0);
        EXPECT_EQ(applies, c.applies) << c.maximum << "/" << c.current;
        EXPECT_EQ(reached, c.reached) << c.maximum << "/" << c.current;
    }
}

}  // namespace
