// The add forms beyond a virtual drive on new arrays: the free region a
// virtual drive on free space takes, the drives of the each, EPD and JBOD
// forms with their rows, and the SSD-cache drive's level and size rules.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/ParseDriver.h"
#include "grammar/Token.h"
#include "grammar/Tokens.h"
#include "model/EnclSlotId.h"
#include "tests/DocJson.h"
#include "tests/mfi/SimRaid.h"

namespace {

const std::string kNoVds = std::string(E2E_TOPOLOGIES) + "/no-vds.json";
const std::string kTierLyn = std::string(E2E_TOPOLOGIES) + "/tierlyn.json";

using Use = AddVDCp::RegionUse;
constexpr Use kFree{true, 255};
Use vd(uint8_t id) { return {false, id}; }

struct RegionCase {
    const char* what;
    std::vector<Use> regions;
    uint8_t afterVd;
    int status;
    size_t chosen;
};

TEST(AddVdFreeRegion, FirstFreeOrTheOneAfterTheNamedDrive)
{
    const RegionCase cases[] = {
        {"the first free region, though a larger follows", {kFree, vd(0), kFree, vd(1), kFree}, 255, 0, 0},
        {"the first free region after a full start", {vd(0), vd(1), kFree}, 255, 0, 2},
        {"no free region", {vd(0), vd(1)}, 255, 3, 0},
        {"after a drive", {kFree, vd(0), kFree, vd(1), kFree}, 1, 0, 4},
        {"after a drive followed by a gap", {kFree, vd(0), kFree, vd(1)}, 0, 0, 2},
        {"after the array's last drive", {kFree, vd(0), kFree, vd(1)}, 1, 3, 0},
        {"after a drive followed by a drive", {vd(0), vd(1), kFree}, 0, AddVDCp::kNoRegionAfterVd, 0},
        {"after a drive not in the group", {vd(0), kFree}, 7, 3, 0},
    };
    for (const RegionCase& c : cases) {
        size_t chosen = 99;
        EXPECT_EQ(AddVDCp::chooseFreeRegion(c.regions, c.afterVd, &chosen), c.status) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(chosen, c.chosen) << c.what;
        }
    }
}

TEST(AddVdTierLyn, LevelRule)
{
    struct Level {
        uint8_t level, writeBack, raid5;
        bool allowed;
    };
    const Level levels[] = {
        {0, 1, 0, true}, {1, 1, 0, true},  {5, 1, 0, false}, {5, 1, 1, true},   {6, 1, 1, false},
        {0, 0, 1, true}, {1, 0, 1, false}, {5, 0, 1, false}, {32, 1, 1, false},
    };
    for (const Level& l : levels)
        EXPECT_EQ(AddVDCp::isSscLevelAllowed(l.level, l.writeBack, l.raid5), l.allowed)
            << int(l.level) << " wb " << int(l.writeBack) << " r5 " << int(l.raid5);
}

TEST(AddVdTierLyn, SizeRule)
{
    constexpr uint64_t kMax = 1000;
    struct Size {
        const char* what;
        uint64_t drives;
        bool extended;
        uint16_t currentGb;
        uint64_t configured;
        int status;
        uint64_t size;
    };
    const Size sizes[] = {
        {"no extended sizes: all the drives give", 5000, false, 3, 900, 0, 5000},
        {"no cache yet: within the limit", 5000, true, 0, 0, 0, kMax},
        {"no cache yet: smaller drives", 600, true, 0, 0, 0, 600},
        {"nothing configured in the record", 5000, true, 3, 0, 0, 5000},
        {"the limit less what is configured", 5000, true, 3, 300, 0, kMax - 300},
        {"the drives, when smaller than what is left", 200, true, 3, 300, 0, 200},
        {"the limit reached", 5000, true, 3, kMax, -1, 0},
        {"past the limit", 5000, true, 3, kMax + 1, -1, 0},
    };
    for (const Size& s : sizes) {
        uint64_t size = 0;
        EXPECT_EQ(AddVDCp::sscSize(s.drives, kMax, s.extended, s.currentGb, s.configured, &size), s.status)
            << s.what;
        if (s.status == 0) {
            EXPECT_EQ(size, s.size) << s.what;
        }
    }
}

// The rows and status a processor left.
struct Result : NXCliRootCp {
    static OrderedJson rows()
    {
        DocJson doc;
        doc.Visit(*Result().detailedStatus);
        return doc.out;
    }
    static std::string text() { return *Result().description; }
    static void clear()
    {
        Result r;
        r.detailedStatus->Clear();
        r.description->clear();
    }
};

// Drive 6 a JBOD, drive 7 foreign: unconfigured, but not configurable.
class EachAddVd : public ::testing::Test {
protected:
    EachAddVd()
        : sim(
              [](nlohmann::json& c) {
                  c["drives"][6]["state"] = "JBOD";
                  c["drives"][7]["foreign"] = true;
              },
              kNoVds),
          cp(sim.controller(0), nullptr)
    {
        NXCliRootCp::rootCpController = &cp;
        NXCliRootCp::rootRaidManager = sim.manager;
    }
    // Runs the whole command line through the processor.
    int run(const std::string& text)
    {
        NXCliRootCp::rootErrorCode = 0;
        NXCliRootCp::rootShowDetails = false;
        Result::clear();
        CmdObject cmd;
        deleteTokenList(parseCommandLine(("/ c 0 " + text).c_str(), &cmd));
        AddVDCp processor;
        return processor.process(&cp, &cmd);
    }
    std::vector<std::string> workList(const std::string& text)
    {
        CmdObject cmd;
        deleteTokenList(parseCommandLine(("/ c 0 " + text).c_str(), &cmd));
        AddVDCp processor;
        std::vector<EnclSlotId> work;
        std::vector<std::string> out;
        if (processor.buildWorkList(&cp, &cmd, &work) != 0)
            return {Result::text()};
        for (const EnclSlotId& id : work)
            out.push_back(std::to_string(id.getEnclId()) + ":" + std::to_string(id.getSlotId()));
        return out;
    }

    SimRaid sim;
    CpController cp;
};

TEST_F(EachAddVd, WorkListsAreTheNamedDrivesElseEveryUnconfiguredOne)
{
    ASSERT_EQ(sim.status, 0);
    // Unconfigured: every drive but the JBOD, in the controller's order.
    std::vector<std::string> all = {"252:0", "252:1", "252:2", "252:3", "252:4", "252:5", "252:7"};
    EXPECT_EQ(workList("add vd each r0"), all);
    EXPECT_EQ(workList("add vd each r0 drives=all"), all);
    EXPECT_EQ(workList("add vd each r0 drives=252:5,2,6"),
              (std::vector<std::string>{"252:5", "252:2", "252:6"}));
    EXPECT_EQ(workList("add jbod drives=252:3-4"), (std::vector<std::string>{"252:3", "252:4"}));
}

TEST_F(EachAddVd, OneRowPerDriveAndAFailureStopsNoOther)
{
    EXPECT_EQ(run("add vd each r0 drives=252:6,5,7"), -1);
    EXPECT_EQ(Result::rows(), OrderedJson::parse(R"([
        {"Drive": "252:6", "ErrCd": -1, "Status": "Failed", "Description": "Not Configurable"},
        {"Drive": "252:5", "ErrCd": 0, "Status": "Success", "Description": "Add VD"},
        {"Drive": "252:7", "ErrCd": -1, "Status": "Failed", "Description": "Not Configurable"}])"));
    EXPECT_EQ(sim.read()["controllers"][0]["virtualDrives"].size(), 1u);

    EXPECT_EQ(run("add jbod drives=252:4,6"), -1);
    EXPECT_EQ(Result::text(), "Add JBOD Failed.");
    EXPECT_EQ(Result::rows(), OrderedJson::parse(R"([
        {"Drive": "252:4", "ErrCd": 0, "Status": "Success", "Description": "-"},
        {"Drive": "252:6", "ErrCd": -1, "Status": "Failed", "Description": "Not Configurable"}])"));
}

TEST_F(EachAddVd, AFirmwareRefusalGivesItsTextInTheRow)
{
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x04070200"}, {"status", 0x32}});
    EXPECT_EQ(run("add jbod drives=252:3"), -1);
    OrderedJson rows = Result::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["ErrCd"], 0x32);
    EXPECT_EQ(rows[0]["Description"], "device state doesn't support requested command");
}

TEST_F(EachAddVd, NamesGoToTheDrivesInOrder)
{
    EXPECT_EQ(run("add vd each r0 name=one drives=252:0,1"), 0);
    nlohmann::json vds = sim.read()["controllers"][0]["virtualDrives"];
    ASSERT_EQ(vds.size(), 2u);
    EXPECT_EQ(vds[0]["name"], "one");
    EXPECT_EQ(vds[1]["name"], "");
}

// Every unconfigured drive foreign: nothing configurable.
class NothingConfigurable : public EachAddVd {
protected:
    NothingConfigurable()
    {
        nlohmann::json state = sim.read();
        for (auto& d : state["controllers"][0]["drives"])
            d["foreign"] = true;
        std::ofstream(sim.statePath) << state.dump(2);
        sim.manager->initialize();
    }
};

TEST_F(NothingConfigurable, TheJbodFormWithoutDrivesFails)
{
    EXPECT_EQ(run("add jbod"), -1);
    EXPECT_EQ(Result::text(), "Couldn't find configurable PDs");
    EXPECT_TRUE(Result::rows().empty());
    EXPECT_EQ(sim.requests("opcode=0x04070200"), 0);
}

// VD 0 on drives 0-2 and VD 2 on drive 5; SSDs 3 and 4 unconfigured, only
// drive 4 able to carry protection information; room for a cache of both.
class TierLynAddVd : public ::testing::Test {
protected:
    TierLynAddVd()
        : sim(
              [](nlohmann::json& c) {
                  c["ctrlInfo"]["maxConfigurableSscSize"] = 2048;
                  c["drives"][4]["pi"] = true;
                  c["drives"][5]["state"] = "Onln";
                  c["arrays"].push_back({{"ref", 1}, {"drives", {5}}});
                  c["virtualDrives"].push_back({{"targetId", 2}, {"raidLevel", 0}, {"arrays", {1}}});
              },
              kTierLyn),
          cp(sim.controller(0), nullptr)
    {
        NXCliRootCp::rootCpController = &cp;
        NXCliRootCp::rootRaidManager = sim.manager;
    }
    // The command line with options the command line cannot carry to this
    // form appended.
    int run(const std::string& text, const std::vector<std::pair<int, std::string>>& more)
    {
        NXCliRootCp::rootErrorCode = 0;
        NXCliRootCp::rootShowDetails = false;
        Result::clear();
        CmdObject cmd;
        deleteTokenList(parseCommandLine(("/ c 0 " + text).c_str(), &cmd));
        std::vector<std::unique_ptr<KeyValue>> extra;
        for (const auto& [key, value] : more) {
            extra.push_back(std::make_unique<KeyValue>(key, value));
            cmd.getKeyValueList()->pushBack(extra.back().get());
        }
        AddVDCp processor;
        return processor.process(&cp, &cmd);
    }

    SimRaid sim;
    CpController cp;
};

TEST_F(TierLynAddVd, EveryDriveOfASpanMustCarryProtectionInformation)
{
    ASSERT_EQ(sim.status, 0);
    // The eligible drive last: it alone would pass.
    EXPECT_EQ(run("add vd tierlyn r1 drives=252:3,4", {{cur::TOKEN_PI, "1"}}), -1);
    EXPECT_EQ(Result::text(), "PD Doesn't support Data Protection.");
    EXPECT_EQ(sim.requests("opcode=0x04020000"), 0);
}

TEST_F(TierLynAddVd, AllCachesEveryDriveButTheCacheDrives)
{
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(
        run("add vd tierlyn r1 drives=252:3,4",
            {{cur::TOKEN_OBJ_VD, std::to_string(cur::TOKEN_OBJ_ALL)}, {cur::TOKEN_ASSIGNVD, "assignvds"}}),
        0)
        << Result::text();
    nlohmann::json vds = sim.read()["controllers"][0]["virtualDrives"];
    ASSERT_EQ(vds.size(), 3u);
    EXPECT_EQ(vds[2]["targetId"], 1);
    EXPECT_EQ(vds[2]["cacheDriveType"], 1);
    EXPECT_EQ(vds[2]["sscTargetIds"], nlohmann::json({0, 2}));
}

}  // namespace
