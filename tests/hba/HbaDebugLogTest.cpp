// The library's configuration file and debug log: the keys and their
// conversions, the trust rule of a working-directory file, the level and
// mask filters, the entry and dump formats, rotation, and what the log may
// touch (regular files only, never through a link).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "HbaFixture.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlSystem.h"

namespace {

class HbaDebugLog : public HbaTest {
protected:
    void readIni(const std::string& lines, bool withDirectory = true)
    {
        writeIni(lines, withDirectory);
        ASSERT_EQ(CHLDebug_Reset(), 0u);
        CHLDebug_ReadIniFile();
    }
    std::string logPath() const { return dir + "/hostlinkdebugit.txt"; }
};

struct IniCase {
    const char* name;
    const char* lines;
    std::function<bool()> holds;
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class HbaDebugLogIni : public HbaDebugLog, public testing::WithParamInterface<IniCase> {};

TEST_P(HbaDebugLogIni, KeyIsReadByItsRule)
{
    readIni(GetParam().lines);
    EXPECT_TRUE(GetParam().holds());
}

const HL_LIB_PARAMETERS_S& params() { return gHLSystemIT.params; }

INSTANTIATE_TEST_SUITE_P(
    Keys, HbaDebugLogIni,
    testing::Values(
        IniCase{"LevelAboveTwoIsZero", "DEBUGLEVEL=3\n", [] { return gCHLDebug.level == 0; }},
        IniCase{"LevelKeepsItsLowByte", "DEBUGLEVEL=258\n", [] { return gCHLDebug.level == 2; }},
        IniCase{"LevelInHex", "DEBUGLEVEL=0x1\n", [] { return gCHLDebug.level == 1; }},
        IniCase{"BlanksAroundTheSignAreNotAKey", "DEBUGLEVEL = 2\n", [] { return gCHLDebug.level == 0; }},
        IniCase{"CommentLine", "#DEBUGLEVEL=2\n", [] { return gCHLDebug.level == 0; }},
        IniCase{"BlankLineIsSkipped", "\nDEBUGLEVEL=1\n", [] { return gCHLDebug.level == 1; }},
        IniCase{"LineOfSignsEndsTheFile", "DEBUGLEVEL=1\n===\nDEBUGLEVEL2MASK=5\n",
                [] { return gCHLDebug.level == 1 && gCHLDebug.level2Mask == 0; }},
        IniCase{"Mask", "DEBUGLEVEL2MASK=0x11\n", [] { return gCHLDebug.level2Mask == 0x11; }},
        IniCase{"Overwrite", "OVERWRITE=1\n", [] { return gCHLDebug.keepLog == 0; }},
        IniCase{"OverwriteOtherValueKeeps", "OVERWRITE=2\n", [] { return gCHLDebug.keepLog == 1; }},
        IniCase{"PollingRaisedToTen", "ENCLOSUREPOLLING=5\n", [] { return params().enclosurePolling == 10; }},
        IniCase{"PollingWithoutValueIsDefault", "ENCLOSUREPOLLING=\n",
                [] { return params().enclosurePolling == 300; }},
        IniCase{"PollingZeroIsNoMonitor", "ENCLOSUREPOLLING=0\n",
                [] { return params().enclosurePolling == 0; }},
        IniCase{"PollingNotANumber", "ENCLOSUREPOLLING=fast\n",
                [] { return params().enclosurePolling == 300; }},
        IniCase{"ManPageCountAtMost64", "MAXMANPAGECOUNT=100\n",
                [] { return gCHLDebug.maxManPageCount == 64; }},
        IniCase{"InvalidVendorId", "VENDORID=zz\n", [] { return params().vendorId == 0x1000; }},
        IniCase{"DeviceIdsUpToTheFirstError", "DEVICEIDS=0xE6 0xE2 x 0xE1\n",
                [] { return params().deviceIdCount == 2 && params().deviceIds[1] == 0xE2; }},
        IniCase{"DeviceIdsWithoutValue", "DEVICEIDS=\n", [] { return params().deviceIdCount == 0; }},
        IniCase{"UploadSizeError", "UPLOADSIZE=-\n", [] { return params().uploadSize == 0; }},
        IniCase{"ScsiRetries", "SCSI_COMMAND_RETRY_COUNT=260\n",
                [] { return CHLDebug_GetScsiCommandRetryCount() == 4; }},
        IniCase{"RotationSize", "ROTATELOGSIZE=2\n", [] { return gCHLDebug.rotateLogSize == 2; }},
        IniCase{"DisableLog", "DISABLELOG=1\n", [] { return gCHLDebug.logOff == 1; }},
        IniCase{"LibraryPath", "LIBPATH=/opt/lib\n",
                [] { return std::string(gHLSystemIT.libPath) == "/opt/lib"; }},
        IniCase{"DefaultsStand", "",
                [] {
                    return gCHLDebug.keepLog == 1 && gCHLDebug.fwDownloadTimeout == 10 &&
                           gCHLDebug.scsiCommandRetryCount == 20 && gCHLDebug.i2cDelayForDrive == 250 &&
                           gCHLDebug.maxManPageCount == 11;
                }}),
    [](const testing::TestParamInfo<IniCase>& info) { return info.param.name; });

TEST_F(HbaDebugLog, MissingDirectorySwitchesTheLogOff)
{
    readIni("DEBUGLEVEL=2\nDEBUGDIR=" + dir + "/nowhere\n", false);
    EXPECT_EQ(gCHLDebug.logOff, 1);
    EXPECT_EQ(CHLDebug_Log(HL_LOG_ERROR, "%s", "lost"), 0u);
}

TEST_F(HbaDebugLog, DirectoryTooLongForThePathCountsAsMissing)
{
    std::string deep = dir;
    while (deep.size() < 1010)
        deep += "/" + std::string(40, 'd');
    std::filesystem::create_directories(deep);
    EXPECT_EQ(CHLDebug_SetDebugDir(deep.c_str()), 0x8019u);
    EXPECT_EQ(CHLDebug_SetDebugDir((dir + "/").c_str()), 0u);
    EXPECT_EQ(std::string(gCHLDebug.logPath), dir + "/hostlinkdebugit.txt");
}

TEST_F(HbaDebugLog, UntrustedWorkingDirectoryFileIsIgnored)
{
    writeIni("DEBUGLEVEL=2\nDISABLELOG=1\n");
    chmod("hostlinkconfit.ini", 0666);
    ASSERT_EQ(CHLDebug_Reset(), 0u);
    CHLDebug_ReadIniFile();
    EXPECT_NE(std::string(gCHLDebug.debugDir), dir);
    EXPECT_EQ(gCHLDebug.level2Mask, 0u);
}

struct LevelCase {
    uint8_t level;
    uint32_t mask;
    uint32_t type;
    bool written;
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << "level " << int(c.level) << " mask " << c.mask << " type " << c.type;
}

class HbaDebugLogLevel : public HbaDebugLog, public testing::WithParamInterface<LevelCase> {};

TEST_P(HbaDebugLogLevel, TypeIsWrittenByLevelAndMask)
{
    const LevelCase& c = GetParam();
    readIni("DEBUGLEVEL=" + std::to_string(c.level) + "\nDEBUGLEVEL2MASK=" + std::to_string(c.mask) + "\n");
    CHLDebug_Log(c.type, "%s: probe", "Test");
    CHLDebug_DumpBuffer(c.type, "dump", "ab", 2);
    EXPECT_EQ(
        log().find("Test: probe") != std::string::npos || log().find("dump: Length") != std::string::npos,
        c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HbaDebugLogLevel,
    testing::Values(LevelCase{0, 0, HL_LOG_ERROR, true}, LevelCase{0, 0, HL_LOG_WARNING, true},
                    LevelCase{0, 0, HL_LOG_ENTRY, false}, LevelCase{0, 0, HL_LOG_INFO, false},
                    LevelCase{0, 0, HL_LOG_DUMP, false}, LevelCase{1, 0, HL_LOG_ENTRY, true},
                    LevelCase{1, 0, HL_LOG_ERROR, false}, LevelCase{2, 1, HL_LOG_ENTRY, false},
                    LevelCase{2, 1, HL_LOG_INFO, true}, LevelCase{2, 1, HL_LOG_DUMP, true},
                    LevelCase{2, 16, HL_LOG_DUMP, false}),
    [](const testing::TestParamInfo<LevelCase>& info) {
        const LevelCase& c = info.param;
        return "Level" + std::to_string(c.level) + "Mask" + std::to_string(c.mask) + "Type" +
               std::to_string(c.type);
    });

TEST_F(HbaDebugLog, EntryAndDumpFormats)
{
    readIni("DEBUGLEVEL=2\n");
    CHLDebug_Log(HL_LOG_INFO, "%s: value %d", "Caller", 7);
    uint8_t bytes[18];
    for (uint8_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = i;
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "Label", bytes, sizeof bytes);
    std::string text = log();
    std::regex entry(
        R"(^ [A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d\.\d{3} \d{4} : \d+: Caller: value 7\n)");
    EXPECT_TRUE(std::regex_search(text, entry)) << text;
    std::regex dump(
        R"(\n\n {0,1}.{29}: \d+: Label: Length: 18\n\n0000 : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F )"
        R"(\n0010 : 10 11 \n\n$)");
    EXPECT_TRUE(std::regex_search(text, dump)) << text;
    // A message is cut at 1022 characters.
    CHLDebug_Log(HL_LOG_INFO, "%s", std::string(1500, 'x').c_str());
    EXPECT_NE(log().find(std::string(1022, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(log().find(std::string(1023, 'x')), std::string::npos);
}

TEST_F(HbaDebugLog, QuietLogRotatesPast500BytesKeepingOneOldFile)
{
    readIni("DEBUGLEVEL=0\n");
    for (int i = 0; i < 30; ++i)
        CHLDebug_Log(HL_LOG_ERROR, "%s: line %d of the error log", "Test", i);
    EXPECT_TRUE(std::filesystem::exists(logPath() + ".1"));
    EXPECT_FALSE(std::filesystem::exists(logPath() + ".2"));
    EXPECT_LE(std::filesystem::file_size(logPath()), 600u);
}

TEST_F(HbaDebugLog, SizedRotationKeepsSevenOldFiles)
{
    readIni("DEBUGLEVEL=2\nROTATELOGSIZE=1\n");
    for (int i = 0; i < 200; ++i)
        CHLDebug_Log(HL_LOG_INFO, "%s: %s", "Test", std::string(100, 'r').c_str());
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(std::filesystem::exists(logPath() + "." + std::to_string(n))) << n;
    EXPECT_FALSE(std::filesystem::exists(logPath() + ".8"));
}

// The failed rename is reported into the log as it stands, without a
// rotation of its own, and once: the entries follow it.
TEST_F(HbaDebugLog, LogThatCannotRotateTakesTheFailureOnceAndTheEntries)
{
    writeFile(logPath(), std::string(600, 'o'));
    std::filesystem::create_directory(logPath() + ".1");
    readIni("DEBUGLEVEL=0\n");
    EXPECT_EQ(CHLDebug_Log(HL_LOG_ERROR, "%s: kept", "Test"), 0u);
    EXPECT_EQ(CHLDebug_Log(HL_LOG_ERROR, "%s: and this", "Test"), 0u);
    std::string text = log();
    EXPECT_EQ(text.substr(0, 600), std::string(600, 'o'));
    std::string failure = "RotateLog: Error renaming " + logPath() + ", status: 0x";
    size_t at = text.find(failure);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(failure, at + 1), std::string::npos) << text;
    size_t entry = text.find("Test: kept\n");
    EXPECT_NE(entry, std::string::npos) << text;
    EXPECT_GT(entry, at);
    EXPECT_NE(text.find("Test: and this\n"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::is_directory(logPath() + ".1"));

    // The next start tries again.
    std::filesystem::remove(logPath() + ".1");
    readIni("DEBUGLEVEL=0\n");
    CHLDebug_Log(HL_LOG_ERROR, "%s: moved", "Test");
    EXPECT_TRUE(std::filesystem::is_regular_file(logPath() + ".1"));
}

TEST_F(HbaDebugLog, LinkAtTheLogPathIsNeitherFollowedNorRemoved)
{
    writeFile(dir + "/target", "kept\n");
    std::filesystem::create_symlink(dir + "/target", logPath());
    readIni("DEBUGLEVEL=2\nOVERWRITE=1\n");
    EXPECT_TRUE(std::filesystem::is_symlink(logPath()));
    CHLDebug_Log(HL_LOG_ERROR, "%s: through the link", "Test");
    EXPECT_EQ(readFile(dir + "/target"), "kept\n");
}

TEST_F(HbaDebugLog, OverwriteRemovesTheOldLogAndTheLogIsPrivate)
{
    writeFile(logPath(), "old run\n");
    readIni("DEBUGLEVEL=2\nOVERWRITE=1\n");
    EXPECT_FALSE(std::filesystem::exists(logPath()));
    CHLDebug_Log(HL_LOG_ERROR, "%s: new", "Test");
    struct stat st;
    ASSERT_EQ(stat(logPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
