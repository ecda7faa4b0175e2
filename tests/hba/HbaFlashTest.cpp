// Request 1/3 against the simulated controller: a firmware that runs after
// the reset, the downgrade that keeps the manufacturing pages, the pieces
// and faults of the download, packages and the option-ROM area; the
// flash-region erase (1/45) and the PHY operations (1/48).
#include <filesystem>

#include "HbaFlashFixture.h"
#include "hba/library/HlFlash.h"
#include "hba/library/HlSystem.h"

namespace {

using nlohmann::json;

// A manufacturing page whose NVRAM copy differs from its default.
json changedPage(uint8_t number)
{
    // The four hex strings are page images of 16 bytes. pageCopy drops the first 8 digits (4
    // bytes), so tests compare the last 12 bytes: AABBCCDD1122334455667788 in NVRAM against zeros
    // in the default.
    return {{"type", 9},
            {"ext", 0},
            {"number", number},
            {"address", 0},
            {"attribute", 0x20},
            {"current", "00000000AABBCCDD1122334455667788"},
            {"nvram", "00000000AABBCCDD1122334455667788"},
            {"default", "00000000000000000000000000000000"}};
}

// Brings the library up on a topology of one controller, then reads results back from three
// places: the simulator's state file, its trace, and files in the working directory. The tests
// change firmware images with the base class's helpers and judge a flash by its status together
// with those traces of it.
class HbaFlash : public HbaFlashTest {
protected:
    // Extra keys are merged into the default controller, so a test names just what differs. The
    // faults go into the same state file and are therefore in force from init() on, discovery
    // included.
    void start(const json& extra = json::object(), const std::vector<json>& faults = {},
               const json& host = json::object())
    {
        // Tests that loop over cases call this more than once. The library is closed and its
        // global system object replaced by a new one, so that init() does not build on what the
        // previous case left there.
        if (started) {
            close();
            gHLSystemIT = HLSystemIT{};
        }
        started = true;
        json topology = topologyOf({hbaController(extra)}, host);
        // Replaces the empty list topologyOf() puts in. It has to happen before useTopology(),
        // which writes the topology to the file.
        topology["faults"] = faults;
        useTopology(topology);
        // A failed ASSERT leaves this helper but not the calling test, which carries on with a
        // library that did not start.
        ASSERT_EQ(init(), 0u);
    }
    // Parses the state file again at every call and returns a copy, so a value taken before a
    // flash does not follow later changes.
    json controller() const { return state()["controllers"][0]; }
    // The bytes of an image the flash keeps in a file beside the state.
    Bytes keptImage(const json& entry) const
    {
        std::string bytes = readFile(dir + "/" + entry["file"].get<std::string>());
        // The state records how many bytes it counts in the file. A length that differs is
        // reported here, and the bytes are returned all the same for the caller to compare.
        EXPECT_EQ(bytes.size(), entry["held"].get<size_t>());
        return Bytes(bytes.begin(), bytes.end());
    }
    std::string pageCopy(uint8_t number, const char* copy) const
    {
        // The copy must live as long as the loop: ranging over controller()["pages"] directly
        // would leave a reference into a temporary that is already destroyed.
        json c = controller();
        for (const json& page : c["pages"])
            if (page["type"] == 9 && page["number"] == number)
                return page[copy].get<std::string>().substr(8);
        // A missing page gives an empty string, which differs from every value the tests expect,
        // so it shows up as a failed comparison.
        return "";
    }
    bool started = false;
    // Counts save files under whatever name, where saveFileExists() looks for one fixed name
    // relative to the current directory.
    size_t saveFiles() const
    {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            n += entry.path().extension() == ".dat";
        return n;
    }
    static bool saveFileExists() { return std::filesystem::exists("500605b000000000.dat"); }
};

TEST_F(HbaFlash, ANewerFirmwareRunsAfterTheReset)
{
    // The two layouts are checked and restamped differently (component CRCs against one word sum),
    // so the whole path is run for both.
    for (const char* layout : {"generic", "mpi2"}) {
        SCOPED_TRACE(layout);
        start({{"firmware", {{"layout", layout}}}});
        Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
        ASSERT_FALSE(image.empty());
        // version(31, 2) is 0x1F020000, which the state shows as 31.02.00.00. setVersions() also
        // restamps the image; without that the changed bytes would no longer match its checksums.
        setVersions(image, version(31, 2), version(14));
        clearTrace();
        EXPECT_EQ(flash(image, 0), 0u);
        EXPECT_EQ(controller()["firmware"]["version"], "31.02.00.00");
        // The piece count rounded up: an image of 0x4001 bytes gives 0x8000 / 0x4000 = 2 requests,
        // one of exactly 0x4000 gives 1.
        EXPECT_EQ(traced("func=0x09"), (image.size() + 0x3FFF) / 0x4000);
        EXPECT_EQ(traced("call=cb22"), 1u);
        // The flash gives back what went in.
        EXPECT_EQ(upload(MPI_FW_IMAGE_FIRMWARE), image);
    }
}

TEST_F(HbaFlash, OnTheControlDeviceTheFirmwareRunsAfterItsReset)
{
    // With the management interface off, the requests appear in the trace as ioctl calls, so the
    // download and the reset are looked for under those names.
    start(json::object(), {}, {{"managementInterface", false}});
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    ASSERT_FALSE(image.empty());
    setVersions(image, version(31), version(14));
    EXPECT_EQ(flash(image, 0), 0u);
    EXPECT_GT(traced("call=ioctl:0xC0484C14 adapter=0 func=0x09"), 0u);
    // The trace was not cleared in this test, so the count covers discovery and the upload too:
    // the one reset is the one that follows the flash.
    EXPECT_EQ(traced("call=ioctl:0xC00C4C18"), 1u);
    EXPECT_EQ(controller()["firmware"]["version"], "31.00.00.00");
}

TEST_F(HbaFlash, WithoutTheResetTheOldFirmwareKeepsRunning)
{
    start();
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(image, version(31), version(14));
    // The last argument is noReset. Status 0 then means the image was accepted, not that it runs:
    // the state still shows the old version and keeps the new image as pending.
    EXPECT_EQ(flash(image, 0, 0, 1), 0u);
    EXPECT_EQ(traced("call=cb22"), 0u);
    EXPECT_EQ(controller()["firmware"]["version"], "30.00.00.00");
    EXPECT_TRUE(controller()["flash"]["pending"].contains("firmware"));
}

// A later, longer image renamed over the kept one by a run killed before
// the state counted it: the reset runs none of it, not even the part the
// old count covers, and the file goes with the entry.
TEST_F(HbaFlash, AKeptImageAnotherReplacedRunsNothing)
{
    start();
    Bytes running = upload(MPI_FW_IMAGE_FIRMWARE);
    Bytes image = running;
    setVersions(image, version(31), version(14));
    // Flashed without the reset so that the image stays in its file, where the test can replace it
    // before anything runs.
    ASSERT_EQ(flash(image, 0, 0, 1), 0u);
    std::string kept = dir + "/" + controller()["flash"]["pending"]["firmware"]["file"].get<std::string>();
    Bytes later = running;
    setVersions(later, version(32), version(14));
    // The zeros come after the restamping, so the first image.size() bytes are a complete version
    // 32 image. Had the reset run the part the old count covers, the version would read
    // 32.00.00.00.
    later.resize(image.size() + 0x4000);
    writeFile(kept, std::string(later.begin(), later.end()));
    LibCommand reset = libControllerCommand(HL_CTRL_CMD_TYPE, 26, kFirst, nullptr, 0);
    // The reset itself succeeds although the pending image is dropped, so the status alone does
    // not tell whether new firmware runs.
    EXPECT_EQ(ProcessLibCommandIT(&reset), 0u);
    EXPECT_EQ(controller()["firmware"]["version"], "30.00.00.00");
    EXPECT_FALSE(controller()["flash"].contains("pending"));
    EXPECT_EQ(upload(MPI_FW_IMAGE_FIRMWARE), running);
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(HbaFlash, ADowngradeSavesErasesDownloadsResetsRestoresAndDeletesItsFile)
{
    start({{"pages", json::array({changedPage(2)})}});
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    // Both versions are older than the running ones (29 against 30, and NVDATA 13), which together
    // with the downgrade flag leads to the path that erases the manufacturing region.
    setVersions(image, version(29), version(13));
    clearTrace();
    EXPECT_EQ(flash(image, 0, 1), 0u);
    std::vector<std::string> lines = trace();
    // Gives the index of the first matching trace line, or lines.size() when there is none. A
    // missing step therefore sorts behind all the steps that were found.
    auto first = [&](const std::string& text) {
        for (size_t n = 0; n < lines.size(); ++n)
            if (lines[n].find(text) != std::string::npos)
                return n;
        return lines.size();
    };
    size_t save = first("action=6 page=9/0/2");
    size_t erase = first("tool=0 flags=0x04000000");
    size_t download = first("func=0x09");
    size_t reset = first("call=cb22");
    size_t restore = first("action=4 page=9/0/2");
    EXPECT_LT(save, erase);
    EXPECT_LT(erase, download);
    EXPECT_LT(download, reset);
    EXPECT_LT(reset, restore);
    // Closes the chain: since each index is below the next and the last one is a real line, none
    // of the five steps can be missing.
    EXPECT_LT(restore, lines.size());
    // The erase wiped this copy, so finding the old bytes shows that the restore wrote them back
    // after the new firmware came up.
    EXPECT_EQ(pageCopy(2, "nvram"), "AABBCCDD1122334455667788");
    EXPECT_EQ(controller()["firmware"]["nvdata"], "13.00.00.00");
    EXPECT_FALSE(saveFileExists());
    EXPECT_NE(log().find("The configuration will be saved to file : 500605b000000000.dat."),
              std::string::npos);
    EXPECT_NE(log().find("File deleted successfully"), std::string::npos);
}

TEST_F(HbaFlash, AFailedDownloadKeepsTheFileAndRestoresThePages)
{
    // The fault has a count of 1 and hits function 9, the download, by which time the save and the
    // erase are done. The controller is then without its pages, and the saved file is what they
    // are restored from.
    start({{"pages", json::array({changedPage(2)})}},
          {{{"request", "mpi"}, {"function", 9}, {"iocStatus", 4}, {"count", 1}}});
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(image, version(29), version(13));
    // The controller's status 4 comes back as 0x4000 + 4.
    EXPECT_EQ(flash(image, 0, 1), 0x4004u);
    EXPECT_EQ(traced("tool=0 flags=0x04000000"), 1u);
    EXPECT_EQ(pageCopy(2, "nvram"), "AABBCCDD1122334455667788");
    EXPECT_FALSE(controller()["firmware"].contains("nvdata"));
    // After a failed download the file stays even though the pages were restored; a completed
    // downgrade deletes it.
    ASSERT_TRUE(saveFileExists());
    std::string saved = readFile("500605b000000000.dat");
    EXPECT_EQ(saved.substr(0, 8), "<$#ST#$>");
    EXPECT_NE(saved.find("<$#PS#$>0000000200000016"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 8), "<$#ED#$>");
    // Owner read and write and nothing for group or others, mode 0600. The mask leaves the set-id
    // and sticky bits out of the comparison.
    EXPECT_EQ(std::filesystem::status("500605b000000000.dat").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The save file must be newly created. If its name is already taken, the downgrade ends with
// 0x8003 before the erase, because erasing without a copy would lose the pages for good.
TEST_F(HbaFlash, NothingIsErasedWithoutASavedCopy)
{
    struct Case {
        const char* name;
        bool fileThere;
        bool linkThere;
    } cases[] = {{"an existing file", true, false}, {"a link in its place", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({{"pages", json::array({changedPage(2)})}});
        // Both cases share one working directory, so the first case's file has to go before the
        // link can take its name.
        std::filesystem::remove("500605b000000000.dat");
        if (c.fileThere)
            writeFile("500605b000000000.dat", "mine");
        // The link points at a file that does not exist. Writing through it would create that
        // file, which the last check of the loop looks for.
        if (c.linkThere)
            std::filesystem::create_symlink(dir + "/elsewhere", "500605b000000000.dat");
        Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
        setVersions(image, version(29), version(13));
        clearTrace();
        EXPECT_EQ(flash(image, 0, 1), 0x8003u);
        EXPECT_EQ(traced("tool=0"), 0u);
        EXPECT_EQ(traced("func=0x09"), 0u);
        if (c.fileThere) {
            EXPECT_EQ(readFile("500605b000000000.dat"), "mine");
        }
        EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
    }
}

TEST_F(HbaFlash, PagesThatWouldNotFitTheSaveStopTheDowngrade)
{
    // writeIni() writes the whole file anew, so SetUp's DEBUGLEVEL line is no longer in it. The
    // limit of 64 lets all the pages made below, numbers 0 to 63, take part in the save.
    writeIni("MAXMANPAGECOUNT=64\n");
    // 64 pages of 1020 bytes, each with an NVRAM copy of its own: more than the save holds.
    json pages = json::array();
    for (int n = 0; n < 64; ++n) {
        json page = changedPage(static_cast<uint8_t>(n));
        // Two hex digits make a byte, so 2040 digits are 1020 bytes and the 64 pages come to
        // 65,280. Filled with A against a default of 0, each one counts as changed and needs
        // saving.
        page["current"] = page["nvram"] = std::string(2040, 'A');
        page["default"] = std::string(2040, '0');
        pages.push_back(page);
    }
    start();
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(image, version(29), version(13));
    // Given after the discovery, which reads some of these pages.
    json topology = state();
    // Just the pages are swapped in the state as it stands. useTopology() also drops the library's
    // read cache, so the flash sees the new pages without another init().
    topology["controllers"][0]["pages"] = pages;
    useTopology(topology);
    clearTrace();
    EXPECT_EQ(flash(image, 0, 1), 0x8003u);
    EXPECT_EQ(traced("tool=0"), 0u);
    EXPECT_EQ(traced("func=0x09"), 0u);
    // A save given up halfway leaves no partial .dat file behind, which would otherwise block the
    // next downgrade as an existing file does.
    EXPECT_EQ(saveFiles(), 0u);
    EXPECT_NE(log().find("No room to save Man Page"), std::string::npos);
}

TEST_F(HbaFlash, WithNoPagesToSaveTheRegionIsStillErased)
{
    // With a limit of 0 no page is read, saved or restored, and that is not an error: the
    // downgrade goes on to the erase.
    writeIni("MAXMANPAGECOUNT=0\n");
    start({{"pages", json::array({changedPage(2)})}});
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(image, version(29), version(13));
    clearTrace();
    EXPECT_EQ(flash(image, 0, 1), 0u);
    EXPECT_EQ(traced("action=6 page=9/"), 0u);
    EXPECT_EQ(traced("tool=0 flags=0x04000000"), 1u);
    EXPECT_EQ(traced("action=4"), 0u);
    // Nothing was saved, so the changed page is lost in the erase and its NVRAM copy reads as 12
    // zero bytes.
    EXPECT_EQ(pageCopy(2, "nvram"), "000000000000000000000000");
    EXPECT_FALSE(saveFileExists());
}

TEST_F(HbaFlash, VersionRulesOfTheFirmwarePath)
{
    // The running firmware is 30.00.00.00. A downgrade needs a lower major version, so 30.01 is
    // refused with 0x8113. Older NVDATA needs the reset, so asking for none gives 0x8019. Older
    // firmware with the same NVDATA is an ordinary download.
    struct Case {
        const char* name;
        uint32_t firmware;
        uint32_t nvdata;
        uint8_t downgrade;
        uint8_t noReset;
        uint32_t status;
        size_t pieces;
    } cases[] = {
        {"downgrade asked with the same major", version(30, 1), version(14), 1, 0, 0x8113, 0},
        {"older NVDATA without the reset", version(29), version(13), 0, 1, 0x8019, 0},
        {"same NVDATA, older firmware, no downgrade asked", version(29), version(14), 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
        setVersions(image, c.firmware, c.nvdata);
        clearTrace();
        EXPECT_EQ(flash(image, 0, c.downgrade, c.noReset), c.status);
        // The pieces column says whether anything is sent at all; its 1 is not a count of
        // requests.
        EXPECT_EQ(traced("func=0x09") > 0, c.pieces > 0);
        // None of the three cases may reach the erase, not even the one that succeeds.
        EXPECT_EQ(traced("tool=0"), 0u);
    }
}

TEST_F(HbaFlash, TheDownloadGoesInPiecesOf16KiB)
{
    // The sizes sit on either side of the piece limit: 0x4000 bytes fill one piece, which is also
    // the last, and one byte more makes a second piece of size 1 at offset 0x4000.
    struct Case {
        uint32_t size;
        std::vector<std::string> pieces;
    } cases[] = {
        {0x4000, {"offset=0x0 size=0x4000 total=0x4000 last=1"}},
        {0x4001,
         {"offset=0x0 size=0x4000 total=0x4001 last=0", "offset=0x4000 size=0x1 total=0x4001 last=1"}},
    };
    for (const Case& c : cases) {
        start();
        clearTrace();
        EXPECT_EQ(flash(Bytes(c.size, 0x5A), HL_FLASH_CPLD), 0u);
        // The total together with the line-by-line check below rules out repeated and extra
        // pieces.
        EXPECT_EQ(traced("func=0x09"), c.pieces.size());
        for (const std::string& piece : c.pieces)
            EXPECT_EQ(traced("image=21 " + piece), 1u) << piece;
        EXPECT_EQ(keptImage(controller()["flash"]["pending"]["cpld"]), Bytes(c.size, 0x5A));
    }
}

TEST_F(HbaFlash, DownloadRepliesBecomeStatuses)
{
    // The log info can override the plain status. Status 7 alone becomes 0x4007, but with
    // 0x30010427 it becomes 0x8050, and 0x30010412 gives 0x8160 even though the status itself is
    // 0.
    struct Case {
        uint16_t iocStatus;
        uint32_t logInfo;
        uint32_t status;
        const char* line;
    } cases[] = {
        {2, 0, 0x4002, "SendMpiIoctl IO Status returns busy"},
        {7, 0x30010427, 0x8050, "SendMpiIoctl IO Status returns hashkey mismatch"},
        {7, 0, 0x4007, "Download failed, maskedIOCStatus = 0007"},
        {0, 0x30010412, 0x8160, "Power on reset required"},
    };
    for (const Case& c : cases) {
        start(json::object(),
              {{{"request", "mpi"}, {"function", 9}, {"iocStatus", c.iocStatus}, {"iocLogInfo", c.logInfo}}});
        clearTrace();
        // 0x8000 bytes would take two pieces, so a single request in the trace shows that the
        // second was not sent.
        EXPECT_EQ(flash(Bytes(0x8000, 1), HL_FLASH_CPLD), c.status);
        // The first answer ends the download.
        EXPECT_EQ(traced("func=0x09"), 1u);
        EXPECT_NE(log().find(c.line), std::string::npos) << c.line;
    }
}

TEST_F(HbaFlash, APowerCycleAnswerStillResetsAndRestoresTheDowngrade)
{
    start(
        {{"pages", json::array({changedPage(2)})}},
        {{{"request", "mpi"}, {"function", 9}, {"iocStatus", 0}, {"iocLogInfo", 0x30010412}, {"count", 1}}});
    Bytes image = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(image, version(29), version(13));
    // The caller gets 0x8160, yet the downgrade runs to its end: reset, pages restored, save file
    // deleted. The refusal with status 4 differs in that it keeps the file.
    EXPECT_EQ(flash(image, 0, 1), 0x8160u);
    EXPECT_GE(traced("call=cb22"), 1u);
    EXPECT_EQ(pageCopy(2, "nvram"), "AABBCCDD1122334455667788");
    EXPECT_FALSE(saveFileExists());
}

TEST_F(HbaFlash, KindsOutsideTheTableFlashNothing)
{
    start();
    clearTrace();
    // Status 0 for these kinds means that nothing was done; the trace shows that no request went
    // out.
    EXPECT_EQ(flash(Bytes(64, 1), 4), 0u);
    EXPECT_EQ(flash(Bytes(64, 1), 7), 0u);
    EXPECT_EQ(traced("func="), 0u);
    // An empty image is passed as a null pointer with size 0 and is refused with 0x800B.
    EXPECT_EQ(flash(Bytes(), 0), 0x800Bu);
}

TEST_F(HbaFlash, APackageFlashesItsComponentsFirmwareLast)
{
    start({{"firmware", {{"efi", "7.00.00.00"}, {"fcode", "4.00.00.00"}}}});
    Bytes firmware = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(firmware, version(31), version(14));
    Bytes cpld(0x100, 3);
    Bytes rom = upload(MPI_FW_IMAGE_OPTION_ROM);
    // The x86 image of the controller's own area, as a file of its own.
    Bytes x86(rom.begin(), rom.begin() + 512);
    clearTrace();
    // The firmware is listed first in the package, so the order seen in the trace is the library's
    // own and not that of the entries.
    EXPECT_EQ(flash(package({{1, firmware}, {2, x86}}), 0), 0u);
    std::vector<std::string> lines = trace();
    // Both start at lines.size() as "not found" and keep their first match. The two comparisons
    // after the loop then prove that both were sent, and in which order.
    size_t romAt = lines.size(), firmwareAt = lines.size();
    for (size_t n = 0; n < lines.size(); ++n) {
        if (romAt == lines.size() && lines[n].find("func=0x09 image=2 ") != std::string::npos)
            romAt = n;
        if (firmwareAt == lines.size() && lines[n].find("func=0x09 image=1 ") != std::string::npos)
            firmwareAt = n;
    }
    EXPECT_LT(romAt, firmwareAt);
    EXPECT_LT(firmwareAt, lines.size());
    EXPECT_EQ(controller()["firmware"]["version"], "31.00.00.00");
}

TEST_F(HbaFlash, AFailedComponentStopsThePackage)
{
    // The option ROM goes out first and takes the single fault. The firmware would have been
    // accepted, so its absence from the trace shows that the package was stopped.
    start(json::object(), {{{"request", "mpi"}, {"function", 9}, {"iocStatus", 4}, {"count", 1}}});
    Bytes firmware = upload(MPI_FW_IMAGE_FIRMWARE);
    setVersions(firmware, version(31), version(14));
    Bytes rom = upload(MPI_FW_IMAGE_OPTION_ROM);
    Bytes p = package({{1, firmware}, {2, Bytes(rom.begin(), rom.begin() + 512)}});
    // The identity words are checked when the package says so, and fit.
    p[offsetof(FwPackageHeader, identityCheck)] = 2;
    // These four words equal the default controller's PCI ids, so the identity check passes and
    // the status comes from the download.
    set<uint16_t>(p, offsetof(FwPackageHeader, vendorId), 0x1000);
    set<uint16_t>(p, offsetof(FwPackageHeader, deviceId), 0x00E6);
    set<uint16_t>(p, offsetof(FwPackageHeader, subsystemVendorId), 0x1000);
    set<uint16_t>(p, offsetof(FwPackageHeader, subsystemId), 0x4050);
    // package() evened the sum out before the head was edited, so it has to be done again or the
    // bytes no longer sum to 0.
    balance(p);
    clearTrace();
    EXPECT_EQ(flash(p, 0), 0x4004u);
    EXPECT_EQ(traced("func=0x09"), 1u);
    EXPECT_EQ(traced("func=0x09 image=1 "), 0u);
    EXPECT_EQ(controller()["firmware"]["version"], "30.00.00.00");
}

TEST_F(HbaFlash, EveryComponentIsCheckedBeforeAnythingIsSent)
{
    start();
    Bytes firmware = upload(MPI_FW_IMAGE_FIRMWARE);
    Bytes broken = firmware;
    // One flipped bit with no restamping makes the first component's CRC wrong. The application
    // component has a CRC of its own, hence the second broken image. appAt() reads the generic
    // header, so the test relies on the default controller's image having that layout.
    broken[0x300] ^= 1;
    Bytes brokenApp = firmware;
    brokenApp[appAt(firmware) + 0x300] ^= 1;
    Bytes cut(firmware.begin(), firmware.end() - 168);
    Bytes rom = upload(MPI_FW_IMAGE_OPTION_ROM);
    Bytes badRom(rom.begin(), rom.begin() + 512);
    // An option ROM begins with the signature bytes 0x55 0xAA; a zero in the first place makes it
    // unrecognizable.
    badRom[0] = 0;
    struct Case {
        const char* name;
        Bytes image;
        uint32_t status;
    } cases[] = {
        {"a firmware with a bad CRC behind a good option ROM",
         package({{2, Bytes(rom.begin(), rom.begin() + 512)}, {1, broken}}), 0x8109},
        {"a firmware with a bad application CRC",
         package({{2, Bytes(rom.begin(), rom.begin() + 512)}, {1, brokenApp}}), 0x8109},
        {"a firmware cut inside its last extended image", package({{1, cut}}), 0x8109},
        {"the firmware alone with a bad application CRC", brokenApp, 0x8109},
        {"the firmware alone cut inside its last extended image", cut, 0x8109},
        {"a bad option ROM in front of a good firmware", package({{1, firmware}, {2, badRom}}), 0x810C},
        {"two firmware components", package({{1, firmware}, {0, firmware}, {1, firmware}}), 0x8113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTrace();
        EXPECT_EQ(flash(c.image, 0), c.status);
        // Holds even where a good option ROM stands in front of the bad firmware: the whole
        // package is judged before its first component is sent.
        EXPECT_EQ(traced("func=0x09"), 0u);
    }
    Bytes other = package({{1, firmware}}, 1);
    other[offsetof(FwPackageHeader, identityCheck)] = 2;
    // The controller's device id is 0x00E6, and the other identity words are still 0 from
    // package(). The firmware inside is good, so 0x8049 comes from the identity check.
    set<uint16_t>(other, offsetof(FwPackageHeader, deviceId), 0x1234);
    balance(other);
    EXPECT_EQ(flash(other, 0), 0x8049u);
}

TEST_F(HbaFlash, AnX86FileKeepsTheOtherImagesOfTheArea)
{
    start({{"firmware", {{"bios", "10.10.00.00"}, {"efi", "7.00.00.00"}, {"fcode", "4.01.02.03"}}},
           {"pci", {{"deviceId", "0x00E6"}}}});
    Bytes rom = upload(MPI_FW_IMAGE_OPTION_ROM);
    // One image of 512 bytes each for x86, EFI and FCode, in that order. The offsets used below
    // depend on it.
    ASSERT_EQ(rom.size(), 3u * 512);
    // A new x86 image, marked last and for another chip of the family.
    Bytes x86(rom.begin(), rom.begin() + 512);
    RomPcir pcir;
    std::memcpy(&pcir, x86.data() + 0x20, sizeof pcir);
    pcir.indicator = ROM_INDICATOR_LAST;
    pcir.revisionLevel = 0x0B0B;
    std::memcpy(x86.data() + 0x20, &pcir, sizeof pcir);
    uint8_t sum = 0;
    for (size_t n = 0; n + 1 < x86.size(); ++n)
        sum = static_cast<uint8_t>(sum + x86[n]);
    // The last byte makes the 512 bytes sum to 0 modulo 256: a sum of 0xF0 needs 0x10, and a sum
    // of 0 gives 0x100, which the cast turns into 0.
    x86.back() = static_cast<uint8_t>(0x100 - sum);
    EXPECT_EQ(flash(x86, 1), 0u);
    // The new area is still pending here although no flag held the reset back, so the test sends
    // request 26 itself further down.
    Bytes area = keptImage(controller()["flash"]["pending"]["optionRom"]);
    ASSERT_EQ(area.size(), 3u * 512);
    const uint8_t codes[] = {ROM_CODE_X86, ROM_CODE_EFI, ROM_CODE_FCODE};
    for (int k = 0; k < 3; ++k) {
        RomPcir p;
        std::memcpy(&p, area.data() + 512 * k + 0x20, sizeof p);
        EXPECT_EQ(p.codeType, codes[k]);
        EXPECT_EQ(p.deviceId, 0x00E6);
        // The file was marked as last, but in the merged area that mark belongs to the FCode image
        // alone. Clearing it changes a byte of the x86 image, which is why the sums are checked
        // again.
        EXPECT_EQ((p.indicator & ROM_INDICATOR_LAST) != 0, k == 2) << k;
        uint8_t s = 0;
        for (int n = 0; n < 512; ++n)
            s = static_cast<uint8_t>(s + area[512 * k + n]);
        EXPECT_EQ(s, 0) << k;
    }
    EXPECT_EQ(std::memcmp(area.data() + 512, rom.data() + 512, 512), 0);
    RomPcir fresh;
    std::memcpy(&fresh, area.data() + 0x20, sizeof fresh);
    EXPECT_EQ(fresh.revisionLevel, 0x0B0B);
    // The area runs after the reset, and its versions are read afresh.
    EXPECT_EQ(send(HL_CTRL_CMD_TYPE, 26, kFirst), 0u);
    EXPECT_EQ(upload(MPI_FW_IMAGE_OPTION_ROM), area);
    EXPECT_EQ(controller()["firmware"]["bios"], "11.11.00.00");
}

TEST_F(HbaFlash, EraseRegions)
{
    // A null sent string means that the region is refused before a request goes out, with 0x8146
    // for regions 7 and 1 and 0x8148 for 11 and 0.
    struct Case {
        uint8_t region;
        uint32_t status;
        const char* sent;
    } cases[] = {
        {3, 0, "tool=0 flags=0x20000000"},
        {7, 0x8146, nullptr},
        {1, 0x8146, nullptr},
        {11, 0x8148, nullptr},
        {0, 0x8148, nullptr},
    };
    start();
    for (const Case& c : cases) {
        clearTrace();
        LibCommand cmd = libControllerCommand(HL_CTRL_CMD_TYPE, 45, kFirst, nullptr, 0);
        cmd.cmdFields[8] = c.region;
        EXPECT_EQ(ProcessLibCommandIT(&cmd), c.status) << int(c.region);
        EXPECT_EQ(traced("tool=0"), c.sent ? 1u : 0u) << int(c.region);
        if (c.sent) {
            EXPECT_EQ(traced(c.sent), 1u);
        }
    }
}

TEST_F(HbaFlash, TheCleanToolsRefusalIsAStatus)
{
    // Function 0x17 carries the erase. Its refusals are passed on as 0x4000 plus the controller's
    // status.
    for (auto [iocStatus, status] : {std::pair{7u, 0x4007u}, std::pair{4u, 0x4004u}}) {
        start(json::object(), {{{"request", "mpi"}, {"function", 0x17}, {"iocStatus", iocStatus}}});
        LibCommand cmd = libControllerCommand(HL_CTRL_CMD_TYPE, 45, kFirst, nullptr, 0);
        cmd.cmdFields[8] = 3;
        EXPECT_EQ(ProcessLibCommandIT(&cmd), status);
    }
}

TEST_F(HbaFlash, PhyOperations)
{
    // Operations 1 to 5 map to the codes 0x06, 0x07, 0x08, 0x85 and 0x86. An unknown one such as 9
    // is still sent, with operation and PHY both 0, and the 0x4007 is the controller's answer.
    struct Case {
        uint8_t operation;
        uint8_t phy;
        uint32_t status;
        const char* sent;
    } cases[] = {
        {1, 2, 0, "op=0x06 phy=2"},
        {2, 0, 0, "op=0x07 phy=0"},
        {3, 5, 0, "op=0x08 phy=5"},
        {4, 0, 0, "op=0x85 phy=0"},
        {5, 0, 0, "op=0x86 phy=0"},
        {9, 7, 0x4007, "op=0x00 phy=0"},
        // A PHY the controller lacks is refused, and so is the request.
        {1, 40, 0x4007, "op=0x06 phy=40"},
    };
    start();
    for (const Case& c : cases) {
        clearTrace();
        LibCommand cmd = libControllerCommand(HL_CTRL_CMD_TYPE, 48, kFirst, nullptr, 0);
        cmd.cmdFields[8] = c.operation;
        cmd.cmdFields[9] = c.phy;
        EXPECT_EQ(ProcessLibCommandIT(&cmd), c.status) << int(c.operation);
        // Checked for the refused cases too: unlike a flash region, a bad operation or PHY number
        // is not stopped before the request is sent.
        EXPECT_EQ(traced(c.sent), 1u) << c.sent;
    }
}

}  // namespace
