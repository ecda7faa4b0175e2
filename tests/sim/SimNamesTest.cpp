// The names of the topology's enumerated keys, both ways: each name reads
// as its code and each code writes back as its name; and the drives' and
// virtual drives' states, typed from the read of the file to its save.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/Faults.h"
#include "sim/shared/Topology.h"

namespace {

using nlohmann::json;
using sim::NamedCode;
using sim::NameTable;

// A row pairs one table of names and codes with a label for it. The label is used in the trace
// message of a failure and is never looked up, so it need not match a key of the state file.
struct Table {
    const char* key;
    NameTable names;
};

// A table is checked both ways only if it has a row here.
const Table kTables[] = {
    {"drive state", sim::kDriveStateNames},
    {"virtual drive state", sim::kVdStateNames},
    {"interface", sim::kDriveInterfaceNames},
    {"media", sim::kDriveMediaNames},
    {"device type", sim::kDeviceTypeNames},
    {"enclosure type", sim::kEnclosureTypeNames},
    {"spare type", sim::kSpareTypeNames},
    {"image", sim::kSectorImageNames},
    {"access", sim::kAccessNames},
    {"write policy", sim::kWritePolicyNames},
    {"read policy", sim::kReadPolicyNames},
    {"IO policy", sim::kIoPolicyNames},
    {"disk cache", sim::kDiskCacheNames},
    {"module type", sim::kModuleTypeNames},
    {"module state", sim::kModuleStateNames},
    {"event locale", sim::kEventLocaleNames},
    {"event class", sim::kEventClassNames},
    {"capacity unit", sim::kCapacityUnitNames},
    {"patrol read mode", sim::kPatrolModeNames},
    {"consistency check mode", sim::kCcModeNames},
    {"connector location", sim::kConnectorLocationNames},
    {"PHY device", sim::kPhyDeviceNames},
    {"lane clock", sim::kLaneClockNames},
    {"lane device", sim::kLaneDeviceNames},
};

TEST(SimNames, EachNameReadsAsItsCodeAndEachCodeWritesItsName)
{
    // The two sets are made anew for each table, so a name or code may recur in another table but
    // not twice in one. Were two rows to share a code, the lookup by code could give just one of
    // their names, and the read back would fail for the other.
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.key);
        std::set<std::string> names;
        std::set<int64_t> codes;
        for (const NamedCode& entry : table.names) {
            EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
            EXPECT_TRUE(codes.insert(entry.code).second) << entry.code << " twice";
            EXPECT_EQ(sim::codeNamed(table.names, entry.name), entry.code) << entry.name;
            EXPECT_STREQ(sim::nameOfCode(table.names, entry.code), entry.name);
        }
        // Names are told apart as they are written, no other way.
        EXPECT_FALSE(sim::codeNamed(table.names, std::string(table.names[0].name) + " "));
        // A name left empty finds no row, so it cannot pass for the first one.
        EXPECT_FALSE(sim::codeNamed(table.names, ""));
    }
}

TEST(SimNames, TheStatesAreTheirFirmwareCodes)
{
    // Goes from the code to the typed state and from there to the name, so a row added to the
    // table without its state in the enumeration stops here. The assertion comes before the
    // dereference, as an empty optional may not be read.
    for (const NamedCode& entry : sim::kDriveStateNames) {
        std::optional<sim::DriveState> state = sim::driveStateOfCode(entry.code);
        ASSERT_TRUE(state) << entry.name;
        EXPECT_STREQ(sim::nameOf(*state), entry.name);
    }
    for (const NamedCode& entry : sim::kVdStateNames) {
        std::optional<sim::VdState> state = sim::vdStateOfCode(entry.code);
        ASSERT_TRUE(state) << entry.name;
        EXPECT_STREQ(sim::nameOf(*state), entry.name);
    }
    // The names would still agree if enumeration and table were renumbered together; these two
    // lines tie them to the constants of the firmware's records.
    EXPECT_EQ(static_cast<uint16_t>(sim::DriveState::Online), ZR_PD_STATE_ONLINE);
    EXPECT_EQ(static_cast<uint8_t>(sim::VdState::Degraded), ZR_LD_STATE_DEGRADED);
    EXPECT_FALSE(sim::driveStateOfCode(0x99));
    // Cut to 16 bits, 0x10018 would be 0x0018, another code. The lookup has to compare the whole
    // value before it narrows it.
    EXPECT_FALSE(sim::driveStateOfCode(0x10018));
    EXPECT_FALSE(sim::vdStateOfCode(4));
}

// The lists whose names stand for no code: each name once, and the check
// takes each.
TEST(SimNames, ListsOfNamesHoldEachNameOnce)
{
    // These lists have names only, so there is no code to read back; namesOf gives the same kind
    // of list for them as it does for a table with codes.
    const sim::NameList lists[] = {
        sim::namesOf<sim::kSesStatusNames>(),        sim::namesOf<sim::kSelfTestResults>(),
        sim::namesOf<sim::kEraseMethods>(),          sim::namesOf<sim::kSenseFormats>(),
        sim::namesOf<sim::kExpanderTypes>(),         sim::namesOf<sim::kVdOperationNames>(),
        sim::namesOf<sim::kSecurityProtocolNames>(), sim::namesOf<sim::kFaultRequests>(),
        sim::namesOf<sim::kControllerKinds>(),
    };
    for (const sim::NameList& list : lists) {
        SCOPED_TRACE(list.text());
        std::set<std::string> names;
        for (size_t i = 0; i < list.count; ++i) {
            EXPECT_TRUE(names.insert(list.nameAt(i)).second) << list.nameAt(i) << " twice";
            EXPECT_TRUE(list.takes(list.nameAt(i)));
        }
    }
}

TEST(SimNames, TheCheckListsTheNamesAKeyTakes)
{
    // The text joins the names in the order of their rows, so a row moved in the table changes it.
    // A name is taken only whole: "globall" begins with "global" and is still refused.
    constexpr sim::NameList spares = sim::namesOf<sim::kSpareTypeNames>();
    EXPECT_EQ(spares.text(), "global, dedicated");
    EXPECT_TRUE(spares.takes("dedicated"));
    EXPECT_FALSE(spares.takes("globall"));
    constexpr sim::NameList methods = sim::namesOf<sim::kEraseMethods>();
    EXPECT_EQ(methods.text(), "crypto, overwrite, block");
}

// The states read from their names once, and written back by name.
TEST(SimNames, StatesAreTypedFromTheReadToTheSave)
{
    // Kept as parsed, to compare the save with. Drive 2 has no state and drive 3 a misspelt one,
    // the two cases where typing finds no name it can turn into a state.
    const json file = json::parse(R"({"controllers": [{"kind": "mfi",
        "drives": [{"deviceId": 1, "state": "Onln", "stateBeforeRebuild": "HotSpare"},
                   {"deviceId": 2}, {"deviceId": 3, "state": "Onnl"}],
        "virtualDrives": [{"targetId": 0, "state": "Dgrd"}],
        "foreignConfigs": [{"virtualDrives": [{"targetId": 0, "state": "OfLn"}]}]}]})");
    json document = file;
    // Works in place, and down into the virtual drives of the foreign configurations as well.
    sim::typeStates(document);
    json& controller = document["controllers"][0];
    json& drives = controller["drives"];
    // A typed state is a binary JSON value, so comparing it with a name such as "Onln" no longer
    // works while the document is in use.
    EXPECT_TRUE(drives[0]["state"].is_binary());
    EXPECT_EQ(sim::driveState(drives[0]), sim::DriveState::Online);
    EXPECT_EQ(sim::stateBefore(drives[0], sim::Interrupted::Rebuild), sim::DriveState::HotSpare);
    // A drive without a state reads as unconfigured good, but a missing state before an operation
    // has no default and comes back empty.
    EXPECT_EQ(sim::driveState(drives[1]), sim::DriveState::UnconfiguredGood);
    EXPECT_FALSE(sim::stateBefore(drives[1], sim::Interrupted::Copyback));
    EXPECT_EQ(sim::givenVdState(controller["virtualDrives"][0]), sim::VdState::Degraded);
    EXPECT_EQ(sim::givenVdState(controller["foreignConfigs"][0]["virtualDrives"][0]), sim::VdState::Offline);
    // A name that is no state stays as written, for the check to refuse.
    EXPECT_EQ(drives[2]["state"], "Onnl");
    {
        // The states are names only as long as this object lives, hence the block around it. The
        // equal text also shows that drive 2 was not given the state it merely reads as.
        sim::NamedStates named(document);
        EXPECT_EQ(document.dump(), file.dump());
    }
    // With the block ended the states are typed again, else this read would throw as the last one
    // does.
    EXPECT_EQ(sim::driveState(drives[0]), sim::DriveState::Online);
    // The state kept is typed from the start, and turns up by name under the operation's own key
    // in the next save.
    sim::keepStateBefore(drives[1], sim::Interrupted::Sanitize, sim::DriveState::Jbod);
    {
        sim::NamedStates named(document);
        EXPECT_EQ(document["controllers"][0]["drives"][1]["stateBeforeSanitize"], "JBOD");
    }
    // A state written past the state changes fails its next read.
    drives[0]["state"] = "Onln";
    // "Onln" is a proper name and is refused all the same: the read goes by the type of the value,
    // not by its text.
    EXPECT_THROW(sim::driveState(drives[0]), sim::FirmwareFault);
}

}  // namespace
