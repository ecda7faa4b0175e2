// One line of every command form and every help-line shape of the current
// grammar, so that a form lost from the grammar fails here under its name.
// Each line is pinned by its command id and processor id; the form tests
// pin the options.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Parses one sample line for each named form and compares only the command id and processor id
// with those expected. A row travels from its table through gtest into dumpParse, and idsOf then
// cuts the dump down to its first two fields. A refused line is passed on uncut, so it can never
// equal the ids and the failure shows the parser's own message. The form's name becomes part of
// the test name, which is how a failure tells which form is affected.
struct FormLine {
    // Becomes the last part of the test name, so it must be unique within its table and made of
    // letters, digits and underscores; gtest rejects other names.
    const char* form;
    // The line as typed, without the program name. It should be one that only the named form can
    // accept, or the row would pass by way of another.
    const char* line;
    // Written exactly as idsOf returns it, for example "cmd=132 cpid=2", with one blank between
    // and none at the end.
    const char* ids;
};

// gtest finds this operator by argument-dependent lookup, so it has to stay in the namespace of
// FormLine. Without it a failing row would be printed as the raw bytes of three pointers.
std::ostream& operator<<(std::ostream& os, const FormLine& f)
{
    // Gives for example AddVD: "/ c 0 add vd r5 drives=252:0-2", so the line can be copied from
    // the report and tried alone.
    return os << f.form << ": \"" << f.line << '"';
}

// "cmd=N cpid=M" of an accepted line, or the whole description.
std::string idsOf(const std::string& dump)
{
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. A refusal begins with another word and is returned whole, keeping its reason
    // for the report.
    if (dump.rfind("cmd=", 0) != 0)
        return dump;
    // The inner find gives the first blank, and the outer one starts just past it to reach the
    // second. In "cmd=132 cpid=2 kind=1 | 541=0" the blanks are at 7 and 14, so end is 14.
    std::size_t end = dump.find(' ', dump.find(' ') + 1);
    // Keeps the 14 characters "cmd=132 cpid=2" in that example. If there is no second blank, end
    // is npos and the whole text is kept, so a short dump is not an error.
    return dump.substr(0, end);
}

// Serves both tables. Their instantiation prefixes keep the names apart, so the same form name
// could appear in each without a clash.
class WholeGrammar : public testing::TestWithParam<FormLine> {};

// idsOf returns a std::string, so the comparison with the const char* is by content, not by
// address. The options after the second field are not looked at, and a change in them alone does
// not fail here.
TEST_P(WholeGrammar, AcceptsTheForm) { EXPECT_EQ(idsOf(dumpParse(GetParam().line)), GetParam().ids); }

// Passed as the last argument of both instantiations; without it gtest would number the cases.
// With it a test is called, for example, CommandForms/WholeGrammar.AcceptsTheForm/AddVD, and can
// be picked by that name in a filter.
std::string formName(const testing::TestParamInfo<FormLine>& info) { return info.param.form; }

// The command forms in the grammar's order.
const FormLine kCommandForms[] = {
    {"showHelp", "help / cx show", "cmd=135 cpid=1"},
    {"AddVD", "/ c 0 add vd r5 drives=252:0-2", "cmd=132 cpid=2"},
    {"DelVD", "/ c 0/ v 1 del force", "cmd=133 cpid=4"},
    {"ShowDG", "/ c 0/ d 0 show", "cmd=131 cpid=3"},
    {"ShowFreeSpc", "/ c 0 show freespace", "cmd=131 cpid=5"},
    {"StSetVpd", "/ c 0 set updatevpd file=v.bin", "cmd=147 cpid=89"},
    {"StSetSbr", "/ c 0 set sbr", "cmd=147 cpid=27"},
    {"ForeignCfg", "/ c 0/ fall import preview", "cmd=164 cpid=32"},
    {"VDExpansion", "/ c 0/ v 1 expand size=10GB", "cmd=132 cpid=44"},
    {"CtrlStart", "/ c 0 start patrolread", "cmd=145 cpid=10"},
    {"SasAddSet", "/ c 0 set sasaddress=0x500605b0", "cmd=147 cpid=54"},
    {"CtrlStop", "/ c 0 stop patrolread", "cmd=146 cpid=8"},
    {"CtrlResume", "/ c 0 resume patrolread", "cmd=150 cpid=6"},
    {"StartDiag", "/ c 0 start diag duration=10", "cmd=145 cpid=56"},
    {"PciLinkSpeed", "/ c 0 set pcilinkspeed=3", "cmd=147 cpid=68"},
    {"CtrlSuspend", "/ c 0 pause patrolread", "cmd=151 cpid=9"},
    {"CtrlSet", "/ c 0 set rebuildrate=30 ccrate=40", "cmd=147 cpid=27"},
    {"ItCtrlSet", "/ c 0 set tracernumber=T100", "cmd=147 cpid=27"},
    {"CtrlShow", "/ c 0 show perfmode", "cmd=131 cpid=12"},
    {"CtrlShowAll", "/ c 0 show all", "cmd=131 cpid=47"},
    {"CtrlSecurity", "/ c 0 set securitykey=Key1 passphrase=Phrase1", "cmd=147 cpid=43"},
    {"DequeueLgShow", "/ c 0 show dequeuelog file=d.txt", "cmd=131 cpid=42"},
    {"TrmLgShow", "/ c 0 show termlog type=config", "cmd=131 cpid=41"},
    {"EvtShow", "/ c 0 show events", "cmd=131 cpid=7"},
    {"EvtDelete", "/ c 0 delete events", "cmd=152 cpid=7"},
    {"SetSchd", "/ c 0 set patrolread=on mode=auto", "cmd=147 cpid=27"},
    {"CtrlBBUSet", "/ c 0/ bbu set bbumode=3", "cmd=147 cpid=30"},
    {"CtrlConnectorMode", "/ c 0/ mall set mode=auto", "cmd=147 cpid=23"},
    {"DgMirror", "/ c 0/ d 1 add mirror src=2", "cmd=132 cpid=72"},
    {"ScDriveAuth", "/ c 0 verify challengeval", "cmd=166 cpid=99"},
    {"CtrlBBUMfg", "/ c 0/ bbu set mfg file=m.bin", "cmd=147 cpid=22"},
    {"CtrlBBUShow", "/ c 0/ dk show status", "cmd=131 cpid=29"},
    {"CtrlMCBBUShow", "/ c 0 show energypack", "cmd=131 cpid=98"},
    {"EnclShow", "/ c 0/ e 252 show status extended", "cmd=131 cpid=25"},
    {"EnclTimeStampSet", "/ c 0/ e 252 set time=systemtime", "cmd=147 cpid=104"},
    {"PdShow", "/ c 0/ e 252/ s 3 show rebuild", "cmd=131 cpid=18"},
    {"PdClear", "/ c 0/ e 252/ s 3 clear ssnvram", "cmd=240 cpid=97"},
    {"AddHSP", "/ c 0/ s 1 add hotsparedrive dgs=0,1", "cmd=132 cpid=16"},
    {"DeleteHSP", "/ c 0/ e 252/ s 3 delete hotsparedrive", "cmd=152 cpid=17"},
    {"DriveOperation", "/ c 0/ e 252/ s 3 start locate", "cmd=145 cpid=19"},
    {"SystemShow", "show ctrlcount", "cmd=131 cpid=14"},
    {"VdShow", "/ c 0/ vall show all", "cmd=131 cpid=26"},
    {"SetDrvState", "/ c 0/ e 252/ s 3 set good force", "cmd=147 cpid=33"},
    {"ReplaceMissingDrv", "/ c 0/ e 252/ s 3 insert dg=0 array=1 row=2", "cmd=159 cpid=34"},
    {"SpinDrv", "/ c 0/ e 252/ s 3 spinup", "cmd=147 cpid=19"},
    {"VdSet", "/ c 0/ v 2 set wrcache=wb rdcache=nora", "cmd=147 cpid=35"},
    {"DgSet", "/ c 0/ d 0 set hidden=on", "cmd=147 cpid=36"},
    {"VdOpStart", "/ c 0/ v 1 start init full", "cmd=145 cpid=37"},
    {"VdOpStop", "/ c 0/ vall stop init", "cmd=146 cpid=38"},
    {"VdOpSuspend", "/ c 0/ v 1 pause cc", "cmd=151 cpid=39"},
    {"VdOpResume", "/ c 0/ v 1 resume cc", "cmd=150 cpid=40"},
    {"FlashCtrlFw", "/ c 0 download file=fw.rom noverchk", "cmd=154 cpid=105"},
    {"FlashCompleteCtrlFw", "/ c 0 download completeflash fileone=a.bin filetwo=b.bin", "cmd=154 cpid=106"},
    {"setFactorySettings", "/ c 0 set factorysettings file=f.bin", "cmd=147 cpid=63"},
    {"getFactorySettings", "/ c 0 get factorysettings file=f.bin", "cmd=148 cpid=62"},
    {"compareFactorySettings", "/ c 0 compare factorysettings file=f.bin", "cmd=153 cpid=64"},
    {"compareITversion", "/ c 0 compare firmware ver=1.2.3", "cmd=153 cpid=81"},
    {"compareRawFactorySettings", "/ c 0 compare factorysettings raw file=f.bin", "cmd=153 cpid=64"},
    {"CtrlPhy", "/ c 0/ p 2 compare linkspeed=6", "cmd=153 cpid=110"},
    {"CtrlLane", "/ c 0/ ln 1 set lanespeed=16", "cmd=147 cpid=111"},
    {"EnclFWDwnld", "/ c 0/ e 252 download src=fw.bin mode=7", "cmd=154 cpid=45"},
    {"ShutDown", "/ c 0 shutdown", "cmd=163 cpid=55"},
    {"RetentionTest", "/ c 0/ bbu start retentiontest", "cmd=145 cpid=65"},
    {"drvFWDwnld", "/ c 0/ e 252/ s 3 download src=fw.bin", "cmd=154 cpid=45"},
    {"drvInstSecureErase", "/ c 0/ e 252/ s 3 secureerase force", "cmd=145 cpid=19"},
    {"PreservedCache", "/ c 0/ vall del preservedcache force", "cmd=152 cpid=46"},
    {"FlushCache", "/ c 0 flushcache", "cmd=137 cpid=48"},
    {"FlashErase", "/ c 0 flasherase", "cmd=140 cpid=49"},
    {"CtrlErase", "/ c 0 erase all excludemfg file=x.bin", "cmd=174 cpid=93"},
    {"Restart", "/ c 0 restart", "cmd=161 cpid=50"},
    {"Transform", "/ c 0 transform iZR", "cmd=142 cpid=53"},
    {"CtrlFac", "/ c 0 set factory defaults", "cmd=147 cpid=60"},
    {"FactoryConfigPage", "/ c 0 get configpage pagetype=sas pagenumber=1 pageaddress=0 file=p.bin",
     "cmd=148 cpid=57"},
    {"FactoryHwDevicePage", "/ c 0 get hwdevice devicetype=1 file=h.bin", "cmd=148 cpid=58"},
    {"SetGetVPD", "/ c 0 get vpd file=v.bin", "cmd=148 cpid=84"},
    {"GetSBR", "/ c 0 get sbr primary file=s.bin", "cmd=148 cpid=85"},
    {"GetImage", "/ c 0 get bios file=b.rom", "cmd=147 cpid=74"},
    {"SasCtrlOpt", "/ c 0 set sasadd=0x500605b0", "cmd=147 cpid=27"},
    {"oobCtrlOpt", "/ c 0 show oob", "cmd=131 cpid=94"},
    {"SashiCtrlOpt", "/ c 0 set sasaddhi=0x5006 sasaddlow=0x05b0", "cmd=147 cpid=27"},
    {"PersistentPageUpdate", "/ c 0 set persistentpage file=p.bin", "cmd=147 cpid=87"},
    {"SubOEMId", "/ c 0 set suboemid=3", "cmd=147 cpid=59"},
    {"FwRegion", "/ c 0 set fwbootregion=primary", "cmd=147 cpid=100"},
    {"colInfo", "/ c 0 show colinfo", "cmd=131 cpid=79"},
    {"SetMFG", "/ c 0 set mfg file=m.bin", "cmd=147 cpid=66"},
    {"ShowMFG", "/ c 0 show mfg", "cmd=131 cpid=82"},
    {"SetPNPID", "/ c 0 set pnpid file=p.bin", "cmd=147 cpid=67"},
    {"BBMT", "/ c 0/ v 4 delete bbmt", "cmd=152 cpid=69"},
    {"PrflShow", "/ c 0 show profileid=3", "cmd=131 cpid=90"},
    {"PrflSet", "/ c 0 set profile profileid=2", "cmd=147 cpid=90"},
    {"NvramDelete", "/ c 0 delete nvram", "cmd=152 cpid=70"},
    {"CtrlMemScrubOper", "/ c 0 set memscrubpattern=3 force", "cmd=147 cpid=71"},
    {"NxAliLgShow", "/ c 0 show alilog", "cmd=131 cpid=91"},
    {"SetGetConfig", "/ c 0 get config file=c.bin", "cmd=148 cpid=92"},
    {"PersonalityEPDOpts", "/ c 0 set personality behavior=jbod", "cmd=147 cpid=77"},
    {"CfgDelete", "/ c 0 delete config force", "cmd=152 cpid=4"},
    {"AddJBOD", "/ c 0 add jbod drives=252:1-2", "cmd=132 cpid=2"},
    {"JbodOpStart", "/ c 0/ jbod 2 start erase thorough", "cmd=145 cpid=37"},
    {"JbodOpStop", "/ c 0/ jbodall stop init", "cmd=146 cpid=38"},
    {"JbodSet", "/ c 0/ jbod 2 set unmap=off bootdrive=on", "cmd=147 cpid=35"},
    {"JbodShow", "/ c 0/ jbod 1,3-5 show", "cmd=131 cpid=78"},
    {"DelJBOD", "/ c 0/ jbod 1 delete force", "cmd=133 cpid=4"},
    {"CtrlDump", "/ c 0 get snapdump id=2 file=s.zip", "cmd=148 cpid=112"},
    {"SystemGet", "get otc folder=logs", "cmd=148 cpid=95"},
    {"SetClkMode", "/ c 0/ ln 2 set clockmode=1", "cmd=147 cpid=113"},
    {"StartDiagWithOption", "/ c 0 start diag duration=10 type=1", "cmd=145 cpid=101"},
    {"DpmStartStop", "/ c 0 stop dpm", "cmd=146 cpid=102"},
    {"DpmShowDelete", "/ c 0/ e 2/ s 3 show dpmstat type=hist", "cmd=131 cpid=102"},
    {"NVMeErrorReporting", "/ c 0/ e 2/ s 3 start repair force", "cmd=145 cpid=103"},
    {"spdmSecurityCmd", "/ c 0 import security spdm slotgroup=1 slot=2 file=c.pem seal", "cmd=164 cpid=114"},
    {"DASmartPollInt", "/ c 0 show smartpolldainterval", "cmd=131 cpid=113"},
    {"GetOtc", "get rttdump", "cmd=148 cpid=95"},
    {"DiagBuffer", "/ c 0 db get type=master,event,scsi", "cmd=149 cpid=115"},
};
// Ids need not differ between rows: AddVD and AddJBOD both give cmd=132 cpid=2, and the jbod
// start, stop and set forms share the processors of their virtual-drive counterparts. Similar
// lines may part ways, though: `start diag duration=10` goes to processor 56, and with type=1
// added to 101; sasaddress= goes to 54, but sasadd= to 27. When a form is added to the grammar, it
// needs a row here, as nothing in this test notices a form without one.
INSTANTIATE_TEST_SUITE_P(CommandForms, WholeGrammar, testing::ValuesIn(kCommandForms), formName);

// The shapes of a help line, and the one-word lines.
const FormLine kHelpShapes[] = {
    {"HelpBeforeWords", "help / cx add vd page", "cmd=135 cpid=1"},
    {"HelpBeforeWordsDetailed", "? show all detailed", "cmd=135 cpid=1"},
    {"HelpAfterWords", "/ cx/ vx set wrcache h", "cmd=135 cpid=1"},
    {"HelpAfterWordsDetailed", "/ cx show all detailed help page=30", "cmd=135 cpid=1"},
    {"HelpAlone", "help", "cmd=135 cpid=1"},
    {"DetailedBeforeHelp", "detailed ?", "cmd=135 cpid=1"},
    {"DetailedAfterHelp", "h detailed", "cmd=135 cpid=1"},
    {"Version", "version", "cmd=135 cpid=1"},
    {"JsonAlone", "J", "cmd=135 cpid=1"},
    {"ZrOnlyAlone", "zronly", "cmd=135 cpid=1"},
    {"NologAlone", "nolog", "cmd=135 cpid=1"},
    {"LogfileAlone", "logfile", "cmd=135 cpid=1"},
    {"GeneralHelp", "pleh ? ", "cmd=135 cpid=1"},
    {"PageAlone", "page", "cmd=135 cpid=1"},
};
// Every row here expects cmd=135 cpid=1, so what is pinned is that the line is accepted and ends
// up as help, not which page is shown. The help word may be `help`, `h` or `?`, before or after
// the other words, and those need not form a valid command: `pleh ? ` is accepted with its unknown
// word and its trailing blank. Words such as `J`, `nolog` or `logfile` also count as help when
// they stand alone.
INSTANTIATE_TEST_SUITE_P(HelpShapes, WholeGrammar, testing::ValuesIn(kHelpShapes), formName);

}  // namespace
