// The expansion's arithmetic: kilobytes by block size, the percentage
// rounded up to at most 100, and the growth array expansion adds, which
// never wraps below zero.
#include <gtest/gtest.h>

#include <cstdint>

#include "commands/raid/vd/ExpandVdCp.h"

namespace {

TEST(ExpansionArithmetic, KilobytesByBlockSize)
{
    EXPECT_EQ(ExpandVdCp::KB(2097152, 512), 1048576u);
    EXPECT_EQ(ExpandVdCp::KB(2097152, 0), 1048576u);
    EXPECT_EQ(ExpandVdCp::KB(262144, 4096), 1048576u);
}

TEST(ExpansionArithmetic, PercentageRoundsUp)
{
    EXPECT_EQ(ExpandVdCp::percentage(699, 1000), 70);
    EXPECT_EQ(ExpandVdCp::percentage(500, 1000), 50);
    EXPECT_EQ(ExpandVdCp::percentage(1000, 1000), 100);
    EXPECT_EQ(ExpandVdCp::percentage(1, 1000), 1);
    EXPECT_EQ(ExpandVdCp::percentage(2097152, 10485760), 20);
}

TEST(ExpansionArithmetic, ArrayGrowthByDataDrives)
{
    uint64_t growth = 7;
    ASSERT_TRUE(ExpandVdCp::arrayGrowth(5, 3, 1000, 600, &growth));
    EXPECT_EQ(growth, 800u);
    ASSERT_TRUE(ExpandVdCp::arrayGrowth(6, 4, 1000, 600, &growth));
    EXPECT_EQ(growth, 800u);
    // One span of a RAID 10: two drives, one of data.
    ASSERT_TRUE(ExpandVdCp::arrayGrowth(1, 2, 1000, 600, &growth));
    EXPECT_EQ(growth, 400u);
    ASSERT_TRUE(ExpandVdCp::arrayGrowth(0, 2, 1000, 600, &growth));
    EXPECT_EQ(growth, 800u);
    // A group already as large as its drives does not grow; no wrap.
    ASSERT_TRUE(ExpandVdCp::arrayGrowth(5, 3, 600, 1000, &growth));
    EXPECT_EQ(growth, 0u);
    EXPECT_FALSE(ExpandVdCp::arrayGrowth(17, 3, 1000, 600, &growth));
}

}  // namespace
