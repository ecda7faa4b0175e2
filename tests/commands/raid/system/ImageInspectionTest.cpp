// show file= of controller images over built files: the header scan (the
// first signature fixes the board, unknown tags, 64 slots, lengths that
// cannot be a component's), the rows by tag, the package version, the
// environment search, the failures, and texts from the file made printable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageInspectionFixture.h"
#include "commands/common/FlashSignatures.h"
#include "commands/raid/system/ShowSystemCp.h"
#include "tests/FirmwareImageBuilder.h"
#include "tests/HbaImageBuilder.h"

namespace {

class ImageInspection : public ImageInspectionTest {};

FirmwareImageSpec image(std::vector<ImageComponentSpec> components, uint32_t checkWord = flashWord("ZRC1"))
{
    FirmwareImageSpec spec;
    spec.checkWord = checkWord;
    spec.components = std::move(components);
    return spec;
}

void put32(std::vector<uint8_t>& bytes, uint64_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST_F(ImageInspection, RowsByTag)
{
    ImageComponentSpec sbr = imageComponent("SBR", "2.01");
    sbr.sbrPnp = sbrPnpBlock({{0, 0x00161000}, {3, 0xDEADBEEF}, {11, 0x94601028}});
    std::vector<ImageComponentSpec> components = {
        sbr,
        imageComponent("APP ", "5.400.01-4100", {"BUILD=1", "PACKAGE=52.40.0-5300"}),
        imageComponent("CTLR", "ctlr 1"),
        imageComponent("BCON", "bcon 1"),
        imageComponent("BIOS", "7.40.00.0 \t  "),
        imageComponent("HIIM", "hiim 1  "),
        imageComponent("PCLI", "pcli 1"),
        imageComponent("BOOT", "boot 1"),
        imageComponent("NVDT", "nvdt 1"),
        imageComponent("BTBL", "btbl 1"),
        imageComponent("PSIC", "psic 1"),
        imageComponent("CBB ", "cbb 1"),
        imageComponent("PBLP", "pblp 1"),
    };
    Inspection r = inspect(buildFirmwareImage(image(components)));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.description(), "None");
    EXPECT_EQ(r.rows(), (Rows{"SBR=2.01", "PnP ID=1000_0016_1028_9460", "APP =5.400.01-4100", "CTLR=ctlr 1",
                              "BCON", "BIOS=7.40.00.0", "HIIM=hiim 1  ", "PCLI=pcli 1", "BOOT", "NVDT=nvdt 1",
                              "BTBL=btbl 1", "PSIC", "CBB =cbb 1", "PBLP=pblp 1"}));
    EXPECT_EQ(r.package(), "52.40.0-5300");
    // The package version comes before the rows.
    EXPECT_EQ(r.response.begin().key(), "Firmware Package Version");
}

TEST_F(ImageInspection, PackageVersion)
{
    struct Case {
        const char* name;
        FirmwareImageSpec spec;
        const char* package;
    };
    const Case cases[] = {
        {"two headers, no PACKAGE", image({imageComponent("APP ", "1"), imageComponent("BIOS", "2")}), "NA"},
        {"the search stops at an empty text",
         image({imageComponent("APP ", "1", {"A=1", "", "PACKAGE=9"}), imageComponent("BIOS", "2")}), "NA"},
        {"a name that only begins like it",
         image({imageComponent("APP ", "1", {"PACKAGES=8", "PACKAGE=9"}), imageComponent("BIOS", "2")}), "9"},
        {"the last application wins",
         image({imageComponent("APP ", "1", {"PACKAGE=1"}), imageComponent("APP ", "2", {"PACKAGE=2"})}),
         "2"},
        {"one signed application header only",
         image({imageComponent("APP ", "1", {"PACKAGE=1"})}, kSignedImageMarker), "(none)"},
    };
    for (const Case& c : cases) {
        Inspection r = inspect(buildFirmwareImage(c.spec));
        EXPECT_EQ(r.rc, 0) << c.name;
        EXPECT_EQ(r.package(), c.package) << c.name;
    }
}

TEST_F(ImageInspection, HeaderScan)
{
    // A second board's header after the first board's is not found.
    FirmwareImageSpec boards =
        image({imageComponent("APP ", "1"), imageComponent("BIOS", "2"), imageComponent("NVDT", "3")});
    boards.components[1].checkWord = flashWord("ZRA0");
    EXPECT_EQ(inspect(buildFirmwareImage(boards)).rows(), (Rows{"APP =1", "NVDT=3"}));

    // An unknown tag is skipped by a header and fixes no board.
    FirmwareImageSpec unknown = image(
        {imageComponent("XXXX", "0", {}, 1084), imageComponent("APP ", "1"), imageComponent("BIOS", "2")});
    unknown.components[0].checkWord = flashWord("ZRA0");
    EXPECT_EQ(inspect(buildFirmwareImage(unknown)).rows(), (Rows{"APP =1", "BIOS=2"}));

    // More than 64 components: the first 64.
    std::vector<ImageComponentSpec> many;
    for (int i = 0; i < 70; ++i)
        many.push_back(imageComponent("NVDT", std::to_string(i).c_str()));
    Rows listed = inspect(buildFirmwareImage(image(many))).rows();
    ASSERT_EQ(listed.size(), 64u);
    EXPECT_EQ(listed.back(), "NVDT=63");

    // A header that the end of the file cuts ends the scan; so does a file
    // whose length is no multiple of four.
    std::vector<uint8_t> cut =
        buildFirmwareImage(image({imageComponent("APP ", "1"), imageComponent("BIOS", "2")}));
    std::vector<uint8_t> tail = {0x5A, 0x52, 0x43, 0x31, 'B', 'I'};
    cut.insert(cut.end(), tail.begin(), tail.end());
    EXPECT_EQ(inspect(cut).rows(), (Rows{"APP =1", "BIOS=2"}));
}

TEST_F(ImageInspection, ComponentLengthsThatCannotBeAComponentsMoveTheScanByAWord)
{
    for (uint32_t length : {0u, 100u, 1083u, 0xFFFFFFF0u}) {
        std::vector<uint8_t> bytes =
            buildFirmwareImage(image({imageComponent("APP ", "1"), imageComponent("BIOS", "2")}));
        put32(bytes, offsetof(_FLASH_HDR, length), length);
        EXPECT_EQ(inspect(bytes).rows(), (Rows{"APP =1", "BIOS=2"})) << length;
    }
}

TEST_F(ImageInspection, TextsFromTheFile)
{
    ImageComponentSpec outside = imageComponent("NVDT", "");
    outside.versionOffset = 0xFFFFFFF0u;
    ImageComponentSpec past = imageComponent("CTLR", "");
    past.versionOffset = 1083;
    FirmwareImageSpec spec = image({imageComponent("APP ", "1.0\x1b[2J\x7f", {"PACKAGE=p\x07q"}),
                                    imageComponent("BIOS", std::string(60, 'b').c_str()), outside, past});
    Inspection r = inspect(buildFirmwareImage(spec));
    EXPECT_EQ(r.rows(), (Rows{"APP =1.0?[2J?", "BIOS=" + std::string(49, 'b'), "NVDT=", "CTLR="}));
    EXPECT_EQ(r.package(), "p?q");
}

TEST_F(ImageInspection, SbrPnpIds)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint32_t>> entries;
        const char* pnp;
    };
    const Case cases[] = {
        {"both indexes", {{0, 0x00161000}, {11, 0x94601028}}, "1000_0016_1028_9460"},
        {"no index 11", {{0, 0x00161000}}, "1000_0016_0000_0000"},
        {"a later entry wins",
         {{0, 0x00161000}, {0, 0x00171000}, {0x400 | 11, 0x11112222}},
         "1000_0017_2222_1111"},
        {"index bits 8-9", {{0x100, 0x00161000}, {0x30B, 0x94601028}}, "0000_0000_0000_0000"},
    };
    for (const Case& c : cases) {
        ImageComponentSpec sbr = imageComponent("SBR", "1");
        sbr.sbrPnp = sbrPnpBlock(c.entries);
        Inspection r = inspect(buildFirmwareImage(image({sbr, imageComponent("APP ", "1")})));
        EXPECT_EQ(r.rows().at(1), std::string("PnP ID=") + c.pnp) << c.name;
    }
    // A table that runs past the block is read inside it.
    ImageComponentSpec wide = imageComponent("SBR", "1");
    wide.sbrPnp = sbrPnpBlock({});
    put32(wide.sbrPnp, kSbrPnpTableStartAt, 1278 - kSbrPnpTableBias);
    put32(wide.sbrPnp, kSbrPnpTableEndAt, kSbrPnpTableBias + 2 * kSbrPnpEntrySize);
    EXPECT_EQ(inspect(buildFirmwareImage(image({wide, imageComponent("APP ", "1")}))).rows().at(1),
              "PnP ID=0000_0000_0000_0000");
}

TEST_F(ImageInspection, Failures)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* description;
    };
    std::string text = "These are release notes.\n";
    SignedPartSpec bios;
    bios.tag = "BIOS";
    bios.raw = buildOptionRom({RomSpec{}});
    SignedPartSpec biosWithRegion = bios;
    MpiImageSpec sas3;
    sas3.sas3 = true;
    biosWithRegion.env = {"FlashRegion=2"};
    const Case cases[] = {
        {"a text file", std::vector<uint8_t>(text.begin(), text.end()), "Invalid image"},
        {"one unsigned application header", buildFirmwareImage(image({imageComponent("APP ", "1")})),
         "Invalid image"},
        {"a signed BIOS without FlashRegion", buildSignedImage({{bios}, 4096}), "Invalid image"},
        {"a signed BIOS with FlashRegion", buildSignedImage({{biosWithRegion}, 4096}), "None"},
        {"an IT image of the SAS3 set", buildMpiImage(sas3), "Invalid image"},
    };
    for (const Case& c : cases) {
        Inspection r = inspect(c.bytes);
        EXPECT_EQ(r.description(), c.description) << c.name;
        EXPECT_EQ(r.rc, std::string(c.description) == "None" ? 0 : -1) << c.name;
        if (r.rc != 0) {
            EXPECT_TRUE(r.response.empty()) << c.name;
        }
    }
}

TEST_F(ImageInspection, ReadImageFileTakesOnlyAWholeRegularFile)
{
    ShowSystemCp cp;
    uint32_t size = 7;
    writeFile("empty.rom", "");
    ASSERT_EQ(mkdir("folder.rom", 0700), 0);
    EXPECT_EQ(cp.readImageFile("missing.rom", &size), nullptr);
    EXPECT_EQ(cp.readImageFile("empty.rom", &size), nullptr);
    EXPECT_EQ(cp.readImageFile("folder.rom", &size), nullptr);
    EXPECT_EQ(cp.readImageFile("/dev/null", &size), nullptr);
    writeFile("one.rom", "x");
    ASSERT_NE(cp.readImageFile("one.rom", &size), nullptr);
    EXPECT_EQ(size, 1u);
}

}  // namespace
