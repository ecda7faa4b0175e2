// The drive object's records: each fetched once while it succeeds, and
// asked for again after a failure.
#include <gtest/gtest.h>

#include "MfiRig.h"

namespace {

TEST(PdRecord, FetchedOncePerObjectAndAgainAfterAFailure)
{
    MfiRig rig;
    rig.drive(3).blockSize = 0;
    rig.failDcmd(0x02020000, 0x2D);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, 3, 0xFFFF));
    uint16_t state = 7;
    EXPECT_EQ(pd.getFwState(&state), 0x2D);
    EXPECT_EQ(state, 7);
    uint8_t missing = 0;
    EXPECT_EQ(pd.isPdMissing(&missing), 0);
    EXPECT_EQ(missing, 0);
    uint16_t blockSize = 0;
    ASSERT_EQ(pd.getBlockSize(&blockSize), 0);
    EXPECT_EQ(blockSize, 512);
    pd.startRebuild();
    pd.getFwState(&state);
    EXPECT_EQ(rig.count(0x02020000), 2u);

    // Another object asks for its own copy.
    PdDataMfi again(rig.controller(), new PdIdMfi(255, 255, 3, 0xFFFF));
    again.getFwState(&state);
    EXPECT_EQ(rig.count(0x02020000), 3u);
}

TEST(PdRecord, SummaryRecordForTheServiceableBit)
{
    MfiRig rig;
    rig.failDcmd(0x02020100, 0x0C);
    rig.onDcmd(0x02020100, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.mboxWord(0), 3u);
        EXPECT_EQ(r.length, 32u);
        buffer[16] = 0x04;
        return 0u;
    });
    // The summary record does not need the drive record.
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, 3, 0xFFFF));
    uint8_t serviceable = 9;
    EXPECT_EQ(pd.isPdServiceable(&serviceable), 0x0C);
    EXPECT_EQ(serviceable, 9);
    ASSERT_EQ(pd.isPdServiceable(&serviceable), 0);
    EXPECT_EQ(serviceable, 1);
    ASSERT_EQ(pd.isPdServiceable(&serviceable), 0);
    EXPECT_EQ(rig.count(0x02020100), 2u);
    EXPECT_EQ(rig.count(0x02020000), 0u);
}

}  // namespace
