#include <gtest/gtest.h>

#include <string>

#include "base/SizeFormat.h"

namespace {

TEST(SizeFormat, KilobyteTextsCutToThreeDecimals)
{
    const struct {
        uint64_t kb;
        const char* text;
    } cases[] = {
        {0, "0 KB"},
        {512, "512 KB"},
        {1023, "1023 KB"},
        {1024, "1.000 MB"},
        {1536, "1.500 MB"},
        {1048575, "1023.999 MB"},
        {1048576, "1.000 GB"},
        {1572865, "1.500 GB"},
        {1073741824, "1.000 TB"},
        {4194304000ULL, "3.906 TB"},
        {UINT64_MAX, "15.999 ZB"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(formatSizeKB(c.kb, text), 0);
        EXPECT_EQ(text, c.text) << c.kb;
    }
    std::string kib;
    formatSizeKiB(1536, kib);
    EXPECT_EQ(kib, "1.500 MiB");
    formatSizeKiB(1023, kib);
    EXPECT_EQ(kib, "1023 KiB");

    std::string number, unit;
    formatSizeKB(1023, number, unit);
    EXPECT_EQ(number, "1023 ");
    EXPECT_EQ(unit, "KB");
    formatSizeKB(1536, number, unit);
    EXPECT_EQ(number, "1.500 ");
    EXPECT_EQ(unit, "MB");
}

TEST(SizeFormat, UnsignedDecimal)
{
    std::string text;
    formatUnsignedDecimal(0, text);
    EXPECT_EQ(text, "0");
    formatUnsignedDecimal(4294967295U, text);
    EXPECT_EQ(text, "4294967295");
}

TEST(SizeFormat, IdemaCapacities)
{
    const struct {
        uint64_t blocks;
        uint32_t blockSize;
        const char* text;
    } cases[] = {
        {585937500, 512, "300.00 GB"},
        {71132960, 512, "36.00 GB"},
        {7814037168ULL, 512, "4.00 TB"},
        {1953525168, 512, "1.00 TB"},
        {3907029168ULL, 4096, "16.00 TB"},
        {15628053168ULL, 512, "8.00 TB"},
        {0, 512, "0.00 GB"},
        // Below the 50 GB base: bytes / 10^9, never a wrapped subtraction.
        {31250000, 512, "16.00 GB"},
        {97696367, 512, "50.00 GB"},
        {1000000, 512, "0.00 GB"},
        {4000000, 4096, "16.00 GB"},
        {31250000, 0, "16.00 GB"},
        // Past the rule's range the byte count decides as well.
        {31256000000ULL, 512, "16.00 TB"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(formatIdemaCapacity(c.blocks, text, c.blockSize), 0);
        EXPECT_EQ(text, c.text) << c.blocks << " x " << c.blockSize;
    }
}

TEST(SizeFormat, ParseSizeText)
{
    const struct {
        const char* text;
        uint64_t whole;
        uint32_t thousandths;
    } cases[] = {
        {"1.5", 1, 500},   {"1.25", 1, 250}, {"1.05", 1, 50}, {"1.10", 1, 100},
        {"1.125", 1, 125}, {"2", 2, 0},      {"0.5", 0, 500}, {"3.", 3, 0},
        {"1.005", 1, 5},   {"1.050", 1, 50}, {"7.000", 7, 0}, {"18446744073709551615", UINT64_MAX, 0},
    };
    for (const auto& c : cases) {
        uint64_t whole = 99;
        uint32_t thousandths = 99;
        EXPECT_EQ(parseSizeText(c.text, whole, thousandths), 0) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(thousandths, c.thousandths) << c.text;
    }
    for (const char* refused : {"1.2345", "1.0005", "-1", "18446744073709551616"}) {
        uint64_t whole = 99;
        uint32_t thousandths = 99;
        EXPECT_EQ(parseSizeText(refused, whole, thousandths), kSizeTextInvalid) << refused;
        EXPECT_EQ(whole, 0u);
        EXPECT_EQ(thousandths, 0u);
    }
}

TEST(SizeFormat, SizeToBlocks)
{
    uint64_t blocks = 0;
    EXPECT_EQ(sizeToBlocks(2, 1, 500, true, blocks), 0);
    EXPECT_EQ(blocks, 3145728u);
    EXPECT_EQ(sizeToBlocks(2, 1, 500, false, blocks), 0);
    EXPECT_EQ(blocks, 2097152u);
    sizeToBlocks(0, 3, 999, true, blocks);
    EXPECT_EQ(blocks, 7u);
    sizeToBlocks(1, 100, 0, false, blocks);
    EXPECT_EQ(blocks, 204800u);
    sizeToBlocks(2, 0, 999, true, blocks);
    EXPECT_EQ(blocks, 2095054u);
    sizeToBlocks(3, 2, 500, true, blocks);
    EXPECT_EQ(blocks, 5368709120ULL);

    blocks = 42;
    EXPECT_EQ(sizeToBlocks(4, 1, 0, false, blocks), 0);
    EXPECT_EQ(blocks, 42u);
    EXPECT_EQ(sizeToBlocks(3, UINT64_MAX / 1000, 0, false, blocks), kSizeTextInvalid);
    EXPECT_EQ(sizeToBlocks(1, 1, 2345, true, blocks), kSizeTextInvalid);
    EXPECT_EQ(blocks, 42u);
}

}  // namespace
