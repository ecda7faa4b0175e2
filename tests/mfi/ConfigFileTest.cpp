// Clearing, saving and restoring the whole configuration over a scripted
// firmware: the requests and what they carry, and that a file that does not
// fit the controller or its drives sends nothing that changes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "mfi/ConfigView.h"
#include "mfi/RmDataMfi.h"
#include "mfi/SavedConfigFile.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrLists.h"
#include "tests/TempDir.h"
#include "tests/mfi/ScriptedFirmware.h"
#include "transport/ExpLd.h"

namespace {

// Refuses every change it is asked about.
class RefusingExposure : public HlExpLd {
public:
    // The clear and the restore report this 1 as -2. HlExpLd::replaceForTests is given the address
    // of the object, so a test keeps it as a local while it makes its calls, and TearDown takes it
    // out again.
    int checkConfigChange(Controller*, uint16_t, int) override { return 1; }
};

// The file's configuration: drives 0 and 1 with a missing row between
// them, LD 3 with sequence number 9, spare 2 dedicated to the array.
ConfigBuilder saved()
{
    ConfigBuilder b;
    // The missing row keeps its place, so drive 1 sits in row 2, not row 1. A restore that took
    // the row number for the drive would give it the wrong sequence number.
    b.array(0, {0, 0xFFFF, 1}).ld(3, 9, 1, {{0, 0, 1000}}).spare(2, 1, {0});
    return b;
}

// What nothingChanged looks for. A request outside this list goes unnoticed by it,
// ZR_DCMD_CFG_CLEAR included, so a further changing request in the restore has to be added here as
// well.
constexpr uint32_t kChangingOpcodes[] = {ZR_DCMD_CFG_ADD, ZR_DCMD_CTRL_SET_PROPERTIES,
                                         ZR_DCMD_LD_SET_SSC_TARGET_IDS, ZR_DCMD_PD_SPIN_UP};

class ConfigFile : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Drives 0 and 1 in array 0 with sequence numbers 10 and 11, spare 2
        // with 12; the controller's properties carry sequence number 0x1234.
        for (uint16_t id = 0; id < 3; ++id)
            fw.addDevice(id, 252, static_cast<uint8_t>(id), id == 2 ? 0x02 : 0x18).seqNum =
                static_cast<uint16_t>(10 + id);
        // The first two bytes read as 0x1234 in little-endian order. The 7 in byte 2 differs from
        // the 2 that write() puts there, which lets a test tell the controller's block from the
        // file's.
        fw.handlers[ZR_DCMD_CTRL_GET_PROPERTIES] = [](const SentDcmd& d, uint8_t* buffer) {
            uint8_t p[64] = {0x34, 0x12, 7};
            // The smaller of the two lengths keeps the copy inside the buffer when a request asks
            // for fewer than 64 bytes.
            std::memcpy(buffer, p, std::min<size_t>(sizeof p, d.length));
            return 0u;
        };
    }
    // The managers are released while fw, whose controller they were made for, still exists:
    // members are destroyed only after TearDown has run.
    void TearDown() override
    {
        HlExpLd::replaceForTests(nullptr);
        RaidManager::releaseAll();
        TempDirTest::TearDown();
    }
    // Null when there is no manager or when its data is of another type. Nothing is kept here;
    // each call asks the manager again.
    RmDataMfi* rm()
    {
        RaidManager* manager = RaidManager::getInstance(fw.controller());
        return manager ? dynamic_cast<RmDataMfi*>(manager->getRmData()) : nullptr;
    }
    // Writes the record into a file with properties whose bytes are their
    // offsets and the list, and returns its path.
    std::string write(std::vector<uint8_t> record, const std::vector<uint8_t>& list = {})
    {
        uint8_t p[64];
        for (int i = 0; i < 64; ++i)
            p[i] = static_cast<uint8_t>(i);
        // The file is built from the record as it was handed in, so a record spoiled beforehand
        // still gets a file made to match it, and a refusal has to come from what the record says.
        std::vector<uint8_t> bytes =
            SavedConfigFile::build(record.data(), static_cast<uint32_t>(record.size()), p, list.data(),
                                   static_cast<uint32_t>(list.size()));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Opening it truncates, so a second call in one test replaces the
        // file of the first.
        std::ofstream(dir + "/saved.cfg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir + "/saved.cfg";
    }
    // Looks through the whole log, so after several restores it speaks for all of them since the
    // log was last cleared.
    bool nothingChanged() const
    {
        for (uint32_t opcode : kChangingOpcodes)
            if (!fw.sent(opcode).empty())
                return false;
        return true;
    }

    ScriptedFirmware fw;
};

// Size, count, then one byte per id. The size field covers header and ids: 8 ids give 11 + 8 = 19,
// none give 11.
std::vector<uint8_t> idList(std::vector<uint8_t> ids)
{
    uint32_t size = kZrTargetIdListHeaderSize + static_cast<uint32_t>(ids.size());
    uint32_t count = static_cast<uint32_t>(ids.size());
    // For a short list the buffer is longer than its size field says: two ids give a field of 13
    // in 16 bytes. The save test relies on this to see that the field decides how much is written.
    std::vector<uint8_t> list(std::max<uint32_t>(size, 16), 0);
    std::memcpy(list.data(), &size, 4);
    std::memcpy(list.data() + 4, &count, 4);
    std::copy(ids.begin(), ids.end(), list.begin() + kZrTargetIdListHeaderSize);
    return list;
}

TEST_F(ConfigFile, ClearCarriesForceInMailboxByteZero)
{
    ASSERT_EQ(rm()->clearConfiguration(1), 0);
    ASSERT_EQ(rm()->clearConfiguration(0), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_CFG_CLEAR);
    ASSERT_EQ(sent.size(), 2u);
    // Byte 0 is the force argument and byte 1 is 1 either way, so force 1 gives 0x0101 and force 0
    // gives 0x0100.
    EXPECT_EQ(sent[0].mbox[0], 0x0101u);
    EXPECT_EQ(sent[1].mbox[0], 0x0100u);
    EXPECT_EQ(sent[1].mbox[1], 0u);
    EXPECT_EQ(sent[1].length, 0u);
}

TEST_F(ConfigFile, ClearReportsARefusedReleaseAfterClearing)
{
    RefusingExposure refusing;
    HlExpLd::replaceForTests(&refusing);
    EXPECT_EQ(rm()->clearConfiguration(0), -2);
    // The request is in the log although the call gave -2: the configuration is gone by the time
    // the release is refused.
    EXPECT_EQ(fw.sent(ZR_DCMD_CFG_CLEAR).size(), 1u);
    fw.refuse(ZR_DCMD_CFG_CLEAR, 102);
    // The exposure still refuses, yet the firmware's own status comes back and not -2.
    EXPECT_EQ(rm()->clearConfiguration(0), 102);
}

TEST_F(ConfigFile, RestoreSendsTheRecordWithTodaysSequenceNumbers)
{
    ASSERT_EQ(rm()->restoreConfiguration(write(saved().build(false)).c_str()), 0);
    std::vector<SentDcmd> add = fw.sent(ZR_DCMD_CFG_ADD);
    ASSERT_EQ(add.size(), 1u);
    std::vector<uint8_t> expected = saved().build(false);
    ASSERT_EQ(add[0].length, expected.size());
    ConfigView view(add[0].data.data(), add[0].length, false);
    ASSERT_TRUE(view.valid());
    // Sequence numbers are looked up by device id. Row 0 holds drive 0 and gets 10, row 2 holds
    // drive 1 and gets 11, and the spare, drive 2, gets 12.
    EXPECT_EQ(view.driveSeqNum(0, 0), 10);
    EXPECT_EQ(view.driveDeviceId(0, 1), 0xFFFF);
    // The missing row stays as the file has it.
    EXPECT_EQ(view.driveSeqNum(0, 1), 2);
    EXPECT_EQ(view.driveSeqNum(0, 2), 11);
    // The file has 9 here; the LD goes out with 0, as it is being added anew.
    EXPECT_EQ(view.ld(0)->properties.ldRef.seqNum, 0);
    EXPECT_EQ(view.spare(0)->seqNum, 12);

    std::vector<SentDcmd> props = fw.sent(ZR_DCMD_CTRL_SET_PROPERTIES);
    ASSERT_EQ(props.size(), 1u);
    ASSERT_EQ(props[0].data.size(), 64u);
    // Bytes 0 and 1 are the controller's current sequence number, where the file has 0 and 1. Byte
    // 2 is the file's 2 and not the controller's 7, and byte 63 is the file's too.
    EXPECT_EQ(props[0].data[0], 0x34);
    EXPECT_EQ(props[0].data[1], 0x12);
    EXPECT_EQ(props[0].data[2], 2);
    EXPECT_EQ(props[0].data[63], 63);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_SET_SSC_TARGET_IDS).empty());
}

TEST_F(ConfigFile, RestoreSendsTheCacheListWithItsOwnSize)
{
    std::vector<uint8_t> many = idList({0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(rm()->restoreConfiguration(write(saved().build(false), many).c_str()), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_SET_SSC_TARGET_IDS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mboxByte(0), ZR_SSC_TARGET_IDS_ALL);
    EXPECT_EQ(sent[0].length, 19u);
    EXPECT_EQ(sent[0].data, std::vector<uint8_t>(many.begin(), many.begin() + 19));

    // A list without ids is read from the file but not sent.
    fw.log.clear();
    ASSERT_EQ(rm()->restoreConfiguration(write(saved().build(false), idList({})).c_str()), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_SET_SSC_TARGET_IDS).empty());
}

TEST_F(ConfigFile, AnAbsentDriveIsFoundBeforeAnythingIsSpunUp)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::spinUpBeforeConfig);
    // With the flag above, this power state makes the restore spin drive 0 up, as the last part
    // shows. Drive 0 is present in all three files, so a restore that checked and spun up drive by
    // drive would already have sent a request for it.
    fw.pdInfo[0].powerState = 1;
    ConfigBuilder gone;
    // Here the array's drives are present and just the spare, 7, is absent; in the next file it is
    // an array member, 5.
    gone.array(0, {0, 1}).ld(3, 9, 1, {{0, 0, 1000}}).spare(7, 0);
    EXPECT_EQ(rm()->restoreConfiguration(write(gone.build(false)).c_str()), -1);
    EXPECT_TRUE(nothingChanged());
    ConfigBuilder absent;
    absent.array(0, {0, 5}).ld(3, 9, 1, {{0, 0, 1000}});
    EXPECT_EQ(rm()->restoreConfiguration(write(absent.build(false)).c_str()), -1);
    EXPECT_TRUE(nothingChanged());

    // All present: the drive is spun up, then the record goes.
    ASSERT_EQ(rm()->restoreConfiguration(write(saved().build(false)).c_str()), 0);
    // Positions are stored plus one, so 0 means not sent. Checking spin against 0 is needed, since
    // add would also be greater than a spin that is missing.
    size_t spin = 0, add = 0;
    for (size_t i = 0; i < fw.log.size(); ++i) {
        if (fw.log[i].opcode == ZR_DCMD_PD_SPIN_UP)
            spin = i + 1;
        if (fw.log[i].opcode == ZR_DCMD_CFG_ADD)
            add = i + 1;
    }
    EXPECT_NE(spin, 0u);
    EXPECT_GT(add, spin);
}

TEST_F(ConfigFile, ARefusedReleaseAfterTheAddEndsTheRestore)
{
    RefusingExposure refusing;
    HlExpLd::replaceForTests(&refusing);
    EXPECT_EQ(rm()->restoreConfiguration(write(saved().build(false)).c_str()), -2);
    // A -2 does not mean that nothing changed: the record has gone to the firmware, and the file's
    // properties are held back.
    EXPECT_EQ(fw.sent(ZR_DCMD_CFG_ADD).size(), 1u);
    EXPECT_TRUE(fw.sent(ZR_DCMD_CTRL_SET_PROPERTIES).empty());
}

// A record whose sections the controller or its own size cannot hold.
struct BoundCase {
    const char* name;
    std::function<std::vector<uint8_t>()> record;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

void setU16(std::vector<uint8_t>& r, size_t at, uint16_t v) { std::memcpy(r.data() + at, &v, sizeof v); }

// Offsets into saved() in the standard layout: a header of 32 bytes, the array at 32, the LD at 32
// + 288 = 320 and the spare at 320 + 256 = 576. The cases after the first change one field each
// and leave the record's length alone.
const BoundCase kBoundCases[] = {
    {"ExtendedArraysOnAStandardController", [] { return saved().build(true); }},
    {"ArrayOf33Drives",
     [] {
         std::vector<uint8_t> r = saved().build(false);
         r[32 + offsetof(ZR_ARRAY, driveCount)] = 33;
         return r;
     }},
    {"NineSpans",
     [] {
         std::vector<uint8_t> r = saved().build(false);
         // The LD's parameters follow 32 bytes of properties, so they start at 320 + 32 = 352.
         r[32 + 288 + 32 + offsetof(ZR_LD_PARAMETERS, spanDepth)] = 9;
         return r;
     }},
    {"SpareOf17Arrays",
     [] {
         std::vector<uint8_t> r = saved().build(false);
         r[32 + 288 + 256 + offsetof(ZR_SPARE, arrayCount)] = 17;
         return r;
     }},
    {"MoreLdsThanTheRecordHolds",
     [] {
         std::vector<uint8_t> r = saved().build(false);
         // A second LD of 256 bytes would push the spare 256 bytes further, past the end of a
         // record built for one.
         setU16(r, offsetof(ZR_CONFIG_DATA, logDrvCount), 2);
         return r;
     }},
    {"OtherLdRecordSize",
     [] {
         std::vector<uint8_t> r = saved().build(false);
         setU16(r, offsetof(ZR_CONFIG_DATA, logDrvSize), 128);
         return r;
     }},
    {"OtherSpareRecordSize",
     [] {
         std::vector<uint8_t> r = saved().build(false);
         setU16(r, offsetof(ZR_CONFIG_DATA, sparesSize), 20);
         return r;
     }},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one ConfigFile already has.
class ConfigFileBounds : public ConfigFile, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(ConfigFileBounds, RefusedWithNothingSent)
{
    EXPECT_EQ(rm()->restoreConfiguration(write(GetParam().record()).c_str()), -1);
    EXPECT_TRUE(nothingChanged());
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigFileBounds, ::testing::ValuesIn(kBoundCases),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

TEST_F(ConfigFile, AChangedByteOrAMissingFileSendsNothing)
{
    std::string path = write(saved().build(false));
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The record starts 88 bytes into the file, so this lands 8 bytes past the record's own header
    // of 32, after the file was built.
    f.seekp(88 + 40);
    f.put('\x5A');
    f.close();
    EXPECT_EQ(rm()->restoreConfiguration(path.c_str()), -1);
    EXPECT_EQ(rm()->restoreConfiguration((dir + "/none").c_str()), -1);
    EXPECT_EQ(rm()->restoreConfiguration(nullptr), -1);
    EXPECT_TRUE(nothingChanged());
}

TEST_F(ConfigFile, SaveWritesTheRecordThePropertiesAndTheCacheList)
{
    fw.config = saved().build(false);
    std::vector<uint8_t> list = idList({3, 4});
    fw.handlers[ZR_DCMD_LD_GET_SSC_TARGET_IDS] = [&](const SentDcmd& d, uint8_t* buffer) {
        EXPECT_EQ(d.mboxByte(0), ZR_SSC_TARGET_IDS_ALL);
        std::memcpy(buffer, list.data(), std::min<size_t>(list.size(), d.length));
        return 0u;
    };
    std::string path = dir + "/out.cfg";
    ASSERT_EQ(rm()->saveConfiguration(path.c_str()), 0);
    std::string bytes = readFile(path);
    // The list adds 11 + 2 = 13 bytes, as its size field says, although the buffer behind it has
    // 16.
    ASSERT_EQ(bytes.size(), fw.config.size() + 152 + 13);
    SavedConfigFile back;
    ASSERT_EQ(back.parse(std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
    EXPECT_EQ(back.config, fw.config);
    EXPECT_EQ(back.properties[0], 0x34);
    EXPECT_EQ(back.list, std::vector<uint8_t>(list.begin(), list.begin() + 13));
}

TEST_F(ConfigFile, ASecondSaveReplacesTheFirstAndAFailedOneLeavesIt)
{
    std::string path = dir + "/out.cfg";
    fw.config = saved().build(false);
    ASSERT_EQ(rm()->saveConfiguration(path.c_str()), 0);
    std::string first = readFile(path);

    fw.config = ConfigBuilder().array(0, {0}).build(false);
    // Rebuilds the manager's snapshot, so that the next save works from the smaller record.
    RaidManager::getInstance(fw.controller())->initialize();
    ASSERT_EQ(rm()->saveConfiguration(path.c_str()), 0);
    std::string second = readFile(path);
    // A tail left over from the longer first file would show in this size.
    EXPECT_EQ(second.size(), fw.config.size() + 152);

    fw.refuse(ZR_DCMD_CTRL_GET_PROPERTIES, 0x0C);
    EXPECT_EQ(rm()->saveConfiguration(path.c_str()), 0x0C);
    // The refused read is the save's status and the file is still the second one, so the
    // properties have to be read before the old file is replaced.
    EXPECT_EQ(readFile(path), second);
    EXPECT_NE(first, second);
}

}  // namespace
