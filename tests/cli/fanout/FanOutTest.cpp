// The controller fan-out over the two simulated RAID controllers of a
// topology (library ids 0 and 4): what it prints for each processor result,
// the OEM code's wording switch and the edition filter.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/CpControllerMgmt.h"
#include "cli/CpRegistry.h"
#include "cli/Edition.h"
#include "cli/NXCliRootCp.h"
#include "json/OutputSink.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/SimFixture.h"

namespace {

// Command ids no processor family registers: one served by the scripted
// root below, one served by nothing.
constexpr int kScriptedCommand = 950;
constexpr int kUnservedCommand = 951;
constexpr int kAll = 252;

// A root processor that answers what the test says and notes where it ran.
struct ScriptedRoot : CommandProcessor {
    static inline int status = 0;
    static inline std::vector<uint32_t> ranOn;  // library controller ids

    int process(CpController* cp, CmdObject*) override
    {
        auto* id = dynamic_cast<HlCtrlId*>(cp->getController()->getControllerId());
        ranOn.push_back(id ? id->getCtrlId() : ~0u);
        return status;
    }
    static CommandProcessor* create(unsigned short kind) { return kind == 0 ? new ScriptedRoot : nullptr; }
    static ArrayList<unsigned short>* getTokenIds() { return makeIdList({kScriptedCommand}); }
};

struct Outcome {
    int result;
    nlohmann::json blocks;  // the "Command Status" members, in order
};

// Runs one command per controller number through the fan-out, in JSON.
Outcome fanOut(int commandId, std::vector<int> numbers)
{
    static CpRegistration<ScriptedRoot> registration;
    setOutputFormat(kOutputJson);
    commandSettings().allControllers = numbers.size() == 1 && numbers[0] == kAll;
    auto* commands = new ArrayList<ParsedObject*>(4);
    for (int n : numbers) {
        auto* cmd = new CmdObject;
        cmd->setCommandId(commandId);
        cmd->setControllerNumber(n);
        commands->add(cmd);
    }
    OutputSink& sink = OutputSink::instance();
    sink.holdJsonFrame = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = CpControllerMgmt::getInstance()->execute(commands);
    sink.flushOutputBuffer();
    sink.closeJsonFrame();
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    sink.holdJsonFrame = false;
    Outcome run{result, nlohmann::json::array()};
    // A processor that succeeds without a word prints nothing.
    if (out.empty())
        return run;
    nlohmann::json document = nlohmann::json::parse(out, nullptr, false);
    if (document.is_discarded()) {
        ADD_FAILURE() << "not one JSON document:\n" << out;
        return run;
    }
    for (const auto& block : document["Controllers"])
        run.blocks.push_back(block["Command Status"]);
    return run;
}

nlohmann::json failure(int controller, const char* description)
{
    return {{"Controller", controller}, {"Status", "Failure"}, {"Description", description}};
}

// The members the fan-out decides, without the version and system texts.
nlohmann::json decided(nlohmann::json block)
{
    block.erase("CLI Version");
    block.erase("Operating system");
    return block;
}

// Each case runs in a process of its own, as each run of the program does.
struct ProcessorResult {
    int status;
    const char* description;
    const char* name;
};

void PrintTo(const ProcessorResult& r, std::ostream* os) { *os << r.name; }

// Every test starts with a scripted root that succeeds and has run nowhere.
class FanOut : public testing::Test {
protected:
    void SetUp() override
    {
        ScriptedRoot::status = 0;
        ScriptedRoot::ranOn.clear();
    }
};

class FanOutResult : public FanOut, public testing::WithParamInterface<ProcessorResult> {};

TEST_P(FanOutResult, IsPrintedWithTheControllerNumber)
{
    SimState sim(FANOUT_TOPOLOGY);
    ScriptedRoot::status = GetParam().status;
    Outcome run = fanOut(kScriptedCommand, {1, 0});
    EXPECT_EQ(run.result, GetParam().status);
    EXPECT_EQ(ScriptedRoot::ranOn, (std::vector<uint32_t>{4, 0}));
    ASSERT_EQ(run.blocks.size(), 2u) << run.blocks.dump();
    EXPECT_EQ(decided(run.blocks[0]), failure(1, GetParam().description));
    EXPECT_EQ(decided(run.blocks[1]), failure(0, GetParam().description));
}

INSTANTIATE_TEST_SUITE_P(
    FanOut, FanOutResult,
    testing::Values(ProcessorResult{-1, "Incomplete configuration data received", "Incomplete"},
                    ProcessorResult{250, "At least one controller is busy, try after sometime", "Busy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FanOut, CommandWithoutARootProcessorIsUnsupportedWithErrCd1001)
{
    SimState sim(FANOUT_TOPOLOGY);
    Outcome one = fanOut(kUnservedCommand, {1});
    EXPECT_EQ(one.result, -9);
    nlohmann::json expected = {
        {"Controller", 1}, {"Status", "Failure"}, {"ErrCd", 1001}, {"Description", "Un-supported command"}};
    ASSERT_EQ(one.blocks.size(), 1u) << one.blocks.dump();
    EXPECT_EQ(one.blocks[0], expected);
}

TEST_F(FanOut, CommandOverAllControllersReportsUnsupportedOnceAsControllerZero)
{
    SimState sim(FANOUT_TOPOLOGY);
    Outcome all = fanOut(kUnservedCommand, {kAll});
    nlohmann::json expected = {
        {"Controller", 0}, {"Status", "Failure"}, {"ErrCd", 1001}, {"Description", "Un-supported command"}};
    ASSERT_EQ(all.blocks.size(), 1u) << all.blocks.dump();
    EXPECT_EQ(all.blocks[0], expected);
}

class FanOutOem : public FanOut, public testing::WithParamInterface<int> {};

TEST_P(FanOutOem, CodeThreeSetsTheAlternateWording)
{
    int oem = GetParam();
    SimState sim(FANOUT_TOPOLOGY, [&](nlohmann::json& t) { t["controllers"][0]["oem"] = oem; });
    NXCliRootCp::ctrlMode3 = false;
    fanOut(kScriptedCommand, {0});
    EXPECT_EQ(NXCliRootCp::ctrlMode3, oem == 3);
}

INSTANTIATE_TEST_SUITE_P(FanOut, FanOutOem, testing::Values(0, 1, 3));

struct EditionCase {
    int firstOem, secondOem;
    std::vector<uint32_t> ranOn;
};

void PrintTo(const EditionCase& c, std::ostream* os) { *os << c.firstOem << "," << c.secondOem; }

class FanOutEdition : public FanOut, public testing::WithParamInterface<EditionCase> {};

TEST_P(FanOutEdition, KeepsOnlyTheControllersItServes)
{
    // Mode 2 serves the listed editions only: here edition 1.
    EditionDescriptor onlyOne;
    std::memset(&onlyOne, ' ', sizeof onlyOne);
    onlyOne.mode = 2;
    onlyOne.ids[0] = 1;
    onlyOne.ids[1] = 0xFF;
    onlyOne.terminator = 0;
    const EditionCase& c = GetParam();
    SimState sim(FANOUT_TOPOLOGY, [&](nlohmann::json& t) {
        t["controllers"][0]["oem"] = c.firstOem;
        t["controllers"][1]["oem"] = c.secondOem;
    });
    useEditionDescriptor(&onlyOne);
    fanOut(kScriptedCommand, {kAll});
    useEditionDescriptor(nullptr);
    EXPECT_EQ(ScriptedRoot::ranOn, c.ranOn);
}

INSTANTIATE_TEST_SUITE_P(FanOut, FanOutEdition,
                         testing::Values(EditionCase{1, 0, {0}}, EditionCase{0, 1, {4}},
                                         EditionCase{1, 1, {0, 4}}),
                         [](const auto& info) {
                             return "Oem" + std::to_string(info.param.firstOem) + "And" +
                                    std::to_string(info.param.secondOem);
                         });

}  // namespace
