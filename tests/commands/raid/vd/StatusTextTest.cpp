// The status texts the drive-group, free-space and delete processors leave
// for the result block: their own success and failure texts, the firmware's
// text of a status, and a description set before.
#include <gtest/gtest.h>

#include <string>

#include "commands/raid/vd/CpDelVD.h"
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

class ExposedDelVD : public CpDelVD {
public:
    const std::string& description() const { return *NXCliRootCp::description; }
    // The kind: VD, EPD or JBOD.
    std::string described(int status, const std::string& message, const char* kind)
    {
        std::string k = kind;
        rootOutputDone = false;
        testing::internal::CaptureStdout();
        int returned = updateStatus(status, message, k == "VD", k != "JBOD");
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(returned, status);
        EXPECT_TRUE(rootOutputDone);
        EXPECT_NE(printed.find("Description = "), std::string::npos);
        return description();
    }
};

TEST(DeleteStatusText, EachKindItsTextsPrintedAtOnce)
{
    ExposedDelVD d;
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(d.described(0, "", "VD"), "Delete VD succeeded");
    EXPECT_EQ(d.described(0, "", "EPD"), "Delete EPD succeeded");
    EXPECT_EQ(d.described(0, "", "JBOD"), "Delete JBOD succeeded");
    EXPECT_EQ(d.described(0, "Configuration cleared successfully", "VD"),
              "Configuration cleared successfully");
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(d.described(-1, "", "EPD"), "Delete EPD failed");
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(d.described(-1, "", "JBOD"), "Delete JBOD failed");
    // A firmware text replaces a given message, and stands for an empty one.
    EXPECT_EQ(d.described(12, "Delete VD failed", "VD"), "device does not exist");
    NXCliRootCp::rootErrorCode = 0;
    EXPECT_EQ(d.described(102, "", "VD"), "LD Cached data is present on a (this) SSCD");
    // A status without a text keeps the message.
    EXPECT_EQ(d.described(-2, "Failed disassociating VD from OS", "VD"), "Failed disassociating VD from OS");
    // An earlier failure's description stays.
    EXPECT_EQ(d.described(-1, "", "VD"), "Failed disassociating VD from OS");
}

}  // namespace
