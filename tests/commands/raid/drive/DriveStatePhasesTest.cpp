// The drive state command's two phase tables over fake drives: what each
// option allows, the state it asks for, the refusals, and the one request
// its second phase makes; and the key order that selects the option.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "commands/raid/drive/DriveStatePhases.h"
#include "grammar/Tokens.h"
#include "model/SnapShotRaidManager.h"
#include "tests/model/ModelFakes.h"

namespace {

// What the fakes answer for one case. The defaults describe a drive in state 0 that permits each
// operation and holds no data, so a case names only what differs.
struct Drive {
    uint16_t fwState = 0;
    bool epd = false;
    // The allowed-operation answer of every validity query.
    uint8_t allowed = 1;
    // Nonzero makes each validity query fail with this status and leave its answer unwritten.
    int queryStatus = 0;
    // Read through the physical drive, while osPresent is read through the virtual drive. A plain
    // JBOD is judged by the first and an EPD member by the second.
    bool partitions = false;
    int osPresent = 0;
};

// Records the requests a phase makes.
struct Calls {
    std::vector<std::string> made;
    // Matches the whole entry, argument included: "setState 16" does not satisfy a search for
    // "setState 24".
    bool has(const std::string& name) const
    {
        for (const std::string& m : made)
            if (m == name)
                return true;
        return false;
    }
};

// The virtual drive behind an EPD member. It keeps its own copy of the case's drive but writes to
// the shared call list, so the requests of all four fakes land in one sequence.
class PhaseVd : public FakeVd {
public:
    // Target 4 is what the expected "deleteVd 4" entries refer to.
    PhaseVd(const Drive& d, Calls* calls)
        : FakeVd(FakeVdState{.targetId = 4, .epd = true}, nullptr), d(d), calls(calls)
    {
    }
    int isOsPresent() override { return d.osPresent; }
    // The comma expression records the call and then yields 0, success; the other recording
    // one-liners work the same way.
    int makeSecure() override { return calls->made.push_back("makeSecure"), 0; }
    Drive d;
    Calls* calls;
};

// The physical drive. All its validity queries go through one helper, so a case cannot tell which
// query a phase asked, only how its answer was used.
class PhasePd : public FakePd {
public:
    PhasePd(const Drive& d, Calls* calls, VirtualDisk* vd) : FakePd(FakePdState{}), d(d), calls(calls), vd(vd)
    {
    }
    // A failing status returns before the answer is written; otherwise the answer is d.allowed and
    // the status 0.
    int valid(uint8_t* o) { return d.queryStatus != 0 ? d.queryStatus : (*o = d.allowed, 0); }
    int isPdValidToMakeOnLine(uint8_t* o) override { return valid(o); }
    int isPdValidToMakeOffLine(uint8_t* o) override { return valid(o); }
    int isPdValidToMakeUnConigured(uint8_t* o) override { return valid(o); }
    int isPdValidToMarkMising(uint8_t* o) override { return valid(o); }
    int isMakesystemAllowed(uint8_t* o) override { return valid(o); }
    int isenableSecurityOnJBODAllowed(uint8_t* o) override { return valid(o); }
    bool scanPdPartitions() override { return d.partitions; }
    // The state is logged in decimal, so a request for kOnline reads "setState 24".
    int setState(uint8_t state) override
    {
        return calls->made.push_back("setState " + std::to_string(state)), 0;
    }
    int makeDriveAsEPD() override { return calls->made.push_back("makeDriveAsEPD"), 0; }
    int markMissing() override { return calls->made.push_back("markMissing"), 0; }
    int setJBODSecure() override { return calls->made.push_back("setJBODSecure"), 0; }
    // Hands out the bare pointer to the virtual drive that run() created, which has to live as
    // long as this fake is used.
    int getPdVdConfig(VirtualDisk** o) override { return *o = vd, 0; }
    Drive d;
    Calls* calls;
    VirtualDisk* vd;
};

// Records deletions by target id, which shows that the id came from the drive's own virtual drive.
class PhaseRmData : public FakeRmData {
public:
    PhaseRmData(Calls* calls) : FakeRmData(nullptr), calls(calls) {}
    int deleteVd(VdId* id, uint8_t, uint8_t, uint8_t) override
    {
        // A null id is logged as -1, so a phase that passes none fails the comparison instead of
        // crashing the test.
        calls->made.push_back("deleteVd " + std::to_string(id ? id->getTargetId() : -1));
        return 0;
    }
    Calls* calls;
};

// The two setBootVd overloads log different names, so a case can tell whether the boot drive was
// set as a physical or as a virtual drive.
class PhaseAdapter : public AdapterDataUnbuilt {
public:
    explicit PhaseAdapter(Calls* calls) : AdapterDataUnbuilt(nullptr, nullptr), calls(calls) {}
    int beginBIOSDataUpdate() override { return calls->made.push_back("begin"), 0; }
    int setBootVd(VirtualDisk*) override { return calls->made.push_back("bootVd"), 0; }
    int setBootVd(PhysicalDevice*) override { return calls->made.push_back("bootPd"), 0; }
    int unsetBootVd() override { return calls->made.push_back("unsetBoot"), 0; }
    int endBIOSDataUpdate() override { return calls->made.push_back("end"), 0; }
    Calls* calls;
};

// Looks a row up by key alone, bypassing selectDriveOption, whose order has its own test. Null
// means the key has no row; run() uses the result directly, so its callers must pass a key of the
// table.
const DriveOptionRow* rowOf(int key)
{
    size_t count = 0;
    const DriveOptionRow* rows = driveOptionRows(&count);
    for (size_t i = 0; i < count; ++i)
        if (rows[i].key == key)
            return &rows[i];
    return nullptr;
}

// What is left of a run once its fakes are gone: the step's results and the recorded calls.
struct Outcome {
    uint16_t requested;
    uint8_t valid;
    int status;
    std::string refusal;
    std::string operation;
    Calls calls;
};

// The switches that come from the controller and the command line rather than from the drive.
struct Settings {
    bool jbodMode = false;
    bool force = false;
    bool bootOn = false;
};

// Both phases with the common checks between them, as the processor runs
// them.
Outcome run(int key, const Drive& d, const Settings& settings = {})
{
    // Declared before the fakes because they write through a pointer to out.calls; locals are
    // destroyed in reverse order, so the list outlives them.
    Outcome out;
    // Built before the physical drive, which receives its raw pointer and must not outlive it.
    auto vd = std::make_unique<VirtualDisk>(new PhaseVd(d, &out.calls), nullptr);
    PhysicalDevice pd(new PhasePd(d, &out.calls, vd.get()), nullptr);
    Adapter adapter(new PhaseAdapter(&out.calls), nullptr);
    SnapShotRaidManager manager(new PhaseRmData(&out.calls), nullptr);
    // The one object both phases share: the first leaves its verdict here and the second acts on
    // it.
    DriveStep step;
    step.pd = &pd;
    step.adapter = &adapter;
    step.manager = &manager;
    step.jbodMode = settings.jbodMode;
    step.force = settings.force;
    step.bootOn = settings.bootOn;
    step.fwState = d.fwState;
    step.epd = d.epd;
    const DriveOptionRow* row = rowOf(key);
    // Sets the requested state, the validity and the operation name, or ends the run early with a
    // refusal or a status.
    row->first(step);
    // The order decides which refusal is seen: the phase's own text or status first, then the
    // validity, then the state comparison. The second phase runs only when none of them objects,
    // so a refused option reaches no state change.
    if (step.refusal.empty() && step.status == 0) {
        if (step.valid != 1)
            step.refusal = "Operation not allowed.";
        else if (step.fwState == step.requested)
            step.refusal = "Already in requested state.";
        else
            row->second(step);
    }
    // Copied after both phases, since the second may add a refusal or a status of its own.
    out.requested = step.requested;
    out.valid = step.valid;
    out.status = step.status;
    out.refusal = step.refusal;
    out.operation = step.operation;
    return out;
}

// The drive states as numbers, the same ones that appear in the "setState" entries.
constexpr uint16_t kGood = 0, kOffline = 16, kOnline = 24, kJbod = 64;

TEST(DriveStatePhases, EachOptionAsksForItsStateAndMakesItsRequest)
{
    // An empty refusal means the option goes through, an empty request that nothing may be
    // changed. Some rows set allowed to 0 and still expect success: for an EPD member the drive's
    // own validity answer must not block the deletion of its virtual drive.
    struct Case {
        const char* what;
        int key;
        Drive drive;
        Settings settings;
        uint16_t requested;
        const char* refusal;
        const char* request;
        const char* operation;
    };
    // One case a row or two, as a table.
    // clang-format off
    const Case cases[] = {
        {"online", cur::TOKEN_ONLINE, {.fwState = kOffline}, {}, kOnline, "", "setState 24", "Set Drive Online"},
        {"online when online", cur::TOKEN_ONLINE, {.fwState = kOnline}, {}, kOnline,
         "Already in requested state.", "", "Set Drive Online"},
        {"online not allowed", cur::TOKEN_ONLINE, {.fwState = kGood, .allowed = 0}, {}, kOnline,
         "Operation not allowed.", "", "Set Drive Online"},
        {"offline", cur::TOKEN_OFFLINE, {.fwState = kOnline}, {}, kOffline, "", "setState 16",
         "Set Drive Offline"},
        {"JBOD in JBOD mode", cur::TOKEN_JBOD, {.fwState = kGood}, {.jbodMode = true}, kJbod, "", "setState 64",
         "Set Drive JBOD"},
        {"JBOD outside JBOD mode: an EPD", cur::TOKEN_JBOD, {.fwState = kGood, .allowed = 0}, {}, kRequestEpd,
         "", "makeDriveAsEPD", "Set Drive JBOD"},
        {"JBOD outside JBOD mode, already a JBOD", cur::TOKEN_JBOD, {.fwState = kJbod}, {}, kRequestEpd, "",
         "makeDriveAsEPD", "Set Drive JBOD"},
        {"good from a JBOD with partitions", cur::TOKEN_GOOD, {.fwState = kJbod, .partitions = true}, {}, kGood,
         "Drive is JBOD with OS/FS! Use 'force' option to confirm.", "", "Set Drive Good"},
        {"good from a JBOD", cur::TOKEN_GOOD, {.fwState = kJbod}, {}, kGood,
         "Drive is JBOD! Use 'force' option to confirm.", "", "Set Drive Good"},
        {"good from a JBOD with force", cur::TOKEN_GOOD, {.fwState = kJbod, .partitions = true}, {.force = true},
         kGood, "", "setState 0", "Set Drive Good"},
        {"good from an EPD member", cur::TOKEN_GOOD, {.fwState = kOnline, .epd = true, .allowed = 0}, {}, kGood, "",
         "deleteVd 4", "Set Drive Good"},
        {"good from an EPD member with an OS", cur::TOKEN_GOOD,
         {.fwState = kOnline, .epd = true, .osPresent = 1}, {}, kGood, "JBOD has OS/FS, Use 'force' option.", "",
         "Set Drive Good"},
        {"boot drive on a JBOD", cur::TOKEN_BOOTDRIVE, {.fwState = kJbod}, {.bootOn = true}, kRequestNone, "",
         "bootPd", "Set Drive Boot Drive"},
        {"boot drive on an EPD member", cur::TOKEN_BOOTDRIVE, {.fwState = kOnline, .epd = true}, {.bootOn = true},
         kRequestNone, "", "bootVd", "Set Drive Boot Drive"},
        {"boot drive off", cur::TOKEN_BOOTDRIVE, {.fwState = kJbod}, {}, kRequestNone, "", "unsetBoot",
         "Unset Drive Boot Drive"},
        {"boot drive on no JBOD", cur::TOKEN_BOOTDRIVE, {.fwState = kOnline}, {.bootOn = true}, kRequestNone,
         "Drive is not a JBOD.", "", "Set Drive Boot Drive"},
        {"missing", cur::TOKEN_MISSING, {.fwState = kOffline}, {}, kRequestNone, "", "markMissing",
         "Set Drive Missing"},
        {"missing not allowed", cur::TOKEN_MISSING, {.fwState = kOnline, .allowed = 0}, {}, kRequestNone,
         "Operation not allowed.", "", ""},
        {"security on a JBOD", cur::TOKEN_SECURITY, {.fwState = kJbod}, {}, kRequestNone, "", "setJBODSecure",
         "Set JBOD Security On"},
        {"security on an EPD member", cur::TOKEN_SECURITY, {.fwState = kOnline, .epd = true, .allowed = 0}, {},
         kRequestNone, "", "makeSecure", "Set JBOD Security On"},
        {"security not allowed", cur::TOKEN_SECURITY, {.fwState = kJbod, .allowed = 0}, {}, kRequestNone,
         "Operation not allowed.", "", ""},
        {"delete a JBOD", cur::TOKEN_DELETE, {.fwState = kJbod}, {}, kRequestNone, "", "setState 0",
         "Delete JBOD Drive"},
        {"delete a JBOD with partitions", cur::TOKEN_DELETE, {.fwState = kJbod, .partitions = true}, {},
         kRequestNone, "Drive is JBOD with OS/FS! Use 'force' option to confirm.", "", "Delete JBOD Drive"},
        {"delete an EPD", cur::TOKEN_DELETE, {.fwState = kOnline, .epd = true}, {}, kRequestNone, "", "deleteVd 4",
         "Delete JBOD Drive"},
        {"delete an EPD with an OS and force", cur::TOKEN_DELETE,
         {.fwState = kOnline, .epd = true, .osPresent = 1}, {.force = true}, kRequestNone, "", "deleteVd 4",
         "Delete JBOD Drive"},
        {"delete an online drive", cur::TOKEN_DELETE, {.fwState = kOnline}, {}, kRequestNone,
         "Operation not allowed.", "", "Delete JBOD Drive"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Fresh fakes for each case, so no recorded call carries over to the next.
        Outcome out = run(c.key, c.drive, c.settings);
        EXPECT_EQ(out.requested, c.requested) << c.what;
        EXPECT_EQ(out.refusal, c.refusal) << c.what;
        EXPECT_EQ(out.operation, c.operation) << c.what;
        // Refused cases expect 0 too: a refusal is told by its text, and the status is kept for
        // failed calls.
        EXPECT_EQ(out.status, 0) << c.what;
        // Looks only for the named request, so others around it, such as the BIOS update's begin
        // and end, do not fail the case.
        if (*c.request) {
            EXPECT_TRUE(out.calls.has(c.request)) << c.what;
        } else {
            // With no request expected, begin and end are still let through, as they only bracket
            // a boot drive change; any other entry is a change made despite the refusal.
            for (const std::string& m : out.calls.made)
                EXPECT_TRUE(m == "begin" || m == "end") << c.what << ": " << m;
        }
    }
}

TEST(DriveStatePhases, ABootDriveIsWrittenWithinOneBiosUpdate)
{
    Outcome out = run(cur::TOKEN_BOOTDRIVE, {.fwState = kJbod}, {.bootOn = true});
    // Compares the whole list, which the table above does not: the boot drive must be set after
    // begin and before end, once.
    EXPECT_EQ(out.calls.made, (std::vector<std::string>{"begin", "bootPd", "end"}));
}

TEST(DriveStatePhases, AFailedValidityQueryRefusesWithItsStatus)
{
    // The failing query returns 0x0C from the first phase. run() then skips the common checks and
    // the second phase, so the call list stays empty.
    Outcome out = run(cur::TOKEN_OFFLINE, {.fwState = kOnline, .queryStatus = 0x0C});
    EXPECT_EQ(out.status, 0x0C);
    EXPECT_TRUE(out.calls.made.empty());
}

TEST(DriveStatePhases, TheFirstKeyInTheirOrderSelects)
{
    CmdObject cmd;
    // Owns the options while the command's list holds raw pointers to them. The unique_ptr keeps
    // each address fixed when the vector grows.
    std::vector<std::unique_ptr<KeyValue>> options;
    auto add = [&](int key, const std::string& value = "") {
        options.push_back(std::make_unique<KeyValue>(key, value));
        cmd.getKeyValueList()->pushBack(options.back().get());
    };
    // Given in the reverse of their rank, so a selection by command line order would return the
    // delete key.
    add(cur::TOKEN_DELETE);
    add(cur::TOKEN_MISSING);
    add(cur::TOKEN_JBOD);
    KeyValueListHandle handle(&cmd);
    ASSERT_NE(selectDriveOption(handle), nullptr);
    EXPECT_EQ(selectDriveOption(handle)->key, cur::TOKEN_JBOD);
    // Added after the handle was made: the second lookup must still find it, so the handle has to
    // follow the command's list rather than a copy taken at the start.
    add(cur::TOKEN_ONLINE);
    EXPECT_EQ(selectDriveOption(handle)->key, cur::TOKEN_ONLINE);

    size_t count = 0;
    const DriveOptionRow* rows = driveOptionRows(&count);
    std::vector<int> order;
    for (size_t i = 0; i < count; ++i)
        order.push_back(rows[i].key);
    // Written as numbers so that a reordered table or a renumbered token fails here. The order is
    // behaviour: with several options on one line, the earliest row wins.
    EXPECT_EQ(order, (std::vector<int>{710, 409, 613, 712, 678, 537, 711, 745, 152}));
}

// The words of both grammars: a key of their own, or the value of the
// option's key.
TEST(DriveStatePhases, TaskTypeAndBootDriveReadBothForms)
{
    // Both readers run on every row, so a task row also checks that bootDriveOn stays false and a
    // boot drive row that taskTypeOf stays 0.
    struct Case {
        std::vector<std::pair<int, std::string>> options;
        uint8_t task;
        bool bootOn;
    };
    // The value form carries a token's number as text: "536" under the task key must give 3, just
    // as a separate LUNRESET key does, and "641" under the boot drive key must read as on.
    const Case cases[] = {
        {{{cur::TOKEN_TASKMGMT, ""}, {cur::TOKEN_STOP, ""}}, 1, false},
        {{{cur::TOKEN_TASKMGMT, ""}, {cur::TOKEN_RESET, ""}}, 2, false},
        {{{cur::TOKEN_TASKMGMT, ""}, {cur::TOKEN_LUNRESET, ""}}, 3, false},
        {{{cur::TOKEN_TASKMGMT, "146"}}, 1, false},
        {{{cur::TOKEN_TASKMGMT, "536"}}, 3, false},
        {{{cur::TOKEN_BOOTDRIVE, ""}, {cur::TOKEN_ON, ""}}, 0, true},
        {{{cur::TOKEN_BOOTDRIVE, ""}, {cur::TOKEN_OFF, ""}}, 0, false},
        {{{cur::TOKEN_BOOTDRIVE, "641"}}, 0, true},
        {{{cur::TOKEN_BOOTDRIVE, "642"}}, 0, false},
    };
    for (const Case& c : cases) {
        // A new command for each row; options left from the row before would change what the
        // readers find.
        CmdObject cmd;
        std::vector<std::unique_ptr<KeyValue>> options;
        for (const auto& [key, value] : c.options) {
            options.push_back(std::make_unique<KeyValue>(key, value));
            cmd.getKeyValueList()->pushBack(options.back().get());
        }
        KeyValueListHandle handle(&cmd);
        // The message shows the first option's value, which is empty for the rows in the separate
        // key form.
        EXPECT_EQ(taskTypeOf(handle), c.task) << c.options[0].second;
        EXPECT_EQ(bootDriveOn(handle), c.bootOn) << c.options[0].second;
    }
}

}  // namespace
