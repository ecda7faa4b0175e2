// The auto-configuration written with mailbox 2, applied at once: the
// drives the behaviour takes (unconfigured good, supported, not foreign) are
// configured as it says, through the configuration add; a refusal of that
// add changes nothing, the parameters neither.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrLists.h"

namespace {

using nlohmann::json;
using Edit = DefaultSimTest::Edit;
using Check = std::function<void(const json& controller)>;

constexpr uint32_t kCtrl = 0;
constexpr uint16_t kNone = 0;
constexpr uint16_t kRaid0 = 2;
constexpr uint16_t kJbod = 6;
// The coerced sizes of the default topology's 2 TB and 960 GB drives.
constexpr uint64_t kHddBlocks = 3906766848;
constexpr uint64_t kSsdBlocks = 1875122176;

std::string stateOf(const json& c, int id)
{
    for (const json& d : c["drives"])
        if (d["deviceId"] == id)
            return d.value("state", "UGood");
    return "";
}

// The default topology's configuration, unchanged: VDs 0 and 1, drives 6
// and 7 unconfigured.
void unconfigured(const json& c)
{
    EXPECT_EQ(c["virtualDrives"].size(), 2u);
    EXPECT_EQ(c["arrays"].size(), 2u);
    EXPECT_EQ(stateOf(c, 6), "UGood");
    EXPECT_EQ(stateOf(c, 7), "UGood");
}

struct ApplyCase {
    const char* name;
    Edit edit;
    uint16_t behaviour;
    uint32_t access;
    uint32_t status;
    Check check;
};

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

const ApplyCase kCases[] = {
    // One RAID 0 on each free drive, in device-id order, with the lowest free
    // references and target ids, over the whole drive, with the defaults.
    {"Raid0OnEachFreeDrive",
     [](json& c) {
         c["mfc"]["defaultWritePolicy"] = 1;
         c["mfc"]["defaultReadPolicy"] = 1;
         c["mfc"]["defaultStripSize"] = 8;
     },
     kRaid0, ZR_AUTO_CONFIG_WRITE_APPLY, 0,
     [](const json& c) {
         ASSERT_EQ(c["virtualDrives"].size(), 4u);
         EXPECT_EQ(c["arrays"][2],
                   json({{"ref", 2}, {"drives", {6}}, {"sizeBlocks", kHddBlocks}, {"blockSize", 512}}));
         EXPECT_EQ(c["arrays"][3],
                   json({{"ref", 3}, {"drives", {7}}, {"sizeBlocks", kSsdBlocks}, {"blockSize", 512}}));
         for (int i : {2, 3}) {
             const json& vd = c["virtualDrives"][i];
             EXPECT_EQ(vd["targetId"], i);
             EXPECT_EQ(vd["raidLevel"], 0);
             EXPECT_EQ(vd["arrays"], json({i}));
             EXPECT_EQ(vd["startBlock"], 0);
             EXPECT_EQ(vd["spanBlocks"], i == 2 ? kHddBlocks : kSsdBlocks);
             EXPECT_EQ(vd["stripSizeKB"], 128);
             EXPECT_EQ(vd["cache"]["write"], "WB");
             EXPECT_EQ(vd["cache"]["read"], "RA");
             EXPECT_EQ(vd["cache"]["io"], "direct");
         }
         EXPECT_EQ(stateOf(c, 6), "Onln");
         EXPECT_EQ(stateOf(c, 7), "Onln");
         EXPECT_EQ(c["autoConfig"]["behaviour"], kRaid0);
     }},
    {"Raid0LeavesForeignAndUnsupportedDrives",
     [](json& c) {
         c["drives"][6]["foreign"] = true;
         c["drives"][7]["unsupported"] = true;
     },
     kRaid0, ZR_AUTO_CONFIG_WRITE_APPLY, 0, unconfigured},
    {"JbodOnEachFreeDrive", [](json& c) { c["drives"][6]["foreign"] = true; }, kJbod,
     ZR_AUTO_CONFIG_WRITE_APPLY, 0,
     [](const json& c) {
         EXPECT_EQ(stateOf(c, 6), "UGood");
         EXPECT_EQ(stateOf(c, 7), "JBOD");
         EXPECT_EQ(stateOf(c, 5), "HotSpare");
         EXPECT_EQ(c["virtualDrives"].size(), 2u);
     }},
    {"NoneConfiguresNothing", {}, kNone, ZR_AUTO_CONFIG_WRITE_APPLY, 0, unconfigured},
    {"AWriteAloneConfiguresNothing",
     {},
     kRaid0,
     ZR_AUTO_CONFIG_WRITE,
     0,
     [](const json& c) {
         unconfigured(c);
         EXPECT_EQ(c["autoConfig"]["behaviour"], kRaid0);
     }},
    // The add's refusals: preserved cache, and more LDs than the controller
    // holds.
    {"PreservedCacheRefusesIt",
     [](json& c) { c["pinnedTargetIds"] = {1}; },
     kRaid0,
     ZR_AUTO_CONFIG_WRITE_APPLY,
     0x54,
     {}},
    {"PastTheMostLdsIsRefused",
     [](json& c) { c["ctrlInfo"]["maxLds"] = 3; },
     kRaid0,
     ZR_AUTO_CONFIG_WRITE_APPLY,
     0x1A,
     {}},
};

class SimAutoConfigApply : public DefaultSimTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(SimAutoConfigApply, ConfiguresTheDrivesTheBehaviourTakes)
{
    const ApplyCase& c = GetParam();
    start(c.edit);
    json before = dir.read();
    ZR_AUTO_CONFIG_PARAMS record{};
    record.behaviour = c.behaviour;
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_AUTO_CONFIG, &record, sizeof record, HL_DIR_BOTH,
                       {static_cast<uint8_t>(c.access)}),
              c.status);
    if (c.status != 0) {
        EXPECT_EQ(dir.read(), before);
        return;
    }
    c.check(controller());
    // The LD list answers what the state holds.
    ZR_LD_LIST list{};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_LIST, &list, sizeof list, HL_DIR_READ), 0u);
    EXPECT_EQ(list.count, controller()["virtualDrives"].size());
}

INSTANTIATE_TEST_SUITE_P(Table, SimAutoConfigApply, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

}  // namespace
