// The simulated firmware's configuration add: each refusal of its table
// leaves the state file as it was, and a record it takes reads back from the
// configuration read and shows in the LD list, whole.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SimDcmdTest.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPersonality.h"

namespace {

const std::string kNoVds = std::string(E2E_TOPOLOGIES) + "/no-vds.json";
constexpr uint32_t kCtrl = 0;
// The coerced size of the 2 TB drives of the fixture, a whole number of
// 64 KB strips.
constexpr uint64_t kArrayBlocks = 3906766848;

// A configuration record of standard arrays, LDs and spares.
struct Record {
    std::vector<ZR_ARRAY> arrays;
    std::vector<ZR_LD_CONFIG> lds;
    std::vector<ZR_SPARE> spares;

    ZR_ARRAY& array(uint16_t ref, std::vector<std::pair<uint16_t, uint16_t>> drives,
                    uint64_t size = kArrayBlocks)
    {
        ZR_ARRAY a{};
        a.size = size;
        a.arrayRef = ref;
        a.driveCount = static_cast<uint8_t>(drives.size());
        for (size_t k = 0; k < drives.size() && k < 32; ++k)
            a.drives[k] = ZR_ARRAY_DRIVE{drives[k].first, drives[k].second, 0x18, {}};
        arrays.push_back(a);
        return arrays.back();
    }
    ZR_LD_CONFIG& ld(uint8_t targetId, uint8_t prl, std::vector<uint16_t> refs, uint64_t start,
                     uint64_t blocks)
    {
        ZR_LD_CONFIG l{};
        l.properties.ldRef.targetId = targetId;
        std::strcpy(l.properties.name, "db");
        l.properties.defaultCachePolicy = l.properties.currentCachePolicy = 0x05;
        l.parameters.prl = prl;
        l.parameters.rlq = prl == 5 || prl == 6 ? 3 : 0;
        l.parameters.stripSize = 7;
        l.parameters.spanDepth = static_cast<uint8_t>(refs.size());
        // The drives per span the host gives: its first array's.
        for (const ZR_ARRAY& a : arrays)
            if (!refs.empty() && a.arrayRef == refs[0])
                l.parameters.drivesPerSpan = a.driveCount;
        l.parameters.state = 3;
        for (size_t s = 0; s < refs.size() && s < 8; ++s)
            l.spans[s] = ZR_SPAN{start, blocks, refs[s], {}};
        lds.push_back(l);
        return lds.back();
    }
    ZR_SPARE& spare(uint16_t deviceId, uint16_t seqNum, uint8_t type, std::vector<uint16_t> refs)
    {
        ZR_SPARE s{};
        s.deviceId = deviceId;
        s.seqNum = seqNum;
        s.spareType = type;
        s.arrayCount = static_cast<uint8_t>(refs.size());
        for (size_t r = 0; r < refs.size() && r < 16; ++r)
            s.arrayRef[r] = refs[r];
        spares.push_back(s);
        return spares.back();
    }
    std::vector<uint8_t> bytes() const
    {
        ZR_CONFIG_DATA h{};
        h.arrayCount = static_cast<uint16_t>(arrays.size());
        h.arraySize = sizeof(ZR_ARRAY);
        h.logDrvCount = static_cast<uint16_t>(lds.size());
        h.logDrvSize = sizeof(ZR_LD_CONFIG);
        h.sparesCount = static_cast<uint16_t>(spares.size());
        h.sparesSize = sizeof(ZR_SPARE);
        h.size = static_cast<uint32_t>(sizeof h + arrays.size() * sizeof(ZR_ARRAY) +
                                       lds.size() * sizeof(ZR_LD_CONFIG) + spares.size() * sizeof(ZR_SPARE));
        std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(&h),
                                 reinterpret_cast<const uint8_t*>(&h) + sizeof h);
        auto put = [&out](const void* p, size_t n) {
            out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        for (const ZR_ARRAY& a : arrays)
            put(&a, sizeof a);
        for (const ZR_LD_CONFIG& l : lds)
            put(&l, sizeof l);
        for (const ZR_SPARE& s : spares)
            put(&s, sizeof s);
        return out;
    }
};

// RAID 5 over drives 0-2 (sequence numbers 3), 100 GB on each, a dedicated
// revertible spare, drive 5.
Record raid5()
{
    Record r;
    r.array(0, {{0, 3}, {1, 3}, {2, 3}});
    r.ld(0, 5, {0}, 0, 104857600);
    r.spare(5, 2, 0x03, {0});
    return r;
}

class SimConfigAdd : public SimDcmdTest {
protected:
    SimConfigAdd() : SimDcmdTest(kNoVds) {}

    uint32_t add(std::vector<uint8_t> bytes, uint8_t reuse = 0)
    {
        return lib.dcmd(kCtrl, ZR_DCMD_CFG_ADD, bytes.data(), static_cast<uint32_t>(bytes.size()),
                        HL_DIR_WRITE, {1, reuse});
    }
    std::string stateText() const
    {
        std::ifstream in(dir.statePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<uint8_t> readConfig()
    {
        std::vector<uint8_t> head(kZrConfigReadSize);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, head.data(), kZrConfigReadSize, HL_DIR_READ, {1}), 0u);
        uint32_t size = 0;
        std::memcpy(&size, head.data(), sizeof size);
        std::vector<uint8_t> whole(size);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, whole.data(), size, HL_DIR_READ, {1}), 0u);
        return whole;
    }
    void edit(const std::function<void(nlohmann::json&)>& change)
    {
        nlohmann::json state = dir.read();
        change(state["controllers"][0]);
        dir.write(state);
    }
};

struct Refusal {
    const char* what;
    uint32_t status;
    std::function<std::vector<uint8_t>(Record)> record;
};

// The record sent: the good one changed.
template <typename Change>
std::function<std::vector<uint8_t>(Record)> changed(Change change)
{
    return [change](Record r) {
        change(r);
        return r.bytes();
    };
}

std::vector<uint8_t> withSize(std::vector<uint8_t> bytes, uint32_t size)
{
    std::memcpy(bytes.data(), &size, sizeof size);
    return bytes;
}

const Refusal kRefusals[] = {
    {"a header whose size is not its parts", 0x03,
     [](Record r) {
         std::vector<uint8_t> bytes = r.bytes();
         bytes.resize(bytes.size() + 8);
         return withSize(bytes, static_cast<uint32_t>(bytes.size()));
     }},
    {"a header longer than the data", 0x03,
     [](Record r) {
         std::vector<uint8_t> bytes = r.bytes();
         bytes.resize(bytes.size() - 40);
         return bytes;
     }},
    {"extended arrays on a standard controller", 0x03,
     [](Record r) {
         std::vector<uint8_t> bytes = r.bytes();
         uint16_t ext = sizeof(ZR_ARRAY_EXT);
         std::memcpy(bytes.data() + offsetof(ZR_CONFIG_DATA, arraySize), &ext, sizeof ext);
         return bytes;
     }},
    {"more than 32 drives", 0x03, changed([](Record& r) { r.arrays[0].driveCount = 33; })},
    {"nine spans", 0x03, changed([](Record& r) { r.lds[0].parameters.spanDepth = 9; })},
    {"a span on an array outside the record", 0x03,
     changed([](Record& r) { r.lds[0].spans[0].arrayRef = 4; })},
    {"a strip below the controller's smallest", 0x03,
     changed([](Record& r) { r.lds[0].parameters.stripSize = 6; })},
    {"a strip above its largest", 0x03, changed([](Record& r) { r.lds[0].parameters.stripSize = 12; })},
    {"an unknown drive", 0x0C, changed([](Record& r) { r.arrays[0].drives[2].deviceId = 40; })},
    {"a stale sequence number", 0x04, changed([](Record& r) { r.arrays[0].drives[1].seqNum = 4; })},
    {"a drive named twice", 0x0B, changed([](Record& r) { r.arrays[0].drives[2] = r.arrays[0].drives[0]; })},
    {"a spare that is a member", 0x0B, changed([](Record& r) {
         r.spares[0].deviceId = 0;
         r.spares[0].seqNum = 3;
     })},
    {"a level the flags lack", 0x1E, changed([](Record& r) { r.lds[0].parameters.prl = 0x11; })},
    {"an odd RAID 1", 0x1E, changed([](Record& r) { r.lds[0].parameters.prl = 1; })},
    {"too few drives for RAID 5", 0x1E, changed([](Record& r) { r.arrays[0].driveCount = 2; })},
    // Stripes laid out for two drives on an array of three.
    {"drives per span other than its array's rows", 0x1E,
     changed([](Record& r) { r.lds[0].parameters.drivesPerSpan = 2; })},
    {"a span past its array", 0x0D,
     changed([](Record& r) { r.lds[0].spans[0].startBlock = kArrayBlocks - 100; })},
    {"an array larger than its smallest member", 0x0D,
     changed([](Record& r) { r.arrays[0].size = kArrayBlocks + 2048; })},
    {"a dedicated spare of an array that does not exist", 0x09,
     changed([](Record& r) { r.spares[0].arrayRef[0] = 7; })},
};

TEST_F(SimConfigAdd, EachRefusalLeavesTheStateAsItWas)
{
    const std::string before = stateText();
    for (const Refusal& refusal : kRefusals) {
        EXPECT_EQ(add(refusal.record(raid5())), refusal.status) << refusal.what;
        EXPECT_EQ(stateText(), before) << refusal.what;
    }
}

TEST_F(SimConfigAdd, RefusesDrivesInUseOrUnfitAndTargetIdsInUse)
{
    edit([](nlohmann::json& c) {
        c["drives"][1]["state"] = "JBOD";
        c["drives"][2]["state"] = "UGShld";
        c["drives"][6]["foreign"] = true;
        c["drives"][7]["state"] = "Failed";
        // A SAS hard disk as the others are, but of 4096-byte blocks.
        c["drives"][4].update({{"interface", "SAS"}, {"media", "HDD"}, {"blockSize", 4096}});
        // A drive of a block size no array holds.
        nlohmann::json odd = c["drives"][0];
        odd.update({{"deviceId", 8}, {"slot", 8}, {"seqNum", 1}, {"blockSize", 520}});
        c["drives"].push_back(odd);
        // Target id 3 in use, on an array whose one member is missing.
        c["arrays"].push_back({{"ref", 1}, {"drives", {65535}}});
        c["virtualDrives"].push_back({{"targetId", 3}, {"raidLevel", 0}, {"arrays", {1}}});
    });
    const std::string before = stateText();
    struct Case {
        const char* what;
        uint32_t status;
        std::vector<std::pair<uint16_t, uint16_t>> drives;
        uint8_t targetId;
    };
    const Case cases[] = {
        {"a JBOD", 0x0B, {{0, 3}, {1, 3}, {5, 2}}, 0},
        {"a target id in use", 0x0B, {{0, 3}, {5, 2}, {6, 1}}, 3},
        {"a shielded drive", 0x26, {{0, 3}, {2, 3}, {5, 2}}, 0},
        {"a foreign drive", 0x26, {{0, 3}, {5, 2}, {6, 1}}, 0},
        {"a failed drive", 0x26, {{0, 3}, {5, 2}, {7, 1}}, 0},
        // SAS hard disks beside a SATA SSD: no flag allows it.
        {"a mix the flags forbid", 0x26, {{0, 3}, {5, 2}, {3, 5}}, 0},
        {"drives of different block sizes", 0x65, {{0, 3}, {5, 2}, {4, 5}}, 0},
        {"a drive of 520-byte blocks", 0x26, {{0, 3}, {5, 2}, {8, 1}}, 0},
    };
    for (const Case& c : cases) {
        Record r;
        r.array(0, c.drives, 1875000000);
        r.ld(c.targetId, 5, {0}, 0, 104857600);
        EXPECT_EQ(add(r.bytes()), c.status) << c.what;
        EXPECT_EQ(stateText(), before) << c.what;
    }
}

TEST_F(SimConfigAdd, RefusesTheLdBeyondTheControllersMaximum)
{
    edit([](nlohmann::json& c) { c["ctrlInfo"]["maxLds"] = 1; });
    Record r = raid5();
    r.ld(1, 5, {0}, 104857600, 1000);
    const std::string before = stateText();
    EXPECT_EQ(add(r.bytes()), 0x1Au);
    EXPECT_EQ(stateText(), before);
}

TEST_F(SimConfigAdd, TheLdLimitOfAProfileHoldsFromTheRestartThatMakesItCurrent)
{
    edit([](nlohmann::json& c) {
        c["personality"] = {{"current", 1},
                            {"currentProfile", 1},
                            {"profiles",
                             {{{"id", 1}, {"mode", 1}, {"maxPds", 240}, {"maxLds", 64}},
                              {{"id", 2}, {"mode", 1}, {"maxPds", 8}, {"maxLds", 1}}}}};
    });
    auto setProfile = [&](uint8_t id) {
        return lib.dcmd(kCtrl, ZR_DCMD_CTRL_PERSONALITY_SET, nullptr, 0, HL_DIR_NONE, {1, 0, id, 0});
    };
    auto restart = [&] { return lib.dcmd(kCtrl, ZR_DCMD_CTRL_SHUTDOWN, nullptr, 0, HL_DIR_NONE, {0, 1}); };
    Record two = raid5();
    two.ld(1, 5, {0}, 104857600, 1000);
    ASSERT_EQ(add(two.bytes()), 0u);
    Record third;
    third.array(1, {{6, 1}});
    third.ld(2, 0, {1}, 0, 1000);

    ASSERT_EQ(setProfile(2), 0x74u);
    // Pending, it limits nothing yet.
    EXPECT_EQ(info(kCtrl).maxLds, 64);
    ASSERT_EQ(restart(), 0u);
    ZR_CTRL_INFO limited = info(kCtrl);
    EXPECT_EQ(limited.maxLds, 1);
    EXPECT_EQ(limited.maxConfigurablePds, 8);
    // The two LDs past the new limit stay; a third is refused.
    EXPECT_EQ(dir.read()["controllers"][0]["virtualDrives"].size(), 2u);
    const std::string before = stateText();
    EXPECT_EQ(add(third.bytes()), 0x1Au);
    EXPECT_EQ(stateText(), before);

    ASSERT_EQ(setProfile(1), 0x74u);
    ASSERT_EQ(restart(), 0u);
    EXPECT_EQ(info(kCtrl).maxLds, 64);
    EXPECT_EQ(add(third.bytes()), 0u);
}

TEST_F(SimConfigAdd, RefusesOverlappingSpans)
{
    Record r = raid5();
    r.ld(1, 5, {0}, 1000, 1000);
    EXPECT_EQ(add(r.bytes()), 0x0Du);
}

TEST_F(SimConfigAdd, ATakenRecordReadsBackWhole)
{
    Record r = raid5();
    // A second LD of the same arrays after the first, and a global spare.
    r.ld(1, 5, {0}, 104857600, 2048).properties.defaultCachePolicy = 0x61;
    r.spare(6, 1, 0x00, {});
    ASSERT_EQ(add(r.bytes(), 1), 0u);

    std::vector<uint8_t> whole = readConfig();
    ZR_CONFIG_DATA h;
    std::memcpy(&h, whole.data(), sizeof h);
    ASSERT_EQ(h.arrayCount, 1);
    ASSERT_EQ(h.logDrvCount, 2);
    ASSERT_EQ(h.sparesCount, 2);
    ZR_ARRAY array;
    std::memcpy(&array, whole.data() + 32, sizeof array);
    EXPECT_EQ(array.size, kArrayBlocks);
    EXPECT_EQ(array.driveCount, 3);
    EXPECT_EQ(array.drives[2].deviceId, 2);
    EXPECT_EQ(array.drives[2].fwState, 0x18);
    for (int i = 0; i < 2; ++i) {
        ZR_LD_CONFIG ld;
        std::memcpy(&ld, whole.data() + 32 + 288 + 256 * i, sizeof ld);
        const ZR_LD_CONFIG& sent = r.lds[i];
        EXPECT_EQ(ld.properties.ldRef.targetId, sent.properties.ldRef.targetId);
        EXPECT_STREQ(ld.properties.name, "db");
        EXPECT_EQ(ld.properties.defaultCachePolicy, sent.properties.defaultCachePolicy);
        EXPECT_EQ(ld.parameters.prl, 5);
        EXPECT_EQ(ld.parameters.rlq, 3);
        EXPECT_EQ(ld.parameters.srl, 0);
        EXPECT_EQ(ld.parameters.stripSize, 7);
        EXPECT_EQ(ld.parameters.spanDepth, 1);
        EXPECT_EQ(ld.spans[0].startBlock, sent.spans[0].startBlock);
        EXPECT_EQ(ld.spans[0].numBlocks, sent.spans[0].numBlocks);
    }
    ZR_SPARE dedicated, global;
    std::memcpy(&dedicated, whole.data() + 32 + 288 + 512, sizeof dedicated);
    std::memcpy(&global, whole.data() + 32 + 288 + 512 + 40, sizeof global);
    EXPECT_EQ(dedicated.deviceId, 5);
    EXPECT_EQ(dedicated.spareType, 0x03);
    EXPECT_EQ(dedicated.arrayCount, 1);
    EXPECT_EQ(global.deviceId, 6);
    EXPECT_EQ(global.spareType, 0x00);

    nlohmann::json controller = dir.read()["controllers"][0];
    EXPECT_EQ(controller["drives"][0]["state"], "Onln");
    EXPECT_EQ(controller["drives"][5]["state"], "HotSpare");
    // Created at the controller's clock, 2024-03-11 10:12:05.
    EXPECT_EQ(controller["virtualDrives"][0]["created"], 763467125);

    ZR_LD_LIST list;
    ASSERT_EQ(read(kCtrl, ZR_DCMD_LD_GET_LIST, &list), 0u);
    EXPECT_EQ(list.count, 2u);
}

TEST_F(SimConfigAdd, SpansOfTheirOwnPlaceAndLevelsTheKeysDoNotTell)
{
    // RAID 10 without the secondary level 3, spans of different lengths.
    Record r;
    r.array(0, {{0, 3}, {1, 3}});
    r.array(1, {{5, 2}, {6, 1}});
    ZR_LD_CONFIG& ld = r.ld(0, 1, {0, 1}, 0, 4096);
    ld.spans[1].numBlocks = 8192;
    ASSERT_EQ(add(r.bytes()), 0u);

    std::vector<uint8_t> whole = readConfig();
    ZR_LD_CONFIG back;
    std::memcpy(&back, whole.data() + 32 + 2 * 288, sizeof back);
    EXPECT_EQ(back.parameters.srl, 0);
    EXPECT_EQ(back.parameters.spanDepth, 2);
    EXPECT_EQ(back.parameters.drivesPerSpan, 2);
    EXPECT_EQ(back.spans[0].numBlocks, 4096u);
    EXPECT_EQ(back.spans[1].numBlocks, 8192u);
    EXPECT_EQ(back.spans[1].arrayRef, 1);
}

TEST_F(SimConfigAdd, ARepeatedArrayMustBeTheStoredOne)
{
    ASSERT_EQ(add(raid5().bytes()), 0u);
    // A second LD on the free space of the array the first add made.
    Record next;
    next.array(0, {{0, 3}, {1, 3}, {2, 3}});
    next.ld(1, 5, {0}, 104857600, 2048);
    Record differing = next;
    differing.arrays[0].drives[2].deviceId = 6;
    const std::string before = stateText();
    EXPECT_EQ(add(differing.bytes()), 0x09u);
    EXPECT_EQ(stateText(), before);
    EXPECT_EQ(add(next.bytes()), 0u);
    EXPECT_EQ(dir.read()["controllers"][0]["arrays"].size(), 1u);
    // Made with its size and the block size it counts in.
    EXPECT_EQ(dir.read()["controllers"][0]["arrays"][0]["sizeBlocks"], kArrayBlocks);
    EXPECT_EQ(dir.read()["controllers"][0]["arrays"][0]["blockSize"], 512);
}

TEST_F(SimConfigAdd, ANewArrayOnAStoredReferenceIsRefused)
{
    ASSERT_EQ(add(raid5().bytes()), 0u);
    // A drive of its own under the reference of the stored array: at block
    // 0 it lies over the stored LD; past it, only the array differs.
    auto onStoredRef = [](uint64_t start) {
        Record r;
        r.array(0, {{6, 1}});
        r.ld(1, 0, {0}, start, 2048);
        return r.bytes();
    };
    const std::string before = stateText();
    EXPECT_EQ(add(onStoredRef(0)), 0x0Du);
    EXPECT_EQ(add(onStoredRef(104857600)), 0x09u);
    EXPECT_EQ(stateText(), before);
}

TEST_F(SimConfigAdd, FreeSpaceSpansStartWhereARegionStartsAndLeaveTheOthersInPlace)
{
    // A drive whose place follows from the drive before it on the array.
    edit([](nlohmann::json& c) {
        for (int d : {0, 1, 2})
            c["drives"][d]["state"] = "Onln";
        c["arrays"] = {{{"ref", 0}, {"drives", {0, 1, 2}}, {"sizeBlocks", kArrayBlocks}, {"blockSize", 512}}};
        c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 5}, {"arrays", {0}}, {"spanBlocks", 1048576}},
                              {{"targetId", 1}, {"raidLevel", 5}, {"arrays", {0}}, {"spanBlocks", 1048576}}};
    });
    auto onFreeSpace = [](uint64_t start) {
        Record r;
        r.array(0, {{0, 3}, {1, 3}, {2, 3}});
        r.ld(2, 5, {0}, start, 2048);
        return r.bytes();
    };
    const std::string before = stateText();
    // Inside the free region, not at its start.
    EXPECT_EQ(add(onFreeSpace(2097152 + 2048)), 0x0Du);
    // Over the second drive.
    EXPECT_EQ(add(onFreeSpace(1048576)), 0x0Du);
    EXPECT_EQ(stateText(), before);
    ASSERT_EQ(add(onFreeSpace(2097152)), 0u);
    nlohmann::json vds = dir.read()["controllers"][0]["virtualDrives"];
    EXPECT_EQ(vds[0]["startBlock"], 0);
    EXPECT_EQ(vds[1]["startBlock"], 1048576);
    EXPECT_EQ(vds[2]["startBlock"], 2097152);
}

TEST_F(SimConfigAdd, ACacheDriveCountsInTheControllersSscSizes)
{
    Record r;
    r.array(0, {{3, 5}, {4, 5}}, 1875000000);
    ZR_LD_CONFIG& ld = r.ld(0, 1, {0}, 0, 209715200);
    ld.parameters.cacheDriveType = 1;
    ASSERT_EQ(add(r.bytes()), 0u);
    EXPECT_EQ(dir.read()["controllers"][0]["virtualDrives"][0]["cacheDriveType"], 1);
    // 100 GB of mirrored blocks: in GB in the controller information, in
    // 512-byte blocks in the configuration header.
    ZR_CTRL_INFO info;
    ASSERT_EQ(read(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info), 0u);
    EXPECT_EQ(info.currentSscSize, 100);
    std::vector<uint8_t> whole = readConfig();
    ZR_CONFIG_DATA h;
    std::memcpy(&h, whole.data(), sizeof h);
    EXPECT_EQ(h.sscSize, 209715200u);
    // A size the topology gives stands.
    edit([](nlohmann::json& c) { c["ctrlInfo"]["currentSscSize"] = 7; });
    ASSERT_EQ(read(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info), 0u);
    EXPECT_EQ(info.currentSscSize, 7);
}

TEST_F(SimConfigAdd, ExtendedArraysOnAControllerOfThatLayout)
{
    edit([](nlohmann::json& c) {
        c["flags"].push_back("zrArrayExt");
        c["flags"].push_back("zrArrayExt2");
    });
    // The standard layout no longer fits.
    EXPECT_EQ(add(raid5().bytes()), 0x03u);
    Record r = raid5();
    std::vector<uint8_t> standard = r.bytes();
    ZR_ARRAY_EXT ext{};
    ext.size = kArrayBlocks;
    ext.driveCount = 3;
    ext.arrayRef = 0;
    for (uint16_t k = 0; k < 3; ++k)
        ext.drives[k] = ZR_ARRAY_EXT_DRIVE{k, 3, 0x18, {}};
    std::vector<uint8_t> bytes(standard.begin(), standard.begin() + 32);
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&ext),
                 reinterpret_cast<uint8_t*>(&ext) + sizeof ext);
    bytes.insert(bytes.end(), standard.begin() + 32 + sizeof(ZR_ARRAY), standard.end());
    ZR_CONFIG_DATA h;
    std::memcpy(&h, bytes.data(), sizeof h);
    h.arraySize = sizeof(ZR_ARRAY_EXT);
    h.size = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    ASSERT_EQ(add(bytes), 0u);
    nlohmann::json controller = dir.read()["controllers"][0];
    EXPECT_EQ(controller["arrays"][0]["drives"], nlohmann::json({0, 1, 2}));
    EXPECT_EQ(controller["virtualDrives"][0]["raidLevel"], 5);
}

}  // namespace
