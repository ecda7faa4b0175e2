// The controller-property set processor over the simulated controller: each
// table keyword's set row (in range, at its bound, one past, unsupported),
// the cases with records of their own, and the line's rules: every option is
// checked before the first write, the writes go in the line's order, and a
// refused write ends the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "SetPropertiesFixture.h"
#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/HostClock.h"
#include "base/Resource.h"
#include "base/ZoneGuard.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "commands/raid/controller/StartTime.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "mfi/SimRaid.h"
#include "tests/CapturedJson.h"

namespace {

using namespace set_test;
using nlohmann::json;

// Cases sit on both sides of a bound: the bound itself is accepted, the next value refused with
// the range text. 4294967341 is 2^32 + 45, so a number cut to 32 bits would pass as a rate of 45;
// its refusal shows that the whole number is compared.
TEST_F(SetProperties, NumbersAreCheckedWholeAgainstTheirBounds)
{
    using namespace cur;
    // One text answers 101, -5 and the number wider than 32 bits, so a value below the range is
    // refused just like one above it.
    const char* bgiRange = "Valid range for Background initialization rate is from 0 to 100";
    // False goes with the text of a success, followed by the property and the number it must then
    // hold; true goes with the text of a refusal. The nullptr and 0 fill those two places where a
    // refusal also needs a topology edit, either to take a capability away or to move the bound.
    // With maxPdsInAllArrays at 300 the spin-up bound is 255, and with it at 0 the only count
    // accepted is 0.
    const RowCase cases[] = {
        {TOKEN_BGIRATE, "100", "BGI Rate", "100%", false, "bgiRate", 100},
        {TOKEN_BGIRATE, "101", "BGI Rate", bgiRange, true},
        {TOKEN_BGIRATE, "-5", "BGI Rate", bgiRange, true},
        {TOKEN_BGIRATE, "4294967341", "BGI Rate", bgiRange, true},
        {TOKEN_BGIRATE, "30", "BGI Rate", "Operation not supported", true, nullptr, 0,
         without("bgiRateControl")},
        {TOKEN_REBUILDRATE, "100", "Rebuildrate", "100%", false, "rebuildRate", 100},
        {TOKEN_REBUILDRATE, "101", "Rebuildrate", "Valid range for Rebuild rate is from 0 to 100", true},
        {TOKEN_PATROLREADRATE, "0", "Patrol Read Rate", "0%", false, "patrolReadRate", 0},
        {TOKEN_PATROLREADRATE, "20", "Patrol Read Rate", "Operation not supported", true, nullptr, 0,
         without("prRateControl")},
        {TOKEN_CCRATE, "200", "CC Rate", "Valid range for Check Consistency  is from 0 to 100", true},
        {TOKEN_RECONRATE, "55", "ReconRate", "55%", false, "reconRate", 55},
        {TOKEN_RECONRATE, "101", "ReconRate", "Valid range for Reconstruction is from 0 to 100", true},
        {TOKEN_SPINUPDRVCNT, "240", "Spin Up Drive Count", "240", false, "spinupDriveCount", 240},
        {TOKEN_SPINUPDRVCNT, "241", "Spin Up Drive Count",
         "Valid range for spinup drive count is from 0 to 240", true},
        // A limit past the byte the count is kept in is the byte's.
        {TOKEN_SPINUPDRVCNT, "256", "Spin Up Drive Count",
         "Valid range for spinup drive count is from 0 to 255", true, nullptr, 0,
         [](json& c) { c["ctrlInfo"]["maxPdsInAllArrays"] = 300; }},
        {TOKEN_SPINUPDRVCNT, "0", "Spin Up Drive Count", "0", false, "spinupDriveCount", 0,
         [](json& c) { c["ctrlInfo"]["maxPdsInAllArrays"] = 0; }},
        {TOKEN_SPINUPDRVCNT, "1", "Spin Up Drive Count", "Valid range for spinup drive count is from 0 to 0",
         true, nullptr, 0, [](json& c) { c["ctrlInfo"]["maxPdsInAllArrays"] = 0; }},
        {TOKEN_SPINUPDELAY, "255", "Spin Up Delay", "255 second(s)", false, "spinupDelay", 255},
        {TOKEN_SPINUPDELAY, "-1", "Spin Up Delay", "Valid range for Spin up delay is from 0 to 255", true},
        {TOKEN_ECCBUCKETSIZE, "255", "EccBucketSize", "255", false, "eccBucketSize", 255},
        {TOKEN_ECCBUCKETSIZE, "256", "EccBucketSize", "Valid range for ECC Bucket size is from 0 to 255",
         true},
        {TOKEN_ECCBUCKETLEAKRATE, "65535", "EccBucketLeakRate", "65535 minutes", false, "eccBucketLeakRate",
         65535},
        {TOKEN_ECCBUCKETLEAKRATE, "65536", "EccBucketLeakRate",
         "Valid range for ECC Bucket Leak is from 0 to 65535", true},
        {TOKEN_SMARTPOLLINTERVAL, "65535", "SmartPollInterval", "65535 second(s)", false,
         "predFailPollInterval", 65535},
        {TOKEN_SMARTPOLLINTERVAL, "-1", "SmartPollInterval",
         "Valid range for SmartPollInterval is from 0 to 65535", true},
        {TOKEN_CACHEFLUSH_INTERVAL, "255", "Cache Flush Interval", "255", false, "cacheFlushInterval", 255},
        {TOKEN_CACHEFLUSH_INTERVAL, "256", "Cache Flush Interval",
         "Valid range for Cache flush interval is from 0 to 255", true},
        {TOKEN_MCOERCIONMODE, "2", "Coercion Mode", "2", false, "coercionMode", 2},
        {TOKEN_MCOERCIONMODE, "3", "Coercion Mode", "Valid range for Coercion mode is from 0 to 2", true},
        {TOKEN_HDDTHERMALPOLLINT, "1", "HDD ThermalPollInterval", "1 second(s)", false,
         "hddThermalPollInterval", 1},
        {TOKEN_HDDTHERMALPOLLINT, "0", "HDD ThermalPollInterval",
         "Valid range for ThermalPollInterval is from 0 to 65535", true},
        {TOKEN_SSDTHERMALPOLLINT, "65535", "SSD ThermalPollInterval", "65535 second(s)", false,
         "ssdThermalPollInterval", 65535},
        {TOKEN_SSDTHERMALPOLLINT, "65536", "SSD ThermalPollInterval",
         "Valid range for SSD ThermalPollInterval is from 0 to 65535", true},
        {TOKEN_SSDTHERMALPOLLINT, "60", "SSD ThermalPollInterval",
         "Controller does not support ThermalPollInterval", true, nullptr, 0, without("thermalPollInterval")},
    };
    for (const RowCase& c : cases) {
        // Many cases share a keyword, so the trace carries the value too; without it a failure
        // inside expectRow() would not tell which row of the table it belongs to.
        SCOPED_TRACE(std::to_string(c.key) + "=" + c.value);
        // The controller option stands before the setter here, while the switch table below runs
        // its keywords alone. The processor has to give the same kind of row either way.
        expectRow(run({{cur::TOKEN_OBJ_CONTROLLER, "0"}, {c.key, c.value}}, c.edit), c);
    }
}

// Two things are checked apart: the row repeats the word from the line in capitals, while the
// property holds the raw bit. For a disable bit the two go opposite ways, so NCQ "on" shows ON and
// stores 0, and "off" shows OFF and stores 1.
TEST_F(SetProperties, SwitchesStoreTheirSenseOfOn)
{
    using namespace cur;
    // A keyword that depends on a capability appears twice, once refused and once stored. Where
    // the accepted case carries with(), the simulated controller lacks the capability until it is
    // added, as for sataRateLimit3G; where the refused case carries without(), the controller has
    // it from the start, as for piSupported. A change to the default topology can therefore turn
    // such a pair round.
    const RowCase cases[] = {
        {TOKEN_ABORTCCONERROR, "on", "AbortCCOnError", "ON", false, "abortCCOnError", 1},
        {TOKEN_ALLOWBOOTWITHPINNEDCACHE, "On", "Boot With Pinned Cache", "ON", false, "bootWithPinnedCache",
         1},
        // The firmware keeps these as disable bits.
        {TOKEN_MNCQ, "off", "NCQ", "OFF", false, "ncq", 1},
        {TOKEN_MNCQ, "on", "NCQ", "ON", false, "ncq", 0},
        {TOKEN_AUTOREBUILD, "yes", "AutoRebuild", "YES", false, "autoRbld", 1},
        {TOKEN_OCR, "off", "Online Controller Reset", "OFF", false, "onlineCtrlReset", 1},
        {TOKEN_CACHEBYPASS, "off", "Cache By Pass", "OFF", false, "cacheBypass", 1},
        {TOKEN_BATTERYWARNING, "off", "BatteryWarning", "OFF", false, "batteryWarning", 1},
        {TOKEN_LOADBALANCE, "off", "Load Balance", "OFF", false, "loadBalanceMode", 1},
        {TOKEN_USEFDEONLYENCRYPT, "on", "Use FDE Only Encrypt", "ON", false, "useFdeOnly", 1},
        {TOKEN_SUPPORTSSDPATROLREAD, "on", "SUPPORTSSDPATROLREAD ", "ON", false, "ssdPatrolRead", 1},
        {TOKEN_LIMIT_SATA_3G, "on", "LimitMaxRateSATAto3G",
         "Controller does not support LimitMaxRateSATAto3G", true},
        {TOKEN_LIMIT_SATA_3G, "on", "LimitMaxRateSATAto3G", "ON", false, "limitSata3G", 1,
         with("sataRateLimit3G")},
        {TOKEN_IMPORT, "on", "PI Import", "ON", false, "preventPIImport", 0},
        {TOKEN_IMPORT, "off", "PI Import", "OFF", false, "preventPIImport", 1},
        {TOKEN_SGPIOFORCE, "on", "SGPIOFORCE ", "ON", false, "forceSGPIO", 1},
        {TOKEN_ENBL_GHSP, "on", "EmergencyGHS", "ON", false, "useGlobalSparesForEmergency", 1},
        {TOKEN_ENBL_UG, "on", "EmergencyUG", "ON", false, "useUnconfGoodForEmergency", 1},
        {TOKEN_ENBL_SMARTER, "on", "EmergencySmarter", "Controller doesn't support Emergency Spare", true},
        {TOKEN_ENBL_SMARTER, "on", "EmergencySmarter", "ON", false, "useEmergencySparesForSMARTer", 1,
         with("emergencySpares")},
        {TOKEN_PRCORRECTCONFGUREDAREAS, "on", "PR Correct UnConfigured Areas", "ON", false,
         "prCorrectUncfgdAreas", 1},
        {TOKEN_MAINTAINPDFAILHISTORY, "off", "maintainPdFailHistory", "OFF", false, "maintainPdFailHistory",
         0},
        {TOKEN_RESTOREHOTSPAREONINSERTION, "on", "restoreHot SpareOnInsertion", "ON", false,
         "restoreHotSpareOnInsert", 1},
        {TOKEN_ACTIVITYFORLOCATE, "on", "Activity For Locate", "ON", false, "diskActivityForLocate", 1},
        {TOKEN_UNMAP, "on", "Scsi Unmap", "Controller does not support enable/disable Scsi Unmap", true},
        {TOKEN_UNMAP, "off", "Scsi Unmap", "OFF", false, "unmapDisabled", 1, with("unmapOnLds")},
        // Written as given: on is the bit the show side reads as on.
        {TOKEN_PI, "on", "Enable PI", "ON", false, "enablePI", 1},
        {TOKEN_PI, "on", "Enable PI", "Controller does not support Data Protection", true, nullptr, 0,
         without("piSupported")},
        {TOKEN_LARGEQDEPTH, "on", "Large Queue Depth", "ON", false, "largeQueueDepth", 1},
        {TOKEN_LARGEQDEPTH, "on", "Large Queue Depth",
         "Controller does not support enable/disable Large Queue Depth", true, nullptr, 0,
         without("largeQueueDepth")},
        {TOKEN_LARGEIOSUPPORT, "on", "Large IO Support", "ON", false, "largeIOSupport", 1},
        {TOKEN_LARGEIOSUPPORT, "on", "Large IO Support",
         "Controller does not support enable/disable Large IO Support", true, nullptr, 0, without("largeIo")},
        {TOKEN_MAINTENANCE, "nodevices", "Maintenance Mode", "Controller don't support Maintenance mode",
         true, nullptr, 0, without("maintenanceModeSupported")},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "=" + c.value);
        // No controller option is on the line, so the keyword under test is the only option the
        // processor sees.
        expectRow(run({{c.key, c.value}}, c.edit), c);
    }
}

// Maintenance mode is not part of the property record. It goes out as a command of its own, with
// the mode in the mailbox, and so does not wait for the commit that ends a line of property
// changes.
TEST_F(SetProperties, MaintenanceModeIsSentAtOnce)
{
    Outcome out = run({{cur::TOKEN_MAINTENANCE, "nodevices"}});
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{{"Maintenance Mode", "NODEVICES"}}));
    EXPECT_TRUE(out.sent("0x011B0100 len=1 dir=0 mbox=0x00000001,"));
    // 0x01020200 is the commit of the controller properties. With no property changed on the line
    // it must not be sent at all.
    EXPECT_FALSE(out.sent("0x01020200"));
    EXPECT_EQ(out.controller["maintenanceMode"], 1);
    // The second run gives the other word of the pair: "nodevices" is kept as 1 and "normal" as 0.
    out = run({{cur::TOKEN_MAINTENANCE, "normal"}});
    EXPECT_EQ(out.controller["maintenanceMode"], 0);
}

class SetPropertiesAlt : public SetProperties {
protected:
    // The edit goes to the base fixture's constructor, so it belongs to the whole test and need
    // not be repeated in each run(). Edits given to run(), such as the without() in the last step
    // of the test below, come on top of it.
    SetPropertiesAlt() : SetProperties([](json& c) { c["oem"] = 3; }) {}
};

TEST_F(SetPropertiesAlt, TheAlternativeTermsNameTheRows)
{
    // Called before the first run, since the wording has to be in place when the rows are made.
    // Only labels and messages differ from the tables above: ReconRate becomes TransRate, and Data
    // Protection becomes Data Integrity. The keywords on the line stay the same.
    alternativeTerms();
    Outcome out = run({{cur::TOKEN_RECONRATE, "150"}});
    EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{
                                  {"TransRate", "Valid range for Transformation is from 0 to 100"}}));
    // The same keywords on an accepted line, to show that success rows take the alternative labels
    // as well as refusals do.
    out = run({{cur::TOKEN_RESTOREHOTSPAREONINSERTION, "on"}, {cur::TOKEN_RECONRATE, "40"}});
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"restoreSpareOnInsertion", "ON"},
                                                                            {"TransRate", "40%"}}));
    out = run({{cur::TOKEN_PI, "on"}}, without("piSupported"));
    EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{
                                  {"Enable PI", "Controller does not support Data Integrity"}}));
}

// The line mixes property changes, a BIOS mode, the clock and the maintenance mode, which are
// written by different commands. If one of them were sent while the line is still being read, the
// write count would not be zero, because the refused CC rate comes only after the first three
// kinds.
TEST_F(SetProperties, ALineWithARefusedOptionWritesNothing)
{
    using namespace cur;
    // Changes of every kind before and after the refused one.
    Outcome out = run({{TOKEN_OBJ_CONTROLLER, "0"},
                       {TOKEN_BGIRATE, "45"},
                       {TOKEN_HEADLESSAFEMODE, "on"},
                       {TOKEN_TIME, "20240105"},
                       {TOKEN_TIME, "9"},
                       {TOKEN_TIME, "5"},
                       {TOKEN_TIME, "0"},
                       {TOKEN_CCRATE, "200"},
                       {TOKEN_DIRECTPDMAPPING, "on"},
                       {TOKEN_MAINTENANCE, "nodevices"},
                       {TOKEN_MNCQ, "off"},
                       {TOKEN_SPINUPDELAY, "300"}});
    // The count covers the options after the refusal too: the maintenance mode, which is sent at
    // once on a good line, is held back here.
    EXPECT_EQ(out.writes(), 0);
    EXPECT_EQ(out.status()["Status"], "Failure");
    // The reasons stand in the rows of the refused options, so the command's own description stays
    // "None".
    EXPECT_EQ(out.status()["Description"], "None");
    EXPECT_NE(out.result, 0);
    EXPECT_FALSE(out.block.contains("Response Data"));
    // Checking does not stop at the first refusal. The CC rate of 200 and the spin-up delay of 300
    // are both reported, in the line's order, so the user sees everything to correct in one go.
    EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{
                                  {"CC Rate", "Valid range for Check Consistency  is from 0 to 100"},
                                  {"Spin Up Delay", "Valid range for Spin up delay is from 0 to 255"}}));
    // The rate of 45 was acceptable by itself and came first, yet it must not reach the
    // controller.
    EXPECT_TRUE(out.unchanged("bgiRate"));

    // An unsupported request beside a setter: nothing written, no rows.
    out = run({{TOKEN_BGIRATE, "45"}, {TOKEN_SBR, ""}});
    EXPECT_EQ(out.writes(), 0);
    // Unlike a value out of range, an unsupported request is reported in the command's description
    // and gets no row of its own.
    EXPECT_EQ(out.status()["Description"], "Un-supported command");
    EXPECT_FALSE(out.block.contains("Response Data"));
    EXPECT_NE(out.result, 0);
}

// A BIOS mode is a record of its own and is written where it stands on the line. Property changes
// are gathered and go out together in one commit after the last option, however many there are.
TEST_F(SetProperties, RecordsAndTheCommitGoInTheLinesOrder)
{
    using namespace cur;
    // A BIOS mode beside a rate writes both; the properties last, once.
    Outcome out = run({{TOKEN_HEADLESSAFEMODE, "on"}, {TOKEN_BGIRATE, "45"}, {TOKEN_MNCQ, "off"}});
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{
                              {"HeadLess Safe Mode", "ON"}, {"BGI Rate", "45%"}, {"NCQ", "OFF"}}));
    // This is the proof that the BIOS write happened. The position search below starts from -1,
    // which would also sort before the commit if no such write were in the trace.
    EXPECT_EQ(out.controller["bios"]["bootErrorMode"], 3);
    EXPECT_EQ(out.property("bgiRate"), 45);
    EXPECT_EQ(out.property("ncq"), 1);
    // The trace is searched by command number. The last match gives the position of each write,
    // and the commits are counted to show that the rate and NCQ share a single one.
    int bios = -1, commit = -1, commits = 0;
    for (size_t i = 0; i < out.trace.size(); ++i) {
        if (out.trace[i].find("0x010C0200") != std::string::npos)
            bios = static_cast<int>(i);
        if (out.trace[i].find("0x01020200") != std::string::npos) {
            commit = static_cast<int>(i);
            ++commits;
        }
    }
    EXPECT_LT(bios, commit);
    EXPECT_EQ(commits, 1);

    // A key without a case leaves the line's outcome alone.
    out = run({{TOKEN_BGIRATE, "45"}, {TOKEN_MAXFLUSHLINES, "8"}});
    // The flush lines are taken up by the performance-mode option. Without TOKEN_PERFMODE on the
    // line they give neither a row nor a refusal, and the rate beside them is still written.
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"BGI Rate", "45%"}}));

    // No line, no write.
    out = run({{TOKEN_OBJ_CONTROLLER, "0"}});
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.writes(), 0);
}

// Month 13 fits its byte, so it passes the check made before the writes and is refused only by the
// controller. That makes it a way to fail in the middle of a line, after one write has been made
// and before others.
TEST_F(SetProperties, ARefusedWriteEndsTheLine)
{
    using namespace cur;
    // The clock refuses month 13: the BIOS write before it stands, the rate
    // waiting for the commit and the BIOS write after it are never sent.
    Outcome out = run({{TOKEN_STOPONERROR, "on"},
                       {TOKEN_BGIRATE, "45"},
                       {TOKEN_TIME, "20241305"},
                       {TOKEN_TIME, "9"},
                       {TOKEN_TIME, "5"},
                       {TOKEN_TIME, "0"},
                       {TOKEN_ABS, "on"}});
    // The result is the status of the refused write, and the same status gives the description and
    // the text of the Time row.
    EXPECT_EQ(out.result, 3);
    EXPECT_EQ(out.status()["Description"], "invalid arguments ");
    // The rate gets no row although it was accepted: a property's row is shown only once the
    // commit has gone through. Stop On Error keeps its row because its write was already made.
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"Stop On Error", "ON"}}));
    EXPECT_EQ(out.failures(),
              (std::vector<std::pair<std::string, std::string>>{{"Time", "invalid arguments "}}));
    EXPECT_EQ(out.controller["bios"]["bootErrorMode"], 0);
    EXPECT_EQ(out.controller["bios"]["autoBootSelect"], 0);
    EXPECT_TRUE(out.unchanged("bgiRate"));
    // No commit follows the refusal, so the changed rate exists only in the processor's copy of
    // the properties and is dropped with it.
    EXPECT_FALSE(out.sent("0x01020200"));
    EXPECT_EQ(out.controller["time"], "2024-07-03 10:12:05");
}

TEST_F(SetProperties, TheCommitsAnswerDecidesThePropertiesRows)
{
    using namespace cur;
    // Builds a script for the simulator with one answer to the properties commit. The served flag
    // decides whether the simulator carries the request out as well as returning the status: with
    // true the new rate is stored, with false the old one remains.
    auto commitAnswers = [](int status, bool served) {
        return json::array(
            {{{"request", "dcmd"}, {"opcode", "0x01020200"}, {"status", status}, {"served", served}}});
    };
    // Taken, with a reboot to come.
    Outcome out = run({{TOKEN_BGIRATE, "45"}}, {}, commitAnswers(116, true));
    // Status 116 means the change was taken but needs a reboot, so it counts as success: the
    // result is 0, the rows are shown, and only the description tells the user what is left to do.
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.status()["Description"], "Please reboot the system for the changes to take effect");
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"BGI Rate", "45%"}}));
    EXPECT_EQ(out.property("bgiRate"), 45);

    // Refused: the record written before it keeps its row, the properties
    // lose theirs.
    out = run({{TOKEN_STOPONERROR, "on"}, {TOKEN_BGIRATE, "45"}}, {}, commitAnswers(200, false));
    // The firmware's status is passed on as the result. Status 200 has no text of its own here, so
    // the general text for a failed commit is used, unlike status 3 further down.
    EXPECT_EQ(out.result, 200);
    EXPECT_EQ(out.status()["Description"], "Failed to set controller properties");
    // The commit covers all gathered properties at once, so its failure has one row with "-" for a
    // name instead of one row for each property.
    EXPECT_EQ(
        out.failures(),
        (std::vector<std::pair<std::string, std::string>>{{"-", "Failed to set controller properties"}}));
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"Stop On Error", "ON"}}));
    EXPECT_TRUE(out.unchanged("bgiRate"));
    // A status with a text of its own describes the command.
    out = run({{TOKEN_BGIRATE, "45"}}, {}, commitAnswers(3, false));
    EXPECT_EQ(out.result, 3);
    EXPECT_EQ(out.status()["Description"], "invalid arguments ");
}

TEST_F(SetProperties, NoControllerIsNoCommunication)
{
    // Command, controller and processor are put together by hand instead of through run(), because
    // the case needs a controller built without anything behind it.
    CmdObject cmd;
    KeyValue rate(cur::TOKEN_BGIRATE, "45");
    cmd.getKeyValueList()->pushBack(&rate);
    // This flag and the output format are shared by the whole test process and may hold what an
    // earlier test left, so both are set before the output is captured.
    NXCliRootCp::rootOutputDone = false;
    setOutputFormat(kOutputJson);
    CpController controller(nullptr, nullptr);
    StCtPrCp processor;
    testing::internal::CaptureStdout();
    int result = processor.process(&controller, &cmd);
    // The captured text is parsed and its first controller block read: even with no controller to
    // talk to, the command must print a complete block with a status in it.
    json block = capturedJson(testing::internal::GetCapturedStdout())["Controllers"][0];
    EXPECT_EQ(result, 255);
    EXPECT_EQ(block["Command Status"]["Description"], "Failed to communicate with the Controller.");
}

// Four keywords write one field, bootErrorMode: 0 is stop, 1 is pause, 2 is headless continue and
// 3 is headless safe mode. Stop and pause are each other's opposite, so stop "off" stores 1 and
// pause "off" stores 0.
TEST_F(SetProperties, TheBiosModesAndSwitches)
{
    using namespace cur;
    // Pause on error has no form of its own in the command language.
    const struct {
        int key;
        const char* value;
        const char* label;
        const char* field;
        // The raw value in the settings. For biosDisabled it is a disable bit, so "off" is stored
        // as 1.
        int stored;
    } cases[] = {
        {TOKEN_STOPONERROR, "on", "Stop On Error", "bootErrorMode", 0},
        {TOKEN_STOPONERROR, "off", "Stop On Error", "bootErrorMode", 1},
        {TOKEN_BYPASSERROR, "on", "Pause On Error", "bootErrorMode", 1},
        {TOKEN_BYPASSERROR, "off", "Pause On Error", "bootErrorMode", 0},
        {TOKEN_HEADLESSCONTINUEONERROR, "on", "Head Less Continue On Error", "bootErrorMode", 2},
        {TOKEN_HEADLESSAFEMODE, "on", "HeadLess Safe Mode", "bootErrorMode", 3},
        {TOKEN_BIOS, "off", "BIOS", "biosDisabled", 1},
        {TOKEN_BIOS, "enable", "BIOS", "biosDisabled", 1},
        {TOKEN_ABS, "on", "Auto Select Boot Logical Drive", "autoBootSelect", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + "=" + c.value);
        // A mode other than the one asked, so a change shows.
        Outcome out = run({{c.key, c.value}}, [](json& ctrl) { ctrl["bios"]["bootErrorMode"] = 2; });
        // An assertion that ends the test, because the next line takes the first row and there is
        // none when the run has failed.
        ASSERT_EQ(out.result, 0);
        EXPECT_EQ(out.rows()[0].first, c.label);
        EXPECT_EQ(out.controller["bios"][c.field], c.stored);
    }
    // The settings cannot be read: refused before anything is written.
    Outcome out = run({{TOKEN_BGIRATE, "45"}, {TOKEN_BYPASSERROR, "on"}}, {},
                      json::array({{{"request", "dcmd"}, {"opcode", "0x010C0100"}, {"status", 12}}}));
    // The present settings are read while the options are being checked. The read fails with
    // status 12 before the commit is due, so the rate that stands first on the line is not written
    // either.
    EXPECT_EQ(
        out.failures(),
        (std::vector<std::pair<std::string, std::string>>{{"Pause On Error", "setbiosPEStatus failed"}}));
    EXPECT_EQ(out.writes(), 0);
}

TEST_F(SetProperties, TheClockFromTheLineOrTheHost)
{
    using namespace cur;
    // A time is four options with the same keyword: the date as one number, then hour, minute and
    // second. Their order on the line is all that tells them apart.
    auto timeOf = [](const char* date, const char* h, const char* m, const char* s) {
        return Options{{TOKEN_TIME, date}, {TOKEN_TIME, h}, {TOKEN_TIME, m}, {TOKEN_TIME, s}};
    };
    Outcome out = run(timeOf("20240105", "9", "5", "0"));
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{{"Time", "2024/01/05 09:05:00"}}));
    EXPECT_EQ(out.controller["time"], "2024-01-05 09:05:00");

    // The year first, then fields that do not fit their bytes; nothing sent.
    const struct {
        Options line;
        // A list, because a year before 2000 gives two rows, its own reason and then the general
        // one. The others give only the general row. Hour 256 would become 0 in a byte and second
        // 4294967296 would become 0 in 32 bits, while 700000105 splits into year 70000, month 1
        // and day 5. The last line stops after the hour.
        std::vector<std::pair<std::string, std::string>> failures;
    } refused[] = {
        {timeOf("19991231", "23", "0", "0"),
         {{"Time", "Year should be greater than or equal to 2000"}, {"Time", "controller set time failed"}}},
        {timeOf("20240105", "256", "0", "0"), {{"Time", "controller set time failed"}}},
        {timeOf("20240105", "9", "0", "4294967296"), {{"Time", "controller set time failed"}}},
        {timeOf("700000105", "9", "0", "0"), {{"Time", "controller set time failed"}}},
        {{{TOKEN_TIME, "20240105"}, {TOKEN_TIME, "9"}}, {{"Time", "controller set time failed"}}},
    };
    for (const auto& c : refused) {
        out = run(c.line);
        EXPECT_EQ(out.failures(), c.failures);
        EXPECT_EQ(out.writes(), 0);
    }

    // The options after the time's three are the line's own.
    out = run({{TOKEN_TIME, "20240105"},
               {TOKEN_TIME, "9"},
               {TOKEN_TIME, "5"},
               {TOKEN_TIME, "0"},
               {TOKEN_BGIRATE, "45"}});
    // The time option takes the three that follow it. Were it to take fewer, the rest would be
    // read as new times; were it to take more, the rate would be lost. Two rows show that it takes
    // just its own.
    EXPECT_EQ(out.rows().size(), 2u);
    EXPECT_EQ(out.property("bgiRate"), 45);

    // The host's clock, in the host's zone.
    HostClock previous = setHostClock([] { return std::time_t{1704445500}; });
    for (const auto& [zone, text, stored] :
         {std::tuple{"UTC", "2024/01/05 09:05:00", "2024-01-05 09:05:00"},
          std::tuple{kSummerTimeZone, "2024/01/05 10:05:00", "2024-01-05 10:05:00"}}) {
        // The guard has to stand before the run, which turns the host's time into local time. It
        // lives for one turn of the loop, so each zone is set up afresh. The second zone is one
        // hour ahead of UTC at this moment.
        ZoneGuard guard(zone);
        out = run({{TOKEN_TIME, "systemtime"}});
        EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"systemtime", text}}));
        EXPECT_EQ(out.controller["time"], stored);
    }
    setHostClock(previous);
}

// Each mode keeps two bytes in the property record, the flush lines and then the order value:
// bytes 48 and 49 for mode 0, bytes 50 and 51 for mode 1. Choosing a mode, or changing one of its
// values, must leave the other bytes as they are.
TEST_F(SetProperties, TuningValuesKeepWhatIsNotGiven)
{
    using namespace cur;
    // Mode 1's stored bytes: 40 flush lines, 30 I/Os (3).
    auto tuned = [](json& c) {
        // The record is hexadecimal text with two digits to a byte. The 100 zeros fill bytes 0 to
        // 49, "28" and "03" land in bytes 50 and 51, and 152 more zeros bring the record to 128
        // bytes.
        c["properties"]["record"] = std::string(100, '0') + "2803" + std::string(152, '0');
    };
    Outcome out = run({{TOKEN_PERFMODE, "1"}}, tuned);
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"Perf Mode", "1"}}));
    EXPECT_EQ(out.property("perfMode"), 1);
    EXPECT_EQ(out.propertyByte(50), 0x28u);
    EXPECT_EQ(out.propertyByte(51), 3u);

    // Only the flush lines of the running mode; the order byte stays.
    out = run({{TOKEN_MAXFLUSHLINES, "16"}, {TOKEN_PERFMODE, "perfmode"}}, [&](json& c) {
        tuned(c);
        c["properties"]["perfMode"] = 1;
    });
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"Max Flush Lines", "16"}}));
    EXPECT_EQ(out.propertyByte(50), 16u);
    EXPECT_EQ(out.propertyByte(51), 3u);

    // Stored in tens: 37 is kept as 3 and shown as what is kept.
    out = run({{TOKEN_NUMIOSTOORDER, "37"}, {TOKEN_MAXFLUSHLINES, "255"}, {TOKEN_PERFMODE, "0"}});
    // The rows follow the processor's order of mode, flush lines and I/Os, although the line gave
    // them the other way round.
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Perf Mode", "0"}, {"Max Flush Lines", "255"}, {"Number of Order IOs", "30"}}));
    EXPECT_EQ(out.propertyByte(48), 255u);
    EXPECT_EQ(out.propertyByte(49), 3u);
    // 2550 is the largest value the byte can hold in tens. 2551 is refused below although it would
    // also divide down to 255, so the bound is checked on the number as given and not on what
    // would be stored.
    out = run({{TOKEN_NUMIOSTOORDER, "2550"}, {TOKEN_PERFMODE, "perfmode"}});
    EXPECT_EQ(out.propertyByte(49), 255u);

    const struct {
        Options line;
        // Performance mode 256 would turn into mode 0 if it were cut to a byte before the check.
        // The latency option is refused outright on this controller, under the label of the order
        // I/Os; the fixture with oem 2 further down accepts it.
        std::pair<std::string, std::string> failure;
    } refused[] = {
        {{{TOKEN_PERFMODE, "2"}},
         {"Perf Mode", "Valid range for Performance tuning parameter is from 0 to 1"}},
        {{{TOKEN_PERFMODE, "256"}},
         {"Perf Mode", "Valid range for Performance tuning parameter is from 0 to 1"}},
        {{{TOKEN_MAXFLUSHLINES, "256"}, {TOKEN_PERFMODE, "perfmode"}},
         {"Max Flush Lines", "Valid range for Max Flush Lines is from 0 to 255"}},
        {{{TOKEN_NUMIOSTOORDER, "2551"}, {TOKEN_PERFMODE, "perfmode"}},
         {"Number Order IOs", "Valid range for Number Order IOs is from 0 to 2550"}},
        {{{TOKEN_MAXPDLATENCYMS, "25"}, {TOKEN_PERFMODE, "perfmode"}},
         {"Number Order IOs", "maxPDLatency is an Invalid option"}},
    };
    for (const auto& c : refused) {
        out = run(c.line);
        EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{c.failure}));
        EXPECT_EQ(out.writes(), 0);
    }
    // With the capability missing, even a mode that is in range is refused.
    out = run({{TOKEN_PERFMODE, "1"}}, without("perfTuning"));
    EXPECT_EQ(
        out.failures(),
        (std::vector<std::pair<std::string, std::string>>{{"Perf Mode", "FW does not support Perf Tuning"}}));
}

class SetPropertiesLatency : public SetProperties {
protected:
    // With this oem value the second byte of a mode holds a latency instead of a number of I/Os,
    // so the two options change places: the latency is accepted and numOrderIOs is refused.
    SetPropertiesLatency() : SetProperties([](json& c) { c["oem"] = 2; }) {}
};

TEST_F(SetPropertiesLatency, TheLatencyIsStoredIn25Milliseconds)
{
    using namespace cur;
    // 6375 / 25 is 255, a full byte. 6376 would also divide down to 255 but is refused, again
    // because the bound is applied before the division.
    Outcome out = run({{TOKEN_MAXPDLATENCYMS, "6375"}, {TOKEN_PERFMODE, "perfmode"}});
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{{"Max PD I/O Latency(ms)", "6375"}}));
    EXPECT_EQ(out.propertyByte(49), 255u);
    out = run({{TOKEN_MAXPDLATENCYMS, "6376"}, {TOKEN_PERFMODE, "perfmode"}});
    EXPECT_EQ(out.failures(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Number Order IOs", "Valid range for Number Order IOs is from 0 to 6375"}}));
    out = run({{TOKEN_NUMIOSTOORDER, "40"}, {TOKEN_PERFMODE, "perfmode"}});
    EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{
                                  {"Number Order IOs", "numOrderIOs is an Invalid option"}}));
}

TEST_F(SetProperties, CopybackTypesFollowTheControllersCopyback)
{
    using namespace cur;
    // The three bits as the topology states them, the controller's copyback
    // disabled or not.
    auto state = [](int copyBack) {
        // The value is captured by copy because the edit is used after state() has returned.
        // copyBack is a disable bit, so 1 means disabled, while the two smart bits mean enabled
        // when they are 1.
        return [copyBack](json& c) {
            c["properties"]["copyBack"] = copyBack;
            c["properties"]["smartCopyBack"] = 1;
            c["properties"]["ssdSmartCopyBack"] = 0;
        };
    };
    const SimRaid::Edit disabled = state(1);
    const SimRaid::Edit enabled = state(0);
    const struct {
        Options line;
        SimRaid::Edit edit;
        std::vector<std::pair<std::string, std::string>> rows;
        // Empty where no refusal is expected. That includes the unknown type "xyz", which gives no
        // row and changes none of the three bits.
        std::string refusal;
        // The bits expected after the run, for refused lines too, where they equal the starting
        // ones. Turning a smart type on needs the controller's copyback enabled; turning one off
        // does not. An earlier "on ctrl" on the same line satisfies this and an earlier "off ctrl"
        // breaks it, even though nothing has been written yet.
        int copyBack, smart, ssdSmart;
    } cases[] = {
        {{{TOKEN_COPYBACK, "on"}, {TOKEN_RAID_TYPE, "all"}}, disabled, {{"Copy Back", "ALL"}}, "", 0, 1, 1},
        {{{TOKEN_COPYBACK, "off"}, {TOKEN_RAID_TYPE, "ctrl"}}, enabled, {{"Copy Back", "CTRL"}}, "", 1, 1, 0},
        {{{TOKEN_COPYBACK, "on"}, {TOKEN_RAID_TYPE, "smartssd"}},
         disabled,
         {},
         "Copyback is in disabled state",
         1,
         1,
         0},
        {{{TOKEN_COPYBACK, "off"}, {TOKEN_RAID_TYPE, "smarthdd"}},
         disabled,
         {{"Copy Back", "SMARTHDD"}},
         "",
         1,
         0,
         0},
        // As the options before it leave the controller's copyback.
        {{{TOKEN_COPYBACK, "off"},
          {TOKEN_RAID_TYPE, "ctrl"},
          {TOKEN_COPYBACK, "on"},
          {TOKEN_RAID_TYPE, "smarthdd"}},
         enabled,
         {},
         "Copyback is in disabled state",
         0,
         1,
         0},
        {{{TOKEN_COPYBACK, "on"},
          {TOKEN_RAID_TYPE, "ctrl"},
          {TOKEN_COPYBACK, "on"},
          {TOKEN_RAID_TYPE, "smartssd"}},
         disabled,
         {{"Copy Back", "CTRL"}, {"Copy Back", "SMARTSSD"}},
         "",
         0,
         1,
         1},
        {{{TOKEN_COPYBACK, "on"}, {TOKEN_RAID_TYPE, "xyz"}}, enabled, {}, "", 0, 1, 0},
    };
    for (const auto& c : cases) {
        Outcome out = run(c.line, c.edit);
        EXPECT_EQ(out.rows(), c.rows);
        if (!c.refusal.empty()) {
            EXPECT_EQ(out.failures(),
                      (std::vector<std::pair<std::string, std::string>>{{"Copy Back", c.refusal}}));
            // In the case with "off ctrl" first, that option is good by itself, but the refusal of
            // the next one keeps it from being written.
            EXPECT_EQ(out.writes(), 0);
        }
        EXPECT_EQ(out.property("copyBack"), c.copyBack);
        EXPECT_EQ(out.property("smartCopyBack"), c.smart);
        EXPECT_EQ(out.property("ssdSmartCopyBack"), c.ssdSmart);
    }
}

TEST_F(SetProperties, JbodModeOffChecksTheJbodDrives)
{
    using namespace cur;
    // One drive is put in the JBOD state and the mode is switched on, so that turning it off has a
    // drive to look at. The property is stored as given: 1 is on.
    auto jbodDrive = [](json& c) {
        c["properties"]["jbod"] = 1;
        c["drives"][6]["state"] = "JBOD";
    };
    // A drive whose first sector cannot be read may hold a file system.
    Outcome out = run({{TOKEN_JBOD, "off"}}, jbodDrive, json::array({{{"request", "scsi"}, {"status", 12}}}));
    EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{
                                  {"JBOD", "Drive has OS/FS! Use 'force' option to confirm"}}));
    EXPECT_EQ(out.writes(), 0);
    // An empty one does not.
    out = run({{TOKEN_JBOD, "off"}}, jbodDrive);
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"JBOD", "OFF"}}));
    EXPECT_EQ(out.property("jbod"), 0);
    // Here the mode is being turned on, to show that the capability is asked for whatever the
    // direction.
    out = run({{TOKEN_JBOD, "on"}}, without("jbodSupported"));
    EXPECT_EQ(
        out.failures(),
        (std::vector<std::pair<std::string, std::string>>{{"JBOD", "Controller does not support JBOD"}}));
}

// An option keeps its number twice, in 64 bits and in 32. Both are held at a limit when the text
// is too large and never wrap, which is what lets the range checks in the tables above refuse such
// values.
TEST(SetOption, TheNumberAsItsTextBeginsNeverCut)
{
    const struct {
        const char* text;
        // Reading stops at the first character that does not belong to the number, and text
        // without digits gives 0, so "on" and "" look the same as "0" here. Text beyond 64 bits is
        // held at 2^62.
        int64_t integer;
        // A negative number is kept as its 32-bit pattern, so -5 becomes 0xFFFFFFFB and fails an
        // upper bound. Below the signed 32-bit range it is held at 0x80000000, and above the
        // unsigned range at 0xFFFFFFFF.
        uint32_t number;
    } cases[] = {
        {"30", 30, 30},
        {"30abc", 30, 30},
        {" 7", 7, 7},
        {"", 0, 0},
        {"on", 0, 0},
        {"-5", -5, 0xFFFFFFFB},
        {"4294967295", 4294967295, 0xFFFFFFFF},
        {"4294967296", 4294967296, 0xFFFFFFFF},
        {"-99999999999", -99999999999, 0x80000000},
        {"99999999999999999999999", int64_t{1} << 62, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        KeyValue kv(cur::TOKEN_BGIRATE, c.text);
        StCtPrCp::Option o = StCtPrCp::optionOf(&kv);
        EXPECT_EQ(o.integer, c.integer) << c.text;
        EXPECT_EQ(o.number, c.number) << c.text;
    }
    KeyValue on(cur::TOKEN_MNCQ, "On");
    EXPECT_TRUE(StCtPrCp::optionOf(&on).on());
    KeyValue yes(cur::TOKEN_MNCQ, "yes");
    // Only the word "on" counts, in either case. This is why AutoRebuild with "yes" is expected to
    // store 1 in the table of switches, the same value a disable bit holds for off.
    EXPECT_FALSE(StCtPrCp::optionOf(&yes).on());
}

// 2000 is a leap year because 400 divides it, while 2100 is not, so February 29 is valid in the
// one and not in the other. Years before 2000, hour 24 and a month or day of 0 are refused.
TEST(StartTime, DaysOfTheCalendarFrom2000)
{
    const struct {
        // Wide fields let the text's number arrive uncut, so that a negative hour or a huge year
        // is judged as it was typed.
        int64_t year, month, day, hour;
        bool valid;
    } cases[] = {
        {2024, 2, 29, 10, true}, {2023, 2, 29, 10, false}, {2000, 2, 29, 0, true},    {2100, 2, 29, 0, false},
        {2100, 2, 28, 23, true}, {2024, 2, 30, 0, false},  {1999, 12, 31, 23, false}, {2024, 1, 1, 24, false},
        {2024, 4, 31, 0, false}, {2024, 12, 31, 0, true},  {2024, 0, 1, 0, false},    {2024, 13, 1, 0, false},
        {2024, 1, 0, 0, false},  {2024, 1, 1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(start_time::isValid(c.year, c.month, c.day, c.hour), c.valid)
            << c.year << "/" << c.month << "/" << c.day << " " << c.hour;
}

// The sub-options stand before the patrolread keyword they belong to. Their rows and writes follow
// the line, and the four start-time options are taken together, as for the clock.
TEST_F(SetProperties, PatrolReadSubOptionsInTheLinesOrder)
{
    using namespace cur;
    Outcome out = run({{TOKEN_STARTTIME, "2024"},
                       {TOKEN_STARTTIME, "3"},
                       {TOKEN_STARTTIME, "5"},
                       {TOKEN_STARTTIME, "22"},
                       {TOKEN_DELAY, "24"},
                       {TOKEN_MAXCONCURRENT_PD, "4"},
                       {TOKEN_MODE, "manual"},
                       {TOKEN_PATROLREAD, ""}});
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{{"PR Starttime", "2024/03/05 22:00:00"},
                                                                {"PR delay", "24 hours"},
                                                                {"PR MaxConcurrentPd", "4"},
                                                                {"Patrol Read Mode", "manual"}}));
    const json& pr = out.controller["patrolRead"];
    // Seconds since the start of 2000. March 5, 2024 is 8830 days on, so 8830 * 86400 + 22 * 3600
    // gives 762991200. The delay beside it is stored in seconds as well, 24 * 3600.
    EXPECT_EQ(pr["start"], 762991200);
    EXPECT_EQ(pr["frequency"], 86400);
    EXPECT_EQ(pr["maxConcurrent"], 4);
    EXPECT_EQ(pr["mode"], "manual");

    out = run({{TOKEN_DELAY, "0"}, {TOKEN_PATROLREAD, ""}});
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"PR delay", "0 hours"}}));
    // A delay of 0 hours is stored as all ones, not as 0, while the row still shows the 0 that was
    // asked for.
    EXPECT_EQ(out.controller["patrolRead"]["frequency"], 0xFFFFFFFFu);

    out = run({{TOKEN_PATROLREAD, "off"}, {TOKEN_DELAY, "7"}});
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{{"patrolread mode", "disabled"}}));
    EXPECT_EQ(out.controller["patrolRead"]["mode"], "disabled");
    // A delay that follows patrolread "off" is not applied: 7 hours would have been stored as
    // 25200, and the delay has no row.
    EXPECT_EQ(out.controller["patrolRead"]["frequency"], 604800);

    // Nothing to do: nothing sent.
    out = run({{TOKEN_PATROLREAD, ""}});
    EXPECT_EQ(out.writes(), 0);
    EXPECT_EQ(out.result, 0);

    auto start = [](const char* y, const char* m, const char* d, const char* h) {
        return Options{{TOKEN_STARTTIME, y},
                       {TOKEN_STARTTIME, m},
                       {TOKEN_STARTTIME, d},
                       {TOKEN_STARTTIME, h},
                       {TOKEN_PATROLREAD, ""}};
    };
    // The last hour the 32-bit count reaches, and the one after it.
    out = run(start("2136", "2", "7", "6"));
    // The largest 32-bit count is 4294967295. This hour is 1695 seconds below it, so one hour more
    // would go past it and wrap to a date near 2000.
    EXPECT_EQ(out.controller["patrolRead"]["start"], 4294965600u);
    const struct {
        Options line;
        // The limit and the calendar have separate texts: year 99999 exceeds the count, while
        // February 29, 2100 is no date at all. Drive 256 would become drive 0, which exists, if
        // its number were cut to a byte, so it must be refused like the absent drive 7.
        std::pair<std::string, std::string> failure;
    } refused[] = {
        {start("2136", "2", "7", "7"), {"PR Starttime", "StartTime exceeds the limit"}},
        {start("99999", "1", "1", "0"), {"PR Starttime", "StartTime exceeds the limit"}},
        {start("2100", "2", "29", "0"), {"PR Starttime", "Invalid Time"}},
        {{{TOKEN_DELAY, "65536"}, {TOKEN_PATROLREAD, ""}},
         {"PR delay", "Invalid value provided! Valid range is from 0 to 65535"}},
        {{{TOKEN_MAXCONCURRENT_PD, "0"}, {TOKEN_PATROLREAD, ""}},
         {"PR MaxConcurrentPd", "Valid range for Concurrent Physical drive is from 1 to 240"}},
        {{{TOKEN_OBJ_VD, "7"}, {TOKEN_EXCLUDE_VD, "excludevd"}, {TOKEN_PATROLREAD, ""}},
         {"PR ExcludeVD(7)", "Invalid Vd Number"}},
        {{{TOKEN_OBJ_VD, "256"}, {TOKEN_EXCLUDE_VD, "excludevd"}, {TOKEN_PATROLREAD, ""}},
         {"PR ExcludeVD(256)", "Invalid Vd Number"}},
    };
    for (const auto& c : refused) {
        out = run(c.line);
        EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{c.failure}));
        EXPECT_EQ(out.writes(), 0);
    }
    // The concurrency is kept in a byte.
    out = run({{TOKEN_MAXCONCURRENT_PD, "256"}, {TOKEN_PATROLREAD, ""}},
              [](json& c) { c["ctrlInfo"]["maxConfigurablePds"] = 1000; });
    EXPECT_EQ(out.failures(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"PR MaxConcurrentPd", "Valid range for Concurrent Physical drive is from 1 to 255"}}));
}

TEST_F(SetProperties, ExcludedDrivesOnceEachAndNoneInAnyCase)
{
    using namespace cur;
    Outcome out = run({{TOKEN_OBJ_VD, "1"},
                       {TOKEN_OBJ_VD, "0"},
                       {TOKEN_OBJ_VD, "1"},
                       {TOKEN_EXCLUDE_VD, "excludevd"},
                       {TOKEN_PATROLREAD, ""}});
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"PR ExcludeVD", "Success"}}));
    // Drive 1 is named twice but listed once, and the list keeps the order in which the drives
    // first appear on the line.
    EXPECT_EQ(out.controller["patrolRead"]["excluded"], json::array({1, 0}));
    // The edit starts with one drive excluded, so that the empty list afterwards shows the
    // clearing and not just the default.
    out = run({{TOKEN_EXCLUDE_VD, "None"}, {TOKEN_PATROLREAD, ""}},
              [](json& c) { c["patrolRead"]["excluded"] = json::array({0}); });
    EXPECT_EQ(out.rows(),
              (std::vector<std::pair<std::string, std::string>>{{"PR ExcludeVD(None)", "Success"}}));
    EXPECT_EQ(out.controller["patrolRead"]["excluded"], json::array());
    // Even "none" is refused when the controller has no virtual drives, though there would be
    // nothing to exclude.
    out = run({{TOKEN_EXCLUDE_VD, "none"}, {TOKEN_PATROLREAD, ""}}, withoutVirtualDrives);
    EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{
                                  {"PR ExcludeVD", "Controller doesn't have any VD"}}));
}

// With ldCountExt the settings go out in a shorter record in which each excluded drive is one bit.
// Bits carry no order, so the drives given as 1 and 0 read back as 0 and 1, where the list form
// above keeps the line's order.
TEST_F(SetProperties, TheShortPatrolReadFormKeepsExclusionsAsBits)
{
    using namespace cur;
    Outcome out = run({{TOKEN_OBJ_VD, "1"},
                       {TOKEN_OBJ_VD, "0"},
                       {TOKEN_EXCLUDE_VD, "excludevd"},
                       {TOKEN_STARTTIME, "2024"},
                       {TOKEN_STARTTIME, "3"},
                       {TOKEN_STARTTIME, "5"},
                       {TOKEN_STARTTIME, "22"},
                       {TOKEN_DELAY, "24"},
                       {TOKEN_PATROLREAD, ""}},
                      with("ldCountExt"));
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.sent("0x01070300 len=120"));
    const json& pr = out.controller["patrolRead"];
    EXPECT_EQ(pr["excluded"], json::array({0, 1}));
    // The start time and delay must come out the same as with the longer form, so the values are
    // those of the earlier test.
    EXPECT_EQ(pr["start"], 762991200);
    EXPECT_EQ(pr["frequency"], 86400);
}

// Including SSDs is kept in two places, the ssdPatrolRead property and a flag among the
// patrol-read settings, and the two travel by different commands. Turning it on has to leave both
// at 1.
TEST_F(SetProperties, DriveInclusionWritesTheSsdPropertyFirst)
{
    using namespace cur;
    // A rate changed before it goes out with the SSD property, ahead of the
    // patrol-read write.
    Outcome out = run({{TOKEN_BGIRATE, "45"}, {TOKEN_INCLUDESSDS, "on"}, {TOKEN_PATROLREAD, ""}});
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"BGI Rate", "45%"},
                                                                            {"PR IncludeSSDs", "ON"}}));
    EXPECT_EQ(out.property("ssdPatrolRead"), 1);
    EXPECT_EQ(out.property("bgiRate"), 45);
    EXPECT_EQ(out.controller["patrolRead"]["ssdFlags"], 1);

    // EPDs have no form in the command language.
    out = run({{TOKEN_INCLUDEEPDS, "on"}, {TOKEN_PATROLREAD, ""}});
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"PR IncludeEPDs", "ON"}}));
    EXPECT_EQ(out.property("ssdPatrolRead"), 1);
    // The flags are separate bits, 1 for SSDs and 2 for EPDs. Including EPDs sets only its own bit
    // here, but it needs the SSD property on as well.
    EXPECT_EQ(out.controller["patrolRead"]["ssdFlags"], 2);
    out = run({{TOKEN_INCLUDEEPDS, "off"}, {TOKEN_PATROLREAD, ""}}, [](json& c) {
        c["patrolRead"]["ssdFlags"] = 3;
        c["properties"]["ssdPatrolRead"] = 1;
    });
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"PR IncludeEPDs", "OFF"}}));
    // From 3, clearing the EPD bit leaves 1: drives of the other kind stay included.
    EXPECT_EQ(out.controller["patrolRead"]["ssdFlags"], 1);

    // Off: the patrol-read flag where the property is still on, the property
    // by the commit.
    out = run({{TOKEN_INCLUDESSDS, "off"}, {TOKEN_PATROLREAD, ""}}, [](json& c) {
        // Both places start at on, so that each one is seen to be cleared.
        c["patrolRead"]["ssdFlags"] = 1;
        c["properties"]["ssdPatrolRead"] = 1;
    });
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{"PR IncludeSSDs", "OFF"}}));
    EXPECT_EQ(out.controller["patrolRead"]["ssdFlags"], 0);
    EXPECT_EQ(out.property("ssdPatrolRead"), 0);
}

}  // namespace
