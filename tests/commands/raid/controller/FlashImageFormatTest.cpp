// The controller flash's file readers over built images: the four probes
// per 64 KiB block and the first match only, the header walk and its size
// rule, component kinds, environment blocks counted from the block, and
// the version order.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "commands/common/FlashSignatures.h"
#include "commands/raid/controller/CtFlshCp.h"
#include "tests/FirmwareImageBuilder.h"
#include "tests/TempDir.h"

namespace {

// An image of one component whose header lies at offset in a 64 KiB file.
std::vector<uint8_t> headerAt(uint32_t offset, const char* tag = "APP ")
{
    FirmwareImageSpec spec;
    spec.probe = offset;
    spec.size = 65536;
    spec.components.push_back(imageComponent(tag));
    if (offset + kFlashHeaderSize > 65536) {
        // Near the end of the block the header reaches into the next one.
        spec.size = 131072;
    }
    return buildFirmwareImage(spec);
}

TEST(FlashImageFormat, OnlyTheFourProbeOffsetsOfABlock)
{
    for (uint32_t offset : {0u, 0x20u, 0x2020u, 0xFF80u, 0x24u, 0x104u, 0x1000u}) {
        std::vector<uint8_t> image = headerAt(offset);
        uint32_t at = 0;
        auto header =
            CtFlshCp::findFlashHdr(image, 0, static_cast<uint32_t>(image.size()), kFlashKindAny, &at);
        bool probe = offset == 0 || offset == 0x20 || offset == 0x2020 || offset == 0xFF80;
        ASSERT_EQ(header != nullptr, probe) << std::hex << offset;
        if (probe) {
            EXPECT_EQ(at, offset);
            EXPECT_EQ(std::memcmp(header->tag, "APP ", 4), 0);
        }
    }
}

TEST(FlashImageFormat, TheFirstMatchingProbeOfABlockHidesTheOthers)
{
    // A BIOS header at 0 and an application header at 0x2020 of one block.
    std::vector<uint8_t> image = headerAt(0x2020, "APP ");
    std::vector<uint8_t> other = headerAt(0, "BIOS");
    std::memcpy(image.data(), other.data(), kFlashHeaderSize);
    EXPECT_EQ(CtFlshCp::findFlashHdr(image, 0, 65536, kFlashKindApp), nullptr);
    EXPECT_NE(CtFlshCp::findFlashHdr(image, 0, 65536, kFlashKindBios), nullptr);
    // Kinds without a tag find nothing.
    for (uint32_t kind : {7u, 8u, 9u, 10u, 12u})
        EXPECT_EQ(CtFlshCp::findFlashHdr(image, 0, 65536, kind), nullptr) << kind;
    // A word that is only in the in-memory table is no header here.
    std::vector<uint8_t> signedImage = headerAt(0);
    std::memcpy(signedImage.data(), &kSignedImageMarker, 4);
    EXPECT_EQ(CtFlshCp::findFlashHdr(signedImage, 0, 65536, kFlashKindAny), nullptr);
}

TEST(FlashImageFormat, TheWalkTakesEveryComponentAndRefusesOddSizes)
{
    FirmwareImageSpec spec;
    spec.components = {imageComponent("APP ", "1.0", {}, 40000), imageComponent("BIOS", "2.0", {}, 30000),
                       imageComponent("NVDT")};
    std::vector<uint8_t> image = buildFirmwareImage(spec);
    ASSERT_EQ(image.size(), 131072u);
    CtFlshCp cp;
    ASSERT_EQ(cp.findFlashHdrList(image, 131072), 0);
    ASSERT_EQ(cp.flashHdrList.size(), 3u);
    EXPECT_EQ(cp.flashHdrBlock, (std::vector<uint32_t>{0, 40000, 70000}));
    EXPECT_EQ(std::memcmp(cp.flashHdrList[2]->tag, "NVDT", 4), 0);

    struct Case {
        uint32_t size;
        uint8_t type;
        int result;
    };
    std::vector<uint8_t> zeros(100000, 0);
    for (Case c : {Case{0, 0, 1}, Case{65536, 0, 1}, Case{100000, 0, 1}}) {
        CtFlshCp empty;
        empty.fwType = c.type;
        EXPECT_EQ(empty.findFlashHdrList(std::span<const uint8_t>(zeros.data(), c.size), c.size), c.result)
            << c.size;
    }
    spec.size = 100000;
    std::vector<uint8_t> odd = buildFirmwareImage(spec);
    CtFlshCp typeZero;
    EXPECT_EQ(typeZero.findFlashHdrList(odd, 100000), 1);
    CtFlshCp typeOne;
    typeOne.fwType = 1;
    EXPECT_EQ(typeOne.findFlashHdrList(odd, 100000), 0);

    // A length that does not reach past its header refuses the image.
    std::memset(image.data() + offsetof(_FLASH_HDR, length), 0, 4);
    CtFlshCp stalled;
    EXPECT_EQ(stalled.findFlashHdrList(image, 131072), 1);
}

TEST(FlashImageFormat, EnvironmentBlocksCountFromTheBlockOfTheirHeader)
{
    for (uint32_t probe : {0u, 0x20u}) {
        FirmwareImageSpec spec;
        spec.probe = probe;
        spec.components = {imageComponent("BIOS"),
                           imageComponent("APP ", "5.4", {"X=1", "PACKAGE=52.40.0-5300"})};
        std::vector<uint8_t> image = buildFirmwareImage(spec);
        uint32_t length = 0;
        // The application is in the first block, behind the BIOS: the first
        // candidate of the block is the BIOS header, so none is found.
        EXPECT_EQ(CtFlshCp::readFlashImgEnvData(image, 65536, kFlashKindApp, &length), nullptr);
        spec.components.erase(spec.components.begin());
        image = buildFirmwareImage(spec);
        auto texts = CtFlshCp::readFlashImgEnvData(image, 65536, kFlashKindApp, &length);
        ASSERT_NE(texts, nullptr) << probe;
        EXPECT_STREQ(ImageHandler::findEnvText("PACKAGE", texts.get(), length), "52.40.0-5300");
        EXPECT_EQ(CtFlshCp::readFlashImgEnvData(image, 65536, kFlashKindAny, &length), nullptr);
        // A block whose length leaves the image is not read.
        _FLASH_HDR header;
        std::memcpy(&header, image.data() + probe, sizeof header);
        uint32_t huge = 0xFFFFFF00u;
        std::memcpy(image.data() + header.envOffset, &huge, 4);
        EXPECT_EQ(CtFlshCp::readFlashImgEnvData(image, 65536, kFlashKindApp, &length), nullptr);
    }
}

class FlashImageFile : public TempDirTest {};

TEST_F(FlashImageFile, SizeOfARegularFileItselfOrThroughALink)
{
    {
        std::ofstream("app.rom", std::ios::binary) << std::string(70000, 'x');
    }
    std::ofstream("empty.rom").close();
    ASSERT_EQ(symlink("app.rom", "link.rom"), 0);
    ASSERT_EQ(symlink("/dev/null", "device.rom"), 0);
    EXPECT_EQ(CtFlshCp::getFileSize("app.rom"), 70000u);
    EXPECT_EQ(CtFlshCp::getFileSize("link.rom"), 70000u);
    EXPECT_EQ(CtFlshCp::getFileSize("empty.rom"), 0u);
    // No image: nothing there, a device, a link to one, a directory.
    EXPECT_EQ(CtFlshCp::getFileSize("/nonexistent/app.rom"), 0xFFFFFFFFu);
    EXPECT_EQ(CtFlshCp::getFileSize("/dev/null"), 0xFFFFFFFFu);
    EXPECT_EQ(CtFlshCp::getFileSize("device.rom"), 0xFFFFFFFFu);
    EXPECT_EQ(CtFlshCp::getFileSize("."), 0xFFFFFFFFu);
}

TEST(FlashImageFormat, CompareVersionFirstDifferingFieldThenMoreFields)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (Case c : {Case{"5.220.02-3691", "5.220.02-3690", 1}, Case{"1.2", "1.2.0", -1},
                   Case{"1.2.0", "1.2", 1}, Case{"1.10", "1.9", 1}, Case{"24.21.0", "24.21.0", 0},
                   Case{"1.2", "1-2", 0}, Case{"52.30.0-5220", "52.40.0-5300", -1}, Case{"", "", 0},
                   Case{"", "1", -1}, Case{"5.400.01-4100", "5.300.02-4010", 1}}) {
        int16_t r = CtFlshCp::CompareVersion(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Fields are kept to 16 bits.
    EXPECT_EQ(CtFlshCp::CompareVersion("65537", "1"), 0);
    // Texts are cut to 127 characters.
    std::string longA(127, '1');
    EXPECT_EQ(CtFlshCp::CompareVersion((longA + ".5").c_str(), (longA + ".4").c_str()), 0);
}

}  // namespace
