// The gas-gauge flash over a scripted firmware and built "BQMI" images: the
// CRC, the image and module version rules, the VPD split and write, the
// restart, and the rows of "Flash Details".
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>

#include "FlashFixture.h"
#include "TempDir.h"
#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "commands/raid/controller/CtGGFlashCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "tests/FirmwareImageBuilder.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Checks the CRC and module version helpers directly, then runs the gas-gauge flash command from
// file to printed rows. The GasGauge fixture writes a built image to gg.bin, scripts the
// controller and its module design, and run() puts the options into a command and processes it.
// Tests then compare the returned status and the rows with the requests logged by the scripted
// firmware. The module, controller data, refusals and file persist between runs within a test,
// while the log is emptied at the start of each run.
TEST(GasGaugeFlash, CrcOfTheReflectedTableFromZeroWithoutFinalInversion)
{
    const char* text = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(text), 9), 0x2DFD2D88u);
    // Since nothing is inverted at the start or the end, the result of the first four bytes is
    // also the running state, and the other five can continue from it.
    EXPECT_EQ(crc32Update(reinterpret_cast<const uint8_t*>(text) + 4, 5,
                          crc32(reinterpret_cast<const uint8_t*>(text), 4)),
              0x2DFD2D88u);
    // The component's CRC leaves out its own four bytes.
    std::vector<uint8_t> component(2000, 0x5A);
    uint32_t length = 2000;
    // updateComponentCrc gets only a pointer, so the length has to be in the header before the
    // call.
    std::memcpy(component.data() + offsetof(_FLASH_HDR, length), &length, 4);
    uint32_t crc = updateComponentCrc(component.data());
    EXPECT_EQ(flashLoad32(component.data() + offsetof(_FLASH_HDR, crc)), crc);
    // Byte 57 lies within the stored CRC, so changing it leaves the result alone. Byte 60 lies
    // just past the field and must change it.
    component[57] ^= 0xFF;
    EXPECT_EQ(flashComponentCrc(component.data(), length), crc);
    component[60] ^= 0xFF;
    EXPECT_NE(flashComponentCrc(component.data(), length), crc);
}

TEST(GasGaugeFlash, ModuleVersionSplit)
{
    struct Case {
        const char* version;
        const char* design;
        const char* revision;
    };
    // The first dot, hyphen or underscore ends the design, and the rest is the revision. Without a
    // separator the whole text is the design and the revision stays empty, as with the eight
    // letters of ABCDEFGH.
    for (Case c : {Case{"3452.01", "3452", "01"}, Case{"12345-7", "12345", "7"}, Case{"1.0", "1", "0"},
                   Case{"40561_AB", "40561", "AB"}, Case{"ABCDEFGH", "ABCDEFGH", ""}, Case{"", "", ""},
                   Case{"3452.", "3452", ""}}) {
        // Nine bytes for at most eight characters, so that strncpy leaves a terminating zero even
        // for a version that fills the field.
        char field[9] = {};
        std::strncpy(field, c.version, 8);
        char design[10] = {};
        char revision[10] = {};
        CtGGFlashCp::extractModuleVersion(field, design, revision);
        EXPECT_STREQ(design, c.design) << c.version;
        EXPECT_STREQ(revision, c.revision) << c.version;
    }
}

class GasGauge : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The same word that write() puts into its images by default; with another one the runs
        // would end in "Invalid Check Word".
        fw.ctrlInfo.imageCheckWord = flashWord("ZRC1");
        fw.ctrlInfo.memorySize = 4096;
        setModule("3452.01");
        // The handler reads design and designStatus at the time of each request, so a test can
        // change the module between two runs without installing it again.
        fw.handlers[ZR_DCMD_BBU_GET_DESIGN_INFO] = [this](const SentDcmd& d, uint8_t* buffer) {
            // The copy is limited by the smaller of the request's length and the record, so
            // neither side is overrun.
            std::memcpy(buffer, &design, std::min<size_t>(d.length, sizeof design));
            return designStatus;
        };
    }

    void setModule(const char* version)
    {
        // Clears the rest of a longer earlier version: "1.0" written over "40561.05" would
        // otherwise read "1.061.05". The copy adds no terminator, so the text must not be longer
        // than the field.
        std::memset(design.moduleVersion, 0, sizeof design.moduleVersion);
        std::memcpy(design.moduleVersion, version, std::strlen(version));
    }

    // A null version builds a component without module data, which is a different case from an
    // empty VPD list: the first skips the version check, the second only the VPD write.
    ImageComponentSpec gauge(const char* moduleVersion, std::vector<uint8_t> vpd = {1, 2, 3, 4, 5})
    {
        ImageComponentSpec c;
        c.tag = "BQMI";
        c.version = "2.07";
        c.fexp = moduleVersion != nullptr;
        c.moduleVersion = moduleVersion ? moduleVersion : "";
        c.vpd = std::move(vpd);
        return c;
    }

    void write(FirmwareImageSpec spec)
    {
        // Size 0 stands for the default of 4096 bytes, which the other overload and the table of
        // refused images rely on.
        if (spec.size == 0)
            spec.size = 4096;
        image = buildFirmwareImage(spec);
        std::ofstream("gg.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    void write(ImageComponentSpec c) { write(FirmwareImageSpec{flashWord("ZRC1"), 0, 0, {c}}); }

    struct Result {
        int status;
        std::string out;
    };

    Result run(std::vector<std::pair<int, std::string>> options = {})
    {
        fw.log.clear();
        auto* cmd = new CmdObject;
        // The file and the firmware type are added to every command, so a test passes only the
        // options it is about.
        options.insert(options.begin(), {cur::TOKEN_FILEPATH, "gg.bin"});
        options.push_back({cur::TOKEN_FWTYPE, "2"});
        for (const auto& [key, value] : options) {
            // The command's list is given the address of the stored pair. A deque keeps its
            // elements in place when it grows at the end, whereas a vector could move them and
            // leave the list pointing at freed memory.
            kept.emplace_back(key, value);
            cmd->getKeyValueList()->pushBack(&kept.back());
        }
        ZorOriHwrCpController controller(fw.controller(), cmd);
        FreshProcessor<CtGGFlashCp> cp;
        Result r{0, ""};
        r.out = printedBy([&] { r.status = cp.process(&controller, cmd); });
        return r;
    }

    // The rows of Flash Details as the text writer prints them, one line each.
    static bool hasRow(const Result& r, const std::string& row)
    {
        return r.out.find(row) != std::string::npos;
    }

    // Counts opens, the first request of a transfer, so 0 means that no flash was even started.
    size_t flashed() const { return fw.sent(ZR_DCMD_CTRL_FLASH_FW_OPEN).size(); }

    ScriptedFirmware fw;
    ZR_BBU_DESIGN_INFO design{};
    uint32_t designStatus = 0;
    std::deque<KeyValue> kept;
    std::vector<uint8_t> image;
};

TEST_F(GasGauge, FlashesTheFirmwarePartAndWritesTheVpd)
{
    write(gauge("3452.02", {0xAA, 0xBB, 0xCC}));
    Result r = run();
    ASSERT_EQ(r.status, 0) << r.out;
    // The new version stands before the one on the module, and the last column is the error code.
    EXPECT_TRUE(hasRow(r, "BQMI       Firmware updated, reboot required 3452.02      3452.01           0"))
        << r.out;
    EXPECT_TRUE(hasRow(r, "BQMI       VPD updated                       -            -                 0"))
        << r.out;

    // The component ends where its VPD starts, both VPD words are 0 and its
    // CRC holds for what is sent.
    auto opens = fw.sent(ZR_DCMD_CTRL_FLASH_FW_OPEN);
    ASSERT_EQ(opens.size(), 1u);
    // Only the header's size is announced, since the three VPD bytes behind it are cut off and
    // sent separately.
    EXPECT_EQ(opens[0].mbox[0], kFlashHeaderSize);
    auto chunks = fw.sent(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD);
    ASSERT_EQ(chunks.size(), 1u);
    const std::vector<uint8_t>& sent = chunks[0].data;
    ASSERT_EQ(sent.size(), kFlashHeaderSize);
    EXPECT_EQ(flashLoad32(sent.data() + offsetof(_FLASH_HDR, length)), kFlashHeaderSize);
    EXPECT_EQ(flashLoad32(sent.data() + offsetof(_FLASH_HDR, vpdOffset)), 0u);
    EXPECT_EQ(flashLoad32(sent.data() + offsetof(_FLASH_HDR, vpdLength)), 0u);
    EXPECT_EQ(flashComponentCrc(sent.data(), kFlashHeaderSize),
              flashLoad32(sent.data() + offsetof(_FLASH_HDR, crc)));
    // The flash itself carries no options; the file is never written.
    EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_FLASH)[0].mbox[0], 0u);

    auto vpd = fw.sent(ZR_DCMD_MFC_GG_VPD_WRITE);
    ASSERT_EQ(vpd.size(), 1u);
    EXPECT_EQ(vpd[0].mbox[0], 0x00015205u);
    EXPECT_EQ(vpd[0].mbox[1], 0u);
    EXPECT_EQ(vpd[0].mbox[2], 3u);
    // Seven bytes lead the VPD, and the first of them holds the total: 7 + 3 = 10. The third
    // mailbox word counts the three VPD bytes alone.
    EXPECT_EQ(vpd[0].data, (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC}));
    EXPECT_TRUE(fw.sent(ZR_DCMD_CTRL_SHUTDOWN).empty());
}

TEST_F(GasGauge, ResetNowRestartsAfterTheVpdOnAnOnlineUpdateController)
{
    write(gauge("3452.02"));
    Result r = run({{cur::TOKEN_RESETNOW, "ResetNow"}});
    // The controller does not yet have the online update flag, so the command is refused before
    // the open.
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(hasRow(r, "Description = Reset now is not supported\n")) << r.out;
    EXPECT_EQ(flashed(), 0u);

    setFlag(fw.ctrlInfo, zr_ctrl_info::onlineFwUpdate);
    r = run({{cur::TOKEN_RESETNOW, "ResetNow"}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(hasRow(r, "Firmware updated ")) << r.out;
    auto restarts = fw.sent(ZR_DCMD_CTRL_SHUTDOWN);
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].mbox[0], 0x100u);

    // Without module data: flashed whole, no version check, no VPD, no restart.
    write(gauge(nullptr));
    r = run({{cur::TOKEN_RESETNOW, "ResetNow"}});
    ASSERT_EQ(r.status, 0) << r.out;
    // Header and the default five VPD bytes go out as one piece, because a component without
    // module data is not split.
    EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_OPEN)[0].mbox[0], kFlashHeaderSize + 5);
    EXPECT_TRUE(fw.sent(ZR_DCMD_MFC_GG_VPD_WRITE).empty());
    EXPECT_TRUE(fw.sent(ZR_DCMD_CTRL_SHUTDOWN).empty());
    EXPECT_TRUE(fw.sent(ZR_DCMD_BBU_GET_DESIGN_INFO).empty());
}

TEST_F(GasGauge, ImagesRefusedBeforeAnythingIsChangedOrSent)
{
    struct Case {
        const char* name;
        FirmwareImageSpec spec;
        std::vector<std::pair<int, std::string>> options;
        const char* status;
    };
    FirmwareImageSpec two{flashWord("ZRC1"), 0, 0, {gauge("3452.02"), gauge("3452.02")}};
    ImageComponentSpec other = gauge("3452.02");
    other.tag = "APP ";
    ImageComponentSpec broken = gauge("3452.02");
    broken.badCrc = true;
    ImageComponentSpec farVpd = gauge("3452.02");
    // Reaches far beyond the 4096 bytes of the written file.
    farVpd.vpdLength = 100000;
    ImageComponentSpec inHeader = gauge("3452.02");
    inHeader.vpdOffset = 56;
    FirmwareImageSpec foreignWord{flashWord("ZRA0"), 0, 0, {gauge("3452.02")}};
    // Some broken images run with this option to show that it lifts only the check word rule; a
    // bad CRC or VPD range is still refused.
    std::vector<std::pair<int, std::string>> noSig = {{cur::TOKEN_NOSIGCHK, "nosigchk"}};
    for (const Case& c : {
             Case{"two components", two, {}, "Invalid Image"},
             Case{"another tag", {flashWord("ZRC1"), 0, 0, {other}}, {}, "Invalid Image"},
             Case{"a CRC that does not hold", {flashWord("ZRC1"), 0, 0, {broken}}, noSig, "Invalid Image"},
             Case{"VPD past the image", {flashWord("ZRC1"), 0, 0, {farVpd}}, noSig, "Invalid Image"},
             Case{"VPD inside the header", {flashWord("ZRC1"), 0, 0, {inHeader}}, noSig, "Invalid Image"},
             Case{"another check word", foreignWord, {}, "Invalid Check Word"},
         }) {
        write(c.spec);
        Result r = run(c.options);
        EXPECT_EQ(r.status, -1) << c.name;
        EXPECT_TRUE(hasRow(r, std::string(c.status) + " ")) << c.name << r.out;
        EXPECT_EQ(flashed(), 0u) << c.name;
        // No open was sent, so there is no transfer to close either.
        EXPECT_TRUE(fw.sent(ZR_DCMD_CTRL_FLASH_FW_CLOSE).empty()) << c.name;
    }
    write(foreignWord);
    // The image refused in the last case is accepted once the check word is not compared.
    EXPECT_EQ(run(noSig).status, 0);
}

TEST_F(GasGauge, ModuleVersionRules)
{
    struct Case {
        const char* controller;
        const char* image;
        uint16_t memory;
        const char* row;
    };
    // For "2345.01" and "12345.02" the image's design is cut to its last four characters, 2345,
    // which match, and revision 02 is above 01, so it is flashed. Equal or lower revisions need no
    // update. The cases at 2048 and 1024 show the border of large memory: 2048 takes the special
    // rule, while at 1024 40561.09 replaces 40561.05 by the normal one.
    for (const Case& c : {
             Case{"3452.01", "3452.01", 4096, "Doesn't need update"},
             Case{"3452.02", "3452.01", 4096, "Doesn't need update"},
             Case{"3452.01", "3453.02", 4096, "Module version doesn't match"},
             // A longer image design is compared by its last characters.
             Case{"2345.01", "12345.02", 4096, "Firmware updated, reboot required"},
             Case{"1.0", "3452.02", 4096, "Empty ModuleVersion"},
             // Large memory: a module of the first designs takes only the
             // images of the second, whatever the revision.
             Case{"40561.05", "40572.01", 4096, "Firmware updated, reboot required"},
             Case{"40561.05", "40561.09", 4096, "Module version mismatch"},
             Case{"40561.05", "40561.09", 1024, "Firmware updated, reboot required"},
             Case{"0561.05", "40561.01", 2048, "Module version mismatch"},
             Case{"0561.05", "0572.01", 2048, "Firmware updated, reboot required"},
         }) {
        setModule(c.controller);
        fw.ctrlInfo.memorySize = c.memory;
        write(gauge(c.image));
        Result r = run();
        // The expected status and the number of opens follow from the row's text: only a row that
        // begins with "Firmware updated" stands for a flash.
        bool updated = std::string(c.row).rfind("Firmware updated", 0) == 0;
        EXPECT_EQ(r.status, updated ? 0 : -1) << c.controller << " " << c.image;
        EXPECT_TRUE(hasRow(r, c.row)) << c.controller << " " << c.image << r.out;
        EXPECT_EQ(flashed(), updated ? 1u : 0u);
        if (std::string(c.row) == "Empty ModuleVersion") {
            EXPECT_TRUE(hasRow(r, "Description = Update adapter firmware (or) try fwtype=0\n")) << r.out;
            // The module's own version is shown as a dash here, although it reports "1.0".
            EXPECT_TRUE(hasRow(r, "Empty ModuleVersion 3452.02      -")) << r.out;
        }
    }
    setModule("1.0");
    write(gauge("3452.02"));
    // The module that was refused as empty above is flashed when the version check is off.
    EXPECT_EQ(run({{cur::TOKEN_NOVERCHK, "noverchk"}}).status, 0);

    // A failed design read stops the command before the flash. The result is -1 and not the status
    // 0x22 of the read.
    designStatus = 0x22;
    Result r = run();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(flashed(), 0u);
}

TEST_F(GasGauge, FailedFlashOrVpdWrite)
{
    write(gauge("3452.02"));
    fw.refusals[ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD] = 0x10;
    Result r = run();
    EXPECT_EQ(r.status, 0x10);
    // The row prints the status in decimal, so 0x10 appears as 16.
    EXPECT_TRUE(hasRow(r, "Firmware update failed 3452.02      3452.01          16")) << r.out;
    EXPECT_TRUE(hasRow(r, "Description = flash error\n")) << r.out;
    EXPECT_TRUE(fw.sent(ZR_DCMD_MFC_GG_VPD_WRITE).empty());
    // Two closes are expected after a refused chunk here, while the test of the plain flash
    // sequence expects one.
    EXPECT_EQ(fw.sent(ZR_DCMD_CTRL_FLASH_FW_CLOSE).size(), 2u);

    // A refusal stays in force until it is removed, so the download has to be freed before the VPD
    // write can be reached.
    fw.refusals.clear();
    fw.refusals[ZR_DCMD_MFC_GG_VPD_WRITE] = 0x03;
    setFlag(fw.ctrlInfo, zr_ctrl_info::onlineFwUpdate);
    r = run({{cur::TOKEN_RESETNOW, "ResetNow"}});
    EXPECT_EQ(r.status, 0x03);
    // The firmware part was already flashed, so its row keeps reporting success while the command
    // returns the status of the VPD write. The restart is left out although it was asked for and
    // the controller supports it.
    EXPECT_TRUE(hasRow(r, "Firmware updated ")) << r.out;
    EXPECT_TRUE(hasRow(r, "VPD update failed")) << r.out;
    EXPECT_TRUE(fw.sent(ZR_DCMD_CTRL_SHUTDOWN).empty());

    // Module data without VPD: flashed whole, no write.
    fw.refusals.clear();
    write(gauge("3452.02", {}));
    r = run();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fw.sent(ZR_DCMD_MFC_GG_VPD_WRITE).empty());
}

}  // namespace
