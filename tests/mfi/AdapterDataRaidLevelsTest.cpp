// RAID levels, drive and span counts, strip sizes and cache policies: the
// lists, the per-level tables, the manufacturing-default codes and the
// write-policy choices that depend on the battery.
#include <vector>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrCtrlRequests.h"

namespace {

class AdapterDataRaidLevels : public AdapterDataTest {
protected:
    // Some queries ask for the OEM code along the way. A reply of 0 set up in advance keeps that
    // request from failing in tests that are not about it.
    AdapterDataRaidLevels() { oem(0); }

    void oem(uint8_t id) { firmware.reply(ZR_DCMD_CTRL_OEM_GET, {id}); }

    // Takes over the list: it is copied into a vector and deleted here, so a caller must not use
    // the pointer afterwards. A null list gives an empty vector, and deleting null has no effect.
    static std::vector<int> codes(ArrayList<unsigned char>* list)
    {
        std::vector<int> out;
        // The index is wider than the entries because a list can hold 256 of them, which an
        // eight-bit counter could not run past.
        for (uint16_t i = 0; list && i < list->getCount(); ++i)
            out.push_back(list->get(i));
        delete list;
        return out;
    }
    std::vector<int> levels()
    {
        // Controller information is cached per adapter, so the level bits that a test has just
        // changed are seen only by a new one.
        AdapterDataMfi local(firmware.controller(), nullptr);
        ArrayList<unsigned char>* list = nullptr;
        EXPECT_EQ(local.getSupportedRaidLevels(&list), 0);
        return codes(list);
    }
    // The adapter is new for each call, as the OEM code and the drive counts are kept once read.
    // The arguments are in the opposite order to those of the query.
    int minPd(uint8_t level, uint8_t* count)
    {
        AdapterDataMfi local(firmware.controller(), nullptr);
        return local.getMinPdPerSpan(count, level);
    }
    int maxPd(uint8_t level, uint8_t* count)
    {
        AdapterDataMfi local(firmware.controller(), nullptr);
        return local.getMaxPdPerSpan(count, level);
    }
    // Entry i of the drive counts: minimum in bits 0-3, maximum above.
    void entry(unsigned i, unsigned minimum, unsigned maximum)
    {
        // The maximum is shifted above the four bits of the minimum: entry(0, 1, 32) stores
        // 0x0201. A minimum above 15 would run into the maximum's bits.
        info.pdsPerLevel[i] = static_cast<uint16_t>(minimum | maximum << 4);
    }
};

TEST_F(AdapterDataRaidLevels, LevelListFollowsTheLevelBitsAndTheRaid00Refusal)
{
    // All level bits are set while 0x02 in the next byte refuses RAID 00, so code 36 is missing.
    // With that bit cleared, 36 appears between 6 and 32. The order of the list is part of the
    // check.
    infoBytes()[1500] = 0xFF;
    infoBytes()[1501] = 0x02;
    EXPECT_EQ(levels(), (std::vector<int>{0, 1, 5, 6, 32, 33, 34}));
    infoBytes()[1501] = 0x00;
    EXPECT_EQ(levels(), (std::vector<int>{0, 1, 5, 6, 36, 32, 33, 34}));
    // RAID 1E adds nothing to the list.
    infoBytes()[1500] = 0x08;
    // The refusal is set again so that code 36 does not stand in the list and the RAID 1E bit is
    // tested alone.
    infoBytes()[1501] = 0x02;
    EXPECT_EQ(levels(), std::vector<int>{});
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    AdapterDataMfi local(firmware.controller(), nullptr);
    ArrayList<unsigned char>* list = nullptr;
    EXPECT_EQ(local.getSupportedRaidLevels(&list), 0x0C);
    // On failure the caller gets no list at all, so there is nothing to delete.
    EXPECT_EQ(list, nullptr);
}

TEST_F(AdapterDataRaidLevels, StripListRunsFromTheSmallestToTheLargestCode)
{
    info.stripSizeMin = 7;
    info.stripSizeMax = 11;
    ArrayList<unsigned char>* list = nullptr;
    ASSERT_EQ(data.getValidStrpSzLst(&list), 0);
    EXPECT_EQ(codes(list), (std::vector<int>{7, 8, 9, 10, 11}));
    // With the smallest code above the largest, the range is empty. That counts as success with an
    // empty list, not as an error.
    info.stripSizeMin = 12;
    AdapterDataMfi local(firmware.controller(), nullptr);
    ASSERT_EQ(local.getValidStrpSzLst(&list), 0);
    EXPECT_EQ(codes(list), std::vector<int>{});
    // The full range is the edge case for the loop that builds the list: an eight-bit counter
    // would wrap from 255 to 0 and never get past the end.
    info.stripSizeMin = 0;
    info.stripSizeMax = 255;
    AdapterDataMfi wide(firmware.controller(), nullptr);
    ASSERT_EQ(wide.getValidStrpSzLst(&list), 0);
    EXPECT_EQ(codes(list).size(), 256u);
}

TEST_F(AdapterDataRaidLevels, FixedPolicyListsNeedNoRequest)
{
    ArrayList<unsigned char>* list = nullptr;
    ASSERT_EQ(data.getValidWrPolicyLst(&list), 0);
    EXPECT_EQ(codes(list), (std::vector<int>{1, 0}));
    ASSERT_EQ(data.getValidRdPolicyLst(&list), 0);
    EXPECT_EQ(codes(list), (std::vector<int>{2, 0}));
    ASSERT_EQ(data.getValidCachePolicy(&list), 0);
    EXPECT_EQ(codes(list), (std::vector<int>{1, 0}));
    uint8_t answer = 0;
    EXPECT_EQ(data.isSlicingSupportedWithSpanning(&answer), 0);
    EXPECT_EQ(answer, 1);
    // These answers are constants, so they are available even when the controller does not
    // respond.
    EXPECT_EQ(firmware.count(), 0u);
}

TEST_F(AdapterDataRaidLevels, MinimumDrivesPerSpanByLevel)
{
    // The number is an index into the table of drive counts, not a RAID level: for example, entry
    // 4 holds the counts for level 6.
    entry(0, 1, 32);
    entry(1, 2, 2);
    entry(2, 3, 32);
    entry(3, 3, 32);
    entry(4, 3, 32);
    entry(5, 4, 32);
    entry(6, 6, 32);
    entry(7, 8, 32);
    entry(8, 3, 32);
    struct Case {
        uint8_t level;
        uint8_t oemId;
        int answer;
    };
    // With OEM code 2 the minimum for level 6 rises from 3 to 4. For levels 32, 33 and 34 the
    // answers 2, 3 and 4 are half of the minimums 4, 6 and 8 set in entries 5 to 7.
    const Case cases[] = {
        {0, 0, 1},
        {36, 0, 1},
        {1, 0, 2},
        {5, 0, 3},
        {6, 0, 3},
        {6, 2, 4},
        {17, 0, 3},
        // Spanned levels count one span's drives.
        {32, 0, 2},
        {33, 0, 3},
        {34, 0, 4},
        {34, 2, 4},
        {35, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        oem(c.oemId);
        uint8_t count = 0xEE;
        EXPECT_EQ(minPd(c.level, &count), 0);
        EXPECT_EQ(count, c.answer);
    }
    uint8_t count = 0xEE;
    // A level that the query does not know is refused with -1 and the output is not touched.
    EXPECT_EQ(minPd(2, &count), -1);
    EXPECT_EQ(count, 0xEE);
    // A failed OEM query keeps the entry's value and the result 0.
    entry(4, 5, 32);
    firmware.fail(ZR_DCMD_CTRL_OEM_GET, 0x0C);
    EXPECT_EQ(minPd(6, &count), 0);
    EXPECT_EQ(count, 5);
}

TEST_F(AdapterDataRaidLevels, MaximumDrivesPerSpanByLevel)
{
    // The maximums differ so that an answer points to its entry: level 5 gives the 24 of entry 2,
    // level 17 the 16 of entry 3, level 6 the 20 of entry 4.
    entry(0, 1, 32);
    entry(1, 2, 2);
    entry(2, 3, 24);
    entry(3, 3, 16);
    entry(4, 3, 20);
    entry(8, 3, 30);
    entry(9, 4, 240);
    info.maxDrivesPerSpan = 32;
    info.maxSpans = 8;
    struct Case {
        const char* name;
        uint8_t level;
        bool prl11;
        uint8_t oemId;
        int answer;
    };
    // RAID 10 uses the large entry 9 only with both PRL 11 and OEM code 2: 240 drives over 8 spans
    // give 30. With one of the two missing it answers 32, the limit per span. RAID 50 stays at 32
    // even with both.
    const Case cases[] = {
        {"raid0", 0, false, 0, 32},         {"raid00", 36, false, 0, 32},
        {"raid1", 1, false, 0, 2},          {"raid1 with PRL 11", 1, true, 0, 30},
        {"raid5", 5, false, 0, 24},         {"raid6", 6, false, 0, 20},
        {"level 17", 17, false, 0, 16},     {"raid10", 32, false, 0, 32},
        {"raid10 PRL 11", 32, true, 0, 32}, {"raid10 PRL 11 OEM 2", 32, true, 2, 30},
        {"raid50", 33, true, 2, 32},        {"raid60", 34, false, 0, 32},
        {"raid1e", 35, false, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setInfoFlag(zr_ctrl_info::prl11, c.prl11);
        oem(c.oemId);
        uint8_t count = 0xEE;
        EXPECT_EQ(maxPd(c.level, &count), 0);
        EXPECT_EQ(count, c.answer);
    }
    // Without a span count the entry's maximum is answered undivided.
    info.maxSpans = 0;
    setInfoFlag(zr_ctrl_info::prl11);
    oem(2);
    uint8_t count = 0;
    EXPECT_EQ(maxPd(32, &count), 0);
    EXPECT_EQ(count, 240);
    count = 0xEE;
    EXPECT_EQ(maxPd(7, &count), -1);
    EXPECT_EQ(count, 0xEE);
}

TEST_F(AdapterDataRaidLevels, SpanCounts)
{
    info.maxSpans = 8;
    uint8_t count = 0;
    // Codes for spanned levels need at least two spans, and their upper limit is the controller's
    // own.
    for (uint8_t level : {32, 33, 34, 36}) {
        EXPECT_TRUE(data.isMultiSpanRaidLevel(level));
        EXPECT_EQ(data.getMinSpanCount(&count, level), 0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(data.getMaxSpanCount(&count, level), 0);
        EXPECT_EQ(count, 8);
    }
    // A level without spanning has exactly one span, so the controller's limit of 8 must not show
    // here.
    for (uint8_t level : {0, 1, 5, 6, 17, 35}) {
        EXPECT_FALSE(data.isMultiSpanRaidLevel(level));
        EXPECT_EQ(data.getMinSpanCount(&count, level), 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(data.getMaxSpanCount(&count, level), 0);
        EXPECT_EQ(count, 1);
    }
    // Enhanced RAID 1E spans RAID 1.
    setInfoFlag(zr_ctrl_info::enhancedRaid1e);
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.getMaxSpanCount(&count, 1), 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(local.getMaxSpanCount(&count, 5), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(AdapterDataRaidLevels, LimitsWithTheirZeroDefaults)
{
    uint8_t count = 0xEE;
    // A stored 0 stands for "not given" and is answered with 16.
    EXPECT_EQ(data.getMaxLdPerArray(&count), 0);
    EXPECT_EQ(count, 16);
    // The partition count falls back to the stored number of drives per array, without that
    // query's default. With both fields at 0 the answer is therefore 0 and not 16.
    EXPECT_EQ(data.getPartitionsInDDF(&count), 0);
    EXPECT_EQ(count, 0);
    info.maxLdsPerArray = 32;
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.getPartitionsInDDF(&count), 0);
    EXPECT_EQ(count, 32);
    // Once the partition count has a value of its own it wins over the fallback: 64, not 32.
    info.partitionsInDdf = 64;
    AdapterDataMfi third(firmware.controller(), nullptr);
    EXPECT_EQ(third.getPartitionsInDDF(&count), 0);
    EXPECT_EQ(count, 64);
    // SRL 03 is never offered, whatever the bit says.
    setInfoFlag(zr_ctrl_info::srl03);
    EXPECT_EQ(third.isSRL03Supported(&count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(AdapterDataRaidLevels, ManufacturingDefaultsByCode)
{
    // Pointers to members choose both the byte to set and the getter to call, so getters on
    // different bytes can share one loop. The answer is an int wide enough for 0xEE, which stands
    // for an output that was not written.
    struct Case {
        const char* name;
        uint8_t ZR_MFC_DATA::*field;
        uint8_t code;
        int (AdapterDataMfi::*get)(uint8_t*);
        int rc;
        int answer;
    };
    // The controller's codes are not the interface's codes. For the write policy 0 and 1 trade
    // places, and for the read policy both 1 and 2 become 0. An unknown write code leaves the
    // output alone, while an unknown read code returns -1 with the raw byte already stored.
    const Case cases[] = {
        {"write through", &ZR_MFC_DATA::defaultWritePolicy, 0, &AdapterDataMfi::getDefaultWrPolicy, 0, 1},
        {"write back", &ZR_MFC_DATA::defaultWritePolicy, 1, &AdapterDataMfi::getDefaultWrPolicy, 0, 0},
        {"third write policy", &ZR_MFC_DATA::defaultWritePolicy, 2, &AdapterDataMfi::getDefaultWrPolicy, 0,
         2},
        {"unknown write policy", &ZR_MFC_DATA::defaultWritePolicy, 3, &AdapterDataMfi::getDefaultWrPolicy, -1,
         0xEE},
        {"no read ahead", &ZR_MFC_DATA::defaultReadPolicy, 0, &AdapterDataMfi::getDefaultRdPolicy, 0, 2},
        {"read ahead", &ZR_MFC_DATA::defaultReadPolicy, 1, &AdapterDataMfi::getDefaultRdPolicy, 0, 0},
        {"adaptive", &ZR_MFC_DATA::defaultReadPolicy, 2, &AdapterDataMfi::getDefaultRdPolicy, 0, 0},
        // The raw byte is left in the output.
        {"unknown read policy", &ZR_MFC_DATA::defaultReadPolicy, 5, &AdapterDataMfi::getDefaultRdPolicy, -1,
         5},
        {"cached", &ZR_MFC_DATA::defaultIoPolicy, 1, &AdapterDataMfi::getDefaultCachePolicy, 0, 0},
        {"direct", &ZR_MFC_DATA::defaultIoPolicy, 0, &AdapterDataMfi::getDefaultCachePolicy, 0, 1},
        {"direct too", &ZR_MFC_DATA::defaultIoPolicy, 7, &AdapterDataMfi::getDefaultCachePolicy, 0, 1},
        {"bad battery off", &ZR_MFC_DATA::defaultWriteCacheBadBbu, 0,
         &AdapterDataMfi::getDefaultWriteCacheBadBBU, 0, 0},
        {"bad battery on", &ZR_MFC_DATA::defaultWriteCacheBadBbu, 1,
         &AdapterDataMfi::getDefaultWriteCacheBadBBU, 0, 1},
        {"bad battery unknown", &ZR_MFC_DATA::defaultWriteCacheBadBbu, 2,
         &AdapterDataMfi::getDefaultWriteCacheBadBBU, -1, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mfc.*c.field = c.code;
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t answer = 0xEE;
        // The inner parentheses are required, because a call binds more tightly than the member
        // pointer operator.
        EXPECT_EQ((local.*c.get)(&answer), c.rc);
        EXPECT_EQ(answer, c.answer);
        // The byte goes back to 0 so that one case's code is not still set when another getter is
        // tested.
        mfc.*c.field = 0;
    }
}

TEST_F(AdapterDataRaidLevels, DiskCacheDefaultFollowsTheOemId)
{
    // The OEM code is read once per adapter: each case has its own.
    for (auto [id, policy] : std::vector<std::pair<uint8_t, int>>{{6, 2}, {7, 2}, {9, 2}, {2, 0}, {0, 0}}) {
        oem(id);
        AdapterDataMfi fresh(firmware.controller(), nullptr);
        uint8_t answer = 0xEE;
        EXPECT_EQ(fresh.getDefaultDiskCachePolicy(&answer), 0);
        EXPECT_EQ(answer, policy);
    }
    // Here the OEM code decides the whole answer, so a failed query is reported. The minimum drive
    // count, which only adjusts its answer by the code, swallows the same failure.
    firmware.fail(ZR_DCMD_CTRL_OEM_GET, 0x0C);
    uint8_t answer = 0xEE;
    EXPECT_EQ(data.getDefaultDiskCachePolicy(&answer), 0x0C);
    EXPECT_EQ(answer, 0xEE);
}

TEST_F(AdapterDataRaidLevels, WritePolicyDefaultForAChangeFollowsTheBattery)
{
    struct Case {
        uint8_t write;
        uint8_t badBattery;
        bool battery;
        int answer;
    };
    // Write back holds only with a battery: 1 gives 0 with one and 1 without. If write back is
    // also kept on a bad battery, the answer is 3. A write-through default of 0 answers 1 whatever
    // the other byte says, and 2 answers 3 with or without a battery.
    const Case cases[] = {
        {1, 0, true, 0}, {1, 0, false, 1}, {1, 1, true, 3},
        {0, 1, true, 1}, {2, 0, true, 3},  {2, 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.write) << "," << int(c.badBattery) << "," << c.battery);
        mfc.defaultWritePolicy = c.write;
        mfc.defaultWriteCacheBadBbu = c.badBattery;
        setInfoFlag(zr_ctrl_info::bbuFruReadable, c.battery);
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t answer = 0xEE;
        EXPECT_EQ(local.getWrPolicyDefaultChng(&answer), 0);
        EXPECT_EQ(answer, c.answer);
    }
    // The same byte 2 reads as 2 for the plain default.
    mfc.defaultWritePolicy = 2;
    uint8_t plain = 0;
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.getDefaultWrPolicy(&plain), 0);
    EXPECT_EQ(plain, 2);
}

TEST_F(AdapterDataRaidLevels, WritePolicyChoicesForAChange)
{
    struct Case {
        bool battery;
        bool changeable;
        std::vector<int> list;
    };
    // All three choices need both a battery and a changeable policy. If either is missing, only
    // code 1 is left.
    const Case cases[] = {
        {true, true, {1, 0, 3}},
        {true, false, {1}},
        {false, true, {1}},
    };
    for (const Case& c : cases) {
        setInfoFlag(zr_ctrl_info::bbuFruReadable, c.battery);
        setInfoFlag(zr_ctrl_info::writePolicyChangeable, c.changeable);
        AdapterDataMfi local(firmware.controller(), nullptr);
        ArrayList<unsigned char>* list = nullptr;
        EXPECT_EQ(local.getValidWrPolicyLstChng(&list), 0);
        EXPECT_EQ(codes(list), c.list);
    }
    // A default the code table does not know fails the list.
    mfc.defaultWriteCacheBadBbu = 4;
    AdapterDataMfi local(firmware.controller(), nullptr);
    ArrayList<unsigned char>* list = nullptr;
    EXPECT_EQ(local.getValidWrPolicyLstChng(&list), -1);
    EXPECT_EQ(list, nullptr);
}

TEST_F(AdapterDataRaidLevels, LevelsForBvNeedTheirLevelAndTheirBvBit)
{
    struct Case {
        uint8_t levels;
        uint8_t ext;
        uint8_t level;
        bool answer;
    };
    // For levels 1, 5 and 35 two bits have to be set, one in each byte: 0x02 with 0x20 for level
    // 1. For level 0 the second bit works the other way round, as 0x10 refuses it. Levels 6 and 32
    // are refused even with all bits set.
    const Case cases[] = {
        {0x01, 0x00, 0, true},  {0x01, 0x10, 0, false},  {0x00, 0x00, 0, false}, {0x02, 0x20, 1, true},
        {0x02, 0x00, 1, false}, {0x00, 0x20, 1, false},  {0x04, 0x40, 5, true},  {0x04, 0x00, 5, false},
        {0x08, 0x80, 35, true}, {0x00, 0x80, 35, false}, {0xFF, 0xFF, 6, false}, {0xFF, 0xFF, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.level) << " " << int(c.levels) << " " << int(c.ext));
        infoBytes()[1500] = c.levels;
        infoBytes()[1501] = c.ext;
        AdapterDataMfi local(firmware.controller(), nullptr);
        EXPECT_EQ(local.getSupportedRaidLevelsForBV(c.level), c.answer);
    }
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    // The query returns a plain truth value, so a failed fetch can show only as "not supported".
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_FALSE(local.getSupportedRaidLevelsForBV(0));
}

}  // namespace
