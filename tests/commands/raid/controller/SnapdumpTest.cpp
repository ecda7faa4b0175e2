// Snapdumps against the simulated controller: the set command's ranges, the
// names of the files, the pieces a large dump is read in, the cut of a
// piece's count, and what a failed piece leaves behind; and the energy
// pack's state order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/controller/SnapdumpCp.h"
#include "commands/raid/module/ShwMcCp.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "mfi/SimRaid.h"
#include "records/mfi/ZrBbu.h"
#include "tests/TempDir.h"
#include "tests/commands/raid/SimCommand.h"

namespace {

using nlohmann::json;

// Each test starts in the directory that TempDirTest prepares, so dump files can be read and
// written by bare name. `run` builds a command, has it carried out against the test's own SimRaid,
// and gives back both the printed block and the result. A test then compares three things: the
// requests the simulator counted, the files now in the directory, and the printed status rows.
class Snapdump : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        keepHbaLogHere();
        // The print mode belongs to a singleton, so it is set before each test rather than
        // inherited from whatever ran earlier in the process.
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }
    void TearDown() override
    {
        // The root manager pointer and the output format outlive the fixture. Without this reset,
        // the next test in the process would start with this test's values.
        NXCliRootCp::rootRaidManager = nullptr;
        setOutputFormat(kOutputText);
        TempDirTest::TearDown();
    }

    // Runs the verb with the options; the printed controller block.
    int run(SimRaid& sim, int verb, const std::vector<std::pair<int, std::string>>& options, json* block)
    {
        CmdObject cmd;
        cmd.setCommandId(static_cast<uint16_t>(verb));
        std::vector<KeyValue> values;
        // The list takes the addresses of these elements. They are pushed in a second loop, after
        // the vector is full, because growth during the first would move the elements and leave
        // dangling pointers.
        values.reserve(options.size());
        for (const auto& [key, value] : options)
            values.emplace_back(key, value);
        for (KeyValue& kv : values)
            cmd.getKeyValueList()->pushBack(&kv);
        int result = 0;
        *block = SimCommand::block<SnapdumpCp>(sim, &cmd, &result);
        return result;
    }
};

SimRaid::Edit withDumps(const json& dumps)
{
    // Captures the dump list by value. Callers pass a temporary json that is gone by the time the
    // simulator's constructor calls the edit, so a reference would dangle.
    return [=](json& c) {
        c["flags"].push_back("snapDump");
        c["properties"]["snapDump"] = 1;
        c["snapdump"] = {{"saveCount", 2}, {"ocrDelay", 15}, {"dumps", dumps}};
    };
}

TEST_F(Snapdump, SaveCountAndDelayRanges)
{
    struct Case {
        int key;
        const char* value;
        bool sent;
    };
    // Values sit on both sides of each limit. Savecount takes 0 and 255 but not -1 or 300;
    // delayocr takes 15 and 60 but not 14 or 61.
    const Case cases[] = {
        {cur::TOKEN_SAVECOUNT, "-1", false}, {cur::TOKEN_SAVECOUNT, "0", true},
        {cur::TOKEN_SAVECOUNT, "255", true}, {cur::TOKEN_SAVECOUNT, "300", false},
        {cur::TOKEN_DELAYOCR, "14", false},  {cur::TOKEN_DELAYOCR, "15", true},
        {cur::TOKEN_DELAYOCR, "60", true},   {cur::TOKEN_DELAYOCR, "61", false},
    };
    // One simulated session a process: the writes add up.
    SimRaid sim(withDumps(json::array()));
    int writes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value));
        json block;
        int result = run(sim, cur::TOKEN_SET, {{c.key, c.value}}, &block);
        EXPECT_EQ(result, c.sent ? 0 : -1);
        writes += c.sent ? 1 : 0;
        // The expected count runs 0, 1, 2, 2, 2, 3, 4, 4 over the eight cases. A refused value
        // must leave it unchanged, which shows that the range is checked before anything is sent.
        EXPECT_EQ(sim.requests("opcode=0x01200200"), writes);
        if (!c.sent) {
            EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrMsg"],
                      c.key == cur::TOKEN_SAVECOUNT ? "Valid range for savecount is from 0 to 255"
                                                    : "Valid range for delayocr is from 15 to 60");
        }
    }
}

TEST_F(Snapdump, FileNamesTellControllerIdTimeAndKind)
{
    // The controller number and the id appear without padding, while month, day, hour, minute and
    // second take two digits, so 14:5:9 becomes 14_05_09. The header type decides the extension: 2
    // gives zip, the text type gives txt.
    ZR_SNAPDUMP_HEADER entry{};
    entry.id = 3;
    entry.year = 2023;
    entry.month = 6;
    entry.day = 15;
    entry.hour = 14;
    entry.minute = 5;
    entry.second = 9;
    entry.headerType = 2;
    EXPECT_EQ(snapdumpFileName(0, entry), "snapdump_c0_id3_2023_06_15_14_05_09.zip");
    entry.headerType = ZR_SNAPDUMP_HEADER_TEXT;
    entry.id = 255;
    EXPECT_EQ(snapdumpFileName(12, entry), "snapdump_c12_id255_2023_06_15_14_05_09.txt");
}

TEST_F(Snapdump, ALargeDumpIsReadInPiecesOfTheRoom)
{
    // The offsets advance by 32,756 although 32,768 bytes are asked for, so 12 bytes of a full
    // reply are not dump data. The 70,000 bytes arrive as 32,756 + 32,756 + 4,488, and the last
    // request still asks for the full length.
    SimRaid sim(withDumps(json::array({{{"id", 3}, {"time", "2023-06-15 14:05:09"}, {"size", 70000}}})));
    json block;
    ASSERT_EQ(run(sim, cur::TOKEN_GET, {{cur::TOKEN_ALL, ""}}, &block), 0);
    EXPECT_EQ(sim.requests("mbox=0x00000302,0x00000000,"), 1);
    EXPECT_EQ(sim.requests("mbox=0x00000302,0x00007FF4,"), 1);  // 32,756
    EXPECT_EQ(sim.requests("mbox=0x00000302,0x0000FFE8,"), 1);  // 65,512
    EXPECT_EQ(sim.requests("opcode=0x01200300 len=32768"), 3);
    std::string file = readFile("snapdump_c0_id3_2023_06_15_14_05_09.zip");
    ASSERT_EQ(file.size(), 70000u);
    // The simulated byte at an offset is the id plus the offset, cut to eight bits: 3 + 65512
    // gives 0xEB. This is the first byte of the third piece, so a piece stored at the wrong place
    // would show here.
    EXPECT_EQ(static_cast<uint8_t>(file[65512]), static_cast<uint8_t>(3 + 65512));
}

TEST_F(Snapdump, AShortPieceIsTakenAsToldAndNothingEndsTheDump)
{
    // Pieces of 1000 bytes: 3 reads for 2500.
    SimRaid sim(withDumps(json::array(
        {{{"id", 1}, {"size", 2500}, {"pieceLimit", 1000}}, {{"id", 2}, {"size", 10}, {"pieceLimit", 0}}})));
    // This is the name dump 2 would get, since an entry without a time is dated 2000-01-01
    // 00:00:00. Its text shows later whether the incomplete dump touched the file.
    writeFile("snapdump_c0_id2_2000_01_01_00_00_00.zip", "an older dump");
    json block;
    // Dump 1 arrives whole, yet the command fails because dump 2 does not. A reply with no data
    // leaves the offset where it was, so asking again would repeat forever.
    EXPECT_EQ(run(sim, cur::TOKEN_GET, {{cur::TOKEN_ALL, ""}}, &block), -1);
    EXPECT_EQ(sim.requests("mbox=0x00000102,"), 3);
    EXPECT_EQ(readFile("snapdump_c0_id1_2000_01_01_00_00_00.zip").size(), 2500u);
    // No progress ends the dump once, the old file whole.
    EXPECT_EQ(sim.requests("mbox=0x00000202,"), 1);
    EXPECT_EQ(readFile("snapdump_c0_id2_2000_01_01_00_00_00.zip"), "an older dump");
    const json& row = block["Command Status"]["Detailed Status"][0];
    EXPECT_EQ(row["ErrMsg"], "Snapdump data incomplete");
    EXPECT_EQ(row["Status"], "Failed");
}

TEST_F(Snapdump, AFailedPieceKeepsTheOldFileAndTheOthersAreFetched)
{
    // Dump 2 fails at its second piece, after 32,756 bytes have arrived, and dump 3 at its very
    // first. Dump 4 shows that the loop carries on after both failures.
    SimRaid sim(withDumps(json::array({{{"id", 1}, {"size", 5}},
                                       {{"id", 2}, {"size", 40000}, {"failAt", 32756}},
                                       {{"id", 3}, {"size", 7}, {"failAt", 0}},
                                       {{"id", 4}, {"size", 6}}})));
    writeFile("snapdump_c0_id2_2000_01_01_00_00_00.zip", "an older dump");
    json block;
    EXPECT_EQ(run(sim, cur::TOKEN_GET, {{cur::TOKEN_ALL, ""}}, &block), -1);
    EXPECT_EQ(readFile("snapdump_c0_id1_2000_01_01_00_00_00.zip").size(), 5u);
    EXPECT_EQ(readFile("snapdump_c0_id2_2000_01_01_00_00_00.zip"), "an older dump");
    EXPECT_FALSE(std::filesystem::exists("snapdump_c0_id3_2000_01_01_00_00_00.zip"));
    EXPECT_EQ(readFile("snapdump_c0_id4_2000_01_01_00_00_00.zip").size(), 6u);
    // Nothing but the fetched dumps is left in the directory: no temporary.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
        files += isLogOrSetting(e.path().filename().string()) ? 0 : 1;
    // The three are dump 1, the older file of dump 2 and dump 4. Dump 3 had no older file and must
    // not leave an empty one.
    EXPECT_EQ(files, 3);
    // The first failure is the command's.
    const json& row = block["Command Status"]["Detailed Status"][0];
    EXPECT_EQ(row["ErrCd"], 3);
}

TEST_F(Snapdump, EnergyPackStateInTheOrderOfItsBits)
{
    struct Case {
        uint32_t word;
        const char* state;
    };
    // The rows with two bits pair a state with one that ranks below it, so a changed order of
    // checks fails here. Charging hides I2C errors, for example, and status bit 19 hides low
    // voltage. The masks 0x1F0 without charging and 0x7F800 cover neighbouring bits that must not
    // change the state.
    const Case cases[] = {
        {ZR_BBU_PACK_MISSING | ZR_BBU_CHARGING, "Missing"},
        {ZR_BBU_CHARGING | ZR_BBU_I2C_ERRORS, "charging"},
        {ZR_BBU_I2C_ERRORS, "Failed"},
        {ZR_BBU_REPLACE_PACK | ZR_BBU_STATUS_BIT19, "Failed"},
        {ZR_BBU_STATUS_BIT19 | ZR_BBU_VOLTAGE_LOW, "Missing cable"},
        {ZR_BBU_VOLTAGE_LOW, "Power Loss"},
        {1u << 2, "Optimal"},
        {0x1F0u & ~ZR_BBU_CHARGING, "Optimal"},
        {0x7F800u, "Optimal"},
        {0, "Optimal"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(energyPackState(c.word), c.state) << std::hex << c.word;
}

}  // namespace
