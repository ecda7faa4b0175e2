// The security-key processor's own rules: the strength of a key or pass
// phrase, the key file's lines and the names each command may take, and the
// lengths the requests carry.
#include <gtest/gtest.h>

#include <string>

#include "commands/raid/controller/ScrtyCp.h"
#include "commands/raid/controller/SecurityKeyFile.h"
#include "tests/TempDir.h"

namespace {

TEST(SecurityKeyStrength, LengthAndTheFourClasses)
{
    struct Case {
        std::string text;
        int strong;
    };
    const Case cases[] = {
        {"Abcde1!", 0},   // 7 characters
        {"Abcdef1!", 1},  // 8
        {"Abcdefghijklmnopqrstuvwxyz0123!"
         "x",
         1},  // 32
        {"Abcdefghijklmnopqrstuvwxyz0123!"
         "xy",
         0},               // 33
        {"Abcdefg1 ", 0},  // a blank is in no class
        {"Abc defg1", 0},
        {"abcdefg1!", 0},  // no upper-case letter
        {"ABCDEFG1!", 0},  // no lower-case letter
        {"Abcdefgh!", 0},  // no digit
        {"Abcdefgh1", 0},  // no special character
        {"Abcdefg1~", 1},
        {"Abcdefg1`", 1},
        {"Abcdefg1@", 1},
        {"Abcdefg1\x7f", 0},  // 127 is in no class
        {std::string("Abcdefg1\xe9", 9), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrtyCp::validatePasswordStrength(c.text, "Security Key"), c.strong) << c.text;
}

// What may create or change a key: a strong key, a strong pass phrase
// unless OEM 2 makes the pass phrase the key, a key id of at most 256
// characters and an old key the change request carries whole.
TEST(SecurityKeyCheck, CreateAndChangeCombinations)
{
    struct Case {
        const char* what;
        std::string key, passPhrase, keyId, oldKey;
        unsigned oem;
        int result;
    };
    const Case cases[] = {
        {"a strong key", "Abcdef1!", "", "", "", 0, 0},
        {"a weak key", "abcdefgh", "", "", "", 0, -1},
        {"a weak pass phrase", "Abcdef1!", "password", "", "", 0, -1},
        {"a strong pass phrase", "Abcdef1!", "Pass-word3", "", "", 0, 0},
        {"OEM 2: the pass phrase is not checked", "Abcdef1!", "password", "", "", 2, 0},
        {"a key id of 256", "Abcdef1!", "", std::string(256, 'i'), "", 0, 0},
        {"a key id of 257", "Abcdef1!", "", std::string(257, 'i'), "", 0, -1},
        {"an old key of 103", "Abcdef1!", "", "", std::string(103, 'o'), 0, 0},
        {"an old key of 104", "Abcdef1!", "", "", std::string(104, 'o'), 0, -1},
    };
    for (const Case& c : cases) {
        ScrtyCp cp;
        cp.keys.key.assign(c.key);
        cp.keys.passPhrase.assign(c.passPhrase);
        cp.keys.keyId.assign(c.keyId);
        cp.keys.oldKey.assign(c.oldKey);
        EXPECT_EQ(cp.commonCrtChgSecurityKey(nullptr, c.oem), c.result) << c.what;
    }
}

struct Parsed {
    KeyFileResult result;
    std::string key, oldKey, passPhrase, keyId;
    uint8_t volatileFlag;
};

Parsed parse(const std::string& text, bool compare, bool volatileSupported = false)
{
    SecurityKeys keys;
    Parsed p{};
    p.result = parseKeyFile(text.data(), text.size(), compare, volatileSupported, keys, &p.volatileFlag);
    p.key = keys.key.str();
    p.oldKey = keys.oldKey.str();
    p.passPhrase = keys.passPhrase.str();
    p.keyId = keys.keyId.str();
    return p;
}

TEST(SecurityKeyFile, LinesNamesAndComments)
{
    Parsed p = parse("keyid Drive-Key-7 # the key of the rack\n", false);
    EXPECT_EQ(p.result, KeyFileResult::kOk);
    EXPECT_EQ(p.keyId, "Drive-Key-7");

    // A "#" inside a word is the key's own character.
    p = parse("SECURITYKEY Abc#1234xyZ\n", false);
    EXPECT_EQ(p.result, KeyFileResult::kOk);
    EXPECT_EQ(p.key, "Abc#1234xyZ");
    p = parse("# a comment line\n  \nSecurityKey\tAbcdef1!\n", false);
    // A name and value apart by a tab only are one word: the line is skipped.
    EXPECT_EQ(p.result, KeyFileResult::kOk);
    EXPECT_EQ(p.key, "");

    p = parse("SECURITYKEY first1!A\r\nSECURITYKEY Second2@B\r\nPASSPHRASE Pass-word3\n", false);
    EXPECT_EQ(p.result, KeyFileResult::kOk);
    EXPECT_EQ(p.key, "Second2@B");
    EXPECT_EQ(p.passPhrase, "Pass-word3");
}

TEST(SecurityKeyFile, AThirdWordALongLineOrAnUnknownNameRefusesTheFile)
{
    // A key with a blank would otherwise be set to its first word.
    Parsed p = parse("SECURITYKEY Abcd efg1!\n", false);
    EXPECT_EQ(p.result, KeyFileResult::kInvalidInput);
    EXPECT_EQ(p.key, "");
    EXPECT_EQ(parse("KEYID " + std::string(247, 'k') + "\n", false).result, KeyFileResult::kOk);
    EXPECT_EQ(parse("KEYID " + std::string(248, 'k') + "\n", false).result, KeyFileResult::kInvalidInput);
    EXPECT_EQ(parse("COLOR blue\n", false).result, KeyFileResult::kInvalidInput);
}

TEST(SecurityKeyFile, VolatileKeyOnlyWhereTheControllerHasThem)
{
    Parsed p = parse("SECURITYKEY Abcdef1!\nVOLATILEKEY on\n", false, true);
    EXPECT_EQ(p.result, KeyFileResult::kOk);
    EXPECT_EQ(p.volatileFlag, 1);
    EXPECT_EQ(parse("SECURITYKEY Abcdef1!\nVOLATILEKEY off\n", false, true).volatileFlag, 0);
    EXPECT_EQ(parse("SECURITYKEY Abcdef1!\nVOLATILEKEY on\n", false, false).result,
              KeyFileResult::kVolatileUnsupported);
}

TEST(SecurityKeyFile, TheNamesEachCommandTakes)
{
    struct Case {
        const char* text;
        bool compare;
        KeyFileResult result;
    };
    const Case cases[] = {
        {"SECURITYKEY Abcdef1!\n", true, KeyFileResult::kOk},
        {"SECURITYKEY Abcdef1!\nKEYID k1\n", true, KeyFileResult::kInvalidOptions},
        {"PASSPHRASE Pass-word3\n", true, KeyFileResult::kInvalidOptions},
        {"", true, KeyFileResult::kInvalidOptions},
        {"SECURITYKEY Abcdef1!\nKEYID k1\nPASSPHRASE Pass-word3\nOLDSECURITYKEY Old-key4\n", false,
         KeyFileResult::kOk},
        {"", false, KeyFileResult::kOk},
        {"KEYID k1\n", false, KeyFileResult::kOk},
        {"PASSPHRASE Pass-word3\n", false, KeyFileResult::kInvalidOptions},
        {"OLDSECURITYKEY Old-key4\n", false, KeyFileResult::kInvalidOptions},
        {"PASSPHRASE Pass-word3\nKEYID k1\n", false, KeyFileResult::kInvalidOptions},
        {"OLDSECURITYKEY Old-key4\nKEYID k1\n", false, KeyFileResult::kInvalidOptions},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text, c.compare).result, c.result) << c.text << " compare=" << c.compare;
}

class SecurityKeyFileOnDisk : public TempDirTest {};

TEST_F(SecurityKeyFileOnDisk, AFileThatCannotBeReadIsNotFound)
{
    SecurityKeys keys;
    uint8_t flag = 0;
    EXPECT_EQ(readKeyFile("none.txt", false, false, keys, &flag), KeyFileResult::kNotFound);
    EXPECT_EQ(readKeyFile(".", false, false, keys, &flag), KeyFileResult::kNotFound);
    writeFile("k.txt", "SECURITYKEY Abcdef1!\n");
    EXPECT_EQ(readKeyFile("k.txt", true, false, keys, &flag), KeyFileResult::kOk);
    EXPECT_EQ(keys.key.str(), "Abcdef1!");
}

}  // namespace
