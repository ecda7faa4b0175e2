// The controller flash command over a scripted firmware and built image
// files: its options, every check before the flash (sizes by type, the
// check word, application, package, module and CPLD versions, the PSoC
// part), the whole-image checks, and which bytes reach the flash.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>

#include "FlashFixture.h"
#include "TempDir.h"
#include "base/CmdObject.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "commands/raid/controller/CtFlshCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "tests/FirmwareImageBuilder.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Runs the flash command against a controller whose answers come from members that a test may
// change at any time before a run. The inherited SetUp gives versions that the images are then
// made older than, equal to or newer than.
class FlashCommand : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ZR_CTRL_INFO& info = fw.ctrlInfo;
        info.imageCheckWord = flashWord("ZRC1");
        info.imageComponentCount = 2;
        // Component names are four characters, padded with a space where shorter, and are copied
        // without a terminator.
        std::memcpy(info.imageComponent[0].name, "BIOS", 4);
        std::memcpy(info.imageComponent[1].name, "APP ", 4);
        std::strcpy(info.imageComponent[1].version, "5.300.02-4010");
        std::strcpy(info.packageVersion, "52.30.0-5220");
        std::strcpy(design.moduleVersion, "3452.01");
        // The handlers capture this and read the members when a request arrives, so a test can set
        // design, designStatus or oem after SetUp. The copy is limited to the smaller of the
        // requested length and the record.
        fw.handlers[ZR_DCMD_BBU_GET_DESIGN_INFO] = [this](const SentDcmd& d, uint8_t* buffer) {
            std::memcpy(buffer, &design, std::min<size_t>(d.length, sizeof design));
            return designStatus;
        };
        fw.handlers[ZR_DCMD_CTRL_OEM_GET] = [this](const SentDcmd&, uint8_t* buffer) {
            buffer[0] = oem;
            return 0u;
        };
    }

    // Keeps the bytes in image as well as in the file, so a test can compare what was sent with
    // what was written. The temporary stream closes at the end of the statement, before a command
    // opens the file.
    void write(const std::string& name, const FirmwareImageSpec& spec)
    {
        image = buildFirmwareImage(spec);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }

    struct Result {
        int status;
        std::string out;
    };

    // The command's options: the file, fwtype 0 as the grammar adds it, and
    // the flags given.
    Result run(std::vector<std::pair<int, std::string>> options, const char* file = "app.rom")
    {
        // Request counts and chunks therefore describe the latest run only, also in tests that run
        // the command several times.
        fw.log.clear();
        auto* cmd = new CmdObject;
        // A null file leaves the option out, while an empty string passes it with no name; the
        // command answers these two differently.
        if (file)
            options.insert(options.begin(), {cur::TOKEN_FILEPATH, file});
        // The default type is added only if the test gave none, so the key doesn't appear twice.
        bool typed = false;
        for (const auto& o : options)
            typed |= o.first == cur::TOKEN_FWTYPE;
        if (!typed)
            options.push_back({cur::TOKEN_FWTYPE, "0"});
        for (const auto& [key, value] : options) {
            // The list is handed the address of the stored pair. A deque keeps its elements in
            // place as it grows at the end, so earlier addresses stay valid, which a vector would
            // not ensure.
            kept.emplace_back(key, value);
            cmd->getKeyValueList()->pushBack(&kept.back());
        }
        ZorOriHwrCpController controller(fw.controller(), cmd);
        FreshProcessor<CtFlshCp> cp;
        // Replaces the command's delays with nothing, so that a run doesn't really wait.
        cp.wait = [](unsigned) {};
        Result r{0, ""};
        r.out = printedBy([&] { r.status = cp.process(&controller, cmd); });
        return r;
    }

    // Counts open, download and flash requests. A close is left out, so a run that only closes an
    // earlier session still counts as zero.
    size_t flashRequests() const
    {
        size_t n = 0;
        for (const SentDcmd& d : fw.log)
            n += d.opcode == ZR_DCMD_CTRL_FLASH_FW_OPEN || d.opcode == ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD ||
                 d.opcode == ZR_DCMD_CTRL_FLASH_FW_FLASH;
        return n;
    }
    std::vector<SentDcmd> chunks() const { return fw.sent(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD); }

    // The text must be the whole description, because the line break after it is part of the
    // match; a mere beginning of the message fails.
    static bool says(const Result& r, const std::string& text)
    {
        return r.out.find("Description = " + text + "\n") != std::string::npos;
    }

    ScriptedFirmware fw;
    ZR_BBU_DESIGN_INFO design{};
    uint32_t designStatus = 0;
    uint8_t oem = 0;
    std::deque<KeyValue> kept;
    std::vector<uint8_t> image;
};

TEST_F(FlashCommand, OptionsSizesAndTypesAreRefusedBeforeAnythingIsSent)
{
    // 100000 bytes is a size that fwtype 0 refuses and fwtype 1 accepts, so this one file serves
    // both the refusals and the successful flash at the end.
    write("app.rom", {flashWord("ZRC1"), 0, 100000, {imageComponent("TMMC", "3452.02")}});
    struct Case {
        std::vector<std::pair<int, std::string>> options;
        const char* file;
        int status;
        std::string text;
    };
    // For fwtype 0 a missing file fails as an invalid image with 17. With fwtype 1 the size is no
    // obstacle, so the same missing file gets as far as the open and ends with -1.
    for (const Case& c : {
             Case{{{cur::TOKEN_FWTYPE, "5"}}, "app.rom", -1, "Invalid FW Type"},
             Case{{}, "app.rom", 17, "Failed to validate Image file app.rom"},
             Case{{}, "missing.rom", 17, "Failed to validate Image file missing.rom"},
             Case{{{cur::TOKEN_FWTYPE, "1"}}, "missing.rom", -1, "Image file missing.rom open failed"},
             Case{{{cur::TOKEN_FWTYPE, "3"}}, "app.rom", -1, "Unsupported Command."},
             Case{{{cur::TOKEN_DUAL, "dual"}, {cur::TOKEN_FWTYPE, "1"}},
                  "app.rom",
                  -1,
                  "Dual FW update not supported"},
             Case{{}, nullptr, -1, "File option is missing"},
             Case{{}, "", -1, "source file name is missing"},
             Case{{{cur::TOKEN_BIOS, ""}}, "app.rom", -1, "Un-supported command"},
             Case{{{cur::TOKEN_RESETNOW, "ResetNow"}, {cur::TOKEN_FWTYPE, "1"}},
                  "app.rom",
                  -1,
                  "Online FW update not supported"},
         }) {
        Result r = run(c.options, c.file);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_TRUE(says(r, c.text)) << r.out;
        EXPECT_EQ(flashRequests(), 0u) << c.text;
    }
    // fwtype=1 takes any size: the module image is flashed.
    Result r = run({{cur::TOKEN_FWTYPE, "1"}});
    EXPECT_EQ(r.status, 0) << r.out;
    // The first mailbox word of the open request carries the number of bytes to be flashed.
    EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_OPEN)[0].mbox[0], 100000u);
    EXPECT_NE(r.out.find("Current FW version = 3452.01\nNew FW version = 3452.02"), std::string::npos)
        << r.out;
}

TEST_F(FlashCommand, TheLocaleOnADualImageControllerIsAFactoryEditionsOption)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::backupImageInfo);
    // The application version is newer than the controller's, so an old image can't be the reason
    // for the refusal below.
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}});
    Result r = run({{cur::TOKEN_BACKUP, "backup"}});
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(says(r, "Unsupported Command.")) << r.out;
}

TEST_F(FlashCommand, CheckWordAndApplicationVersions)
{
    // The check word differs from the controller's "ZRC1" while the version is newer, so only the
    // check word can stop the first run.
    write("app.rom", {flashWord("ZRA0"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}});
    Result r = run({});
    EXPECT_TRUE(says(r, "checkword not matched. Image file is invalid!!!")) << r.out;
    EXPECT_EQ(flashRequests(), 0u);
    r = run({{cur::TOKEN_NOSIGCHK, "nosigchk"}});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Current FW version = 5.300.02-4010\nNew FW version = 5.400.01-4100"),
              std::string::npos);
    // Skipping the version check also drops the printed current and new versions.
    r = run({{cur::TOKEN_NOSIGCHK, "nosigchk"}, {cur::TOKEN_NOVERCHK, "noverchk"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("version ="), std::string::npos) << r.out;

    std::string older =
        "The image file has older version than or same as that on the controller. The controller "
        "is not flashed";
    struct Case {
        const char* version;
        std::vector<std::string> env;
        bool flashed;
        const char* row;
    };
    // An equal version counts as not newer. Where the image has a PACKAGE entry, the package
    // decides instead of the application: 5.100 is flashed with package 52.40, and 6.000 is
    // refused with the controller's own 52.30.0-5220. PACKAGEX must not be taken for PACKAGE, so
    // there the application version decides again.
    for (const Case& c :
         {Case{"5.300.02-4010", {}, false, nullptr},
          Case{"5.300.02-4011", {}, true, "New FW version = 5.300.02-4011"},
          Case{"5.100.00-0001", {"PACKAGE=52.40.0-5300"}, true, "New package version = 52.40.0-5300"},
          Case{"6.000.00-0000", {"PACKAGE=52.30.0-5220"}, false, nullptr},
          Case{"6.000.00-0000", {"PACKAGEX=52.40.0-5300"}, true, "New FW version = 6.000.00-0000"}}) {
        write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("APP ", c.version, c.env)}});
        r = run({});
        EXPECT_EQ(r.status, c.flashed ? 0 : -1) << c.version;
        if (c.flashed) {
            EXPECT_NE(r.out.find(c.row), std::string::npos) << r.out;
        } else {
            EXPECT_TRUE(says(r, older)) << r.out;
        }
        EXPECT_EQ(flashRequests() > 0, c.flashed);
    }
    // The same version was refused in the first case above; only noverchk lets it through here.
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("APP ", "5.300.02-4010")}});
    r = run({{cur::TOKEN_NOVERCHK, "noverchk"}});
    EXPECT_EQ(r.status, 0);
}

TEST_F(FlashCommand, ModuleImagesAgainstTheModulesDesignRecord)
{
    struct Case {
        const char* version;
        int status;
    };
    // Unlike an application, a module image of the same version is accepted. "3452" has no part
    // after a dot and is refused.
    for (const Case& c : {Case{"3452.01", 0}, Case{"3452.02", 0}, Case{"3451.09", -1}, Case{"3452", -1}}) {
        write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("TMMC", c.version)}});
        Result r = run({});
        EXPECT_EQ(r.status, c.status) << c.version << r.out;
    }
    // The file still holds version "3452" from the last case, which alone would give -1. Getting
    // 0x22 shows that the failed design query ends the run first and that its status is passed on.
    designStatus = 0x22;
    Result r = run({});
    EXPECT_EQ(r.status, 0x22);
    EXPECT_TRUE(says(r, "Get BBU Design Information Failed")) << r.out;
}

// Adds a controller that allows CPLD updates and has base part CP123 at revision 05.
class FlashCommandCpld : public FlashCommand {
protected:
    void SetUp() override
    {
        FlashCommand::SetUp();
        setFlag(fw.ctrlInfo, zr_ctrl_info::cpldUpdate);
        setFlag(fw.ctrlInfo, zr_ctrl_info::upgradableCpld);
        std::strcpy(fw.ctrlInfo.cpldVersion, "CP123-05");
    }
};

TEST_F(FlashCommandCpld, TheBasePartMustMatchAndTheRevisionBeNewer)
{
    struct Case {
        const char* version;
        std::vector<std::pair<int, std::string>> options;
        int status;
        const char* text;
    };
    // The text before the dash is the base part and the text after it the revision. CP999-06 is
    // thus refused for its part although its revision is higher. A null text means that only the
    // status is checked.
    for (const Case& c :
         {Case{"CP123-06", {}, 0, nullptr},
          Case{"CP123-05",
               {},
               -1,
               "The image file has older version than or same as that on the controller. The "
               "controller is not flashed"},
          Case{"CP999-06", {}, -1, "The Image basePart number and controller basePart are different"},
          Case{"CP123", {}, -1, "The Image does not have basePart number revision number"},
          Case{"CP999-01", {{cur::TOKEN_FORCE, "force"}}, -1, "FW force flash is not supported"}}) {
        write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("CPLD", c.version)}});
        Result r = run(c.options);
        EXPECT_EQ(r.status, c.status) << c.version << r.out;
        if (c.text) {
            EXPECT_TRUE(says(r, c.text)) << r.out;
        }
    }
    // Behind an application component the CPLD is not checked.
    write("app.rom", {flashWord("ZRC1"),
                      0,
                      0,
                      {imageComponent("APP ", "5.400.01-4100"), imageComponent("CPLD", "CP999-01")}});
    // The application, 5.400 against 5.300, passes its own check, and the foreign part CP999
    // behind it doesn't stop the flash.
    EXPECT_EQ(run({}).status, 0);
}

TEST_F(FlashCommandCpld, AControllerTextWithoutDashIsAllBasePart)
{
    // With no dash there is no revision to compare, so CP123-01 counts as newer even with a low
    // number. An image text without a dash is refused instead, as the cases above show.
    std::strcpy(fw.ctrlInfo.cpldVersion, "CP123");
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("CPLD", "CP123-01")}});
    Result r = run({});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Current FW version = CP123\nNew FW version = CP123-01"), std::string::npos)
        << r.out;
}

TEST_F(FlashCommandCpld, OemTwoSkipsTheCheck)
{
    // The part CP999 would be refused for another OEM value such as the fixture's 0, so success
    // here means that the comparison was skipped.
    oem = 2;
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("CPLD", "CP999-01")}});
    EXPECT_EQ(run({}).status, 0);
}

TEST_F(FlashCommand, ACpldThatCannotBeUpgradedIsRefused)
{
    // Only the first of the two CPLD flags is set; the refusal comes from the other one being
    // absent.
    setFlag(fw.ctrlInfo, zr_ctrl_info::cpldUpdate);
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("CPLD", "CP123-06")}});
    Result r = run({});
    EXPECT_TRUE(says(r, "UpgradableCPLD is not supported on this controller")) << r.out;
}

// Adds a controller that allows PSoC updates, with part number "10-ABC" and firmware version 3. An
// image matches it with base part 10, the text before the dash.
class FlashCommandPsoc : public FlashCommand {
protected:
    void SetUp() override
    {
        FlashCommand::SetUp();
        setFlag(fw.ctrlInfo, zr_ctrl_info::psocUpdate);
        setFlag(fw.ctrlInfo, zr_ctrl_info::upgradablePsoc);
        setFlag(fw.ctrlInfo, zr_ctrl_info::psocPartValid);
        std::strcpy(fw.ctrlInfo.psocPartNumber, "10-ABC");
        fw.ctrlInfo.psocFirmwareVersion = 3;
    }

    // Puts a newer application and package in front, so the application check passes and the
    // outcome rests on the PSoC component. The given entries form that component's block, and
    // probe is the offset of the first header in the file.
    FirmwareImageSpec psocImage(std::vector<std::string> env, uint32_t probe = 0)
    {
        FirmwareImageSpec spec{flashWord("ZRC1"),
                               probe,
                               0,
                               {imageComponent("APP ", "5.400.01-4100", {"PACKAGE=52.40.0-5300"}),
                                imageComponent("PBLP", "1.0", std::move(env))}};
        // The image handler counts a block from its component's header.
        spec.components[1].envOffset = kFlashHeaderSize;
        return spec;
    }
};

TEST_F(FlashCommandPsoc, TheMatchingComponentIsSentFromItsOwnPlace)
{
    // Runs once with the headers at the start and once 0x20 bytes in, so that an offset which
    // ignores the probe would show up in the second round.
    for (uint32_t probe : {0u, 0x20u}) {
        write("app.rom", psocImage({"BASE_PART_NUMBER=10", "FW=4"}, probe));
        Result r = run({});
        ASSERT_EQ(r.status, 0) << r.out;
        auto sent = chunks();
        ASSERT_EQ(sent.size(), 1u);
        // The second component's header lies probe bytes into it.
        uint32_t appLength = flashLoad32(image.data() + probe + offsetof(_FLASH_HDR, length));
        // The first component's length leads to the start of the second, and probe leads on to its
        // header. The bytes sent must begin at that header, not at the component's start.
        uint32_t at = appLength + probe;
        uint32_t length = flashLoad32(image.data() + at + offsetof(_FLASH_HDR, length));
        EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_OPEN)[0].mbox[0], length);
        // The size is asserted first because the comparison below reads that many bytes from the
        // chunk.
        ASSERT_EQ(sent[0].data.size(), length);
        EXPECT_EQ(std::memcmp(sent[0].data.data(), image.data() + at, length), 0) << probe;
    }
}

TEST_F(FlashCommandPsoc, PartAndVersionChecks)
{
    struct Case {
        std::vector<std::string> env;
        std::vector<std::pair<int, std::string>> options;
        int status;
        const char* text;
    };
    // The controller has part 10 and version 3. Equal and lower versions have separate messages,
    // and noverchk lets the lower one through. An image that names its part but no version can't
    // be compared and is refused.
    for (const Case& c : {
             Case{{"BASE_PART_NUMBER=11", "FW=4"},
                  {},
                  -1,
                  "Controller base part number does not match with the image Base part number"},
             Case{{"BASE_PART_NUMBER=10", "FW=3"},
                  {},
                  -1,
                  "The image file has PSOC version which is same as that on the controller. The PSOC image "
                  "is not "
                  "flashed."},
             Case{{"BASE_PART_NUMBER=10", "FW=2"},
                  {},
                  -1,
                  "Critical! The image file has PSOC version which is less than that on the controller. The "
                  "PSOC "
                  "image is not flashed."},
             Case{{"BASE_PART_NUMBER=10", "FW=2"}, {{cur::TOKEN_NOVERCHK, "noverchk"}}, 0, nullptr},
             Case{{"BASE_PART_NUMBER=10"}, {}, -1, "Failed to read the PSOC FW version from the file."},
             // Without a part number the whole file is flashed.
             Case{{"FW=9"}, {}, 0, nullptr},
         }) {
        write("app.rom", psocImage(c.env));
        Result r = run(c.options);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.text) {
            EXPECT_TRUE(says(r, c.text)) << r.out;
        }
        // Of these cases only the one with the single entry FW=9 has both status 0 and one entry,
        // so the open request is compared with the full file size for it alone.
        if (c.status == 0 && c.env.size() == 1) {
            EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_OPEN)[0].mbox[0], image.size());
        }
    }
    // forceclose closes first, whatever the later checks decide.
    write("app.rom", psocImage({"BASE_PART_NUMBER=11", "FW=4"}));
    // Part 11 doesn't match, so the run ends with -1, yet the close has already been sent. It
    // isn't among the requests that flashRequests counts, hence the zero.
    Result r = run({{cur::TOKEN_FORCECLOSE, "forceclose"}});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_CLOSE).size(), 1u);
    EXPECT_EQ(flashRequests(), 0u);
}

TEST_F(FlashCommandPsoc, TheControllerMustSupportThePartInformation)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::psocPartValid, false);
    write("app.rom", psocImage({"BASE_PART_NUMBER=10", "FW=4"}));
    EXPECT_TRUE(says(run({}), "Controller does not support PSOC Part Information"));
    // Both flags are now clear, and the answer changes to the upgrade message, so that support is
    // tested before the part information.
    setFlag(fw.ctrlInfo, zr_ctrl_info::psocUpdate, false);
    EXPECT_TRUE(says(run({}), "Controller does not support PSOC Upgrade"));
}

TEST_F(FlashCommand, EveryComponentIsCheckedWholeBeforeTheFirstByte)
{
    struct Case {
        const char* name;
        std::function<void(FirmwareImageSpec&)> edit;
    };
    // Each edit breaks one thing in an otherwise good image of 65536 bytes. The first spoils the
    // second component, with a length of 70000 that runs beyond the file, so checking just the
    // first component would miss it.
    for (const Case& c : {
             Case{"past the file", [](FirmwareImageSpec& s) { s.components[1].length = 70000; }},
             Case{"version outside the header",
                  [](FirmwareImageSpec& s) { s.components[0].versionOffset = 5000; }},
             Case{"unterminated version", [](FirmwareImageSpec& s) { s.components[0].versionOffset = 1083; }},
             Case{"block past the component",
                  [](FirmwareImageSpec& s) {
                      // The component is cut to 1100 bytes so that its block of entries no longer
                      // fits inside it.
                      s.components[0].length = 1100;
                      s.components[0].env = {"PACKAGE=52.40.0-5300"};
                  }},
         }) {
        FirmwareImageSpec spec{flashWord("ZRC1"),
                               0,
                               65536,
                               {imageComponent("APP ", "5.400.01-4100"), imageComponent("BIOS", "7.0")}};
        c.edit(spec);
        write("app.rom", spec);
        // The file is already written at this point, so the byte is changed in image and the file
        // written again. With 'x' at 1083, where versionOffset points, the version can't begin
        // with a terminator and pass as an empty string.
        if (std::string(c.name) == "unterminated version") {
            image[1083] = 'x';
            std::ofstream("app.rom", std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()),
                       static_cast<std::streamsize>(image.size()));
        }
        // Both skip options are given so that neither the check word nor a version can cause the
        // refusal, and to show that they don't switch off these whole-image checks.
        Result r = run({{cur::TOKEN_NOVERCHK, "noverchk"}, {cur::TOKEN_NOSIGCHK, "nosigchk"}});
        EXPECT_EQ(r.status, -1) << c.name;
        EXPECT_TRUE(says(r, "The image file is invalid!!!")) << c.name << r.out;
        EXPECT_EQ(flashRequests(), 0u) << c.name;
    }
}

TEST_F(FlashCommand, AFileThatEndsShortOfItsSizeStopsWithAReadError)
{
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}});
    FreshProcessor<CtFlshCp> cp;
    int status = 0;
    // The caller claims 69632 bytes, but the file ends after 65536. The failed load must leave no
    // buffer behind, and the same processor must then manage a load with the right size.
    std::string out = printedBy([&] { status = cp.loadImage("app.rom", 65536 + 4096, kInputFileBound); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(out, "\nFile Read Error!!!!!!ERROR: Failed to Download Flash. Stop!!!\n");
    EXPECT_EQ(cp.imageHandler.imageBuffer, nullptr);
    out = printedBy([&] { status = cp.loadImage("app.rom", 65536, kInputFileBound); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cp.imageHandler.imageSize, 65536u);
}

// The flash bounds the image before a byte of it is read.
TEST_F(FlashCommand, AnImageLargerThanTheFlashIsAnInvalidSize)
{
    write("app.rom", {flashWord("ZRC1"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}});
    FreshProcessor<CtFlshCp> cp;
    int status = 0;
    // The bound is one byte below the size, which gives 17, the status the command also has for a
    // wrong image size. The buffer must still be null after it.
    printedBy([&] { status = cp.loadImage("app.rom", 65536, 65535); });
    EXPECT_EQ(status, 17);
    EXPECT_EQ(cp.imageHandler.imageBuffer, nullptr);
    // The bound is inclusive: an image of exactly 65536 bytes fits a flash of 65536.
    printedBy([&] { status = cp.loadImage("app.rom", 65536, 65536); });
    EXPECT_EQ(status, 0);
}

}  // namespace
