// Which target ids the preserved-cache bitmaps mark: the 64-bit form ids 0
// to 63 only, the extended form all 256.
#include <gtest/gtest.h>

#include <cstdint>

#include "commands/raid/vd/PreservedCacheCp.h"

namespace {

TEST(PreservedCacheBitmap, TheShortFormNeverMarksIdsPast63)
{
    PreservedCacheCp cp;
    cp.setBitmaps((1ull << 0) | (1ull << 3) | (1ull << 63), nullptr, false);
    EXPECT_TRUE(cp.isLDinBitMap(0));
    EXPECT_TRUE(cp.isLDinBitMap(3));
    EXPECT_TRUE(cp.isLDinBitMap(63));
    EXPECT_FALSE(cp.isLDinBitMap(1));
    EXPECT_FALSE(cp.isLDinBitMap(64));
    EXPECT_FALSE(cp.isLDinBitMap(67));
    EXPECT_FALSE(cp.isPrsrvdCacheEmpty());
    cp.setBitmaps(0, nullptr, false);
    EXPECT_TRUE(cp.isPrsrvdCacheEmpty());
}

TEST(PreservedCacheBitmap, TheExtendedFormMarksEveryId)
{
    uint8_t bits[32] = {};
    bits[0] = 0x01;
    bits[8] = 0x01;
    bits[31] = 0x80;
    PreservedCacheCp cp;
    cp.setBitmaps(0, bits, true);
    EXPECT_TRUE(cp.isLDinBitMap(0));
    EXPECT_TRUE(cp.isLDinBitMap(64));
    EXPECT_TRUE(cp.isLDinBitMap(255));
    EXPECT_FALSE(cp.isLDinBitMap(254));
    EXPECT_FALSE(cp.isLDinBitMap(256));
    EXPECT_FALSE(cp.isPrsrvdCacheEmpty());
    uint8_t none[32] = {};
    cp.setBitmaps(1, none, true);
    EXPECT_TRUE(cp.isPrsrvdCacheEmpty());
}

}  // namespace
