// The result rule of the foreign-configuration command: its own success and
// failure texts, the firmware's text of a known status, and a description an
// earlier failure set.
#include <gtest/gtest.h>

#include <string>

#include "commands/raid/foreign/ForeignCp.h"

namespace {

class ExposedForeign : public ForeignCp {
public:
    std::string result(int status, const std::string& text)
    {
        EXPECT_EQ(setResult(status, text), status);
        EXPECT_EQ(NXCliRootCp::rootErrorCode, status);
        return *description;
    }
    void clearDescription() { description->clear(); }
};

TEST(ForeignResult, TextsBySuccessFailureAndFirmwareStatus)
{
    ExposedForeign foreign;
    NXCliRootCp::rootErrorCode = 0;
    struct Case {
        int status;
        const char* given;
        const char* expected;
    } cases[] = {
        {0, "", "Operation on foreign configuration Succeeded"},
        {0, "Couldn't find any foreign Configuration", "Couldn't find any foreign Configuration"},
        // A known firmware status names itself, over the given text too.
        {2, "", "command invalid "},
        {-1, "", "Operation on foreign configuration failed"},
        {2, "Foreign import failed", "command invalid "},
        {-1, "Could not set escrow key", "Could not set escrow key"},
        {255, "Failed to read foreign configuration", "Failed to read foreign configuration"},
    };
    for (const Case& c : cases) {
        NXCliRootCp::rootErrorCode = 0;
        foreign.clearDescription();
        EXPECT_EQ(foreign.result(c.status, c.given), c.expected) << c.status << " " << c.given;
    }
}

TEST(ForeignResult, AnEarlierFailureKeepsItsWording)
{
    ExposedForeign foreign;
    NXCliRootCp::rootErrorCode = 0;
    foreign.result(-1, "Security is not enabled on Controller");
    EXPECT_EQ(foreign.result(-1, ""), "Security is not enabled on Controller");
    // Without an earlier failure the empty text falls back.
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(foreign.result(-1, ""), "Operation on foreign configuration failed");
}

}  // namespace
