// The configuration record: the checked view every reader walks it through,
// and the records the two adds build and send (CFG_ADD), captured from a
// scripted firmware.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "mfi/ConfigView.h"
#include "mfi/MfiData.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdIdMfi.h"
#include "mfi/VdDataMfi.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Two of each of the first two sections and one spare, so that an error in a record's size moves
// the sections after it. The offsets kLd0 and kSpare0 below hold for this sample in the standard
// layout.
std::vector<uint8_t> sample(bool extended)
{
    return ConfigBuilder()
        .array(0, {0, 1, 2})
        .array(1, {3, 4})
        .ld(0, 1, 5, {{0, 0, 5000}})
        .ld(1, 1, 1, {{1, 0, 4000}})
        .spare(5, 1, {0, 1})
        .build(extended);
}

struct ViewCase {
    const char* name;
    // How the record is written, against how the view is told to read it; the two differ in the
    // cases that mix the layouts.
    bool extendedRecord;
    bool extendedWalker;
    // Changes the finished record in place. A null one leaves it as built, and the test checks for
    // that, since calling an empty std::function throws.
    std::function<void(std::vector<uint8_t>&)> spoil;
    bool valid;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// Copies bytes, so the offset need not be aligned. It has to lie within the record, as nothing
// checks it.
void put16(std::vector<uint8_t>& r, size_t at, uint16_t v) { std::memcpy(r.data() + at, &v, sizeof v); }

// 32 + 2 * 288 = 608, behind the two arrays of the sample; the spare then starts at 608 + 2 * 256
// = 1120.
constexpr size_t kLd0 = kZrConfigHeaderSize + 2 * sizeof(ZR_ARRAY);
constexpr size_t kSpare0 = kLd0 + 2 * sizeof(ZR_LD_CONFIG);

class ConfigRecordView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ConfigRecordView, IsValidOnlyWhenEverySectionFits)
{
    std::vector<uint8_t> record = sample(GetParam().extendedRecord);
    if (GetParam().spoil)
        GetParam().spoil(record);
    ConfigView view(record.data(), static_cast<uint32_t>(record.size()), GetParam().extendedWalker);
    EXPECT_EQ(view.valid(), GetParam().valid);
    // An invalid view acts as an empty one: a count of 0 and null records, so a reader that loops
    // over the counts walks nothing.
    if (!view.valid()) {
        EXPECT_EQ(view.arrayCount(), 0u);
        EXPECT_EQ(view.ld(0), nullptr);
        EXPECT_EQ(view.spare(0), nullptr);
    }
}

// The bare offsets are header fields: 4 is the array count, 10 the size of an LD record and 14
// that of a spare record. Counts are tried at their limit and one above: 32 drives and 8 spans
// pass, 33 and 9 do not. A count of 32 in an array built with 3 drives is valid, because the
// record has room for 32 entries. Three arrays instead of two would need 288 bytes more than there
// are.
INSTANTIATE_TEST_SUITE_P(
    ConfigRecord, ConfigRecordView,
    ::testing::Values(
        ViewCase{"Standard", false, false, nullptr, true}, ViewCase{"Extended", true, true, nullptr, true},
        ViewCase{"ExtendedRecordStandardWalker", true, false, nullptr, false},
        ViewCase{"StandardRecordExtendedWalker", false, true, nullptr, false},
        ViewCase{"LdRecordOf255", false, false, [](auto& r) { put16(r, 10, 255); }, false},
        ViewCase{"SpareRecordOf41", false, false, [](auto& r) { put16(r, 14, 41); }, false},
        ViewCase{"OneByteShort", false, false, [](auto& r) { r.pop_back(); }, false},
        ViewCase{"MoreArraysThanBytes", false, false, [](auto& r) { put16(r, 4, 3); }, false},
        ViewCase{"NoHeader", false, false, [](auto& r) { r.resize(20); }, false},
        ViewCase{"ThirtyTwoDrives", false, false,
                 [](auto& r) { r[kZrConfigHeaderSize + offsetof(ZR_ARRAY, driveCount)] = 32; }, true},
        ViewCase{"ThirtyThreeDrives", false, false,
                 [](auto& r) { r[kZrConfigHeaderSize + offsetof(ZR_ARRAY, driveCount)] = 33; }, false},
        ViewCase{"ExtendedThirtyThreeDrives", true, true,
                 [](auto& r) { put16(r, kZrConfigHeaderSize + offsetof(ZR_ARRAY_EXT, driveCount), 33); },
                 false},
        ViewCase{"EightSpans", false, false,
                 [](auto& r) { r[kLd0 + offsetof(ZR_LD_CONFIG, parameters.spanDepth)] = 8; }, true},
        ViewCase{"NineSpans", false, false,
                 [](auto& r) { r[kLd0 + offsetof(ZR_LD_CONFIG, parameters.spanDepth)] = 9; }, false},
        ViewCase{"SeventeenSpareArrays", false, false,
                 [](auto& r) { r[kSpare0 + offsetof(ZR_SPARE, arrayCount)] = 17; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigRecord, BothLayoutsNameTheSameDrivesAndReferences)
{
    std::vector<uint8_t> standard = sample(false);
    std::vector<uint8_t> extended = sample(true);
    ConfigView a(standard.data(), static_cast<uint32_t>(standard.size()), false);
    ConfigView b(extended.data(), static_cast<uint32_t>(extended.size()), true);
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    ASSERT_EQ(a.arrayCount(), b.arrayCount());
    // The entries lie 8 bytes apart in the standard layout and 16 in the extended one, yet the
    // accessors have to give the same drives.
    for (uint32_t i = 0; i < a.arrayCount(); ++i) {
        EXPECT_EQ(a.arrayRef(i), b.arrayRef(i));
        ASSERT_EQ(a.driveCount(i), b.driveCount(i));
        for (uint32_t k = 0; k < a.driveCount(i); ++k)
            EXPECT_EQ(a.driveDeviceId(i, k), b.driveDeviceId(i, k));
    }
    // The second LD and the spare lie behind the arrays, so they are found only if the array size
    // of the layout is used: the LDs start at 608 in one record and at 32 + 2 * 544 = 1120 in the
    // other.
    EXPECT_EQ(a.ld(1)->properties.ldRef.targetId, b.ld(1)->properties.ldRef.targetId);
    EXPECT_EQ(a.spare(0)->arrayRef[1], b.spare(0)->arrayRef[1]);
    // The header-form view takes the layout the record gives.
    EXPECT_TRUE(ConfigView(extended.data(), static_cast<uint32_t>(extended.size())).extended());
}

TEST(ConfigRecord, FillPoliciesSetsTheCachePolicyBits)
{
    // A null controller will do, as filling the policies sends no request.
    MfiData data(nullptr);
    AddVdParams all;
    all.readPolicy = 0;
    all.writePolicy = 0;
    all.ioPolicy = 0;
    all.badBbuWriteCache = 1;
    all.stripSize = 9;
    // Starts with bits that do not belong in the result. Bits merely added to 0xAA would give 0xFF
    // and not 0x75, so the byte has to be replaced as a whole.
    uint8_t policy = 0xAA;
    uint8_t strip = 0;
    EXPECT_EQ(data.fillPolicies(&all, &policy, &strip), 0);
    EXPECT_EQ(policy, 0x75);
    EXPECT_EQ(strip, 9);
    AddVdParams none;
    // The other way round for each field: 0 was the value that set bits for read, write and io,
    // while badBbuWriteCache sets its bit with 1. The byte still holds 0x75 here and has to end at
    // 0.
    none.readPolicy = 2;
    none.writePolicy = 1;
    none.ioPolicy = 1;
    none.badBbuWriteCache = 0;
    EXPECT_EQ(data.fillPolicies(&none, &policy, &strip), 0);
    EXPECT_EQ(policy, 0x00);
}

// The drives 10..17 in enclosure 252, slots 0..7; the cached configuration
// holds arrays of the given references on drives 0..3.
class ConfigRecordAdd : public ::testing::Test {
protected:
    // Sets up the devices, then the configuration, and last has data read both, so that the adds
    // work on a cached record. The extended argument changes the record's layout alone; no
    // controller flag is set for it.
    void prepare(bool extended, std::vector<uint16_t> refs = {0, 1})
    {
        for (uint16_t i = 0; i < 4; ++i)
            fw.addDevice(i, 251, static_cast<uint8_t>(i), 0x18).seqNum = static_cast<uint16_t>(40 + i);
        for (uint16_t i = 0; i < 8; ++i) {
            _ZR_PD_INFO& info =
                fw.addDevice(static_cast<uint16_t>(10 + i), 252, static_cast<uint8_t>(i), 0x00);
            info.seqNum = static_cast<uint16_t>(20 + i);
            // Each drive is 1000 blocks smaller than the one before, so the last drive of a new
            // array decides the array's size.
            info.coercedSize = 2000000 - 1000 * i;
        }
        ConfigBuilder builder;
        // Array i gets drives 2i and 2i + 1: references {4, 7} put drives 0 and 1 in array 4 and
        // drives 2 and 3 in array 7. With four drives made above, two references are the most.
        for (size_t i = 0; i < refs.size(); ++i)
            builder.array(refs[i], {static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * i + 1)}, 777777);
        builder.ld(0, 1, 1, {{refs[0], 0, 1000}});
        fw.config = builder.build(extended);
        ZR_PD_LIST* list = nullptr;
        ZR_CONFIG_DATA* record = nullptr;
        // An ASSERT ends this helper and not the test that called it; the failure is still
        // recorded.
        ASSERT_EQ(data.getZrPdList(&list), 0);
        ASSERT_EQ(data.getZrCfgData(&record, 0), 0);
    }
    // The drives are named by enclosure and slot. The list stays with owned, which frees it in
    // TearDown, and the returned parameters just point at it. The newVdId an add fills in is not
    // covered by this, so the tests delete it.
    AddVdParams request(uint8_t level, std::vector<std::pair<uint16_t, uint16_t>> slots, uint64_t size = 1000)
    {
        AddVdParams r;
        r.raidLevel = level;
        r.size = size;
        r.drives = new ArrayList<EnclSlotId*>(4);
        for (auto [enclosure, slot] : slots)
            r.drives->add(new EnclSlotId(enclosure, slot));
        owned.emplace_back(r.drives);
        return r;
    }
    // The one record sent.
    std::vector<uint8_t> added()
    {
        // An empty record is returned when nothing was sent, so that callers can stop with an
        // ASSERT before they read from it.
        std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_CFG_ADD);
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? std::vector<uint8_t>{} : sent[0].data;
    }
    // The LD follows the header and the given number of arrays: with one array at 32 + 288 = 320,
    // or at 32 + 544 = 576 in the extended layout. The reference points into r, so r has to
    // outlive it.
    static const ZR_LD_CONFIG& ldOf(const std::vector<uint8_t>& r, size_t arrays, bool extended)
    {
        return *reinterpret_cast<const ZR_LD_CONFIG*>(
            r.data() + kZrConfigHeaderSize + arrays * (extended ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY)));
    }
    void TearDown() override
    {
        // Freeing the lists alone would leave their EnclSlotId objects behind. release() gives up
        // the pointer first, or the list would be deleted twice.
        for (auto& list : owned)
            deleteWithElements(list.release());
    }

    ScriptedFirmware fw;
    // Declared after fw, whose controller it is given: members are made in this order and
    // destroyed in reverse.
    MfiData data{fw.controller()};
    std::vector<std::unique_ptr<ArrayList<EnclSlotId*>>> owned;
};

struct LevelCase {
    const char* name;
    uint8_t level;
    int drives;
    // The level as the record carries it, which is not always the one asked for: level 1 on four
    // drives is written as 0x11.
    uint8_t prl;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class ConfigRecordAddLevel : public ConfigRecordAdd, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ConfigRecordAddLevel, WritesThePrimaryLevel)
{
    prepare(false);
    std::vector<std::pair<uint16_t, uint16_t>> slots;
    for (int i = 0; i < GetParam().drives; ++i)
        slots.push_back({252, static_cast<uint16_t>(i)});
    AddVdParams r = request(GetParam().level, slots);
    ASSERT_EQ(data.addVd(&r), 0);
    delete r.newVdId;
    std::vector<uint8_t> record = added();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(ldOf(record, 1, false).parameters.prl, GetParam().prl);
    // The request has a single span, so all its drives are in that one.
    EXPECT_EQ(ldOf(record, 1, false).parameters.drivesPerSpan, GetParam().drives);
}

// The two cases of level 1 differ in the number of drives alone, which shows that the count
// decides between 1 and 0x11.
INSTANTIATE_TEST_SUITE_P(ConfigRecord, ConfigRecordAddLevel,
                         ::testing::Values(LevelCase{"Raid1TwoDrives", 1, 2, 1},
                                           LevelCase{"Raid1FourDrivesIs1E", 1, 4, 0x11},
                                           LevelCase{"Raid5", 5, 3, 5}, LevelCase{"Raid0", 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigRecordAdd, BlocksPerDriveAreCutToTheStrip)
{
    prepare(false);
    // Of five RAID 5 drives four hold data, so 1000 blocks are 250 on each. Strip size 4 means 2^4
    // = 16 blocks, and 250 is cut to 15 strips, which is 240 blocks.
    AddVdParams r = request(5, {{252, 0}, {252, 1}, {252, 2}, {252, 3}, {252, 4}}, 1000);
    r.stripSize = 4;
    ASSERT_EQ(data.addVd(&r), 0);
    delete r.newVdId;
    std::vector<uint8_t> record = added();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(ldOf(record, 1, false).spans[0].numBlocks, 240u);
}

TEST_F(ConfigRecordAdd, FreshDrivesMakeANewArrayOnline)
{
    prepare(false);
    AddVdParams r = request(1, {{252, 2}, {252, 3}});
    ASSERT_EQ(data.addVd(&r), 0);
    std::vector<uint8_t> record = added();
    // 32 + 288 + 256 = 576 bytes: the record sent carries the new array and LD, not the arrays and
    // the LD of the cached configuration.
    ASSERT_EQ(record.size(), kZrConfigHeaderSize + sizeof(ZR_ARRAY) + sizeof(ZR_LD_CONFIG));
    const auto& h = *reinterpret_cast<const ZR_CONFIG_DATA*>(record.data());
    EXPECT_EQ(h.size, record.size());
    EXPECT_EQ(h.arrayCount, 1);
    EXPECT_EQ(h.logDrvCount, 1);
    const auto& array = *reinterpret_cast<const ZR_ARRAY*>(record.data() + kZrConfigHeaderSize);
    // References 0 and 1 are held by the cached arrays, so 2 is the first free one.
    EXPECT_EQ(array.arrayRef, 2);
    EXPECT_EQ(array.driveCount, 2);
    // The smaller of the two drives: slot 2 has 1998000 blocks and slot 3 has 1997000.
    EXPECT_EQ(array.size, 2000000u - 3000);
    EXPECT_EQ(array.drives[0].deviceId, 12);
    // Slot 2 is device 12, with sequence number 20 + 2 = 22 as the firmware reported it.
    EXPECT_EQ(array.drives[0].seqNum, 22);
    EXPECT_EQ(array.drives[1].deviceId, 13);
    // The drives themselves are in state 0x00; the entries carry the state they are to have as
    // members.
    EXPECT_EQ(array.drives[0].fwState, 0x18);
    EXPECT_EQ(array.drives[1].fwState, 0x18);
    const ZR_LD_CONFIG& ld = ldOf(record, 1, false);
    // Target id 0 is taken by the cached configuration.
    EXPECT_EQ(ld.properties.ldRef.targetId, 1);
    ASSERT_NE(r.newVdId, nullptr);
    EXPECT_EQ(r.newVdId->getTargetId(), 1);
    // The LD finds its array by reference and not by position: the array is first in this record
    // and still has to be named 2.
    EXPECT_EQ(ld.spans[0].arrayRef, 2);
    EXPECT_EQ(ld.parameters.spanDepth, 1);
    EXPECT_EQ(ld.parameters.state, 3);
    delete r.newVdId;
}

// References that leave a gap: the new array takes the free one, not the
// array count, which an array already holds.
TEST_F(ConfigRecordAdd, ANewArrayTakesAReferenceNoArrayHolds)
{
    prepare(false, {0, 2});
    AddVdParams r = request(1, {{252, 2}, {252, 3}});
    ASSERT_EQ(data.addVd(&r), 0);
    delete r.newVdId;
    std::vector<uint8_t> record = added();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(reinterpret_cast<const ZR_ARRAY*>(record.data() + kZrConfigHeaderSize)->arrayRef, 1);
    // The span has to name the reference chosen for the array, or the LD would lie on another one.
    EXPECT_EQ(ldOf(record, 1, false).spans[0].arrayRef, 1);
}

TEST_F(ConfigRecordAdd, AConfiguredDriveReusesItsArray)
{
    prepare(false, {4, 7});
    fw.pdInfo[2].fwState = 0x18;
    // Drives 2 and 3 hold the array of reference 7 (index 1).
    AddVdParams r = request(1, {{251, 2}, {251, 3}});
    ASSERT_EQ(data.addVd(&r), 0);
    delete r.newVdId;
    // This is the position in the cached record; the reference of the array there is 7, and that
    // is what the record sent must carry.
    EXPECT_EQ(data.getFoundArrayIndex(), 1);
    std::vector<uint8_t> record = added();
    ASSERT_FALSE(record.empty());
    const auto& array = *reinterpret_cast<const ZR_ARRAY*>(record.data() + kZrConfigHeaderSize);
    EXPECT_EQ(array.arrayRef, 7);
    // The size comes from the cached array, not from the drives' own sizes, which count only for a
    // new array.
    EXPECT_EQ(array.size, 777777u);
    EXPECT_EQ(array.drives[0].fwState, 0x18);
    // Drive 3 carries its current sequence number, 40 + 3.
    EXPECT_EQ(array.drives[1].seqNum, 43);
}

TEST_F(ConfigRecordAdd, TheExtendedLayoutWritesSixteenByteEntries)
{
    prepare(true);
    AddVdParams r = request(1, {{252, 2}, {252, 3}});
    ASSERT_EQ(data.addVd(&r), 0);
    delete r.newVdId;
    std::vector<uint8_t> record = added();
    ASSERT_EQ(record.size(), kZrConfigHeaderSize + sizeof(ZR_ARRAY_EXT) + sizeof(ZR_LD_CONFIG));
    // 32 bytes before the entries and 32 entries of 16 bytes make 544.
    EXPECT_EQ(reinterpret_cast<const ZR_CONFIG_DATA*>(record.data())->arraySize, 544);
    const auto& array = *reinterpret_cast<const ZR_ARRAY_EXT*>(record.data() + kZrConfigHeaderSize);
    EXPECT_EQ(array.driveCount, 2);
    // Read as raw bytes and not through the struct, so that the distance of 16 between the two
    // device ids is checked itself.
    EXPECT_EQ(u16At(record.data(), kZrConfigHeaderSize + 32), 12);
    EXPECT_EQ(u16At(record.data(), kZrConfigHeaderSize + 32 + 16), 13);
}

TEST_F(ConfigRecordAdd, MoreDrivesThanAnArrayHoldsAreRefused)
{
    prepare(false);
    // One more than the 32 entries an array record has, in either layout.
    std::vector<std::pair<uint16_t, uint16_t>> slots(33, {252, 0});
    AddVdParams r = request(0, slots);
    EXPECT_EQ(data.addVd(&r), -1);
    EXPECT_TRUE(fw.sent(ZR_DCMD_CFG_ADD).empty());
}

// Spans built from drive objects, on a virtual-drive template.
class ConfigRecordSpans : public ConfigRecordAdd {
protected:
    // Makes one list of drives per span. The drives are kept by pds and the outer list by
    // spanLists; the inner lists are freed in TearDown. The result is therefore not the caller's
    // to delete.
    ArrayList<ArrayList<PhysicalDevice*>*>* spans(std::vector<std::vector<uint16_t>> ids)
    {
        auto* list = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
        for (const auto& span : ids) {
            auto* drives = new ArrayList<PhysicalDevice*>(4);
            for (uint16_t id : span) {
                auto* pd = new PhysicalDevice(new PdDataMfi(fw.controller(), new PdIdMfi(0, 0, id, 252)),
                                              fw.controller());
                drives->add(pd);
                pds.emplace_back(pd);
            }
            list->add(drives);
        }
        spanLists.emplace_back(list);
        return list;
    }
    void TearDown() override
    {
        // The outer lists are held by unique_ptr, which would not free the lists in them, so those
        // go first. The drives follow when pds is destroyed.
        for (auto& list : spanLists)
            for (uint16_t i = 0; i < list->getCount(); ++i)
                delete list->get(i);
        ConfigRecordAdd::TearDown();
    }
    // The template handed to each CreateSvd in these tests. It has no controller of its own; the
    // requests go out through data.
    VirtualDisk vd{new VdDataMfi(nullptr, new VdIdMfi(255, 0xFFFF), 1, 7, 0x01, 0x01, 0, 0), nullptr};
    std::vector<std::unique_ptr<PhysicalDevice>> pds;
    std::vector<std::unique_ptr<ArrayList<ArrayList<PhysicalDevice*>*>>> spanLists;
};

TEST_F(ConfigRecordSpans, UnevenSpansWriteNoDrivesPerSpan)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::enhancedRaid1e);
    prepare(false);
    AddVdParams r;
    r.size = 7000;
    r.maxSize = 100000;
    // Three drives and four, so the two spans cannot share one number of drives, and drivesPerSpan
    // is written as 0.
    ASSERT_EQ(data.CreateSvd(&vd, spans({{10, 11, 12}, {13, 14, 15, 16}}), &r), 0);
    std::vector<uint8_t> record = added();
    ASSERT_EQ(record.size(), kZrConfigHeaderSize + 2 * sizeof(ZR_ARRAY) + sizeof(ZR_LD_CONFIG));
    const ZR_LD_CONFIG& ld = ldOf(record, 2, false);
    EXPECT_EQ(ld.parameters.prl, 0x11);
    EXPECT_EQ(ld.parameters.drivesPerSpan, 0);
    EXPECT_EQ(ld.parameters.spanDepth, 2);
    // Every block is stored twice, and the 14000 blocks are spread over all seven drives, so each
    // span gets 2000 per drive whatever its own number of drives.
    EXPECT_EQ(ld.spans[0].numBlocks, 7000u * 2 / 7);
    EXPECT_EQ(ld.spans[1].numBlocks, 7000u * 2 / 7);
    EXPECT_EQ(ld.spans[0].arrayRef, 2);
    // Two arrays made in one request must not take the same free reference: the first gets 2, and
    // the second has to pass over it to 3.
    EXPECT_EQ(ld.spans[1].arrayRef, 3);
    // The second array starts right after the first, at 32 + 288 = 320.
    const auto& second =
        *reinterpret_cast<const ZR_ARRAY*>(record.data() + kZrConfigHeaderSize + sizeof(ZR_ARRAY));
    EXPECT_EQ(second.driveCount, 4);
    EXPECT_EQ(second.drives[3].deviceId, 16);
}

TEST_F(ConfigRecordSpans, MoreSpansThanAnLdHoldsAreRefused)
{
    prepare(false);
    AddVdParams r;
    // One span more than the 8 an LD record has room for. The refusal comes before any request is
    // sent.
    std::vector<std::vector<uint16_t>> nine(9, std::vector<uint16_t>{10, 11});
    EXPECT_EQ(data.CreateSvd(&vd, spans(nine), &r), -1);
    EXPECT_TRUE(fw.sent(ZR_DCMD_CFG_ADD).empty());
}

}  // namespace
