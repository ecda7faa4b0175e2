// What the virtual-drive property command writes: the cache-policy bits of
// each value with the other bits kept, the power-saving byte, and the row
// status of a write that needs a reboot.
#include <gtest/gtest.h>

#include <cstdint>

#include "commands/raid/vd/SetVdPropCp.h"

namespace {

struct PolicyCase {
    int key;
    int value;
    uint8_t before;
    uint8_t after;
};

const PolicyCase kPolicies[] = {
    {cur::TOKEN_WRITE_CACHE, cur::TOKEN_WB, 0x00, 0x01},
    {cur::TOKEN_WRITE_CACHE, cur::TOKEN_WB, 0x11, 0x01},
    {cur::TOKEN_WRITE_CACHE, cur::TOKEN_AWB, 0x00, 0x11},
    {cur::TOKEN_WRITE_CACHE, cur::TOKEN_FWB, 0x64, 0x75},
    {cur::TOKEN_WRITE_CACHE, cur::TOKEN_WT, 0xFF, 0xEE},
    // Bit 3 goes with every read-cache change.
    {cur::TOKEN_RC, cur::TOKEN_RA, 0x0D, 0x05},
    {cur::TOKEN_RC, cur::TOKEN_RA, 0x08, 0x04},
    {cur::TOKEN_RC, cur::TOKEN_RAN, 0xFF, 0xF3},
    {cur::TOKEN_IOPOLICY, cur::TOKEN_CIO, 0x01, 0x61},
    {cur::TOKEN_IOPOLICY, cur::TOKEN_CIO, 0x20, 0x60},
    {cur::TOKEN_IOPOLICY, cur::TOKEN_DIO, 0xFF, 0x9F},
};

TEST(VdPropertyBits, CachePolicyChangesItsBitsOnly)
{
    for (const PolicyCase& c : kPolicies)
        EXPECT_EQ(SetVdPropCp::cachePolicyAfter(c.key, c.value, c.before), c.after)
            << c.key << " " << c.value << " " << int(c.before);
}

TEST(VdPropertyBits, PowerSavingValues)
{
    EXPECT_EQ(SetVdPropCp::powerPolicyFor(cur::TOKEN_DEFAULT, true), 0);
    EXPECT_EQ(SetVdPropCp::powerPolicyFor(cur::TOKEN_MUXAUTO, true), 1);
    EXPECT_EQ(SetVdPropCp::powerPolicyFor(cur::TOKEN_NONE, true), 254);
    EXPECT_EQ(SetVdPropCp::powerPolicyFor(cur::TOKEN_MAX, true), 2);
    // Without caching at maximum saving the maximum is 6.
    EXPECT_EQ(SetVdPropCp::powerPolicyFor(cur::TOKEN_MAX, false), 6);
    EXPECT_EQ(SetVdPropCp::powerPolicyFor(cur::TOKEN_MAX_NOCACH, true), 6);
}

TEST(VdPropertyBits, RebootStatusIsASuccessRow)
{
    EXPECT_STREQ(SetVdPropCp::rowStatus(0), "Success");
    EXPECT_STREQ(SetVdPropCp::rowStatus(116), "Success");
    EXPECT_STREQ(SetVdPropCp::rowStatus(-1), "Failed");
    EXPECT_STREQ(SetVdPropCp::rowStatus(50), "Failed");
}

}  // namespace
