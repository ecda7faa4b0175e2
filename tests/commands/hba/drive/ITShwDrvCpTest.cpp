// The HBA drive show over a scripted HBA: the selection's outcomes and the
// exit code they leave, the table and its legend, the detailed reports, the
// status rows and the overall status of drives whose record fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/hba/drive/ITShwDrvCp.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "tests/commands/hba/common/ScriptedHba.h"

namespace {

constexpr int kAll = cur::TOKEN_OBJ_ALL;
// The same value as the 0xFFFF enclosure given to drives 0 and 1 in SetUp(), so select(kNone, ...)
// reaches the drives that sit outside any enclosure.
constexpr int kNone = 65535;

// A test builds its command with select(), showAll() or option(), then calls run(), which returns
// the controller's JSON block and leaves the processor's return value in result. The scripted
// drives and enclosures have to be changed before run().
class HbaDriveShow : public ScriptedHba {
protected:
    void SetUp() override
    {
        ScriptedHba::SetUp();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        // Two drives outside any enclosure, three in enclosure 8 (its own
        // device among them).
        drive(0, 0xFFFF, 0, 2);
        // The arguments run device id, enclosure, slot and interface, with an optional device type
        // last. The 3 here is what makes the second table row read SATA.
        drive(1, 0xFFFF, 1, 3);
        drive(20, 8, 5, 2);
        drive(21, 8, 6, 2);
        drive(8, 8, 9, 2, 0x0D);
        // Assigned, not appended, because one test calls SetUp() again for each of its cases.
        enclosures = {{8, 0, 0}};
    }
    void TearDown() override
    {
        // run() leaves the output format at JSON, so it goes back to text before the next test.
        setOutputFormat(kOutputText);
        ScriptedHba::TearDown();
    }
    // The command's list holds plain pointers while options owns the objects. Growing the vector
    // moves only the unique_ptrs, so earlier pointers stay valid. A test that starts a new
    // selection has to clear both, or the list would keep pointers to destroyed entries.
    void option(int key, int value)
    {
        options.emplace_back(std::make_unique<KeyValue>(key, std::to_string(value)));
        cmd.getKeyValueList()->pushBack(options.back().get());
    }
    // Adds one enclosure entry followed by one entry per slot, so select(kNone, {0, 7}) puts three
    // entries in the command.
    void select(int enclosure, std::vector<int> slots)
    {
        option(cur::TOKEN_OBJ_ENCLOSURE, enclosure);
        for (int s : slots)
            option(cur::TOKEN_OBJ_SLOT, s);
    }
    // Switches the command from the table to the detailed report of each selected drive.
    void showAll() { option(cur::TOKEN_ALL, 1); }

    // The processor's result and its printed block, as the root would run it.
    nlohmann::json run()
    {
        setOutputFormat(kOutputJson);
        startCommand();
        ITCpController controller(&hba, nullptr);
        ITShwDrvCp processor;
        // Only the output of process() is captured, since anything else on stdout would break the
        // parse below. Text that is not valid JSON throws there and fails the test.
        testing::internal::CaptureStdout();
        result = processor.process(&controller, &cmd);
        const std::string text = testing::internal::GetCapturedStdout();
        nlohmann::json all = nlohmann::json::parse(text);
        // This check does not stop the run; it adds the whole output to the failure message, and
        // the first block is returned either way.
        EXPECT_EQ(all["Controllers"].size(), 1u) << text;
        return all["Controllers"][0];
    }
    static std::string description(const nlohmann::json& block)
    {
        return block["Command Status"]["Description"];
    }
    // Reads the status rows from the shared result, not from the printed block, because a
    // successful run does not print them. The ordered type keeps the fields in the order they were
    // added, which the comparisons with dump() depend on.
    static nlohmann::ordered_json details()
    {
        return nlohmann::ordered_json::parse(jsonOf(sharedResultParts().detailedStatus));
    }
    // Each value is written as quoted text, whatever its type, so an error code of 0 appears as
    // "0".
    static std::string jsonOf(const json::Array& array)
    {
        std::string out = "[";
        for (const json::UnknownElement& e : array) {
            const json::Object& row = e;
            // The text is longer than the opening bracket once a row has been written, so the
            // comma goes before the second and later rows only.
            out += out.size() > 1 ? "," : "";
            out += "{";
            bool first = true;
            for (const auto& m : row) {
                out += first ? "" : ",";
                first = false;
                json::UnknownElement::const_toStringVisitor v;
                m.element.Accept(v);
                // Passing the name and the text through nlohmann's dump() adds the quotes and
                // escapes special characters, so the result can be parsed again.
                out += nlohmann::json(m.name).dump() + ":" + nlohmann::json(v.text).dump();
            }
            out += "}";
        }
        return out + "]";
    }

    CmdObject cmd;
    std::vector<std::unique_ptr<KeyValue>> options;
    int result = 0;
};

TEST_F(HbaDriveShow, TableOfTheSelectedDrivesWithItsLegend)
{
    // No enclosure is given, so of the five scripted devices only slots 0 and 1 outside enclosure
    // 8 are listed.
    select(kNone, {kAll});
    nlohmann::json block = run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(description(block), "Show Drive Information Succeeded.");
    const nlohmann::json& rows = block["Response Data"]["Drive Information"];
    ASSERT_EQ(rows.size(), 2u);
    // A drive without an enclosure keeps the colon and has a blank in place of the enclosure
    // number.
    EXPECT_EQ(rows[0]["EID:Slt"], " :0");
    EXPECT_EQ(rows[1]["Intf"], "SATA");
    // The legend is not written in JSON; the status rows name each drive.
    EXPECT_FALSE(block["Response Data"].contains("Legacy Message"));
    EXPECT_FALSE(block["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(details().dump(), R"([{"Drive":"/c0/s0","Status":"Success","ErrCd":"0","ErrMsg":"-"},)"
                                R"({"Drive":"/c0/s1","Status":"Success","ErrCd":"0","ErrMsg":"-"}])");
    // The legend is still present in the shared response data even though the JSON output leaves
    // it out.
    json::Object& data = sharedResultParts().responseData;
    EXPECT_NE(data.Find("Legacy Message"), data.End());
}

TEST_F(HbaDriveShow, OtherDeviceTypesAndEnclosuresAddNoRow)
{
    // Enclosure 8 now holds four devices: slots 5 and 6, this one of type 3 in slot 7, and the
    // enclosure's own in slot 9. Only the first two get a table row and a status row.
    drive(22, 8, 7, 2, 3);
    select(8, {kAll});
    nlohmann::json block = run();
    EXPECT_EQ(result, 0);
    const nlohmann::json& rows = block["Response Data"]["Drive Information"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["EID:Slt"], "8:5");
    EXPECT_EQ(rows[1]["EID:Slt"], "8:6");
    EXPECT_EQ(details().size(), 2u);
    EXPECT_EQ(details()[0]["Drive"], "/c0/e8/s5");
}

TEST_F(HbaDriveShow, SelectionOutcomesAndTheExitCodeTheyLeave)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int result;
        const char* description;
    };
    // Each setUp runs after the fixture's SetUp(), so it changes a fresh copy of the default
    // script and then picks the drives.
    const Case cases[] = {
        {"no drive list",
         [&] {
             statuses["1/4"] = 0x800C;
             select(kNone, {kAll});
         },
         -1, "Failed to get drive information"},
        {"no enclosure list",
         [&] {
             statuses["1/5"] = 0x800C;
             select(kNone, {kAll});
         },
         -1, "Failed to get enclosure information"},
        // The selection printed its own block: its status is the result.
        {"a missing slot", [&] { select(kNone, {7}); }, 1, "No drive found!"},
        {"no enclosure for eall",
         [&] {
             enclosures.clear();
             select(kAll, {kAll});
         },
         1, "No Enclosure found."},
        {"an empty enclosure slot", [&] { select(8, {0}); }, -1, "No drive found!"},
        // The selection printed nothing: an HBA without drives.
        {"no drives, /cN/eall/sall",
         [&] {
             // The same empty drive list gives 0 for eall with sall but 255 for the two narrower
             // selections below, so the description alone does not tell success from failure.
             listed.clear();
             select(kAll, {kAll});
         },
         0, "No drive found!"},
        {"no drives, /cN/sall",
         [&] {
             listed.clear();
             select(kNone, {kAll});
         },
         255, "No drive found!"},
        {"no drives, /cN/e8/s0",
         [&] {
             listed.clear();
             select(8, {0});
         },
         255, "No drive found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Statuses and options left by the previous case would leak into this one, so they are
        // emptied before SetUp() restores the drives.
        statuses.clear();
        options.clear();
        cmd.getKeyValueList()->clear();
        SetUp();
        c.setUp();
        nlohmann::json block = run();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(description(block), c.description);
        EXPECT_EQ(block["Command Status"]["Status"], c.result == 0 ? "Success" : "Failure");
    }
}

TEST_F(HbaDriveShow, MissingDrivesBesideFoundOnesFail)
{
    // Slot 0 exists and slot 7 does not. The found drive keeps its table row, the missing one is
    // reported first in the status rows, and the whole command fails with 255.
    select(kNone, {0, 7});
    nlohmann::json block = run();
    EXPECT_EQ(result, 255);
    EXPECT_EQ(description(block), "Show Drive Information Failed.");
    EXPECT_EQ(block["Response Data"]["Drive Information"].size(), 1u);
    const nlohmann::json& rows = block["Command Status"]["Detailed Status"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["Drive"], "/c0/s7");
    EXPECT_EQ(rows[0]["ErrMsg"], "Drive not found");
    EXPECT_EQ(rows[1]["Drive"], "/c0/s0");
}

TEST_F(HbaDriveShow, AFailingRecordLeavesItsDriveOutAndAFailingStatus)
{
    // 0x800A keeps its low byte; 0x8100, whose low byte is 0, fails as 255.
    for (const auto& [code, expected] : {std::pair{0x800Au, 10}, std::pair{0x8100u, 255}}) {
        SCOPED_TRACE(code);
        options.clear();
        cmd.getKeyValueList()->clear();
        failingDrives.clear();
        failingDrives[1] = code;
        select(kNone, {kAll});
        nlohmann::json block = run();
        EXPECT_EQ(result, expected);
        EXPECT_EQ(block["Command Status"]["Status"], "Failure");
        EXPECT_EQ(block["Response Data"]["Drive Information"].size(), 1u);
        // Only the drive that could be read has a status row; the failing one shows up in the
        // overall status alone.
        EXPECT_EQ(details().size(), 1u);
    }
    EXPECT_EQ(ITShwDrvCp::statusByte(0), 0);
    // The low byte of -1 is 0xFF, hence 255.
    EXPECT_EQ(ITShwDrvCp::statusByte(-1), 255);
}

TEST_F(HbaDriveShow, ShowAllWritesEachDrivesReportAndATapesOwn)
{
    // Device type 1 is the tape, placed in the free slot 3 of enclosure 8. It gets a report under
    // its own heading and an ordinary status row.
    drive(30, 8, 3, 2, 1);
    select(8, {5, 3});
    showAll();
    nlohmann::json block = run();
    EXPECT_EQ(result, 0);
    const nlohmann::json& data = block["Response Data"];
    EXPECT_TRUE(data.contains("Drive /c0/e8/s5"));
    EXPECT_TRUE(data.contains("Drive /c0/e8/s5 - Detailed Information"));
    EXPECT_TRUE(data.contains("Tape Drive /c0/e8/s3"));
    EXPECT_FALSE(data.contains("Drive Information"));
    EXPECT_EQ(details().dump(), R"([{"Drive":"/c0/e8/s5","Status":"Success","ErrCd":"0","ErrMsg":"-"},)"
                                R"({"Drive":"/c0/e8/s3","Status":"Success","ErrCd":"0","ErrMsg":"-"}])");
    // A report that cannot read the drive's record again fails its drive.
    options.clear();
    cmd.getKeyValueList()->clear();
    failingDrives[0] = 0x800A;
    // One read succeeds before the failure starts, so the selection still finds the drive and the
    // error comes up in its report. Unlike in the table, the failing drive then has a status row.
    okReads[0] = 1;
    select(kNone, {0});
    showAll();
    block = run();
    EXPECT_EQ(result, 10);
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["Drive"], "/c0/s0");
}

TEST_F(HbaDriveShow, PowerOnHoursAndKeyIdsAreRefused)
{
    for (int key : {cur::TOKEN_POH, cur::TOKEN_KEYID}) {
        options.clear();
        cmd.getKeyValueList()->clear();
        select(kNone, {0});
        option(key, 1);
        // Emptied just before the run, so the check on sent() covers this command alone: the
        // refusal comes before any request goes out.
        requests().clear();
        nlohmann::json block = run();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(description(block), "Un-supported command");
        EXPECT_TRUE(sent().empty());
    }
}

}  // namespace
