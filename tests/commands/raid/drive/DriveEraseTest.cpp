/*
 * Checks the pure helpers behind drive erase: folding a binary text into a byte, choosing the
 * erase type from the options and the media, and packing the sanitize flags. The helpers are
 * static, so no drive or firmware is simulated. Only the type choice needs a command, whose key
 * list is read through a handle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "commands/raid/drive/StartDrvOps.h"
#include "grammar/Tokens.h"

namespace {

using Pattern = StartDrvOps::Pattern;

TEST(DriveErase, PatternsFoldMostSignificantFirst)
{
    // "11110000" gives 0xF0, as the first character is the highest bit; a shorter text fills the
    // low bits, so "1" is 1.
    struct Case {
        const char* text;
        Pattern result;
        uint8_t value;
    } cases[] = {
        {"11111111", Pattern::Ok, 0xFF},
        {"11110000", Pattern::Ok, 0xF0},
        {"1", Pattern::Ok, 1},
        {"", Pattern::Ok, 0},
        {"101010101", Pattern::TooLong, 0x77},
        {"12", Pattern::NotBinary, 0x77},
        {"99999999", Pattern::NotBinary, 0x77},
    };
    for (const Case& c : cases) {
        // A marker no valid row yields: a refused pattern must leave the output untouched.
        uint8_t value = 0x77;
        EXPECT_EQ(StartDrvOps::foldPattern(c.text, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(DriveErase, TypesByOptionAndMedia)
{
    // Only the crypto option is tried on both media: 0x03 without an SSD, 0x82 with one.
    struct Case {
        int key;
        bool ssd;
        uint8_t type;
    } cases[] = {
        {cur::TOKEN_SIMPLE, false, 0x00},    {cur::TOKEN_NORMAL, true, 0x01},
        {cur::TOKEN_THOROUGH, false, 0x02},  {cur::TOKEN_STANDARD, false, 0x80},
        {cur::TOKEN_THREE_PASS, true, 0x81}, {cur::TOKEN_CRYPTO, false, 0x03},
        {cur::TOKEN_CRYPTO, true, 0x82},
    };
    for (const Case& c : cases) {
        CmdObject cmd;
        KeyValue erase(cur::TOKEN_ERASE, "");
        KeyValue type(c.key, "");
        cmd.getKeyValueList()->pushBack(&type);
        cmd.getKeyValueList()->pushBack(&erase);
        KeyValueListHandle options(&cmd);
        EXPECT_EQ(StartDrvOps::eraseType(options, c.ssd), c.type) << c.key;
    }
}

TEST(DriveErase, SanitizeFlags)
{
    // The number sits one bit up, between the two booleans at bits 0 and 6: 1 + 31 * 2 + 64 =
    // 0x7F, and 3 * 2 + 64 = 0x46.
    EXPECT_EQ(StartDrvOps::sanitizeFlags(false, 1, false), 0x02);
    EXPECT_EQ(StartDrvOps::sanitizeFlags(true, 0, false), 0x01);
    EXPECT_EQ(StartDrvOps::sanitizeFlags(true, 31, true), 0x7F);
    EXPECT_EQ(StartDrvOps::sanitizeFlags(false, 3, true), 0x46);
}

}  // namespace
