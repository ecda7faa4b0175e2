// The VPD report from image fixtures: region 0's twelve items in order,
// region 1's resource walk, and the images that go to the file raw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/raid/controller/GetVPDCp.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends one item: the tag, the data's length in two bytes with the low byte first, then the
// data. "Board X" with tag 0x82 becomes 0x82, 7, 0 and seven characters. region0 and region1 chain
// such items into 256-byte images for formatVpd, whose result, write flag and report the tests
// check.
void large(Bytes& image, uint8_t tag, const std::string& data)
{
    image.push_back(tag);
    image.push_back(static_cast<uint8_t>(data.size()));
    image.push_back(static_cast<uint8_t>(data.size() >> 8));
    image.insert(image.end(), data.begin(), data.end());
}

// The length takes a single byte, so a value may have at most 255 characters.
std::string keyword(const std::string& name, const std::string& value)
{
    return name + static_cast<char>(value.size()) + value;
}

// Region 0 with the keywords given; end tag as given.
Bytes region0(const std::vector<std::string>& names, uint8_t end = 0x79)
{
    std::string readOnly;
    // RV holds one raw byte, which the report prints in hex, while the other values are text.
    for (const std::string& name : names)
        readOnly += keyword(name, name == "RV" ? std::string(1, '\x42') : "val-" + name);
    Bytes image;
    large(image, 0x82, "Board X");
    large(image, 0x90, readOnly);
    // With all nine keywords this lands at offset 89: 10 bytes of identifier, 3 of item header and
    // 8 x 9 + 4 = 76 of keywords.
    image.push_back(end);
    image.resize(256, 0);
    return image;
}

// Nine keywords, which together with the identifier, the read-only item and the end tag make
// twelve items.
const std::vector<std::string> kTwelve = {"V0", "V1", "V2", "V3", "V4", "V5", "V6", "V7", "RV"};

TEST(GetVpd, RegionZeroWithAllItems)
{
    GetVPDCp cp;
    bool write = true;
    Bytes image = region0(kTwelve);
    EXPECT_EQ(cp.formatVpd(image.data(), 0, write), 0);
    EXPECT_TRUE(write);
    const std::string& report = cp.getReport();
    EXPECT_NE(report.find("Product Name     : Board X\n"), std::string::npos);
    EXPECT_NE(report.find("V0               : val-V0\n"), std::string::npos);
    EXPECT_NE(report.find("V7               : val-V7\n"), std::string::npos);
    EXPECT_NE(report.find("RV               : 0x42\n" + std::string(59, '-') + "\n"), std::string::npos);
    EXPECT_EQ(report.find(std::string(76, '*') + "\n"), 0u);
}

TEST(GetVpd, RegionZeroOutOfLayoutIsRaw)
{
    GetVPDCp cp;
    bool write = true;
    std::vector<std::string> swapped = kTwelve;
    swapped[2] = "V3";
    // A result of 1 with the flag still true marks an image to be written raw. The temporary image
    // lives until the call returns, so its pointer stays valid.
    EXPECT_EQ(cp.formatVpd(region0(swapped).data(), 0, write), 1);
    EXPECT_EQ(cp.formatVpd(region0(kTwelve, 0x78).data(), 0, write), 1);
    Bytes wrongTag = region0(kTwelve);
    wrongTag[0] = 0x90;
    EXPECT_EQ(cp.formatVpd(wrongTag.data(), 0, write), 1);
    EXPECT_TRUE(write);
    // Lower-case keywords pass the check.
    std::vector<std::string> lower = kTwelve;
    lower[4] = "v4";
    EXPECT_EQ(cp.formatVpd(region0(lower).data(), 0, write), 0);
}

TEST(GetVpd, LengthsPastTheImageStayInside)
{
    GetVPDCp cp;
    bool write = true;
    Bytes image(256, 0xFF);
    image[0] = 0x82;
    // Together with the next byte this gives 0xFFF0, or 65520 bytes, in an image of 256.
    image[1] = 0xF0;
    image[2] = 0xFF;  // an identifier far longer than the image
    EXPECT_EQ(cp.formatVpd(image.data(), 0, write), 1);
    EXPECT_EQ(cp.formatVpd(image.data(), 1, write), 0);
    EXPECT_LT(cp.getReport().size(), GetVPDCp::kReportSize);
    // Unprintable bytes of the identifier are replaced.
    EXPECT_EQ(cp.getReport().find('\xFF'), std::string::npos);
}

Bytes region1(const std::string& keywords, uint8_t end)
{
    Bytes image;
    large(image, 0x82, "MPB copy");
    large(image, 0x91, keywords);
    image.push_back(end);
    image.resize(256, 0xFF);
    return image;
}

TEST(GetVpd, RegionOneWalk)
{
    GetVPDCp cp;
    bool write = true;
    // Upper and lower case differ in this region: "rv" is printed as text, "RV" as a hex byte.
    Bytes image = region1(keyword("PN", "P-1") + keyword("rv", "up") + keyword("RV", "\x07"), 0x78);
    EXPECT_EQ(cp.formatVpd(image.data(), 1, write), 0);
    EXPECT_TRUE(write);
    const std::string& report = cp.getReport();
    EXPECT_NE(report.find("\n Product Name   : MPB copy "), std::string::npos);
    EXPECT_NE(report.find("\n PN             : P-1"), std::string::npos);
    EXPECT_NE(report.find("\n rv             : up"), std::string::npos);
    EXPECT_NE(report.find("\n RV             : 0x07 "), std::string::npos);
    EXPECT_NE(report.find("\n" + std::string(79, '-') + "\n"), std::string::npos);
    // An end tag the walk does not know gives 1, but the flag stays true.
    EXPECT_EQ(cp.formatVpd(region1(keyword("PN", "P-1"), 0x10).data(), 1, write), 1);
    EXPECT_TRUE(write);
}

TEST(GetVpd, RegionOneUnprogrammedWritesNothing)
{
    GetVPDCp cp;
    bool write = true;
    Bytes blank(256, 0xFF);
    EXPECT_EQ(cp.formatVpd(blank.data(), 1, write), 1);
    EXPECT_FALSE(write);
    EXPECT_TRUE(cp.isNotProgrammed());
    write = true;
    // The flag for an unprogrammed region belongs to the latest call, so a region other than 0 and
    // 1 clears it again while still writing nothing.
    EXPECT_EQ(cp.formatVpd(blank.data(), 2, write), 0);
    EXPECT_FALSE(write);
    EXPECT_FALSE(cp.isNotProgrammed());
}

}  // namespace
