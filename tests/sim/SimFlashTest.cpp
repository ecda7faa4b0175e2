// The simulated firmware flash over built images: the transfer's refusals,
// what a flash keeps pending and what a restart runs, the images the
// firmware refuses, and the gas gauge's VPD write; what it keeps survives a
// new session, in side files beside the state that a killed run may leave
// longer, shorter or missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "SimDcmdTest.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrFlashImage.h"
#include "records/mfi/ZrStatus.h"
#include "tests/FirmwareImageBuilder.h"

namespace {

// Drives the simulated controller's flash commands and compares three views of the outcome: the
// status each command returns, the controller information record, and what lies on disk as the
// state file and its side files. An image goes in by an open with its size, chunks at rising
// offsets and a flash command; a restart then runs what the flash left pending. The helpers pack
// these steps and read the state file again at each call, so a value read before a command says
// nothing about the state after it. A flash that is refused leaves the transfer open, and the
// tests close it before they open another.
constexpr uint32_t kCtrl = 0;

class SimFlash : public SimDcmdTest {
protected:
    // The old versions the tests expect, such as APP 5.300.02-4010 and package 52.30.0-5220, come
    // from this topology.
    SimFlash() : SimDcmdTest(SIM_DEFAULT_TOPOLOGY) {}

    // Open, every chunk and the flash; the flash's status.
    uint32_t flash(std::vector<uint8_t> image, uint8_t resetNow = 0)
    {
        auto size = static_cast<uint32_t>(image.size());
        // The steps use EXPECT because a gtest ASSERT can return only from a void function. After
        // a failed open the helper still goes on, and the value returned is the flash command's
        // status alone.
        EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, size), 0u);
        for (uint32_t at = 0; at < size; at += kZrFlashChunk) {
            // The last chunk carries only what is left, so no read passes the image's end. Each
            // offset is the number of bytes sent so far, the only one the firmware takes.
            uint32_t n = std::min(size - at, kZrFlashChunk);
            EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, image.data() + at, n, HL_DIR_WRITE, at),
                      0u);
        }
        return command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_FLASH, resetNow);
    }
    // Changes the first controller's entry in the file and starts a new session, so that the next
    // command runs on the edited state.
    void edit(const std::function<void(nlohmann::json&)>& change)
    {
        nlohmann::json state = dir.read();
        change(state["controllers"][0]);
        dir.write(state);
        newSession();
    }
    nlohmann::json controller() { return dir.read()["controllers"][0]; }
    // The suffix follows the whole file name: state.json with .mfi0.pending gives
    // state.json.mfi0.pending.
    std::string sidePath(const char* suffix) const { return dir.statePath + suffix; }
    // A file that cannot be opened reads as an empty vector, so comparing it with an image fails
    // instead of throwing.
    std::vector<uint8_t> bytesOf(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Sends one chunk of the caller's choice, so that a test can stop partway; at + size must stay
    // within the image.
    uint32_t chunk(std::vector<uint8_t>& image, uint32_t at, uint32_t size)
    {
        return dcmd(kCtrl, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, image.data() + at, size, HL_DIR_WRITE, at);
    }
    // The firmware started on its new image: the log ends with the boot's
    // three events, the reboot number naming the first, the second the
    // version it runs.
    void expectBootLogged(const std::string& version)
    {
        nlohmann::json c = controller();
        const nlohmann::json& events = c["events"];
        // Checked before the indexing below: with fewer than three events the unsigned size() - 3
        // would wrap to a huge index.
        ASSERT_GE(events.size(), 3u);
        const nlohmann::json& started = events[events.size() - 3];
        EXPECT_EQ(started["code"], ZR_EVT_CODE_FW_INIT_STARTED);
        // The version logged is the package's, not the APP component's.
        EXPECT_EQ(events[events.size() - 2]["description"], "Firmware version " + version);
        EXPECT_EQ(events.back()["code"], ZR_EVT_CODE_TIME_ESTABLISHED);
        EXPECT_EQ(c["eventLog"]["bootSeq"], started["seq"]);
    }
    // Returns the version of the first running component whose name starts with APP, or an empty
    // string if there is none. Comparing three characters leaves any padding of the name out of
    // it.
    std::string app(const ZR_CTRL_INFO& record)
    {
        // Bounded by the array's capacity as well as the reported count, so a count too large
        // reads nothing past the array.
        for (uint32_t i = 0; i < record.imageComponentCount && i < ZR_MAX_IMAGE_COMPONENTS; ++i)
            if (std::strncmp(record.imageComponent[i].name, "APP", 3) == 0)
                return record.imageComponent[i].version;
        return "";
    }
};

// The flash alone changes only what is pending; the restart is what changes the running versions.
TEST_F(SimFlash, AFlashedImageWaitsForTheRestart)
{
    // The extra strings come back after the restart: PACKAGE as the package version and FW=7 as
    // the psoc firmware version.
    std::vector<uint8_t> image =
        buildFirmwareImage({flashWord("ZRC1"),
                            0,
                            0,
                            {imageComponent("APP ", "5.400.01-4100", {"PACKAGE=52.40.0-5300"}),
                             imageComponent("TMMC", "3452.02"), imageComponent("CPLD", "CP123-06"),
                             imageComponent("PBLP", "1.0", {"BASE_PART_NUMBER=10", "FW=7"})}});
    ASSERT_EQ(flash(image), 0u);
    ZR_CTRL_INFO record = info(kCtrl);
    EXPECT_EQ(app(record), "5.300.02-4010");
    EXPECT_EQ(record.pendingImageComponentCount, 4u);
    EXPECT_STREQ(record.pendingImageComponent[0].version, "5.400.01-4100");
    // contains() is used because operator[] on a non-const json would add the key it looks for.
    EXPECT_FALSE(controller()["flash"].contains("download"));
    // The image waits beside the state, named after it.
    EXPECT_EQ(controller()["flash"]["pending"],
              nlohmann::json({{"file", "state.json.mfi0.pending"}, {"held", image.size()}}));
    EXPECT_EQ(bytesOf(sidePath(".mfi0.pending")), image);
    EXPECT_FALSE(std::filesystem::exists(sidePath(".mfi0.flash")));
    // Each image as it is written, then the flash's end.
    std::vector<std::string> logged;
    // Kept in a named variable: looping over controller()["events"] directly would walk a
    // reference into a temporary already destroyed.
    nlohmann::json flashed = controller();
    for (const nlohmann::json& event : flashed["events"])
        if (event["code"] == ZR_EVT_CODE_FLASHING_IMAGE || event["code"] == ZR_EVT_CODE_FLASH_COMPLETE)
            logged.push_back(event["description"]);
    // The components were built with names of four characters, yet "APP " is logged without its
    // trailing space.
    EXPECT_EQ(logged,
              (std::vector<std::string>{"Flashing image: APP", "Flashing image: TMMC", "Flashing image: CPLD",
                                        "Flashing image: PBLP", "Flash of new firmware image(s) complete"}));

    // The new session comes before the restart to show that the pending image is taken from disk
    // and not from memory.
    newSession();
    // 0x100 is 0 in the low byte and 1 in the next, which asks for a restart rather than a
    // shutdown alone.
    ASSERT_EQ(command(kCtrl, ZR_DCMD_CTRL_SHUTDOWN, 0x100), 0u);
    record = info(kCtrl);
    EXPECT_EQ(app(record), "5.400.01-4100");
    EXPECT_STREQ(record.packageVersion, "52.40.0-5300");
    EXPECT_STREQ(record.cpldVersion, "CP123-06");
    EXPECT_EQ(record.psocFirmwareVersion, 7);
    EXPECT_EQ(record.pendingImageComponentCount, 0u);
    nlohmann::json entry = controller();
    EXPECT_EQ(entry["cacheProtection"]["design"]["moduleVersion"], "3452.02");
    EXPECT_FALSE(entry["flash"].contains("pending"));
    EXPECT_FALSE(std::filesystem::exists(sidePath(".mfi0.pending")));
    // BIOS and NVDATA stay as they were.
    EXPECT_EQ(entry["firmware"]["components"].size(), 3u);
    expectBootLogged("52.40.0-5300");
}

// The flash succeeds, but the restart must not create a cacheProtection entry just to hold the
// module's version.
TEST_F(SimFlash, AControllerWithoutAModuleTakesNoModuleVersion)
{
    edit([](nlohmann::json& c) { c.erase("cacheProtection"); });
    ASSERT_EQ(flash(buildFirmwareImage({flashWord("ZRC1"), 0, 0, {imageComponent("TMMC", "3452.02")}})), 0u);
    ASSERT_EQ(command(kCtrl, ZR_DCMD_CTRL_SHUTDOWN, 0x100), 0u);
    EXPECT_FALSE(controller().contains("cacheProtection"));
}

TEST_F(SimFlash, ResetNowRunsItAtOnceOnAnOnlineUpdateController)
{
    std::vector<uint8_t> image =
        buildFirmwareImage({flashWord("ZRC1"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}});
    // The default topology has no online update flag, so the reset is refused and the old APP
    // keeps running. The transfer stays open until the close below; without it the next open would
    // be answered as in progress.
    EXPECT_EQ(flash(image, ZR_FLASH_RESET_NOW), ZR_STATUS_ONLINE_UPDATE_IMPOSSIBLE);
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_CLOSE), 0u);
    EXPECT_EQ(app(info(kCtrl)), "5.300.02-4010");

    edit([](nlohmann::json& c) {
        c["flags"].push_back("onlineFwUpdate");
        c["flash"] = {{"shutdownRequired", true}};
    });
    // A status other than 0, yet the image is already running: here it reports that a shutdown is
    // needed, not that the flash failed.
    EXPECT_EQ(flash(image, ZR_FLASH_RESET_NOW), ZR_STATUS_FLASH_SHUTDOWN_NEEDED);
    EXPECT_EQ(app(info(kCtrl)), "5.400.01-4100");
    // The image names no PACKAGE, so the boot logs the old package version although APP is new.
    expectBootLogged("52.30.0-5220");
}

TEST_F(SimFlash, TheTransfersRefusals)
{
    // Nothing open.
    uint8_t chunk[16] = {};
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, chunk, sizeof chunk, HL_DIR_WRITE, 0),
              ZR_STATUS_FLASH_NOT_OPEN);
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_FLASH), ZR_STATUS_FLASH_NOT_OPEN);
    // Larger than the flash (16 MB).
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, (16u << 20) + 1), ZR_STATUS_FLASH_ALLOC_FAILED);
    // A transfer of 32 bytes fed by chunks of 16, so that one accepted chunk leaves it half done.
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, 32), 0u);
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, 32), ZR_STATUS_FLASH_IN_PROGRESS);
    // A chunk out of order, past the size, or a flash of a part.
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, chunk, sizeof chunk, HL_DIR_WRITE, 8),
              ZR_STATUS_FLASH_BAD_OFFSET);
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, chunk, sizeof chunk, HL_DIR_WRITE, 0), 0u);
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_FLASH), ZR_STATUS_FLASH_INCOMPLETE);
    // The offset 16 is the right one, but 16 + 20 = 36 runs past the 32 bytes opened.
    uint8_t big[20] = {};
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, big, sizeof big, HL_DIR_WRITE, 16),
              ZR_STATUS_FLASH_BAD_OFFSET);
    // A killed run's transfer stays until a close.
    newSession();
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, 32), ZR_STATUS_FLASH_IN_PROGRESS);
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_CLOSE), 0u);
    // Opening again shows that the close released the transfer the earlier session had left.
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, 32), 0u);
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_CLOSE), 0u);

    // No transfer is open at this point, so the refusal can come only from the pinned target.
    edit([](nlohmann::json& c) { c["pinnedTargetIds"] = {1}; });
    EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, 32), ZR_STATUS_PRESERVED_CACHE);
}

// What a run killed between a chunk and its save, or one whose side file
// lost bytes, leaves: a longer file is cut back to the count and the
// transfer goes on; a shorter or missing one, or one of another state,
// takes no chunk and flashes nothing until the close.
TEST_F(SimFlash, TheTransfersSideFile)
{
    std::vector<uint8_t> image =
        buildFirmwareImage({flashWord("ZRC1"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}});
    auto size = static_cast<uint32_t>(image.size());
    // For an odd size the second chunk, size - half, takes the extra byte.
    const uint32_t half = size / 2;
    std::string side = sidePath(".mfi0.flash");
    ASSERT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, size), 0u);
    ASSERT_EQ(chunk(image, 0, half), 0u);
    // The state file keeps only the total, the side file's name and the count of bytes held; the
    // bytes themselves are in the side file.
    EXPECT_EQ(controller()["flash"]["download"],
              nlohmann::json({{"total", size}, {"file", "state.json.mfi0.flash"}, {"held", half}}));
    // lstat looks at the entry itself, so a link would not pass for the file it points to. The
    // mode leaves access to the owner only.
    struct stat st {};
    ASSERT_EQ(lstat(side.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Bytes past the count: cut back, and the next chunk follows the count.
    std::ofstream(side, std::ios::app | std::ios::binary) << "left by a killed run";
    newSession();
    ASSERT_EQ(chunk(image, half, size - half), 0u);
    // Had the second chunk been appended without the cut, the stray text would stand between the
    // two halves.
    EXPECT_EQ(bytesOf(side), image);
    ASSERT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_FLASH), 0u);
    EXPECT_EQ(bytesOf(sidePath(".mfi0.pending")), image);

    std::string target = sidePath(".target");
    std::string copy = dir.directory + "/copy.json";
    // The lambdas capture the paths and half by reference and run only in the loop below, while
    // those still live.
    struct Lost {
        const char* what;
        std::function<void()> lose;
    } lost[] = {
        {"shorter", [&] { std::filesystem::resize_file(side, half - 1); }},
        {"missing", [&] { std::filesystem::remove(side); }},
        {"a link",
         [&] {
             // The target keeps the right bytes and the right length, so being a link is the only
             // reason left for the refusal.
             std::filesystem::rename(side, target);
             std::filesystem::create_symlink(target, side);
         }},
        {"of another state",
         [&] {
             // The copy carries the same download entry, but the side file it names belongs to the
             // first state. This case has to be the last: the close acts on the copy, so the
             // original state keeps its transfer open and would refuse another open.
             std::filesystem::copy_file(dir.statePath, copy);
             setenv("ARCADM_SIM_STATE", copy.c_str(), 1);
         }},
    };
    for (const Lost& l : lost) {
        SCOPED_TRACE(l.what);
        setenv("ARCADM_SIM_STATE", dir.statePath.c_str(), 1);
        newSession();
        ASSERT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, size), 0u);
        ASSERT_EQ(chunk(image, 0, half), 0u);
        // Read before the loss, to compare later with the files that must stay untouched.
        std::vector<uint8_t> held = bytesOf(side);
        l.lose();
        newSession();
        // By the saved count this offset is correct; the refusal comes from the side file alone.
        EXPECT_EQ(chunk(image, half, size - half), ZR_STATUS_FLASH_BAD_OFFSET);
        EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_FLASH), ZR_STATUS_FLASH_INCOMPLETE);
        EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_OPEN, size), ZR_STATUS_FLASH_IN_PROGRESS);
        EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_CLOSE), 0u);
        // Read through the variable, since the state in use may be the copy, which controller()
        // does not read.
        nlohmann::json now = nlohmann::json::parse(std::ifstream(getenv("ARCADM_SIM_STATE")));
        EXPECT_FALSE(now["controllers"][0]["flash"].contains("download"));
        // A link is never followed, and another state's file never touched.
        if (std::filesystem::exists(target)) {
            EXPECT_EQ(bytesOf(target), held);
        }
        if (std::filesystem::exists(copy)) {
            EXPECT_EQ(bytesOf(side), held);
        }
        // Clears the way for the next case; removing a path that does not exist is no error.
        std::filesystem::remove(target);
        std::filesystem::remove(side);
    }
    // The last case left the variable naming the copy.
    setenv("ARCADM_SIM_STATE", dir.statePath.c_str(), 1);
}

TEST_F(SimFlash, ImagesTheFirmwareRefusesLeaveItAsItWas)
{
    ImageComponentSpec gauge = imageComponent("BQMI", "2.07");
    gauge.badCrc = true;
    ImageComponentSpec cut = imageComponent("APP ", "5.400.01-4100");
    // The component claims 70000 bytes, more than the 65536 in the spec that carries it.
    cut.length = 70000;
    // One reason for refusal each: another leading word, an unknown component name, a length too
    // large and a bad checksum. The chunks are all accepted, and the image is judged only at the
    // flash command.
    for (const FirmwareImageSpec& spec : {
             FirmwareImageSpec{flashWord("ZRA0"), 0, 0, {imageComponent("APP ", "5.400.01-4100")}},
             FirmwareImageSpec{flashWord("ZRC1"), 0, 0, {imageComponent("XXXX", "1.0")}},
             FirmwareImageSpec{flashWord("ZRC1"), 0, 65536, {cut}},
             FirmwareImageSpec{flashWord("ZRC1"), 0, 0, {gauge}},
         }) {
        EXPECT_EQ(flash(buildFirmwareImage(spec)), ZR_STATUS_FLASH_IMAGE_BAD);
        EXPECT_EQ(command(kCtrl, ZR_DCMD_CTRL_FLASH_FW_CLOSE), 0u);
        nlohmann::json entry = controller();
        // empty() holds for an empty list and for the null that operator[] gives when the key is
        // absent, so either form passes.
        EXPECT_TRUE(entry["firmware"]["pending"].empty());
        EXPECT_EQ(entry["firmware"]["package"], "52.30.0-5220");
    }
}

// Unlike the other components, the gauge's module version shows right after the flash, with no
// restart and nothing pending.
TEST_F(SimFlash, TheGasGaugeRunsAtOnceAndKeepsItsVpd)
{
    ImageComponentSpec gauge = imageComponent("BQMI", "2.07");
    gauge.fexp = true;
    gauge.moduleVersion = "3452.02";
    ASSERT_EQ(flash(buildFirmwareImage({flashWord("ZRC1"), 0, 4096, {gauge}})), 0u);
    nlohmann::json entry = controller();
    EXPECT_EQ(entry["cacheProtection"]["design"]["moduleVersion"], "3452.02");
    EXPECT_TRUE(entry["firmware"]["pending"].empty());

    // Ten bytes: seven in front, then the three that are kept as aabbcc. The last mailbox word, 3,
    // matches those three.
    std::vector<uint8_t> record = {10, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_MFC_GG_VPD_WRITE, record.data(), 10, HL_DIR_WRITE, 0x00015205, 0, 3), 0u);
    EXPECT_EQ(controller()["cacheProtection"]["vpd"], "aabbcc");
    // The same record with a count of 4, where only three bytes follow the first seven, is
    // refused; so is the right count with another first mailbox word.
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_MFC_GG_VPD_WRITE, record.data(), 10, HL_DIR_WRITE, 0x00015205, 0, 4), 3u);
    EXPECT_EQ(dcmd(kCtrl, ZR_DCMD_MFC_GG_VPD_WRITE, record.data(), 10, HL_DIR_WRITE, 0x00015206, 0, 3), 3u);
}

}  // namespace
