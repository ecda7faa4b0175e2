// Every operation the simulated firmware carries out on a request logs the
// events a firmware logs for it, once each and in order, each as its code's
// row of the event table gives it (locale, class, argument type and the
// description's text), stamped each a clock step after the one before; a
// long operation logs its end at the run that ends it, and a refused
// request logs nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "EventRows.h"
#include "HostlinkLibrary.h"
#include "hba/library/HlEventTable.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrLockKey.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrSnapDump.h"
#include "records/mfi/ZrStatus.h"

namespace {

using nlohmann::json;

// The requests below all go to this one controller. Each row of the table starts a simulated
// controller, sends its requests through the helpers of the fixture, and has the log read back
// from the first new sequence number on; the codes are compared with the row's list and each
// record with the event table.
constexpr uint32_t kCtrl = 0;
constexpr uint32_t kOk = ZR_STATUS_OK;

// The helpers are public, and lib is made so, because the functions in the table are no members
// and work on the fixture from outside. A function that sends several requests returns the last
// status alone; an earlier one that failed shows as an event missing from the list.
class SimOperationEvents : public DefaultSimTest {
public:
    using DefaultSimTest::lib;
    // ---- Requests, each the status of the last one sent.

    // Drive id's reference (its device id and sequence number) in bytes 0-3,
    // then more mailbox bytes.
    uint32_t onDrive(uint32_t opcode, int id, std::vector<uint8_t> more = {})
    {
        // Asked for at each call, so that a drive whose number has moved since the last request is
        // still named by its present one.
        auto seq = drive(id).value("seqNum", 0);
        // Both numbers go low byte first: drive 6 with sequence number 0x0102 gives 6, 0, 2, 1.
        // What the caller adds therefore begins at byte 4.
        std::vector<uint8_t> mbox = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                     static_cast<uint8_t>(seq), static_cast<uint8_t>(seq >> 8)};
        mbox.insert(mbox.end(), more.begin(), more.end());
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, mbox);
    }
    // Virtual drive targetId's reference (sequence number 2, the default's),
    // mailbox word 1, and data written.
    uint32_t onVd(uint32_t opcode, uint8_t targetId, uint32_t word1 = 0, void* data = nullptr,
                  uint32_t size = 0)
    {
        // Target 1 with word 2 gives 1, 0, 2, 0, 2, 0, 0, 0 on a little-endian host. The sequence
        // number is fixed, so this serves only virtual drives whose number is still 2.
        std::vector<uint8_t> mbox(8, 0);
        mbox[0] = targetId;
        mbox[2] = 2;
        std::memcpy(mbox.data() + 4, &word1, sizeof word1);
        // The direction follows from the data: without a buffer the request is sent as one that
        // moves none.
        return lib.dcmd(kCtrl, opcode, data, size, data ? HL_DIR_WRITE : HL_DIR_NONE, mbox);
    }
    uint32_t command(uint32_t opcode, std::vector<uint8_t> mbox = {})
    {
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, mbox);
    }
    // Reads a record, changes it and writes it back.
    template <typename Record>
    uint32_t rewrite(uint32_t get, uint32_t set, const std::function<void(Record&)>& change,
                     std::vector<uint8_t> mbox = {})
    {
        // One mailbox serves both the read and the write, so a record of one virtual drive is
        // written back to the drive it came from.
        Record record{};
        // A read that fails ends it here with its status, before a record of zeros could be
        // changed and written.
        if (uint32_t status = lib.dcmd(kCtrl, get, &record, sizeof record, HL_DIR_READ, mbox))
            return status;
        change(record);
        // Whatever the change leaves alone goes back as it was read, the record's sequence number
        // too. A change that does nothing thus writes the very same record, which some rows use to
        // show that no event follows.
        return lib.dcmd(kCtrl, set, &record, sizeof record, HL_DIR_WRITE, mbox);
    }
    uint32_t properties(const std::function<void(ZR_CTLR_PROP&)>& change)
    {
        return rewrite<ZR_CTLR_PROP>(ZR_DCMD_CTRL_GET_PROPERTIES, ZR_DCMD_CTRL_SET_PROPERTIES, change);
    }
    uint32_t ldProperties(uint8_t targetId, const std::function<void(ZR_LD_PROPERTIES&)>& change)
    {
        // The same reference as onVd sends: the target in byte 0 and sequence number 2 in byte 2.
        return rewrite<ZR_LD_PROPERTIES>(ZR_DCMD_LD_GET_PROPERTIES, ZR_DCMD_LD_SET_PROPERTIES, change,
                                         {targetId, 0, 2, 0});
    }
    uint32_t spare(int id, std::vector<uint16_t> arrays = {})
    {
        ZR_SPARE record{};
        record.deviceId = static_cast<uint16_t>(id);
        record.seqNum = static_cast<uint16_t>(drive(id).value("seqNum", 0));
        // An empty list of arrays makes a global spare, type 0, any other a dedicated one. The
        // list must fit the record's arrayRef; the callers here name one array at most.
        record.spareType = arrays.empty() ? 0 : ZR_SPARE_DEDICATED;
        record.arrayCount = static_cast<uint8_t>(arrays.size());
        for (size_t i = 0; i < arrays.size(); ++i)
            record.arrayRef[i] = arrays[i];
        return lib.dcmd(kCtrl, ZR_DCMD_CFG_MAKE_HOTSPARE, &record, sizeof record, HL_DIR_WRITE);
    }
    uint32_t key(uint32_t opcode, const char* secret, uint8_t flags = 0)
    {
        ZR_LOCK_KEY_CREATE record{};
        // One byte less than the field is copied, and the record starts as zeros, so the key ends
        // in a zero however long the secret is.
        std::strncpy(record.securityKey, secret, sizeof record.securityKey - 1);
        return lib.dcmd(kCtrl, opcode, &record, sizeof record, HL_DIR_WRITE, {flags});
    }
    uint32_t runs(int n)
    {
        // Long operations move on from run to run, and 4 runs are enough to end those started in
        // the table. The result is a fixed ok so that a row can end with this call.
        for (int i = 0; i < n; ++i)
            nextRun();
        return kOk;
    }

    // ---- The log as the program reads it.

    ZR_EVT_LOG_INFO logInfo()
    {
        // The newest sequence number in this answer marks where the events of an operation begin.
        ZR_EVT_LOG_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET_INFO, &info, sizeof info, HL_DIR_READ), kOk);
        return info;
    }
    // The records from a sequence number on.
    std::vector<ZR_EVT_RECORD> recordsFrom(uint32_t start) { return lib.eventRecords(kCtrl, start, 64); }
};

// Each event reads as its code's row gives it: the row's locale and
// argument type, its class (a drive's or virtual drive's state change for
// the worse is a warning), its text filled in; each calendar stamp one step
// after the one before, the controller's clock at the last.
void expectAsTheirRows(const std::vector<ZR_EVT_RECORD>& events, uint32_t clockBefore, uint32_t clockAfter)
{
    // The last calendar stamp seen. From a clock of 100, three events of which the second has a
    // boot-relative time must read 101, skipped, 102, and the clock must then be 102.
    uint32_t stamp = clockBefore;
    for (const ZR_EVT_RECORD& e : events) {
        SCOPED_TRACE(testing::Message() << "event " << e.seqNum << " (" << e.code << "): " << e.description);
        const HlEventRow* row = HlEventRowOf(e.code);
        // Without a row the lines below would read through a null pointer. The assertion leaves
        // this function only, so the test that called it goes on.
        ASSERT_TRUE(row && row->text);
        EXPECT_EQ(e.locale, row->locale);
        EXPECT_EQ(e.argType, row->argType);
        // For these two codes the class depends on the states, not on the row alone: a warning
        // passes as it is, any other class must be the row's. All other codes are held to their
        // row.
        bool stateChange = e.code == ZR_EVT_CODE_PD_STATE_CHANGE || e.code == ZR_EVT_CODE_LD_STATE_CHANGE;
        if (!stateChange || e.eventClass != ZR_EVT_CLASS_WARNING) {
            EXPECT_EQ(e.eventClass, row->eventClass);
        }
        EXPECT_TRUE(readsAsItsRow(e.code, e.description));
        // A time counted from the boot cannot be compared with the calendar, so such an event
        // neither is checked nor moves the stamp.
        if (isBootRelativeTime(e.timeStamp))
            continue;
        EXPECT_EQ(e.timeStamp, stamp + 1);
        // Goes on from the stamp found, not the one expected, so that one gap is reported once and
        // not again for each later event.
        stamp = e.timeStamp;
    }
    // Without any event this asks that the clock has not moved at all.
    EXPECT_EQ(clockAfter, stamp);
}

// The rows are filled in by position, so the order of the fields is part of the table. An empty
// function or edit means there is nothing to do.
struct Operation {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // The controller before the first run; none for the default's.
    DefaultSimTest::Edit edit;
    // What is done before the operation, whose events do not count.
    std::function<uint32_t(SimOperationEvents&)> before;
    // The operation: requests, and runs that end it.
    std::function<uint32_t(SimOperationEvents&)> operation;
    // The complete list in the order of the log: an event too many fails as one missing does, and
    // an empty list asks for silence.
    std::vector<uint32_t> codes;
};

void toReady(json& c)
{
    c["ctrlInfo"]["transportReadySupport"] = 1;
    c["properties"]["autoRbld"] = 1;
}

// Each mention in a row stands for one change of one drive, so a virtual drive that goes logs it
// as many times as it had drives.
const uint32_t kDriveState = ZR_EVT_CODE_PD_STATE_CHANGE;
const uint32_t kByUser = ZR_EVT_CODE_PD_STATE_CHANGE_BY_USER;
const uint32_t kVdState = ZR_EVT_CODE_LD_STATE_CHANGE;

using S = SimOperationEvents;

const Operation kOperations[] = {
    // ---- Controller properties: each rate its own event, the rest one.
    {"RebuildRate",
     {},
     {},
     [](S& s) { return s.properties([](ZR_CTLR_PROP& p) { p.rebuildRate = 40; }); },
     {ZR_EVT_CODE_REBUILD_RATE_CHANGED}},
    {"RatesAndASwitch",
     {},
     {},
     [](S& s) {
         // The six changes travel in one record, so the order of the events is the firmware's and
         // not that of these lines. Five of them have an event of their own, the flush interval
         // among them; the switch is left for the general one.
         return s.properties([](ZR_CTLR_PROP& p) {
             p.bgiRate = 40;
             p.ccRate = 50;
             p.patrolReadRate = 60;
             p.reconRate = 70;
             p.cacheFlushInterval = 5;
             p.restoreHotSpareOnInsert = 1;
         });
     },
     {ZR_EVT_CODE_BGI_RATE_CHANGED, ZR_EVT_CODE_CC_RATE_CHANGED, ZR_EVT_CODE_PR_RATE_CHANGED,
      ZR_EVT_CODE_RECON_RATE_CHANGED, ZR_EVT_CODE_FLUSH_RATE_CHANGED, ZR_EVT_CODE_CTRL_PROPERTIES_CHANGED}},
    {"AWriteThatChangesNothing", {}, {}, [](S& s) { return s.properties([](ZR_CTLR_PROP&) {}); }, {}},
    {"AlarmOffAndOn",
     {},
     {},
     [](S& s) {
         // Sent twice on purpose: the alarm is already off the second time, and the list has one
         // event for both.
         s.command(ZR_DCMD_CTRL_ALARM_DISABLE);
         s.command(ZR_DCMD_CTRL_ALARM_DISABLE);
         return s.command(ZR_DCMD_CTRL_ALARM_ENABLE);
     },
     {ZR_EVT_CODE_ALARM_DISABLED, ZR_EVT_CODE_ALARM_ENABLED}},
    {"FactoryDefaults",
     {},
     {},
     [](S& s) { return s.command(ZR_DCMD_CTRL_FACTORY_DEFAULTS); },
     {ZR_EVT_CODE_FACTORY_DEFAULTS}},
    {"LogCleared",
     {},
     {},
     [](S& s) { return s.command(ZR_DCMD_CTRL_EVENT_CLEAR); },
     {ZR_EVT_CODE_LOG_CLEARED}},
    {"MaintenanceMode",
     {},
     {},
     [](S& s) {
         // Byte 0 of the mailbox enters the mode with 1 and leaves it with 0.
         s.command(ZR_DCMD_CTRL_MAINTENANCE_MODE_SET, {1});
         return s.command(ZR_DCMD_CTRL_MAINTENANCE_MODE_SET, {0});
     },
     {ZR_EVT_CODE_MAINTENANCE_MODE_ENTERED, ZR_EVT_CODE_MAINTENANCE_MODE_LEFT}},
    {"PersonalityAtTheRestart",
     {},
     [](S& s) {
         // The change is accepted with a status that asks for a restart, while the test wants ok
         // from this step. That one status is turned into ok; any other, a plain ok too, becomes
         // 1.
         return s.command(ZR_DCMD_CTRL_PERSONALITY_SET, {ZR_PERSONALITY_HBA}) == ZR_STATUS_REBOOT_REQUIRED
                    ? kOk
                    : 1;
     },
     [](S& s) {
         // The new personality is logged by the restart, after the start-up events, and not by the
         // request that set it.
         return s.command(ZR_DCMD_CTRL_SHUTDOWN, {0, 1});
     },
     {ZR_EVT_CODE_FW_INIT_STARTED, ZR_EVT_CODE_FW_VERSION, ZR_EVT_CODE_TIME_ESTABLISHED,
      ZR_EVT_CODE_PERSONALITY_CHANGED}},
    {"BootDevice",
     {},
     {},
     [](S& s) {
         return s.rewrite<ZR_BIOS_DATA>(
             ZR_DCMD_CTRL_BIOS_DATA_GET, ZR_DCMD_CTRL_BIOS_DATA_SET, [](ZR_BIOS_DATA& b) {
                 // The record carries a checksum that makes all its bytes add up to 0 modulo 256,
                 // so a new boot device needs a new checksum.
                 b.bootDevice = 1;
                 // Set to zero first, since the loop adds up this byte with the others and the old
                 // value would spoil the sum.
                 b.checksum = 0;
                 uint8_t sum = 0;
                 for (size_t i = 0; i < sizeof b; ++i)
                     sum = static_cast<uint8_t>(sum + reinterpret_cast<uint8_t*>(&b)[i]);
                 // A sum of 0x1A gives 0xE6, and the two make 0x100. For a sum of 0 the cast turns
                 // 0x100 into 0, which is right as well.
                 b.checksum = static_cast<uint8_t>(0x100 - sum);
             });
     },
     {ZR_EVT_CODE_LD_BOOT_DEVICE}},

    // ---- Keys: made, changed with the old one, destroyed.
    {"SecurityKey",
     {},
     {},
     [](S& s) {
         s.key(ZR_DCMD_CTRL_LOCK_KEY_CREATE, "Old-Key-1234");
         // Four requests, three events: this create with the rekey flag and the rekey that shows
         // the old key make one change of key between them.
         s.key(ZR_DCMD_CTRL_LOCK_KEY_CREATE, "New-Key-5678", ZR_LOCK_KEY_REKEY);
         ZR_LOCK_KEY old{};
         std::strcpy(old.key, "Old-Key-1234");
         s.lib.dcmd(kCtrl, ZR_DCMD_CTRL_LOCK_KEY_REKEY, &old, sizeof old, HL_DIR_WRITE);
         return s.command(ZR_DCMD_CTRL_LOCK_KEY_DESTROY);
     },
     {ZR_EVT_CODE_KEY_CREATED, ZR_EVT_CODE_KEY_CHANGED, ZR_EVT_CODE_KEY_DESTROYED}},

    // ---- Schedules, patrol read and the module's learn cycle.
    {"PatrolRead",
     {},
     {},
     [](S& s) {
         s.command(ZR_DCMD_CTRL_PR_START);
         // Byte 0 pauses with 0 and resumes with 1; the read must be resumed before the runs for
         // its end to be logged.
         s.command(ZR_DCMD_CTRL_PR_SUSPEND_RESUME, {0});
         s.command(ZR_DCMD_CTRL_PR_SUSPEND_RESUME, {1});
         return s.runs(4);
     },
     {ZR_EVT_CODE_PR_STARTED, ZR_EVT_CODE_PR_PAUSED, ZR_EVT_CODE_PR_RESUMED, ZR_EVT_CODE_PR_COMPLETE}},
    {"PatrolReadProperties",
     {},
     {},
     [](S& s) {
         // Writes back what it read. The one event expected comes from the second write, which
         // does change a value.
         s.rewrite<ZR_PR_PROPERTIES>(ZR_DCMD_CTRL_PR_PROPERTIES_GET, ZR_DCMD_CTRL_PR_PROPERTIES_SET,
                                     [](ZR_PR_PROPERTIES&) {});
         return s.rewrite<ZR_PR_PROPERTIES>(ZR_DCMD_CTRL_PR_PROPERTIES_GET, ZR_DCMD_CTRL_PR_PROPERTIES_SET,
                                            [](ZR_PR_PROPERTIES& p) { p.maxConcurrentPd = 4; });
     },
     {ZR_EVT_CODE_PR_PROPERTIES_CHANGED}},
    {"CcSchedule",
     {},
     {},
     [](S& s) {
         return s.rewrite<ZR_CC_SCHEDULE>(ZR_DCMD_CTRL_CC_SCHEDULE_GET, ZR_DCMD_CTRL_CC_SCHEDULE_SET,
                                          [](ZR_CC_SCHEDULE& c) { c.mode = 2; });
     },
     {ZR_EVT_CODE_CC_SCHEDULE_CHANGED}},
    {"LearnCycle",
     {},
     {},
     [](S& s) {
         s.command(ZR_DCMD_BBU_LEARN);
         // The request logs the start only; the end comes in one of these runs.
         return s.runs(4);
     },
     {ZR_EVT_CODE_BBU_LEARN_STARTED, ZR_EVT_CODE_BBU_LEARN_COMPLETED}},
    {"BatteryProperties",
     {},
     {},
     [](S& s) {
         return s.rewrite<ZR_BBU_PROPERTIES>(ZR_DCMD_BBU_GET_PROPERTIES, ZR_DCMD_BBU_SET_PROPERTIES,
                                             [](ZR_BBU_PROPERTIES& b) { b.autoLearnPeriod = 7 * 86400; });
     },
     {ZR_EVT_CODE_BBU_PROPERTIES_CHANGED}},

    // ---- Virtual drives' operations.
    {"ConsistencyCheck",
     {},
     {},
     [](S& s) {
         // Virtual drive 0 goes through the requests and ends in an abort, so the check that is to
         // reach its end is started on drive 1. The erase and initialization rows are split the
         // same way.
         s.onVd(ZR_DCMD_LD_CC_START, 0);
         // Word 1 suspends with 0 and resumes with 1.
         s.onVd(ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 0);
         s.onVd(ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 1);
         s.onVd(ZR_DCMD_LD_CC_ABORT, 0);
         s.onVd(ZR_DCMD_LD_CC_START, 1);
         return s.runs(4);
     },
     {ZR_EVT_CODE_LD_CC_STARTED, ZR_EVT_CODE_LD_CC_SUSPENDED, ZR_EVT_CODE_LD_CC_RESUMED,
      ZR_EVT_CODE_LD_CC_ABORTED, ZR_EVT_CODE_LD_CC_STARTED, ZR_EVT_CODE_LD_CC_DONE}},
    {"FullInitialization",
     {},
     {},
     [](S& s) {
         // Word 1 set to 1 asks for the full initialization; left at 0, as in the next row, it is
         // the fast one.
         s.onVd(ZR_DCMD_LD_INIT_START, 0, 1);
         s.onVd(ZR_DCMD_LD_INIT_ABORT, 0);
         s.onVd(ZR_DCMD_LD_INIT_START, 1, 1);
         return s.runs(4);
     },
     {ZR_EVT_CODE_LD_FULL_INIT_STARTED, ZR_EVT_CODE_LD_INIT_ABORTED, ZR_EVT_CODE_LD_FULL_INIT_STARTED,
      ZR_EVT_CODE_LD_INIT_COMPLETE}},
    // A fast one is done at once, and a background initialisation follows
    // on a redundant drive.
    {"FastInitializationAndItsBackgroundOne",
     {},
     {},
     [](S& s) {
         // This one request logs three events: the start and end of the fast initialization, then
         // the start of the background one. The requests after it therefore act on the background
         // one.
         s.onVd(ZR_DCMD_LD_INIT_START, 0);
         s.onVd(ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 0);
         s.onVd(ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 1);
         // A background initialization has no abort of its own here: the consistency check's
         // opcode ends it, and the event logged is that of the background one.
         s.onVd(ZR_DCMD_LD_CC_ABORT, 0);
         s.onVd(ZR_DCMD_LD_INIT_START, 1);
         return s.runs(4);
     },
     {ZR_EVT_CODE_LD_FAST_INIT_STARTED, ZR_EVT_CODE_LD_INIT_COMPLETE, ZR_EVT_CODE_LD_BGI_STARTED,
      ZR_EVT_CODE_LD_BGI_SUSPENDED, ZR_EVT_CODE_LD_BGI_RESUMED, ZR_EVT_CODE_LD_BGI_ABORTED,
      ZR_EVT_CODE_LD_FAST_INIT_STARTED, ZR_EVT_CODE_LD_INIT_COMPLETE, ZR_EVT_CODE_LD_BGI_STARTED,
      ZR_EVT_CODE_LD_BGI_COMPLETE}},
    {"SecureErase",
     {},
     {},
     [](S& s) {
         s.onVd(ZR_DCMD_LD_SECURE_ERASE_START, 0);
         s.onVd(ZR_DCMD_LD_SECURE_ERASE_ABORT, 0);
         s.onVd(ZR_DCMD_LD_SECURE_ERASE_START, 1);
         return s.runs(4);
     },
     {ZR_EVT_CODE_LD_ERASE_STARTED, ZR_EVT_CODE_LD_ERASE_ABORTED, ZR_EVT_CODE_LD_ERASE_STARTED,
      ZR_EVT_CODE_LD_ERASE_COMPLETE}},
    // Drive 7 joins VD 1's array online as the reconstruction starts, and
    // its end takes it into the layout.
    {"Reconstruction",
     {},
     {},
     [](S& s) {
         ZR_LD_RECON recon{};
         // The reference is given twice, here and in the mailbox that onVd fills, and both name
         // target 1 with sequence number 2.
         recon.ldRef.targetId = 1;
         recon.ldRef.seqNum = 2;
         recon.kind = 1;
         recon.raidLevel = 5;
         recon.driveCount = 1;
         // Read before the start, which changes the drive's state; that change is the first event
         // of the row, ahead of the start itself.
         recon.drives[0] = {7, static_cast<uint16_t>(s.drive(7).value("seqNum", 0))};
         s.onVd(ZR_DCMD_LD_RECON_START, 1, 0, &recon, sizeof recon);
         s.onVd(ZR_DCMD_LD_RECON_SUSPEND_RESUME, 1, 0);
         s.onVd(ZR_DCMD_LD_RECON_SUSPEND_RESUME, 1, 1);
         return s.runs(4);
     },
     {kDriveState, ZR_EVT_CODE_LD_RECON_STARTED, ZR_EVT_CODE_LD_RECON_SUSPENDED, ZR_EVT_CODE_LD_RECON_RESUMED,
      ZR_EVT_CODE_LD_RECON_COMPLETE}},
    // Drive 4 leaves VD 1 with the break, and comes back as a new drive.
    {"MirrorBrokenAndJoinedAsANewDrive",
     {},
     {},
     [](S& s) {
         s.onVd(ZR_DCMD_LD_MIRROR_BREAK, 1);
         // Word 1 says how the drive comes back: with 2 a virtual drive is created for it, with 0,
         // in the next row, it returns to the mirror and is rebuilt.
         return s.onVd(ZR_DCMD_LD_MIRROR_JOIN, 1, 2);
     },
     {ZR_EVT_CODE_LD_MIRROR_BROKEN, kDriveState, kVdState, kDriveState, ZR_EVT_CODE_LD_CREATED,
      ZR_EVT_CODE_LD_MIRROR_JOINED}},
    {"MirrorJoinedRebuilding",
     {},
     [](S& s) { return s.onVd(ZR_DCMD_LD_MIRROR_BREAK, 1); },
     [](S& s) { return s.onVd(ZR_DCMD_LD_MIRROR_JOIN, 1, 0); },
     {kDriveState, ZR_EVT_CODE_PD_REBUILD_STARTED, ZR_EVT_CODE_LD_MIRROR_JOINED}},
    {"TransportReady",
     toReady,
     {},
     [](S& s) {
         s.onVd(ZR_DCMD_LD_SET_TRANSPORT_READY, 1, 1);
         return s.onVd(ZR_DCMD_LD_CLEAR_TRANSPORT_READY, 1);
     },
     {ZR_EVT_CODE_LD_TRANSPORT_READY, ZR_EVT_CODE_LD_TRANSPORT_READY_CLEARED}},
    {"CachePolicy",
     {},
     {},
     [](S& s) {
         // Clears the write bits and keeps the rest of the policy. The event is logged because the
         // default's policy has at least one of them set.
         return s.ldProperties(0,
                               [](ZR_LD_PROPERTIES& p) { p.defaultCachePolicy &= ~ZR_LD_CACHE_WRITE_BITS; });
     },
     {ZR_EVT_CODE_LD_POLICY_CHANGE}},
    {"OtherProperties",
     {},
     {},
     [](S& s) {
         // Name and access policy change in one write and share one event, a different one from
         // the cache policy's.
         return s.ldProperties(0, [](ZR_LD_PROPERTIES& p) {
             std::strcpy(p.name, "renamed");
             p.accessPolicy = ZR_LD_ACCESS_RO;
         });
     },
     {ZR_EVT_CODE_LD_PROPERTIES_UPDATED}},
    {"PreservedCacheDiscarded",
     [](json& c) {
         c["pinnedTargetIds"] = {0, 1};
     },
     {},
     [](S& s) {
         return s.command(ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, {1, 1, 1});
     },
     {ZR_EVT_CODE_CACHE_DISCARDED_BY_USER}},

    // ---- The configuration: virtual drives and spares made and taken away.
    {"EpdVolume",
     {},
     {},
     [](S& s) { return s.onDrive(ZR_DCMD_CFG_MAKE_EPD, 6); },
     {kDriveState, ZR_EVT_CODE_LD_CREATED}},
    // The boot device goes with the virtual drive, and so does its pinned
    // cache.
    {"VdDeleted",
     [](json& c) { c["pinnedTargetIds"] = {0}; },
     {},
     [](S& s) {
         // Target 0 and sequence number 2 as onVd would send them, with byte 6 set as well.
         // Through onVd that byte would take a word 1 of 0x10000.
         std::vector<uint8_t> mbox = {0, 0, 2, 0, 0, 0, 1};
         return s.lib.dcmd(kCtrl, ZR_DCMD_LD_DELETE, nullptr, 0, HL_DIR_NONE, mbox);
     },
     {ZR_EVT_CODE_LD_DELETED, ZR_EVT_CODE_LD_CACHE_DISCARDED, ZR_EVT_CODE_BOOT_DEVICE_RESET, kDriveState,
      kDriveState, kDriveState}},
    {"GlobalSpare",
     {},
     {},
     [](S& s) {
         // The two halves mirror each other: the making logs the drive's new state before the
         // spare, the removal logs the spare before the state.
         s.spare(6);
         return s.onDrive(ZR_DCMD_CFG_REMOVE_HOTSPARE, 6);
     },
     {kDriveState, ZR_EVT_CODE_GLOBAL_SPARE_CREATED, ZR_EVT_CODE_GLOBAL_SPARE_DISABLED, kDriveState}},
    // A dedicated spare whose array goes is of no more use.
    {"DedicatedSpare",
     {},
     {},
     [](S& s) {
         // Dedicated to array 1, which goes with virtual drive 1. The three state changes at the
         // end are those of the array's two drives and of this spare.
         s.spare(7, {1});
         return s.onVd(ZR_DCMD_LD_DELETE, 1);
     },
     {kDriveState, ZR_EVT_CODE_DEDICATED_SPARE_CREATED, ZR_EVT_CODE_LD_DELETED,
      ZR_EVT_CODE_DEDICATED_SPARE_USELESS, kDriveState, kDriveState, kDriveState}},
    // The clear, each virtual drive and spare it takes, the boot device.
    {"ConfigurationCleared",
     {},
     {},
     [](S& s) { return s.command(ZR_DCMD_CFG_CLEAR, {1}); },
     {ZR_EVT_CODE_CONFIG_CLEARED, ZR_EVT_CODE_LD_DELETED, ZR_EVT_CODE_LD_DELETED,
      ZR_EVT_CODE_GLOBAL_SPARE_DISABLED, ZR_EVT_CODE_BOOT_DEVICE_RESET, kDriveState, kDriveState, kDriveState,
      kDriveState, kDriveState, kDriveState}},

    // ---- Drives' operations.
    {"RebuildByHand",
     [](json& c) { c["properties"]["autoRbld"] = 1; },
     [](S& s) {
         // The new state goes in bytes 4 and 5, after the drive's reference. The events of this
         // step come before the log is marked and are not in the list.
         return s.onDrive(ZR_DCMD_PD_STATE_SET, 1, {static_cast<uint8_t>(ZR_PD_STATE_OFFLINE), 0, 0, 0});
     },
     [](S& s) {
         s.onDrive(ZR_DCMD_PD_REBUILD_START, 1);
         s.onDrive(ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 1, {0});
         s.onDrive(ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 1, {1});
         // The abort takes the drive out of the rebuild, so the second start is a new one and not
         // a resume. Hence the two state changes side by side in the list: the abort's and the
         // next start's.
         s.onDrive(ZR_DCMD_PD_REBUILD_ABORT, 1);
         s.onDrive(ZR_DCMD_PD_REBUILD_START, 1);
         return s.runs(4);
     },
     {kDriveState, ZR_EVT_CODE_PD_REBUILD_STARTED, ZR_EVT_CODE_PD_REBUILD_SUSPENDED,
      ZR_EVT_CODE_PD_REBUILD_RESUMED, ZR_EVT_CODE_PD_REBUILD_ABORTED_BY_USER, kDriveState, kDriveState,
      ZR_EVT_CODE_PD_REBUILD_STARTED, ZR_EVT_CODE_PD_REBUILD_COMPLETE, kDriveState, kVdState}},
    {"Copyback",
     {},
     {},
     [](S& s) {
         auto seq = s.drive(0).value("seqNum", 0);
         // The source, drive 0, in the same four-byte form as a drive's own reference. It follows
         // that of the target, drive 6, and so fills bytes 4 to 7.
         std::vector<uint8_t> from = {0, 0, static_cast<uint8_t>(seq), static_cast<uint8_t>(seq >> 8)};
         s.onDrive(ZR_DCMD_PD_COPYBACK_START, 6, from);
         s.onDrive(ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 6, {0});
         s.onDrive(ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 6, {1});
         return s.runs(4);
     },
     {kDriveState, ZR_EVT_CODE_PD_COPYBACK_STARTED, ZR_EVT_CODE_PD_COPYBACK_SUSPENDED,
      ZR_EVT_CODE_PD_COPYBACK_RESUMED, ZR_EVT_CODE_PD_COPYBACK_COMPLETE, kDriveState, kDriveState}},
    {"Clear",
     {},
     {},
     [](S& s) {
         // Drive 6 is cleared and aborted, drive 7 is left to finish. Neither logs a state change,
         // unlike a rebuild or a copyback.
         s.onDrive(ZR_DCMD_PD_CLEAR_START, 6);
         s.onDrive(ZR_DCMD_PD_CLEAR_ABORT, 6);
         s.onDrive(ZR_DCMD_PD_CLEAR_START, 7);
         return s.runs(4);
     },
     {ZR_EVT_CODE_PD_CLEAR_STARTED, ZR_EVT_CODE_PD_CLEAR_ABORTED, ZR_EVT_CODE_PD_CLEAR_STARTED,
      ZR_EVT_CODE_PD_CLEAR_COMPLETED}},
    {"Erase",
     {},
     {},
     [](S& s) {
         s.onDrive(ZR_DCMD_PD_SECURE_ERASE_START, 6, {0x01});
         s.onDrive(ZR_DCMD_PD_SECURE_ERASE_ABORT, 6);
         s.onDrive(ZR_DCMD_PD_SECURE_ERASE_START, 7, {0x01});
         return s.runs(4);
     },
     {ZR_EVT_CODE_PD_ERASE_STARTED, ZR_EVT_CODE_PD_ERASE_ABORTED, ZR_EVT_CODE_PD_ERASE_STARTED,
      ZR_EVT_CODE_PD_ERASE_COMPLETED}},
    // The drive is sanitizing until the end, and then as it was.
    {"Sanitize",
     [](json& c) {
         c["flags"].push_back("sanitize");
         // The braces make this a JSON list with one name, not a plain string.
         c["drives"][6]["erase"] = {"overwrite"};
     },
     {},
     [](S& s) {
         s.onDrive(ZR_DCMD_PD_SANITIZE_START, 6, {0x42});
         return s.runs(4);
     },
     {kDriveState, ZR_EVT_CODE_PD_SANITIZE_STARTED, ZR_EVT_CODE_PD_SANITIZE_COMPLETED, kDriveState}},
    // The LED's start and stop, each once.
    {"Locate",
     {},
     {},
     [](S& s) {
         // The second start finds the LED already on and logs nothing. The mailbox has the device
         // id with no sequence number, so onDrive is not used.
         for (uint32_t opcode : {ZR_DCMD_PD_LOCATE_START, ZR_DCMD_PD_LOCATE_START, ZR_DCMD_PD_LOCATE_STOP})
             s.lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, {6, 0});
         // The statuses are not looked at; a request that failed would show in the events.
         return kOk;
     },
     {ZR_EVT_CODE_PD_LOCATE_STARTED, ZR_EVT_CODE_PD_LOCATE_STOPPED}},
    {"Reprovision",
     [](json& c) {
         c["drives"][6]["security"] = {{"fde", true}, {"secured", true}};
     },
     {},
     [](S& s) { return s.onDrive(ZR_DCMD_PD_REPROVISION, 6); },
     {ZR_EVT_CODE_PD_REPROVISIONED}},
    {"DriveReset",
     {},
     {},
     [](S& s) {
         return s.lib.dcmd(kCtrl, ZR_DCMD_PD_TASK_MGMT, nullptr, 0, HL_DIR_NONE, {6, 0, 0, 2});
     },
     {ZR_EVT_CODE_PD_RESET}},

    // ---- Foreign configurations.
    {"ForeignImportedAndCleared",
     [](json& c) {
         // Each of the two drives carries a configuration of its own, and both call their array 0
         // and their virtual drive 0, numbers the controller's own configuration uses too.
         c["drives"][6]["foreign"] = true;
         c["drives"][7]["foreign"] = true;
         // In these initializers a list whose entries are all pairs led by a string becomes an
         // object, so a list holding a single object needs one more pair of braces. Dropping a
         // pair changes the shape of the document without a compile error.
         c["foreignConfigs"] = {{{"arrays", {{{"ref", 0}, {"drives", {6}}}}},
                                 {"virtualDrives", {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {0}}}}},
                                 {"spares", json::array()}},
                                {{"arrays", {{{"ref", 0}, {"drives", {7}}}}},
                                 {"virtualDrives", {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {0}}}}},
                                 {"spares", json::array()}}};
     },
     {},
     [](S& s) {
         // Takes the first configuration, drive 6's, which leaves drive 7's for the clear after it
         // to end with one event.
         s.command(ZR_DCMD_CFG_FOREIGN_IMPORT, {0});
         return s.command(ZR_DCMD_CFG_FOREIGN_CLEAR, {0xFF});
     },
     {kDriveState, ZR_EVT_CODE_FOREIGN_IMPORTED, ZR_EVT_CODE_FOREIGN_CLEARED}},
};

// A class apart from the fixture, so that the plain test below needs no parameter and the table's
// functions can take the fixture itself.
class SimOperationLogged : public SimOperationEvents, public testing::WithParamInterface<Operation> {};

TEST_P(SimOperationLogged, AsAFirmwareLogsIt)
{
    const Operation& op = GetParam();
    start(op.edit);
    // Calling an empty function would throw, so rows without this step skip it.
    if (op.before) {
        ASSERT_EQ(op.before(*this), kOk);
    }
    // Taken after the preparation, so that the events of the start and of that step stay out: with
    // 40 as the newest number here, reading begins at 41. This also works for the row that clears
    // the log only because the numbers go on after a clear.
    ZR_EVT_LOG_INFO was = logInfo();
    ZR_CTRL_INFO info{};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info, sizeof info, HL_DIR_READ), kOk);
    // Read after the preparation too, since its events have moved the clock.
    uint32_t clockBefore = info.currentFwTime;
    ASSERT_EQ(op.operation(*this), kOk);
    std::vector<ZR_EVT_RECORD> events = recordsFrom(was.newestSeqNum + 1);
    std::vector<uint32_t> codes;
    for (const ZR_EVT_RECORD& e : events)
        codes.push_back(e.code);
    // Not an assertion, so the records are still checked against their rows when the list is
    // wrong.
    EXPECT_EQ(codes, op.codes);
    // Read again for the clock after the operation, which must stand at the last event's stamp.
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info, sizeof info, HL_DIR_READ), kOk);
    expectAsTheirRows(events, clockBefore, info.currentFwTime);
}

INSTANTIATE_TEST_SUITE_P(Table, SimOperationLogged, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& info) {
                             // Names the test after its row, so a failure reads as
                             // AsAFirmwareLogsIt/RebuildRate and not as a bare index.
                             return std::string(info.param.name);
                         });

// A refused request logs nothing, and neither moves the clock.
TEST_F(SimOperationEvents, ARefusedRequestLogsNothing)
{
    start();
    // The whole state, log and clock included, so the one comparison at the end covers everything
    // the requests below might have touched.
    json before = dir.read();
    // No check or background initialization is running to be aborted.
    EXPECT_EQ(onVd(ZR_DCMD_LD_CC_ABORT, 0), ZR_STATUS_WRONG_STATE);
    EXPECT_EQ(onVd(ZR_DCMD_LD_DELETE, 7), ZR_STATUS_NO_SUCH_DEVICE);
    // Drive 0 is part of an array, which rules out the clear here and the spare further down;
    // drive 6 is free but no spare, so there is nothing to remove.
    EXPECT_EQ(onDrive(ZR_DCMD_PD_CLEAR_START, 0), ZR_STATUS_WRONG_STATE);
    EXPECT_EQ(onDrive(ZR_DCMD_CFG_REMOVE_HOTSPARE, 6), ZR_STATUS_WRONG_STATE);
    EXPECT_EQ(spare(0), ZR_STATUS_WRONG_STATE);
    EXPECT_EQ(key(ZR_DCMD_CTRL_LOCK_KEY_CREATE, ""), ZR_STATUS_KEY_INVALID);
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_STOP), ZR_STATUS_WRONG_STATE);
    EXPECT_EQ(properties([](ZR_CTLR_PROP& p) {
                  p.rebuildRate = 10;
                  // The record was read with the present number, so one more makes it stale. The
                  // new rebuild rate in the same record must be dropped with it.
                  ++p.seqNum;
              }),
              ZR_STATUS_CONFIG_STALE);
    // Compared once for all the requests, so a difference does not tell which of them made it.
    EXPECT_EQ(dir.read(), before);
}

}  // namespace
