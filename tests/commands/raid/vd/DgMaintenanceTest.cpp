// The choices of the drive-group commands that need no controller: the
// transport options of the spare switches, the mirror's src values, the
// result texts, and the entries of the all-drive bad-block record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/raid/vd/BbmtCp.h"
#include "commands/raid/vd/MirrorCp.h"
#include "commands/raid/vd/SetDgCp.h"
#include "records/mfi/ZrLdRequests.h"

namespace {

struct TransportCase {
    bool edhspGiven, edhspOn, sdhspGiven, sdhspOn, exclusive;
    bool accepted;
    uint8_t options;
};

TEST(SetDgCp, TransportOptionsFromTheSpareSwitches)
{
    const TransportCase cases[] = {
        {false, false, false, false, false, true, 0},  // neither given: all spares
        {false, false, false, false, true, true, 0},
        {true, false, false, false, false, true, 1},  // EDHSP=off alone: none
        {true, true, false, false, true, true, 2},    // EDHSP=on alone: the exclusive ones
        {true, true, true, true, true, true, 0},      // both on
        {true, false, true, false, true, true, 1},    // both off
        {false, false, true, true, false, true, 0},   // SDHSP=on alone, no exclusive spare
        {false, false, true, true, true, false, 0},   // ... refused with one
        {true, false, true, true, true, false, 0},
    };
    for (const TransportCase& c : cases) {
        uint8_t options = 0xEE;
        bool accepted = SetDgCp::transportOptions(c.edhspGiven, c.edhspOn, c.sdhspGiven, c.sdhspOn,
                                                  c.exclusive, &options);
        EXPECT_EQ(accepted, c.accepted)
            << c.edhspGiven << c.edhspOn << c.sdhspGiven << c.sdhspOn << c.exclusive;
        if (accepted) {
            EXPECT_EQ(options, c.options) << c.edhspGiven << c.edhspOn << c.sdhspGiven << c.sdhspOn;
        }
    }
}

class ResultText : public SetDgCp {
public:
    const std::string& text() const { return *description; }
};

class MirrorText : public MirrorCp {
public:
    const std::string& text() const { return *description; }
};

TEST(SetDgCp, ResultStatusTexts)
{
    ResultText cp;
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(cp.setResultStatus(0, ""), 0);
    EXPECT_EQ(cp.text(), "Set Security Succeeded");
    EXPECT_EQ(cp.setResultStatus(0, "Success"), 0);
    EXPECT_EQ(cp.text(), "Success");
    // A status without a firmware text keeps the given one, or the fallback.
    EXPECT_EQ(cp.setResultStatus(-1, "Some of the mentioned drive groups doesn't support specified property"),
              -1);
    EXPECT_EQ(cp.text(), "Some of the mentioned drive groups doesn't support specified property");
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(cp.setResultStatus(255, ""), 255);
    EXPECT_EQ(cp.text(), "Set Security Failed");
    // The firmware's text of a known status stands over a given text.
    cp.setResultStatus(3, "given");
    EXPECT_NE(cp.text(), "given");
    NXCliRootCp::rootErrorCode = 0;
}

TEST(MirrorCp, ResultStatusTexts)
{
    MirrorText cp;
    NXCliRootCp::rootErrorCode = 0;
    cp.setResultStatus(0, "");
    EXPECT_EQ(cp.text(), "Split mirror Succeeded");
    cp.setResultStatus(-1, "");
    EXPECT_EQ(cp.text(), "Split Mirror Failed");
    NXCliRootCp::rootErrorCode = 0;
}

TEST(MirrorCp, SourceValuesAreReadWhole)
{
    EXPECT_EQ(MirrorCp::sourceMode("0"), 0);
    EXPECT_EQ(MirrorCp::sourceMode("1"), 1);
    EXPECT_EQ(MirrorCp::sourceMode("2"), 2);
    for (const char* refused : {"3", "256", "257", "259", "-1", "", "1x", "99999999999"})
        EXPECT_EQ(MirrorCp::sourceMode(refused), -1) << refused;
}

TEST(BbmtCp, EntriesByTargetId)
{
    std::vector<uint8_t> record(kZrBbmLogListSize, 0);
    ZR_LD_BBM_LOG_INFO info{};
    info.corrected = 7;
    info.uncorrected = 0x100000001ULL;
    std::memcpy(record.data() + 8 + 32 * 3, &info, sizeof info);
    uint64_t corrected = 1;
    uint64_t uncorrected = 1;
    ASSERT_TRUE(BbmtCp::entryOf(record.data(), record.size(), 3, &corrected, &uncorrected));
    EXPECT_EQ(corrected, 7u);
    EXPECT_EQ(uncorrected, 0x100000001ULL);
    ASSERT_TRUE(BbmtCp::entryOf(record.data(), record.size(), 2, &corrected, &uncorrected));
    EXPECT_EQ(corrected + uncorrected, 0u);
    // An entry past a short answer is not read.
    EXPECT_FALSE(BbmtCp::entryOf(record.data(), 8 + 32 * 3, 3, &corrected, &uncorrected));
    EXPECT_FALSE(BbmtCp::entryOf(nullptr, 0, 0, &corrected, &uncorrected));
}

}  // namespace
