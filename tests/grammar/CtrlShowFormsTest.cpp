// /cx show with the controller's properties, and /cx show all.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Two tables feed this fixture: single lines with their special cases, and rows that together walk
// through the property words. Both go through the same exact comparison.
class CtrlShowForms : public testing::TestWithParam<LineCase> {};

// Since the whole text must match, a property that sets a different processor id fails just as a
// wrong option code does.
TEST_P(CtrlShowForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// A plain show and a show with properties go to processor 12, while show all goes to 47 and adds
// no option for all. The list 0,1 gives one 541 entry per controller, but call gives the single
// entry 541=706. Properties come out in the order typed with an empty value, repeats included.
// securitykey keyid is two words but one entry, 396.
const LineCase kShowLines[] = {
    {"/ c 0 show", "cmd=131 cpid=12 kind=1 | 541=0"},
    {"/ c 0 show all", "cmd=131 cpid=47 kind=1 | 541=0"},
    {"/ call show all J", "cmd=131 cpid=47 kind=1 json | 541=706"},
    {"/ c 0,1 show rebuildrate ccrate", "cmd=131 cpid=12 kind=1 | 541=0 541=1 480=\"\" 519=\"\""},
    {"/ c 0 show rebuildrate rebuildrate", "cmd=131 cpid=12 kind=1 | 541=0 480=\"\" 480=\"\""},
    {"/ c 0 show securitykey keyid", "cmd=131 cpid=12 kind=1 | 541=0 396=\"\""},
    // ds keeps the word in the letter case typed.
    {"/ c 0 show ds", "cmd=131 cpid=12 kind=1 | 541=0 695=ds"},
    {"/ c 0 show DS", "cmd=131 cpid=12 kind=1 | 541=0 695=DS"},
    {"/ c 0 show SESMONITORING sesmonitoring SesMonitoring",
     "cmd=131 cpid=12 kind=1 | 541=0 781=\"\" 781=\"\" 781=\"\""},
    {"/ c 0 show cc patrolread reconrate nolog",
     "cmd=131 cpid=12 kind=1 | 541=0 685=\"\" 676=\"\" 197=\"\" 348=\"\""},
};
// The prefix must be unique among the instantiations of one suite, so the second table for this
// fixture uses PropertyWords instead of Lines.
INSTANTIATE_TEST_SUITE_P(Lines, CtrlShowForms, testing::ValuesIn(kShowLines));

// Every property word, in the order of the property table.
const LineCase kPropertyWords[] = {
    {"/ c 0 show ds flushwriteverify ocr sesmultipathcfg bootwithpinnedcache activityforlocate",
     "cmd=131 cpid=12 kind=1 | 541=0 695=ds 926=\"\" 605=\"\" 941=\"\" 215=\"\" 644=\"\""},
    {"/ c 0 show foreignautoimport spindownhsp perfmode perfmodevalues pci backplane",
     "cmd=131 cpid=12 kind=1 | 541=0 883=\"\" 609=\"\" 457=\"\" 460=\"\" 900=\"\" 881=\"\""},
    {"/ c 0 show copyback sasadd sasaddhi tracernumber boardname assemblynumber",
     "cmd=131 cpid=12 kind=1 | 541=0 612=\"\" 590=\"\" 591=\"\" 593=\"\" 594=\"\" 595=\"\""},
    {"/ c 0 show jbod unmap largeiosupport autorebuild autopdcache autoconfig",
     "cmd=131 cpid=12 kind=1 | 541=0 613=\"\" 674=\"\" 721=\"\" 577=\"\" 909=\"\" 847=\"\""},
    {"/ c 0 show cachebypass loadbalancemode usefdeonlyencrypt prcorrectunconfiguredareas eghs "
     "smartpollinterval",
     "cmd=131 cpid=12 kind=1 | 541=0 614=\"\" 392=\"\" 393=\"\" 615=\"\" 579=\"\" 582=\"\""},
    {"/ c 0 show ncq configautobalance maintainpdfailhistory restorehotspare batterywarning abortcconerror",
     "cmd=131 cpid=12 kind=1 | 541=0 619=\"\" 908=\"\" 620=\"\" 621=\"\" 622=\"\" 209=\"\""},
    {"/ c 0 show eccbucketsize eccbucketleakrate cacheflushint prrate bgirate dpm",
     "cmd=131 cpid=12 kind=1 | 541=0 206=\"\" 207=\"\" 623=\"\" 481=\"\" 196=\"\" 575=\"\""},
    {"/ c 0 show sgpioforce ccrate consistencycheck pr migraterate spinupdrivecount",
     "cmd=131 cpid=12 kind=1 | 541=0 576=\"\" 519=\"\" 685=\"\" 676=\"\" 197=\"\" 198=\"\""},
    {"/ c 0 show spinupdelay coercion rebuildrate bios bootdrive time",
     "cmd=131 cpid=12 kind=1 | 541=0 199=\"\" 643=\"\" 480=\"\" 684=\"\" 678=\"\" 279=\"\""},
    {"/ c 0 show alarm deviceorderbyfirmware directpdmapping sbr securitykey keyid badblocks",
     "cmd=131 cpid=12 kind=1 | 541=0 880=\"\" 951=\"\" 177=\"\" 532=\"\" 396=\"\" 816=\"\""},
    {"/ c 0 show wbsupport pi powermonitoringinfo sesmonitoring failpdonsmarterror ldlimit",
     "cmd=131 cpid=12 kind=1 | 541=0 263=\"\" 701=\"\" 911=\"\" 781=\"\" 782=\"\" 917=\"\""},
    {"/ c 0 show maintenance limitmaxratesata hddthermalpollinterval ssdthermalpollinterval personality iov",
     "cmd=131 cpid=12 kind=1 | 541=0 740=\"\" 482=\"\" 774=\"\" 775=\"\" 776=\"\" 778=\"\""},
    {"/ c 0 show immediateio driveactivityled jbodwritecache pdfaileventoptions largeqd linkconfig",
     "cmd=131 cpid=12 kind=1 | 541=0 779=\"\" 780=\"\" 783=\"\" 787=\"\" 720=\"\" 894=\"\""},
    {"/ c 0 show htbparams jbodhostledmgmt parityreadcachebypass temperature overrideslowarraythresholds "
     "refclk",
     "cmd=131 cpid=12 kind=1 | 541=0 943=\"\" 954=\"\" 968=\"\" 971=\"\" 977=\"\" 978=\"\""},
    {"/ c 0 show perst capturesodpllogs", "cmd=131 cpid=12 kind=1 | 541=0 1009=\"\" 1010=\"\""},
};
// The codes match those of the set forms, for example 605 for ocr, but the values are empty apart
// from ds. Different words may share a code: migraterate gives 197, as reconrate does above, and
// consistencycheck gives 685, as cc does.
INSTANTIATE_TEST_SUITE_P(PropertyWords, CtrlShowForms, testing::ValuesIn(kPropertyWords));

// The parameter is just the line, because there is no expected text to carry along.
class CtrlShowRefused : public testing::TestWithParam<const char*> {};

// What the parser expects instead depends on the other show forms, so only the
// refusal is checked.
TEST_P(CtrlShowRefused, IsRefused)
{
    // Held in a variable so that a failure can print the whole dump, which shows what the line was
    // taken for.
    std::string result = dumpParse(GetParam());
    // With a start position of 0, rfind can match only at the beginning, so it returns 0 for a
    // refusal and npos otherwise. A dump that merely contains the word further on does not pass.
    EXPECT_EQ(result.rfind("refused", 0), 0u) << result;
}

// securitykey needs keyid after it, and rebuild is not short for rebuildrate. The last two lines
// show that all can't be combined with a property in either order. Lines can serve as the prefix
// again because this is another suite.
INSTANTIATE_TEST_SUITE_P(Lines, CtrlShowRefused,
                         testing::Values("/ c 0 show securitykey", "/ c 0 show properties",
                                         "/ c 0 show rebuild", "/ c 0 show all rebuildrate",
                                         "/ c 0 show rebuildrate all"));

}  // namespace
