// A signing request the controller refuses writes no file: a request file
// already there stays as it was; one the controller answers replaces it
// whole, never more than the request's 1024 bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/controller/SpdmSecurityCp.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "mfi/SimRaid.h"
#include "tests/TempDir.h"
#include "tests/commands/raid/SimCommand.h"

namespace {

using nlohmann::json;

// Both tests send the same export for slot 0 of group 0 and differ in how the controller answers.
// The result is read from csr.pem, which exists before the command runs.
class SpdmExport : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        keepHbaLogHere();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        writeFile("subject.txt", "CN=rack7\n");
        // Old text under the target name lets one read tell the outcomes apart: it survives a
        // refusal and is gone after an answer.
        writeFile("csr.pem", "an older request");
    }
    void TearDown() override
    {
        NXCliRootCp::rootRaidManager = nullptr;
        setOutputFormat(kOutputText);
        TempDirTest::TearDown();
    }

    int exportRequest(SimRaid& sim, json* block)
    {
        // The option objects live in this frame and the command's list holds their addresses, so
        // the command has to run before the function returns.
        CmdObject cmd;
        cmd.setCommandId(cur::TOKEN_EXPORT);
        KeyValue group(cur::TOKEN_SLOTGROUP, "0");
        KeyValue slot(cur::TOKEN_SLOT, "0");
        KeyValue subject(cur::TOKEN_SUBJECT, "subject.txt");
        KeyValue file(cur::TOKEN_FILEPATH, "csr.pem");
        for (KeyValue* kv : {&group, &slot, &subject, &file})
            cmd.getKeyValueList()->pushBack(kv);
        int result = 0;
        *block = SimCommand::block<SpdmSecurityCp>(sim, &cmd, &result);
        return result;
    }
};

SimRaid::Edit withSlots()
{
    return [](json& c) {
        c["flags"].push_back("platformSecurity");
        // One group with two slots makes the requested slot 0/0 a valid one, so a failure can come
        // only from the fault a test adds.
        c["platformSecurity"] = {{"slotGroups", 1}, {"slotsPerGroup", 2}};
    };
}

TEST_F(SpdmExport, ARefusedRequestWritesNoFile)
{
    SimRaid sim(withSlots());
    sim.addFault({{"request", "dcmd"}, {"opcode", 0x01300100}, {"status", 3}});
    json block;
    // The injected status 3 comes back unchanged as the command's result.
    EXPECT_EQ(exportRequest(sim, &block), 3);
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(readFile("csr.pem"), "an older request");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
        files += isLogOrSetting(e.path().filename().string()) ? 0 : 1;
    EXPECT_EQ(files, 2);  // the subject and the old request, no temporary
}

TEST_F(SpdmExport, AnAnsweredRequestReplacesTheFileWhole)
{
    SimRaid sim(withSlots());
    json block;
    EXPECT_EQ(exportRequest(sim, &block), 0);
    std::string csr = readFile("csr.pem");
    // The text combines the group and slot options with the contents of subject.txt, so finding it
    // shows that all three reached the controller.
    EXPECT_NE(csr.find("slot 0/0 CN=rack7"), std::string::npos);
    EXPECT_LE(csr.size(), 1024u);
}

}  // namespace
