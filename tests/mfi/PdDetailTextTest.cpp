// The value forms of the drive detail.
#include <gtest/gtest.h>

#include <string>

#include "base/DrivePath.h"
#include "mfi/PdDetailText.h"

namespace {

TEST(PdDetailText, Temperatures)
{
    EXPECT_EQ(temperatureText(37), " 37C (98.60 F)");
    EXPECT_EQ(temperatureText(40), " 40C (104.00 F)");
    EXPECT_EQ(temperatureText(0), " 0C (32.00 F)");
}

TEST(PdDetailText, LifeLeft)
{
    EXPECT_EQ(lifeLeftText(98, 0), " 98.00");
    EXPECT_EQ(lifeLeftText(98, 255), " 98.00");
    EXPECT_EQ(lifeLeftText(98, 5), " 98.5");
}

TEST(PdDetailText, SanitizeMethods)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {0x00, "Not supported"},
        {0x01, "Not supported"},
        {0x0E, "CryptoErase, OverWrite, BlockErase"},
        {0x0C, "OverWrite, BlockErase"},
        {0x02, "CryptoErase"},
        {0x08, "BlockErase"},
        {0x10, ""},
        {0x30, ""},
    };
    for (auto [caps, text] : cases)
        EXPECT_EQ(sanitizeText(caps), text) << int(caps);
}

TEST(PdDetailText, Words)
{
    EXPECT_STREQ(speedWord(5), "22.5Gb/s");
    EXPECT_STREQ(speedWord(131), "16.0GT/s");
    EXPECT_STREQ(speedWord(0), "Unknown");
    EXPECT_STREQ(sasSpeedWord(4), "12.0Gb/s");
    EXPECT_STREQ(sasSpeedWord(128), "Unknown");
    EXPECT_STREQ(interfaceWord(1), "Parallel SCSI");
    EXPECT_STREQ(interfaceWord(6), "Unknown");
    EXPECT_STREQ(fdeTypeText(3 << 6), "TCG Ruby");
    EXPECT_STREQ(fdeTypeText(1 << 6 | 1), "TCG Enterprise");
    EXPECT_STREQ(fdeTypeText(4 << 6), "None");
}

TEST(PdDetailText, ByteTexts)
{
    const uint8_t bytes[] = {'A', 0, 'B', 0x7F, ' ', 0x12};
    EXPECT_EQ(printableBytes(bytes, 6), "A B   ");
    EXPECT_EQ(rawBytes(bytes, 6), "AB? ?");
    EXPECT_EQ(storedText(bytes, 6), "A");
    EXPECT_EQ(hexDump(bytes, 3), "41 00 42 ");
    EXPECT_EQ(trimTrailingBlanks("ZS960A      "), "ZS960A");
    EXPECT_EQ(trimTrailingBlanks("    "), " ");
}

TEST(PdDetailText, DiagnosticsTime)
{
    const uint8_t set[8] = {0xE8, 0x07, 3, 11, 9, 5, 7, 0};
    EXPECT_EQ(diagnosticsTimeText(set), "3-11-2024  9:5:7\n");
    const uint8_t unset[8] = {0xE8, 0x07, 0, 11, 9, 5, 7, 0};
    EXPECT_EQ(diagnosticsTimeText(unset), "N/A");
}

TEST(PdDetailText, DrivePaths)
{
    EXPECT_EQ(drivePath(0, 252, 0), "/c0/e252/s0");
    EXPECT_EQ(drivePath(0, 0, 3), "/c0/e0/s3");
    EXPECT_EQ(drivePath(1, 0xFFFF, 4), "/c1/s4");
}

}  // namespace
