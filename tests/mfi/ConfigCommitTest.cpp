// The configuration records of new virtual drives as they reach the
// controller: levels, spans, sizes and spares of new arrays and of a drive
// group's free space, the refusals that send nothing, the cache-policy byte
// of a request, and the spin-up of drives before a configuration.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "MfiRig.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "mfi/VdIdMfi.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/UnCfgdVdOnFreeSpOnPd.h"
#include "model/UnCfgdVdOnFreshPd.h"
#include "records/mfi/ZrConfig.h"
#include "tests/model/ModelFakes.h"

namespace {

using namespace raid_level;

// The tests install replies under these command codes, and count or inspect the commands sent
// under them. A refusal is proved by a count of zero for kCfgAdd, not just by the return code.
constexpr uint32_t kCfgRead = 0x04010000;
constexpr uint32_t kCfgAdd = 0x04020000;
constexpr uint32_t kSpinUp = 0x020D0200;
// Drive sizes: whole strips of 64 KB, and one of a little more.
constexpr uint64_t kBlocks = 1000 * 128;

// A configuration record of the sizes and LDs given; no arrays.
std::vector<uint8_t> configOf(std::vector<uint8_t> targetIds)
{
    // The LDs follow the header directly because arrayCount stays zero. With one target id the
    // record is 32 + 256 = 288 bytes, and an empty list gives the bare header, which stands for a
    // controller without any configuration.
    ZR_CONFIG_DATA h{};
    h.arraySize = sizeof(ZR_ARRAY);
    h.logDrvSize = sizeof(ZR_LD_CONFIG);
    h.sparesSize = sizeof(ZR_SPARE);
    h.logDrvCount = static_cast<uint16_t>(targetIds.size());
    h.size = static_cast<uint32_t>(sizeof h + targetIds.size() * sizeof(ZR_LD_CONFIG));
    std::vector<uint8_t> bytes(h.size, 0);
    std::memcpy(bytes.data(), &h, sizeof h);
    // The target id is the first byte of an LD record, so one byte per record is enough to mark an
    // id as taken; the rest of each LD stays zero.
    for (size_t i = 0; i < targetIds.size(); ++i)
        bytes[sizeof h + i * sizeof(ZR_LD_CONFIG)] = targetIds[i];
    return bytes;
}

// A configuration record of arrays of these references; no LDs.
std::vector<uint8_t> arraysOf(std::vector<uint16_t> refs)
{
    // Starting from an empty configuration takes over the three record sizes, so that only the
    // array count and the total size need changing.
    std::vector<uint8_t> bytes = configOf({});
    ZR_CONFIG_DATA h;
    std::memcpy(&h, bytes.data(), sizeof h);
    h.arrayCount = static_cast<uint16_t>(refs.size());
    h.size = static_cast<uint32_t>(sizeof h + refs.size() * sizeof(ZR_ARRAY));
    // The assign clears the whole buffer, the old header included, so the changed header has to be
    // copied in after it.
    bytes.assign(h.size, 0);
    std::memcpy(bytes.data(), &h, sizeof h);
    for (size_t i = 0; i < refs.size(); ++i) {
        ZR_ARRAY a{};
        a.arrayRef = refs[i];
        std::memcpy(bytes.data() + sizeof h + i * sizeof a, &a, sizeof a);
    }
    return bytes;
}

// Holds a controller with 40 drives and an empty configuration. A test shapes the rig or config
// first, makes a request with fresh(), and then either builds the record to look into it or
// commits it and looks at the commands sent.
class CommitRig : public ::testing::Test {
public:
    // FreeSpaceGroup is not a fixture and cannot reach the protected pd(), so this passes it on.
    PhysicalDevice* pdAt(uint16_t id) { return pd(id); }

protected:
    CommitRig()
    {
        rig.ctrlInfo.maxLds = 64;
        rig.ctrlInfo.maxDrivesPerSpan = 32;
        rig.ctrlInfo.maxSpans = 8;
        rig.flag(zr_ctrl_info::cacheMemoryPresent);
        // At most 32 drives; at least 1, 2, 3, 3 for RAID 0, 1, 5, 6, twice
        // that over the two spans of the spanned levels.
        const uint16_t perLevel[10] = {0x201, 0x202, 0x203, 0x203, 0x203, 0x204, 0x206, 0x206, 0x203, 0x204};
        // Each entry holds the minimum in its low four bits and the maximum above them: 0x206
        // gives at least 0x206 & 0xF = 6 drives and at most 0x206 >> 4 = 32.
        std::memcpy(reinterpret_cast<uint8_t*>(&rig.ctrlInfo) + offsetof(ZR_CTRL_INFO, pdsPerLevel), perLevel,
                    sizeof perLevel);
        setConfig({});
        rig.onDcmd(kCfgAdd, [](const DcmdCall&, uint8_t*) { return 0u; });
        for (uint16_t id = 0; id < 40; ++id) {
            _ZR_PD_INFO& d = rig.drive(id, 252, static_cast<uint8_t>(id));
            // Drive 0 is the smallest, with 128000 blocks, so a span that contains it is limited
            // by it. Drive 1 has 128100, which is 1000 strips of 128 blocks and 100 blocks over;
            // drive 2 has 128128, exactly 1001 strips.
            d.coercedSize = id == 1 ? kBlocks + 100 : kBlocks + 64 * id;
            d.blockSize = 512;
        }
    }
    ~CommitRig() override { deleteWithElements(lists); }
    void setConfig(std::vector<uint8_t> targetIds)
    {
        config = configOf(std::move(targetIds));
        // The handler reads the member config when the command arrives, not when it is installed.
        // A test can therefore assign config directly afterwards without calling setConfig again.
        // The copy is cut to the shorter of the caller's buffer and the record.
        rig.onDcmd(kCfgRead, [this](const DcmdCall& call, uint8_t* buffer) {
            std::memcpy(buffer, config.data(), std::min<size_t>(call.length, config.size()));
            return 0u;
        });
    }
    RaidManager* manager() { return RaidManager::getInstance(rig.controller()); }
    PhysicalDevice* pd(uint16_t id) { return manager()->getPd(id); }
    RmDataMfi* rm() { return static_cast<RmDataMfi*>(manager()->getRmData()); }

    // A fresh-drive request of the level over spans of these drives.
    std::unique_ptr<UnCfgdVdOnFreshPd> fresh(uint8_t level, std::vector<std::vector<uint16_t>> spans,
                                             uint64_t size)
    {
        // The 7 is the strip size as a power of two: 1 << 7 = 128 blocks of 512 bytes, or 64 KB.
        // The next four values are the io, write, read and bad-battery policies, in that order.
        auto request = std::make_unique<UnCfgdVdOnFreshPd>(rig.controller(), 7, 1, 1, 2, 0, 0);
        // The fixture owns the span lists and keeps one set at a time. Making a new request frees
        // the lists of the one before, so an earlier request must not be built or committed after
        // this.
        deleteWithElements(lists);
        lists = new UnCfgdVdOnFreshPd::SpanLists(4);
        for (auto& span : spans) {
            auto* list = new ArrayList<PhysicalDevice*>(4);
            for (uint16_t id : span)
                list->add(pd(id));
            lists->add(list);
        }
        *request->getSpanPdLists() = lists;
        request->setRaidLevel(level);
        // The drive count comes from the first span, so spans must hold at least one entry and the
        // spans of one request should be of equal length.
        request->setNumPds(static_cast<uint8_t>(spans[0].size()));
        request->setSize(size);
        return request;
    }
    // The record built, or the builder's status.
    int build(UnCfgdVdOnFreshPd* request, std::vector<uint8_t>* record)
    {
        // This calls the record builder directly and skips commitConfig, so the finished bytes can
        // be examined. The builder leaves a target id object on the request which the caller has
        // to free; after a refusal it may be null, which delete accepts.
        int rc = rm()->fillWrCfgStructForFreshPds(request, record);
        VdIdMfi* id = nullptr;
        request->getVdId(&id);
        delete id;
        return rc;
    }
    static ZR_LD_CONFIG ldOf(const std::vector<uint8_t>& record)
    {
        ZR_CONFIG_DATA h;
        std::memcpy(&h, record.data(), sizeof h);
        ZR_LD_CONFIG ld;
        // The first LD comes after the 32-byte header and all arrays: with two arrays of 288 bytes
        // it starts at 32 + 576 = 608. Copying into a local avoids reading a structure at an
        // address in the byte vector that may not be aligned for it.
        std::memcpy(&ld, record.data() + 32 + h.arrayCount * h.arraySize, sizeof ld);
        return ld;
    }
    static ZR_ARRAY arrayOf(const std::vector<uint8_t>& record, uint32_t i)
    {
        ZR_ARRAY a;
        std::memcpy(&a, record.data() + 32 + i * sizeof(ZR_ARRAY), sizeof a);
        return a;
    }

    MfiRig rig;
    // The bytes the simulated controller returns for a configuration read.
    std::vector<uint8_t> config;
    // Owned by the fixture: fresh() replaces it and the destructor frees the last set.
    UnCfgdVdOnFreshPd::SpanLists* lists = nullptr;
};

// One request and the LD fields expected from it. The size is the usable capacity of the whole
// drive in blocks, while spanBlocks is what each member drive gives to a span. RAID 50 over two
// spans of three has 2 x 2 data drives, so 4 * kBlocks comes to kBlocks per drive.
struct LevelCase {
    const char* what;
    uint8_t level;
    std::vector<std::vector<uint16_t>> spans;
    uint64_t size;
    uint8_t prl, srl, rlq, depth, drivesPerSpan;
    std::vector<uint64_t> spanBlocks;
};

TEST_F(CommitRig, NewArraysGetTheirLevelsSpansAndSizes)
{
    // The smallest drive is drive 0 with kBlocks; drive 1 is not a whole
    // number of strips.
    const LevelCase cases[] = {
        {"RAID 1 of two drives", kRaid1, {{0, 1}}, 20480, 1, 0, 0, 1, 2, {20480}},
        {"RAID 5 of three", kRaid5, {{0, 1, 2}}, 2 * 4096, 5, 0, 3, 1, 3, {4096}},
        {"RAID 6 of four", kRaid6, {{0, 1, 2, 3}}, 2 * 4096, 6, 0, 3, 1, 4, {4096}},
        {"RAID 10 of two spans of two", kRaid10, {{0, 1}, {2, 3}}, 4096, 1, 0, 0, 2, 2, {2048, 2048}},
        {"RAID 10 of two spans of four",
         kRaid10,
         {{0, 1, 2, 3}, {4, 5, 6, 7}},
         8192,
         0x11,
         0,
         0,
         2,
         4,
         {2048, 2048}},
        {"RAID 50 at its full size",
         kRaid50,
         {{0, 1, 2}, {3, 4, 5}},
         4 * kBlocks,
         5,
         0,
         3,
         2,
         3,
         {kBlocks, kBlocks}},
        {"RAID 00 below its full size", kRaid00, {{0, 3}, {4, 5}}, 8192, 0, 0, 0, 2, 2, {2048, 2048}},
    };
    // Spanning shows in the depth while the secondary level stays 0. RAID 10 gets primary level 1
    // with two drives in a span but 0x11 with four, where 8192 blocks are divided by two spans and
    // two data drives to give 2048.
    for (const LevelCase& c : cases) {
        auto request = fresh(c.level, c.spans, c.size);
        std::vector<uint8_t> record;
        ASSERT_EQ(build(request.get(), &record), 0) << c.what;
        ZR_LD_CONFIG ld = ldOf(record);
        EXPECT_EQ(ld.parameters.prl, c.prl) << c.what;
        EXPECT_EQ(ld.parameters.srl, c.srl) << c.what;
        EXPECT_EQ(ld.parameters.rlq, c.rlq) << c.what;
        EXPECT_EQ(ld.parameters.spanDepth, c.depth) << c.what;
        EXPECT_EQ(ld.parameters.drivesPerSpan, c.drivesPerSpan) << c.what;
        EXPECT_EQ(ld.parameters.stripSize, 7) << c.what;
        for (size_t s = 0; s < c.spanBlocks.size(); ++s) {
            EXPECT_EQ(ld.spans[s].numBlocks, c.spanBlocks[s]) << c.what << " span " << s;
            EXPECT_EQ(ld.spans[s].startBlock, 0u) << c.what;
            EXPECT_EQ(ld.spans[s].arrayRef, s) << c.what;
        }
        // Arrays of the smallest drive's size, aligned to the strip.
        ZR_ARRAY first = arrayOf(record, 0);
        // The array covers the whole smallest drive even when the virtual drive uses a small part
        // of it, as with 2048 of 128000 blocks.
        EXPECT_EQ(first.size, kBlocks) << c.what;
        EXPECT_EQ(first.driveCount, c.spans[0].size()) << c.what;
        EXPECT_EQ(first.drives[0].fwState, 0x18) << c.what;
        EXPECT_EQ(first.drives[0].seqNum, 0x100 + c.spans[0][0]) << c.what;
    }
}

TEST_F(CommitRig, TheHeaderSizesItsParts)
{
    auto request = fresh(kRaid1, {{0, 1}}, 20480);
    request->setName("db");
    std::vector<uint8_t> record;
    ASSERT_EQ(build(request.get(), &record), 0);
    ZR_CONFIG_DATA h;
    std::memcpy(&h, record.data(), sizeof h);
    // One array and one LD make 32 + 288 + 256 = 576 bytes. The spare record size is filled in
    // too, although this record has no spares.
    EXPECT_EQ(h.size, 32u + 288 + 256);
    EXPECT_EQ(record.size(), h.size);
    EXPECT_EQ(h.arrayCount, 1);
    EXPECT_EQ(h.logDrvCount, 1);
    EXPECT_EQ(h.logDrvSize, 256);
    EXPECT_EQ(h.sparesSize, 40);
    ZR_LD_CONFIG ld = ldOf(record);
    EXPECT_STREQ(ld.properties.name, "db");
    // The controller's configuration is empty, so the lowest id, 0, is free.
    EXPECT_EQ(ld.properties.ldRef.targetId, 0);
    EXPECT_EQ(ld.parameters.state, 3);
}

TEST_F(CommitRig, TwoDedicatedSparesOnThreeArrays)
{
    // The new arrays are numbered after the controller's two.
    config = arraysOf({0, 1});
    auto request = fresh(kRaid50, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, 6 * kBlocks);
    ArrayList<PhysicalDevice*>* spares = nullptr;
    // The getter hands out the request's own list, which is filled in place; the count is separate
    // and has to be set to match.
    request->getHotSpareList(&spares);
    spares->add(pd(20));
    spares->add(pd(21));
    request->setHotSpareCount(2);
    std::vector<uint8_t> record;
    ASSERT_EQ(build(request.get(), &record), 0);
    ZR_CONFIG_DATA h;
    std::memcpy(&h, record.data(), sizeof h);
    ASSERT_EQ(h.sparesCount, 2);
    // The total is 32 + 864 + 256 + 80 = 1232 bytes. The spares come last, the first at offset
    // 1152 and the second 40 bytes later at 1192.
    EXPECT_EQ(h.size, 32u + 3 * 288 + 256 + 2 * 40);
    for (int s = 0; s < 2; ++s) {
        ZR_SPARE spare;
        std::memcpy(&spare, record.data() + 32 + 3 * 288 + 256 + 40 * s, sizeof spare);
        EXPECT_EQ(spare.deviceId, 20 + s);
        EXPECT_EQ(spare.seqNum, 0x100 + 20 + s);
        EXPECT_EQ(spare.spareType, 0x03);
        // Each spare names all three new arrays. References 0 and 1 are taken, so the arrays are
        // 2, 3 and 4, and the first and last entries show that range.
        EXPECT_EQ(spare.arrayCount, 3);
        EXPECT_EQ(spare.arrayRef[0], 2);
        EXPECT_EQ(spare.arrayRef[2], 4);
    }
}

TEST_F(CommitRig, NewArraysTakeTheReferencesNoArrayHolds)
{
    // After deletes the controller's arrays hold 1 and 3: the array count
    // would name an array that exists.
    config = arraysOf({1, 3});
    auto request = fresh(kRaid50, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, 6 * kBlocks);
    std::vector<uint8_t> record;
    ASSERT_EQ(build(request.get(), &record), 0);
    ZR_LD_CONFIG ld = ldOf(record);
    // With 1 and 3 taken, the lowest free references are 0, 2 and 4. Counting on from the two
    // existing arrays would give 2, 3 and 4, and 3 is in use. The spans must carry the same
    // references as the arrays, or the LD would point at other drives.
    const uint16_t expected[] = {0, 2, 4};
    for (uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(arrayOf(record, s).arrayRef, expected[s]) << s;
        EXPECT_EQ(ld.spans[s].arrayRef, expected[s]) << s;
    }
}

TEST_F(CommitRig, ACacheDriveCarriesNoPowerUnmapOrProtectionBytes)
{
    auto request = fresh(kRaid1, {{0, 1}}, 20480);
    // Every optional property is set on purpose, so that a zero in the record shows the builder
    // dropped the value and not that it was never asked for.
    request->setSscdType(1);
    request->setPowerPolicy(2);
    request->setUnmap(1);
    request->setProtectionInfo(8);
    request->setEmulationType(2);
    request->setCacheBypassSize(3, 5);
    request->setLdFlag(1);
    std::vector<uint8_t> record;
    ASSERT_EQ(build(request.get(), &record), 0);
    ZR_LD_CONFIG ld = ldOf(record);
    EXPECT_EQ(ld.properties.powerPolicy, 0);
    EXPECT_EQ(ld.parameters.protectionInfo, 0);
    EXPECT_EQ(ld.parameters.cacheDriveType, 1);
    // Non-shared and force emulation, no unmap; bypass size 3, mode 5.
    EXPECT_EQ(ld.properties.flags, 0x24);
    // The size sits from bit 2 and the mode from bit 5: 12 | 160 = 172.
    EXPECT_EQ(ld.properties.cacheBypass, 3 << 2 | 5 << 5);

    // The counterpart without the cache type: the same power policy, unmap and protection values
    // now reach the record, so it is the drive type that suppresses them above.
    auto plain = fresh(kRaid1, {{0, 1}}, 20480);
    plain->setPowerPolicy(2);
    plain->setUnmap(1);
    plain->setProtectionInfo(8);
    plain->setEmulationType(1);
    record.clear();
    ASSERT_EQ(build(plain.get(), &record), 0);
    ld = ldOf(record);
    EXPECT_EQ(ld.properties.powerPolicy, 2);
    EXPECT_EQ(ld.parameters.protectionInfo, 8);
    // Two bits are set, matching the two flag settings this request asks for, unmap and the
    // emulation type.
    EXPECT_EQ(ld.properties.flags, 0x18);
}

TEST_F(CommitRig, RefusalsSendNothing)
{
    std::vector<uint8_t> record;
    // Nine spans, and a span of 33 drives: more than an LD or array record holds.
    std::vector<std::vector<uint16_t>> nine(9, std::vector<uint16_t>{0, 1});
    // The temporary request lives until the end of the full expression, so the pointer passed to
    // build() stays valid during the call.
    EXPECT_EQ(build(fresh(kRaid10, nine, 4096).get(), &record), -1);
    std::vector<uint16_t> wide;
    for (uint16_t id = 0; id < 33; ++id)
        wide.push_back(id);
    EXPECT_EQ(build(fresh(kRaid0, {wide}, 4096).get(), &record), -1);
    EXPECT_EQ(rig.count(kCfgAdd), 0u);
}

// A controller whose data says it supports the secondary level 3.
class Srl03Data : public AdapterDataMfi {
public:
    using AdapterDataMfi::AdapterDataMfi;
    // The comma operator stores 1 through out first and then returns 0 as the status.
    int isSRL03Supported(uint8_t* out) override { return *out = 1, 0; }
};

TEST_F(CommitRig, RecordSizesOtherThanTheLayoutsRefuseTheBuild)
{
    // Extended array records named on a controller of the standard layout:
    // the arrays would not fit their places.
    config = configOf({});
    // Bytes 6 and 7 of the header are the array record size, low byte first. The rest of the
    // header keeps its standard values, so this one size is what the build refuses.
    config[6] = static_cast<uint8_t>(sizeof(ZR_ARRAY_EXT));
    config[7] = static_cast<uint8_t>(sizeof(ZR_ARRAY_EXT) >> 8);
    EXPECT_EQ(rm()->commitConfig(fresh(kRaid1, {{0, 1}}, 20480).get()), -1);
    EXPECT_EQ(rig.count(kCfgAdd), 0u);
}

TEST_F(CommitRig, SlicingWithSpanningAndSrl03RefuseTheBuild)
{
    // The maker is replaced before the test first asks for the manager, so that the adapter data
    // created for it answers with support for level 3.
    RigRmData::adapterMaker() = [](Controller* c) { return new Srl03Data(c, nullptr); };
    // 4096 blocks out of a possible 256000 make this a slice, and two spans make it spanned. The
    // same request builds successfully in the level table, so the refusal here comes from the
    // adapter's answer.
    EXPECT_EQ(rm()->commitConfig(fresh(kRaid10, {{0, 1}, {2, 3}}, 4096).get()), -1);
    EXPECT_EQ(rig.count(kCfgAdd), 0u);
}

TEST_F(CommitRig, ACommitSendsTheRecordWithTheReuseByte)
{
    auto request = fresh(kRaid5, {{0, 1, 2}}, 2 * 4096);
    request->setReuseTargetId(1);
    EXPECT_EQ(rm()->commitConfig(request.get()), 0);
    VdIdMfi* id = nullptr;
    request->getVdId(&id);
    // A successful commit also leaves the target id object on the request, and the caller frees
    // it.
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getTargetId(), 0);
    delete id;
    std::vector<DcmdCall> adds = rig.dcmds(kCfgAdd);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].mbox[0], 1);
    EXPECT_EQ(adds[0].mbox[1], 1);
    EXPECT_EQ(adds[0].length, 32u + 288 + 256);
    EXPECT_EQ(adds[0].sent.size(), adds[0].length);

    // A size past the maximum does not validate.
    auto tooLarge = fresh(kRaid5, {{0, 1, 2}}, 3 * kBlocks);
    EXPECT_EQ(rm()->commitConfig(tooLarge.get()), -1);
    // The count is still the one from the first commit. Three drives in RAID 5 hold at most 2 *
    // kBlocks = 256000 blocks, and 384000 were asked for.
    EXPECT_EQ(rig.count(kCfgAdd), 1u);
}

// A drive group of arrays of the rig's drives, its first virtual drive in
// the state given, and a request on its free space from block start.
struct FreeSpaceGroup {
    // The arrays get references from 10 upwards, which keeps them apart from the low numbers that
    // new arrays would receive. The same virtual drive is put on every array, as a drive spanning
    // the group would be.
    FreeSpaceGroup(CommitRig& test, MfiRig& rig, std::vector<std::vector<uint16_t>> members, uint8_t vdState,
                   uint8_t level)
        : group(new DiskGroup(nullptr, rig.controller())), region(40960, 20480, nullptr)
    {
        vd = makeVd(FakeVdState{.targetId = 0, .prl = 1, .state = vdState}, rig.controller());
        for (size_t a = 0; a < members.size(); ++a) {
            Array* array = makeArray(kBlocks, static_cast<uint16_t>(10 + a), rig.controller());
            for (uint16_t id : members[a])
                array->addPd(test.pdAt(id));
            array->addVd(vd);
            group->addArray(array);
            arrays.push_back(array);
        }
        request = std::make_unique<UnCfgdVdOnFreeSpOnPd>(rig.controller(), group.get(), 7, 1, 1, 2, 0, 0);
        request->setRaidLevel(level);
        request->setFreeSpace(&region);
    }
    ~FreeSpaceGroup()
    {
        // The request points to the group and the region, so it goes first, then the group, then
        // the arrays it listed. The virtual drive is shared by the arrays and is deleted once, at
        // the end.
        request.reset();
        group.reset();
        for (Array* a : arrays)
            delete a;
        delete vd;
    }
    std::unique_ptr<DiskGroup> group;
    std::vector<Array*> arrays;
    VirtualDisk* vd = nullptr;
    ArraySpaceInfo region;
    std::unique_ptr<UnCfgdVdOnFreeSpOnPd> request;
};

class FreeSpaceCommit : public CommitRig {
protected:
    // The free-space counterpart of build(): it stops short of sending and frees the target id
    // object the builder leaves.
    int buildOn(FreeSpaceGroup& g, std::vector<uint8_t>* record)
    {
        int rc = rm()->fillWrCfgStructForFreeSpOnPds(g.request.get(), record);
        VdIdMfi* id = nullptr;
        g.request->getVdId(&id);
        delete id;
        return rc;
    }
};

TEST_F(FreeSpaceCommit, Raid10OnEnhancedRaid1ERoundsTheSpansToTheNearestStrip)
{
    rig.flag(zr_ctrl_info::enhancedRaid1e);
    struct Round {
        uint64_t size;
        uint64_t blocks;
    };
    // 2 x S / 4 is 1000 strips and half a strip, which rounds down, or one
    // block more, which rounds up.
    for (Round r : {Round{2 * (kBlocks + 64), kBlocks}, Round{2 * (kBlocks + 65), kBlocks + 128}}) {
        FreeSpaceGroup g(*this, rig, {{0, 1}, {2, 3}}, 3, kRaid10);
        g.request->setSize(r.size);
        std::vector<uint8_t> record;
        ASSERT_EQ(buildOn(g, &record), 0);
        ZR_LD_CONFIG ld = ldOf(record);
        // The spans have two drives each, which on new arrays without this controller flag gives
        // primary level 1.
        EXPECT_EQ(ld.parameters.prl, 0x11);
        EXPECT_EQ(ld.parameters.spanDepth, 2);
        EXPECT_EQ(ld.parameters.srl, 0);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(ld.spans[s].numBlocks, r.blocks) << r.size;
            // New virtual drives start at block 0 of their arrays, but this one starts where the
            // free region does and refers to the existing arrays 10 and 11.
            EXPECT_EQ(ld.spans[s].startBlock, 40960u);
            EXPECT_EQ(ld.spans[s].arrayRef, 10 + s);
        }
        ZR_ARRAY second = arrayOf(record, 1);
        EXPECT_EQ(second.arrayRef, 11);
        EXPECT_EQ(second.size, kBlocks);
        EXPECT_EQ(second.drives[1].deviceId, 3);
    }
}

TEST_F(FreeSpaceCommit, ADegradedGroupsArraysGoAsTheControllerHasThem)
{
    // The controller's record of array 10, with drive 1 missing.
    ZR_CONFIG_DATA h{};
    h.arrayCount = 1;
    h.arraySize = 288;
    h.logDrvSize = 256;
    h.sparesSize = 40;
    h.size = 32 + 288;
    ZR_ARRAY stored{};
    stored.size = kBlocks;
    stored.driveCount = 2;
    stored.arrayRef = 10;
    stored.drives[0] = ZR_ARRAY_DRIVE{0, 0x100, 0x18, {}};
    // The model's group still lists drives 0 and 1, while the controller's record has no device in
    // the second place. The two sources differ on purpose, so the comparison below passes only if
    // the array is taken from the configuration read.
    stored.drives[1] = ZR_ARRAY_DRIVE{0xFFFF, 0, 0, {}};
    config.assign(h.size, 0);
    std::memcpy(config.data(), &h, sizeof h);
    std::memcpy(config.data() + 32, &stored, sizeof stored);
    FreeSpaceGroup g(*this, rig, {{0, 1}}, 2, kRaid1);
    g.request->setSize(20480);
    std::vector<uint8_t> record;
    ASSERT_EQ(buildOn(g, &record), 0);
    EXPECT_EQ(std::memcmp(record.data() + 32, &stored, sizeof stored), 0);
}

TEST_F(FreeSpaceCommit, NoFreeTargetIdIs26AndNothingIsSent)
{
    rig.ctrlInfo.maxLds = 1;
    // With room for one LD and id 0 in use, no id remains. The two builders report this
    // differently: 26 on free space, -1 on new arrays.
    setConfig({0});
    FreeSpaceGroup g(*this, rig, {{0, 1}}, 3, kRaid1);
    g.request->setSize(20480);
    std::vector<uint8_t> record;
    EXPECT_EQ(buildOn(g, &record), 26);
    // On new arrays the same is a plain failure.
    EXPECT_EQ(build(fresh(kRaid1, {{4, 5}}, 20480).get(), &record), -1);
    EXPECT_EQ(rig.count(kCfgAdd), 0u);
}

struct PolicyCase {
    bool memory;
    uint8_t read, write, io, badBbu;
    uint8_t expected;
};

// Write policy 3 and write policy 0 with the bad-battery setting both come to 0x11 in the fourth
// and fifth rows, whereas write policy 1 gives 0x00 in the third. The row of 7 and 9s shows that
// values outside the known ranges add no bits.
TEST_F(CommitRig, TheCachePolicyByteOfARequest)
{
    const PolicyCase cases[] = {
        {true, 0, 0, 0, 0, 0x65},  {true, 1, 0, 1, 0, 0x0D},  {true, 2, 1, 1, 0, 0x00},
        {true, 2, 3, 1, 0, 0x11},  {true, 2, 0, 1, 1, 0x11},  {true, 7, 9, 9, 9, 0x00},
        {false, 0, 0, 0, 1, 0x04}, {false, 2, 3, 0, 0, 0x11},
    };
    for (const PolicyCase& c : cases) {
        setFlag(rig.ctrlInfo, zr_ctrl_info::cacheMemoryPresent, c.memory);
        // The snapshot's adapter holds the information: a new snapshot reads
        // it again (the rig's configuration makes no graph, whose status this
        // leaves aside).
        manager()->initialize();
        // The constructor takes io, write, read, the reverse of the order in PolicyCase. The
        // policy starts at 0xFF, which no case expects, so a call that leaves it unset fails.
        UnCfgdVdOnFreshPd request(rig.controller(), 7, c.io, c.write, c.read, c.badBbu, 0);
        uint8_t policy = 0xFF;
        ASSERT_EQ(rm()->getCachePolicy(&request, &policy), 0);
        // The casts to int make the stream print numbers; a uint8_t would come out as a character.
        EXPECT_EQ(policy, c.expected)
            << "memory " << c.memory << " read " << int{c.read} << " write " << int{c.write} << " io "
            << int{c.io} << " bad battery " << int{c.badBbu};
    }
}

TEST_F(CommitRig, SpinUpSendsTheSpunDownDrivesAgainAfterARefusal)
{
    rig.drives[1].powerState = 1;
    rig.drives[2].powerState = 1;
    auto request = fresh(kRaid5, {{0, 1, 2}}, 4096);
    uint32_t spun = 0, total = 77;
    // Without the controller's wish nothing is gathered.
    EXPECT_EQ(manager()->SpinUpPds(lists, &spun, &total), 0);
    // The 77 is a marker: it survives because the call returns before it touches the total.
    EXPECT_EQ(total, 77u);
    EXPECT_EQ(rig.count(kSpinUp), 0u);

    rig.flag(zr_ctrl_info::spinUpBeforeConfig);
    manager()->initialize();  // a new adapter, which reads the flag
    // The drives are looked up again so that the lists hold those of the new snapshot.
    request = fresh(kRaid5, {{0, 1, 2}}, 4096);
    rig.onDcmd(kSpinUp, [](const DcmdCall&, uint8_t*) { return 0u; });
    // The refusal applies to the next command only; the one after it reaches the handler above and
    // succeeds.
    rig.failDcmd(kSpinUp, 86);
    EXPECT_EQ(manager()->SpinUpPds(lists, &spun, &total), 86);
    EXPECT_EQ(total, 2u);
    total = 0;
    EXPECT_EQ(manager()->SpinUpPds(lists, &spun, &total), 0);
    // The total stays at the 0 set before the call: the second attempt gathers nothing new and
    // sends the list kept from the refused one. That is why the two payloads must be equal byte
    // for byte.
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(spun, 2u);
    std::vector<DcmdCall> sent = rig.dcmds(kSpinUp);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].sent, sent[1].sent);
    // Device ids 1 and 2, 16 bits each, after the 10-byte header.
    ASSERT_EQ(sent[1].sent.size(), 14u);
    EXPECT_EQ(sent[1].sent[10], 1);
    EXPECT_EQ(sent[1].sent[12], 2);
}

TEST_F(CommitRig, FewerDrivesSpunUpThanNeededFailTheCreation)
{
    rig.flag(zr_ctrl_info::spinUpBeforeConfig);
    rig.drives[1].powerState = 1;
    rig.drives[2].powerState = 1;
    // The controller spins up one drive of the two.
    rig.onDcmd(kSpinUp, [](const DcmdCall&, uint8_t* buffer) {
        uint32_t one = 1;
        // The number of drives spun up is returned as 32 bits at offset 4 of the same buffer that
        // carried the request.
        std::memcpy(buffer + 4, &one, sizeof one);
        return 0u;
    });
    auto request = fresh(kRaid5, {{0, 1, 2}}, 4096);
    CpController cp(rig.controller(), nullptr);
    // The root pointer is static and refers to a local object, so it is cleared again before cp
    // goes out of scope.
    NXCliRootCp::rootCpController = &cp;
    AddVDCp processor;
    EXPECT_EQ(processor.SpinUpDrives(lists), -1);
    NXCliRootCp::rootCpController = nullptr;
    // The derived struct gives the test access to the description, and the error text set through
    // the processor can be read from a new object.
    struct Exposed : NXCliRootCp {
        static std::string text() { return *Exposed().description; }
    };
    EXPECT_EQ(Exposed::text(), "Failed to spinup some of the phisical drives.");
}

}  // namespace
