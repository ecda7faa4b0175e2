// The HBA library's provider: made once for family 15, never for a command
// restricted to RAID controllers.
#include <gtest/gtest.h>

#include "HbaStub.h"
#include "base/CommandSettings.h"
#include "records/hostlink/HlStatus.h"
#include "transport/ControllerId.h"
#include "transport/HostlinkItDp.h"
#include "transport/HostlinkItDpParams.h"

namespace {

TEST(HostlinkItDp, OneProviderForFamilyFifteenOnly)
{
    HbaStub library;
    EXPECT_EQ(getHostlinkItDp(CTRL_FAMILY_HOSTLINK), nullptr);
    EXPECT_EQ(getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT2), nullptr);
    HostlinkItDp* dp = getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT);
    ASSERT_NE(dp, nullptr);
    EXPECT_TRUE(dp->isInitialized());
    EXPECT_EQ(getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT), dp);
    EXPECT_TRUE(dp->accepts(DP_KIND_HBA_LIB));
    EXPECT_FALSE(dp->accepts(DP_KIND_DCMD));
}

TEST(HostlinkItDp, RaidOnlyCommandGetsNoProvider)
{
    commandSettings().raidOnly = true;
    EXPECT_EQ(getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT), nullptr);
}

TEST(HostlinkItDp, RecordsReachTheLibraryAsTheCallerFilledThem)
{
    HbaStub library;
    HostlinkItDp* dp = getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT);
    ASSERT_NE(dp, nullptr);
    LibCommand close{};
    close.cmd = HL_LIB_CLOSE;
    HostlinkItDpParams params(&close);
    EXPECT_EQ(params.getData(), nullptr);
    EXPECT_EQ(dp->execute(&params), 0);
    LibCommand info{};
    info.cmdType = HL_CTRL_CMD_TYPE;
    info.ctrlId = 0x05000003;
    EXPECT_EQ(dp->processLibCommand(&info), HL_ERR_INVALID_CTRL);
    ASSERT_EQ(HbaStub::records().size(), 3u);
    EXPECT_EQ(HbaStub::records()[1].cmd, HL_LIB_CLOSE);
    EXPECT_EQ(HbaStub::records()[1].data, nullptr);
    EXPECT_EQ(HbaStub::records()[2].cmdType, HL_CTRL_CMD_TYPE);
    EXPECT_EQ(HbaStub::records()[2].ctrlId, 0x05000003u);
}

}  // namespace
