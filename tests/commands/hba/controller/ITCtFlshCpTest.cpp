// The HBA flash checks: file kinds by their signature words, heads cut
// short, both checksums, the noreset matrix, the option precedence and the
// result texts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/hba/controller/ITCtFlshCp.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = ITCtFlshCp::FileKind;

void putWord(Bytes& b, size_t at, uint32_t w)
{
    if (b.size() < at + 4)
        b.resize(at + 4, 0);
    std::memcpy(&b[at], &w, 4);
}

Bytes words(std::initializer_list<uint32_t> list, size_t size = 64)
{
    Bytes b(size, 0);
    size_t at = 0;
    for (uint32_t w : list) {
        putWord(b, at, w);
        at += 4;
    }
    return b;
}

TEST(ITCtFlshCp, FileKindsBySignature)
{
    Bytes brisa = words({0xEB000042});
    std::memcpy(&brisa[16], "CBB ", 4);
    Bytes noCbb = words({0xEB000042});
    struct Case {
        const char* name;
        Bytes image;
        Kind kind;
    } cases[] = {
        {"brisa", brisa, Kind::Brisa},
        {"0xEB000042 without CBB", noCbb, Kind::None},
        {"package", words({0x5ABC1234, 0x5ADE5678}), Kind::Package},
        {"full signature", words({0xEA000000, 0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA}), Kind::FullSignature},
        {"masked 0", words({0x12345678, 0x5AEAA500}), Kind::MaskedSignature},
        {"masked 1", words({0x12345678, 0x5AEAA501}), Kind::MaskedSignature},
        {"masked 2", words({0x12345678, 0x00000002}), Kind::None},
        {"three bytes", Bytes{1, 2, 3}, Kind::None},
        {"one word", Bytes{0x34, 0x12, 0xBC, 0x5A}, Kind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ITCtFlshCp::fileKind(c.image), c.kind) << c.name;
}

TEST(ITCtFlshCp, HeadsOutsideTheFileGiveNoVersions)
{
    ITCtFlshCp::Versions v;
    Bytes masked = words({0, 0});
    putWord(masked, 44, 40);  // header at 40: its version at 60, NVDATA at 64
    EXPECT_FALSE(ITCtFlshCp::imageVersions(Kind::MaskedSignature, masked, &v));
    putWord(masked, 64, 0x0E020000);
    putWord(masked, 60, 0x1D000000);
    ASSERT_TRUE(ITCtFlshCp::imageVersions(Kind::MaskedSignature, masked, &v));
    EXPECT_EQ(v.firmwareMajor, 29u);
    EXPECT_EQ(v.nvdata, 0x0E02u);
    Bytes brisa = words({0xEB000042});
    putWord(brisa, 24, 0xFFFFFFF0);
    EXPECT_FALSE(ITCtFlshCp::imageVersions(Kind::Brisa, brisa, &v));
    EXPECT_FALSE(ITCtFlshCp::imageVersions(Kind::Package, Bytes(15, 0), &v));
}

TEST(ITCtFlshCp, ChecksumsOverWholeWordsAndBytes)
{
    // 4n + 3 bytes: the trailing three are not summed.
    Bytes image = words({5, 0u - 5u}, 8);
    image.insert(image.end(), {9, 9, 9});
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::MaskedSignature, image));
    image[0] = 6;
    EXPECT_FALSE(ITCtFlshCp::checksumValid(Kind::FullSignature, image));
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::Package, Bytes{0x80, 0x80}));
    EXPECT_FALSE(ITCtFlshCp::checksumValid(Kind::Package, Bytes{0x80, 0x81}));
    EXPECT_TRUE(ITCtFlshCp::checksumValid(Kind::Brisa, Bytes{1}));
}

TEST(ITCtFlshCp, NoresetMatrix)
{
    ITCtFlshCp::Versions running;
    running.nvdata = 0x0E00;
    auto checks = [](bool package, bool down, bool packageDown, bool same, uint32_t nvdata) {
        ITCtFlshCp::Checks c;
        c.package = package;
        c.downgrade = down;
        c.packageDowngrade = packageDown;
        c.sameMajor = same;
        c.imageNvdata = nvdata;
        return c;
    };
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(true, false, true, false, 0), 15, running),
              "noreset option is not allowed during package downgrade.");
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(true, false, false, false, 0), 15, running), "");
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(false, true, false, false, 0), 16, running),
              "noreset option is not allowed during firmware downgrade");
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(false, false, false, true, 0x0D00), 15, running),
              "NVDATA mismatch found.noreset option is not allowed");
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(false, false, false, true, 0x0D00), 16, running), "");
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(false, false, false, true, 0x0E00), 15, running), "");
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(checks(false, false, false, false, 0), 15, running), "");
    // An invalid controller and an option-ROM download are never refused.
    ITCtFlshCp::Checks invalid = checks(false, true, false, false, 0);
    invalid.valid = false;
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(invalid, 15, running), "");
    ITCtFlshCp::Checks rom = checks(false, true, false, false, 0);
    rom.firmware = false;
    EXPECT_EQ(ITCtFlshCp::noresetRefusal(rom, 15, running), "");
}

TEST(ITCtFlshCp, ImageTypePrecedence)
{
    EXPECT_EQ(ITCtFlshCp::imageType(true, true, true, false), 1);
    EXPECT_EQ(ITCtFlshCp::imageType(false, true, true, false), 3);
    EXPECT_EQ(ITCtFlshCp::imageType(false, false, true, false), 2);
    EXPECT_EQ(ITCtFlshCp::imageType(true, false, false, true), 5);
    EXPECT_EQ(ITCtFlshCp::imageType(false, false, false, false), 0);
}

TEST(ITCtFlshCp, ResultRows)
{
    bool ok = true;
    EXPECT_EQ(ITCtFlshCp::resultText(nullptr, 0x4002, &ok),
              "Controller is busy. Please retry after sometime");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ITCtFlshCp::resultText(nullptr, 17, &ok), "Corrupt Image\n");
    EXPECT_EQ(ITCtFlshCp::resultText(nullptr, 0x1234, &ok), "Flash failed.");
    ITCtFlshCp::resultText(nullptr, 0x8160, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ITCtFlshCp::retrieveHLErrorStringForFWDownload(0x800A), "Invalid controller\n");
    for (int status : {0x810F, 0x8110, 0x8160, 0x4002, 0x7777})
        EXPECT_EQ(ITCtFlshCp::retrieveHLErrorStringForFWDownload(status), "Download Complete flash Failed\n");
}

}  // namespace
