// The set processor's cases with records and rules of their own: the
// consistency-check schedule, power saving, firmware debug, personality,
// auto-configuration, link configuration, BIOS mode and exposure, the alarm
// and the drive, enclosure and PCIe switches, over the simulated controller.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "SetPropertiesFixture.h"
#include "base/CmdObject.h"
#include "commands/raid/controller/AutoConfigRows.h"
#include "commands/raid/controller/LinkConfigRows.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "mfi/SimRaid.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

using namespace set_test;
using nlohmann::json;
using Rows = std::vector<std::pair<std::string, std::string>>;
using namespace cur;

// Opcodes are kept as text because the tests look for them as substrings of the trace lines.
constexpr const char* kCcWrite = "0x01140300";
// Reads and writes of the auto-configuration share this opcode, so counting it counts both. A
// write is told apart by its mailbox, which begins with 0x00000001.
constexpr const char* kAutoConfig = "0x04070100";

// The default controller with the consistency-check schedule off.
void ccOff(json& c) { c["ccSchedule"]["mode"] = "disabled"; }

// Counts trace lines, not occurrences: a line that holds the text twice still counts once.
int count(const Outcome& out, const char* text)
{
    int n = 0;
    for (const std::string& line : out.trace)
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The command word goes behind its suboptions, so an option joined in front of the result stays
// ahead of the whole group.
Options cc(Options subOptions)
{
    subOptions.push_back({TOKEN_CC, ""});
    return subOptions;
}

// All four values share one key, so only their order tells year, month, day and hour apart. Fewer
// than four make no start time.
Options startTime(const char* y, const char* m, const char* d, const char* h)
{
    return {{TOKEN_STARTTIME, y}, {TOKEN_STARTTIME, m}, {TOKEN_STARTTIME, d}, {TOKEN_STARTTIME, h}};
}

// Order is kept, which matters because the processor works through options as typed and an earlier
// one can change what a later one finds.
Options join(Options a, const Options& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SetProperties, ScheduleStartTimesAndDelays)
{
    // A case expects either a row or a failure. The start with three values expects neither, since
    // it is passed over without a message.
    struct Case {
        Options options;
        Rows rows;
        Rows failures;
    };
    const Case cases[] = {
        {startTime("2024", "02", "29", "10"), {{"CC Starttime", "2024/02/29 10:00:00"}}, {}},
        {startTime("2023", "02", "29", "10"), {}, {{"CC Starttime", "Invalid Time"}}},
        // Every fourth year but the centuries not divisible by 400.
        {startTime("2100", "02", "29", "00"), {}, {{"CC Starttime", "Invalid Time"}}},
        {startTime("2000", "02", "29", "00"), {{"CC Starttime", "2000/02/29 00:00:00"}}, {}},
        {startTime("1999", "12", "31", "23"), {}, {{"CC Starttime", "Invalid Time"}}},
        {startTime("2024", "03", "05", "24"), {}, {{"CC Starttime", "Invalid Time"}}},
        {startTime("2137", "01", "01", "00"), {}, {{"CC Starttime", "StartTime exceeds the limit"}}},
        // Three values are no start.
        {{{TOKEN_STARTTIME, "2024"}, {TOKEN_STARTTIME, "3"}, {TOKEN_STARTTIME, "5"}}, {}, {}},
        {{{TOKEN_DELAY, "0"}}, {{"CC delay", "0"}}, {}},
        {{{TOKEN_DELAY, "24"}}, {{"CC delay", "24"}}, {}},
        {{{TOKEN_DELAY, "1193046"}}, {{"CC delay", "1193046"}}, {}},
        {{{TOKEN_DELAY, "1193047"}}, {}, {{"CC delay", "Invalid Delay"}}},
        {{{TOKEN_DELAY, "-1"}}, {}, {{"CC delay", "Invalid Delay"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front().second + " " + std::to_string(c.options.size()));
        Outcome out = run(cc(c.options));
        EXPECT_EQ(out.rows(), c.rows);
        EXPECT_EQ(out.failures(), c.failures);
        // An accepted value costs exactly one schedule write and a refused one costs none, so the
        // number of success rows is also the number of writes.
        EXPECT_EQ(count(out, kCcWrite), static_cast<int>(c.rows.size()));
    }
    Outcome out = run(cc({{TOKEN_DELAY, "0"}}));
    // A delay of 0 is not stored as 0 seconds but as the highest 32-bit value, which no accepted
    // number of hours can produce.
    EXPECT_EQ(out.controller["ccSchedule"]["frequency"], 0xFFFFFFFFu);
    out = run(cc({{TOKEN_DELAY, "1193046"}}));
    // The delay is stored in seconds in 32 bits. 1193046 hours make 4,294,965,600 seconds, which
    // still fits; one hour more makes 4,294,969,200, past the limit of 4,294,967,295, hence the
    // refusal of 1193047 above.
    EXPECT_EQ(out.controller["ccSchedule"]["frequency"], 1193046u * 3600u);
}

TEST_F(SetProperties, ScheduleModeTheEarlierOptionsLeave)
{
    // Enabling asks for a start in the same line.
    Outcome out = run(cc({{TOKEN_MODE, "seq"}}), ccOff);
    EXPECT_EQ(out.failures(), (Rows{{"CC Mode", "Set start time while enabling CC"}}));
    // Neither count can be negative, so a sum of zero shows that no property write and no schedule
    // write went out.
    EXPECT_EQ(out.writes() + count(out, kCcWrite), 0);

    out =
        run(cc(join({{TOKEN_MODE, "seq"}}, join(startTime("2024", "03", "05", "22"), {{TOKEN_DELAY, "24"}}))),
            ccOff);
    EXPECT_EQ(out.rows(),
              (Rows{{"CC Mode", "SEQ"}, {"CC Starttime", "2024/03/05 22:00:00"}, {"CC delay", "24"}}));
    // Mode, start and delay are written one after the other, not gathered into a single record.
    EXPECT_EQ(count(out, kCcWrite), 3);
    EXPECT_EQ(out.controller["ccSchedule"]["mode"], "sequential");
    // The start is kept as seconds since 2000-01-01. 5 March 2024 is 8,830 days later, or
    // 762,912,000 seconds, and 22 hours add 79,200.
    EXPECT_EQ(out.controller["ccSchedule"]["start"], 762991200);
    EXPECT_EQ(out.controller["ccSchedule"]["frequency"], 86400);

    // Switched off by the line, the later options find it off; the start
    // is refused once for its four values.
    out = run(cc(join({{TOKEN_MODE, "off"}, {TOKEN_DELAY, "2"}}, startTime("2024", "03", "05", "22"))));
    // The failures follow the typed order, delay before start. The schedule is on when the line
    // begins, so the refusals come from the mode the same line has just switched off.
    EXPECT_EQ(out.failures(), (Rows{{"CC delay", "CC Schedule mode Disabled"},
                                    {"CC Starttime", "CC Schedule mode Disabled"}}));
    EXPECT_EQ(count(out, kCcWrite), 0);

    // Any mode word but off and seq is concurrent, which copies the VD limit.
    out = run(cc({{TOKEN_MODE, "Conc"}}));
    // The row shows the typed word in capitals, while the stored mode has the controller's own
    // name.
    EXPECT_EQ(out.rows(), (Rows{{"CC Mode", "CONC"}}));
    EXPECT_EQ(out.controller["ccSchedule"]["mode"], "concurrent");
    EXPECT_EQ(out.controller["ccSchedule"]["concurrent"], 64);
}

TEST_F(SetProperties, ScheduleExclusionsAndAFailedRead)
{
    // Each drive once, each write with the ones before it.
    Outcome out = run(
        cc({{TOKEN_OBJ_VD, "1"}, {TOKEN_OBJ_VD, "0"}, {TOKEN_OBJ_VD, "1"}, {TOKEN_EXCLUDE_VD, "excludevd"}}));
    // The numbers 1, 0, 1 give two rows: the second 1 is dropped and the typed order is kept
    // rather than sorted, as the stored list 1, 0 also shows.
    EXPECT_EQ(out.rows(), (Rows{{"CC ExcludeVD(1)", "Success"}, {"CC ExcludeVD(0)", "Success"}}));
    EXPECT_EQ(count(out, kCcWrite), 2);
    EXPECT_EQ(out.controller["ccSchedule"]["excluded"], json::array({1, 0}));

    // One drive unknown: nothing goes out.
    out = run(cc({{TOKEN_OBJ_VD, "1"}, {TOKEN_OBJ_VD, "7"}, {TOKEN_EXCLUDE_VD, "excludevd"}}));
    EXPECT_EQ(out.failures(), (Rows{{"CC ExcludeVD(7)", "Invalid VD Number"}}));
    // Drive 1 exists but is not written either, so every number is checked before the first write.
    // Otherwise a bad number would leave the exclusion half done.
    EXPECT_EQ(count(out, kCcWrite), 0);

    out = run(cc({{TOKEN_EXCLUDE_VD, "None"}}), [](json& c) { c["ccSchedule"]["excluded"] = {0, 1}; });
    EXPECT_EQ(out.rows(), (Rows{{"CC ExcludeVD(None)", "Success"}}));
    EXPECT_EQ(out.controller["ccSchedule"]["excluded"], json::array());

    // Even "none", which names no drive, is refused when the controller has no virtual drives.
    out = run(cc({{TOKEN_EXCLUDE_VD, "none"}}), withoutVirtualDrives);
    EXPECT_EQ(out.failures(), (Rows{{"CC ExcludeVD", "Controller doesn't have any VD"}}));

    // Without the schedule the mode cannot be read: the line ends there.
    out =
        run(join({{TOKEN_BGIRATE, "30"}}, cc({{TOKEN_DELAY, "2"}})), [](json& c) { c.erase("ccSchedule"); });
    // The BGI rate before it is a good value, but it is held back until the line has been worked
    // through. The failed read ends the line first, so the rate is not written.
    EXPECT_EQ(out.failures(), (Rows{{"CC Mode", "command invalid "}}));
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.writes(), 0);
}

// The controller saves power on drives and on virtual drives, with the
// maximum saving that keeps the cache.
void powerSaving(json& c) { c["ctrlInfoBytes"]["1509"] = 0x30; }
// The byte goes from 0x30 to 0x10, so bit 0x20 stands for the maximum that keeps the cache. The
// other kinds of power saving stay on offer.
void powerSavingWithoutCache(json& c) { c["ctrlInfoBytes"]["1509"] = 0x10; }

// This word goes in front of its suboptions. Passing "ds" as the value stands for the bare word,
// which asks for neither on nor off.
Options ds(const char* on, Options more)
{
    more.insert(more.begin(), {TOKEN_DS, on});
    return more;
}

TEST(SetPowerSaving, TheLinesOptionsCollected)
{
    CmdObject cmd;
    // The command's list keeps raw pointers. Holding each option through its own unique_ptr keeps
    // its address fixed while this vector grows.
    std::vector<std::unique_ptr<KeyValue>> kept;
    for (const auto& [key, value] : Options{{TOKEN_DS, "On"},
                                            {TOKEN_RAID_TYPE, "4"},
                                            {TOKEN_DEFAULTLDPSPOLICY, "MaxNoCache"},
                                            {TOKEN_DISABLELDPS, "22"},
                                            {TOKEN_DISABLELDPS, "30"},
                                            {TOKEN_INTERVAL, "8"},
                                            {TOKEN_SPINUPENCDELAY, "-1"}}) {
        kept.emplace_back(std::make_unique<KeyValue>(key, value));
        cmd.getKeyValueList()->pushBack(kept.back().get());
    }
    KeyValueListHandle options(&cmd);
    // The collector only gathers values and checks no range. The same key typed twice gives first
    // the hour and then the minute, and the policy word is turned to capitals.
    const StCtPrCp::DsCmdFull full = StCtPrCp::handleSetDSCommand(options);
    EXPECT_EQ(full.ds_on, 1);
    EXPECT_EQ(full.type, 4);
    EXPECT_EQ(full.ldpsPolicy, "MAXNOCACHE");
    EXPECT_EQ(full.disableLdPsHour, 22);
    EXPECT_EQ(full.disableLdPsMin, 30);
    EXPECT_EQ(full.disableLdPsInterval, 8);
    EXPECT_FALSE(full.spinDownTime.has_value());
    // A typed -1 is a value, not one left out.
    EXPECT_EQ(full.spinUpEncDelay, -1);

    CmdObject bare;
    KeyValue word(TOKEN_DS, "ds");
    bare.getKeyValueList()->pushBack(&word);
    KeyValueListHandle none(&bare);
    const StCtPrCp::DsCmdFull empty = StCtPrCp::handleSetDSCommand(none);
    // The bare word leaves -1, the third state beside on and off, so settings can be changed
    // without switching power saving.
    EXPECT_EQ(empty.ds_on, -1);
    EXPECT_FALSE(empty.type || empty.disableLdPsHour || empty.disableLdPsInterval || empty.spinUpEncDrvCnt);
}

TEST_F(SetProperties, PowerSavingSettings)
{
    Outcome out =
        run(ds("on", {{TOKEN_RAID_TYPE, "4"}, {TOKEN_DEFAULTLDPSPOLICY, "max"}, {TOKEN_SPINDOWNTIME, "60"}}),
            powerSaving);
    EXPECT_EQ(out.rows(), (Rows{{"SpnDwnUncDrv", "Enabled"},
                                {"SpnDwnHS", "Enabled"},
                                {"DfltLdPSPol", "MAX"},
                                {"SpnDwnTm", "60 minutes"}}));
    // Four settings share one write: they are gathered in the property record and sent together,
    // unlike the schedule's options.
    EXPECT_EQ(out.writes(), 1);
    EXPECT_EQ(out.property("enableSpinDnUnconf"), 1);
    // The hot spare property is a disable flag, so "Enabled" is stored as 0, while the one for
    // unconfigured drives is stored as 1.
    EXPECT_EQ(out.property("disableSpinDnHS"), 0);
    EXPECT_EQ(out.property("defaultLdPsPolicy"), 2);
    EXPECT_EQ(out.property("spinDownTime"), 60);

    // Without the maximum that keeps the cache, the maximum is sent as the
    // one without it, and asking for that one ends the line.
    out = run(ds("on", {{TOKEN_RAID_TYPE, "3"}, {TOKEN_DEFAULTLDPSPOLICY, "max"}}), powerSavingWithoutCache);
    // The maximum is stored as 2 when the cache can be kept and as 6 when it cannot, yet the user
    // types the same word for both.
    EXPECT_EQ(out.property("defaultLdPsPolicy"), 6);
    out =
        run(ds("on",
               {{TOKEN_RAID_TYPE, "3"}, {TOKEN_DEFAULTLDPSPOLICY, "maxnocache"}, {TOKEN_SPINDOWNTIME, "10"}}),
            powerSavingWithoutCache);
    EXPECT_EQ(out.status()["Description"], "Invalid power savings level input.");
    // The spin-down time of 10 lies below the minimum of 30, but no row mentions it: the
    // unsupported policy ends the line before the later option is looked at.
    EXPECT_FALSE(out.status().contains("Detailed Status"));
    EXPECT_EQ(out.writes(), 0);

    // With "off" the typed policy is not used. "auto" becomes NONE, stored as 254.
    out = run(ds("off", {{TOKEN_RAID_TYPE, "3"}, {TOKEN_DEFAULTLDPSPOLICY, "auto"}}), powerSaving);
    EXPECT_EQ(out.rows(), (Rows{{"DfltLdPSPol", "NONE"}}));
    EXPECT_EQ(out.property("defaultLdPsPolicy"), 254);

    // Type 2 is for hot spares alone and needs no policy word, unlike types 3 and 4. The flag
    // starts at 1 here so that the change to 0 can be seen.
    out = run(ds("on", {{TOKEN_RAID_TYPE, "2"}}), [](json& c) { c["properties"]["disableSpinDnHS"] = 1; });
    EXPECT_EQ(out.rows(), (Rows{{"SpnDwnHS", "Enabled"}}));
    EXPECT_EQ(out.property("disableSpinDnHS"), 0);

    out = run(ds("ds", {{TOKEN_SPINUPENCDRVCNT, "255"}, {TOKEN_SPINUPENCDELAY, "255"}}), powerSaving);
    // The rows come in the processor's order, not the typed one: the drive count was typed first
    // but the delay is reported first. 255 is the highest value both accept.
    EXPECT_EQ(out.rows(), (Rows{{"SpnUpEncDly", "255"}, {"SpinUpEncDrvCnt", "255"}}));
    EXPECT_EQ(out.property("spinUpEncDriveCount"), 255);

    out = run(ds("ds", {{TOKEN_DISABLELDPS, "22"}, {TOKEN_DISABLELDPS, "30"}, {TOKEN_INTERVAL, "8"}}),
              [](json& c) {
                  powerSaving(c);
                  // This bit is needed for scheduling the pause. The same kind of request without
                  // it is refused in the next test with "Failed to schedule".
                  c["mfc"]["powerSaving"] = 0x40;
              });
    EXPECT_EQ(out.rows(), (Rows{{"DisableLdPS hh:mm", "22 hours and 30 minutes"}}));
    EXPECT_EQ(out.property("disableLdPsInterval"), 8);
    // The time of day is stored as minutes: 22 * 60 + 30 = 1350.
    EXPECT_EQ(out.property("disableLdPsTime"), 1350);
}

TEST_F(SetProperties, PowerSavingRefusals)
{
    struct Case {
        Options options;
        Rows failures;
        // Cases run with power saving on offer unless they bring their own edit. The empty braces
        // in two of them mean the unchanged controller, which is how they reach the "unsupported"
        // message.
        SimRaid::Edit edit = powerSaving;
    };
    const Case cases[] = {
        {ds("on", {{TOKEN_RAID_TYPE, "1"}, {TOKEN_DEFAULTLDPSPOLICY, "auto"}}),
         {{"DefaultLdType", "DefaultLdType is applicable only for power savings on VDs."}}},
        {ds("on", {{TOKEN_RAID_TYPE, "3"}}),
         {{"DefaultLdType", "DefaultLdType should be auto | max | maxnocache | none for type=3|4"}}},
        {ds("on", {{TOKEN_RAID_TYPE, "3"}, {TOKEN_DEFAULTLDPSPOLICY, "most"}}),
         {{"DefaultLdType", "ldpsPolicy should be auto | max | maxnocache | none"}}},
        {ds("on", {{TOKEN_RAID_TYPE, "3"}, {TOKEN_DEFAULTLDPSPOLICY, "auto"}}),
         {{"DfltLdPSPol", "LD Power savings is unsupported."}},
         {}},
        {ds("on", {}), {{"Type", "Parameter type should be 1(UncDrv),2(HS),3(VD) or 4(all)"}}},
        {ds("ds", {{TOKEN_SPINDOWNTIME, "29"}}),
         {{"SpnDwnTm", "SpinDown time value should be with in 30-1440 minutes"}}},
        {ds("ds", {{TOKEN_SPINDOWNTIME, "1441"}}),
         {{"SpnDwnTm", "SpinDown time value should be with in 30-1440 minutes"}}},
        {ds("ds", {{TOKEN_SPINUPENCDRVCNT, "256"}}),
         {{"SpnUpEncDrvCnt", "spinUpEncDrvCnt value range is from 0 to 255"}}},
        {ds("ds", {{TOKEN_SPINUPENCDELAY, "256"}}),
         {{"SpnUpEncDly", "spinUpEncDelay value range is from 0 to 255"}}},
        {ds("ds", {{TOKEN_SPINUPENCDELAY, "4"}}), {{"DfltLdPSPol", "LD Power savings is unsupported."}}, {}},
        {ds("ds", {{TOKEN_DISABLELDPS, "24"}, {TOKEN_DISABLELDPS, "0"}, {TOKEN_INTERVAL, "8"}}),
         {{"DisableLdPS", "Invalid Time"}}},
        {ds("ds", {{TOKEN_DISABLELDPS, "23"}, {TOKEN_DISABLELDPS, "60"}, {TOKEN_INTERVAL, "8"}}),
         {{"DisableLdPS", "Invalid Time"}}},
        {ds("ds", {{TOKEN_DISABLELDPS, "23"}, {TOKEN_DISABLELDPS, "0"}, {TOKEN_INTERVAL, "256"}}),
         {{"DisableLdPS", "Invalid Time"}}},
        {ds("ds", {{TOKEN_DISABLELDPS, "23"}, {TOKEN_DISABLELDPS, "0"}, {TOKEN_INTERVAL, "8"}}),
         {{"DisableLdPS", "Failed to schedule disable power savings on the Controller"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures.front().second);
        // A good BGI rate is added behind each refused option. Zero writes and no rows then show
        // that the refusal stops the rest of the line as well.
        Outcome out = run(join(c.options, {{TOKEN_BGIRATE, "30"}}), c.edit);
        EXPECT_EQ(out.failures(), c.failures);
        EXPECT_TRUE(out.rows().empty());
        EXPECT_EQ(out.writes(), 0);
        EXPECT_NE(out.result, 0);
    }
    // Without power state control the whole command is refused with a plain description, before
    // its type is considered. Here type 1 would otherwise be valid.
    Outcome out =
        run(ds("on", {{TOKEN_RAID_TYPE, "1"}}), [](json& c) { dropFlag(c, "pdPowerStateControl"); });
    EXPECT_EQ(out.status()["Description"], "Controller does not support PowerState");
    EXPECT_EQ(out.writes(), 0);
}

TEST(SetDebug, TheLevelIsOneHexadecimalNumber)
{
    struct Case {
        const char* text;
        int taken;
        uint64_t level;
    };
    // Up to sixteen digits are taken after an optional 0x in either case. Nine digits already
    // cross the halves: 123456789 gives a high word of 1 and a low word of 0x23456789.
    const Case cases[] = {
        {"ff", 1, 0xFF},
        {"0xff", 1, 0xFF},
        {"0XFF", 1, 0xFF},
        {"0x1234567", 1, 0x1234567},
        {"123456789", 1, 0x123456789},
        {"FFFFFFFFFFFFFFFF", 1, 0xFFFFFFFFFFFFFFFF},
        {"0x0123456789abcdef", 1, 0x0123456789ABCDEF},
        {"12345678901234567", 0, 0},
        {"0x12345678901234567", 0, 0},
        {"12G4", 0, 0},
        {"0x", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both halves start at 7, a value no accepted case gives the low word, so a refused text
        // can be seen to leave the caller's low word alone.
        uint32_t low = 7, high = 7;
        EXPECT_EQ(StCtPrCp::ConvertHex(c.text, &low, &high), c.taken);
        if (c.taken)
            EXPECT_EQ(uint64_t{high} << 32 | low, c.level);
        else
            EXPECT_EQ(low, 7u);
    }
    EXPECT_EQ(StCtPrCp::hexDigitValue('f', 16), 15);
    // 255 means "no digit here". F is none in base 10, and base 8 is not served at all, so even 1
    // gives 255.
    EXPECT_EQ(StCtPrCp::hexDigitValue('F', 10), 255);
    EXPECT_EQ(StCtPrCp::hexDigitValue('9', 10), 9);
    EXPECT_EQ(StCtPrCp::hexDigitValue('1', 8), 255);
}

// The word follows its suboptions, as with the consistency check, so type, option and level come
// before it in the line.
Options debug(Options more)
{
    more.push_back({TOKEN_DEBUG, ""});
    return more;
}

TEST_F(SetProperties, FirmwareDebugRequests)
{
    Outcome out = run(debug({{TOKEN_OPTION, "1"}, {TOKEN_LEVEL, "ff"}, {TOKEN_RAID_TYPE, "1"}}));
    EXPECT_EQ(out.rows(), (Rows{{"FW Debug Option", "SET"}}));
    // The type becomes the key and the level the value: type 1 with level ff is stored as 255
    // under "1".
    EXPECT_EQ(out.controller["firmwareDebug"], (json{{"1", 255}}));
    out = run(debug({{TOKEN_OPTION, "4"}, {TOKEN_RAID_TYPE, "2"}}));
    EXPECT_EQ(out.rows(), (Rows{{"FW Debug Option", "DUMP"}}));
    // A reset needs neither option nor type, whereas a type alone sends nothing and still counts
    // as success.
    out = run(debug({{TOKEN_RESET, ""}}));
    EXPECT_EQ(out.rows(), (Rows{{"FW Debug Option", "RESET"}}));
    EXPECT_TRUE(out.sent("0x01190500"));
    // A type without an option sends nothing.
    out = run(debug({{TOKEN_RAID_TYPE, "1"}}));
    EXPECT_FALSE(out.sent("0x01190500"));
    EXPECT_EQ(out.result, 0);

    const Options refused[] = {
        {{TOKEN_OPTION, "2"}, {TOKEN_LEVEL, "1"}, {TOKEN_RAID_TYPE, "1"}},
        {{TOKEN_OPTION, "1"}, {TOKEN_RAID_TYPE, "129"}},
        {{TOKEN_OPTION, "5"}, {TOKEN_RAID_TYPE, "1"}},
        {{TOKEN_OPTION, "3"}, {TOKEN_RAID_TYPE, "1"}},
        {{TOKEN_OPTION, "-1"}, {TOKEN_RAID_TYPE, "1"}},
    };
    for (const Options& options : refused) {
        out = run(debug(options));
        const json& rows = out.status()["Detailed Status"];
        ASSERT_EQ(rows.size(), 1u);
        // The whole object is compared, so an extra or missing key fails as well. A value the
        // command refuses itself has a fixed status and a description.
        EXPECT_EQ(rows[0],
                  (json{{"Ctrl", 0}, {"Status", "Failed"}, {"Description", "Invalid Input Parameter"}}));
        EXPECT_FALSE(out.sent("0x01190500"));
    }

    out = run(debug({{TOKEN_OPTION, "1"}, {TOKEN_LEVEL, "12G4"}, {TOKEN_RAID_TYPE, "1"}}));
    // Text that is no number takes another way out: a plain description and result 1 instead of a
    // detailed row.
    EXPECT_EQ(out.status()["Description"], "Given String is not a valid number!");
    EXPECT_EQ(out.result, 1);
    EXPECT_FALSE(out.sent("0x01190500"));

    out = run(debug({{TOKEN_OPTION, "1"}, {TOKEN_RAID_TYPE, "1"}}), {},
              json::array({{{"request", "dcmd"}, {"opcode", "0x01190500"}, {"status", 3}}}));
    // When the controller refuses, its message takes the place of "Failed" in the status and there
    // is no description. The controller's status also becomes the result.
    EXPECT_EQ(out.status()["Detailed Status"],
              (json::array({{{"Ctrl", 0}, {"Status", "invalid arguments "}}})));
    EXPECT_EQ(out.result, 3);
}

// Two failures must stay apart: -1 is a known word this controller's OEM value does not allow, 0
// an unknown word. JBOD and EHBA lead to the same code 8, but OEM 0 takes the first and OEM 2 the
// second.
TEST(SetPersonality, CodesByTheControllersOem)
{
    EXPECT_EQ(StCtPrCp::personalityCode("RAID", 0), 1);
    EXPECT_EQ(StCtPrCp::personalityCode("HBA", 2), 2);
    EXPECT_EQ(StCtPrCp::personalityCode("SDS", 3), 4);
    EXPECT_EQ(StCtPrCp::personalityCode("JBOD", 0), 8);
    EXPECT_EQ(StCtPrCp::personalityCode("JBOD", 2), -1);
    EXPECT_EQ(StCtPrCp::personalityCode("EHBA", 2), 8);
    EXPECT_EQ(StCtPrCp::personalityCode("EHBA", 3), -1);
    EXPECT_EQ(StCtPrCp::personalityCode("SAS", 0), 0);
}

void personalityChange(json& c) { c["ctrlInfoBytes"]["2024"] = 0x0D; }

TEST_F(SetProperties, PersonalityEndsTheLine)
{
    // The properties of the options before it go out first; the options
    // after it are not looked at.
    Outcome out =
        run({{TOKEN_BGIRATE, "30"}, {TOKEN_PERSONALITY, "hba"}, {TOKEN_CCRATE, "200"}}, personalityChange);
    EXPECT_EQ(out.rows(),
              (Rows{{"BGI Rate", "30%"},
                    {"Set Personality", "HBA (Reboot the system for the change to take effect.)"}}));
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.property("bgiRate"), 30);
    EXPECT_EQ(out.controller["personality"]["requested"], 2);
    ASSERT_EQ(out.trace.size() > 0, true);
    // Finds the places of the property commit and of the personality request in the trace. If no
    // request was sent, its place stays 0 and the comparison after the loop fails.
    size_t commit = 0, request = 0;
    for (size_t i = 0; i < out.trace.size(); ++i) {
        if (out.trace[i].find("0x01020200") != std::string::npos)
            commit = i;
        if (out.trace[i].find("0x011C0200") != std::string::npos)
            request = i;
    }
    EXPECT_LT(commit, request);

    // A change the controller does not offer now.
    out = run({{TOKEN_PERSONALITY, "raid"}}, personalityChange);
    EXPECT_EQ(out.failures(),
              (Rows{{"Set Personality", "RAID (The requested operation is not possible at this time.)"}}));
    EXPECT_EQ(out.result, 118);

    // JBOD has no code under OEM 2, so the command ends before a request is built. The edit still
    // offers personality changes, which rules out the other refusals.
    out = run({{TOKEN_PERSONALITY, "jbod"}}, [](json& c) {
        personalityChange(c);
        c["oem"] = 2;
    });
    EXPECT_EQ(out.status()["Description"], "Invalid input");
    EXPECT_FALSE(out.sent("0x011C0200"));

    // 0x0E clears bit 0, which 0x0D has set. Without that bit the command refuses by itself and
    // asks the controller nothing.
    out = run({{TOKEN_PERSONALITY, "hba"}}, [](json& c) { c["ctrlInfoBytes"]["2024"] = 0x0E; });
    EXPECT_EQ(out.failures(), (Rows{{"Set Personality", "Controller does not support setting personality"}}));
    EXPECT_FALSE(out.sent("0x011C0200"));
}

TEST(SetAutoConfig, SettingsCarriedOverAndReset)
{
    ZR_AUTO_CONFIG_PARAMS saved{}, support{}, target{};
    saved.behaviourFlagsA = 0x01;
    saved.behaviourFlagsB = 0x3D;
    saved.controlFlags = 0x06;
    target.behaviourFlagsB = 0x02;
    target.controlFlags = 0x01;
    // Only the marked settings come over: low latency, discard delay, SES.
    support.behaviourFlagsA = 0x03;
    support.behaviourFlagsB = 0x30;
    support.controlFlags = 0x04;
    // For a marked bit the saved value is taken and the rest of the target stays. In the second
    // flags byte, 0x3D & 0x30 gives 0x30, which joins the target's own 0x02 to make 0x32. In the
    // control flags, 0x06 & 0x04 joins 0x01 to make 0x05.
    auto_config::carryOver(saved, support, target);
    EXPECT_EQ(target.behaviourFlagsA, 0x01);
    EXPECT_EQ(target.behaviourFlagsB, 0x32);
    EXPECT_EQ(target.controlFlags, 0x05);

    ZR_AUTO_CONFIG_PARAMS record{};
    // Filling the record with ones separates the bytes a reset clears from those it leaves: a byte
    // still at 0xFF was not touched.
    std::memset(&record, 0xFF, sizeof record);
    auto_config::resetSettings(record);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    EXPECT_EQ(bytes[6], 0xFF);
    EXPECT_EQ(bytes[8] | bytes[9] | bytes[10] | bytes[11] | bytes[13], 0);
    // This byte is cleared in part: bits 1, 2, 6 and 7 go, the others keep what they had.
    EXPECT_EQ(bytes[12], 0x39);
    EXPECT_EQ(bytes[14], 0xFF);

    ZR_AUTO_CONFIG_PARAMS set{};
    auto_config::applySetting(set, auto_config::Behaviour::kSesManagement, "On");
    auto_config::applySetting(set, auto_config::Behaviour::kLowLatency, "low");
    auto_config::applySetting(set, auto_config::Behaviour::kDiscardPinnedCache, "7");
    auto_config::applySetting(set, auto_config::Behaviour::kMultipath, "oN");
    // Managing SES is stored reversed: "On" leaves bit 0x04 clear and "off" sets it, as the last
    // check of this test shows.
    EXPECT_EQ(set.controlFlags, 0);
    EXPECT_EQ(set.behaviourFlagsA, 1);
    // The discard delay has the two bits 0x30, so a 7 ends up as 3 there without spilling into the
    // bits above. Multipath adds 0x01, and its word is taken in any mix of capitals.
    EXPECT_EQ(set.behaviourFlagsB, 0x31);
    auto_config::applySetting(set, auto_config::Behaviour::kSesManagement, "off");
    EXPECT_EQ(set.controlFlags, 0x04);
}

Options autoConfig(Options more)
{
    more.push_back({TOKEN_AUTOCONFIG, ""});
    return more;
}

TEST_F(SetProperties, AutoConfigurationModes)
{
    // From none to RAID 0: the new behaviour's own parameters.
    Outcome out = run(autoConfig({{TOKEN_NONSSCR, ""}}), [](json& c) {
        // The settings in force and those of behaviour 2 differ on purpose, 0x01 against 0x04, so
        // the final value tells which of them was written.
        c["autoConfig"]["behaviourFlagsB"] = 0x01;
        c["autoConfig"]["behaviours"]["2"] = {{"behaviourFlagsB", 0x04},
                                              {"supported", {{"behaviourFlagsB", 0x05}}}};
    });
    EXPECT_EQ(out.rows(), (Rows{{"AutoConfig", "R0"}}));
    EXPECT_EQ(out.controller["autoConfig"]["behaviour"], 2);
    EXPECT_EQ(out.controller["autoConfig"]["behaviourFlagsB"], 0x04);
    // A change of behaviour takes four requests, because the new behaviour's parameters have to be
    // read before the write. Staying with the same behaviour takes two.
    EXPECT_EQ(count(out, kAutoConfig), 4);
    EXPECT_TRUE(out.sent("0x04070100 len=16 dir=3 mbox=0x00000003,0x00000002,"));
    EXPECT_TRUE(out.sent("0x04070100 len=16 dir=3 mbox=0x00000001,"));

    // Keeping the settings the new behaviour supports.
    out = run(autoConfig({{TOKEN_NONSSCR, ""}, {TOKEN_USECURRENT, ""}}), [](json& c) {
        c["autoConfig"]["behaviourFlagsB"] = 0x01;
        c["autoConfig"]["behaviours"]["2"] = {{"behaviourFlagsB", 0x04},
                                              {"supported", {{"behaviourFlagsB", 0x05}}}};
    });
    // The supported mask 0x05 marks bits 0 and 2. Both are taken from the settings in force, so
    // bit 0 is set and the new behaviour's own bit 2 is cleared, leaving 0x01.
    EXPECT_EQ(out.controller["autoConfig"]["behaviourFlagsB"], 0x01);

    // The same behaviour again: no more reads, the settings stay.
    out = run(autoConfig({{TOKEN_NONSSCR, ""}, {TOKEN_IMMEDIATE, ""}}), [](json& c) {
        c["autoConfig"]["behaviour"] = 2;
        c["autoConfig"]["controlFlags"] = 0x02;
    });
    EXPECT_EQ(out.rows(), (Rows{{"AutoConfig", "R0"}}));
    EXPECT_EQ(count(out, kAutoConfig), 2);
    EXPECT_EQ(out.controller["autoConfig"]["controlFlags"], 0x02);
    // The immediate option applies the configuration at once, and it does so even though the
    // behaviour itself has not changed.
    EXPECT_EQ(out.controller["autoConfig"]["applied"], 1);

    // NONE without the controller's support for it resets the settings.
    out = run(autoConfig({{TOKEN_NONE, ""}}), [](json& c) {
        c["autoConfig"]["behaviour"] = 2;
        c["autoConfig"]["behaviourFlagsB"] = 0x3F;
        c["autoConfig"]["controlFlags"] = 0x07;
    });
    EXPECT_EQ(out.rows(), (Rows{{"AutoConfig", "NONE"}}));
    EXPECT_EQ(out.controller["autoConfig"]["behaviour"], 0);
    EXPECT_EQ(out.controller["autoConfig"]["behaviourFlagsB"], 0);
    // A reset does not clear everything: of 0x07, bits 1 and 2 go and bit 0 stays.
    EXPECT_EQ(out.controller["autoConfig"]["controlFlags"], 0x01);

    out = run(autoConfig({{TOKEN_NONE, ""}, {TOKEN_USECURRENT, ""}}),
              [](json& c) { c["autoConfig"]["behaviour"] = 2; });
    EXPECT_EQ(out.failures(),
              (Rows{{"AutoConfig", "suboption useCurrent is not supported in this controller"}}));
    EXPECT_EQ(out.result, 1);
    // The suboption is refused before the write, so the behaviour in force is not replaced by a
    // half-understood request.
    EXPECT_EQ(count(out, "0x04070100 len=16 dir=3 mbox=0x00000001,"), 0);

    // A behaviour the controller does not allow fails its read; nothing is
    // written.
    out =
        run(autoConfig({{TOKEN_TAG_JBOD, ""}}), [](json& c) { c["autoConfig"]["allowedBehaviours"] = 0x05; });
    EXPECT_EQ(out.failures(), (Rows{{"AutoConfig", "invalid arguments "}}));
    EXPECT_FALSE(out.sent("0x04070100 len=16 dir=3 mbox=0x00000001,"));
}

TEST_F(SetProperties, AutoConfigurationSettings)
{
    Outcome out = run(
        autoConfig({{TOKEN_SESMGMT, "off"}, {TOKEN_MULTIPATH, "On"}, {TOKEN_AUTOPINNEDCACHEDISCARD, "2"}}));
    EXPECT_EQ(out.rows(),
              (Rows{{"SES Management", "off"}, {"Multi Path", "On"}, {"Discard PinnedCache", "2"}}));
    EXPECT_EQ(out.controller["autoConfig"]["controlFlags"], 0x04);
    // The delay is stored in the upper four bits, so 2 becomes 0x20, and multipath adds 0x01.
    EXPECT_EQ(out.controller["autoConfig"]["behaviourFlagsB"], 0x21);

    // A refused write fails every row it carries.
    out = run({{TOKEN_NONSSCR, ""}, {TOKEN_SECURE_SED, "on"}, {TOKEN_AUTOPDCACHE, ""}}, {},
              json::array({{{"request", "dcmd"}, {"opcode", "0x04070100"}, {"status", 200}}}));
    // The fault matches on the opcode alone, so the read is refused before there is anything to
    // write, and a single row reports it.
    EXPECT_EQ(out.failures(), (Rows{{"AutoPDCache", "getautoconfig failed"}}));
}

TEST_F(SetProperties, HostLedManagement)
{
    auto hostLed = [](json& c) { c["autoConfig"]["supported"]["controlFlags"] = 0x04; };
    Outcome out = run({{TOKEN_JBODHOSTLEDMGMT, "on"}}, hostLed);
    EXPECT_EQ(out.rows(), (Rows{{"Host LED Management for JBOD", "ON"}}));
    // One option changes two places: bit 0x04 of the auto-configuration's control flags and the
    // property that exposes enclosure devices. The bit is the same one that switching SES
    // management off sets.
    EXPECT_EQ(out.controller["autoConfig"]["controlFlags"], 0x04);
    EXPECT_EQ(out.property("exposeEnclDevices"), 1);
    out = run({{TOKEN_JBODHOSTLEDMGMT, "on"}});
    EXPECT_EQ(
        out.failures(),
        (Rows{{"Host LED Management for JBOD", "Controller does not support Host LED Management for JBOD"}}));
    // Both halves are checked together, since a refusal that wrote one of them would leave the
    // controller in a mixed state.
    EXPECT_EQ(out.writes() + count(out, "0x04070100 len=16 dir=3 mbox=0x00000001,"), 0);
}

TEST(SetLinkConfig, TheLaneGroupOfTheConnectors)
{
    ZR_PCIE_LANE_CONNECTIONS lanes{};
    lanes.count = 24;
    // Four lanes for each connector, numbered 0 to 5. Eight lanes form a group, so connectors 0
    // and 1 share group 0, 2 and 3 group 1, and 4 and 5 group 2.
    for (unsigned i = 0; i < 24; ++i)
        lanes.lanes[i].connectorIndex = static_cast<uint8_t>(i / 4);
    uint8_t group = 0;
    EXPECT_EQ(link_config::laneGroupOf(lanes, 0, 1, &group), 0);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(link_config::laneGroupOf(lanes, 5, std::nullopt, &group), 0);
    EXPECT_EQ(group, 2);
    // Connectors 1 and 2 are neighbours but lie on both sides of a group boundary, at lanes 4 to 7
    // and 8 to 11. No single group holds both, hence -1.
    EXPECT_EQ(link_config::laneGroupOf(lanes, 1, 2, &group), -1);
    EXPECT_EQ(link_config::laneGroupOf(lanes, std::nullopt, std::nullopt, &group), 0);
    EXPECT_EQ(group, 0xFF);
    EXPECT_EQ(link_config::laneGroupOf(lanes, 9, std::nullopt, &group), 0);
    // A connector absent from the table gives the same answer as no connector at all: success with
    // 0xFF, which stands for every group.
    EXPECT_EQ(group, 0xFF);
    // A count past the table reads no further than it.
    lanes.count = 1000;
    EXPECT_EQ(link_config::laneGroupOf(lanes, 5, std::nullopt, &group), 0);
    EXPECT_EQ(group, 2);

    // A name is one letter C with one or two digits. A third digit, a letter in place of a digit,
    // or no digit gives no number rather than an error.
    EXPECT_EQ(link_config::connectorNumber("C0"), 0);
    EXPECT_EQ(link_config::connectorNumber("C12"), 12);
    EXPECT_EQ(link_config::connectorNumber("C123"), std::nullopt);
    EXPECT_EQ(link_config::connectorNumber("CX"), std::nullopt);
    EXPECT_EQ(link_config::connectorNumber("C"), std::nullopt);
}

// Sixteen lanes in two groups: C0 and C1 have four each and share group 0, while C2 has the eight
// of group 1. The three configurations divide eight lanes in different ways, and both groups start
// on configuration 0.
void linkConfig(json& c)
{
    c["flags"].push_back("pcieLaneConfig");
    c["lanes"] = json::array();
    for (int i = 0; i < 16; ++i)
        c["lanes"].push_back({{"connector", i < 4 ? 0 : i < 8 ? 1 : 2}, {"port", i / 4}, {"laneId", i}});
    c["linkConfig"] = {{"kind", 2},
                       {"current", {0, 0}},
                       {"entries",
                        {{{"index", 0}, {"widths", {4, 4}}},
                         {{"index", 1}, {"widths", {8}}},
                         {{"index", 2}, {"widths", {2, 2, 4}}}}}};
}

Options link(Options more)
{
    more.push_back({TOKEN_LINK_INFO, ""});
    return more;
}

TEST_F(SetProperties, LinkConfigurations)
{
    // Two connectors arrive as three values under one key: each name and then the pair as typed.
    // The row prints the pair with an apostrophe where the comma was.
    Outcome out = run(link({{TOKEN_CONNECTOR_NAME, "C0"},
                            {TOKEN_CONNECTOR_NAME, "C1"},
                            {TOKEN_CONNECTOR_NAME, "C0,C1"},
                            {TOKEN_LINK_CONFIG_ID, "1"}}),
                      linkConfig);
    EXPECT_EQ(out.block["Response Data"]["Controller Properties"],
              (json::array({{{"Ctrl", 0},
                             {"Status", "Success"},
                             {"ConnName", "C0'C1"},
                             {"LinkCfgId", 1},
                             {"Description", "Status ok and reboot is required to take effect"}}})));
    EXPECT_EQ(out.status()["Description"], "System reboot required");
    // The low byte of the mailbox is the lane group and the next one the configuration: 0x00000100
    // is configuration 1 for group 0. Further down, 0x00000201 is 2 for group 1 and 0x000002FF is
    // 2 for every group.
    EXPECT_TRUE(out.sent("0x0C030000 len=0 dir=0 mbox=0x00000100,"));
    EXPECT_EQ(out.controller["linkConfig"]["pending"][0], 1);
    // Group 1 was not addressed and keeps 255, so a change to one group does not reach the other.
    EXPECT_EQ(out.controller["linkConfig"]["pending"][1], 255);

    // One name stands alone; its group is the one of its lanes.
    out = run(link({{TOKEN_CONNECTOR_NAME, "C2"}, {TOKEN_CONNECTOR_NAME, "C2"}, {TOKEN_LINK_CONFIG_ID, "2"}}),
              linkConfig);
    EXPECT_EQ(out.block["Response Data"]["Controller Properties"][0]["ConnName"], "C2");
    EXPECT_TRUE(out.sent("0x0C030000 len=0 dir=0 mbox=0x00000201,"));

    // No name, or none that is a number: every group.
    out = run(
        link({{TOKEN_CONNECTOR_NAME, "Port"}, {TOKEN_CONNECTOR_NAME, "Port"}, {TOKEN_LINK_CONFIG_ID, "2"}}),
        linkConfig);
    EXPECT_TRUE(out.sent("0x0C030000 len=0 dir=0 mbox=0x000002FF,"));

    // The configuration in force already: no row.
    out = run(link({{TOKEN_LINK_CONFIG_ID, "0"}}), linkConfig);
    // Asking for what is already set is a success, but nothing is sent and no reboot is announced.
    EXPECT_EQ(out.result, 0);
    EXPECT_FALSE(out.block.contains("Response Data"));

    out = run(link({{TOKEN_CONNECTOR_NAME, "C1"},
                    {TOKEN_CONNECTOR_NAME, "C2"},
                    {TOKEN_CONNECTOR_NAME, "C1,C2"},
                    {TOKEN_LINK_CONFIG_ID, "1"}}),
              linkConfig);
    // C1 belongs to group 0 and C2 to group 1, so the pair names no single group and is refused
    // before a request goes out.
    EXPECT_EQ(out.status()["Detailed Status"][0]["ErrMsg"], "Invalid connector index specified");
    EXPECT_FALSE(out.sent("0x0C030000"));

    struct Ending {
        SimRaid::Edit edit;
        const char* id;
        const char* description;
    };
    // One way out for each step of the checks, from the missing feature to a failed read. The id
    // 257 matters because cutting it to a byte would give 1, a configuration that exists.
    const Ending endings[] = {
        {[](json& c) {
             linkConfig(c);
             dropFlag(c, "pcieLaneConfig");
         },
         "1", "Controller does not support Lane Configuration"},
        {[](json& c) {
             linkConfig(c);
             c["linkConfig"]["kind"] = 0;
         },
         "1", "Link Configuration changes not supported"},
        {[](json& c) {
             linkConfig(c);
             c["linkConfig"]["kind"] = 5;
         },
         "1", "Unknown link configuration"},
        {linkConfig, "7", "Invalid config index"},
        {linkConfig, "257", "Invalid config index"},
        {[](json& c) { c["flags"].push_back("pcieLaneConfig"); }, "1", "Failed to connect with Adapter"},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.description);
        // A BGI rate of 101 stands first in the line. The endings replace the whole status, so no
        // detailed row may appear beside their description.
        out = run(join({{TOKEN_BGIRATE, "101"}}, link({{TOKEN_LINK_CONFIG_ID, e.id}})), e.edit);
        EXPECT_EQ(out.status()["Description"], e.description);
        EXPECT_FALSE(out.status().contains("Detailed Status"));
        EXPECT_FALSE(out.sent("0x0C030000"));
        EXPECT_NE(out.result, 0);
    }
}

TEST_F(SetProperties, BiosModeExposureAndAlarm)
{
    // The BIOS mode arrives as a token number in text form, which is turned into a short name for
    // the row and a code from 0 to 3 for the controller.
    const std::pair<const char*, std::pair<const char*, int>> modes[] = {
        {"181", {"SOE", 0}}, {"182", {"PE", 1}}, {"504", {"IE", 2}}, {"505", {"SME", 3}}};
    for (const auto& [token, expected] : modes) {
        // The BIOS mode has a record of its own, apart from the properties. The BGI rate behind it
        // shows that the rest of the line is still worked and written.
        Outcome out = run({{TOKEN_BIOSMODE, token}, {TOKEN_BGIRATE, "45"}});
        EXPECT_EQ(out.rows(), (Rows{{"BIOS Mode", expected.first}, {"BGI Rate", "45%"}}));
        EXPECT_EQ(out.controller["bios"]["bootErrorMode"], expected.second);
        EXPECT_EQ(out.property("bgiRate"), 45);
    }
    Outcome out = run({{TOKEN_DEVICEEXPOSURE, "0"}});
    EXPECT_EQ(out.rows(), (Rows{{"Device Exposure", "0"}}));
    EXPECT_EQ(out.controller["bios"]["deviceExposure"], 0);
    out = run({{TOKEN_DEVICEEXPOSURE, "256"}});
    EXPECT_EQ(out.failures(),
              (Rows{{"Device Exposure", "Valid range for  Maximum device is from 0 to 255"}}));
    // 64 is within the general range of 0 to 255 but above this controller's 32, so the second,
    // narrower check has to refuse it.
    out = run({{TOKEN_DEVICEEXPOSURE, "64"}}, [](json& c) { c["ctrlInfo"]["maxLds"] = 32; });
    EXPECT_EQ(out.failures(), (Rows{{"Device Exposure", "MaxLDs supported by the Controller is 32"}}));
    EXPECT_EQ(out.writes(), 0);

    out = run({{TOKEN_CTRL_ALARM, "silence"}});
    EXPECT_EQ(out.rows(), (Rows{{"Alarm", "SILENCE"}}));
    EXPECT_TRUE(out.sent("0x01030400"));
    // Silencing goes out as a request of its own, so the property commit is not needed and must
    // not be sent.
    EXPECT_FALSE(out.sent("0x01020200"));
    // A refused alarm ends the line before the properties go out.
    out = run({{TOKEN_CTRL_ALARM, "on"}, {TOKEN_BGIRATE, "30"}}, without("alarmPresent"));
    EXPECT_EQ(out.failures(), (Rows{{"Alarm", "hardware component not present"}}));
    EXPECT_FALSE(out.sent("0x01020200"));
}

TEST_F(SetProperties, DriveEnclosureAndPcieSwitches)
{
    const char* refClock = "Valid range for reference clock setting is from 0 to 2";
    // Several switches are stored reversed: immediate IO "on" is 0, and SES monitoring "off" sets
    // its disable flag to 1. Refused rows name no property. The reference clock's 65536 would pass
    // as 0 if it were cut to 16 bits before the check.
    const RowCase cases[] = {
        {TOKEN_IMMEDIATE_IO, "on", "Immediate IO", "ON", false, "immediateIO", 0},
        {TOKEN_IMMEDIATE_IO, "off", "Immediate IO", "OFF", false, "immediateIO", 1},
        {TOKEN_IMMEDIATE_IO, "on", "Immediate IO",
         "Controller does not support enable/disable Legacy ImmeditateIO", true, nullptr, 0,
         without("immediateIo")},
        {TOKEN_DRIVEACTIVITY_LED, "on", "Drive Activity LED", "ON", false, "driveActivityLED", 1},
        {TOKEN_SESMONITORING, "off", "SesMonitoring", "OFF", false, "disableSesMonitoring", 1},
        {TOKEN_SESMONITORING, "on", "SesMonitoring", "Controller does not support sesMonitoring", true,
         nullptr, 0, without("disableSesMonitoring")},
        {TOKEN_SMARTERROR, "on", "failPdOnSmartError", "ON", false, "failPdOnSmartError", 1},
        {TOKEN_JBODWRITECACHE, "default", "JBOD Write Cache", "DEFAULT", false, "jbodWriteCache", 0},
        {TOKEN_JBODWRITECACHE, "on", "JBOD Write Cache", "ON", false, "jbodWriteCache", 1},
        {TOKEN_JBODWRITECACHE, "off", "JBOD Write Cache", "OFF", false, "jbodWriteCache", 2},
        {TOKEN_FOREIGNAUTOIMPORT, "on", "ForeignAutoImport", "ON", false, "autoEnhancedImport", 1},
        {TOKEN_CONFIGAUTOBALANCE, "on", "CONFIGAUTOBALANCE", "ON", false, "configAutoBalance", 1},
        {TOKEN_CONFIGAUTOBALANCE, "on", "CONFIGAUTOBALANCE", "Configuration autobalance is not supported ",
         true, nullptr, 0, without("autoBalance")},
        {TOKEN_LDRESTRICT, "max", "LDLimit", "MAX", false, "ldCountMax", 1, with("ldCountExt")},
        // The language's other word for the maximum.
        {TOKEN_LDRESTRICT, "maximum", "LDLimit", "MAXIMUM", false, "ldCountMax", 1, with("ldCountExt")},
        {TOKEN_LDRESTRICT, "default", "LDLimit", "DEFAULT", false, "ldCountMax", 0, with("ldCountExt")},
        {TOKEN_LDRESTRICT, "max", "LDLimit", "Unsupported", true},
        {TOKEN_ENABLEFLUSHWRITEVERIFY, "on", "Flush write verify", "ON", false, "flushWriteVerify", 1},
        {TOKEN_SESMULTIPATHCFG, "on", "SesMultiPathCfg", "ON", false, "sesMultiPath", 1,
         with("sesMultiPathCfg")},
        {TOKEN_SESMULTIPATHCFG, "on", "SesMultiPathCfg", "Controller does not support SesMultiPathCfg config",
         true},
        {TOKEN_FIRMWAREDEVICEORDER, "on", "Firmware based device ordering", "ON", false, "fwDeviceOrdering",
         1, with("fwDeviceOrdering")},
        {TOKEN_PARITYREAD_CACHEBYPASS, "on", "Parity Read Cache bypass",
         "Controller does not support Parity Read Cache bypass", true},
        {TOKEN_PARITYREAD_CACHEBYPASS, "on", "Parity Read Cache bypass", "ON", false, "parityReadCacheBypass",
         1, with("parityReadCacheBypass")},
        {TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, "on", "Slow array threshold calculation",
         "This command can have side effects. Please use 'force' option to confirm", true, nullptr, 0,
         with("slowArrayThreshold")},
        {TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, "off", "Slow array threshold calculation", "OFF", false,
         "overrideSlowArray", 0, with("slowArrayThreshold")},
        {TOKEN_REFCLOCK, "2", "Reference Clock", "2", false, "referenceClock", 2},
        {TOKEN_REFCLOCK, "3", "Reference Clock", refClock, true},
        {TOKEN_REFCLOCK, "-1", "Reference Clock", refClock, true},
        {TOKEN_REFCLOCK, "65536", "Reference Clock", refClock, true},
        {TOKEN_PERST, "0", "PERST", "0", false, "perst", 0},
        {TOKEN_PERST, "3", "PERST", "Valid range for PERST setting is from 0 to 2", true},
        {TOKEN_CAPTURE_SODPLLOGS, "on", "Capture Start of day PL logs",
         "Controller does not support Capture Start of day PL logs", true},
        {TOKEN_AUTOBACKPLANE, "3", "BackPlaneState", "disable both auto detect", false, "autoDetectBackplane",
         3},
        {TOKEN_AUTOBACKPLANE, "0", "BackPlaneState", "auto detect logic of backplanes like SGPIO & i2c SEP",
         false, "autoDetectBackplane", 0},
        {TOKEN_AUTOBACKPLANE, "4", "BackPlaneState", "Accetped value are 0,1,2 and 3", true},
        {TOKEN_EXPOSE, "on", "ExposeEnclDevice", "ON", false, "exposeEnclDevices", 1},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "=" + c.value);
        // Each row is run in a command of its own, so a refusal in one cannot hide the result of
        // another. The trace label names the token and the value.
        expectRow(run({{c.key, c.value}}, c.edit), c);
    }
    // The same switch without force is refused in the table above, while "off" passes there
    // without it: the confirmation is needed just for turning the override on.
    Outcome out =
        run({{TOKEN_FORCE, ""}, {TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, "on"}}, with("slowArrayThreshold"));
    EXPECT_EQ(out.rows(), (Rows{{"Slow array threshold calculation", "ON"}}));
    EXPECT_EQ(out.property("overrideSlowArray"), 1);
}

TEST_F(SetProperties, DriveFailureEventOptions)
{
    // Three values gathered under one command word. The run below prints a row for each, and the
    // refusals further down fail the group as a whole.
    const Options detection3 = {{TOKEN_DETECTION_TYPE, "3"},
                                {TOKEN_CORRECTIVE_ACTION, "1"},
                                {TOKEN_ERROR_THRESOLD, "2"},
                                {TOKEN_PDFAILEVENT_OPT, ""}};
    Outcome out = run(detection3, with("degradedMediaDetection"));
    EXPECT_EQ(out.rows(), (Rows{{"Drive Detection Type", "3"},
                                {"Drive Corrective Action", "1"},
                                {"Drive Error Threshold", "2"}}));
    EXPECT_EQ(out.property("degradedDetectionType"), 3);
    EXPECT_EQ(out.property("degradedCorrectiveAction"), 1);
    EXPECT_EQ(out.property("degradedErrorThreshold"), 2);

    // A refusal under the label of the last one that passed its range.
    out = run({{TOKEN_DETECTION_TYPE, "3"}, {TOKEN_CORRECTIVE_ACTION, "2"}, {TOKEN_PDFAILEVENT_OPT, ""}},
              with("degradedMediaDetection"));
    // Detection type 3 passes and leaves its label behind, so the message about the corrective
    // action appears under "Drive Detection Type". When the first value fails, the general label
    // is still in place, as the case with 256 shows.
    EXPECT_EQ(out.failures(),
              (Rows{{"Drive Detection Type", "Valid range for Drive corrective Action is from 0 to 1"}}));
    // The detection type was good but is not written, so a refused value holds back the accepted
    // ones before it.
    EXPECT_EQ(out.writes(), 0);
    // Checked whole: 256 is no 0.
    out = run({{TOKEN_DETECTION_TYPE, "256"}, {TOKEN_PDFAILEVENT_OPT, ""}}, with("degradedMediaDetection"));
    EXPECT_EQ(
        out.failures(),
        (Rows{{"Drive Failure Event Options", "Valid range for Detection Physical drive is from 0 to 3"}}));
    // The values are the same ones that succeeded at the start of this test, so the missing
    // feature is the sole reason for this refusal.
    out = run(detection3, without("degradedMediaDetection"));
    EXPECT_EQ(
        out.failures(),
        (Rows{{"Drive Failure Event Options", "Controller does not support Drive Failure Event Options"}}));
}

}  // namespace
