// The dequeue log against the simulated controller: the file is the header
// and the data as read, an existing one is replaced only once both reads
// succeeded, and a controller without the log creates no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/controller/DeqLgCp.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "mfi/SimRaid.h"
#include "tests/TempDir.h"
#include "tests/commands/raid/SimCommand.h"

namespace {

using nlohmann::json;

const std::string kData = "dequeued entries of the firmware's debug queue.";

class DequeueLog : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The HBA library of the discovery reads its settings from here: no
        // enclosure monitor that reads the state file while a test edits it,
        // and its log in this directory.
        writeFile("hostlinkconfit.ini", "DEBUGDIR=" + dir + "\nENCLOSUREPOLLING=0\n");
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }
    void TearDown() override
    {
        NXCliRootCp::rootRaidManager = nullptr;
        setOutputFormat(kOutputText);
        TempDirTest::TearDown();
    }

    // Runs show dequeuelog file=dq.bin; the printed block and the result.
    int run(SimRaid& sim, json* block)
    {
        CmdObject cmd;
        cmd.setCommandId(cur::TOKEN_SHOW);
        KeyValue file(cur::TOKEN_FILEPATH, "dq.bin");
        cmd.getKeyValueList()->pushBack(&file);
        int result = 0;
        *block = SimCommand::block<DeqLgCp>(sim, &cmd, &result);
        return result;
    }
};

SimRaid::Edit dequeueLog(uint32_t base, uint32_t element, uint8_t count)
{
    return [=](json& c) {
        c["flags"].push_back("dequeueLog");
        std::string hex;
        for (unsigned char ch : kData) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", ch);
            hex += two;
        }
        c["dequeueLog"] = {
            {"baseLength", base}, {"elementLength", element}, {"elementCount", count}, {"data", hex}};
    };
}

int reads(SimRaid& sim) { return sim.requests("opcode=0x01090200"); }

TEST_F(DequeueLog, TheFileIsTheHeaderThenTheDataAsRead)
{
    SimRaid sim(dequeueLog(7, 10, 4));
    writeFile(
        "dq.bin",
        "an older log, longer than the new one will be.................................................");
    json block;
    EXPECT_EQ(run(sim, &block), 0);
    EXPECT_TRUE(block.is_null());
    std::string file = readFile("dq.bin");
    ASSERT_EQ(file.size(), 192u + 47u);
    EXPECT_EQ(file[20], 7);
    EXPECT_EQ(file[24], 10);
    EXPECT_EQ(file[28], 4);
    EXPECT_EQ(file.substr(192), kData);
    EXPECT_EQ(sim.requests("len=192 dir=2 mbox=0x00000000,0x00000001,0x00000000"), 1);
    EXPECT_EQ(sim.requests("len=47 dir=2 mbox=0x00000000,0x00000002,0x00000000"), 1);
}

TEST_F(DequeueLog, AHeaderOfNoElementsReadsTheBaseLength)
{
    SimRaid sim(dequeueLog(12, 100, 0));
    json block;
    EXPECT_EQ(run(sim, &block), 0);
    EXPECT_EQ(readFile("dq.bin").size(), 192u + 12u);
}

TEST_F(DequeueLog, MoreDataThanALogHoldsIsNotReadAndTheOldFileStays)
{
    SimRaid sim(dequeueLog(0xFFFFFFFF, 0xFFFFFFFF, 255));
    writeFile("dq.bin", "old");
    json block;
    EXPECT_NE(run(sim, &block), 0);
    EXPECT_EQ(block["Command Status"]["Description"], "Error reading firmware term log data.\n");
    EXPECT_EQ(readFile("dq.bin"), "old");
    EXPECT_EQ(reads(sim), 1);
}

TEST_F(DequeueLog, AFailedReadLeavesTheOldFileWhole)
{
    SimRaid sim(dequeueLog(7, 10, 4));
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x01090200"}, {"status", 2}});
    writeFile("dq.bin", "old");
    json block;
    EXPECT_EQ(run(sim, &block), 2);
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(readFile("dq.bin"), "old");
}

TEST_F(DequeueLog, WithoutTheLogNoFileIsMade)
{
    SimRaid sim;
    json block;
    EXPECT_NE(run(sim, &block), 0);
    EXPECT_EQ(block["Command Status"]["Description"], "This feature is not supported");
    EXPECT_FALSE(std::filesystem::exists("dq.bin"));
    EXPECT_EQ(reads(sim), 0);
}

}  // namespace
