// Hostile state files: each fails the simulator's initialisation with a
// reason naming what is wrong, and neither crashes the process nor lets a
// value through cut to its field.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostlinkLibrary.h"
#include "ItSimLibrary.h"

namespace {

using nlohmann::json;

json defaultTopology() { return json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY)); }

json& raid(json& state) { return state["controllers"][0]; }
json& hba(json& state) { return state["controllers"][1]; }

// Arrays inside arrays, levels deep, as the value of "controllers".
std::string nested(size_t levels, char open = '[', char close = ']')
{
    return "{\"controllers\": " + std::string(levels, open) + std::string(levels, close) + "}";
}

struct Hostile {
    const char* name;
    // The file's text; empty: the default topology changed by edit.
    std::string text;
    void (*edit)(json&);
    // What the reason on standard error names.
    const char* reason;
};

const Hostile kHostile[] = {
    {"DeepNesting", nested(100000), nullptr, "deeper than 64 levels"},
    {"DeepObjectsInAString", "{\"a\": \"" + std::string(100, '{') + "\", \"b\": " + nested(65), nullptr,
     "deeper than 64 levels"},
    // A syntax error is named by its line and column; the token it shows
    // is cut, however long the text it is read from.
    {"CommaMissing", "{\"schema\": 1\n\"controllers\": []}", nullptr,
     "is not valid JSON: line 2, column 13: syntax error while parsing object - unexpected string literal; "
     "expected '}'"},
    {"LongTextOfBrokenBytes", "{\"a" + std::string(100000, '[') + "\xff\": 1}", nullptr,
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[... (100003 characters)'; expected "
     "string literal"},
    {"DriveSlotBeyondAByte", "", [](json& s) { raid(s)["drives"][0]["slot"] = 300; }, "\"slot\" holds 300"},
    {"NegativeSize", "", [](json& s) { raid(s)["drives"][1]["sizeBlocks"] = -5; }, "\"sizeBlocks\" holds -5"},
    {"TextWhereANumberBelongs", "", [](json& s) { raid(s)["drives"][0]["deviceId"] = "twelve"; },
     "\"deviceId\" holds \"twelve\""},
    {"NegativeText", "", [](json& s) { raid(s)["drives"][0]["seqNum"] = "-1"; }, "\"seqNum\" holds \"-1\""},
    {"TextWithABlank", "", [](json& s) { raid(s)["drives"][0]["slot"] = " 12"; }, "\"slot\" holds \" 12\""},
    {"HugeNumber", "", [](json& s) { raid(s)["drives"][0]["sizeBlocks"] = 1e30; },
     "\"sizeBlocks\" holds 1e+30: not a whole number within 64 bits (at /controllers/0/drives/0/sizeBlocks)"},
    {"FractionInAList", "", [](json& s) { raid(s)["arrays"][0]["drives"][1] = 1.5; },
     "\"drives\" holds 1.5: not a whole number within 64 bits (at /controllers/0/arrays/0/drives/1)"},
    {"NumberBeyond64Bits", "", [](json& s) { raid(s)["drives"][0]["sizeBlocks"] = "0x10000000000000000"; },
     "\"sizeBlocks\" holds \"0x10000000000000000\""},
    {"Fraction", "", [](json& s) { raid(s)["pci"]["bus"] = 1.5; }, "\"bus\" holds 1.5"},
    {"PciIdBeyond16Bits", "", [](json& s) { raid(s)["pci"]["vendorId"] = 0x10000; },
     "\"vendorId\" holds 65536"},
    {"TargetIdBeyondAByte", "", [](json& s) { raid(s)["virtualDrives"][0]["targetId"] = 256; },
     "\"targetId\" holds 256"},
    {"ArrayMemberBeyond16Bits", "", [](json& s) { raid(s)["arrays"][0]["drives"][0] = 70000; },
     "\"drives\" holds 70000"},
    {"ControllerNumberBeyondItsField", "", [](json& s) { raid(s)["ctrlInfo"]["maxLds"] = 256; },
     "\"maxLds\" holds 256"},
    {"PropertyBeyondItsField", "", [](json& s) { raid(s)["properties"]["rebuildRate"] = 300; },
     "\"rebuildRate\" holds 300"},
    {"PropertyAsText", "", [](json& s) { raid(s)["properties"]["rebuildRate"] = "fast"; },
     "\"rebuildRate\" holds \"fast\""},
    {"ObjectWhereANumberBelongs", "", [](json& s) { raid(s)["drives"][0]["deviceId"] = json::object(); },
     "\"deviceId\" holds {}"},
};

void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.name; }

class HostileState : public testing::TestWithParam<Hostile> {};

TEST_P(HostileState, FailsTheInitialisationWithTheReason)
{
    const Hostile& hostile = GetParam();
    StateDir dir;
    if (hostile.text.empty()) {
        json state = defaultTopology();
        hostile.edit(state);
        dir.write(state);
    } else {
        std::ofstream(dir.statePath) << hostile.text;
    }
    HostlinkLibrary lib;
    testing::internal::CaptureStderr();
    uint32_t status = lib.init();
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0x8003u);
    EXPECT_NE(reported.find("hostlink simulator: the state file " + dir.statePath), std::string::npos)
        << reported;
    EXPECT_NE(reported.find(hostile.reason), std::string::npos) << reported;
    // The failed start is closed and the library still answers.
    EXPECT_EQ(lib.close(), 0u);
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST), 0x801Au);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileState, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileStateForms, NumbersInTheirDocumentedFormsStart)
{
    StateDir dir;
    json state = defaultTopology();
    raid(state)["drives"][0]["slot"] = "0x0";
    raid(state)["drives"][1]["slot"] = "1";
    raid(state)["drives"][2]["slot"] = 255;
    raid(state)["cacheProtection"]["current"] = -50;
    // Brackets inside texts, an escaped quote among them, do not nest.
    raid(state)["productName"] = std::string(100, '[') + "\"{" + std::string(100, '{');
    dir.write(state);
    HostlinkLibrary lib;
    EXPECT_EQ(lib.init(), 0u);
    EXPECT_EQ(lib.close(), 0u);
}

// The IT simulator reads the same file: a value of an IT controller out of
// its range leaves it without adapters, and the reason is printed.
TEST(HostileStateForms, ItControllerValueBeyondItsFieldLeavesNoAdapters)
{
    StateDir dir;
    json state = defaultTopology();
    hba(state)["drives"][0]["slot"] = 70000;
    dir.write(state);
    ItSimLibrary lib;
    testing::internal::CaptureStderr();
    int64_t handle = lib.init(0);
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(handle, -1);
    EXPECT_NE(reported.find("IT controller simulator: the state file"), std::string::npos) << reported;
    EXPECT_NE(reported.find("\"slot\" holds 70000"), std::string::npos) << reported;
}

// Two devices of one HBA with one handle, given or derived, are a state
// no firmware is in: the reason names the key's place and what is wrong. A
// device whose parent or enclosure left is one it may be in.
struct HostileIt {
    const char* name;
    void (*edit)(json&);
    // Empty: the state is taken.
    const char* reason;
};

const HostileIt kHostileIt[] = {
    {"HandleGivenTwice", [](json& s) { hba(s)["drives"][2]["handle"] = 9; },
     "the topology key \"handle\" holds 9: the handle of the device at /controllers/1/drives/0 as well "
     "(at /controllers/1/drives/2/handle)"},
    {"HandleGivenThatAnotherDerives", [](json& s) { hba(s)["drives"][0]["handle"] = 10; },
     "the device at /controllers/1/drives/1 takes handle 10 (9 plus its deviceId): the handle of the device "
     "at /controllers/1/drives/0 as well (at /controllers/1/drives/1/handle)"},
    {"SecondPathOnAnothersHandle",
     [](json& s) {
         hba(s)["drives"][1]["secondPath"] = {{"handle", 11}};
     },
     "the device at /controllers/1/drives/2 takes handle 11 (9 plus its deviceId): the handle of the device "
     "at /controllers/1/drives/1/secondPath as well (at /controllers/1/drives/2/handle)"},
    // Nothing of their own gives these a handle, and a place in the list
    // would change as other entries come and go.
    {"ExpanderWithoutHandle", [](json& s) { hba(s)["expanders"] = json::array({json::object()}); },
     "the topology key \"handle\" is missing: an enclosure, its SEP and an expander give their own (at "
     "/controllers/1/expanders/0/handle)"},
    {"EnclosureWithoutHandle", [](json& s) { hba(s)["enclosures"][0].erase("handle"); },
     "the topology key \"handle\" is missing: an enclosure, its SEP and an expander give their own (at "
     "/controllers/1/enclosures/0/handle)"},
    {"SepWithoutHandle",
     [](json& s) {
         hba(s)["enclosures"][0]["sep"] = {{"phy", 7}};
     },
     "(at /controllers/1/enclosures/0/sep/handle)"},
    {"EnclosureHandleTwice",
     [](json& s) {
         hba(s)["enclosures"].push_back({{"handle", 1}, {"method", 2}});
     },
     "the topology key \"handle\" holds 1: the handle of the enclosure at /controllers/1/enclosures/0 as "
     "well "
     "(at /controllers/1/enclosures/1/handle)"},
    {"ExpanderOnADrivesHandle",
     [](json& s) {
         hba(s)["drives"][0]["handle"] = 0x60;
         hba(s)["expanders"] = json::array({{{"handle", 0x60}}});
     },
     "the topology key \"handle\" holds 96: the handle of the device at /controllers/1/drives/0 as well (at "
     "/controllers/1/expanders/0/handle)"},
    {"DerivedHandlePast16Bits", [](json& s) { hba(s)["drives"][0]["deviceId"] = 65530; },
     "takes handle 65539 (9 plus its deviceId): beyond a number from 1 to 65534"},
    // 0xFFFF names no device.
    {"DerivedHandleOfNoDevice", [](json& s) { hba(s)["drives"][0]["deviceId"] = 65526; },
     "takes handle 65535 (9 plus its deviceId): beyond a number from 1 to 65534"},
    {"DerivedPhyPastAByte",
     [](json& s) {
         hba(s)["drives"][0]["deviceId"] = 300;
         hba(s)["drives"][0]["handle"] = 300;
     },
     "the device at /controllers/1/drives/0 takes phy 300 (its deviceId): beyond a number from 0 to 255 (at "
     "/controllers/1/drives/0/phy)"},
    {"ParentAndEnclosureThatLeft",
     [](json& s) {
         hba(s)["drives"][0]["parentHandle"] = 0x60;
         hba(s)["drives"][1]["enclosureHandle"] = 7;
     },
     ""},
    {"NoEnclosureEntry", [](json& s) { hba(s)["enclosures"] = json::array(); }, ""},
    // One drive to an enclosure slot; an enclosure seen twice (one logical
    // id) is one, and one no entry lists has no slots.
    {"SlotThatAnotherDerives",
     [](json& s) {
         hba(s)["drives"][0]["slot"] = 1;
         hba(s)["drives"][1].erase("slot");
     },
     "the device at /controllers/1/drives/1 takes slot 1 (its deviceId): the slot of the drive at "
     "/controllers/1/drives/0 in the enclosure of handle 1 as well (at /controllers/1/drives/1/slot)"},
    {"SlotOfTheEnclosureSeenTwice",
     [](json& s) {
         hba(s)["enclosures"][0]["logicalId"] = "0x5000000000000100";
         hba(s)["enclosures"].push_back({{"handle", 2}, {"method", 2}, {"logicalId", "0x5000000000000100"}});
         hba(s)["drives"][2]["enclosureHandle"] = 2;
         hba(s)["drives"][2]["slot"] = 0;
     },
     "the topology key \"slot\" holds 0: the slot of the drive at /controllers/1/drives/0 in the enclosure "
     "of handle 2 as well (at /controllers/1/drives/2/slot)"},
    {"OneSlotInTwoEnclosures",
     [](json& s) {
         hba(s)["enclosures"].push_back({{"handle", 2}, {"method", 2}});
         hba(s)["drives"][1]["enclosureHandle"] = 2;
         hba(s)["drives"][1]["slot"] = 0;
     },
     ""},
    {"OneSlotWhereNoEnclosureIsListed",
     [](json& s) {
         hba(s)["drives"][0]["enclosureHandle"] = 7;
         hba(s)["drives"][1]["enclosureHandle"] = 7;
         hba(s)["drives"][1]["slot"] = 0;
     },
     ""},
    {"FaultCallsInTheirWrittenForms",
     [](json& s) {
         for (const char* call : {"cb27", "ioctl:0xC0DE", "run:/usr/libexec/pci-info", "storage:rescan"})
             s["faults"].push_back({{"request", "platform"}, {"call", call}, {"errno", 11}, {"count", 0}});
     },
     ""},
    {"FaultCallIdThatIsNoNumber",
     [](json& s) {
         s["faults"].push_back({{"request", "platform"}, {"call", "cb2x"}});
     },
     "the topology key \"call\" holds \"cb2x\": not one of init, begin, destroy, cb<id>, "},
    // The trace writes the code in capitals, and a fault matches it.
    {"FaultIoctlInLowerCase",
     [](json& s) {
         s["faults"].push_back({{"request", "platform"}, {"call", "ioctl:0xc0de"}});
     },
     "holds \"ioctl:0xc0de\": not one of"},
    {"FaultProgramWithoutPath",
     [](json& s) {
         s["faults"].push_back({{"request", "platform"}, {"call", "run:"}});
     },
     "holds \"run:\": not one of"},
    {"FaultErrnoPastTheKernelsCodes",
     [](json& s) {
         s["faults"].push_back({{"request", "platform"}, {"call", "init"}, {"errno", 5000}});
     },
     "the topology key \"errno\" holds 5000: beyond a number from 1 to 4095 (at /faults/0/errno)"},
};

void PrintTo(const HostileIt& hostile, std::ostream* out) { *out << hostile.name; }

class HostileItState : public testing::TestWithParam<HostileIt> {};

TEST_P(HostileItState, LeavesNoAdaptersWithTheReason)
{
    const HostileIt& hostile = GetParam();
    StateDir dir;
    json state = defaultTopology();
    hostile.edit(state);
    dir.write(state);
    ItSimLibrary lib;
    testing::internal::CaptureStderr();
    int64_t handle = lib.init(0);
    std::string reported = testing::internal::GetCapturedStderr();
    if (!*hostile.reason) {
        EXPECT_GE(handle, 0) << reported;
        return;
    }
    EXPECT_EQ(handle, -1);
    EXPECT_NE(reported.find("IT controller simulator: the state file " + dir.statePath + " is refused: "),
              std::string::npos)
        << reported;
    EXPECT_NE(reported.find(hostile.reason), std::string::npos) << reported;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileItState, testing::ValuesIn(kHostileIt),
                         [](const auto& info) { return std::string(info.param.name); });

// A name of the state file that holds no regular file is refused at once,
// naming what it is: nothing waits on a FIFO nobody writes into, nor reads a
// device, and no lock file is left beside it.
TEST(HostileStateForms, ANodeByTheStateFilesNameIsRefusedAtOnce)
{
    struct Node {
        const char* kind;
        bool (*make)(const char* path);
    };
    const Node nodes[] = {
        {"a FIFO", [](const char* path) { return mkfifo(path, 0600) == 0; }},
        {"a directory", [](const char* path) { return mkdir(path, 0700) == 0; }},
        {"a socket",
         [](const char* path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             if (fd >= 0)
                 ::close(fd);
             return bound;
         }},
        // Where nodes may be made: one of the null device's numbers.
        {"a device", [](const char* path) { return mknod(path, S_IFCHR | 0600, makedev(1, 3)) == 0; }},
    };
    for (const Node& node : nodes) {
        SCOPED_TRACE(node.kind);
        StateDir dir;
        if (!node.make(dir.statePath.c_str()))
            continue;
        HostlinkLibrary lib;
        testing::internal::CaptureStderr();
        uint32_t status = lib.init();
        std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0x8003u);
        EXPECT_EQ(reported, "hostlink simulator: the state file " + dir.statePath + " is " + node.kind +
                                ", not a regular file\n");
        EXPECT_FALSE(std::filesystem::exists(dir.statePath + ".lock"));
        EXPECT_EQ(lib.close(), 0u);
    }
}

// After a save the simulator keeps the state file open for reading only, so
// that no descriptor that could write the file outlives the save.
TEST(HostileStateForms, ASaveKeepsTheStateFileOpenForReadingOnly)
{
    StateDir dir;
    json state = defaultTopology();
    // Taken by the controller list: the count goes down, so the state is saved.
    state["faults"] = json::array({{{"request", "ctrlList"}, {"status", "0x02"}, {"count", 1}}});
    dir.write(state);
    HostlinkLibrary lib;
    ASSERT_EQ(lib.init(), 0u);
    lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST);
    ASSERT_EQ(dir.read()["faults"][0]["count"], 0);
    struct stat file {};
    ASSERT_EQ(stat(dir.statePath.c_str(), &file), 0);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename().string());
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_dev != file.st_dev || st.st_ino != file.st_ino)
            continue;
        ++kept;
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY) << "descriptor " << fd;
    }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(lib.close(), 0u);
}

}  // namespace
