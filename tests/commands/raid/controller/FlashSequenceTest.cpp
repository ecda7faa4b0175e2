// The flash sequence over a recording controller: chunks and progress
// lines, the open retries and their waits, the flash request's options and
// its status table, the closes after failures, and the result rows.
#include <gtest/gtest.h>

#include <cstring>

#include "FlashFixture.h"
#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "commands/raid/controller/CtFlshCp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "tests/mfi/RecordingController.h"

namespace {

// Drives runFlashSequence against a recording controller and checks both the requests it sent and
// the text it printed. The fixture first accepts the four flash requests and answers the
// controller information with both option flags set, so a test only scripts what differs. plan()
// builds an image and a plan pointing into it, and run() executes the plan on a fresh processor. A
// run's status, output and waits come back in its Result, while the requests stay in the recorder
// until the next run.
class FlashSequence : public ::testing::Test {
protected:
    FlashSequence() : cmd(new CmdObject), controller(rec.controller(), cmd)
    {
        for (uint32_t op : {ZR_DCMD_CTRL_FLASH_FW_OPEN, ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD,
                            ZR_DCMD_CTRL_FLASH_FW_FLASH, ZR_DCMD_CTRL_FLASH_FW_CLOSE})
            rec.accept(op);
        // The record starts from zeros, so the two flags set below are the only ones on. With
        // them, plans asking for force or reset now get as far as the flash request.
        std::memset(&info, 0, sizeof info);
        setFlag(info, zr_ctrl_info::onlineFwUpdate);
        setFlag(info, zr_ctrl_info::forceFlash);
        rec.replyRecord(ZR_DCMD_CTRL_GET_INFO, info);
    }

    struct Result {
        int status;
        std::string out;
        std::vector<unsigned> waits;
    };

    // The plan holds a bare pointer into the fixture's image, so a later call to plan() may
    // invalidate it. Keep only the newest plan in use.
    FlashPlan plan(uint32_t size)
    {
        image.assign(size, 0);
        for (uint32_t i = 0; i < size; ++i)
            image[i] = static_cast<uint8_t>(i * 7);
        FlashPlan p;
        p.image = image.data();
        p.size = size;
        return p;
    }

    Result run(const FlashPlan& p)
    {
        // Drops the earlier runs' requests, so counts cover this run alone. Failures scripted
        // before the call must survive this, as the tests script them first and then run.
        rec.forget();
        FreshProcessor<CtFlshCp> cp;
        Result r{0, "", {}};
        // Replaces the real pause with a note of its length, so the retry tests finish at once and
        // can still check the seconds asked for.
        cp.wait = [&](unsigned seconds) { r.waits.push_back(seconds); };
        r.out = printedBy([&] { r.status = cp.runFlashSequence(&controller, p); });
        return r;
    }

    // Takes the expected text from the processor itself, so the table below follows the status
    // descriptions. It builds a fresh processor, which clears the shared output, so it belongs
    // between runs and not inside one.
    static std::string statusText(int status)
    {
        return FreshProcessor<CtFlshCp>().getfwerrordescription(status);
    }

    RecordingController rec;
    CmdObject* cmd;
    // Must stay declared after rec and cmd: members are initialised in declaration order, and this
    // constructor uses both.
    ZorOriHwrCpController controller;
    ZR_CTRL_INFO info;
    std::vector<uint8_t> image;
};

TEST_F(FlashSequence, ChunksFromTheImageAndProgressByFiveAtMostOncePerChunk)
{
    Result r = run(plan(65536));
    ASSERT_EQ(r.status, 0);
    auto chunks = rec.callsOf(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].mboxWord(0), 0u);
    EXPECT_EQ(chunks[1].mboxWord(0), 32768u);
    EXPECT_EQ(std::memcmp(chunks[1].sent.data(), image.data() + 32768, 32768), 0);
    EXPECT_EQ(rec.last(ZR_DCMD_CTRL_FLASH_FW_OPEN).mboxWord(0), 65536u);
    // The figure rises by one step of 5 for each chunk and is no true share of the bytes: after
    // the first of two chunks half the image is sent, yet the line says 5 %.
    EXPECT_NE(r.out.find("\r5 %  Download Completed\r10 %  Download Completed\rDownload Completed.     \n"
                         "Flashing image to adapter...\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("F/W Flash Completed. Please reboot the system for the changes to take effect"),
              std::string::npos);
    // A successful flash request ends the transfer by itself here; a close is expected only on the
    // paths that fail or that the table below marks as closed.
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), 0u);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_GET_INFO), 1u);

    r = run(plan(100000));
    chunks = rec.callsOf(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD);
    ASSERT_EQ(chunks.size(), 4u);
    // Three full chunks of 32768 bytes end at 98304, which leaves 100000 - 98304 = 1696 bytes for
    // the fourth.
    EXPECT_EQ(chunks[3].mboxWord(0), 98304u);
    EXPECT_EQ(chunks[3].length, 1696u);
    // Four chunks allow four steps, 5 to 20, so a line with 50 % would mean that the figure had
    // jumped.
    EXPECT_EQ(r.out.find("50 %"), std::string::npos);
    EXPECT_NE(r.out.find("\r20 %  Download Completed\rDownload Completed."), std::string::npos);
}

TEST_F(FlashSequence, ProgressInSixtyFourBits)
{
    // (p + 5) x size overflows 32 bits for a large image: the progress stays
    // a fraction of the bytes sent.
    FlashPlan p = plan(48u << 20);
    // 48 MiB is 50331648 bytes. 85 times that is 4278190080 and still fits 32 bits, but 90 times
    // is 4529848320 and does not, so a narrow product would go wrong near the end of the download.
    Result r = run(p);
    EXPECT_EQ(r.status, 0);
    std::string expected;
    // With chunks far smaller than 5 % of the image every step gets its own line. The list stops
    // at 95, as the completion line takes the place of 100 %.
    for (int percent = 5; percent < 100; percent += 5)
        expected += "\r" + std::to_string(percent) + " %  Download Completed";
    EXPECT_NE(r.out.find(expected + "\rDownload Completed."), std::string::npos) << r.out.substr(0, 400);
}

TEST_F(FlashSequence, ThreeOpensThirtySecondsApartThenTheOpenStatus)
{
    struct Case {
        uint32_t status;
        std::string text;
    };
    for (const Case& c : {Case{0x54, "Controller has preserved cache for offline or missing VD's."},
                          Case{0x0E, "Firmware Failed to Allocate Memory for Flash. Stop!!!"},
                          Case{0x0F, "Flash download is already in progress. Stop!!!"},
                          Case{0x10, "flash error"}, Case{0xFD, "Firmware flash failed"}}) {
        rec.fail(ZR_DCMD_CTRL_FLASH_FW_OPEN, c.status, 3);
        Result r = run(plan(65536));
        EXPECT_EQ(r.status, static_cast<int>(c.status));
        // The wait follows each failed open, the third included, although no fourth open comes
        // after it.
        EXPECT_EQ(r.waits, (std::vector<unsigned>{30, 30, 30}));
        // The count covers requests of every kind, so 3 also rules out a download or a read of the
        // controller information.
        EXPECT_EQ(rec.count(), 3u) << "no close after a failed open";
        EXPECT_NE(r.out.find("Controller FLASH Open Failed. Retrying...\nController FLASH Open Failed. "
                             "Retrying...\nController FLASH Open Failed. Retrying...\n"),
                  std::string::npos);
        EXPECT_NE(r.out.find("Description = " + c.text + "\n"), std::string::npos) << r.out;
    }
    // Two refusals leave the third and last open to succeed, and the sequence then goes on as if
    // nothing had failed.
    rec.fail(ZR_DCMD_CTRL_FLASH_FW_OPEN, 0x0F, 2);
    Result r = run(plan(65536));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.waits, (std::vector<unsigned>{30, 30}));
}

TEST_F(FlashSequence, TheFlashRequestsOptionsAndStatusTable)
{
    struct Case {
        bool resetNow;
        bool force;
        uint32_t status;
        int result;
        std::string text;
        bool closed;
    };
    std::string reboot = "F/W Flash Completed. Please reboot the system for the changes to take effect";
    std::string shutdown = "F/W Flash Completed. Please shutdown the system for the changes to take effect";
    // Status 0x99 counts as success with result 0 and asks for a shutdown, but with reset now it
    // still closes the transfer. For 0x68 the text depends on reset now, while for 0x9E it depends
    // on force: the hint to try force is left out once force was given.
    for (const Case& c : {
             Case{false, false, 0, 0, reboot, false},
             Case{true, false, 0, 0, "F/W Flash Completed.", false},
             Case{false, false, 0x99, 0, shutdown, false},
             Case{true, false, 0x99, 0, shutdown, true},
             Case{
                 true, false, 0x69, 0x69,
                 "Online FW update is not possible.Please reboot the system for the changes to take effect\n",
                 true},
             Case{true, false, 0x68, 0x68, "flash image is not supported\n", true},
             Case{false, false, 0x68, 0x68, statusText(0x68) + ", Try 'force' option.", true},
             Case{false, true, 0x9E, 0x9E, statusText(0x9E) + ".", true},
             Case{true, false, 0x9E, 0x9E, statusText(0x9E) + ", Try 'force' option.", true},
             Case{false, false, 0x11, 0x11, statusText(0x11), true},
             Case{true, false, 0xFD, 0xFD, "Firmware flash failed", true},
         }) {
        // Status 0 is the accepted default, so only the other statuses need scripting.
        if (c.status)
            rec.fail(ZR_DCMD_CTRL_FLASH_FW_FLASH, c.status);
        FlashPlan p = plan(65536);
        p.resetNow = c.resetNow;
        p.force = c.force;
        Result r = run(p);
        EXPECT_EQ(r.status, c.result) << c.status;
        EXPECT_NE(r.out.find("Description = " + c.text), std::string::npos) << c.status << "\n" << r.out;
        EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), c.closed ? 1u : 0u) << c.status;
        // The options travel as single bytes, reset now in byte 0 and force in byte 1. The
        // remaining bytes of the first word and the next two words must be zero.
        DcmdCall flash = rec.last(ZR_DCMD_CTRL_FLASH_FW_FLASH);
        EXPECT_EQ(flash.mbox[0], c.resetNow ? 1 : 0);
        EXPECT_EQ(flash.mbox[1], c.force ? 1 : 0);
        EXPECT_EQ(flash.mboxWord(1) | flash.mboxWord(2) | flash.mbox[2] | flash.mbox[3], 0u);
    }
}

TEST_F(FlashSequence, LateRefusalsAndFailuresCloseTheTransfer)
{
    // The record read after the download decides force and reset now.
    std::memset(&info, 0, sizeof info);
    // With both flags off the image is still downloaded in full, and the refusal comes between the
    // last chunk and the flash request. The open transfer then has to be closed.
    rec.replyRecord(ZR_DCMD_CTRL_GET_INFO, info);
    FlashPlan p = plan(65536);
    p.force = true;
    Result r = run(p);
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.out.find("Description = FW force flash is not supported"), std::string::npos);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD), 2u);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_FLASH), 0u);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), 1u);

    // Force is dropped so that this run meets the reset now rule alone.
    p.force = false;
    p.resetNow = true;
    r = run(p);
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.out.find("Description = Online FW update not supported"), std::string::npos);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), 1u);

    // A failed re-read closes too, so the next command finds no transfer open.
    rec.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    r = run(plan(65536));
    // The failed read's own status is returned, unlike the two refusals above, which give -1.
    EXPECT_EQ(r.status, 0x0C);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), 1u);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_FLASH), 0u);

    // A refused chunk: the rest is not sent, the close ends the command with
    // -1, or with the close's own status when it fails too.
    rec.fail(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, 0x10);
    r = run(plan(100000));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD), 1u);
    EXPECT_EQ(rec.count(ZR_DCMD_CTRL_FLASH_FW_CLOSE), 1u);
    EXPECT_NE(r.out.find("Description = flash error"), std::string::npos);
    // The full stop matters: progress lines hold the same words without it, so this search finds
    // only the final completion line.
    EXPECT_EQ(r.out.find("Download Completed."), std::string::npos);

    rec.fail(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, 0x10);
    rec.fail(ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0x14);
    r = run(plan(100000));
    EXPECT_EQ(r.status, 0x14);
}

TEST_F(FlashSequence, VersionRowsUnlessNoVersionCheck)
{
    FlashPlan p = plan(65536);
    p.packageRows = true;
    p.versionRows = true;
    p.current = "52.30.0-5220";
    // The escape character at the end must come out as a question mark, so that a version text
    // taken from an image cannot send control codes to the terminal.
    p.next = "52.40.0-5300\x1b";
    Result r = run(p);
    EXPECT_NE(r.out.find("Current package version = 52.30.0-5220\nNew package version = 52.40.0-5300?\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("FW version"), std::string::npos);

    // The same two versions are now printed under the label for firmware instead of package.
    p.packageRows = false;
    r = run(p);
    EXPECT_NE(r.out.find("Current FW version = 52.30.0-5220"), std::string::npos) << r.out;

    // versionRows is still set here, so this shows that the option to skip the version check wins
    // over it.
    p.noVersionCheck = true;
    r = run(p);
    EXPECT_EQ(r.out.find("version ="), std::string::npos) << r.out;
}

}  // namespace
