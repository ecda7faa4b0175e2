#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/NXCliRootCp.h"
#include "cli/OsCtPrint.h"
#include "json/OutputSink.h"
#include "tests/cli/OwnRegistries.h"

namespace {

// A processor whose behaviour each test sets.
struct ScriptedCp : NXCliRootCp {
    static inline int status = 0;
    static inline std::string operation, text;
    static inline bool showDetails = false, detailRow = false, responseObject = false, responseRow = false;

    int process(CpController*, CmdObject*) override
    {
        *operationName = operation;
        *description = text;
        rootShowDetails = showDetails;
        if (detailRow)
            (*detailedStatus)[0]["Drive"] = json::String("/c0/s1");
        if (responseObject)
            (*responseData)["Name"] = json::String("object");
        if (responseRow)
            (*responseArray)[0]["Name"] = json::String("row");
        return status;
    }
    static CommandProcessor* create(unsigned short) { return new ScriptedCp; }
    static ArrayList<unsigned short>* getSubTokenIds() { return makeIdList({12}); }
};

class RootProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registries = new OwnRegistries;
        CpSubRegistration<ScriptedCp> registration;
    }
    static void TearDownTestSuite()
    {
        delete registries;
        registries = nullptr;
    }
    static inline OwnRegistries* registries = nullptr;
    void SetUp() override
    {
        ScriptedCp::status = 0;
        ScriptedCp::operation.clear();
        ScriptedCp::text.clear();
        ScriptedCp::showDetails = ScriptedCp::detailRow = ScriptedCp::responseObject =
            ScriptedCp::responseRow = false;
        setOutputFormat(kOutputJson);
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);  // as at the start of every run
    }

    // Runs the root processor on a command without a controller and returns its JSON block.
    nlohmann::json run(int subTokenId, int* result = nullptr)
    {
        auto* cmd = new CmdObject;
        cmd->setSubTokenId(subTokenId);
        CpController controller(nullptr, cmd);
        NXCliRootCp root;
        testing::internal::CaptureStdout();
        int r = root.process(&controller, cmd);
        std::string out = testing::internal::GetCapturedStdout();
        if (result)
            *result = r;
        auto doc = nlohmann::json::parse(out);
        return doc["Controllers"][0];
    }
};

TEST_F(RootProcessorTest, DescriptionComesFromTextThenOperationThenNone)
{
    auto block = run(12);
    EXPECT_EQ(block["Command Status"]["Description"], "None");
    EXPECT_EQ(block["Command Status"]["Status"], "Success");
    EXPECT_FALSE(block["Command Status"].contains("Controller"));

    ScriptedCp::operation = "Start Drive Locate";
    EXPECT_EQ(run(12)["Command Status"]["Description"], "Start Drive Locate Succeeded.");
    ScriptedCp::status = 5;
    int result = 0;
    block = run(12, &result);
    EXPECT_EQ(block["Command Status"]["Description"], "Start Drive Locate Failed.");
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(result, 5);
    ScriptedCp::text = "Own text";
    EXPECT_EQ(run(12)["Command Status"]["Description"], "Own text");
}

TEST_F(RootProcessorTest, DetailedStatusOnFailureOrWhenAsked)
{
    ScriptedCp::detailRow = true;
    EXPECT_FALSE(run(12)["Command Status"].contains("Detailed Status"));
    ScriptedCp::showDetails = true;
    EXPECT_EQ(run(12)["Command Status"]["Detailed Status"][0]["Drive"], "/c0/s1");
    ScriptedCp::showDetails = false;
    ScriptedCp::status = -1;
    int result = 0;
    auto block = run(12, &result);
    EXPECT_TRUE(block["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(result, 255);
}

TEST_F(RootProcessorTest, ResponseDataPrefersTheObject)
{
    ScriptedCp::responseRow = true;
    EXPECT_EQ(run(12)["Response Data"][0]["Name"], "row");
    ScriptedCp::responseObject = true;
    EXPECT_EQ(run(12)["Response Data"]["Name"], "object");
}

TEST_F(RootProcessorTest, UnservedProcessorIdIsUnsupported)
{
    int result = 0;
    auto block = run(56, &result);
    EXPECT_EQ(block["Command Status"]["Description"], "Un-supported command");
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(result, 255);
}

TEST_F(RootProcessorTest, FullDestinationReplacesTheBlock)
{
    OutputSink::instance().destinationFull = true;
    auto block = run(12);
    EXPECT_EQ(block["Command Status"]["Description"], "Destination does not have enough space");
    EXPECT_FALSE(OutputSink::instance().destinationFull);
}

TEST_F(RootProcessorTest, UnopenableOutputFileIsReportedOnTheScreen)
{
    setOutputFormat(kOutputText);
    OutputSink& sink = OutputSink::instance();
    sink.outputToFile = true;
    sink.outputFileName = "/nonexistent-dir/out.txt";
    auto* cmd = new CmdObject;
    cmd->setSubTokenId(12);
    CpController controller(nullptr, cmd);
    NXCliRootCp root;
    testing::internal::CaptureStdout();
    root.process(&controller, cmd);
    std::string out = testing::internal::GetCapturedStdout();
    // The block meant for the file is lost; a short one without version lines follows.
    EXPECT_EQ(out, "Status = Failure\nDescription = Destination Path given is worng\n\n") << out;
    EXPECT_FALSE(sink.outputToFile);
}

TEST(RootProcessor, FirmwareStatusTextsAndLegend)
{
    NXCliRootCp root;
    char buffer[64] = "untouched";
    root.getFWErrorMsg(0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-");
    std::strcpy(buffer, "untouched");
    root.getFWErrorMsg(255, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-");
    EXPECT_EQ(root.getfwerrordescription(0), "");
    EXPECT_NE(root.getfwerrordescription(1), "");
    EXPECT_STREQ(NXCliRootCp::getLegendText(),
                 "DG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID");
}

}  // namespace
