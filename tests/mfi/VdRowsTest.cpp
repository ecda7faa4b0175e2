// What the user sees of a virtual drive, read from the simulated controller:
// the type, cache and drive-group columns of the VD table, the legends, the
// health summary, the property block and the creation date and time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/CommandSettings.h"
#include "base/Resource.h"
#include "json/Json.h"
#include "mfi/VdDataMfi.h"
#include "tests/JsonCells.h"
#include "tests/mfi/SimRaid.h"

namespace {

const std::string kCacheFixture = std::string(MFI_E2E_TOPOLOGIES) + "/vd-cache.json";
const std::string kGapsFixture = std::string(MFI_E2E_TOPOLOGIES) + "/vd-gaps.json";

// The object's member names in their order.
std::vector<std::string> memberNames(const json::Object& object)
{
    std::vector<std::string> names;
    for (const auto& member : object)
        names.push_back(member.name);
    return names;
}

// Null covers both a missing drive and a drive whose data is of another class, so a test can check
// the one pointer before it calls anything of VdDataMfi.
VdDataMfi* dataOf(VirtualDisk* vd) { return vd ? dynamic_cast<VdDataMfi*>(vd->getData()) : nullptr; }

// Failures come back as text in angle brackets instead of stopping the test, so one EXPECT_EQ
// shows the reason next to the expected cell: a return code of -1 reads "<failed -1>", a target id
// without a drive "<no drive>".
std::string column(SimRaid& sim, int targetId, const char* name)
{
    json::Object row;
    VirtualDisk* vd = sim.vd(static_cast<uint16_t>(targetId));
    if (!vd)
        return "<no drive>";
    int rc = vd->getVdInfo(row);
    return rc != 0 ? "<failed " + std::to_string(rc) + ">" : cellOf(row, name);
}

struct TypeCase {
    const char* name;
    int targetId;
    const char* type;
    const char* flag;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class VdType : public testing::TestWithParam<TypeCase> {};

// RAID 10 over two spans; RAID 1E of four drives counted as RAID 10 and of
// two as RAID 1; a TierLyn cache drive of RAID 1; an R1-EC cache drive.
TEST_P(VdType, FollowsLevelSpansAndCacheType)
{
    const TypeCase& c = GetParam();
    SimRaid sim(
        [&](nlohmann::json& controller) {
            // A null text must not reach push_back, which would build a string from it. The flag
            // is appended, so those of the topology stay in force.
            if (c.flag)
                controller["flags"].push_back(c.flag);
        },
        kCacheFixture);
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(column(sim, c.targetId, "TYPE"), c.type);
}

// Target 3 is listed twice to show that the controller decides the wording: the same cache drive
// reads Tly1 as the topology has it and CalvexCache1 once calvexController is set. The names
// become test names, so they must be unique and made of letters, digits or underscores.
const TypeCase kTypes[] = {
    {"Raid10TwoSpans", 0, "RAID10", nullptr},
    {"Raid1eOfFourAsRaid10", 1, "RAID10", nullptr},
    {"Raid1eOfTwo", 2, "RAID1", nullptr},
    {"TierLynRaid1", 3, "Tly1", nullptr},
    {"R1ecCache", 4, "R1-EC", nullptr},
    {"CacheOnACalvexController", 3, "CalvexCache1", "calvexController"},
};
INSTANTIATE_TEST_SUITE_P(Cases, VdType, testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

// Counterpart of the Raid1eOfFourAsRaid10 case: same topology and same target 1, but with the
// record entry of mfc erased the level is no longer counted as RAID 10.
TEST(VdTypeCount, Raid1eOfFourIsRaid1WhereTheControllerKeepsIt)
{
    SimRaid sim([](nlohmann::json& controller) { controller["mfc"].erase("record"); }, kCacheFixture);
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(column(sim, 1, "TYPE"), "RAID1");
}

struct CacheCase {
    const char* name;
    const char* write;
    const char* read;
    const char* io;
    int oem;
    const char* text;
};

void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class VdCache : public testing::TestWithParam<CacheCase> {};

TEST_P(VdCache, RunsReadAheadWriteAndIoWordsTogether)
{
    const CacheCase& c = GetParam();
    SimRaid sim([&](nlohmann::json& controller) {
        controller["oem"] = c.oem;
        // Assigns a new object, which drops whatever other cache keys the topology had for this
        // drive. The cell is then read part, write part, io letter: RA, AWB and direct give R +
        // AWB + D, and with oem 2 the same policy gives R + FWB + D.
        vdEntry(controller, 0)["cache"] = {{"write", c.write}, {"read", c.read}, {"io", c.io}};
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(column(sim, 0, "Cache"), c.text);
}

// 0x6D: adaptive read ahead, write back without its bad-battery bit, cached.
const CacheCase kCaches[] = {
    {"Policy6D", "WB", "ADRA", "cached", 0, "RWBC"},
    {"WriteThrough", "WT", "NR", "direct", 0, "NRWTD"},
    {"AlwaysWriteBack", "AWB", "RA", "direct", 0, "RAWBD"},
    {"ForcedWriteBackOem2", "AWB", "RA", "direct", 2, "RFWBD"},
};
INSTANTIATE_TEST_SUITE_P(Cases, VdCache, testing::ValuesIn(kCaches),
                         [](const auto& info) { return std::string(info.param.name); });

// The EPD volume's group between the two takes no number.
TEST(VdDriveGroup, NumbersSkipTheEpdGroup)
{
    // Drives 0 and 1 share group 0 and drive 2 is the EPD volume, so drive 3 gets group number 1
    // although its group is the third one.
    SimRaid sim({}, kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(column(sim, 0, "DG/VD"), "0/0");
    EXPECT_EQ(column(sim, 1, "DG/VD"), "0/1");
    EXPECT_EQ(column(sim, 3, "DG/VD"), "1/3");
    // A start value that differs from the expected 1, so that a call returning 0 without writing
    // the number is caught.
    uint8_t number = 0xEE;
    ASSERT_EQ(dataOf(sim.vd(3))->getDgIndex(3, &number), 0);
    EXPECT_EQ(number, 1);
}

// The size of drives of 4096-byte blocks is counted in their blocks.
TEST(VdSize, FourKDrivesScaleTheBlockCount)
{
    SimRaid sim({}, kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    // Eight times the 62.500 GB that the foreign row shows for this same drive, 4096 / 512 being
    // 8.
    EXPECT_EQ(column(sim, 3, "Size"), "500.000 GB");
}

// The foreign table adds the EPD column and counts its size in 512-byte
// blocks whatever the drives' blocks.
TEST(VdForeignRow, AddsTheEpdColumnAndLeavesTheSizeUnscaled)
{
    SimRaid sim({}, kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    json::Object row;
    ASSERT_EQ(sim.vd(3)->getForeignVdInfo(row), 0);
    EXPECT_EQ(memberNames(row), (std::vector<std::string>{"DG/VD", "TYPE", "State", "Access", "Consist",
                                                          "Cache", "Tly", "sCC", "Size", "Name", "EPD"}));
    EXPECT_EQ(cellOf(row, "EPD"), "N");
    EXPECT_EQ(cellOf(row, "Size"), "62.500 GB");
    json::Object epd;
    ASSERT_EQ(sim.vd(2)->getForeignVdInfo(epd), 0);
    EXPECT_EQ(cellOf(epd, "EPD"), "Y");
}

// A JBOD without an enclosure is titled by its slot alone.
TEST(VdJbodDetail, IsTitledWithoutAnEnclosureByTheSlot)
{
    SimRaid sim(
        [](nlohmann::json& controller) {
            // The reference matters: with a copy, the erase would not reach the controller's JSON.
            // Device 3 sits in slot 3 of enclosure 252, so the title /c0/e252/s3 shrinks to
            // /c0/s3.
            for (auto& drive : controller["drives"])
                if (drive["deviceId"] == 3)
                    drive.erase("enclosure");
        },
        kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    json::Object out;
    ASSERT_EQ(sim.vd(2)->getJbodDetldInfo(out), 0);
    EXPECT_EQ(memberNames(out),
              (std::vector<std::string>{"JBOD /c0/s3", "Legacy Message", "JBOD /c0/s3 Properties"}));
    json::Object::iterator properties = out.Find("JBOD /c0/s3 Properties");
    ASSERT_NE(properties, out.End());
    // The comparison covers the whole block, so an added property fails it as well; the map sorts
    // the names, which leaves their order unchecked.
    EXPECT_EQ(cellsOf(properties->element),
              (std::map<std::string, std::string>{
                  {"JBOD Name", "epd"}, {"Encryption", "None"}, {"OS Drive Name", "N/A"}}));
}

TEST(VdJbodDetail, NamesTheEnclosureWhenThereIsOne)
{
    SimRaid sim({}, kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    json::Object out;
    ASSERT_EQ(sim.vd(2)->getJbodDetldInfo(out), 0);
    EXPECT_NE(out.Find("JBOD /c0/e252/s3"), out.End());
}

// The drive's row gives its columns, the volume its size.
TEST(VdEpdRow, CopiesTheDriveRowsColumnsAroundTheVolumesSize)
{
    SimRaid sim({}, kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    json::Object row;
    ASSERT_EQ(sim.vd(2)->EpdInfo(row), 0);
    EXPECT_EQ(memberNames(row), (std::vector<std::string>{"ID", "EID:Slt", "DID", "State", "Intf", "Med",
                                                          "Size", "SeSz", "Model", "Vendor", "Port"}));
    EXPECT_EQ(cellOf(row, "ID"), "2");
    EXPECT_EQ(cellOf(row, "EID:Slt"), "252:3");
    EXPECT_EQ(cellOf(row, "Size"), "894.127 GB");
}

// A volume whose drive is missing has only its number.
TEST(VdEpdRow, AMissingDriveLeavesTheNumberOnly)
{
    SimRaid sim(
        [](nlohmann::json& controller) {
            // Array 1 now names device 97 alone, a drive the topology does not have, so the lookup
            // from volume to drive finds nothing.
            controller["arrays"][1]["drives"] = {97};
            controller["drives"][3]["state"] = "UGood";
        },
        kGapsFixture);
    ASSERT_EQ(sim.status, 0);
    json::Object row;
    // EpdInfo writes the ID before it gives up on the drive, so a failed call leaves a row that is
    // not empty. A caller must go by the return code and not by the row's size.
    EXPECT_EQ(sim.vd(2)->EpdInfo(row), -1);
    EXPECT_EQ(row.Size(), 1u);
    EXPECT_EQ(cellOf(row, "ID"), "2");
}

TEST(VdLegend, HasAWordingPerOemCodeAndTerminology)
{
    SimRaid sim;
    VdDataMfi* data = dataOf(sim.vd(0));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->getVdLegend(0).find("\nAWB=Always WriteBack|WT=WriteThrough"), std::string::npos);
    EXPECT_NE(data->getVdLegend(2).find("Tly=TierLyn|Rec=Recovery|OfLn=OffLine"), std::string::npos);
    // Oem code 2 words the write back entry as FWB, in step with the RFWBD cell of the cache
    // cases, so AWB= must be gone.
    EXPECT_NE(data->getVdLegend(2).find("FWB=Force WriteBack|WT=WriteThrough"), std::string::npos);
    EXPECT_EQ(data->getVdLegend(2).find("AWB="), std::string::npos);
    EXPECT_EQ(data->getEpdLegend(1),
              "ID=EPD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
              "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n");
    // This setting outlives the test and switches the legends to the other terminology. It is
    // reset at the end; a fatal ASSERT between the two lines would return early and leave it set
    // for the tests that follow.
    commandSettings().ctrlMode3 = true;
    EXPECT_EQ(data->getVdLegend(2).rfind("DG=Arrays|VD=Virtual Drive/Logical Drive|Rec=Recovery\n", 0), 0u);
    EXPECT_EQ(data->getEpdLegend(1),
              "ID=EPD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
              "Offln-Offline|Intf-Interface|Med-Media Type|SeSz-Sector Size\n");
    EXPECT_EQ(data->getEpdLegend(0),
              "ID=JBOD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
              "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n");
    commandSettings().ctrlMode3 = false;
}

struct HealthCase {
    const char* state;
    int health;
    int reason;
};

void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.state; }

class VdHealth : public testing::TestWithParam<HealthCase> {};

// An optimal drive leaves the reason as it was.
TEST_P(VdHealth, FollowsTheState)
{
    const HealthCase& c = GetParam();
    SimRaid sim([&](nlohmann::json& controller) { vdEntry(controller, 0)["state"] = c.state; });
    int health = 77;
    // Must stay equal to the 99 in the Optl row, which is how that case shows the reason was not
    // written.
    int reason = 99;
    ASSERT_EQ(sim.vd(0)->getVDOverAllHealth(&health, &reason), 0);
    EXPECT_EQ(health, c.health);
    EXPECT_EQ(reason, c.reason);
}

const HealthCase kHealth[] = {{"OfLn", 3, 4}, {"Pdgd", 1, 5}, {"Dgrd", 1, 5}, {"Optl", 0, 99}};
INSTANTIATE_TEST_SUITE_P(Cases, VdHealth, testing::ValuesIn(kHealth),
                         [](const auto& info) { return std::string(info.param.state); });

TEST(VdProperties, BlockOfAPlainAndOfACacheDrive)
{
    SimRaid sim({}, kCacheFixture);
    ASSERT_EQ(sim.status, 0);
    json::Object plain;
    ASSERT_EQ(sim.vd(0)->VdInfo(plain), 0);
    EXPECT_EQ(cellsOf(plain), (std::map<std::string, std::string>{{"VD", "0"},
                                                                  {"Name", "spanned"},
                                                                  {"State", "Optimal"},
                                                                  {"RAID Level(PRL,SRL,RLQ)", "1,3,0 "},
                                                                  {"Size", "3.637 TB"},
                                                                  {"Strip", "256 KB"}}));
    json::Object cache;
    ASSERT_EQ(sim.vd(3)->VdInfo(cache), 0);
    EXPECT_EQ(cellOf(cache, "Virtual Drive Type"), "TierLyn");
    EXPECT_EQ(cellOf(cache, "Name"), "tlcache");
    json::Object::iterator ids = cache.Find("Target Id of the Associated LDs :");
    ASSERT_NE(ids, cache.End());
    const json::Array& list = ids->element;
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(cellText(*list.begin()), "0");
}

struct CreatedCase {
    uint32_t seconds;
    VdCreatedTime time;
};

TEST(VdCreated, CountsDaysThroughLeapYearsAndMonths)
{
    // Seconds count from 1 January 2000. 59 days are the 31 of January and 28 of February, which
    // lands on 29 February in 2000. 2100 begins on day 36525 (100 * 365 plus 25 leap days from
    // 2000 to 2096). Its product needs the u suffix, because 36584 * 86400 is beyond a signed
    // 32-bit int. The largest value is 49710 days and 23295 seconds, or 06:28:15.
    const CreatedCase cases[] = {
        {0, {2000, 1, 1, 0, 0, 0}},
        {86400 * 59 + 3600 * 13 + 61, {2000, 2, 29, 13, 1, 1}},
        {86400 * 60, {2000, 3, 1, 0, 0, 0}},
        {86400 * 366, {2001, 1, 1, 0, 0, 0}},
        // 2100 is no leap year: 28 February is followed by 1 March.
        {(36525u + 59) * 86400u, {2100, 3, 1, 0, 0, 0}},
        {0xFFFFFFFFu, {2136, 2, 7, 6, 28, 15}},
    };
    SimRaid sim;
    VdDataMfi* data = dataOf(sim.vd(0));
    ASSERT_NE(data, nullptr);
    for (const CreatedCase& c : cases) {
        // Zeroed for each case, so that a field left unwritten cannot pass on the previous case's
        // value.
        VdCreatedTime t{};
        ASSERT_EQ(data->getVdCreatedInfo(c.seconds, &t), 0);
        EXPECT_EQ(t.year, c.time.year) << c.seconds;
        EXPECT_EQ(t.month, c.time.month) << c.seconds;
        EXPECT_EQ(t.day, c.time.day) << c.seconds;
        EXPECT_EQ(t.hour, c.time.hour) << c.seconds;
        EXPECT_EQ(t.minute, c.time.minute) << c.seconds;
        EXPECT_EQ(t.second, c.time.second) << c.seconds;
    }
}

struct StampCase {
    const char* name;
    nlohmann::json created;
    int status;
    const char* date;
    const char* time;
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

class VdCreatedTexts : public testing::TestWithParam<StampCase> {};

TEST_P(VdCreatedTexts, AreDayMonthYearAndATwelveHourClock)
{
    const StampCase& c = GetParam();
    SimRaid sim([&](nlohmann::json& controller) { vdEntry(controller, 0)["created"] = c.created; });
    // A call that fails has to leave both strings alone; the cases with status -1 expect this text
    // back.
    std::string date = "untouched";
    std::string time = "untouched";
    EXPECT_EQ(sim.vd(0)->getVdCreatedDateTime(date, time), c.status);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
}

// Hour 0 is written as 12 AM, hour 12 as 12 PM and hour 13 as 01 PM. Zero seconds and 0xFF00ABCD
// are special in this method, while getVdCreatedInfo turns 0 into 1 January 2000 and 0xFFFFFFFF
// into a date in 2136, so such values have to be sorted out before the conversion.
const StampCase kStamps[] = {
    {"LeapDayAfternoon", 86400 * 59 + 3600 * 13 + 61, 0, "29-02-2000", "01:01:01 PM"},
    {"Midnight", 86400 * 31, 0, "01-02-2000", "12:00:00 AM"},
    {"Noon", 86400 * 31 + 3600 * 12, 0, "01-02-2000", "12:00:00 PM"},
    {"NotKept", 0, -1, "untouched", "untouched"},
    {"SinceBoot", 0xFF00ABCD, 0, "N/A", "N/A"},
    // The simulator also takes the topology's civil date; one it cannot
    // hold is kept as none.
    {"CivilDate", "2000-02-29 13:01:01", 0, "29-02-2000", "01:01:01 PM"},
    {"CivilDateOutOfRange", "40777757-01-01 00:00:00", -1, "untouched", "untouched"},
};
INSTANTIATE_TEST_SUITE_P(Cases, VdCreatedTexts, testing::ValuesIn(kStamps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct OperationsCase {
    const char* name;
    const char* progress;
    const char* text;
};

void PrintTo(const OperationsCase& c, std::ostream* os) { *os << c.name; }

class VdActiveOperations : public testing::TestWithParam<OperationsCase> {};

// The drive's members are missing, so the view has no drive rows to build.
TEST_P(VdActiveOperations, NameTheFirstOperationRunning)
{
    const OperationsCase& c = GetParam();
    SimRaid sim([&](nlohmann::json& controller) {
        controller["arrays"][1]["drives"] = {90, 91};
        controller["drives"][3]["state"] = "UGood";
        controller["drives"][4]["state"] = "UGood";
        vdEntry(controller, 1)["progress"] = nlohmann::json::parse(c.progress);
    });
    ASSERT_EQ(sim.status, 0);
    json::Object out;
    ASSERT_EQ(sim.vd(1)->getVdDetldInfo(out), 0);
    json::Object::iterator properties = out.Find("VD1 Properties");
    ASSERT_NE(properties, out.End());
    EXPECT_EQ(cellOf(properties->element, "Active Operations"), c.text);
}

const OperationsCase kOperations[] = {
    {"CheckCutNotRounded", R"({"cc": {"progress": 32767}})", "Consistency Check (49%)"},
    {"CheckComplete", R"({"cc": {"progress": 65535}})", "Consistency Check (100%)"},
    {"CheckPaused", R"({"cc": {"percent": 50, "stillActive": true}, "paused": ["cc"]})",
     "Consistency Check (paused)"},
    {"CheckBeforeInit", R"({"cc": 10, "init": 20})", "Consistency Check (9%)"},
    {"Init", R"({"init": {"progress": 32768}})", "Initialization (50%)"},
    {"BgiPaused", R"({"bgi": {"percent": 10, "stillActive": true}, "paused": ["bgi"]})",
     "Background Initialization (paused)"},
    {"Reconstruction", R"({"recon": {"progress": 16384}})", "Reconstruction (25%)"},
    {"Erase", R"({"erase": {"progress": 32768}})", "Erase (50%)"},
    {"PausedOnlyRunsNot", R"({"paused": ["bgi"]})", "None"},
    {"Nothing", "{}", "None"},
};
INSTANTIATE_TEST_SUITE_P(Cases, VdActiveOperations, testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// An empty edit leaves the topology unchanged and a null fixture selects the default one.
// alternate switches the wording and some members, so the names in members depend on it.
struct DetailCase {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    const char* fixture;
    int targetId;
    bool alternate;
    // Expected members; "<absent>" for one the block leaves out.
    std::map<std::string, std::string> members;
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.name; }

class VdDetailMembers : public testing::TestWithParam<DetailCase> {};

void addControllerFlag(nlohmann::json& controller, const char* flag) { controller["flags"].push_back(flag); }

// The members the block shows only under their conditions.
TEST_P(VdDetailMembers, FollowTheirConditions)
{
    const DetailCase& c = GetParam();
    SimRaid sim(c.edit, c.fixture ? std::string(MFI_E2E_TOPOLOGIES) + "/" + c.fixture : MFI_DEFAULT_TOPOLOGY);
    ASSERT_EQ(sim.status, 0);
    // The alternate set as discovery of a mode 3 controller sets it.
    Resource* resource = Resource::getInstance();
    // Read before it is changed, since the Resource instance is shared with the tests that run
    // after this one.
    const uint32_t mode = resource->getMode();
    commandSettings().ctrlMode3 = c.alternate;
    if (c.alternate)
        resource->setMode(Resource::kAltMode);
    json::Object out;
    int rc = sim.vd(static_cast<uint16_t>(c.targetId))->getVdDetldInfo(out);
    // Both switches go back before rc is checked: a fatal ASSERT returns at once and would
    // otherwise leave the alternate set on for later tests.
    commandSettings().ctrlMode3 = false;
    resource->setMode(mode);
    ASSERT_EQ(rc, 0);
    json::Object::iterator properties = out.Find("VD" + std::to_string(c.targetId) + " Properties");
    ASSERT_NE(properties, out.End());
    // Members of the block that the case does not list are not looked at, so a case names just
    // those its condition governs.
    for (const auto& [member, value] : c.members)
        EXPECT_EQ(cellOf(properties->element, member), value) << member;
}

const DetailCase kDetails[] = {
    {"SingleNodeHasNoHostAccess",
     {},
     nullptr,
     0,
     false,
     {{"Host Access Policy", "<absent>"}, {"Peer Has Access", "<absent>"}, {"VD GUID", "<absent>"}}},
    {"SharedWithThePeer",
     [](nlohmann::json& c) {
         // Host access is shown once the controller has two nodes; at the topology's own setting
         // the first case finds the members absent.
         c["ctrlInfo"]["maxHaNodes"] = 2;
         // The third byte, ff, is dropped from the shown guid: 0f10ff followed by 42 digits comes
         // out as 0f10 and the same 42 digits.
         vdEntry(c, 0)["guid"] = "0f10ff" + std::string(42, 'a');
     },
     nullptr,
     0,
     false,
     {{"Host Access Policy", "Shared"},
      {"Peer Has Access", "YES"},
      {"VD GUID", "0f10" + std::string(42, 'a')}}},
    {"PeerLostAccess",
     [](nlohmann::json& c) {
         c["ctrlInfo"]["maxHaNodes"] = 2;
         vdEntry(c, 0)["infoFlags"] = 0x09;
     },
     nullptr,
     0,
     false,
     {{"Host Access Policy", "Shared"}, {"Peer Has Access", "NO"}}},
    {"ExclusiveToThePeer",
     [](nlohmann::json& c) {
         c["ctrlInfo"]["maxHaNodes"] = 2;
         // 0x04 in the property flags makes the drive exclusive. infoFlags 0x05 then adds "to peer
         // Controller"; without it the Exclusive case below shows the plain word.
         vdEntry(c, 0)["propertyFlags"] = 0x04;
         vdEntry(c, 0)["infoFlags"] = 0x05;
     },
     nullptr,
     0,
     false,
     {{"Host Access Policy", "Exclusive to peer Controller"}, {"Peer Has Access", "<absent>"}}},
    {"Exclusive",
     [](nlohmann::json& c) {
         c["ctrlInfo"]["maxHaNodes"] = 2;
         vdEntry(c, 0)["propertyFlags"] = 0x04;
     },
     nullptr,
     0,
     false,
     {{"Host Access Policy", "Exclusive"}}},
    {"CacheDriveListsItsVds",
     {},
     "vd-cache.json",
     3,
     false,
     {{"Strip Size", "<absent>"}, {"Exposed to OS", "No"}, {"Target ID of associated VDs", "0"}}},
    {"PlainDriveHasNoAssociatedList",
     {},
     "vd-cache.json",
     1,
     false,
     {{"Strip Size", "256 KB"}, {"Exposed to OS", "Yes"}, {"Target ID of associated VDs", "<absent>"}}},
    {"AlternateWordsAndWriteCacheStatus",
     {},
     nullptr,
     0,
     true,
     {{"VD has Emulated Drive", "No"},
      {"VD has Emulated PD", "<absent>"},
      {"Write Cache Status", "Enabled"},
      {"Data Integrity", "Disabled"}}},
    {"WriteCacheTempDisabled",
     [](nlohmann::json& c) { vdEntry(c, 0)["cache"]["currentWrite"] = "WT"; },
     nullptr,
     0,
     true,
     {{"Write Cache Status", "Temp-disabled"}, {"Write Cache(initial setting)", "WriteBack"}}},
    {"WriteThroughIsDisabled",
     [](nlohmann::json& c) { vdEntry(c, 0)["cache"]["write"] = "WT"; },
     nullptr,
     0,
     true,
     {{"Write Cache Status", "Disabled"}, {"Write Cache(initial setting)", "WriteThrough"}}},
    {"NoWriteCacheStatusOutsideTheAlternateSet", {}, nullptr, 0, false, {{"Write Cache Status", "<absent>"}}},
    {"CacheBypassSizeAndMode",
     [](nlohmann::json& c) {
         addControllerFlag(c, "cacheBypass");
         // The size code starts at bit 2 and the mode at bit 5: 1 << 2 | 1 << 5 is 36, size 1 for
         // 128k and mode 1 for Standard.
         vdEntry(c, 0)["cacheBypass"] = 1 << 2 | 1 << 5;
     },
     nullptr,
     0,
     false,
     {{"Cachebypass size", "Cachebypass-128k"}, {"Cachebypass Mode", "Cachebypass Standard"}}},
    {"CacheBypassDisabledHasNoSize",
     [](nlohmann::json& c) {
         addControllerFlag(c, "cacheBypass");
         // Mode 7 is Disable, and it hides the size although size code 2 is present: 8 + 224 = 232
         // still fits one byte.
         vdEntry(c, 0)["cacheBypass"] = 2 << 2 | 7 << 5;
     },
     nullptr,
     0,
     false,
     {{"Cachebypass size", "<absent>"}, {"Cachebypass Mode", "Cachebypass Disable"}}},
    {"CacheBypassModeWithoutAText",
     [](nlohmann::json& c) {
         addControllerFlag(c, "cacheBypass");
         // 160 leaves the size code at 0, which reads 64k. Mode 5 has no text, so its member is
         // left out while the size stays.
         vdEntry(c, 0)["cacheBypass"] = 5 << 5;
     },
     nullptr,
     0,
     false,
     {{"Cachebypass size", "Cachebypass-64k"}, {"Cachebypass Mode", "<absent>"}}},
    {"NoCacheBypassForACachedVd",
     [](nlohmann::json& c) {
         addControllerFlag(c, "cacheBypass");
         vdEntry(c, 0)["cacheBypass"] = 1 << 5;
     },
     "vd-cache.json",
     0,
     false,
     {{"Cachebypass size", "<absent>"}, {"Cachebypass Mode", "<absent>"}}},
    {"UnmapOnTheDrive",
     [](nlohmann::json& c) {
         addControllerFlag(c, "unmapOnLds");
         vdEntry(c, 0)["propertyFlags"] = 0x10;
     },
     nullptr,
     0,
     false,
     {{"Unmap Enabled", "Yes"}}},
    {"UnmapOffOnTheDrive",
     [](nlohmann::json& c) { addControllerFlag(c, "unmapOnLds"); },
     nullptr,
     0,
     false,
     {{"Unmap Enabled", "No"}}},
    {"UnmapOffOnTheController",
     [](nlohmann::json& c) {
         addControllerFlag(c, "unmapOnLds");
         // The controller's setting outranks the drive's: 0x10 is set as in the Yes case, yet the
         // answer is N/A.
         c["properties"]["unmapDisabled"] = 1;
         vdEntry(c, 0)["propertyFlags"] = 0x10;
     },
     nullptr,
     0,
     false,
     {{"Unmap Enabled", "N/A"}}},
    {"NoCacheBypassWithoutSupport",
     [](nlohmann::json& c) { vdEntry(c, 0)["cacheBypass"] = 1 << 5; },
     nullptr,
     0,
     false,
     {{"Cachebypass Mode", "<absent>"}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, VdDetailMembers, testing::ValuesIn(kDetails),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The row re-reads the properties for its cache text, the property block
// reads them once and the creation time once more.
TEST(VdDetailRequests, ReadTheLdInformationOnce)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    // The logged form of one request, with target 0 in the mailbox, so the same read for another
    // drive is not counted.
    const std::string read = "opcode=0x03020000 len=384 dir=2 mbox=0x00000000";
    // Reads made while the simulator came up may already be in the log, so the test compares the
    // counts before and after the call.
    const int before = sim.requests(read);
    json::Object out;
    ASSERT_EQ(sim.vd(0)->getVdDetldInfo(out), 0);
    EXPECT_EQ(sim.requests(read) - before, 1);
}
