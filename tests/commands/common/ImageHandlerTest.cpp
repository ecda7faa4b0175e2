// The image handler over built images: the in-memory scan (signature fixed
// by the first component, unknown tags skipped, 64 slots), environment
// values, whole-file reading, and the flash of one component in 32 KiB
// chunks over a recording controller.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "TempDir.h"
#include "base/CmdObject.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "commands/common/FlashSignatures.h"
#include "commands/common/ImageHandler.h"
#include "tests/FirmwareImageBuilder.h"
#include "tests/mfi/RecordingController.h"

namespace {

void load(ImageHandler& handler, const std::vector<uint8_t>& bytes)
{
    handler.imageBuffer = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(handler.imageBuffer.get(), bytes.data(), bytes.size());
    handler.imageSize = static_cast<uint32_t>(bytes.size());
}

TEST(FlashImageFormat, SignatureTableNineteenForTheFileReadersAndTheSignedMarkerLast)
{
    EXPECT_EQ(kFlashSignatureCount, 22u);
    EXPECT_TRUE(isFlashSignature(0xEB000042u, kFileReaderSignatureCount));
    EXPECT_FALSE(isFlashSignature(kSignedImageMarker, kFileReaderSignatureCount));
    EXPECT_TRUE(isFlashSignature(kSignedImageMarker));
    // The default topology's controller speaks one of them.
    EXPECT_TRUE(isFlashSignature(0x3143525Au, kFileReaderSignatureCount));
}

struct ScanCase {
    const char* name;
    FirmwareImageSpec spec;
    // Bytes put before the image (a header found at any aligned offset).
    uint32_t lead;
    uint32_t count;
    std::vector<int32_t> offsets;
};

class FlashImageFormatInMemory : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FlashImageFormatInMemory, FindsTheComponents)
{
    const ScanCase& c = GetParam();
    std::vector<uint8_t> bytes(c.lead, 0);
    std::vector<uint8_t> image = buildFirmwareImage(c.spec);
    bytes.insert(bytes.end(), image.begin(), image.end());
    ImageHandler handler;
    load(handler, bytes);
    ASSERT_EQ(handler.getFlashHeadersInMem(), c.count) << c.name;
    for (size_t i = 0; i < c.offsets.size(); ++i) {
        EXPECT_EQ(handler.slots[i].imageOffset, c.offsets[i]) << c.name << " slot " << i;
        EXPECT_EQ(handler.slots[i].componentStart, handler.slots[i].headerInImage);
    }
}

FirmwareImageSpec twoComponents()
{
    return {flashWord("ZRC1"),
            0,
            0,
            {imageComponent("APP ", "1.0", {}, 2000), imageComponent("BIOS", "1.0", {}, 3000)}};
}

FirmwareImageSpec foreignSecond()
{
    FirmwareImageSpec spec = twoComponents();
    spec.components[1].checkWord = flashWord("ZRA0");
    return spec;
}

FirmwareImageSpec unknownFirst()
{
    return {flashWord("ZRC1"),
            0,
            0,
            {imageComponent("XXXX", "1.0", {}, 1084), imageComponent("APP ", "1.0", {}, 2000)}};
}

FirmwareImageSpec many(int n, uint32_t length)
{
    FirmwareImageSpec spec;
    for (int i = 0; i < n; ++i)
        spec.components.push_back(imageComponent("BIOS", "1.0", {}, length));
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Images, FlashImageFormatInMemory,
    ::testing::Values(ScanCase{"two in a row", twoComponents(), 0, 2, {0, 2000}},
                      ScanCase{"at an aligned offset", twoComponents(), 0x104, 2, {0, 2000}},
                      ScanCase{
                          "probe 0x20", {flashWord("ZRC1"), 0x20, 0, {imageComponent("APP ")}}, 0, 1, {0}},
                      // The first accepted component fixes the signature.
                      ScanCase{"another check word later", foreignSecond(), 0, 1, {0}},
                      // Skipped by a header's length, the next is found.
                      ScanCase{"unknown tag first", unknownFirst(), 0, 1, {0}},
                      ScanCase{"65 components", many(65, 1100), 0, 64, {0, 1100}},
                      ScanCase{"no image", {flashWord("ZRC1"), 0, 4096, {}}, 0, 0, {}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(FlashImageFormat, AHeaderCutByTheEndIsNoComponentAndLengthZeroStopsAt64)
{
    std::vector<uint8_t> bytes(2000, 0);
    uint32_t word = flashWord("ZRC1");
    std::memcpy(bytes.data() + 1000, &word, 4);
    ImageHandler handler;
    load(handler, bytes);
    EXPECT_EQ(handler.getFlashHeadersInMem(), 0u);

    FirmwareImageSpec spec;
    spec.components.push_back(imageComponent("APP ", "1.0", {}, 0));
    std::vector<uint8_t> image = buildFirmwareImage(spec);
    // The builder's length 0 means "as needed": write 0 into the header.
    std::memset(image.data() + offsetof(_FLASH_HDR, length), 0, 4);
    load(handler, image);
    EXPECT_EQ(handler.getFlashHeadersInMem(), 64u);
}

std::vector<uint8_t> block(std::initializer_list<const char*> texts, int32_t lengthDelta = 0)
{
    std::vector<std::string> list(texts.begin(), texts.end());
    std::vector<uint8_t> bytes = image_builder::envBlock(list);
    uint32_t length = flashLoad32(bytes.data()) + lengthDelta;
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

TEST(ImageHandler, EnvValueExactNameFirstMatchAndBounds)
{
    auto value = [](const std::vector<uint8_t>& b, const char* name, uint64_t available = 0) {
        const char* v = ImageHandler::getEnvValue(name, b.data(), available ? available : b.size());
        return v ? std::string(v) : std::string("<none>");
    };
    EXPECT_EQ(value(block({"FWX=1", "FW=7"}), "FW"), "7");
    EXPECT_EQ(value(block({"FW=7", "FW=8"}), "FW"), "7");
    EXPECT_EQ(value(block({"", "FW=7"}), "FW"), "<none>");
    EXPECT_EQ(value(block({"PACKAGE=52.40.0-5300"}), "PACK"), "<none>");
    EXPECT_EQ(value(block({"FW="}), "FW"), "");
    // A length word past the block, or an unterminated text, reads no further.
    std::vector<uint8_t> cut = block({"A=1", "FW=7"}, 1000);
    EXPECT_EQ(value(cut, "FW"), "7");
    std::vector<uint8_t> unterminated = {8, 0, 0, 0, 'F', 'W', '=', '7', '7', '7', '7', '7'};
    EXPECT_EQ(value(unterminated, "FW"), "<none>");
    EXPECT_EQ(value(block({"FW=7"}), "FW", 3), "<none>");
}

TEST(ImageHandler, EnvValueTheBlockOfASlotMustLieInItsComponent)
{
    FirmwareImageSpec spec;
    spec.components.push_back(imageComponent("PBLP"));
    spec.components[0].env = {"BASE_PART_NUMBER=10", "FW=3"};
    std::vector<uint8_t> image = buildFirmwareImage(spec);
    ImageHandler handler;
    load(handler, image);
    ASSERT_EQ(handler.getFlashHeadersInMem(), 1u);
    const uint8_t* env = handler.envBlockOf(0);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(handler.slots[0].envData, env);
    EXPECT_STREQ(ImageHandler::getEnvValue("FW", env, handler.bytesFrom(env)), "3");

    handler.slots[0].header.envOffset = handler.slots[0].header.length - 2;
    EXPECT_EQ(handler.envBlockOf(0), nullptr);
    handler.slots[0].header.envOffset = 0xFFFFFFF0u;
    EXPECT_EQ(handler.envBlockOf(0), nullptr);
}

class ImageHandlerFiles : public TempDirTest {};

TEST_F(ImageHandlerFiles, WholeMissingEmptyOrPastTheBound)
{
    ImageHandler handler;
    testing::internal::CaptureStdout();
    EXPECT_EQ(handler.readFile2Buffer("missing.rom", kInputFileBound), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Image file missing.rom open failed \n\n");
    EXPECT_EQ(handler.imageBuffer, nullptr);

    writeFile("empty.rom", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(handler.readFile2Buffer("empty.rom", kInputFileBound), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    writeFile("image.rom", std::string(70000, 'x'));
    testing::internal::CaptureStdout();
    EXPECT_EQ(handler.readFile2Buffer("image.rom", 69999), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not read file into buffer \n");
    EXPECT_EQ(handler.imageBuffer, nullptr);
    ASSERT_NE(handler.readFile2Buffer("image.rom", 70000), nullptr);
    EXPECT_EQ(handler.imageSize, 70000u);
    EXPECT_EQ(handler.imageBuffer[69999], 'x');
}

TEST(FlashImageBound, ReportedFlashElseTheInputBound)
{
    EXPECT_EQ(flashImageBound(16), uint64_t{16} << 20);
    EXPECT_EQ(flashImageBound(0xFFFF), uint64_t{0xFFFF} << 20);
    EXPECT_EQ(flashImageBound(0), kInputFileBound);
}

class ImageHandlerFlash : public ::testing::Test {
protected:
    ImageHandlerFlash() : cmd(new CmdObject), controller(rec.controller(), cmd)
    {
        for (uint32_t op : {ZR_DCMD_CTRL_FLASH_FW_OPEN, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD,
                            ZR_DCMD_CTRL_FLASH_FW_FLASH, ZR_DCMD_CTRL_FLASH_FW_CLOSE})
            rec.accept(op);
    }

    void image(uint32_t length)
    {
        FirmwareImageSpec spec;
        spec.size = length;
        spec.components.push_back(imageComponent("BQMI", "1.0", {}, length));
        load(handler, buildFirmwareImage(spec));
        ASSERT_EQ(handler.getFlashHeadersInMem(), 1u);
    }

    std::vector<uint32_t> opcodes() const
    {
        std::vector<uint32_t> list;
        for (const auto& call : rec.calls())
            list.push_back(call.opcode);
        return list;
    }

    RecordingController rec;
    CmdObject* cmd;
    ZorOriHwrCpController controller;
    ImageHandler handler;
};

TEST_F(ImageHandlerFlash, ChunksOf32KiBAfterAClose)
{
    struct Case {
        uint32_t length;
        std::vector<std::pair<uint32_t, uint32_t>> chunks;
    };
    for (const Case& c : {Case{40000, {{0, 32768}, {32768, 7232}}}, Case{65536, {{0, 32768}, {32768, 32768}}},
                          Case{1084, {{0, 1084}}}}) {
        rec.forget();
        image(c.length);
        ASSERT_EQ(handler.FlashImage(0, &controller), 0);
        std::vector<uint32_t> expected = {ZR_DCMD_CTRL_FLASH_FW_CLOSE, ZR_DCMD_CTRL_FLASH_FW_OPEN};
        expected.insert(expected.end(), c.chunks.size(), ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD);
        expected.push_back(ZR_DCMD_CTRL_FLASH_FW_FLASH);
        EXPECT_EQ(opcodes(), expected) << c.length;
        EXPECT_EQ(rec.last(ZR_DCMD_CTRL_FLASH_FW_OPEN).mboxWord(0), c.length);
        auto downloads = rec.callsOf(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD);
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            EXPECT_EQ(downloads[i].mboxWord(0), c.chunks[i].first);
            ASSERT_EQ(downloads[i].length, c.chunks[i].second);
            EXPECT_EQ(std::memcmp(downloads[i].sent.data(), handler.imageBuffer.get() + c.chunks[i].first,
                                  c.chunks[i].second),
                      0);
        }
        EXPECT_EQ(rec.last(ZR_DCMD_CTRL_FLASH_FW_FLASH).mboxWord(0), 0u);
    }
}

TEST_F(ImageHandlerFlash, FailuresCloseOnceATransferIsOpen)
{
    image(40000);
    rec.fail(ZR_DCMD_CTRL_FLASH_FW_OPEN, 0x0F);
    EXPECT_EQ(handler.FlashImage(0, &controller), 0x0F);
    EXPECT_EQ(opcodes(), (std::vector<uint32_t>{ZR_DCMD_CTRL_FLASH_FW_CLOSE, ZR_DCMD_CTRL_FLASH_FW_OPEN}));

    rec.forget();
    rec.fail(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, 0x10);
    EXPECT_EQ(handler.FlashImage(0, &controller), 0x10);
    EXPECT_EQ(opcodes(),
              (std::vector<uint32_t>{ZR_DCMD_CTRL_FLASH_FW_CLOSE, ZR_DCMD_CTRL_FLASH_FW_OPEN,
                                     ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, ZR_DCMD_CTRL_FLASH_FW_CLOSE}));

    rec.forget();
    rec.fail(ZR_DCMD_CTRL_FLASH_FW_FLASH, 0x11);
    EXPECT_EQ(handler.FlashImage(0, &controller), 0x11);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), 2u);
    EXPECT_EQ(opcodes().back(), ZR_DCMD_CTRL_FLASH_FW_CLOSE);
}

TEST_F(ImageHandlerFlash, AComponentPastTheImageIsNeverSent)
{
    image(4096);
    handler.slots[0].header.length = 5000;
    EXPECT_EQ(handler.FlashImage(0, &controller), -1);
    EXPECT_EQ(rec.count(), 0u);
    EXPECT_EQ(handler.FlashImage(1, &controller), -1);
}

}  // namespace
