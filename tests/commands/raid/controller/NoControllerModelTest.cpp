// The controller commands of the security key, the terminal log and the
// dequeue log without the controller's RAID model: a failure that says so,
// with nothing sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/controller/DeqLgCp.h"
#include "commands/raid/controller/ScrtyCp.h"
#include "commands/raid/controller/TrmLgCP.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Runs one command processor against a scripted firmware with no RAID model and checks what it
// reports. The template builds the command, captures the JSON printed by process, and returns the
// first controller's command status. The return code and the number of logged requests come back
// through the two pointers. The test calls it once per processor type, reusing the same variables.
template <typename Processor>
nlohmann::json runWithoutModel(int verb, int* result, size_t* sent)
{
    ScriptedFirmware fw;
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    CmdObject cmd;
    cmd.setCommandId(verb);
    // The list is given the address of this local, so it has to live until process has returned.
    KeyValue key(cur::TOKEN_SECURITYKEY, "Abcdef1!");
    cmd.getKeyValueList()->pushBack(&key);
    // These are static or shared, so each run sets them again; a description left by the previous
    // processor must not reach the next one's status.
    NXCliRootCp::rootRaidManager = nullptr;
    NXCliRootCp::rootOutputDone = false;
    sharedResultParts().description.clear();
    setOutputFormat(kOutputJson);
    CpController controller(fw.controller(), nullptr);
    Processor processor;
    testing::internal::CaptureStdout();
    *result = processor.process(&controller, &cmd);
    std::string printed = testing::internal::GetCapturedStdout();
    // The text format is restored before parsing, because parse throws on malformed output and
    // would skip a later reset.
    setOutputFormat(kOutputText);
    *sent = fw.log.size();
    return nlohmann::json::parse(printed)["Controllers"][0]["Command Status"];
}

TEST(NoControllerModel, EachCommandFailsWithoutARequest)
{
    int result = 0;
    // Starts at a nonzero count, so the first zero can only come from the helper.
    size_t sent = 99;
    nlohmann::json status = runWithoutModel<ScrtyCp>(cur::TOKEN_COMPARE, &result, &sent);
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "Failed to communicate with the Controller.");
    EXPECT_NE(result, 0);
    EXPECT_EQ(sent, 0u);

    status = runWithoutModel<TrmLgCP>(cur::TOKEN_DELETE, &result, &sent);
    EXPECT_EQ(status["Description"], "Failed to communicate with the Controller.");
    EXPECT_EQ(sent, 0u);

    status = runWithoutModel<DeqLgCp>(cur::TOKEN_SHOW, &result, &sent);
    EXPECT_EQ(status["Description"], "Failed to communicate with the Controller.");
    EXPECT_EQ(sent, 0u);
}

}  // namespace
