// The set processor's test fixture: one simulated controller, each line run
// against a fresh copy of the default topology edited as the line needs, and
// what the line left: its status block, rows, state and request trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/HostClock.h"
#include "base/Resource.h"
#include "base/ZoneGuard.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "commands/raid/controller/StartTime.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "mfi/SimRaid.h"

namespace set_test {

using nlohmann::json;
using Options = std::vector<std::pair<int, std::string>>;

// The controller without virtual drives: their arrays go, their members
// are unconfigured.
inline void withoutVirtualDrives(json& c)
{
    for (json& drive : c["drives"])
        if (drive["state"] == "Onln")
            drive["state"] = "UGood";
    c["arrays"] = json::array();
    c["virtualDrives"] = json::array();
}

// Requests that change a controller.
inline const char* const kWrites[] = {"0x01020200", "0x010C0200", "0x01070300",
                                      "0x01080102", "0x010E0202", "0x011B0100"};

struct Outcome {
    json block;
    int result = 0;
    json controller;
    std::vector<std::string> trace;

    const json& status() const { return block["Command Status"]; }
    // The success rows and the failure rows, each as label: text.
    std::vector<std::pair<std::string, std::string>> rows() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        if (block.contains("Response Data"))
            for (const json& row : block["Response Data"]["Controller Properties"])
                out.emplace_back(row["Ctrl_Prop"], row["Value"]);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> failures() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        if (status().contains("Detailed Status"))
            for (const json& row : status()["Detailed Status"])
                out.emplace_back(row["Ctrl_Prop"], row["ErrMsg"]);
        return out;
    }
    int writes() const
    {
        int n = 0;
        for (const std::string& line : trace)
            for (const char* opcode : kWrites)
                n += line.find(opcode) != std::string::npos ? 1 : 0;
        return n;
    }
    bool sent(const char* opcode) const
    {
        for (const std::string& line : trace)
            if (line.find(opcode) != std::string::npos)
                return true;
        return false;
    }
    const json& property(const char* name) const { return controller["properties"][name]; }
    // The topology's own value stands.
    bool unchanged(const char* name) const { return !controller["properties"].contains(name); }
    // A byte of the properties as last written.
    unsigned propertyByte(size_t offset) const
    {
        return std::stoul(controller["properties"]["record"].get<std::string>().substr(2 * offset, 2),
                          nullptr, 16);
    }
};

// One simulated controller for the test; each line runs against a fresh copy
// of the topology, edited as the line needs.
class SetProperties : public testing::Test {
protected:
    explicit SetProperties(const SimRaid::Edit& forAll = {}) : sim(forAll), forAll(forAll) {}
    void SetUp() override { OsCtPrint::getInstance()->setMode(CtPrint::kScreen); }
    void TearDown() override
    {
        NXCliRootCp::rootRaidManager = nullptr;
        setOutputFormat(kOutputText);
        commandSettings().ctrlMode3 = false;
        Resource::getInstance()->setMode(0);
    }

    Outcome run(const Options& options, const SimRaid::Edit& edit = {}, const json& faults = json::array())
    {
        json topology = json::parse(std::ifstream(MFI_DEFAULT_TOPOLOGY));
        if (forAll)
            forAll(topology["controllers"][0]);
        if (edit)
            edit(topology["controllers"][0]);
        topology["faults"] = faults;
        std::string fresh = sim.statePath + ".new";
        std::ofstream(fresh) << topology.dump(2);
        std::filesystem::rename(fresh, sim.statePath);
        std::filesystem::remove(sim.tracePath);
        EXPECT_EQ(sim.manager->initialize(), 0);

        CmdObject cmd;
        std::vector<std::unique_ptr<KeyValue>> kept;
        for (const auto& [key, value] : options) {
            kept.emplace_back(std::make_unique<KeyValue>(key, value));
            cmd.getKeyValueList()->pushBack(kept.back().get());
        }
        NXCliRootCp::rootCtrlNumber = 0;
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootNoController = false;
        SharedResultParts& parts = sharedResultParts();
        parts.detailedStatus.Clear();
        parts.responseArray.Clear();
        parts.responseData.Clear();
        parts.description.clear();
        setOutputFormat(kOutputJson);
        CpController controller(sim.controller(0), nullptr);
        StCtPrCp processor;
        Outcome out;
        testing::internal::CaptureStdout();
        out.result = processor.process(&controller, &cmd);
        std::string text = testing::internal::GetCapturedStdout();
        out.block = json::parse(text)["Controllers"][0];
        out.controller = sim.read()["controllers"][0];
        out.trace = sim.traceLines();
        return out;
    }

    // The alternative terminology, as the check before a command sets it.
    void alternativeTerms()
    {
        commandSettings().ctrlMode3 = true;
        Resource::getInstance()->setMode(Resource::kAltMode);
    }

    SimRaid sim;
    SimRaid::Edit forAll;
};

inline void dropFlag(json& controller, const char* name)
{
    json& flags = controller["flags"];
    for (auto it = flags.begin(); it != flags.end(); ++it)
        if (*it == name) {
            flags.erase(it);
            return;
        }
}

inline void addFlag(json& controller, const char* name) { controller["flags"].push_back(name); }

inline SimRaid::Edit without(const char* flag)
{
    return [flag](json& c) { dropFlag(c, flag); };
}

inline SimRaid::Edit with(const char* flag)
{
    return [flag](json& c) { addFlag(c, flag); };
}

// One option of a table keyword and what it gives: a success row with the
// text, or a failure row with the message; a property stored, where named.
struct RowCase {
    int key;
    std::string value;
    std::string label;
    std::string text;
    bool fails;
    const char* property = nullptr;
    int stored = 0;
    SimRaid::Edit edit = {};
};

inline void expectRow(const Outcome& out, const RowCase& c)
{
    if (c.fails) {
        EXPECT_EQ(out.status()["Status"], "Failure");
        EXPECT_EQ(out.failures(), (std::vector<std::pair<std::string, std::string>>{{c.label, c.text}}));
        EXPECT_TRUE(out.rows().empty());
        EXPECT_EQ(out.writes(), 0);
        return;
    }
    EXPECT_EQ(out.status()["Status"], "Success");
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.rows(), (std::vector<std::pair<std::string, std::string>>{{c.label, c.text}}));
    if (c.property) {
        EXPECT_EQ(out.property(c.property), c.stored);
    }
}

}  // namespace set_test
