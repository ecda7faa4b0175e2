// Discovery of HBAs through a scripted HBA library: the adapter states, the
// PCI address, the first controller id, a library that fails to start, and
// the HBAs beside the simulated RAID library, whose failure to list ends
// discovery before the HBAs would take its controllers' numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Discovered.h"
#include "SimFixture.h"
#include "base/CommandSettings.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerMgmt.h"
#include "transport/HlItControllerMgmt.h"
#include "transport/HostlinkItDp.h"
#include "transport/HostlinkItDpParams.h"

namespace {

// Runs controller discovery against an HBA library replaced by a scripted function, alone or
// beside the simulated RAID library. Each test fills the script, explores, and then checks the ids
// found, the controllers made from them and the requests the script recorded. The script and the
// library entry are process-wide, so the fixture resets them around every test. The script must be
// filled before exploring, since the ids keep what the library answered at that moment.
const std::string kTwoRaid = std::string(TRANSPORT_FIXTURES) + "/two-raid.json";

// What the scripted library answers, and every request it was sent.
struct Script {
    uint32_t initStatus = 0;
    uint32_t listStatus = 0;
    std::vector<uint32_t> ids;
    // Keyed by controller id, like pciStatus; an id without an entry succeeds with status 0.
    std::map<uint32_t, uint32_t> infoStatus;
    std::map<uint32_t, uint32_t> pciStatus;
    // Copies of the records alone. Their data pointers may refer to buffers that are gone, so
    // tests read only the other fields.
    std::vector<LibCommand> requests;
};

// The library entry is a plain function pointer and can carry no context, so the script is reached
// through this static object.
Script& script()
{
    static Script s;
    return s;
}

uint32_t statusOf(const std::map<uint32_t, uint32_t>& statuses, uint32_t id)
{
    auto it = statuses.find(id);
    return it == statuses.end() ? 0 : it->second;
}

uint32_t scriptedEntry(LibCommand* cmd)
{
    Script& s = script();
    // Recorded before any answer is chosen, so failed requests count too.
    s.requests.push_back(*cmd);
    // Answered ahead of the check for a data buffer, since starting the library only needs a
    // status and nothing is written back.
    if (cmd->cmdType == HL_SYSTEM_CMD_TYPE && cmd->cmd == HL_LIB_INIT)
        return s.initStatus;
    if (!cmd->data)
        return 0;
    if (cmd->cmdType == HL_SYSTEM_CMD_TYPE && cmd->cmd == HL_GET_CTRL_LIST) {
        // Filled even when failing: the explorer must not read it then.
        auto* list = static_cast<HlCtrlList*>(cmd->data);
        list->count = static_cast<uint16_t>(s.ids.size());
        for (size_t i = 0; i < s.ids.size(); ++i)
            list->ctrlId[i] = s.ids[i];
        return s.listStatus;
    }
    if (cmd->cmdType == HL_CTRL_CMD_TYPE && cmd->cmd == HL_GET_PCI_INFO) {
        auto* pci = static_cast<HlPciInfo*>(cmd->data);
        // The bus depends on the id, so each HBA's address can be told apart: id 3 gives 0x43. The
        // domain needs more than 16 bits and is cut to 0x2345 in the id. All of it is written even
        // when the status is a failure.
        pci->bus = 0x40 + cmd->ctrlId;
        pci->device = 2;
        pci->function = 1;
        pci->domain = 0x12345;
        return statusOf(s.pciStatus, cmd->ctrlId);
    }
    if (cmd->cmdType == HL_CTRL_CMD_TYPE && cmd->cmd == HL_GET_CTRL_INFO) {
        auto* info = static_cast<ZR_CTRL_INFO*>(cmd->data);
        info->vendorId = 0x1000;
        info->deviceId = 0x00AF;
        return statusOf(s.infoStatus, cmd->ctrlId);
    }
    return 0;
}

class HbaDiscovery : public testing::Test {
protected:
    void SetUp() override
    {
        // Drops the previous test's answers and recorded requests, which the static object would
        // otherwise keep.
        script() = Script{};
        setHbaLibraryEntryForTests(&scriptedEntry);
    }
    void TearDown() override
    {
        setHbaLibraryEntryForTests(nullptr);
        // The ids belong to the fixture, not to the list, so they are deleted one by one before
        // it. The list is null when exploring failed or was not done.
        for (uint16_t i = 0; ids && i < ids->getCount(); ++i)
            delete ids->get(i);
        delete ids;
    }

    // Call at most once per test: a second call would overwrite the pointer, and TearDown deletes
    // just the last list.
    void explore() { ids = HlItControllerMgmt::getInstance()->explore(); }
    // Null when the id is of another class, which is why a test asserts on it before use.
    HlItCtrlId* id(uint16_t i) { return dynamic_cast<HlItCtrlId*>(ids->get(i)); }

    ArrayList<ControllerId*>* ids = nullptr;
};

struct StateCase {
    const char* name;
    uint32_t infoStatus;
    // The verb of the command, none when null.
    bool CommandSettings::*verb;
    bool listed;
    // The adapter state kept in the id; compared only when the HBA is listed.
    uint32_t state;
    bool made;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class AdapterState : public HbaDiscovery, public testing::WithParamInterface<StateCase> {};

TEST_P(AdapterState, DecidesWhetherTheHbaIsListedAndMade)
{
    const StateCase& c = GetParam();
    // Set before exploring, because the verb already changes the state stored in the id: 0x8135
    // stays as it is without a verb but becomes HBA_STATE_USABLE with downloadCommand.
    if (c.verb)
        commandSettings().*c.verb = true;
    script().ids = {3};
    script().infoStatus[3] = c.infoStatus;
    explore();
    // A list, empty when the one HBA was skipped.
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), c.listed ? 1 : 0);
    if (!c.listed)
        return;
    ASSERT_NE(id(0), nullptr);
    EXPECT_EQ(id(0)->getAdapterState(), c.state);
    EXPECT_EQ(id(0)->getFamily(), CTRL_FAMILY_HOSTLINK_IT);
    EXPECT_EQ(id(0)->getIndex(), CTRL_INDEX_UNASSIGNED);
    // Being listed is not enough: an id whose state is not usable gives null here, though it
    // remains in the list.
    Controller* controller = HlItControllerMgmt::getInstance()->createController(id(0));
    EXPECT_EQ(controller != nullptr, c.made);
    if (controller) {
        EXPECT_EQ(controller->getDescription(), "HostLink IT Controller");
        controller->release();
    }
}

// Three outcomes are possible for a failing status. 0x8135 is listed and becomes usable under a
// suitable verb, 0x8161 is listed but stays unusable even for a download, and 0x800A leaves the
// HBA out of the list.
INSTANTIATE_TEST_SUITE_P(
    Statuses, AdapterState,
    testing::Values(StateCase{"Good", 0, nullptr, true, HBA_STATE_USABLE, true},
                    StateCase{"Recoverable", 0x8135, nullptr, true, 0x8135, false},
                    StateCase{"RecoverableForDownload", 0x8135, &CommandSettings::downloadCommand, true,
                              HBA_STATE_USABLE, true},
                    StateCase{"RecoverableForErase", 0x8135, &CommandSettings::eraseCommand, true,
                              HBA_STATE_USABLE, true},
                    StateCase{"RecoverableForSetOrGet", 0x8135, &CommandSettings::setGetCommand, true,
                              HBA_STATE_USABLE, true},
                    StateCase{"Tampered", 0x8161, nullptr, true, 0x8161, false},
                    StateCase{"TamperedForDownload", 0x8161, &CommandSettings::downloadCommand, true, 0x8161,
                              false},
                    StateCase{"InvalidController", 0x800A, nullptr, false, 0, false}),
    [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST_F(HbaDiscovery, PciAddressIsZeroWhenItsRequestFails)
{
    script().ids = {3, 5};
    // The script still writes bus 0x45 for id 5, so the zeros below show that the answer of a
    // failed request is discarded while the HBA itself stays listed.
    script().pciStatus[5] = 0x800A;
    explore();
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 2);
    EXPECT_EQ(id(0)->getCtrlId(), 3u);
    EXPECT_EQ(id(0)->getBus(), 0x43u);
    EXPECT_EQ(id(0)->getDevice(), 2);
    EXPECT_EQ(id(0)->getFunction(), 1);
    // The library's 32-bit domain, truncated.
    EXPECT_EQ(id(0)->getDomain(), 0x2345);
    EXPECT_EQ(id(1)->getCtrlId(), 5u);
    EXPECT_EQ(id(1)->getBus(), 0u);
    EXPECT_EQ(id(1)->getDevice(), 0);
    EXPECT_EQ(id(1)->getFunction(), 0);
    EXPECT_EQ(id(1)->getDomain(), 0);
}

TEST_F(HbaDiscovery, FailedListYieldsNoHbaWithoutFurtherRequests)
{
    script().listStatus = 0x8003;
    // The list is filled in spite of its failing status; using it would lead to requests for
    // controller 3, which the count below rules out.
    script().ids = {3};
    explore();
    EXPECT_EQ(ids, nullptr);
    // The initialisation and the list.
    EXPECT_EQ(script().requests.size(), 2u);
}

TEST_F(HbaDiscovery, LibraryThatFailsToStartIsTriedAgain)
{
    script().initStatus = 0x8003;
    // A failed start is not remembered: each of the two calls sends its own initialisation, and a
    // later call can succeed once the library does.
    EXPECT_EQ(getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT), nullptr);
    EXPECT_EQ(getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT), nullptr);
    ASSERT_EQ(script().requests.size(), 2u);
    for (const LibCommand& init : script().requests) {
        EXPECT_EQ(init.cmd, HL_LIB_INIT);
        EXPECT_EQ(init.flags, 1);
        EXPECT_EQ(init.dataSize, HL_LIB_INIT_SIZE);
    }
    script().initStatus = 0;
    EXPECT_NE(getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT), nullptr);
}

TEST_F(HbaDiscovery, TypeElevenRequestsNameTheFirstListedController)
{
    script().ids = {9, 12};
    // Needed before the requests, since exploring is what makes 9 the first listed controller.
    explore();
    HostlinkItDp* dp = getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT);
    ASSERT_NE(dp, nullptr);
    struct Case {
        uint8_t type;
        uint32_t sent;
    };
    // Both requests name controller 7. For type 11 the provider replaces it with 9, while the
    // ordinary controller type keeps 7.
    for (const Case& c : {Case{11, 9}, Case{HL_CTRL_CMD_TYPE, 7}}) {
        LibCommand record{};
        record.cmdType = c.type;
        record.ctrlId = 7;
        HostlinkItDpParams params(&record);
        EXPECT_EQ(dp->execute(&params), 0);
        EXPECT_EQ(script().requests.back().ctrlId, c.sent) << int(c.type);
    }
}

struct RaidFailureCase {
    const char* name;
    // The request name the simulator's fault entry matches on; that request then answers with the
    // status below.
    const char* request;
    uint32_t status;
    ExploreFailure::Step step;
};

void PrintTo(const RaidFailureCase& c, std::ostream* os) { *os << c.name; }

class RaidLibraryFailure : public HbaDiscovery, public testing::WithParamInterface<RaidFailureCase> {};

TEST_P(RaidLibraryFailure, EndsDiscoveryBeforeTheHbaLibraryStarts)
{
    const RaidFailureCase& c = GetParam();
    // Edits the topology for this simulator, giving the status as hexadecimal text such as
    // "0x8003".
    SimState sim(kTwoRaid, [&](nlohmann::json& topology) {
        char status[16];
        std::snprintf(status, sizeof status, "0x%X", c.status);
        topology["faults"] = {{{"request", c.request}, {"status", status}}};
    });
    // An HBA stands ready, so its absence from the result can only mean that it was not looked
    // for.
    script().ids = {3};
    {
        Discovered found;
        EXPECT_EQ(found.ids, nullptr);
    }
    // Read after the discovery object is gone: the failure is kept by ControllerMgmt, not by the
    // ids.
    ExploreFailure failure = ControllerMgmt::getExploreFailure();
    EXPECT_EQ(failure.step, c.step);
    EXPECT_EQ(failure.status, c.status);
    // Asked again, discovery stays ended: the RAID back end is not dropped
    // for the HBA to move up to its numbers.
    EXPECT_EQ(ControllerMgmt::getInstance()->explore(), nullptr);
    // Not even an initialisation may have reached the HBA library, in either of the two
    // explorations.
    EXPECT_TRUE(script().requests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RaidLibraryFailure,
    testing::Values(RaidFailureCase{"ListFails", "ctrlList", 0x8003, ExploreFailure::kControllerList},
                    RaidFailureCase{"ListNotStarted", "ctrlList", 0x801A, ExploreFailure::kControllerList},
                    RaidFailureCase{"StartFails", "init", 0x8010, ExploreFailure::kLibraryStart}),
    [](const testing::TestParamInfo<RaidFailureCase>& info) { return info.param.name; });

struct BesideRaidCase {
    const char* name;
    bool raidControllers;
    uint32_t hbaListStatus;
    // The families of the ids found, in order.
    std::vector<uint32_t> families;
};

void PrintTo(const BesideRaidCase& c, std::ostream* os) { *os << c.name; }

class BesideRaid : public HbaDiscovery, public testing::WithParamInterface<BesideRaidCase> {};

TEST_P(BesideRaid, EachLibraryListsOnlyItsOwn)
{
    const BesideRaidCase& c = GetParam();
    SimState sim(kTwoRaid, [&](nlohmann::json& topology) {
        // The RAID library still starts and lists successfully, but with no controller, which is
        // not a failure and so does not end discovery.
        if (!c.raidControllers)
            topology["controllers"] = nlohmann::json::array();
    });
    script().ids = {3};
    script().listStatus = c.hbaListStatus;
    // Declared after the simulator so that it is destroyed first, releasing its controllers while
    // the simulator still exists.
    Discovered found;
    // No failure is recorded even when the HBA list fails; only the RAID library's failures end
    // discovery.
    EXPECT_FALSE(ControllerMgmt::getExploreFailure());
    std::vector<uint32_t> families;
    // The list may be null when nothing was found, which then counts as no families.
    for (uint16_t i = 0; found.ids && i < found.ids->getCount(); ++i)
        families.push_back(found.ids->get(i)->getFamily());
    EXPECT_EQ(families, c.families);
}

// The fixture's two RAID controllers have family 0 and come first, so an HBA beside them is third.
// In the second case that gives 0, 0 and the HBA family.
INSTANTIATE_TEST_SUITE_P(Lists, BesideRaid,
                         testing::Values(
                             // A failed HBA list reads as no HBA; nothing is numbered after it.
                             BesideRaidCase{"HbaListFails", true, 0x8003, {0, 0}},
                             BesideRaidCase{"Both", true, 0, {0, 0, CTRL_FAMILY_HOSTLINK_IT}},
                             // A RAID library of no controller leaves the HBA the first number.
                             BesideRaidCase{"NoRaidController", false, 0, {CTRL_FAMILY_HOSTLINK_IT}},
                             BesideRaidCase{"Neither", false, 0x8003, {}}),
                         [](const testing::TestParamInfo<BesideRaidCase>& info) { return info.param.name; });

}  // namespace
