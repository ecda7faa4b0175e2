// The status texts the drive-group and free-space processors leave for the
// result block: their own success and failure texts, the firmware's text of
// a status, and a description set before.
#include <gtest/gtest.h>

#include <string>

#include "commands/raid/vd/CpShowDgrp.h"
#include "commands/raid/vd/CpShowFreeSpc.h"

namespace {

template <typename Processor>
struct Texts {
    Processor processor;
    std::string described(int status, const std::string& message)
    {
        int returned = processor.updateStatus(status, message);
        EXPECT_EQ(returned, status);
        EXPECT_EQ(NXCliRootCp::rootErrorCode, status);
        return processor.description();
    }
};

class ExposedDgrp : public CpShowDgrp {
public:
    const std::string& description() const { return *NXCliRootCp::description; }
};

class ExposedFreeSpc : public CpShowFreeSpc {
public:
    const std::string& description() const { return *NXCliRootCp::description; }
};

TEST(DriveGroupStatusText, OwnTextsFirmwareTextsAndAnEarlierDescription)
{
    Texts<ExposedDgrp> t;
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(t.described(0, ""), "Show Drive Group Succeeded");
    // 255 has no firmware text.
    EXPECT_EQ(t.described(255, ""), "Show Drive Group Failed");
    EXPECT_EQ(t.described(-1, "Mirroring feature is not supported"), "Mirroring feature is not supported");
    // A firmware text replaces a given message.
    EXPECT_EQ(t.described(12, "anything"), "device does not exist");
    // With a status already failed, its description stays.
    EXPECT_EQ(t.described(9, ""), "device does not exist");
}

TEST(FreeSpaceStatusText, OwnTextsFirmwareTextsAndAnEarlierDescription)
{
    Texts<ExposedFreeSpc> t;
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(t.described(0, ""), "Show Freespace Succeeded");
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(t.described(255, ""), "Show Freespace Failed");
    EXPECT_EQ(t.described(13, "given"), "disk doesn't have enough capacity");
    EXPECT_EQ(t.described(0, "No FreeSpace found"), "No FreeSpace found");
}

}  // namespace
