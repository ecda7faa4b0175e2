// The virtual-drive creation requests over a simulated controller of eight
// unconfigured drives (five SAS hard disks, three SATA SSDs): the minimum
// size, strip masks, levels the drives can form, which drives a span takes,
// the sizes the spans allow, and a request on a drive group's free space.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SimRaid.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/UnCfgdVdOnFreeSpOnPd.h"
#include "model/UnCfgdVdOnFreshPd.h"

namespace {

const std::string kNoVds = std::string(MFI_E2E_TOPOLOGIES) + "/no-vds.json";
// The coerced size of the fixture's 2 TB drives, whole 64 KB strips.
constexpr uint64_t kDriveBlocks = 3906766848;

using namespace raid_level;

// One row of the minimum-size check: the size asked in KB, the drives over all spans together, the
// level, the strip code, the span count and the expected status, 0 for accepted or -1 for too
// small.
struct MinSize {
    uint64_t sizeKB;
    uint32_t drives;
    uint8_t level;
    uint32_t code;
    uint8_t spans;
    int expected;
};

TEST(VdCreationRequest, TheSmallestVirtualDriveHoldsOneStripOnEachDataDrive)
{
    // The minimum is the data drives times the strip. Code 7 is 64 KB, so four drives in RAID 5
    // need 3 * 64 = 192 KB: 256 passes and 128 does not. Eight drives in a two-span RAID 60 keep
    // four for data, so 256 KB is exactly enough and 255 is refused. At code 11 the strip is 1024
    // KB, which puts the limit at 3072.
    const MinSize cases[] = {
        {256, 4, kRaid5, 7, 1, 0},   {128, 4, kRaid5, 7, 1, -1},   {1, 2, kRaid0, 0, 1, 0},
        {1, 3, kRaid0, 0, 1, -1},    {64, 2, kRaid1, 7, 1, 0},     {63, 2, kRaid1, 7, 1, -1},
        {256, 8, kRaid60, 7, 2, 0},  {255, 8, kRaid60, 7, 2, -1},  {999, 4, kRaid5, 14, 1, -1},
        {3072, 4, kRaid5, 11, 1, 0}, {3071, 4, kRaid5, 11, 1, -1},
    };
    for (const MinSize& c : cases)
        EXPECT_EQ(UnConfiguredVd::isGreaterThanMinVdSize(c.sizeKB, c.drives, c.level, c.code, c.spans),
                  c.expected)
            << c.sizeKB << " KB, " << c.drives << " drives, level " << int{c.level} << ", code " << c.code;
    // A code stands for 2^(code - 1) KB, so 13 gives 4096. Code 14 has no size and yields all
    // ones, which is why the 999 KB row above is refused.
    uint32_t kb = 0;
    UnConfiguredVd::getStripeSize(13, &kb);
    EXPECT_EQ(kb, 4096u);
    UnConfiguredVd::getStripeSize(14, &kb);
    EXPECT_EQ(kb, 0xFFFFFFFFu);
}

// Holds a simulated controller, one request for fresh drives, and the span lists that the request
// only points to. Derived fixtures pass an edit that changes the controller's JSON before the
// simulation is built from it.
class FreshRequest : public ::testing::Test {
protected:
    explicit FreshRequest(const SimRaid::Edit& edit = {}) : sim(edit, kNoVds)
    {
        request.reset(UnCfgdVdOnFreshPd::create(sim.controller(0)));
    }
    ~FreshRequest() override
    {
        // The request goes first, while the lists it points to still exist. The spans and the
        // outer list belong to the fixture and are deleted here; the drives inside them are not.
        request.reset();
        for (auto* span : spans)
            delete span;
        delete lists;
    }
    PhysicalDevice* drive(uint8_t slot)
    {
        // The fixture addresses its drives by slot alone, with 252 as the enclosure in each
        // lookup.
        EnclSlotId id(252, slot);
        return sim.manager->getPd(&id);
    }
    // Spans of the fixture's slots, stored in the request.
    void layout(std::initializer_list<std::initializer_list<uint8_t>> slots)
    {
        // Call this at most once in a test: teardown deletes the single outer list held in this
        // pointer. The finished list is stored through the address that getSpanPdLists hands out.
        lists = new UnCfgdVdOnFreshPd::SpanLists(4);
        for (auto& span : slots) {
            spans.push_back(new ArrayList<PhysicalDevice*>(4));
            for (uint8_t slot : span)
                spans.back()->add(drive(slot));
            lists->add(spans.back());
        }
        *request->getSpanPdLists() = lists;
    }

    // Declared before the request, so it is built first and destroyed last; the request is created
    // from its controller.
    SimRaid sim;
    std::unique_ptr<UnCfgdVdOnFreshPd> request;
    std::vector<ArrayList<PhysicalDevice*>*> spans;
    UnCfgdVdOnFreshPd::SpanLists* lists = nullptr;
};

TEST_F(FreshRequest, TakesTheControllersDefaultsAndMasksStrips)
{
    ASSERT_EQ(sim.status, 0);
    ASSERT_TRUE(request);
    uint8_t strip = 0;
    request->getStripSize(&strip);
    // Strip code 7 is 64 KB, the default that both masks below are derived from.
    EXPECT_EQ(strip, 7);
    uint64_t mask = 0;
    request->getPdBlkSzMask(&mask, 512);
    // 64 KB is 128 blocks of 512 bytes, so the mask clears the low seven bits. With 4096-byte
    // blocks the strip is 16 blocks and only four bits are cleared.
    EXPECT_EQ(mask, ~uint64_t{0x7F});
    request->getPdBlkSzMask(&mask, 4096);
    EXPECT_EQ(mask, ~uint64_t{0xF});

    // Fifteen characters are the longest name taken. A refused name leaves the earlier one in
    // place, as the read below shows.
    EXPECT_EQ(request->setName("fifteen-chars-x"), 0);
    EXPECT_EQ(request->setName("sixteen-chars-xy"), -1);
    const char* name = nullptr;
    request->getName(&name);
    EXPECT_STREQ(name, "fifteen-chars-x");

    request->setRaidLevel(kRaid10);
    // The level has to be set before the count, because the count is adjusted to it: RAID 10
    // mirrors in pairs and turns 5 into 4, while RAID 5 keeps 5.
    request->setNumPds(5);
    uint8_t n = 0;
    request->getNumPds(&n);
    EXPECT_EQ(n, 4);
    request->setRaidLevel(kRaid5);
    request->setNumPds(5);
    request->getNumPds(&n);
    EXPECT_EQ(n, 5);
}

TEST_F(FreshRequest, KnowsTheLevelsItsDrivesCanForm)
{
    ASSERT_EQ(request->getCandidatePdList(nullptr), 0);
    // Five hard disks and three SSDs, which may not share a drive: five.
    ArrayList<unsigned char>* levels = nullptr;
    // The second argument selects the drive kind: 0 asks for the hard disks, 1 for the SSDs.
    ASSERT_EQ(request->getAllowedRaidLevels(&levels, 0), 0);
    std::vector<int> got;
    for (uint16_t i = 0; i < levels->getCount(); ++i)
        got.push_back(levels->get(i));
    delete levels;
    // RAID 50 and RAID 60 are absent because five drives cannot fill two spans of at least three.
    EXPECT_EQ(got, (std::vector<int>{kRaid0, kRaid1, kRaid5, kRaid6, kRaid00, kRaid10}));
    // Three SSDs are too few for a RAID 6.
    ASSERT_EQ(request->getAllowedRaidLevels(&levels, 1), 0);
    EXPECT_EQ(levels->getCount(), 4);
    delete levels;

    // Three SSDs may form a RAID 5, not a RAID 10.
    request->setRaidLevel(kRaid5);
    // Slot 3 is an SSD and slot 0 a hard disk. RAID 10 needs four drives, which the five hard
    // disks can supply and the three SSDs cannot.
    EXPECT_EQ(request->isDriveMixAllowed(drive(3)), 1);
    request->setRaidLevel(kRaid10);
    EXPECT_EQ(request->isDriveMixAllowed(drive(3)), 0);
    EXPECT_EQ(request->isDriveMixAllowed(drive(0)), 1);
}

TEST_F(FreshRequest, TakesADriveThatFitsTheLastSpan)
{
    ASSERT_EQ(request->getCandidatePdList(nullptr), 0);
    request->setRaidLevel(kRaid10);
    request->setNumPds(2);
    // With no spans laid out yet there is nothing to match, so the first drive is accepted.
    EXPECT_EQ(request->canAddPd(drive(0)), 1);
    layout({{0, 1}});
    EXPECT_EQ(request->canAddPd(drive(5)), 1);
    // A SATA SSD beside SAS hard disks.
    EXPECT_EQ(request->canAddPd(drive(3)), 0);
}

TEST_F(FreshRequest, SizesFollowTheSpansAndTheStrip)
{
    ASSERT_EQ(request->getCandidatePdList(nullptr), 0);
    request->setRaidLevel(kRaid5);
    request->setNumPds(3);
    layout({{0, 1, 2}});
    uint64_t max = 0;
    ASSERT_EQ(request->getMaxVdSize(&max), 0);
    // Three drives in RAID 5 leave two for data.
    EXPECT_EQ(max, 2 * kDriveBlocks);
    struct Size {
        uint64_t asked;
        uint64_t made;
    };
    // 100 GB, one block more, and the maximum itself.
    for (Size s : {Size{209715200, 209715200}, Size{209715201, 209715200}, Size{209715455, 209715200},
                   Size{209715456, 209715456}, Size{2 * kDriveBlocks, 2 * kDriveBlocks}}) {
        // Sizes round down to a full stripe of 2 data drives * 128 blocks = 256 blocks. An excess
        // of 1 or 255 blocks is dropped, and 256 more is kept as the next stripe.
        request->setSize(s.asked);
        uint64_t made = 0;
        ASSERT_EQ(request->getVdSize(&made), 0);
        EXPECT_EQ(made, s.made) << s.asked;
    }
    uint8_t valid = 0;
    request->setSize(209715200);
    EXPECT_EQ(request->validate(&valid), 0);
    EXPECT_EQ(valid, 1);
    // One block above the maximum fails, and the flag is cleared as well as the status set, so a
    // caller may look at either.
    request->setSize(max + 1);
    EXPECT_EQ(request->validate(&valid), -1);
    EXPECT_EQ(valid, 0);
}

TEST_F(FreshRequest, TheSpanCheckRefusesOddMirrorsAndUnequalSpans)
{
    ASSERT_EQ(request->getCandidatePdList(nullptr), 0);
    request->setRaidLevel(kRaid10);
    request->setNumPds(3);
    // Three drives cannot be split into mirror pairs, and slot 7 is an SSD among hard disks. Both
    // size getters have to refuse the layout.
    layout({{0, 1, 2}, {5, 6, 7}});
    uint64_t max = 0;
    EXPECT_EQ(request->getMaxVdSize(&max), -1);
    uint64_t size = 0;
    EXPECT_EQ(request->getVdSize(&size), -1);
}

TEST_F(FreshRequest, ALevelWithoutDataDrivesHasNoSize)
{
    ASSERT_EQ(request->getCandidatePdList(nullptr), 0);
    request->setRaidLevel(kRaid6);
    request->setNumPds(2);
    layout({{0, 1}});
    uint64_t size = 0;
    EXPECT_NE(request->getMaxVdSize(&size), 0);
    // The all-ones mask rounds nothing away, so these refusals come from the drive count alone:
    // RAID 6 gives both drives to parity, RAID 5 gives up its only one, and RAID 0 has none.
    EXPECT_FALSE(alignedSpanShare(kRaid6, 2, 1000, ~uint64_t{0}, &size));
    EXPECT_FALSE(alignedSpanShare(kRaid5, 1, 1000, ~uint64_t{0}, &size));
    EXPECT_FALSE(alignedSpanShare(kRaid0, 0, 1000, ~uint64_t{0}, &size));
    EXPECT_FALSE(spanCapacity(kRaid5, 1, 1000, &size));
}

class Oem2Request : public FreshRequest {
protected:
    Oem2Request() : FreshRequest([](nlohmann::json& c) { c["oem"] = 2; }) {}
};

TEST_F(Oem2Request, WritesBackOnceTheLevelIsSet)
{
    ASSERT_TRUE(request);
    request->setWritePolicy(1);
    // Setting the level overrides the policy set just before it, so the order of these two calls
    // matters. The 9 below shows that the getter really wrote the 0.
    request->setRaidLevel(kRaid1);
    uint8_t write = 9;
    request->getWritePolicy(&write);
    EXPECT_EQ(write, 0);
}

class FourKRequest : public FreshRequest {
protected:
    FourKRequest()
        : FreshRequest([](nlohmann::json& c) {
              for (auto& d : c["drives"]) {
                  d["blockSize"] = 4096;
                  // 488378646 blocks of 4096 bytes are as many bytes as 3907029168 blocks of 512,
                  // so only the block size changes, not the capacity.
                  d["sizeBlocks"] = 488378646;
              }
          })
    {
    }
};

TEST_F(FourKRequest, AlignsToTheStripIn4096ByteBlocks)
{
    ASSERT_EQ(request->getCandidatePdList(nullptr), 0);
    request->setRaidLevel(kRaid0);
    request->setNumPds(1);
    layout({{6}});
    // 8 GB of 4096-byte blocks, one block over.
    request->setSize(2097153);
    uint64_t made = 0;
    ASSERT_EQ(request->getVdSize(&made), 0);
    // One data drive makes the stripe a single strip of 16 blocks, so the extra block is dropped.
    EXPECT_EQ(made, 2097152u);
}

// A RAID 50 of two arrays of three drives whose first 100 GB per drive are
// taken; without the secondary level 3, which would take the arrays whole.
void raid50(nlohmann::json& c)
{
    c["arrays"] = {{{"ref", 0}, {"drives", {0, 1, 2}}}, {{"ref", 1}, {"drives", {5, 6, 7}}}};
    for (int id : {0, 1, 2, 5, 6, 7})
        c["drives"][id]["state"] = "Onln";
    // Slot 7 is an SSD in the fixture. It becomes a SAS hard disk here so that the second array
    // has drives of one kind.
    c["drives"][7]["interface"] = "SAS";
    c["drives"][7]["media"] = "HDD";
    c["drives"][7]["sizeBlocks"] = 3907029168;
    c["virtualDrives"] = {{{"targetId", 0},
                           {"raidLevel", 50},
                           {"srl", 0},
                           {"arrays", {0, 1}},
                           {"startBlock", 0},
                           {"spanBlocks", 209715200},
                           {"stripSizeKB", 64}}};
}

TEST(FreeSpaceRequest, OnARaid50GroupTakesOnlyRaid50)
{
    SimRaid sim(raid50, kNoVds);
    ASSERT_EQ(sim.status, 0);
    ArrayList<DiskGroup*>* groups = nullptr;
    ASSERT_EQ(sim.manager->getDiskGroupList(&groups), 0);
    ASSERT_EQ(groups->getCount(), 1);
    std::unique_ptr<UnCfgdVdOnFreeSpOnPd> request(
        UnCfgdVdOnFreeSpOnPd::create(sim.controller(0), groups->get(0)));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->hasVd(), 0);
    ArrayList<unsigned char>* levels = nullptr;
    ASSERT_EQ(request->getAllowedRaidLevels(&levels, 0), 0);
    ASSERT_EQ(levels->getCount(), 1);
    EXPECT_EQ(levels->get(0), kRaid50);
    delete levels;

    ArrayList<ArraySpaceInfo*>* regions = nullptr;
    ASSERT_EQ(request->getFreeSpaceList(&regions), 0);
    ASSERT_EQ(regions->getCount(), 1);
    // The free region starts directly behind the 209715200 blocks the existing virtual drive takes
    // on each drive.
    EXPECT_EQ(regions->get(0)->getStartBlock(), 209715200u);
    // The region has to be chosen before sizes are asked for, since they are computed from it.
    request->setFreeSpace(regions->get(0));
    uint64_t max = 0;
    ASSERT_EQ(request->getMaxVdSize(&max), 0);
    // Two spans of two data drives each, times what is left on a drive.
    EXPECT_EQ(max, 2 * 2 * (kDriveBlocks - 209715200));
    request->setSize(max / 2 + 1);
    uint64_t made = 0;
    ASSERT_EQ(request->getVdSize(&made), 0);
    // A full stripe is 2 spans * 2 data drives * 128 blocks = 512 blocks, so the odd block asked
    // for above cannot remain.
    EXPECT_EQ(made % (2 * 2 * 128), 0u);
    request->setSize(made);
    uint8_t valid = 0;
    EXPECT_EQ(request->validate(&valid), 0);
    EXPECT_EQ(valid, 1);
    deleteRegionList(regions);
}

}  // namespace
