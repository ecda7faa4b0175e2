// show file= of HBA images over built files: IT firmware images with and
// without NVDATA, the word sum, signed images, whole flash images with their
// layouts, regions and option ROMs; offsets and lengths from the file that
// point outside it or around in circles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageInspectionFixture.h"
#include "commands/raid/system/ShowSystemCp.h"
#include "tests/FirmwareImageBuilder.h"
#include "tests/HbaImageBuilder.h"

namespace {

class HbaImageInspection : public ImageInspectionTest {};

constexpr uint32_t kFlashSize = 0x80000;
// The version texts are the bytes of the version words in decimal: 0x10000100 from firmware()
// reads 16.00.01.00. The NVDATA and PnP ID rows come from the defaults of ExtImageSpec.
const Rows kAllRows = {"Firmware=16.00.01.00", "FW Package=16.00.02.00", "NVDATA=0e.00.03.00",
                       "PnP ID=1000_e6_1000_4050"};

ExtImageSpec nvdata() { return ExtImageSpec{}; }

// An extended image without NVDATA, for the chain walk to step over. A given next becomes its
// link, counted from the firmware header at 0x800 and not from the start of the file.
ExtImageSpec other(std::optional<uint32_t> next = std::nullopt)
{
    ExtImageSpec e;
    e.type = FW_EXT_IMAGE_SUPPORTED_DEVICES;
    e.next = next;
    return e;
}

ExtImageSpec layout(std::vector<FlashLayoutSpec> layouts)
{
    ExtImageSpec e;
    e.type = FW_EXT_IMAGE_FLASH_LAYOUT;
    e.layouts = std::move(layouts);
    return e;
}

MpiImageSpec firmware(std::vector<ExtImageSpec> ext = {nvdata()})
{
    MpiImageSpec spec;
    spec.fwVersion = 0x10000100;
    spec.packageVersion = 0x10000200;
    spec.ext = std::move(ext);
    return spec;
}

// Writes in the host's byte order and without a bounds check, so the four bytes from at on must
// lie inside the vector.
void put32(std::vector<uint8_t>& bytes, uint64_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// The boot header's checksum made to bring the word sum back to 0.
std::vector<uint8_t> resummed(std::vector<uint8_t> bytes)
{
    constexpr size_t at = offsetof(FwMpi2ImageHeader, checksum);
    uint32_t checksum;
    std::memcpy(&checksum, bytes.data() + at, sizeof checksum);
    // Taking the present sum off one word takes it off the total, modulo 2^32: with a sum of 5, a
    // checksum of 9 becomes 4. Without this an edited image would be refused for its sum before
    // the edited field could matter.
    put32(bytes, at, checksum - hba_builder::wordSum(bytes));
    return bytes;
}

// Where the first extended image of firmware() lies in the file.
constexpr uint32_t kFirstExt = 0x800 + sizeof(FwMpi2ImageHeader) + 0x400;

std::vector<RomSpec> threeRoms()
{
    RomSpec legacy;
    legacy.version = 0x00080C00;
    RomSpec efi;
    efi.codeType = ROM_CODE_EFI;
    efi.version = 0x00100200;
    RomSpec fcode;
    fcode.codeType = ROM_CODE_FCODE;
    fcode.whatString = "FCode Version 4.17.08.00";
    fcode.units = 2;
    return {legacy, efi, fcode};
}

std::vector<FlashLayoutSpec> matchingLayout(uint32_t size = kFlashSize)
{
    // Each region is type, offset and size. The three follow one another without a gap and end at
    // size: 0x60000 + 0x20000 = 0x80000 by default. A size below 0x60000 would wrap the last
    // subtraction.
    return {{size, {{3, 0, 0x40000}, {1, 0x40000, 0x20000}, {2, 0x60000, size - 0x60000}}}};
}

// A whole flash: boot block, firmware (its layout given) at 256 KiB, ROMs at
// 384 KiB.
std::vector<uint8_t> flash(std::vector<FlashLayoutSpec> layouts,
                           const std::vector<RomSpec>& roms = threeRoms(), MpiImageSpec fw = firmware())
{
    // Extended images already in fw are replaced here. NVDATA comes first and the layout second,
    // an order that LayoutHeadersTheFileCannotHold relies on to find the layout's bytes.
    fw.ext = {nvdata(), layout(std::move(layouts))};
    return buildFlash(
        kFlashSize, 0xFF,
        {{0, mpiBootHeader(0x800)}, {0x40000, buildMpiImage(fw)}, {0x60000, buildOptionRom(roms)}});
}

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* description;
    Rows rows;
    // "name=Yes version" or "name=No" of each option ROM; none: no OpROM table.
    Rows roms = {};
};

Rows romsOf(const Inspection& r)
{
    Rows out;
    // An empty result means that no table was printed. A flash whose ROMs were looked for and not
    // found gives three "=No" rows instead, so the two outcomes stay distinct.
    if (!r.response.contains("OpROM Overview"))
        return out;
    for (const OrderedJson& rom : r.response["OpROM Overview"]) {
        std::string text = rom["OpROM"].get<std::string>() + "=" + rom["Present"].get<std::string>();
        if (rom["Present"] == "Yes")
            text += " " + rom["Version"].get<std::string>();
        else
            EXPECT_EQ(rom["Version"], "-");
        out.push_back(text);
    }
    return out;
}

void check(ImageInspectionTest& test, const Case& c)
{
    Inspection r = test.inspect(c.bytes);
    // The command returns 0 for an unrecognised file too; the description alone tells the outcome.
    EXPECT_EQ(r.rc, 0) << c.name;
    EXPECT_EQ(r.description(), c.description) << c.name;
    EXPECT_EQ(r.rows(), c.rows) << c.name;
    EXPECT_EQ(romsOf(r), c.roms) << c.name;
}

TEST_F(HbaImageInspection, FirmwareImages)
{
    MpiImageSpec noPackage = firmware();
    noPackage.packageVersion = 0;
    MpiImageSpec badSum = firmware();
    badSum.badSum = true;
    MpiImageSpec notIt = firmware();
    notIt.firmwareSignature0 = 0x5AEAA55A;
    // The NVDATA is the 71st image of a chain whose links are all valid, so what keeps it from
    // being found is the limit on steps. Raising that limit past 70 means lengthening this chain.
    std::vector<ExtImageSpec> many(70, other());
    many.push_back(nvdata());

    std::vector<uint8_t> farIds = buildMpiImage(firmware());
    // Sets the two bytes at the start of the NVDATA identity offset to 0xFFFF, which leads past
    // the end of this small file. The image is then shown as having no NVDATA, while its firmware
    // versions stay.
    farIds[kFirstExt + FW_NVDATA_IDENTITY_SKIP] = 0xFF;
    farIds[kFirstExt + FW_NVDATA_IDENTITY_SKIP + 1] = 0xFF;
    std::vector<uint8_t> farFirmware = buildMpiImage(firmware());
    // In the boot header imageSize tells where the firmware header lies. The value is close to
    // 2^32 on purpose: 0xFFFFFF00 + 0x100 is 0 in 32 bits, so a bounds check adding in that width
    // would accept it.
    put32(farFirmware, offsetof(FwMpi2ImageHeader, imageSize), 0xFFFFFF00);

    // The two version rows depend on the word sum, but the NVDATA rows do not: the bad-sum case is
    // an unknown file and still lists them. A package version of 0 drops its row instead of
    // printing zeros.
    const Case cases[] = {
        {"with NVDATA", buildMpiImage(firmware()), "File is a IT Firmware image with NVDATA", kAllRows},
        {"without NVDATA",
         buildMpiImage(firmware({})),
         "File is a IT Firmware image without NVDATA",
         {"Firmware=16.00.01.00", "FW Package=16.00.02.00"}},
        {"package 0",
         buildMpiImage(noPackage),
         "File is a IT Firmware image with NVDATA",
         {"Firmware=16.00.01.00", "NVDATA=0e.00.03.00", "PnP ID=1000_e6_1000_4050"}},
        {"word sum not 0",
         buildMpiImage(badSum),
         "Unknown file",
         {"NVDATA=0e.00.03.00", "PnP ID=1000_e6_1000_4050"}},
        {"NVDATA behind another extended image", buildMpiImage(firmware({other(), nvdata()})),
         "File is a IT Firmware image with NVDATA", kAllRows},
        {"a chain back to itself",
         buildMpiImage(firmware({other(kFirstExt - 0x800)})),
         "File is a IT Firmware image without NVDATA",
         {"Firmware=16.00.01.00", "FW Package=16.00.02.00"}},
        {"a chain out of the file",
         buildMpiImage(firmware({other(0x7FFFFFF0)})),
         "File is a IT Firmware image without NVDATA",
         {"Firmware=16.00.01.00", "FW Package=16.00.02.00"}},
        {"NVDATA after 70 steps",
         buildMpiImage(firmware(many)),
         "File is a IT Firmware image without NVDATA",
         {"Firmware=16.00.01.00", "FW Package=16.00.02.00"}},
        {"NVDATA ids past the file",
         resummed(farIds),
         "File is a IT Firmware image without NVDATA",
         {"Firmware=16.00.01.00", "FW Package=16.00.02.00"}},
        {"a firmware header past the file", resummed(farFirmware), "Unknown file", {}},
        {"a firmware header failing the IT test", buildMpiImage(notIt), "Unknown file", {}},
    };
    for (const Case& c : cases)
        check(*this, c);
}

TEST_F(HbaImageInspection, SignedImages)
{
    auto part = [](const char* tag, std::optional<uint32_t> at, std::vector<ExtImageSpec> ext) {
        SignedPartSpec p;
        p.tag = tag;
        p.at = at;
        p.fwVersion = 0x11000100;
        p.packageVersion = 0x11000200;
        p.ext = std::move(ext);
        return p;
    };
    const Rows signedRows = {"Firmware=17.00.01.00", "FW Package=17.00.02.00", "NVDATA=0e.00.03.00",
                             "PnP ID=1000_e6_1000_4050"};
    // A layout for another flash marks an IT image; the file is no flash.
    SignedImageSpec withLayout{{part("CBB ", 0, {nvdata()}), part("APP ", 0x20000, {layout({{999, {}}})})},
                               0x30000};
    SignedImageSpec noNvdata = withLayout;
    // Clears the boot part's NVDATA and keeps the application part's layout, so the file still
    // counts as an IT image and differs in the NVDATA rows alone.
    noNvdata.parts[0].ext.clear();
    SignedImageSpec noLayout{{part("CBB ", 0, {nvdata()}), part("APP ", 0x20000, {})}, 0x30000};

    // 8,192,000 bytes: no firmware image but a whole flash, its BIOS region
    // a signed image too.
    constexpr uint32_t kBig = 8192000;
    SignedPartSpec bios = part("BIOS", 0x40000, {});
    RomSpec efi;
    efi.codeType = ROM_CODE_EFI;
    efi.version = 0x00100200;
    // The BIOS part carries a built option ROM as its raw content, so the ROM walk has to find it
    // inside a signed part and not at the bare start of the region.
    bios.raw = buildOptionRom({efi});
    SignedImageSpec big{
        {part("CBB ", 0, {nvdata()}),
         part("APP ", 0x20000,
              {layout({{kBig, {{1, 0, 0x20000}, {5, 0x20000, 0x20000}, {2, 0x40000, kBig - 0x40000}}}})}),
         bios},
        kBig};

    const Case cases[] = {
        {"a signed firmware image", buildSignedImage(withLayout), "File is a IT Firmware image with NVDATA",
         signedRows},
        {"without NVDATA",
         buildSignedImage(noNvdata),
         "File is a IT Firmware image without NVDATA",
         {"Firmware=17.00.01.00", "FW Package=17.00.02.00"}},
        {"of 8,192,000 bytes",
         buildSignedImage(big),
         "File is a IT Complete flash image",
         signedRows,
         {"Legacy BIOS=No", "EFI BIOS=Yes 00.16.02.00", "FCODE=No"}},
    };
    for (const Case& c : cases)
        check(*this, c);

    // Without a flash layout a signed image is shown as the components it
    // holds.
    EXPECT_EQ(inspect(buildSignedImage(noLayout)).rows().size(), 2u);
}

TEST_F(HbaImageInspection, CompleteFlashImages)
{
    RomSpec legacy1;
    legacy1.version = 0x00070100;
    legacy1.pcirRevision = 2;
    RomSpec legacy2;
    legacy2.version = 0x00080C00;
    legacy2.blank = true;
    RomSpec efi;
    efi.codeType = ROM_CODE_EFI;
    efi.version = 0x00100200;
    RomSpec noPcir;
    noPcir.noPcir = true;
    RomSpec endless = legacy2;
    // Copied from legacy2, so everything but the length is readable. The expected row is still
    // "Legacy BIOS=No": an image of length 0 is not counted, and the EFI image behind it is not
    // reached, as a step of 0 would repeat forever.
    endless.units = 0;

    // The FIRMWARE region put over the boot block, whose place for the
    // firmware header holds erased bytes.
    std::vector<FlashLayoutSpec> erasedFirmware = {{kFlashSize, {{1, 0, 0x40000}, {2, 0x60000, 0x20000}}}};
    // In 32 bits 0x60000 + 0xFFFFFFF0 wraps to 0x5FFF0, below the region's own start. The ROMs are
    // still expected, so the region has to be cut at the end of the file instead of refused. There
    // is no FIRMWARE region, hence no version rows.
    std::vector<FlashLayoutSpec> biosPastTheFile = {{kFlashSize, {{2, 0x60000, 0xFFFFFFF0}}}};
    // This region starts outside the file, though 0xFFFFFF00 + 0x20000 wraps to 0x1FF00, which is
    // inside. The ROM table is still printed, with nothing present.
    std::vector<FlashLayoutSpec> biosOutside = {{kFlashSize, {{2, 0xFFFFFF00, 0x20000}}}};
    // Every layout holds as many regions as the header says.
    std::vector<FlashLayoutSpec> addsUpFirst = {
        {0x100000, {{1, 0, 0x80000}, {2, 0x80000, 0x40000}, {3, 0xC0000, 0x40000}}}, matchingLayout()[0]};
    // A layout for another flash size is passed over if its regions join up and fill that size, as
    // 0x80000 + 0x40000 + 0x40000 = 0x100000 does above. Here 0x80000-0x90000 is uncovered, so the
    // matching layout behind it is not used.
    std::vector<FlashLayoutSpec> gapFirst = {
        {0x100000, {{1, 0, 0x80000}, {2, 0x90000, 0x30000}, {3, 0xC0000, 0x40000}}}, matchingLayout()[0]};
    // These regions join without a gap but add up to 0xA0000, short of the 0x100000 stated.
    std::vector<FlashLayoutSpec> shortFirst = {
        {0x100000, {{1, 0, 0x80000}, {2, 0x80000, 0x10000}, {3, 0x90000, 0x10000}}}, matchingLayout()[0]};
    // BIOS versions print their bytes in decimal, so 0x0C reads 12. The FCODE version prints as
    // plain hex, so the 17 of its what-string reads 11.
    const Rows threeRows = {"Legacy BIOS=Yes 00.08.12.00", "EFI BIOS=Yes 00.16.02.00", "FCODE=Yes 04110800"};
    const Rows noRoms = {"Legacy BIOS=No", "EFI BIOS=No", "FCODE=No"};
    const char* complete = "File is a IT Complete flash image";

    const Case cases[] = {
        {"three option ROMs", flash(matchingLayout()), complete, kAllRows, threeRows},
        {"legacy and EFI",
         flash(matchingLayout(), {legacy1, efi}),
         complete,
         kAllRows,
         {"Legacy BIOS=Yes 00.07.01.00", "EFI BIOS=Yes 00.16.02.00", "FCODE=No"}},
        {"a later image of a type wins, 0x55 0xBB read",
         flash(matchingLayout(), {legacy1, legacy2}),
         complete,
         kAllRows,
         {"Legacy BIOS=Yes 00.08.12.00", "EFI BIOS=No", "FCODE=No"}},
        {"an image without PCIR passed by 512 bytes",
         flash(matchingLayout(), {noPcir, efi}),
         complete,
         kAllRows,
         {"Legacy BIOS=No", "EFI BIOS=Yes 00.16.02.00", "FCODE=No"}},
        {"an image length of 0 ends the walk", flash(matchingLayout(), {endless, efi}), complete, kAllRows,
         noRoms},
        {"a FIRMWARE region failing the IT test", flash(erasedFirmware), complete, {}, threeRows},
        {"a BIOS region past the file's end", flash(biosPastTheFile), complete, {}, threeRows},
        {"a BIOS region outside the file", flash(biosOutside), complete, {}, noRoms},
        {"an earlier layout that adds up", flash(addsUpFirst), complete, kAllRows, threeRows},
        {"an earlier layout with a gap", flash(gapFirst), "Unknown file", {}},
        {"an earlier layout whose sizes fall short", flash(shortFirst), "Unknown file", {}},
    };
    for (const Case& c : cases)
        check(*this, c);
}

TEST_F(HbaImageInspection, LayoutHeadersTheFileCannotHold)
{
    // Region entries too small for their fields, and layouts of more regions
    // than the file holds.
    std::vector<uint8_t> small = flash(matchingLayout());
    // The copy is taken before small is edited, so each image carries a single bad field.
    std::vector<uint8_t> wide = small;
    // The layout lies behind the NVDATA image of the firmware at 256 KiB.
    const uint32_t at = 0x40000 + kFirstExt + 0x100;
    // Guards the computed offset: if the builder's spacing changed, the edits below would hit
    // other bytes and the test would no longer reach the layout header.
    ASSERT_EQ(small[at], FW_EXT_IMAGE_FLASH_LAYOUT);
    small[at + offsetof(FwFlashLayoutHeader, regionEntrySize)] = 8;
    wide[at + offsetof(FwFlashLayoutHeader, regionCount)] = 0xFF;
    wide[at + offsetof(FwFlashLayoutHeader, regionCount) + 1] = 0xFF;
    for (const auto& bytes : {small, wide}) {
        Inspection r = inspect(bytes);
        EXPECT_EQ(r.description(), "Unknown file");
        EXPECT_TRUE(r.rows().empty());
    }
}

TEST_F(HbaImageInspection, ImageKinds)
{
    struct Kind {
        const char* name;
        std::vector<uint8_t> bytes;
        int headerType;
    };
    std::vector<uint8_t> what = buildMpiImage(firmware());
    // Both marker places are filled before typed and longer are copied from this image, so each of
    // those differs from the accepted one in a single field.
    std::memcpy(what.data() + FW_MPI2_WHAT_AT[0], ROM_WHAT_MARKER, 4);
    std::memcpy(what.data() + FW_MPI2_WHAT_AT[1], ROM_WHAT_MARKER, 4);
    std::vector<uint8_t> typed = what;
    typed[FW_MPI2_TYPE_WORD] = 1;
    std::vector<uint8_t> longer = what;
    put32(longer, offsetof(FwMpi2ImageHeader, imageSize), 0x100000);
    SignedPartSpec cbb;
    SignedPartSpec app;
    app.tag = "APP ";
    SignedPartSpec other;
    other.tag = "BIOS";
    SignedPartSpec noFexp;
    noFexp.fexp = false;
    const Kind kinds[] = {
        {"shorter than a header", std::vector<uint8_t>(255, 0), -3},
        {"an MPI image with its what-strings", what, 1},
        {"of another type", typed, 0},
        {"without what-strings", buildMpiImage(firmware()), -1},
        {"longer than the file", longer, -1},
        {"a signed boot block", buildSignedImage({{cbb}, 0}), 3},
        {"a signed application", buildSignedImage({{app}, 0}), 2},
        {"a signed other part", buildSignedImage({{other}, 0}), -1},
        {"signed without FEXP", buildSignedImage({{noFexp}, 0}), -1},
    };
    // The expected numbers are 1 for an MPI image, 2 for a signed application and 3 for a signed
    // boot block. 0 is an MPI image of another type, -1 an unrecognised one and -3 a buffer too
    // short for a header.
    for (const Kind& k : kinds)
        EXPECT_EQ(ShowSystemCp::getImageHeaderType(k.bytes.data(), static_cast<uint32_t>(k.bytes.size())),
                  k.headerType)
            << k.name;

    // One BOOT header over the SAS3 set is an IT image, whose signature the
    // readers then refuse; so is the SAS3 set without headers.
    FirmwareImageSpec boot;
    boot.probe = 0x100;
    boot.components = {imageComponent("BOOT", "1")};
    std::vector<uint8_t> bytes = buildFirmwareImage(boot);
    std::vector<uint8_t> sas3 = mpiBootHeader(0x800, true);
    // Only the first 16 bytes are replaced, so the BOOT header further on, at the probe offset,
    // stays in place.
    std::copy(sas3.begin(), sas3.begin() + 16, bytes.begin());
    MpiImageSpec bare;
    bare.sas3 = true;
    for (const std::vector<uint8_t>& image : {bytes, buildMpiImage(bare)}) {
        // A fresh command object for each image keeps the header count of the first from reaching
        // the second. getFlashHeadersInMem has to run first, since isITFirmware is handed the
        // count it leaves in flashHdrCount_.
        ShowSystemCp cp;
        auto length = static_cast<uint32_t>(image.size());
        cp.getFlashHeadersInMem(image.data(), length);
        EXPECT_TRUE(cp.isITFirmware(image.data(), length, cp.flashHdrCount_));
        json::Object status;
        json::Object response;
        EXPECT_EQ(cp.readITImageContents(image.data(), length, status, response), -1);
        EXPECT_EQ(docJson(status)["Description"], "Invalid header signature");
    }
}

TEST_F(HbaImageInspection, FcodeVersions)
{
    struct Version {
        std::string rom;
        uint32_t version;
    };
    // The marker is a string of its own because a hex escape takes in every hex digit that
    // follows: written in one literal, the F and C of "FCode" would become part of the last
    // escape.
    const std::string at = "\x40\x28\x23\x29";
    const Version versions[] = {
        {"xx" + at + "FCode Version 4.17.08.00", 0x04110800},
        {at + "FCode Version 1.02.03 (built)", 0x01020300},
        {at + "FCode Version 1.02.03.45", 0x0102032D},
        {at + "FCode Version 4.1x.08.0y", 0x040A0800},
        {at + "FCode Version 4.17", 0x04110000},
        {at + "FCode\" Version 4.17.08.00", 0},
        {at + "FCode\nVersion 4.17.08.00", 0},
        {"FCode Version 4.17.08.00", 0},
    };
    for (const Version& v : versions)
        EXPECT_EQ(ShowSystemCp::fcodeVersion(reinterpret_cast<const uint8_t*>(v.rom.data()),
                                             static_cast<uint32_t>(v.rom.size())),
                  v.version)
            << v.rom;
    // Only the image's own bytes are searched.
    std::string cut = at + "FCode Version 4.17.08.00";
    // The marker's 4 bytes and the 16 of "FCode Version 4." make 20, so the search sees the 4 and
    // must not read the 17 that follows in memory.
    EXPECT_EQ(ShowSystemCp::fcodeVersion(reinterpret_cast<const uint8_t*>(cut.data()), 20), 0x04000000u);
}

}  // namespace
