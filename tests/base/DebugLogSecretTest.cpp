// A line with a key that reaches the debug log: the log shows it masked, and
// no copy of the key is left behind in memory by the masking.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "SecretScan.h"
#include "TempDir.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"

namespace {

// "Pass-Phrase#Long2024", each byte one above.
const char kPassPhrase[] = "Qbtt.Qisbtf$Mpoh3135";

class DebugLogSecret : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        debugLogSettings() = DebugLogSettings();
        writeFile("arcadmconf.ini", "DEBUGLEVEL=4\n");
        chmod("arcadmconf.ini", 0644);
    }
    void TearDown() override
    {
        DebugLog::end();
        TempDirTest::TearDown();
    }
};

}  // namespace

TEST_F(DebugLogSecret, TheMaskingLeavesNoCopyOfTheKey)
{
    DebugLog::getInstance(false);
    std::vector<char> value;
    for (const char* c = kPassPhrase; *c; ++c)
        value.push_back(static_cast<char>(*c - 1));
    value.push_back('\0');
    // A line that fits the log line and one that must be cut.
    debugLog(1, "CtMain::main processing for command=/c0 set passphrase=%s ", value.data());
    debugLog(1, "%s passphrase=%s", std::string(DebugLog::kMaxLine, 'f').c_str(), value.data());
    explicit_bzero(value.data(), value.size());
    std::string log = readFile("arcadm.log");
    EXPECT_NE(log.find("passphrase=******** \n"), std::string::npos) << log;
    EXPECT_FALSE(secretInWritableMemory(kPassPhrase));
}
