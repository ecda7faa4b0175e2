// Event registration, the event queues, translation of driver events and
// firmware-log entries, the event requests, and delivery to callbacks on
// the library's own threads, against simulated IT controllers.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HbaDevicesFixture.h"
#include "hba/library/HlEventAddress.h"
#include "hba/library/HlEventTable.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlMutex.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiPages.h"

using nlohmann::json;

namespace {

// Guards both seen and cachedWhenSeen. The library's threads write them while the test's thread
// reads, and one hold covers both pushes, so index i in one list is the same event as index i in
// the other.
std::mutex seenLock;
std::condition_variable seenMore;
std::vector<HL_AEN_EVENT_DATA_S> seen;
std::vector<bool> cachedWhenSeen;

// The callback the tests register. It copies the event into the shared list, and notes whether the
// device it names is in the cache at the moment of delivery, which could not be found out later
// from the test's thread.
uint32_t collect(HL_AEN_EVENT_DATA_S* ed)
{
    {
        std::lock_guard<std::mutex> hold(seenLock);
        seen.push_back(*ed);
        uint16_t id;
        // The first two argument bytes are taken as a device id whatever the kind of event, so
        // cachedWhenSeen has a meaning just for events that name a device.
        std::memcpy(&id, ed->evtDetail.args.bytes, 2);
        HlController* ctrl = GetCtrl(ed->ctrlId);
        cachedWhenSeen.push_back(ctrl && GetPdInfoByDeviceId(&ctrl->deviceCache, id) != nullptr);
    }
    // Notified after the hold has ended, so a woken waiter can take the lock at once.
    seenMore.notify_all();
    return 0;
}

// The library's threads deliver when the machine lets them: a wait ends when
// what it waits for came, and its bound only ends a test whose event never
// comes.
constexpr auto kDeliveryBound = std::chrono::minutes(2);

// The events seen once they satisfy the test.
template <typename Enough>
std::vector<HL_AEN_EVENT_DATA_S> seenWhen(Enough enough)
{
    std::unique_lock<std::mutex> hold(seenLock);
    // The predicate runs under the lock and is tried before the first wait, so an event that came
    // earlier is not missed. The wait also ends at its bound with the predicate still false;
    // callers therefore have to check what they get.
    seenMore.wait_for(hold, kDeliveryBound, [&] { return enough(seen); });
    // The copy is made before hold is released, so a callback cannot change the list under it.
    return seen;
}

// May return fewer than count events when the bound runs out, so a caller checks the size before
// it indexes.
std::vector<HL_AEN_EVENT_DATA_S> seenAtLeast(size_t count)
{
    return seenWhen(
        [count](const std::vector<HL_AEN_EVENT_DATA_S>& events) { return events.size() >= count; });
}

// Firmware-log entries: {time, seq, code}.
json logOf(std::vector<std::array<uint64_t, 3>> entries)
{
    // Begun as an array, so that an empty log is [] and not null.
    json list = json::array();
    for (auto& e : entries)
        list.push_back({{"time", e[0]}, {"seq", e[1]}, {"code", e[2]}});
    return list;
}

// Two upper-case digits a byte with no separator: {0x0A, 0xFF} gives "0AFF". mapDriver() reads the
// text back two digits at a time and relies on this.
std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    // Two digits and the terminating zero.
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        s += two;
    }
    return s;
}

// A completed discovery with its status bits, as a driver event.
json discoveryEvent(uint32_t seq, uint32_t status)
{
    std::vector<uint8_t> data(8, 0);
    // The status bits take bytes 4 to 7 in host byte order. The buffer's 8 bytes are just enough
    // for them.
    std::memcpy(&data[4], &status, 4);
    data[1] = 0x02;
    return {{"type", 0x16}, {"seq", seq}, {"data", hex(data)}};
}

// A SAS topology change list with one PHY entry.
json topologyEvent(uint32_t seq, uint16_t handle, uint8_t rate, uint8_t status, uint8_t phy = 0)
{
    // The entry count is at byte 8 and the first PHY's number at byte 9. The entry starts at byte
    // 12: handle with its low byte first, link rate, status. Handle 9 with rate 0xB0 and status 1
    // ends the used part as 09 00 B0 01. Byte 0, the enclosure handle of the list, stays 0 unless
    // a test overwrites it.
    std::vector<uint8_t> data(20, 0);
    data[8] = 1;
    data[9] = phy;
    data[11] = 0;
    data[12] = static_cast<uint8_t>(handle);
    data[13] = static_cast<uint8_t>(handle >> 8);
    data[14] = rate;
    data[15] = status;
    return {{"type", 0x1C}, {"seq", seq}, {"data", hex(data)}};
}

}  // namespace

// Fixture that reaches the library in two ways. registerFor(), unregister() and details() build a
// library command and hand back its status, as a client would see it. mapDriver() skips the
// commands and the threads and gives hand-made driver events straight to the translation, so its
// results do not depend on timing.
class HbaEvents : public HbaDevicesTest {
protected:
    void SetUp() override
    {
        HbaDevicesTest::SetUp();
        // Set before a test starts the library, to cut its waits short. A scale of 0 does not
        // remove the wait between two monitor polls, as the last test shows.
        setenv("ARCADM_SLEEP_SCALE", "0", 1);
        // The lists are globals and outlive a test, so what an earlier one collected has to go.
        std::lock_guard<std::mutex> hold(seenLock);
        seen.clear();
        cachedWhenSeen.clear();
    }
    void TearDown() override
    {
        // Closing comes before the count: the event threads end with the library. One that lived
        // on could call collect() during the next test and add to its list.
        close();
        EXPECT_EQ(HlRunningEventThreads(), 0u);
        HbaDevicesTest::TearDown();
    }
    void startWith(const json& extra)
    {
        json attachments = defaultAttachments();
        // An argument of {} or nullptr arrives as JSON null, and a merge patch that is not an
        // object would replace the whole target by itself. A patch also replaces arrays whole:
        // {"drives", []} removes the default drives, and a list with one drive leaves just that
        // one.
        if (extra.is_object())
            attachments.merge_patch(extra);
        start(attachments);
    }
    uint32_t registerFor(std::vector<HlAenEntry> entries, HL_REG_AEN_OUTPUT_S* out, HlAenCallback f = collect,
                         uint32_t size = sizeof(HL_REG_AEN_OUTPUT_S), uint32_t count = 0)
    {
        // Static, because the command carries the address of the input and not its contents; the
        // storage stays valid after this function returns.
        static HL_REG_AEN_INPUT_S input;
        // The entries of the previous call would otherwise still stand behind the new ones.
        input = {};
        // A count other than 0 is sent in place of the real number of entries, so that a test can
        // claim more than it gives.
        input.count = count ? count : static_cast<uint32_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            input.entries[i] = entries[i];
        input.pFunc = f;
        LibCommand c = libControllerCommand(HL_SYSTEM_CMD_TYPE, 1, 0, out, size);
        HL_REG_AEN_INPUT_S* p = &input;
        // Copies the pointer's own bytes into the command, hence &p and not p.
        std::memcpy(c.cmdFields + 8, &p, sizeof p);
        return ProcessLibCommandIT(&c);
    }
    uint32_t unregister(uint32_t id)
    {
        LibCommand c = libControllerCommand(HL_SYSTEM_CMD_TYPE, 2, 0, nullptr, 0);
        std::memcpy(c.cmdFields + 8, &id, sizeof id);
        return ProcessLibCommandIT(&c);
    }
    // Asks for log entries from number first on, limited by class and locale. The size of out is
    // the room offered, so the caller sizes it beforehand. The reply has the number of records in
    // its first 4 bytes and the records from byte 8, 256 bytes each: 8 + 256 = 264 holds one, 8 +
    // 3 * 256 = 776 holds three.
    uint32_t details(uint32_t first, uint32_t classLocale, std::vector<uint8_t>& out)
    {
        LibCommand c =
            libControllerCommand(HL_EVENT_CMD_TYPE, 1, kFirst, out.data(), static_cast<uint32_t>(out.size()));
        std::memcpy(c.cmdFields, &first, 4);
        std::memcpy(c.cmdFields + 8, &classLocale, 4);
        return ProcessLibCommandIT(&c);
    }
    // Translates the given driver events from number first on and returns the records made. It
    // writes the events into slots 0 upwards of a buffer with HlMaxDriverEvents() slots and does
    // not check the bound, so events must not be longer than that. The unused slots stay zero.
    std::vector<ZR_EVT_RECORD> mapDriver(const std::vector<json>& events, uint32_t first,
                                         uint32_t classLocale = 0xFFFF)
    {
        std::vector<uint8_t> buffer(size_t{HlMaxDriverEvents()} * IT_DRIVER_EVENT_SIZE, 0);
        for (size_t i = 0; i < events.size(); ++i) {
            ItDriverEvent e{};
            e.type = static_cast<uint32_t>(events[i]["type"]);
            e.sequence = static_cast<uint32_t>(events[i]["seq"]);
            std::vector<uint8_t> data;
            std::string text = events[i]["data"];
            // Undoes hex(): "0AFF" gives 0x0A and 0xFF. The test on k + 1 keeps substr() on whole
            // pairs.
            for (size_t k = 0; k + 1 < text.size(); k += 2)
                data.push_back(static_cast<uint8_t>(std::stoul(text.substr(k, 2), nullptr, 16)));
            // Data shorter than the event's field leaves the rest zero, longer data is cut to the
            // field.
            std::memcpy(e.data, data.data(), std::min(data.size(), sizeof e.data));
            std::memcpy(buffer.data() + i * IT_DRIVER_EVENT_SIZE, &e, sizeof e);
        }
        CCircularQueue q{};
        EXPECT_EQ(CCircularQueue_Constructor(&q, HL_QUEUE_DRIVER_EVENTS, buffer.data(), HlMaxDriverEvents()),
                  0u);
        // Room for 16 records, more than events, since one topology entry can give two. The
        // request goes in with this room and its count afterwards is the number of records
        // written, to which out is cut below.
        std::vector<ZR_EVT_RECORD> out(16);
        HlMapRequest r{&q, kFirst, classLocale, first, static_cast<uint16_t>(out.size())};
        MapDriverEvents(&r, out.data());
        CCircularQueue_Release(&q);
        out.resize(r.count);
        return out;
    }
    // The id given to the drive at handle 9 is looked up, as it is assigned during the start and
    // not set by the topology. An enclosure entry with the same handle is passed over; 0xFFFF
    // means there is no such drive.
    uint16_t sasDriveId()
    {
        for (const ItPdInfo& e : entries())
            if (!HlPdIsEnclosure(e) && e.DevH == 9)
                return e.DeviceId;
        return 0xFFFF;
    }
};

TEST_F(HbaEvents, InitialisationRegistersInternallyAndEnablesTheEvents)
{
    startWith({});
    // No client has registered yet: the one registration is the library's own, and its special id
    // leaves 0 free for the first client.
    EXPECT_EQ(HlRegistration().m_count, 1u);
    EXPECT_EQ(HlRegistration().processors[0]->regId, HL_INTERNAL_REG_ID);
    EXPECT_EQ(traced("cb19"), 2u);
    EXPECT_EQ(traced("cb20"), 1u);
    // The reads of the driver's events have just a lower bound here, as their number may grow with
    // the threads' progress.
    EXPECT_GE(traced("cb21"), 1u);
    // The simulated controller keeps the event query it received, so the masks are checked as they
    // arrived and not as the library remembers them.
    json q = state()["controllers"][0]["eventQuery"];
    EXPECT_EQ(q["masks"], json::array({HL_IT_EVENT_MASK_0, HL_IT_EVENT_MASK_1}));
    EXPECT_EQ(HlMaxDriverEvents(), HL_DEFAULT_DRIVER_EVENTS);
}

TEST_F(HbaEvents, RegistrationIdsAreTheSmallestFree)
{
    startWith({});
    HlAenEntry e{kFirst, 0xFFFF, 0};
    std::vector<uint32_t> ids;
    for (int i = 0; i < 2; ++i) {
        HL_REG_AEN_OUTPUT_S out{};
        ASSERT_EQ(registerFor({e}, &out), 0u);
        ids.push_back(out.regId);
        EXPECT_EQ(out.count, 1u);
        EXPECT_EQ(out.ctrlIds[0], kFirst);
    }
    // Gives back 0 while 1 is still in use, to see when the freed id is handed out again.
    EXPECT_EQ(unregister(0), 0u);
    for (int i = 0; i < 2; ++i) {
        HL_REG_AEN_OUTPUT_S out{};
        ASSERT_EQ(registerFor({e}, &out), 0u);
        ids.push_back(out.regId);
    }
    // The registration right after the release gets 2, and the one after that gets the freed 0. An
    // id that was given back is therefore not necessarily the next one handed out.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2, 0}));
    // An id that nobody holds is an error of its own and not a silent success.
    EXPECT_EQ(unregister(7), 0x8005u);
}

TEST_F(HbaEvents, AFailingConsoleCheckStartsNoNotificationMonitor)
{
    nlohmann::json topology = topologyOf({hbaController(defaultAttachments())});
    // The fault makes the host call behind the console check fail. The topology is set and init()
    // called by hand, because the status of the start itself is under test.
    topology["faults"] = json::array({{{"request", "platform"}, {"call", "host:incos"}}});
    useTopology(topology);
    // The library starts; its own registration is refused.
    EXPECT_EQ(init(), 0x8003u);
    EXPECT_EQ(HlRegistration().m_initAenDOne, 0u);
    EXPECT_EQ(HlRegistration().m_count, 0u);
    // Shows that the failing call was really made; without it the refusal could have another
    // cause.
    EXPECT_GE(traced("call=host:incos"), 1u);
}

TEST_F(HbaEvents, RegistrationRefusals)
{
    startWith({});
    HL_REG_AEN_OUTPUT_S out{};
    // No controller has this id. A wrong class in the next line gives the same status, so the
    // status alone does not tell the two apart.
    EXPECT_EQ(registerFor({{0x05000099, 0xFFFF, 0}}, &out), 0x800Au);
    // The word becomes 0x0500FFFF: a full locale, but class 5, one above the highest that
    // IsEventMaskValid() takes.
    EXPECT_EQ(registerFor({{kFirst, 0x05000000 | 0xFFFF, 0}}, &out), 0x800Au);
    EXPECT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out, collect, 263), 0x800Cu);
    EXPECT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out, nullptr), 0x800Bu);
    // The input holds one good entry; the claimed count of 65 is what gets it refused.
    EXPECT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out, collect, sizeof out, 65), 0x8019u);
    // A refused registration must not keep a place: after five refusals there is still just the
    // library's own.
    EXPECT_EQ(HlRegistration().m_count, 1u);
}

TEST_F(HbaEvents, TheHundredAndTwentyNinthRegistrationIsRefused)
{
    startWith({});
    // The library's own registration is the first of 128.
    std::vector<uint32_t> ids;
    // Starts at 1 because the library's registration already holds a place, so 127 client
    // registrations fill the table.
    for (int i = 1; i < 128; ++i) {
        HL_REG_AEN_OUTPUT_S out{};
        ASSERT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out), 0u) << i;
        ids.push_back(out.regId);
    }
    EXPECT_EQ(HlRegistration().m_count, 128u);
    HL_REG_AEN_OUTPUT_S out{};
    EXPECT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out), 0x8004u);
    // The refused attempt has not changed the count.
    EXPECT_EQ(HlRegistration().m_count, 128u);
    // A place that comes free is taken again.
    EXPECT_EQ(unregister(ids.back()), 0u);
    EXPECT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out), 0u);
}

TEST(HbaEventMasks, ClassesAndLocales)
{
    // The top byte of the word is the class, the low 16 bits are the locale.
    struct Case {
        uint32_t word;
        bool valid;
    };
    // The class counts as a signed byte with -2 to 4 accepted: 0xFE is -2 and passes, 0xFD is -3
    // and fails, 4 passes and 5 fails. For the locale, 0x0100 has no bit in its low byte and
    // fails, while 0x00FF and 0xFFFF have and pass.
    for (Case c :
         {Case{0x00000100, false}, Case{0x000000FF, true}, Case{0x0000FFFF, true}, Case{0x04000001, true},
          Case{0x05000001, false}, Case{0xFE000001, true}, Case{0xFD000001, false}})
        EXPECT_EQ(IsEventMaskValid(c.word), c.valid) << std::hex << c.word;
}

TEST(HbaEventQueue, SequenceNumbersWrapInTheFirmwareLog)
{
    std::vector<uint8_t> entries(4 * 48, 0);
    // Stored out of order, so neither the place in the buffer nor the size of the number gives the
    // age. Across the 16-bit wrap the order is 0xFFFE, 0xFFFF, 0, 1; a plain comparison would take
    // 0xFFFF for the newest.
    const uint16_t seqs[] = {0, 0xFFFE, 1, 0xFFFF};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&entries[i * 48 + 12], &seqs[i], 2);
        entries[i * 48 + 20] = 2;
    }
    CCircularQueue q{};
    ASSERT_EQ(CCircularQueue_Constructor(&q, HL_QUEUE_FIRMWARE_LOG, entries.data(), 4), 0u);
    int32_t newest = GetNewestElementIndex(&q);
    int32_t oldest = GetOldestElementIndex(&q);
    ASSERT_GE(newest, 0);
    EXPECT_EQ(q.m_seqQueue[newest], 1u);
    EXPECT_EQ(q.m_seqQueue[oldest], 0xFFFEu);
    // One past the newest number is not held, which is reported as -1 and not as the nearest
    // entry.
    EXPECT_EQ(GetElementIndex(&q, 2), -1);
    EXPECT_EQ(GetElementIndex(&q, 0xFFFE), oldest);
    // The queue is a ring that may begin at any index, so the step to the next entry is taken
    // modulo its 4 places.
    EXPECT_EQ(GetElementIndex(&q, 0xFFFF), (oldest + 1) % 4);
    EXPECT_EQ(GetElementIndex(&q, 1), newest);
    // The same object is constructed again below, so what the first construction took is given
    // back first.
    CCircularQueue_Release(&q);
    // A driver buffer whose first entry has no event code is empty.
    std::vector<uint8_t> driver(4 * IT_DRIVER_EVENT_SIZE, 0);
    ASSERT_EQ(CCircularQueue_Constructor(&q, HL_QUEUE_DRIVER_EVENTS, driver.data(), 4), 0u);
    EXPECT_EQ(GetNewestElementIndex(&q), -1);
    EXPECT_EQ(GetOldestElementIndex(&q), -1);
    CCircularQueue_Release(&q);
}

TEST_F(HbaEvents, SequenceInformationMarksTheLastBoot)
{
    // 70 entries; the fourth newest has no time stamp.
    std::vector<std::array<uint64_t, 3>> log;
    // Entry s has the time 1000 + s, except 67, which has 0. Number 67 is the fourth newest of 70,
    // after 70, 69 and 68.
    for (uint64_t s = 1; s <= 70; ++s)
        log.push_back({s == 67 ? 0 : 1000 + s, s, 2});
    startWith({{"events", logOf(log)}});
    ZR_EVT_LOG_INFO info{};
    // One byte too little for the five 32-bit numbers of the reply.
    EXPECT_EQ(send(HL_EVENT_CMD_TYPE, 0, kFirst, &info, 19), 0x800Cu);
    ASSERT_EQ(send(HL_EVENT_CMD_TYPE, 0, kFirst, &info, sizeof info), 0u);
    EXPECT_EQ(info.newestSeqNum, 70u);
    EXPECT_EQ(info.oldestSeqNum, 1u);
    // With no clearing recorded, the clear number is that of the oldest entry.
    EXPECT_EQ(info.clearSeqNum, 1u);
    // The entry without a time stamp is taken as the last start, and both the shutdown and the
    // boot number point at it.
    EXPECT_EQ(info.shutdownSeqNum, 67u);
    EXPECT_EQ(info.bootSeqNum, 67u);
    // The internal registration starts after the newest entry.
    EXPECT_EQ(HlRegistration().processors[0]->m_regAenInput.entries[0].nextFirmwareSequence, 71u);
}

TEST_F(HbaEvents, AnEmptyLogGivesZeroSequences)
{
    startWith({});
    // Filled with ones, so a reply that leaves the structure untouched does not pass for zeros.
    ZR_EVT_LOG_INFO info{1, 1, 1, 1, 1};
    ASSERT_EQ(send(HL_EVENT_CMD_TYPE, 0, kFirst, &info, sizeof info), 0u);
    EXPECT_EQ(info.newestSeqNum + info.oldestSeqNum + info.bootSeqNum, 0u);
}

TEST_F(HbaEvents, DetailsFitTheirBufferAndFilterByClass)
{
    startWith({{"events", logOf({{100, 1, 2}, {0x10000000000ull, 2, 4}, {0, 3, 30}, {5, 4, 77}})}});
    // One byte less than the 8 of the header and the 256 of a record: room for no record is an
    // error, whereas too little room for the whole list just shortens it.
    std::vector<uint8_t> small(263);
    EXPECT_EQ(details(0, 0xFFFF, small), 0x800Cu);
    std::vector<uint8_t> one(264);
    ASSERT_EQ(details(1, 0xFFFF, one), 0u);
    uint32_t count;
    std::memcpy(&count, one.data(), 4);
    EXPECT_EQ(count, 1u);
    // Room for three of the four entries. The count is limited by the buffer, and the status is
    // still 0.
    std::vector<uint8_t> three(776);
    ASSERT_EQ(details(1, 0xFFFF, three), 0u);
    std::memcpy(&count, three.data(), 4);
    ASSERT_EQ(count, 3u);
    ZR_EVT_RECORD r[3];
    std::memcpy(r, three.data() + 8, sizeof r);
    EXPECT_EQ(r[0].code, 20u);
    EXPECT_STREQ(r[0].description, "Flash error");
    // A time of 100 is 0x64 and comes out with 0xFF in the top byte, as 0xFF000064. The entry with
    // time 0, checked below, stays plain 0 without that mark.
    EXPECT_EQ(r[0].timeStamp, 0xFF000064u);
    EXPECT_EQ(r[1].code, 22u);
    EXPECT_EQ(r[2].code, 222u);
    EXPECT_EQ(r[2].timeStamp, 0u);
    // Class 2 and above: the flash error alone.
    std::vector<uint8_t> critical(2048);
    // 2048 bytes have room for seven records, more than the log has entries, so a count of 1 comes
    // from the class and not from the room.
    ASSERT_EQ(details(1, 0x0200FFFF, critical), 0u);
    std::memcpy(&count, critical.data(), 4);
    EXPECT_EQ(count, 1u);
}

// The log 65533, 65534, 65535, 0, 1: a list from any of its numbers holds
// the entries from there to the newest, in order; one from a number it
// overwrote starts at its oldest, one past its newest holds none.
TEST_F(HbaEvents, TheFirmwareLogIsListedAcrossItsWrap)
{
    startWith(
        {{"events", logOf({{100, 65533, 2}, {101, 65534, 2}, {102, 65535, 2}, {103, 0, 2}, {104, 1, 2}})}});
    ZR_EVT_LOG_INFO info{};
    ASSERT_EQ(send(HL_EVENT_CMD_TYPE, 0, kFirst, &info, sizeof info), 0u);
    EXPECT_EQ(info.newestSeqNum, 1u);
    EXPECT_EQ(info.oldestSeqNum, 65533u);
    struct Case {
        uint32_t first;
        std::vector<uint32_t> listed;
    };
    // Numbers are placed by their distance from the newest, 1, modulo 65536. 30000 lies 29999
    // ahead of it and counts as still to come, so nothing is listed. 65000 lies 537 behind it,
    // further back than the oldest at 4 behind, so the list starts at 65533.
    const Case cases[] = {
        {65533, {65533, 65534, 65535, 0, 1}}, {65535, {65535, 0, 1}}, {0, {0, 1}}, {2, {}}, {30000, {}},
        {65000, {65533, 65534, 65535, 0, 1}},
    };
    for (const Case& c : cases) {
        // Room for eight records, so none of the five entries is left out for lack of space.
        std::vector<uint8_t> out(8 + 8 * 256);
        ASSERT_EQ(details(c.first, 0xFFFF, out), 0u);
        uint32_t count;
        std::memcpy(&count, out.data(), 4);
        std::vector<uint32_t> listed;
        for (uint32_t i = 0; i < count; ++i) {
            ZR_EVT_RECORD r;
            std::memcpy(&r, out.data() + 8 + 256 * i, sizeof r);
            listed.push_back(r.seqNum);
        }
        EXPECT_EQ(listed, c.listed) << c.first;
    }
}

// Driver events 0xFFFFFFFE, 0xFFFFFFFF, 0 and 1 are mapped from a client's
// next number to the newest, across the 32-bit wrap.
TEST_F(HbaEvents, DriverEventsAreMappedAcrossTheirWrap)
{
    startWith({});
    // A discovery status that gives one record an event, so the mapped numbers can be compared one
    // to one with those of the events.
    auto loop = [](uint32_t seq) { return discoveryEvent(seq, 0x01); };
    // Given newest first, as a driver's ring may hold them.
    const std::vector<json> events = {loop(0), loop(1), loop(0xFFFFFFFE), loop(0xFFFFFFFF)};
    struct Case {
        uint32_t first;
        std::vector<uint32_t> mapped;
    };
    const Case cases[] = {
        {0xFFFFFFFE, {0xFFFFFFFE, 0xFFFFFFFF, 0, 1}}, {0xFFFFFFFF, {0xFFFFFFFF, 0, 1}}, {1, {1}}, {2, {}}};
    for (const Case& c : cases) {
        std::vector<uint32_t> mapped;
        for (const ZR_EVT_RECORD& r : mapDriver(events, c.first))
            mapped.push_back(r.seqNum);
        EXPECT_EQ(mapped, c.mapped) << c.first;
    }
}

TEST_F(HbaEvents, ClearingTheLogEmptiesItAndRestartsTheRegistrations)
{
    startWith({{"events", logOf({{100, 1, 2}, {101, 2, 4}})}});
    ASSERT_EQ(send(HL_EVENT_CMD_TYPE, 2, kFirst), 0u);
    ZR_EVT_LOG_INFO info{};
    ASSERT_EQ(send(HL_EVENT_CMD_TYPE, 0, kFirst, &info, sizeof info), 0u);
    EXPECT_EQ(info.newestSeqNum, 0u);
    // Before the clearing it stood at 3, one after the newest. Left there, it would pass over the
    // entries of a log that counts from the beginning again.
    EXPECT_EQ(HlRegistration().processors[0]->m_regAenInput.entries[0].nextFirmwareSequence, 0u);
}

// A request holds its controller's mutex; an event thread holds the
// registrations' while it takes a controller's. Clearing the log must not
// wait for the registrations, or the two wait for each other for good.
TEST_F(HbaEvents, ClearingTheLogWhileAnEventThreadHoldsTheRegistrationsEnds)
{
    startWith({{"events", logOf({{100, 1, 2}, {101, 2, 4}})}});
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool release = false;
    // Plays the event thread: it takes the registrations' mutex, reports that, and keeps it until
    // told to let go. Taking and releasing happen on this one thread, as a mutex belongs to the
    // thread that took it.
    std::thread holder([&] {
        HLAcquireMutex(CAenRegistration_GetMutex());
        {
            std::unique_lock<std::mutex> lock(m);
            held = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        }
        HLReleaseMutex(CAenRegistration_GetMutex());
    });
    {
        std::unique_lock<std::mutex> lock(m);
        // The clearing may start just when the mutex is really held; otherwise it could finish
        // before and prove nothing.
        cv.wait(lock, [&] { return held; });
    }
    std::atomic<bool> cleared{false};
    // Runs on its own thread, so that a clearing that hangs does not hang the test with it.
    std::thread clearer([&] {
        EXPECT_EQ(send(HL_EVENT_CMD_TYPE, 2, kFirst), 0u);
        cleared = true;
    });
    // Waits at most 1000 times 10 ms, about ten seconds, and ends early once the clearing is done.
    for (int i = 0; i < 1000 && !cleared; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An expectation and not an assertion: a failure must still go on to release and join both
    // threads, since destroying a joinable std::thread ends the program.
    EXPECT_TRUE(cleared.load());
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    clearer.join();
}

TEST_F(HbaEvents, TopologyEntriesOfAnAddedTargetGiveInsertedAndItsAddress)
{
    startWith({});
    uint16_t id = sasDriveId();
    std::vector<ZR_EVT_RECORD> r = mapDriver({topologyEvent(40, 9, 0xB0, 1)}, 40);
    // One entry gives two records, the insertion and the address. The second takes the next
    // number, 41, although the driver's event had 40.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code, 91u);
    EXPECT_EQ(r[0].seqNum, 40u);
    char expected[64];
    // Just the start of the text is compared, as far as the id in hexadecimal; what follows
    // depends on the enclosure.
    std::snprintf(expected, sizeof expected, "Inserted: PD %02x(e", id);
    EXPECT_EQ(std::string(r[0].description).rfind(expected, 0), 0u) << r[0].description;
    EXPECT_EQ(r[1].code, 247u);
    EXPECT_EQ(r[1].seqNum, 41u);
    EXPECT_EQ(r[1].argType, 29);
    EXPECT_NE(std::string(r[1].description).find("Info: EnclPd:"), std::string::npos);
    // A registration of warnings and above gets neither.
    EXPECT_TRUE(mapDriver({topologyEvent(40, 9, 0xB0, 1)}, 40, 0x0100FFFF).empty());
}

namespace {

// An SES enclosure (handle 1, chassis slot 5) on the controller's second
// connector with a SAS drive in slot 3 on port 2.
json enclosedDrive()
{
    json enclosure = {{"handle", 1},
                      {"logicalId", "0x5000CCAA00000000"},
                      {"method", 1},
                      {"slots", 4},
                      {"chassisSlot", 5},
                      {"sasAddress", "0x5000CCAA000000F1"},
                      {"sep", {{"handle", 0x40}, {"phy", 4}, {"connector", "C0.1"}}}};
    json drive = hbaDrive(0, "SAS", {{"handle", 9}, {"enclosureHandle", 1}, {"slot", 3}, {"port", 2}});
    return {{"enclosures", {enclosure}}, {"drives", {drive}}};
}

// Reads the drive's address from byte 4 of the record's arguments. This fits the records with
// codes 247 and 248 and not the insertion or removal record before them. It is copied out because
// the byte array need not be aligned for the structure.
HlEventPdAddress addressOf(const ZR_EVT_RECORD& r)
{
    HlEventPdAddress a;
    std::memcpy(&a, r.args.bytes + 4, sizeof a);
    return a;
}

// The handle is stored low byte first, then the reason. The tests use reason 1 for an enclosure
// that was found and 2 for one that was lost.
json enclosureEvent(uint32_t seq, uint16_t handle, uint8_t reason)
{
    std::vector<uint8_t> data(8, 0);
    data[0] = static_cast<uint8_t>(handle);
    data[1] = static_cast<uint8_t>(handle >> 8);
    data[2] = reason;
    return {{"type", 0x1D}, {"seq", seq}, {"data", hex(data)}};
}

}  // namespace

TEST_F(HbaEvents, AFirmwareLogDriveIsNamedWithTheLibrarysEnclosureIndex)
{
    // Device handle 9, the firmware's enclosure index, slot 3.
    auto entry = [](uint32_t seq, uint32_t code, uint8_t enclIndex) {
        std::vector<uint8_t> data(20, 0);
        data[0] = 9;
        data[2] = enclIndex;
        data[3] = 3;
        return json{{"time", 100}, {"seq", seq}, {"code", code}, {"data", hex(data)}};
    };
    json attachments = enclosedDrive();
    attachments["events"] = json::array({entry(1, 27, 1), entry(2, 93, 7), entry(3, 94, 1)});
    startWith(attachments);
    std::vector<uint8_t> out(8 + 3 * 256);
    ASSERT_EQ(details(1, 0xFFFF, out), 0u);
    uint32_t count;
    std::memcpy(&count, out.data(), 4);
    ASSERT_EQ(count, 3u);
    ZR_EVT_RECORD r[3];
    std::memcpy(r, out.data() + 8, sizeof r);
    struct Expected {
        uint32_t code;
        uint8_t enclIndex;
    };
    // The enclosure index 1 is known and is kept. No enclosure has index 7, so the record says
    // 0xFF, while the device id and slot 3 are still filled in.
    const Expected expected[] = {{189, 1}, {299, 0xFF}, {300, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].code, expected[i].code);
        uint16_t id;
        std::memcpy(&id, r[i].args.bytes, 2);
        EXPECT_EQ(id, idOf(9)) << i;
        EXPECT_EQ(r[i].args.bytes[2], expected[i].enclIndex) << i;
        EXPECT_EQ(r[i].args.bytes[3], 3) << i;
    }
}

// The drive of enclosedDrive() comes and then goes; with receptacles its
// address names the enclosure's position and the receptacle of its
// connector (C0.1, receptacle 2), else the enclosure handle and slot.
class HbaEventAddress : public HbaEvents, public ::testing::WithParamInterface<bool> {};

TEST_P(HbaEventAddress, TheAddressOfADriveThatCameOrWentNamesItsReceptacleWhenTheControllerHasThem)
{
    bool receptacles = GetParam();
    json attachments = enclosedDrive();
    if (!receptacles) {
        // Gives the 8 PHYs their connectors, 0 to 3 on C0.0 and 4 to 7 on C0.1, but receptacle 0
        // throughout, which counts as having none.
        json phys = json::array();
        for (int n = 0; n < 8; ++n)
            phys.push_back({{"connector", n < 4 ? "C0.0" : "C0.1"}, {"receptacle", 0}});
        attachments["phys"] = phys;
    }
    startWith(attachments);
    ASSERT_TRUE(byHandle(9));
    // A copy, not a pointer: the drive leaves the topology further down, and its address is still
    // needed for the comparison then.
    ItPdInfo disk = *byHandle(9);
    // With receptacles the enclosure's chassis slot 5 stands in place of its handle 1, and the
    // slot field is 1 in place of the drive's slot 3.
    uint8_t enclIndex = receptacles ? 5 : 1;
    uint8_t slot = receptacles ? 1 : 3;
    std::vector<ZR_EVT_RECORD> added = mapDriver({topologyEvent(40, 9, 0xB0, 1, 2)}, 40);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].code, 247u);
    HlEventPdAddress a = addressOf(added[1]);
    EXPECT_EQ(a.deviceId, disk.DeviceId);
    EXPECT_EQ(a.enclDeviceId, GetEnclByEnclIndex(&cache(), 1)->DeviceId);
    EXPECT_EQ(a.enclIndex, enclIndex);
    EXPECT_EQ(a.slot, slot);
    EXPECT_EQ(a.scsiDevType, 0);
    EXPECT_EQ(a.connectedPorts, 2);
    EXPECT_EQ(a.sasAddr[0], disk.sasAddr);

    json topology = state();
    // The drive has to be out of the topology before the event is mapped, so that the library
    // cannot read it from the controller any more.
    topology["controllers"][0]["drives"] = json::array();
    useTopology(topology);
    std::vector<ZR_EVT_RECORD> removed = mapDriver({topologyEvent(41, 9, 0xB0, 2, 2)}, 41);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[1].code, 248u);
    a = addressOf(removed[1]);
    // The removed drive has no id left, yet its enclosure, slot and SAS address are still reported
    // and must come from what the library kept of it.
    EXPECT_EQ(a.deviceId, 0xFFFF);
    EXPECT_EQ(a.enclDeviceId, GetEnclByEnclIndex(&cache(), 1)->DeviceId);
    EXPECT_EQ(a.enclIndex, enclIndex);
    EXPECT_EQ(a.slot, slot);
    EXPECT_EQ(a.sasAddr[0], disk.sasAddr);
    // The drive has no device page any more, so no port.
    EXPECT_EQ(a.connectedPorts, 0);
}

INSTANTIATE_TEST_SUITE_P(Receptacles, HbaEventAddress, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Valid" : "None"; });

TEST_F(HbaEvents, ATopologyListNamesTheEnclosureUnlessItIsAZonedEnclosuresSecondView)
{
    // One SEP seen under handles 1 and 2; the drive sits in the first.
    auto sep = [](int handle, int sepHandle) {
        return json{{"handle", handle},
                    {"logicalId", "0x5000CCBB00000000"},
                    {"method", 1},
                    {"slots", 4},
                    {"sasAddress", "0x5000CCBB000000F1"},
                    {"sep", {{"handle", sepHandle}, {"phy", 3 + handle}, {"connector", "Z0  "}}}};
    };
    startWith({{"enclosures", {sep(1, 0x40), sep(2, 0x41)}},
               {"drives", {hbaDrive(0, "SAS", {{"handle", 9}, {"enclosureHandle", 1}})}}});
    EXPECT_EQ(isZonedEnclosureHandle(&cache(), 2), 1u);
    EXPECT_EQ(isZonedEnclosureHandle(&cache(), 1), 0u);
    struct Case {
        uint16_t listHandle;
        uint8_t enclIndex;
    };
    // A list with handle 0 names no enclosure, so the drive's own, 1, is used. Handle 2 is the
    // second view and also gives 1. Handle 7 is no zoned view and is reported as it stands.
    for (Case c : {Case{0, 1}, Case{2, 1}, Case{7, 7}}) {
        json event = topologyEvent(60, 9, 0xB0, 1);
        // Decodes the event's text, puts the enclosure handle into byte 0 and encodes it again,
        // since topologyEvent() has no parameter for it.
        std::vector<uint8_t> data(20, 0);
        std::string text = event["data"];
        for (size_t k = 0; k < data.size(); ++k)
            data[k] = static_cast<uint8_t>(std::stoul(text.substr(2 * k, 2), nullptr, 16));
        data[0] = static_cast<uint8_t>(c.listHandle);
        event["data"] = hex(data);
        std::vector<ZR_EVT_RECORD> r = mapDriver({event}, 60);
        ASSERT_EQ(r.size(), 2u) << c.listHandle;
        EXPECT_EQ(r[0].args.bytes[2], c.enclIndex) << c.listHandle;
    }
    // The zoned view's discovery is not an enclosure of its own.
    EXPECT_TRUE(mapDriver({enclosureEvent(61, 2, 1)}, 61).empty());
    std::vector<ZR_EVT_RECORD> found = mapDriver({enclosureEvent(62, 1, 1)}, 62);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, 164u);
    uint16_t id;
    std::memcpy(&id, found[0].args.bytes, 2);
    EXPECT_EQ(id, GetEnclByEnclIndex(&cache(), 1)->DeviceId);
}

TEST_F(HbaEvents, ALostEnclosureIsFoundAmongTheRemovedDevicesByEitherPath)
{
    auto sep = [](int handle, int sepHandle, const char* connector, const char* address) {
        return json{{"handle", handle},
                    {"logicalId", "0x5000CCAA00000000"},
                    {"method", 1},
                    {"slots", 4},
                    {"sasAddress", address},
                    {"sep", {{"handle", sepHandle}, {"phy", 3 + handle}, {"connector", connector}}}};
    };
    // The same logical id with different SAS addresses and connectors: two paths to one enclosure,
    // which keep their own device ids and indices.
    json first = sep(1, 0x40, "PA  ", "0x5000CCAA000000F1");
    json second = sep(2, 0x41, "PB  ", "0x5000CCAA000000F2");
    startWith({{"enclosures", {first, second}}, {"drives", json::array()}});
    // Both ids are read before the topology changes, as the first path cannot be looked up this
    // way once it is gone.
    uint16_t firstId = GetEnclByEnclIndex(&cache(), 1)->DeviceId;
    uint16_t secondId = GetEnclByEnclIndex(&cache(), 2)->DeviceId;
    // The first path goes; the event names it, then the second path.
    json topology = state();
    topology["controllers"][0]["enclosures"] = json::array({second});
    useTopology(topology);
    struct Case {
        uint32_t seq;
        uint16_t handle;
        uint16_t deviceId;
        uint8_t enclIndex;
    };
    for (Case c : {Case{70, 1, firstId, 1}, Case{71, 2, secondId, 2}}) {
        std::vector<ZR_EVT_RECORD> r = mapDriver({enclosureEvent(c.seq, c.handle, 2)}, c.seq);
        ASSERT_EQ(r.size(), 1u) << c.handle;
        EXPECT_EQ(r[0].code, 166u);
        uint16_t id;
        std::memcpy(&id, r[0].args.bytes, 2);
        EXPECT_EQ(id, c.deviceId) << c.handle;
        EXPECT_EQ(r[0].args.bytes[2], c.enclIndex) << c.handle;
    }
    // Handle 2 is still in the topology and keeps its index, although an event reported it lost.
    // Handle 1 is gone, and an unknown handle gives 0.
    EXPECT_EQ(GetEnclosureIndex(kFirst, 2), 2);
    EXPECT_EQ(GetEnclosureIndex(kFirst, 1), 0);
}

TEST_F(HbaEvents, PciePortsThatComeAndGoAreFoundByTheirHandle)
{
    startWith({});
    // Like the SAS list, with the count at byte 8, the port at byte 9 and the entry from byte 12,
    // here handle 12. The status is at byte 14, where the SAS entry has its rate.
    auto pcie = [](uint8_t status) {
        std::vector<uint8_t> data(20, 0);
        data[8] = 1;
        data[9] = 4;
        data[12] = 12;
        data[14] = status;
        return json{{"type", 0x32}, {"seq", 9}, {"data", hex(data)}};
    };
    std::vector<ZR_EVT_RECORD> added = mapDriver({pcie(1)}, 9);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].code, 91u);
    uint16_t id;
    std::memcpy(&id, added[0].args.bytes, 2);
    // 0xFFFF would mean that the handle was not found among the devices.
    EXPECT_NE(id, 0xFFFF);
    EXPECT_EQ(added[1].code, 247u);
    // Status 4 is neither a coming nor a going, so it gives no record.
    EXPECT_TRUE(mapDriver({pcie(4)}, 9).empty());
}

TEST_F(HbaEvents, LinkRateChangesByNibble)
{
    startWith({});
    struct Case {
        uint8_t rate;
        uint32_t code;
    };
    // The high nibble is the new rate, the low one the rate before. 0x0A and 0x7A fall from A to 0
    // or 7 and are a lost link, 0xA0 rises from 0 to A and is a restored one. 0xAA has no change
    // and 0x70 goes from 0 to 7, which is no link in either, so they give no record; code 0 stands
    // for that.
    for (Case c : {Case{0x0A, 223}, Case{0x7A, 223}, Case{0xA0, 224}, Case{0xAA, 0}, Case{0x70, 0}}) {
        std::vector<ZR_EVT_RECORD> r = mapDriver({topologyEvent(7, 9, c.rate, 3, 2)}, 7);
        if (c.code == 0) {
            EXPECT_TRUE(r.empty()) << int(c.rate);
            continue;
        }
        ASSERT_EQ(r.size(), 1u) << int(c.rate);
        EXPECT_EQ(r[0].code, c.code);
        EXPECT_STREQ(r[0].description, c.code == 223 ? "SAS wide port 0 lost link on PHY 2"
                                                     : "SAS wide port 0 restored link on PHY 2");
    }
}

TEST_F(HbaEvents, DiscoveryErrorsByTheirFirstBit)
{
    startWith({});
    // 0x0C has bits 0x04 and 0x08 set. The lower one decides and gives a single record; 0x08
    // alone, below, gives none.
    std::vector<ZR_EVT_RECORD> r = mapDriver({discoveryEvent(3, 0x0C)}, 3);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 121u);
    EXPECT_TRUE(mapDriver({discoveryEvent(3, 0x08)}, 3).empty());
}

TEST_F(HbaEvents, AResetIsDescribedWithItsReasonAsItsType)
{
    startWith({});
    std::vector<uint8_t> data(8, 0);
    // The reason, which has to come back in the text as "Type 08".
    data[2] = 8;
    data[6] = 12;
    std::vector<ZR_EVT_RECORD> r = mapDriver({{{"type", 0x30}, {"seq", 5}, {"data", hex(data)}}}, 5);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 268u);
    EXPECT_NE(std::string(r[0].description).find("reset (Type 08)"), std::string::npos) << r[0].description;
}

TEST_F(HbaEvents, WaitingEventsReachANewRegistrationOnItsThread)
{
    startWith({{"events", logOf({{100, 1, 2}, {101, 2, 22}})}});
    HL_REG_AEN_OUTPUT_S out{};
    ASSERT_EQ(registerFor({{kFirst, 0xFFFF, 1}}, &out), 0u);
    std::vector<HL_AEN_EVENT_DATA_S> got = seenAtLeast(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].evtDetail.code, 20u);
    // The flags differ with the source of the event: 0 for this one from the firmware log, 1 for
    // the driver's event in the hot-plug test, 3 for those of the enclosure monitor.
    EXPECT_EQ(got[0].flags, 0);
    EXPECT_EQ(got[0].regId, out.regId);
    // A registration whose callback is running refuses to go.
    waitForDeliveryEnd(HlRegistration().processors[1]);
    EXPECT_EQ(unregister(out.regId), 0u);
}

// The drive arrives in the state; the firmware reports it in the driver's
// event page and the driver announces it: through the management
// interface's callback, or through the control device's poll.
class HbaHotPlug : public HbaEvents, public ::testing::WithParamInterface<bool> {};

TEST_P(HbaHotPlug, AHotPluggedDriveReachesTheCallbackWhileInTheCache)
{
    bool management = GetParam();
    json attachments = defaultAttachments();
    // The parameter chooses the road: with the management interface the driver calls back, without
    // it the control device is polled.
    start(attachments, {}, {{"managementInterface", management}});
    HL_REG_AEN_OUTPUT_S out{};
    ASSERT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out), 0u);
    json topology = state();
    json& c = topology["controllers"][0];
    c["drives"].push_back(hbaDrive(4, "SAS", {{"handle", 13}, {"phy", 3}}));
    useTopology(topology);
    // The announcement comes with the driver's next answer.
    ZR_EVT_LOG_INFO info{};
    ASSERT_EQ(send(HL_EVENT_CMD_TYPE, 0, kFirst, &info, sizeof info), 0u);
    // The insertion and its address record are awaited together. The wait may run out, so the size
    // is checked before the first event is read.
    std::vector<HL_AEN_EVENT_DATA_S> got = seenAtLeast(2);
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(std::string(got[0].evtDetail.description).rfind("Inserted: PD ", 0), 0u)
        << got[0].evtDetail.description;
    EXPECT_EQ(got[0].flags, 1);
    {
        std::lock_guard<std::mutex> hold(seenLock);
        // The cache must be brought up to date before the event is delivered, so that a callback
        // can look up the drive it is told about. The lock is needed because the library's threads
        // are still running.
        EXPECT_TRUE(cachedWhenSeen[0]);
    }
    // The event came by the road under test, and was announced once.
    EXPECT_EQ(traced(management ? "call=cb24" : "call=host:poll"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Roads, HbaHotPlug, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Management" : "ControlDevice"; });

TEST_F(HbaEvents, TheEnclosureMonitorDeliversEnclosureEventsAndStopsAtClose)
{
    // Written before the start, so that the library finds the polling interval when it comes up.
    writeIni("DEBUGLEVEL=2\nENCLOSUREPOLLING=10\n");
    // Its one element of type 3 is fan 0. Of the four statuses the last, 01000041, differs from
    // the others and brings the failure that the test waits for.
    json enclosure = {{"handle", 2},
                      {"logicalId", "0x5000CCAA00000000"},
                      {"method", 1},
                      {"slots", 4},
                      {"sasAddress", "0x5000CCAA000000F1"},
                      {"sep", {{"handle", 0x40}, {"phy", 5}}},
                      {"ses",
                       {{"elements",
                         {{{"type", 3},
                           {"count", 1},
                           {"status", {json::array({"01000001", "01000001", "01000001", "01000041"})}}}}}}}};
    json attachments = defaultAttachments();
    // Appended to the defaults and started directly, as startWith() would replace the whole list
    // of enclosures.
    attachments["enclosures"].push_back(enclosure);
    start(attachments);
    HL_REG_AEN_OUTPUT_S out{};
    ASSERT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out), 0u);
    // Looks for the code and not for a number of events, because others may be delivered before
    // the failure.
    auto failed = [](const std::vector<HL_AEN_EVENT_DATA_S>& events) {
        for (const HL_AEN_EVENT_DATA_S& e : events)
            if (e.evtDetail.code == 0xA8)
                return true;
        return false;
    };
    std::vector<HL_AEN_EVENT_DATA_S> got = seenWhen(failed);
    ASSERT_TRUE(failed(got));
    for (const HL_AEN_EVENT_DATA_S& e : got)
        if (e.evtDetail.code == 0xA8) {
            EXPECT_EQ(e.flags, 3);
            EXPECT_STREQ(e.evtDetail.description, "Enclosure 2 fan 0 failed");
        }
    // The library is closed while the monitor is at work, so its thread must be woken and ended,
    // not left to its next poll. TearDown() closes once more.
    EXPECT_EQ(close(), 0u);
    EXPECT_EQ(HlRunningEventThreads(), 0u);
}

// With a sleep scale of 0 the monitor still waits between its polls: during a
// command of a second it reads the driver's events a few times, not in a loop.
TEST_F(HbaEvents, TheEnclosureMonitorWaitsBetweenPollsAtAScaleOfZero)
{
    writeIni("ENCLOSUREPOLLING=10\n");
    // The monitor runs from the start to the close, however long a loaded
    // machine takes for either.
    auto started = std::chrono::steady_clock::now();
    startWith(nullptr);
    HL_REG_AEN_OUTPUT_S out{};
    ASSERT_EQ(registerFor({{kFirst, 0xFFFF, 0}}, &out), 0u);
    // The registration's own reads of the driver's events are not the monitor's.
    size_t registered = traced("call=cb21");
    auto begin = std::chrono::steady_clock::now();
    size_t requests = 0;
    // Keeps the controller busy with commands for a second while the monitor runs beside them.
    while (std::chrono::steady_clock::now() - begin < std::chrono::seconds(1)) {
        ZR_CTRL_INFO info{};
        ASSERT_EQ(send(HL_CTRL_CMD_TYPE, 0, kFirst, &info, sizeof info), 0u);
        ++requests;
    }
    // Closed before the count is read, so no further poll can be added, and the measured time
    // covers the monitor's whole life.
    EXPECT_EQ(close(), 0u);
    auto closed = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(closed - started).count();
    // A round is a wait for events, a poll and a wait for the next round, each
    // wait at least a tenth of a second: a poll starts at most every 200 ms.
    size_t rounds = traced("call=cb21") - registered;
    EXPECT_GE(rounds, 1u);
    // At 1100 ms the limit is 1 + 1100 / 200 = 6, the 1 being for a poll at the very start. As the
    // time is measured, a slow machine raises the limit with it.
    EXPECT_LE(rounds, static_cast<size_t>(1 + elapsed / 200))
        << requests << " requests in " << elapsed << " ms";
}
