// The add-virtual-drive processor over a simulated controller of eight
// unconfigured drives: its option refusals in order and its strips, its
// status texts, the drive lists and the controller's RAID 1E layout, and the
// spin-up before a configuration with its bound.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/ParseDriver.h"
#include "grammar/Token.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrSpanList.h"
#include "tests/mfi/SimRaid.h"
#include "tests/model/ModelFakes.h"

namespace {

// Feeds AddVDCp and its siblings command lines and compares the resulting codes, texts and drive
// lists with fixed tables. A Line holds the parsed options, options() reads them into a new
// processor, and later steps such as createUserPdList take that processor together with a Line of
// the same text. Fixtures differ in the edit they make to the simulator's JSON before the
// controller is built. Error code, description and current controller are shared through
// NXCliRootCp, so a test must clear rootErrorCode before a step whose text it compares.
const std::string kNoVds = std::string(E2E_TOPOLOGIES) + "/no-vds.json";

// A command line as the grammar gives it; the program's parse context keeps
// its options.
class Line {
public:
    // The controller prefix is put in front here, so tests give the command from its verb on. The
    // token list can go at once because the options read from it stay in cmd. A text that parses
    // to another command is reported here.
    explicit Line(const std::string& text)
    {
        deleteTokenList(parseCommandLine(("/ c 0 " + text).c_str(), &cmd));
        EXPECT_EQ(cmd.getSubTokenId(), cur::TOKEN_CPID_ADD_VD) << text;
    }
    // Options put together by hand, for values the grammar does not take.
    explicit Line(std::vector<std::pair<int, std::string>> options)
    {
        // The pairs keep the order given, which matters because a drive, its enclosure and the
        // closing count are separate options that belong together by position.
        for (auto& [key, value] : options) {
            made.push_back(std::make_unique<KeyValue>(key, value));
            cmd.getKeyValueList()->pushBack(made.back().get());
        }
    }
    CmdObject* get() { return &cmd; }

private:
    // Owns the hand-made options; cmd is given plain pointers to them. Members are destroyed in
    // reverse order, so cmd goes first and never outlives what it points to.
    std::vector<std::unique_ptr<KeyValue>> made;
    CmdObject cmd;
};

// Base of most fixtures here: a simulator started from the topology without virtual drives,
// altered by an optional edit, and the CpController the processors work on. The edit has to come
// through the constructor because the controller is read while sim is being built.
class AddVd : public ::testing::Test {
protected:
    explicit AddVd(const SimRaid::Edit& edit = {}) : sim(edit, kNoVds), cp(sim.controller(0), nullptr)
    {
        // Processors find the controller and the manager through these shared pointers, so each
        // test points them at its own objects before anything runs.
        NXCliRootCp::rootCpController = &cp;
        NXCliRootCp::rootRaidManager = sim.manager;
    }
    // The options of a line read into a new processor.
    struct Read {
        // The shared error code after the options were read, since a refusal is reported there and
        // not through a return value used here.
        int status;
        std::string description;
        std::unique_ptr<AddVDCp> processor;
    };
    Read options(const std::string& text)
    {
        // This Line ends with the call while the processor lives on, which is why tests that go on
        // to createUserPdList build a second Line from the same text.
        Line line(text);
        return options(line);
    }
    Read options(Line& line)
    {
        // Clears what an earlier read left behind; otherwise a refused row would make the next
        // accepted row look refused.
        NXCliRootCp::rootErrorCode = 0;
        auto processor = std::make_unique<AddVDCp>();
        processor->getPropertiesFromKeyval(line.get(), &cp);
        // A braced list is evaluated from left to right, so code and text are taken before the
        // processor is moved out.
        Read read{NXCliRootCp::rootErrorCode, description(), std::move(processor)};
        return read;
    }

public:
    static std::string description()
    {
        // A derived type reaches the inherited description. A new object shows the text another
        // processor set because the description is shared between instances, and it is returned as
        // a copy that later commands do not change.
        struct Exposed : NXCliRootCp {
            static std::string text() { return *Exposed().description; }
        };
        return Exposed::text();
    }

protected:
    // Declared before cp, which is built from its controller and is destroyed before it.
    SimRaid sim;
    CpController cp;
};

struct Refusal {
    const char* line;
    int status;
    const char* description;
};

TEST_F(AddVd, RefusesOptionsInOrder)
{
    ASSERT_EQ(sim.status, 0);
    // Most rows break one rule: four drives against three, a name of 16 characters where 15 pass,
    // two write or read policies at once, or eight drives that do not divide into arrays of three.
    // The last row is refused for the missing controller support although size and mode are both
    // within range.
    const Refusal refusals[] = {
        {"add vd r5 drives=252:0-3 drives=252:4-6", -1, "Array size mismatch"},
        {"add vd r5 name=sixteen-chars-xy drives=252:0-2", -1,
         "VD name cannot be exceeded more than 15 characters"},
        {"add vd r5 name=fifteen-chars-x drives=252:0-2", 0, ""},
        {"add vd r5 drives=252:0-2 wb awb", -1, "Invalid combination of caching option"},
        {"add vd r5 drives=252:0-2 ra nora", -1, "Invalid combination of caching option"},
        {"add vd r5 drives=252:0-2 fwb", -1, "Unsupported writecache option"},
        {"add vd r5 drives=252:0-7 pdperarray=3", -1,
         "PD per array does not match with the specified arrays"},
        {"add vd each r5 drives=252:0", -1, "Invalid attributes specified with option 'each'"},
        // The fixture's controller has its cache-protection module: write
        // back is listed.
        {"add vd r5 drives=252:0-2 wb", 0, ""},
        {"add vd r5 drives=252:0-2 cbsize=1 cbmode=1", -1,
         "Controller does not support Cachebypass on a VD "},
    };
    for (const Refusal& r : refusals) {
        Read read = options(r.line);
        EXPECT_EQ(read.status, r.status) << r.line;
        // The text is compared for refusals alone; the empty string in accepted rows is a filler.
        if (r.status != 0) {
            EXPECT_EQ(read.description, r.description) << r.line;
        }
    }
}

struct Strip {
    const char* option;
    uint8_t code;
    int status;
};

TEST_F(AddVd, StripSizesAndLevels)
{
    // The code is the power of two of the doubled size: 64 gives 128, which is 2 to the 7th, and
    // 1024 gives 2048, the 11th. 48 gives 96, which halves five times down to 3, hence code 5 with
    // status 3. 2048 lies past the largest size taken and gets 255, the same code as 0, so the
    // status tells those two apart. Without the option the code is that of 64.
    const Strip strips[] = {
        {"strip=64", 7, 0},
        {"strip=48", 5, 3},
        {"strip=0", 255, 0},
        {"strip=1024", 11, 0},
        // Its double is 0 in 16 bits: refused at once, no endless halving.
        {"strip=32768", 255, 3},
        {"strip=2048", 255, 3},
        {"", 7, 0},
    };
    for (const Strip& s : strips) {
        Read read = options(std::string("add vd r5 drives=252:0-2 ") + s.option);
        // A wrong strip does not fail the reading of the options. It is kept in the strip status,
        // which a caller has to look at separately.
        EXPECT_EQ(read.status, 0) << s.option;
        EXPECT_EQ(read.processor->getStripSize(), s.code) << s.option;
        EXPECT_EQ(read.processor->getStripSizeStatus(), s.status) << s.option;
    }
    struct Level {
        const char* text;
        uint8_t code;
    };
    // The level read back is a code and not the typed number: r10 becomes 32 and r00 becomes 36,
    // while r0 and r1 keep their digits.
    for (Level l : {Level{"r0", 0}, Level{"r00", 36}, Level{"r1", 1}, Level{"r10", 32}, Level{"r50", 33},
                    Level{"r60", 34}}) {
        Read read = options(std::string("add vd ") + l.text + " drives=252:0-3");
        EXPECT_EQ(read.status, 0) << l.text;
        EXPECT_EQ(read.processor->getRaidLevel(), l.code) << l.text;
    }
    // The list runs drive, enclosure, then a count of the drives in the array, here 1. The level
    // is the only wrong option, so the refusal can come from nothing else.
    Line threeZeros({{cur::TOKEN_RAID_TYPE, "000"},
                     {cur::TOKEN_OBJ_PD, "0"},
                     {cur::TOKEN_OBJ_ENCLOSURE, "252"},
                     {cur::TOKEN_DG, "1"}});
    Read read = options(threeZeros);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(read.description, "Unsupported RAID level");
    // Eight drives in arrays of four.
    read = options("add vd r50 drives=252:0-7 pdperarray=4");
    EXPECT_EQ(read.processor->getDgCount(), 2);
    EXPECT_EQ(read.processor->getPdPerArray(), 4);
}

class NoBatteryAddVd : public AddVd {
protected:
    // Takes the cache-protection module away, the one difference from the base fixture, where the
    // same wb line is accepted.
    NoBatteryAddVd() : AddVd([](nlohmann::json& c) { c.erase("cacheProtection"); }) {}
};

TEST_F(NoBatteryAddVd, WriteBackIsNotListed)
{
    for (const char* line : {"add vd r5 drives=252:0-2 wb", "add vd r5 drives=252:0-2 awb"}) {
        Read read = options(line);
        EXPECT_EQ(read.status, 3) << line;
        EXPECT_EQ(read.description, "invalid arguments , Unsupported Write policy") << line;
    }
    // Write through stays available, so it is the policy that is refused above and not the option
    // as such.
    EXPECT_EQ(options("add vd r5 drives=252:0-2 wt").status, 0);
}

class CacheBypassAddVd : public AddVd {
protected:
    // Without this flag a cbsize or cbmode line ends in the message about missing support, and the
    // range checks would not be reached.
    CacheBypassAddVd() : AddVd([](nlohmann::json& c) { c["flags"].push_back("cacheBypass"); }) {}
};

TEST_F(CacheBypassAddVd, SizesAndModesOutsideTheirRanges)
{
    // 8 is the first size past the range and 7 with 7 its upper edge. The two blanks in the mode
    // text belong to the expected message.
    const Refusal refusals[] = {
        {"add vd r5 drives=252:0-2 cbsize=8 cbmode=0", -1,
         "Valid range for cache bypass size is from 0 to 7"},
        {"add vd r5 drives=252:0-2 cbsize=0 cbmode=9", -1,
         "Valid range for  cache bypass mode is from 0 to 7"},
        {"add vd r5 drives=252:0-2 cbsize=7 cbmode=7", 0, ""},
    };
    for (const Refusal& r : refusals) {
        Read read = options(r.line);
        EXPECT_EQ(read.status, r.status) << r.line;
        if (r.status != 0) {
            EXPECT_EQ(read.description, r.description) << r.line;
        }
    }
    // Negative values are outside the ranges too.
    for (auto [size, mode, text] :
         {std::tuple{"-1", "0", "Valid range for cache bypass size is from 0 to 7"},
          std::tuple{"0", "-2", "Valid range for  cache bypass mode is from 0 to 7"}}) {
        // Built by hand to carry a minus sign. One value of the pair is wrong each time and the
        // other is 0, so the text shows which check refused.
        Line line({{cur::TOKEN_RAID_TYPE, "5"},
                   {cur::TOKEN_OBJ_PD, "0"},
                   {cur::TOKEN_OBJ_ENCLOSURE, "252"},
                   {cur::TOKEN_DG, "1"},
                   {cur::TOKEN_CACHEBYPASSSIZE, size},
                   {cur::TOKEN_CACHEBYPASSMODE, mode}});
        Read read = options(line);
        EXPECT_EQ(read.status, -1) << size << " " << mode;
        EXPECT_EQ(read.description, text);
    }
}

TEST_F(AddVd, StatusTexts)
{
    AddVDCp processor;
    struct Text {
        int status;
        const char* message;
        bool vd, epd;
        const char* expected;
    };
    // The two flags choose the noun: vd, epd, or JBOD when neither is set. A given message
    // replaces the general failure text. Status 13 has a firmware text as well, so that comes
    // first and the message follows after a comma; -1 has none, so the message stands alone.
    const Text texts[] = {
        {0, "", true, false, "Add VD Succeeded."},
        {0, "", false, true, "Add EPD Succeeded."},
        {0, "", false, false, "Add JBOD Succeeded."},
        {-1, "", true, false, "Add VD Failed."},
        {-1, "", false, true, "Add EPD Failed."},
        {-1, "", false, false, "Add JBOD Failed."},
        {13, "Insufficient space.", true, false, "disk doesn't have enough capacity, Insufficient space."},
        {-1, "Unsupported RAID level", true, false, "Unsupported RAID level"},
    };
    for (const Text& t : texts) {
        // Needed for each row, because a description from an earlier failure is kept while the
        // error code is still set.
        NXCliRootCp::rootErrorCode = 0;
        EXPECT_EQ(processor.updateStatus(t.status, t.message, t.vd, t.epd), t.status);
        EXPECT_EQ(description(), t.expected) << t.status << " " << t.message;
    }
    // A description set by an earlier failure of the command stays.
    processor.updateStatus(30, "Un-supported RAID level.", true, false);
    // Called without clearing rootErrorCode in between. The empty message would otherwise leave
    // the bare firmware text and lose the detail of the first call.
    EXPECT_EQ(processor.updateStatus(30, "", true, false), 30);
    EXPECT_EQ(description(), "operation not possible for current RAID level, Un-supported RAID level.");
    // Without one, the firmware's text.
    NXCliRootCp::rootErrorCode = 0;
    processor.updateStatus(12, "", true, false);
    EXPECT_EQ(description(), "device does not exist");
}

// Beside the snapshot it builds again and the fresh copy of the write-policy
// check, the add takes the controller information and the manufacturing
// defaults from the snapshot's adapter and the record sizes from its
// configuration.
TEST_F(AddVd, ReadsEachControllerRecordOnceBesideTheRebuiltSnapshot)
{
    ASSERT_EQ(sim.status, 0);
    struct Read {
        const char* key;
        int sends;
    };
    const Read reads[] = {
        {"opcode=0x01010000 ", 2},  // the rebuilt snapshot's adapter, the write-policy check
        {"opcode=0x010E0201 ", 1},  // the rebuilt snapshot's adapter
        {"opcode=0x04010000 ", 1},  // the rebuilt snapshot
    };
    // Building the fixture already reads the controller, so the counts are taken as differences
    // around the add.
    std::vector<int> before;
    for (const Read& r : reads)
        before.push_back(sim.requests(r.key));
    Line line("add vd r5 drives=252:0-2");
    NXCliRootCp::rootErrorCode = 0;
    // Nothing is read in beforehand: process takes the options from the line itself and runs the
    // whole add, unlike the tests that call single steps.
    AddVDCp processor;
    ASSERT_EQ(processor.process(&cp, line.get()), 0);
    EXPECT_EQ(description(), "Add VD Succeeded.");
    for (size_t i = 0; i < std::size(reads); ++i)
        EXPECT_EQ(sim.requests(reads[i].key) - before[i], reads[i].sends) << reads[i].key;
    // An absolute count, not a difference: this request goes out once from the start of the
    // fixture to the end of the add.
    EXPECT_EQ(sim.requests("opcode=0x04020000 "), 1);
}

TEST_F(AddVd, DriveListsFollowTheTypedOrderAndTheSsds)
{
    Read read = options("add vd r50 drives=252:0-7 pdperarray=4");
    ASSERT_EQ(read.status, 0);
    Line line("add vd r50 drives=252:0-7 pdperarray=4");
    // Reading the options gives numbers such as arrays and drives per array; the devices are
    // looked up in this step, which needs the options again.
    ASSERT_EQ(read.processor->createUserPdList(&cp, line.get()), 0);
    AddVDCp::PdLists* lists = read.processor->getUserPdLists();
    ASSERT_EQ(lists->getCount(), 2);
    uint16_t id = 0;
    // Arrays of four split the typed drives into 0 to 3 and 4 to 7, so the first drive of the
    // second list has device id 4.
    lists->get(1)->get(0)->getDeviceId(&id);
    EXPECT_EQ(id, 4);
    // Drives 4 to 7 are SSD, SSD, hard disk, SSD: some but not all.
    EXPECT_TRUE(read.processor->getAnySsd());
    EXPECT_FALSE(read.processor->getAllSsds());

    // Two lists of three that leave out drives 5 and 6, and with them the hard disk, so the
    // all-SSD answer turns true.
    Read ssds = options("add vd r5 drives=252:0-2 drives=252:3,4,7");
    Line both("add vd r5 drives=252:0-2 drives=252:3,4,7");
    ASSERT_EQ(ssds.processor->createUserPdList(&cp, both.get()), 0);
    EXPECT_TRUE(ssds.processor->getAllSsds());

    Read missing = options("add vd r5 drives=252:0-1,9");
    Line absent("add vd r5 drives=252:0-1,9");
    // There are eight drives, 0 to 7, so 9 is not found. 12 is the status whose firmware text is
    // "device does not exist".
    EXPECT_EQ(missing.processor->createUserPdList(&cp, absent.get()), 12);
}

class ShieldedAddVd : public AddVd {
protected:
    // One shielded drive among the three typed is enough for the whole list to be refused.
    ShieldedAddVd() : AddVd([](nlohmann::json& c) { c["drives"][1]["state"] = "UGShld"; }) {}
};

TEST_F(ShieldedAddVd, ADriveInAShieldedStateIsRefused)
{
    Read read = options("add vd r5 drives=252:0-2");
    Line line("add vd r5 drives=252:0-2");
    EXPECT_EQ(read.processor->createUserPdList(&cp, line.get()), -1);
    EXPECT_EQ(description(),
              "Some of the specified PD's cannot be used for configuration in their current state.");
}

// A controller that lays RAID 1E out itself.
class EnhancedAddVd : public AddVd {
protected:
    // Both edits matter: the flag hands the layout to the controller, and the limit of two makes
    // it split four drives into two spans.
    EnhancedAddVd()
        : AddVd([](nlohmann::json& c) {
              c["flags"].push_back("enhancedRaid1e");
              c["ctrlInfo"]["maxDrivesPerSpan"] = 2;
          })
    {
    }
};

TEST_F(EnhancedAddVd, Raid10OfFourDrivesIsLaidOutByTheController)
{
    Read read = options("add vd r10 drives=252:0,1,5,6");
    Line line("add vd r10 drives=252:0,1,5,6");
    ASSERT_EQ(read.processor->createUserPdList(&cp, line.get()), 0);
    // The typed r10 would read back as 32. Once the controller does the layout the processor holds
    // level 1 with one group of all four drives.
    EXPECT_EQ(read.processor->getRaidLevel(), 1);
    EXPECT_EQ(read.processor->getDgCount(), 1);
    EXPECT_EQ(read.processor->getPdPerArray(), 4);
    // Two spans of two, in device-id order.
    AddVDCp::PdLists* lists = read.processor->getUserPdLists();
    // The lists follow the spans, so their count is 2 while getDgCount is 1. Code that walks the
    // lists has to use their own count.
    ASSERT_EQ(lists->getCount(), 2);
    EXPECT_EQ(lists->get(1)->getCount(), 2);
    EXPECT_EQ(sim.requests("opcode=0x03020200"), 1);
}

struct SpanAnswer {
    const char* what;
    uint32_t spans;
    std::vector<uint8_t> perSpan;
    std::vector<uint16_t> ids;
    int expected;
};

TEST(AddVdSpanLayout, AnAnswerThatDoesNotFitTheDrivesSentIsRefused)
{
    // Holds the devices, while drives lists plain pointers to them in the same order; both must
    // outlive the lists made from them.
    std::vector<std::unique_ptr<PhysicalDevice>> owned;
    std::vector<PhysicalDevice*> drives;
    for (uint16_t id : {4, 5, 8, 9}) {
        owned.emplace_back(makePd(FakePdState{.deviceId = id}));
        drives.push_back(owned.back().get());
    }
    // Each refused row breaks one rule. Nine spans still add up to four drives, so the span count
    // alone is wrong; 2 and 1 make three, 3 and 2 make five; and id 7 stands where 9 was sent,
    // with counts that fit.
    const SpanAnswer answers[] = {
        {"two spans of two", 2, {2, 2}, {4, 5, 8, 9}, 0},
        {"nine spans", 9, {1, 1, 1, 1, 0, 0, 0, 0}, {4, 5, 8, 9}, 3},
        {"three drives of four", 2, {2, 1}, {4, 5, 8, 9}, 3},
        {"five drives of four", 2, {3, 2}, {4, 5, 8, 9}, 3},
        {"a drive that was not sent", 2, {2, 2}, {4, 5, 8, 7}, 3},
    };
    for (const SpanAnswer& a : answers) {
        // Sized for the four drives sent, so the four ids of two bytes each fit exactly behind the
        // header.
        std::vector<uint8_t> record(zrSpanListSize(4), 0);
        // The record is a plain byte buffer, so fields are copied to their offsets instead of
        // being written through a cast pointer.
        std::memcpy(record.data() + offsetof(ZR_LD_SPAN_LIST, spanCount), &a.spans, sizeof a.spans);
        std::memcpy(record.data() + offsetof(ZR_LD_SPAN_LIST, drivesPerSpan), a.perSpan.data(),
                    a.perSpan.size());
        std::memcpy(record.data() + kZrSpanListHeaderSize, a.ids.data(), 2 * a.ids.size());
        AddVDCp::PdLists* lists = nullptr;
        EXPECT_EQ(AddVDCp::spansOfLayout(record, drives, &lists), a.expected) << a.what;
        if (a.expected == 0) {
            ASSERT_NE(lists, nullptr);
            ASSERT_EQ(lists->getCount(), 2);
            // Second span, second drive: two drives in the first span plus index 1 gives
            // drives[3]. The very pointer sent in comes back, not a copy.
            EXPECT_EQ(lists->get(1)->get(1), drives[3]);
        } else {
            // A refused answer leaves the pointer null, so the caller has nothing to free.
            EXPECT_EQ(lists, nullptr) << a.what;
        }
        // The caller owns the inner lists and the outer one and frees them in that order. The
        // devices in them belong to owned.
        for (uint16_t i = 0; lists && i < lists->getCount(); ++i)
            delete lists->get(i);
        delete lists;
    }
}

class SpareAddVd : public AddVd {
protected:
    // Drive 6 gets an unsuitable state and drive 7 another block size, leaving drive 5 as an
    // ordinary spare for the count case.
    SpareAddVd()
        : AddVd([](nlohmann::json& c) {
              c["drives"][6]["state"] = "JBOD";
              c["drives"][7]["blockSize"] = 4096;
          })
    {
    }
};

TEST_F(SpareAddVd, SparesMustBeConfigurableOfTheBlockSizeAndTyped)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> spares;
        const char* expected;
    };
    const Case cases[] = {
        {"a JBOD",
         {{cur::TOKEN_OBJ_PD, "6"}, {cur::TOKEN_OBJ_ENCLOSURE, "252"}, {cur::TOKEN_HOTSPARE, "1"}},
         "Some of the specified PD's cannot be used for configuration in their current state."},
        {"another block size",
         {{cur::TOKEN_OBJ_PD, "7"}, {cur::TOKEN_OBJ_ENCLOSURE, "252"}, {cur::TOKEN_HOTSPARE, "1"}},
         "Cannot set a Drive with different block size as Hot Spare."},
        // Two spares, one drive typed after the array's.
        {"fewer drives than spares",
         {{cur::TOKEN_OBJ_PD, "5"}, {cur::TOKEN_OBJ_ENCLOSURE, "252"}, {cur::TOKEN_HOTSPARE, "2"}},
         "Invalid PDs specified"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> options = {
            {cur::TOKEN_RAID_TYPE, "1"}, {cur::TOKEN_OBJ_PD, "0"},          {cur::TOKEN_OBJ_ENCLOSURE, "252"},
            {cur::TOKEN_OBJ_PD, "1"},    {cur::TOKEN_OBJ_ENCLOSURE, "252"}, {cur::TOKEN_DG, "2"}};
        // The spare options come after the array's, because spares are taken from the drives that
        // follow those of the array.
        options.insert(options.end(), c.spares.begin(), c.spares.end());
        Line line(options);
        Read read = this->options(line);
        // The options themselves are accepted in all three cases; the refusal comes from the spare
        // check below, once the drives are looked up.
        ASSERT_EQ(read.status, 0) << c.what;
        ArrayList<PhysicalDevice*> list(1);
        read.processor->setDedicatedSpareList(&list);
        // 512 is the block size the spares have to match, which drive 7 with its 4096 does not.
        EXPECT_EQ(read.processor->validatenCreateSpareList(&cp, line.get(), 512), -1) << c.what;
        EXPECT_EQ(description(), c.expected) << c.what;
    }
}

// Two SSD-cache drives (3 caching 0, 4 caching 1) the command may associate,
// or none.
class CachingAddVd : public ::testing::Test {
protected:
    // Without a cache the type is erased from every virtual drive, so the same drives exist but
    // none of them is a cache drive. The association flag stays set in both variants.
    explicit CachingAddVd(bool withCache = true)
        : sim(
              [withCache](nlohmann::json& c) {
                  c["flags"].push_back("sscManualAssociation");
                  if (!withCache)
                      for (auto& vd : c["virtualDrives"])
                          vd.erase("cacheDriveType");
              },
              std::string(E2E_TOPOLOGIES) + "/vd-cache.json"),
          cp(sim.controller(0), nullptr)
    {
        NXCliRootCp::rootCpController = &cp;
    }
    // Uses a new processor and a cleared error code each time, so a call's text is its own; the
    // association itself lives on in the simulator.
    int caching(uint8_t targetId, bool enable, uint8_t cacheId)
    {
        NXCliRootCp::rootErrorCode = 0;
        AddVDCp processor;
        return processor.enblDsblSSDCaching(targetId, enable, &cp, cacheId);
    }
    nlohmann::json cached(int vd)
    {
        // Read from the simulator's own state and not through the program, so it shows what was
        // really written.
        return sim.read()["controllers"][0]["virtualDrives"][vd]["sscTargetIds"];
    }
    int writes() { return sim.requests("opcode=0x03100100"); }

    SimRaid sim;
    CpController cp;
};

TEST_F(CachingAddVd, SwitchesCachingOnAndOffThroughTheCacheDrivesList)
{
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(caching(2, true, 3), 0);
    // Drive 3 cached 0 before; the new target is added beside it and does not replace it.
    EXPECT_EQ(cached(3), nlohmann::json({0, 2}));
    EXPECT_EQ(writes(), 1);
    // Twice: refused, nothing written.
    EXPECT_EQ(caching(2, true, 3), -1);
    EXPECT_EQ(AddVd::description(), "SSD Caching is already enabled");
    // Virtual drive 1 is cached, but by drive 4. Switching off looks at the named cache drive's
    // list alone.
    EXPECT_EQ(caching(1, false, 3), -1);
    EXPECT_EQ(AddVd::description(), "SSD Caching is not enabled for this VD.");
    EXPECT_EQ(caching(9, true, 3), -1);
    EXPECT_EQ(AddVd::description(), "Invalid VD Number.");
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(caching(0, false, 3), 0);
    // Taking 0 out leaves the 2 added earlier in this test, so the rest of the list survives a
    // removal.
    EXPECT_EQ(cached(3), nlohmann::json({2}));
}

class NoCacheAddVd : public CachingAddVd {
protected:
    NoCacheAddVd() : CachingAddVd(false) {}
};

TEST_F(NoCacheAddVd, WithoutACacheDriveNothingIsWritten)
{
    EXPECT_EQ(caching(0, true, 255), -1);
    EXPECT_EQ(AddVd::description(), "Could not associate VD to cache pool");
    EXPECT_EQ(caching(0, false, 255), -1);
    EXPECT_EQ(AddVd::description(), "Could not disassociate VD from cache pool");
    // A plain drive named as the cache drive is none either.
    EXPECT_EQ(caching(1, true, 0), -1);
    // None of the three refused calls reached the controller.
    EXPECT_EQ(writes(), 0);
}

class BusySpinUp : public AddVd {
protected:
    // Drive 0 is the only one spun down by the edit, and the flag makes the controller ask for a
    // spin-up before a configuration.
    BusySpinUp()
        : AddVd([](nlohmann::json& c) {
              c["flags"].push_back("spinUpBeforeConfig");
              c["drives"][0]["spunDown"] = true;
          })
    {
    }
};

TEST_F(BusySpinUp, TriesABoundedNumberOfTimesThenFails)
{
    // Without a count the fault answers every such request, so the retries can end only at their
    // bound.
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x020D0200"}, {"status", 86}});
    Read read = options("add vd r5 drives=252:0-2");
    Line line("add vd r5 drives=252:0-2");
    ASSERT_EQ(read.processor->createUserPdList(&cp, line.get()), 0);
    EXPECT_EQ(read.processor->SpinUpDrives(read.processor->getUserPdLists()), -1);
    EXPECT_EQ(description(), "Failed to spinup some of the phisical drives.");
    // Every try is sent to the firmware, so the number of requests equals the bound exactly.
    EXPECT_EQ(sim.requests("opcode=0x020D0200"), AddVDCp::kSpinUpTries);
}

TEST_F(BusySpinUp, ABusyAnswerIsTriedAgain)
{
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x020D0200"}, {"status", 86}, {"count", 1}});
    Read read = options("add vd r5 drives=252:0-2");
    Line line("add vd r5 drives=252:0-2");
    ASSERT_EQ(read.processor->createUserPdList(&cp, line.get()), 0);
    EXPECT_EQ(read.processor->SpinUpDrives(read.processor->getUserPdLists()), 0);
    // One request met the busy answer and the second was accepted; no further one follows a
    // success.
    EXPECT_EQ(sim.requests("opcode=0x020D0200"), 2);
    EXPECT_EQ(sim.read()["controllers"][0]["drives"][0]["spunDown"], false);
}

}  // namespace
