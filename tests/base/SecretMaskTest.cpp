#include <gtest/gtest.h>

#include "base/SecretMask.h"

TEST(SecretMask, HidesTheValuesOfSecretWords)
{
    struct Case {
        const char* line;
        const char* masked;
    } cases[] = {
        {"/c0 set securitykey=Abc$123 ", "/c0 set securitykey=******** "},
        {"/ c 0 set SecurityKey=Abc$123 oldsecuritykey=Old1 passphrase=Pass keyid=Id7 volatilekey=on",
         "/ c 0 set SecurityKey=******** oldsecuritykey=******** passphrase=******** keyid=******** "
         "volatilekey=on"},
        {"/c0/fall import preview securitykey=K3y", "/c0/fall import preview securitykey=********"},
        {"/c0 compare securitykey = Abc", "/c0 compare securitykey = ********"},
        {"/c0 compare securitykey =Abc", "/c0 compare securitykey =********"},
        {"/c0 compare securitykey= Abc", "/c0 compare securitykey= ********"},
        {"/c0 set securitykey Abc", "/c0 set securitykey ********"},
        {"PASSPHRASE \"two words\" done", "PASSPHRASE ******** done"},
        {"securitykey=\"a securitykey=b\" x", "securitykey=******** x"},
        {"key=abc", "key=********"},
        {"CtMain::main processing for command=/c0 set securitykey=Abc$123 ",
         "CtMain::main processing for command=/c0 set securitykey=******** "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskSecrets(c.line), c.masked) << c.line;
}

TEST(SecretMask, LeavesKeywordsAndOtherWordsAlone)
{
    const char* lines[] = {
        "/c0 show securitykey keyid",
        "/c0 set securitykey keyid=",
        "/c0 set securitykey file=/root/keys.txt",
        "/c0 set securitykey useekms",
        "/c0 delete securitykey",
        "/c0/v0 set wrcache=wb name=keys",
        "Entering NXCliRootCp::handleOuput retCode=0, DriveFull=0",
        "",
    };
    for (const char* line : lines)
        EXPECT_EQ(maskSecrets(line), line) << line;
    EXPECT_EQ(maskSecrets("/c0 set securitykey keyid=Id9"), "/c0 set securitykey keyid=********");
}

TEST(SecretMask, MaskingTwiceChangesNothing)
{
    std::string once = maskSecrets("/c0 set securitykey=Abc passphrase=x");
    EXPECT_EQ(maskSecrets(once), once);
}

// The quick test that lets most log lines skip masking: any letter case, at
// any place, and no false alarm from near misses at the line's end.
TEST(SecretMask, MayHoldSecretFindsEveryFormOfTheWords)
{
    struct Case {
        const char* line;
        bool holds;
    };
    const Case cases[] = {
        {"/c0 set securitykey=Abc", true},
        {"KEY", true},
        {"x PassPhrase=y", true},
        {"kEy9", true},
        {"", false},
        {"Entering getCtlrInfo", false},
        {"Kelvin pass", false},
        {"ke", false},
        {"passphras", false},
        {"k k K p P ke", false},
        {"pkey", true},
        {"ppassphrase", true},
        // Long lines: words anywhere, across sixteen-byte blocks too.
        {"Drive deviceID=12 (PdDataMfi::getSlotNumber) packet pk kp", false},
        {"0123456789abcKEy", true},
        {"0123456789abcdKEy", true},
        {"0123456789abcdeKEy", true},
        {"0123456789abcdefghij passPHRASE", true},
        {"0123456789abcdefghijklmnopqrstuvwxyz0123456789 ke", false},
        {"0123456789abcdefghijklmnopqrstuvwxyz012345678 key", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayHoldSecret(c.line), c.holds) << c.line;
}
