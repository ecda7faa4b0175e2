// Drive and virtual-drive operations run against the simulated library:
// the DGs= numbering that passes over EPD groups, a spare for more arrays
// than its record holds, an EPD whose virtual drive is gone, and an
// all-drives selection of 256 virtual drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/raid/drive/AddHSPCp.h"
#include "commands/raid/drive/StartDrvOps.h"
#include "commands/raid/vd/StopVdOpCp.h"
#include "tests/JsonCells.h"
#include "tests/commands/raid/SimCommand.h"

namespace {

using Json = nlohmann::json;

using Run = SimCommand;

// One more drive group: a RAID 0 virtual drive over a one-drive array.
void addGroup(nlohmann::json& controller, int deviceId, bool epd = false)
{
    Json drive = controller["drives"][0];
    drive["deviceId"] = deviceId;
    drive["slot"] = deviceId;
    drive["serial"] = "Z9" + std::to_string(deviceId);
    drive["sasAddress"] = "0x5000C5009A20" + std::to_string(1000 + deviceId).substr(1);
    drive["epd"] = epd;
    controller["drives"].push_back(drive);
    int ref = static_cast<int>(controller["arrays"].size());
    controller["arrays"].push_back({{"ref", ref}, {"drives", {deviceId}}});
    Json vd = controller["virtualDrives"][0];
    vd["targetId"] = ref;
    vd["seqNum"] = 1;
    vd["raidLevel"] = 0;
    vd["arrays"] = {ref};
    vd["epd"] = epd;
    controller["virtualDrives"].push_back(vd);
}

void moreSlots(nlohmann::json& controller, int slots) { controller["enclosures"][0]["slots"] = slots; }

TEST(HotSpareGroups, GroupsOfAnEpdAreNotCounted)
{
    // Drive group 0 turned EPD: DGs=0 is the RAID 1 group, DGs=1 the new
    // RAID 0 group, DGs=2 none.
    SimRaid sim([](Json& c) {
        moreSlots(c, 10);
        c["virtualDrives"][0]["epd"] = true;
        addGroup(c, 8);
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(Run::line<AddHSPCp>(sim, "e 252/ s 7 add hotsparedrive dgs=2"), -1);
    EXPECT_EQ(Run::text(), "Drive Group 2 not found.");
    EXPECT_EQ(sim.requests("opcode=0x04040000"), 0);
}

TEST(HotSpareGroups, TheFirstCandidateAfterAnEpdGroup)
{
    SimRaid sim([](Json& c) { c["virtualDrives"][0]["epd"] = true; });
    ASSERT_EQ(sim.status, 0);
    // The SATA SSD fits the RAID 1 group of SATA SSDs, which is position 0.
    EXPECT_EQ(Run::line<AddHSPCp>(sim, "e 252/ s 7 add hotsparedrive dgs=0"), 0) << Run::printed();
    Json spares = sim.read()["controllers"][0]["spares"];
    ASSERT_EQ(spares.size(), 2u);
    EXPECT_EQ(spares[1]["arrays"], Json({1}));
    EXPECT_EQ(spares[1]["type"], "dedicated");
}

TEST(HotSpareGroups, MoreArraysThanTheRecordHoldsAreRefusedBeforeAnyRequest)
{
    SimRaid sim([](Json& c) {
        moreSlots(c, 24);
        for (int id = 8; id < 23; ++id)
            addGroup(c, id);
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(Run::line<AddHSPCp>(sim, "e 252/ s 7 add hotsparedrive dgs=0-16"), -1);
    EXPECT_EQ(Run::text(), "A dedicated Hot Spare takes at most 16 arrays; the drive groups given have 17.");
    EXPECT_EQ(sim.requests("opcode=0x04040000"), 0);
    EXPECT_EQ(sim.read()["controllers"][0]["spares"].size(), 1u);
}

// The spare record's type bits as the firmware stored them: revertible
// only where the controller makes revertible spares and nonrevertible is
// not given, enclosure affinity on request. One simulated library a test.
struct SpareBitsCase {
    const char* name;
    bool controllerRevertible;
    const char* options;
    bool revertible;
    bool affinity;
};

class HotSpareBits : public ::testing::TestWithParam<SpareBitsCase> {};

TEST_P(HotSpareBits, RevertibleFollowsTheControllerAndTheKeyword)
{
    const SpareBitsCase& c = GetParam();
    SimRaid sim([&](Json& controller) {
        if (!c.controllerRevertible) {
            Json& flags = controller["flags"];
            flags.erase(std::find(flags.begin(), flags.end(), "revertibleHotSpares"));
        }
    });
    ASSERT_EQ(sim.status, 0);
    std::string line = std::string("e 252/ s 6 add hotsparedrive") + c.options;
    EXPECT_EQ(Run::line<AddHSPCp>(sim, line), 0) << Run::printed();
    Json spare = sim.read()["controllers"][0]["spares"].back();
    EXPECT_EQ(spare["type"], "global");
    EXPECT_EQ(spare["revertible"], c.revertible);
    EXPECT_EQ(spare["enclAffinity"], c.affinity);
}

const SpareBitsCase kSpareBits[] = {
    {"Plain", true, "", true, false},
    {"Affinity", true, " enclaffinity", true, true},
    {"NonRevertible", true, " enclaffinity nonrevertible", false, true},
    {"ControllerNotRevertible", false, "", false, false},
    {"ControllerNotRevertibleAffinity", false, " enclaffinity", false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, HotSpareBits, testing::ValuesIn(kSpareBits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EpdInit, AnEpdWithoutItsVirtualDriveIsRefused)
{
    SimRaid sim([](Json& c) { c["drives"][6]["epd"] = true; });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(Run::line<StartDrvOps>(sim, "e 252/ s 6 start init"), 0xFF);
    ASSERT_EQ(Run::rows().Size(), 1u);
    EXPECT_EQ(cellOf(static_cast<const json::Object&>(*Run::rows().Begin()), "ErrMsg"),
              "Failed to get JBOD Information");
    EXPECT_EQ(sim.requests("opcode=0x03060100"), 0);
    EXPECT_EQ(sim.requests("opcode=0x02050100"), 0);
}

TEST(AllVirtualDrives, EveryOneOf256IsServed)
{
    SimRaid sim([](Json& c) {
        Json vd = c["virtualDrives"][1];
        for (int id = 2; id < 256; ++id) {
            vd["targetId"] = id;
            vd["name"] = "v" + std::to_string(id);
            c["virtualDrives"].push_back(vd);
        }
    });
    ASSERT_EQ(sim.status, 0);
    Run::line<StopVdOpCp>(sim, "vall stop cc");
    ASSERT_EQ(Run::rows().Size(), 256u);
    int last = -1;
    for (const json::UnknownElement& row : Run::rows()) {
        const auto& object = static_cast<const json::Object&>(row);
        EXPECT_EQ(cellOf(object, "ErrMsg"), "CC not in progress");
        last = std::stoi(cellOf(object, "VD"));
    }
    EXPECT_EQ(last, 255);
}

}  // namespace
