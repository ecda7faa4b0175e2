// The checks of firmware, package and option-ROM images, over the running
// firmware of a simulated controller changed one field at a time, and the
// image uploads of request 1/44.
#include "HbaFlashFixture.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlManPages.h"
#include "hba/library/HlOptionRom.h"
#include "hba/library/HlSystem.h"
#include "records/mpi/MpiPages.h"

namespace {

using nlohmann::json;

class HbaImage : public HbaFlashTest {
protected:
    void start(const json& extra = json::object())
    {
        useTopology(topologyOf({hbaController(extra)}));
        ASSERT_EQ(init(), 0u);
    }
    uint32_t validate(const Bytes& image, uint8_t mask = 0, uint8_t* flag = nullptr)
    {
        uint8_t local = 0xEE;
        return ValidateFirmwareImage(image.data(), static_cast<uint32_t>(image.size()), kFirst,
                                     flag ? flag : &local, mask);
    }
    // The ImageSize an extended image of the type declares.
    static void declare(Bytes& image, uint8_t type, uint32_t size)
    {
        set<uint32_t>(image, extended(image, type) + offsetof(FwExtImageHeader, imageSize), size);
    }
    // Where the NVDATA image's product identity starts inside it.
    static uint32_t identityInNvdata(const Bytes& image)
    {
        uint32_t nvdata = extended(image, FW_EXT_IMAGE_NVDATA);
        return identityAt(image, nvdata) - nvdata;
    }
    static uint32_t hwElements(const Bytes& image)
    {
        return FW_HW_SETTINGS_AREA + get<uint32_t>(image, FW_HW_SETTINGS_AREA + 4) + FW_HW_SETTINGS_HEAD;
    }

    struct Change {
        const char* name;
        void (*apply)(Bytes&);
        uint8_t mask;
        uint32_t status;
    };
    void runChanges(const std::vector<Change>& changes, uint8_t wantedFlag)
    {
        Bytes original = upload(MPI_FW_IMAGE_FIRMWARE);
        ASSERT_FALSE(original.empty());
        uint8_t flag = 0xEE;
        ASSERT_EQ(validate(original, 0, &flag), 0u);
        EXPECT_EQ(flag, wantedFlag);
        for (const Change& c : changes) {
            Bytes image = original;
            c.apply(image);
            EXPECT_EQ(validate(image, c.mask), c.status) << c.name;
        }
    }
};

TEST(HbaImageCrc, TheVariantStartsAtZeroWithNoFinalInversion)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const uint8_t ff[] = {0xFF};
    EXPECT_EQ(ComputeCrc32(digits, sizeof digits), 0x2DFD2D88u);
    EXPECT_EQ(ComputeCrc32(ff, 1), 0x2D02EF8Du);
    EXPECT_EQ(ComputeCrc32(digits, 0), 0u);
    EXPECT_EQ(UpdateCrc32(digits + 4, 5, ComputeCrc32(digits, 4)), 0x2DFD2D88u);
}

TEST(HbaImageCrc, TheComponentsCrcSkipsItsOwnField)
{
    std::vector<uint8_t> component(0x100, 0);
    for (size_t n = 0; n < component.size(); ++n)
        component[n] = static_cast<uint8_t>(n * 7);
    uint32_t length = 0x100;
    std::memcpy(component.data() + 0x18, &length, 4);
    uint32_t crc = UpdateCrc32(component.data() + 0x3C, 0x100 - 0x3C, ComputeCrc32(component.data(), 0x38));
    std::memcpy(component.data() + 0x38, &crc, 4);
    EXPECT_EQ(IsImageCrcGood(component.data(), 0x100), 1);
    component[0x80] ^= 1;
    EXPECT_EQ(IsImageCrcGood(component.data(), 0x100), 0);
    component[0x80] ^= 1;
    // A length beyond what the caller holds is not read.
    EXPECT_EQ(IsImageCrcGood(component.data(), 0xFF), 0);
}

TEST_F(HbaImage, GenericImageChecks)
{
    start();
    runChanges(
        {
            {"a byte of the boot component", [](Bytes& i) { i[0x300] ^= 1; }, 0, 0x8109},
            {"CBB signature",
             [](Bytes& i) {
                 set<uint32_t>(i, 0x10, 0x58585858);
                 restamp(i);
             },
             0, 0x8155},
            {"device id of the supported list",
             [](Bytes& i) { set<uint16_t>(i, extended(i, FW_EXT_IMAGE_SUPPORTED_DEVICES) + 0x48, 0x1234); },
             0, 0x810F},
            {"revision range of the supported list",
             [](Bytes& i) {
                 uint32_t at = extended(i, FW_EXT_IMAGE_SUPPORTED_DEVICES) + 0x48;
                 i[at + 8] = 5;
                 i[at + 9] = 6;
             },
             0, 0x810F},
            {"NVDATA for no revision",
             [](Bytes& i) { i[identityAt(i, extended(i, FW_EXT_IMAGE_NVDATA)) + 48] = 0xFF; }, 0, 0x810B},
            {"NVDATA for another revision",
             [](Bytes& i) { i[identityAt(i, extended(i, FW_EXT_IMAGE_NVDATA)) + 48] = 2; }, 0, 0x810B},
            {"NVDATA for revisions up to 3",
             [](Bytes& i) {
                 uint32_t id = identityAt(i, extended(i, FW_EXT_IMAGE_NVDATA));
                 i[id + 48] = 0;
                 i[id + 50] = 3;
             },
             0, 0},
            {"hardware signature",
             [](Bytes& i) {
                 set<uint16_t>(i, FW_HW_SETTINGS_AREA, 0);
                 restamp(i);
             },
             0, 0x800F},
            {"another subsystem",
             [](Bytes& i) {
                 set<uint16_t>(i, hwElements(i) + 6 + 2, 0x9999);
                 restamp(i);
             },
             0, 0x800F},
            {"another subsystem with the check skipped",
             [](Bytes& i) {
                 set<uint16_t>(i, hwElements(i) + 6 + 2, 0x9999);
                 restamp(i);
             },
             8, 0},
            {"another vendor with the subsystem check skipped",
             [](Bytes& i) {
                 set<uint16_t>(i, hwElements(i), 0x1234);
                 restamp(i);
             },
             8, 0x800F},
            {"a device id differing in its two lowest bits",
             [](Bytes& i) {
                 set<uint16_t>(i, hwElements(i) + 2, 0x00E5);
                 restamp(i);
             },
             0, 0},
            {"no hardware settings elements",
             [](Bytes& i) {
                 set<uint32_t>(i, FW_HW_SETTINGS_AREA + 8, FW_HW_SETTINGS_HEAD);
                 restamp(i);
             },
             0, 0},
            {"hardware settings past the image",
             [](Bytes& i) {
                 set<uint32_t>(i, FW_HW_SETTINGS_AREA + 4, 0x7FFFFFF0);
                 restamp(i);
             },
             0, 0x8109},
            {"extended image past the image",
             [](Bytes& i) {
                 set<uint32_t>(i, appAt(i) + offsetof(FwComponentHeader, nextImageHeaderOffset), 0xFFFFFF00);
                 restamp(i);
             },
             0, 0x8109},
            {"a component longer than the image", [](Bytes& i) { set<uint32_t>(i, 0x18, 0x00100000); }, 0,
             0x8109},
            {"an image cut short", [](Bytes& i) { i.resize(0x3F0); }, 0, 0x8109},
            {"a byte of the application component", [](Bytes& i) { i[appAt(i) + 0x200] ^= 1; }, 0, 0x8109},
            {"the application's CRC", [](Bytes& i) { i[appAt(i) + offsetof(FwComponentHeader, crc)] ^= 1; },
             0, 0x8109},
            {"an application longer than the image",
             [](Bytes& i) { set<uint32_t>(i, appAt(i) + offsetof(FwComponentHeader, length), 0x00100000); },
             0, 0x8109},
            {"an image cut inside the application's header", [](Bytes& i) { i.resize(appAt(i) + 0x80); }, 0,
             0x8109},
            // The supported-devices list still fits; its declared size does not.
            {"an image cut inside its last extended image", [](Bytes& i) { i.resize(i.size() - 168); }, 0,
             0x8109},
            {"an extended image declaring more than the image holds",
             [](Bytes& i) {
                 set<uint32_t>(i, extended(i, FW_EXT_IMAGE_NVDATA) + offsetof(FwExtImageHeader, imageSize),
                               0x00100000);
             },
             0, 0x8109},
            {"a last extended image no search looks for, cut short",
             [](Bytes& i) {
                 appendExtended(i, FwExtImageHeader{9, {}, 0x100, 0});
                 i.resize(i.size() - 0x80);
             },
             0, 0x8109},
            {"a last extended image no search looks for",
             [](Bytes& i) {
                 appendExtended(i, {9, {}, 0x100, 0});
             },
             0, 0},
            {"zeros behind the last extended image", [](Bytes& i) { i.resize(i.size() + 4096, 0); }, 0, 0},
            // The file holds what follows; the extended image does not.
            {"a supported-devices entry past its extended image",
             [](Bytes& i) { declare(i, FW_EXT_IMAGE_SUPPORTED_DEVICES, FW_SUPPORTED_ENTRIES + 8); }, 0,
             0x8109},
            {"an NVDATA identity past its extended image",
             [](Bytes& i) { declare(i, FW_EXT_IMAGE_NVDATA, identityInNvdata(i) + 8); }, 0, 0x8109},
            {"extended images declaring just what is read from them",
             [](Bytes& i) {
                 declare(i, FW_EXT_IMAGE_SUPPORTED_DEVICES, FW_SUPPORTED_ENTRIES + sizeof(FwSupportedDevice));
                 declare(i, FW_EXT_IMAGE_NVDATA, identityInNvdata(i) + sizeof(FwNvdataIdentity));
             },
             0, 0},
        },
        1);
}

TEST_F(HbaImage, ExternalKeyManagementNeedsTheApplicationsFlag)
{
    start({{"ekmFlags", 3}});
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    EXPECT_EQ(validate(image), 0u);
    set<uint16_t>(image, appAt(image) + offsetof(FwComponentHeader, productSpecificFlags), 0);
    restamp(image);
    EXPECT_EQ(validate(image), 0x800Fu);
    EXPECT_NE(log().find("SEKM check failed"), std::string::npos);
}

TEST_F(HbaImage, Mpi2ImageChecks)
{
    start({{"firmware", {{"layout", "mpi2"}}}});
    runChanges(
        {
            {"words summing to 1", [](Bytes& i) { set<uint32_t>(i, 0x34, get<uint32_t>(i, 0x34) + 1); }, 0,
             0x8109},
            {"IR firmware",
             [](Bytes& i) {
                 set<uint16_t>(i, chainBase(i) + offsetof(FwMpi2ImageHeader, productId), 0x0721);
                 restamp(i);
             },
             0, 0x8149},
            {"head signature",
             [](Bytes& i) {
                 set<uint32_t>(i, 4, 0x1AEAA500);
                 restamp(i);
             },
             0, 0x8155},
            {"firmware header of a 32-bit processor",
             [](Bytes& i) {
                 set<uint32_t>(i, chainBase(i) + 4, FW_MPI2_SIGNATURE0_BITS | 0x5A);
                 restamp(i);
             },
             0, 0x8155},
            {"a device id differing in its lowest bit",
             [](Bytes& i) {
                 set<uint16_t>(i, hwElements(i) + 2, 0x00E7);
                 restamp(i);
             },
             0, 0x800F},
            {"firmware header past the image",
             [](Bytes& i) {
                 set<uint32_t>(i, offsetof(FwMpi2ImageHeader, imageSize), 0x10000000);
                 restamp(i);
             },
             0, 0x8109},
            {"firmware declaring more than the image holds",
             [](Bytes& i) {
                 set<uint32_t>(i, chainBase(i) + offsetof(FwMpi2ImageHeader, imageSize), 0x00100000);
                 restamp(i);
             },
             0, 0x8109},
            // Its words summing to 0 again: only the extended image's size tells.
            {"an image cut inside its last extended image",
             [](Bytes& i) {
                 i.resize(i.size() - 168);
                 restamp(i);
             },
             0, 0x8109},
            {"a last extended image no search looks for, cut short",
             [](Bytes& i) {
                 appendExtended(i, FwExtImageHeader{9, {}, 0x100, 0});
                 i.resize(i.size() - 0x80);
                 restamp(i);
             },
             0, 0x8109},
            {"zeros behind the last extended image", [](Bytes& i) { i.resize(i.size() + 4096, 0); }, 0, 0},
            {"a supported-devices entry past its extended image",
             [](Bytes& i) {
                 declare(i, FW_EXT_IMAGE_SUPPORTED_DEVICES, FW_SUPPORTED_ENTRIES + 8);
                 restamp(i);
             },
             0, 0x8109},
            {"an NVDATA identity past its extended image",
             [](Bytes& i) {
                 declare(i, FW_EXT_IMAGE_NVDATA, identityInNvdata(i) + 8);
                 restamp(i);
             },
             0, 0x8109},
        },
        0);
}

TEST_F(HbaImage, TheSecondNvdataImageFitsWhenTheFirstIsForAnotherRevision)
{
    start();
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    uint32_t first = extended(image, FW_EXT_IMAGE_NVDATA);
    uint32_t devices = extended(image, FW_EXT_IMAGE_SUPPORTED_DEVICES);
    // A copy for this controller behind the supported-devices list; the first for revision 7.
    uint32_t second = static_cast<uint32_t>(image.size());
    Bytes copy(image.begin() + first, image.begin() + first + 0x100);
    image.insert(image.end(), copy.begin(), copy.end());
    set<uint32_t>(image, second + offsetof(FwExtImageHeader, nextImageHeaderOffset), 0);
    set<uint32_t>(image, devices + offsetof(FwExtImageHeader, nextImageHeaderOffset),
                  second - chainBase(image));
    image[identityAt(image, first) + 48] = 7;
    uint32_t found = 0;
    EXPECT_EQ(GetFirmwareExtendedImage(kFirst, image.data(), static_cast<uint32_t>(image.size()), &found,
                                       nullptr, FW_EXT_IMAGE_NVDATA, true),
              0u);
    EXPECT_EQ(found, second);
    EXPECT_EQ(validate(image), 0u);
    // A chain that leads back never ends the walk.
    set<uint32_t>(image, second + offsetof(FwExtImageHeader, nextImageHeaderOffset),
                  first - chainBase(image));
    image[identityAt(image, second) + 48] = 7;
    EXPECT_EQ(GetFirmwareExtendedImage(kFirst, image.data(), static_cast<uint32_t>(image.size()), &found,
                                       nullptr, FW_EXT_IMAGE_NVDATA, true),
              0x8109u);
}

TEST_F(HbaImage, PackagesDecodeFirmwareLast)
{
    Bytes a(16, 1), b(32, 2), c(8, 3);
    struct Case {
        const char* name;
        Bytes package;
        uint32_t status;
        std::vector<uint8_t> kinds;
    } cases[] = {
        {"firmware alone", package({{1, a}}), 0, {0}},
        {"BIOS, firmware, FCode", package({{2, a}, {1, b}, {5, c}}), 0, {1, 2, 0}},
        {"EFI kinds and type 6", package({{3, a}, {4, b}, {6, c}}), 0, {3, 3, 6}},
        {"no components", package({}), 0, {}},
        {"package type 3", package({{0, a}}, 3), 0, {0}},
        {"an unknown component type", package({{7, a}}), 0x8113, {}},
        {"two firmware components", package({{1, a}, {1, b}}), 0x8113, {}},
        {"an unknown package type", package({{1, a}}, 4), 0x8109, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibCommand request = libControllerCommand(HL_CTRL_CMD_TYPE, 3, kFirst, c.package.data(),
                                                  static_cast<uint32_t>(c.package.size()));
        std::vector<LibCommand> out(HlPackageCount(&request));
        ASSERT_EQ(ImageDecode(&request, out.data()), c.status);
        for (size_t n = 0; n < c.kinds.size(); ++n)
            EXPECT_EQ(out[n].cmdFields[8], c.kinds[n]) << n;
    }
    // The firmware's record points at its bytes.
    Bytes p = package({{2, a}, {1, b}});
    LibCommand request =
        libControllerCommand(HL_CTRL_CMD_TYPE, 3, kFirst, p.data(), static_cast<uint32_t>(p.size()));
    LibCommand out[2];
    ASSERT_EQ(ImageDecode(&request, out), 0u);
    EXPECT_EQ(out[1].dataSize, 32u);
    EXPECT_EQ(static_cast<uint8_t*>(out[1].data)[0], 2);
    // A sum off by one, and a component reaching past the package.
    Bytes bad = p;
    bad.back() ^= 1;
    LibCommand r2 =
        libControllerCommand(HL_CTRL_CMD_TYPE, 3, kFirst, bad.data(), static_cast<uint32_t>(bad.size()));
    EXPECT_EQ(ImageDecode(&r2, out), 0x8109u);
    Bytes longer = p;
    set<uint32_t>(longer, sizeof(FwPackageHeader) + 8, 0x1000);
    balance(longer);
    LibCommand r3 = libControllerCommand(HL_CTRL_CMD_TYPE, 3, kFirst, longer.data(),
                                         static_cast<uint32_t>(longer.size()));
    EXPECT_EQ(ImageDecode(&r3, out), 0x8109u);
}

TEST(HbaImageDeviceIds, ChipFamiliesAndTheSupportListsMatch)
{
    struct Case {
        uint32_t fw;
        uint32_t hw;
        bool generic;
        bool match;
    } cases[] = {
        {0xA0, 0xE6, true, true},   {0xE1, 0xE5, true, true},   {0xAA, 0xE6, true, false},
        {0x97, 0x97, true, true},   {0x96, 0x97, true, false},  {0xD0, 0xAF, false, true},
        {0xE6, 0xAF, false, false}, {0xA0, 0xE6, false, false}, {0xE6, 0xE6, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceIdCompare(c.fw, c.hw, c.generic), c.match) << std::hex << c.fw << " " << c.hw;
    const std::pair<uint32_t, uint32_t> families[] = {{0xAA, 6}, {0xD2, 6},  {0xE1, 7},         {0xE2, 8},
                                                      {0xE5, 9}, {0xE6, 10}, {0x97, 0x97 + 100}};
    for (auto [id, family] : families)
        EXPECT_EQ(GetChipFamily(id), family) << std::hex << id;
    EXPECT_EQ(IsSameChipFamily(0xAA, 0xE6, 0), 0);
    EXPECT_EQ(IsSameChipFamily(0xAA, 0xE6, 3), 1);
}

// A 512-byte expansion-ROM image whose bytes sum to 0.
std::vector<uint8_t> romImage(uint8_t codeType, uint16_t deviceId, bool whatString = false, bool last = true)
{
    std::vector<uint8_t> rom(512, 0);
    uint16_t signature = ROM_SIGNATURE;
    uint16_t pcirAt = 0x40;
    std::memcpy(rom.data(), &signature, 2);
    std::memcpy(rom.data() + 0x18, &pcirAt, 2);
    RomPcir pcir{};
    std::memcpy(pcir.signature, "PCIR", 4);
    pcir.vendorId = 0x1000;
    pcir.deviceId = deviceId;
    pcir.imageLength = 1;
    pcir.codeType = codeType;
    pcir.indicator = last ? ROM_INDICATOR_LAST : 0;
    std::memcpy(rom.data() + pcirAt, &pcir, sizeof pcir);
    if (whatString)
        std::memcpy(rom.data() + 0x100, "@(#)Version 1.02.03.04", 23);
    uint8_t sum = 0;
    for (size_t n = 0; n + 1 < rom.size(); ++n)
        sum = static_cast<uint8_t>(sum + rom[n]);
    rom.back() = static_cast<uint8_t>(0x100 - sum);
    return rom;
}

TEST(HbaImageOptionRom, VerifyTheImageOfACodeType)
{
    auto broken = [](std::vector<uint8_t> rom) {
        rom[0x1F0] ^= 0x10;
        return rom;
    };
    std::vector<uint8_t> blank(512, 0);
    blank[0] = 0x55;
    blank[1] = 0xBB;
    std::vector<uint8_t> farPcir = romImage(ROM_CODE_X86, 0xE6);
    farPcir[0x18] = 0xF0;
    farPcir[0x19] = 0x01;
    std::vector<uint8_t> noPcir = romImage(ROM_CODE_X86, 0xE6);
    noPcir[0x40] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> rom;
        uint8_t codeType;
        bool generic;
        uint32_t status;
    } cases[] = {
        {"x86 of this family", romImage(ROM_CODE_X86, 0xE6), ROM_CODE_X86, false, 0},
        {"a blank image", blank, ROM_CODE_X86, false, 0},
        {"no ROM signature", std::vector<uint8_t>(512, 0), ROM_CODE_X86, false, 0x810C},
        {"PCIR beyond the image", farPcir, ROM_CODE_X86, false, 0x810E},
        {"no PCIR signature", noPcir, ROM_CODE_X86, false, 0x810C},
        {"x86 of another family", romImage(ROM_CODE_X86, 0xAA), ROM_CODE_X86, false, 0x810E},
        {"EFI of another family", romImage(ROM_CODE_EFI, 0xAA), ROM_CODE_EFI, false, 0},
        {"FCode asked, x86 given", romImage(ROM_CODE_X86, 0xE6), ROM_CODE_FCODE, false, 0x810E},
        {"x86 with a bad sum", broken(romImage(ROM_CODE_X86, 0xE6)), ROM_CODE_X86, false, 0x810D},
        {"FCode with a bad sum and no version text", broken(romImage(ROM_CODE_FCODE, 0xE6)), ROM_CODE_FCODE,
         false, 0},
        {"FCode with a bad sum and a version text", broken(romImage(ROM_CODE_FCODE, 0xE6, true)),
         ROM_CODE_FCODE, false, 0x810D},
        {"generic images skip type and sum", broken(romImage(ROM_CODE_X86, 0xE6)), ROM_CODE_FCODE, true, 0},
        {"too short to hold its head", std::vector<uint8_t>{0x55, 0xAA, 0}, ROM_CODE_X86, false, 0x810E},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verifyBiosFcodeImage(0xE6, c.rom.data(), static_cast<uint32_t>(c.rom.size()), c.codeType,
                                       c.generic),
                  c.status)
            << c.name;
}

TEST(HbaImageOptionRom, SplitFixUpAndTail)
{
    std::vector<uint8_t> file = romImage(ROM_CODE_X86, 0xAA, false, false);
    std::vector<uint8_t> efi = romImage(ROM_CODE_EFI, 0xAA);
    std::vector<uint8_t> other = romImage(0xFF, 0xAA);
    file.insert(file.end(), efi.begin(), efi.end());
    file.insert(file.end(), other.begin(), other.end());
    HlRomParts parts;
    GetCoreImage(file.data(), static_cast<uint32_t>(file.size()), &parts);
    EXPECT_EQ(parts.x86.offset, 0u);
    EXPECT_EQ(parts.x86.length, 512u);
    EXPECT_EQ(parts.efi.offset, 512u);
    EXPECT_FALSE(parts.fcode.present());
    EXPECT_EQ(parts.extra.offset, 1024u);
    EXPECT_EQ(parts.extra.length, 512u);

    // Patched for this controller, last, and summing to 0.
    std::vector<uint8_t> part(efi);
    part.resize(1024, 0x11);
    std::vector<uint8_t> tail;
    SplitImageTail(&part, &tail);
    EXPECT_EQ(part.size(), 512u);
    EXPECT_EQ(tail, std::vector<uint8_t>(512, 0x11));
    fixupBiosFcodeImage(0xE6, &part, false);
    RomPcir pcir;
    std::memcpy(&pcir, part.data() + 0x40, sizeof pcir);
    EXPECT_EQ(pcir.deviceId, 0xE6);
    EXPECT_EQ(pcir.indicator & ROM_INDICATOR_LAST, 0);
    uint8_t sum = 0;
    for (uint8_t b : part)
        sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    // An image of code type 0xFF keeps its device id.
    fixupBiosFcodeImage(0xE6, &other, true);
    std::memcpy(&pcir, other.data() + 0x40, sizeof pcir);
    EXPECT_EQ(pcir.deviceId, 0xAA);
}

TEST_F(HbaImage, UploadPiecesAreAtMost64KiB)
{
    start();
    struct Case {
        uint32_t size;
        std::vector<std::string> pieces;
    } cases[] = {
        {0x10000, {"image=10 offset=0x0 size=0x10000"}},
        {0x10001, {"image=10 offset=0x0 size=0x10000", "image=10 offset=0x10000 size=0x1"}},
    };
    for (const Case& c : cases) {
        Bytes buffer(c.size);
        uint32_t actual = 0;
        clearTrace();
        HlReadCacheDrop();
        EXPECT_EQ(UploadImage(kFirst, MPI_FW_IMAGE_COMPLETE, buffer.data(), c.size, 0, &actual), 0u);
        EXPECT_EQ(traced("func=0x12"), c.pieces.size());
        for (const std::string& piece : c.pieces)
            EXPECT_EQ(traced(piece), 1u) << piece;
        EXPECT_EQ(actual, 16u << 20);
    }
}

TEST_F(HbaImage, UploadsOfRequest44)
{
    start();
    uint32_t status = 0xEE;
    Bytes rom = upload(MPI_FW_IMAGE_OPTION_ROM, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(rom.size(), 512u);
    // NVDATA is cut out of the firmware from its extended header on.
    Bytes firmware = upload(MPI_FW_IMAGE_FIRMWARE);
    Bytes nvdata = upload(MPI_FW_IMAGE_NVDATA, &status);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(nvdata.size(), 0x100u);
    uint32_t at = extended(firmware, FW_EXT_IMAGE_NVDATA);
    EXPECT_EQ(nvdata, Bytes(firmware.begin() + at, firmware.begin() + at + 0x100));
    // A larger buffer takes the image and says so.
    Bytes larger(rom.size() + 16, 0xEE);
    LibCommand c = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, larger.data(),
                                        static_cast<uint32_t>(larger.size()));
    c.cmdFields[8] = MPI_FW_IMAGE_OPTION_ROM;
    EXPECT_EQ(ProcessLibCommandIT(&c), 0u);
    EXPECT_EQ(Bytes(larger.begin(), larger.begin() + 512), rom);
    EXPECT_EQ(larger[512], 0xEE);
    EXPECT_NE(log().find("Buffer OverRun"), std::string::npos);
    // A smaller one takes what fits.
    Bytes smaller(100, 0);
    c = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, smaller.data(), 100);
    c.cmdFields[8] = MPI_FW_IMAGE_OPTION_ROM;
    EXPECT_EQ(ProcessLibCommandIT(&c), 0u);
    EXPECT_EQ(smaller, Bytes(rom.begin(), rom.begin() + 100));
    EXPECT_NE(log().find("Buffer UnderRun"), std::string::npos);
    struct Case {
        uint8_t type;
        uint32_t status;
    } cases[] = {{4, 0x8019}, {7, 0x8019}, {24, 0x8019}, {241, 0x8019}, {9, 0x8128}, {255, 0x8128}};
    for (const Case& k : cases) {
        Bytes some(16);
        c = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, some.data(), 16);
        c.cmdFields[8] = k.type;
        EXPECT_EQ(ProcessLibCommandIT(&c), k.status) << int(k.type);
    }
    // The length step of an image the flash lacks answers a length of 0.
    c = libControllerCommand(HL_CTRL_CMD_TYPE, 44, kFirst, nullptr, 0);
    c.cmdFields[8] = 9;
    EXPECT_EQ(ProcessLibCommandIT(&c), 0u);
    EXPECT_EQ(c.dataSize, 0u);
}

TEST_F(HbaImage, AControllerWithoutOptionRomImagesHasNoVersions)
{
    start({{"firmware", {{"bios", ""}}}});
    HlBiosVersions versions{1, 1, 1};
    GetAllBiosVersions(kFirst, &versions);
    EXPECT_EQ(versions.x86, 0u);
    EXPECT_EQ(versions.efi, 0u);
    EXPECT_EQ(versions.fcode, 0u);
    EXPECT_EQ(upload(MPI_FW_IMAGE_OPTION_ROM).size(), 0u);
}

}  // namespace

namespace {

TEST(HbaImageSaveFile, DecimalFieldsOfThePageRecords)
{
    struct Case {
        const char* text;
        uint32_t ok;
        uint32_t value;
    } cases[] = {
        {"00000012", 1, 12},
        // The digits are read as hexadecimal digit values.
        {"0000001a", 1, 20},
        {"0000001x", 0, 0},
        {"4294967295", 1, 4294967295u},
        {"4294967296", 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(ConvertDec(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
