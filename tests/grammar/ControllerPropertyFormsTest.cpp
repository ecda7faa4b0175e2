// The property lists of /cN set: RAID properties in any number and order,
// one HBA property alone, and the value form of each option.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "GrammarDump.h"

namespace {

// GoogleTest ties a suite name to one fixture class per program, so this name must differ from
// those of the other grammar tests. Table names such as kRefusals may repeat between files because
// they sit in an unnamed namespace.
class ControllerPropertyForms : public testing::TestWithParam<LineCase> {};
// The rows here show where the two property paths and the option groups end, which the accepted
// forms alone can't prove.
class ControllerPropertyRefusals : public testing::TestWithParam<LineCase> {};

// A property dropped, doubled or moved in the option list changes the text and fails the row.
TEST_P(ControllerPropertyForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(ControllerPropertyRefusals, RefusedWith)
{
    // The token named is the first one the parser could not take, so a row also checks how far the
    // line was accepted before it failed.
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

// The trailing blank matters: the first option is appended directly after it. The text holds for
// controller 0 only, because 541=0 is part of it.
const char* const kIds = "cmd=147 cpid=27 kind=1 | 541=0 ";

// Builds the expected dump for the table test below: set("480=07") gives "cmd=147 cpid=27 kind=1 |
// 541=0 480=07". Only the loops over the property words use it; the rows of kForms spell out the
// whole text.
std::string set(const std::string& options) { return kIds + options; }

// Independent properties keep the order typed, and a repeated one is kept twice (519=30 519=40).
// Grouped properties add their own word or state after their parts: maxflushlines=8 precedes
// 457=perfmode, and bios state=on comes out last as 684=on. A bios mode is stored as a code under
// 838, such as 181 for soe. A time with a date yields four 279 entries: date, hours, minutes,
// seconds. conname=C0,C1 gives each name and then the whole list.
const LineCase kForms[] = {
    {"/ c 0 set rebuildrate=30 ccrate=40", "cmd=147 cpid=27 kind=1 | 541=0 480=30 519=40"},
    {"/ c 0 set perfmode=2", "cmd=147 cpid=27 kind=1 | 541=0 457=2"},
    {"/ c 0 set perfmode maxflushlines=8", "cmd=147 cpid=27 kind=1 | 541=0 458=8 457=perfmode"},
    {"/ c 0 set perfmode=1 numiostoorder=4 maxflushlines=8",
     "cmd=147 cpid=27 kind=1 | 541=0 459=4 458=8 457=1"},
    {"/ c 0 set PerfMode maxpdlatencyms=5 maxflushlines=8",
     "cmd=147 cpid=27 kind=1 | 541=0 468=5 458=8 457=PerfMode"},
    {"/ c 0 set copyback=on type=smartssd", "cmd=147 cpid=27 kind=1 | 541=0 612=on 555=smartssd"},
    {"/ c 0 set jbod=on force", "cmd=147 cpid=27 kind=1 | 541=0 613=on 389=\"\""},
    {"/ c 0 set jbod=OFF rebuildrate=3", "cmd=147 cpid=27 kind=1 | 541=0 613=OFF 480=3"},
    {"/ c 0 set spindownhsp=dsbl", "cmd=147 cpid=27 kind=1 | 541=0 609=dsbl"},
    {"/ c 0 set smartpollinterval=-1", "cmd=147 cpid=27 kind=1 | 541=0 582=-1"},
    {"/ c 0 set migraterate=30", "cmd=147 cpid=27 kind=1 | 541=0 197=30"},
    {"/ c 0 set autopdcache=r0 immediate", "cmd=147 cpid=27 kind=1 | 541=0 914=\"\" 262=\"\" 909=\"\""},
    {"/ c 0 set autoconfig=none usecurrent", "cmd=147 cpid=27 kind=1 | 541=0 429=\"\" 964=\"\" 847=\"\""},
    {"/ c 0 set autoconfig=jbod multipath=on", "cmd=147 cpid=27 kind=1 | 541=0 865=\"\" 867=on 847=\"\""},
    {"/ c 0 set autoconfig multiinit=off sesmgmt=on",
     "cmd=147 cpid=27 kind=1 | 541=0 866=off 856=on 847=\"\""},
    {"/ c 0 set ldlimit=max", "cmd=147 cpid=27 kind=1 | 541=0 917=max"},
    {"/ c 0 set eghs state=on eug=off", "cmd=147 cpid=27 kind=1 | 541=0 580=off 579=on"},
    {"/ c 0 set eghs smarter=on eug=off", "cmd=147 cpid=27 kind=1 | 541=0 581=on 580=off"},
    {"/ c 0 set bios state=on mode=soe abs=off", "cmd=147 cpid=27 kind=1 | 541=0 838=181 671=off 684=on"},
    {"/ c 0 set bios abs=on mode=pe", "cmd=147 cpid=27 kind=1 | 541=0 671=on 838=182"},
    {"/ c 0 set bios mode=hcoe", "cmd=147 cpid=27 kind=1 | 541=0 838=504"},
    {"/ c 0 set bios mode=sme", "cmd=147 cpid=27 kind=1 | 541=0 838=505"},
    {"/ c 0 set bios state=off deviceexposure=3", "cmd=147 cpid=27 kind=1 | 541=0 912=3 684=off"},
    {"/ c 0 set soe=on hsm=off", "cmd=147 cpid=27 kind=1 | 541=0 181=on 505=off"},
    {"/ c 0 set time=20240131 12:30:45", "cmd=147 cpid=27 kind=1 | 541=0 279=20240131 279=12 279=30 279=45"},
    {"/ c 0 set time=systemtime", "cmd=147 cpid=27 kind=1 | 541=0 279=systemtime"},
    {"/ c 0 set alarm=silence", "cmd=147 cpid=27 kind=1 | 541=0 880=silence"},
    {"/ c 0 set backplane mode=1 expose=on", "cmd=147 cpid=27 kind=1 | 541=0 881=1 882=on"},
    {"/ c 0 set backplane expose=off", "cmd=147 cpid=27 kind=1 | 541=0 882=off"},
    {"/ c 0 set pi state=on", "cmd=147 cpid=27 kind=1 | 541=0 701=on"},
    {"/ c 0 set pi import=on state=off", "cmd=147 cpid=27 kind=1 | 541=0 164=on 701=off"},
    {"/ c 0 set maintenance mode=nodevices", "cmd=147 cpid=27 kind=1 | 541=0 740=nodevices"},
    {"/ c 0 set jbodwritecache=default", "cmd=147 cpid=27 kind=1 | 541=0 783=default"},
    {"/ c 0 set pdfaileventoptions detectiontype=1 errorthreshold=3 correctiveaction=2",
     "cmd=147 cpid=27 kind=1 | 541=0 788=1 790=3 789=2 787=\"\""},
    {"/ c 0 set linkconfig conname=C0,C1 configid=3",
     "cmd=147 cpid=27 kind=1 | 541=0 895=C0 895=C1 895=C0,C1 896=3 894=\"\""},
    {"/ c 0 set linkconfig configid=3", "cmd=147 cpid=27 kind=1 | 541=0 896=3 894=\"\""},
    {"/ c 0 set debug type=2 option=5 level=3", "cmd=147 cpid=27 kind=1 | 541=0 809=5 509=3 724=\"\" 555=2"},
    {"/ c 0 set debug type=2 option=5", "cmd=147 cpid=27 kind=1 | 541=0 809=5 724=\"\" 555=2"},
    {"/ c 0 set debug reset all", "cmd=147 cpid=27 kind=1 | 541=0 162=\"\" 724=\"\""},
    {"/ c 0 set overrideslowarraythresholds=on force", "cmd=147 cpid=27 kind=1 | 541=0 389=\"\" 977=on"},
    {"/ c 0 set overrideslowarraythresholds=off", "cmd=147 cpid=27 kind=1 | 541=0 977=off"},
    {"/ c 0 set ccrate=30 ccrate=40", "cmd=147 cpid=27 kind=1 | 541=0 519=30 519=40"},
    // HBA properties: exactly one.
    {"/ c 0 set htbparams maxsize=2048 minsize=128 decrementsize=64",
     "cmd=147 cpid=27 kind=1 | 541=0 943=641 944=2048 945=128 946=64"},
    {"/ c 0 set htbparams=on maxsize=2048 minsize=128 decrementsize=64",
     "cmd=147 cpid=27 kind=1 | 541=0 943=641 944=2048 945=128 946=64"},
    {"/ c 0 set htbparams=off", "cmd=147 cpid=27 kind=1 | 541=0 943=642"},
    {"/ c 0 set assemblynumber=AB-12", "cmd=147 cpid=27 kind=1 | 541=0 595=AB-12"},
    {"/ c 0 set tracernumber=on", "cmd=147 cpid=27 kind=1 | 541=0 593=on"},
    {"/ c 0 set refclk=1", "cmd=147 cpid=27 kind=1 | 541=0 978=1"},
    {"/ c 0 set perst=0", "cmd=147 cpid=27 kind=1 | 541=0 1009=0"},
    // After a RAID property the shared options continue the RAID list.
    {"/ c 0 set rebuildrate=30 refclk=1", "cmd=147 cpid=27 kind=1 | 541=0 480=30 978=1"},
    {"/ c 0 set rebuildrate=30 perst=1 refclk=2", "cmd=147 cpid=27 kind=1 | 541=0 480=30 1009=1 978=2"},
};
// The prefix and the row's position make up the test name, so a row inserted in the middle
// renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(ControllerProperties, ControllerPropertyForms, testing::ValuesIn(kForms));

// refclk and perst belong to both paths, and the first property typed decides: rebuildrate=30
// refclk=1 parses, while the reverse order stops at rebuildrate. htbparams exists only on the HBA
// path and can't join a RAID list. numiostoorder and maxpdlatencyms exclude each other even with
// maxflushlines between them. A time without a date stops at its first colon. autopdcache=r1 fails
// with a message of its own, not a syntax error.
const LineCase kRefusals[] = {
    // Typed first, a shared option takes the HBA path: one option only.
    {"/ c 0 set refclk=1 rebuildrate=30", "refused \"syntax error, unexpected TOKEN_REBUILDRATE"},
    {"/ c 0 set perst=1 refclk=2", "refused \"syntax error, unexpected TOKEN_REFCLOCK"},
    {"/ c 0 set htbparams=off rebuildrate=30", "refused \"syntax error, unexpected TOKEN_REBUILDRATE"},
    {"/ c 0 set rebuildrate=30 htbparams=off", "refused \"syntax error, unexpected TOKEN_HTB"},
    {"/ c 0 set htbparams minsize=128 maxsize=2048 decrementsize=64",
     "refused \"syntax error, unexpected TOKEN_HTB_MIN"},
    {"/ c 0 set copyback=on", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set perfmode numiostoorder=4 maxpdlatencyms=3",
     "refused \"syntax error, unexpected TOKEN_MAXPDLATENCYMS"},
    {"/ c 0 set perfmode maxflushlines=8 numiostoorder=4 maxpdlatencyms=3",
     "refused \"syntax error, unexpected TOKEN_MAXPDLATENCYMS"},
    {"/ c 0 set rebuildrate 30", "refused \"syntax error, unexpected TOKEN_NUMBER"},
    {"/ c 0 set alarm=enable", "refused \"syntax error, unexpected TOKEN_NXENABLE"},
    {"/ c 0 set bios mode=auto", "refused \"syntax error, unexpected TOKEN_MUXAUTO"},
    {"/ c 0 set time=12:30:45", "refused \"syntax error, unexpected TOKEN_COLON"},
    {"/ c 0 set autopdcache=r1", "refused \"Invalid type\""},
};
INSTANTIATE_TEST_SUITE_P(ControllerProperties, ControllerPropertyRefusals, testing::ValuesIn(kRefusals));

// Every on/off and number property appends its value under its own code.
TEST(ControllerPropertyTable, EachWordUnderItsCode)
{
    // Pairs a property word with the option code expected in the dump. A new on/off property needs
    // only a row here, since the loop below builds both the line and the expected text from it.
    const struct {
        // Typed into the line exactly as written here, so the mixed-case entries such as
        // SesMonitoring also show that the words are matched without regard to case.
        const char* word;
        // Turned into decimal text for the comparison, so 613 with the value Off is expected as
        // 613=Off.
        int code;
    } kOnOff[] = {
        {"bootwithpinnedcache", 215},
        {"activityforlocate", 644},
        {"autoenhancedimport", 607},
        {"ocr", 605},
        {"flushwriteverify", 926},
        {"sesmultipathcfg", 941},
        {"jbod", 613},
        {"unmap", 674},
        {"largeiosupport", 721},
        {"autorebuild", 577},
        {"cachebypass", 614},
        {"loadbalancemode", 392},
        {"usefdeonlyencrypt", 393},
        {"prcorrectunconfiguredareas", 615},
        {"ncq", 619},
        {"configautobalance", 908},
        {"maintainpdfailhistory", 620},
        {"restorehotspare", 621},
        {"batterywarning", 622},
        {"abortcconerror", 209},
        {"sgpioforce", 576},
        {"deviceorderbyfirmware", 951},
        {"foreignautoimport", 883},
        {"directpdmapping", 177},
        {"supportssdpatrolread", 469},
        {"immediateio", 779},
        {"SesMonitoring", 781},
        {"failPdOnSmartError", 782},
        {"driveactivityled", 780},
        {"limitMaxRateSATA", 482},
        {"largeqd", 720},
        {"jbodhostledmgmt", 954},
        {"parityreadcachebypass", 968},
        {"capturesodpllogs", 1010},
    };
    // The value is typed as Off to prove that its letter case survives the parse. For jbod the
    // line is "/ c 0 set jbod=Off" and the dump must end in 613=Off. The std::string is needed
    // because two C strings can't be joined with +. All words share one test, so p.word is printed
    // to tell which one failed; EXPECT_EQ lets the loop go on to the rest.
    for (const auto& p : kOnOff)
        EXPECT_EQ(dumpParse(std::string("/ c 0 set ") + p.word + "=Off"),
                  set(std::to_string(p.code) + "=Off"))
            << p.word;

    // Same layout as the on/off table, but for properties that take a number. refclk and perst are
    // typed alone here and so take the HBA path, yet they produce the same ids as the RAID
    // properties.
    const struct {
        const char* word;
        int code;
    } kNumbers[] = {
        {"rebuildrate", 480},
        {"perfmode", 457},
        {"smartpollinterval", 582},
        {"eccbucketsize", 206},
        {"eccbucketleakrate", 207},
        {"cacheflushint", 623},
        {"prrate", 481},
        {"bgirate", 196},
        {"ccrate", 519},
        {"reconrate", 197},
        {"spinupdelay", 199},
        {"spinupdrivecount", 198},
        {"coercion", 643},
        {"HDDThermalPollInterval", 774},
        {"SSDThermalPollInterval", 775},
        {"refclk", 978},
        {"perst", 1009},
    };
    // The leading zero shows that the number is kept as typed: rebuildrate=07 must come out as
    // 480=07, not 480=7.
    for (const auto& p : kNumbers)
        EXPECT_EQ(dumpParse(std::string("/ c 0 set ") + p.word + "=07"), set(std::to_string(p.code) + "=07"))
            << p.word;
}

}  // namespace
