// The diagnostic-buffer requests 1/52 to 1/58 against the simulated
// driver's buffers and trigger tables: registration with default ids and
// size adoption, the query forms, a read in 64 KiB pieces, release,
// unregistration, triggers, the capability bits and the size minimums.
#include "HbaDevicesFixture.h"
#include "hba/library/HlDiagBuffer.h"
#include "records/mpi/ItDiagRecords.h"

namespace {

using nlohmann::json;

// The helpers all address the controller kFirst. What the driver holds is checked through
// buffers(), which reads the state afresh on each call, so compare against a new call after each
// request.
class HbaDiagBuffer : public HbaDevicesTest {
protected:
    // The patch is merged key by key over the default attachments, so a test names only what
    // differs. The trace is cleared last, so later counts hold the test's own requests and not the
    // calls of the start.
    void startWith(const json& extra = json::object())
    {
        json attachments = defaultAttachments();
        attachments.merge_patch(extra);
        start(attachments);
        clearTrace();
    }
    template <typename Record>
    uint32_t request(uint8_t cmd, Record* record, uint32_t size = sizeof(Record))
    {
        return send(HL_CTRL_CMD_TYPE, cmd, kFirst, record, size);
    }
    // The record goes both ways: a requested size of 0 can come back as the size adopted. It is
    // copied to out whatever the status, so check the status before using it.
    uint32_t registerBuffer(uint8_t type, uint32_t size, uint32_t uniqueId = 0,
                            HlDiagRegisterRecord* out = nullptr)
    {
        HlDiagRegisterRecord r{};
        r.bufferType = type;
        r.requestedSize = size;
        r.uniqueId = uniqueId;
        r.diagnosticFlags = 0x11;
        uint32_t status = request(54, &r);
        if (out)
            *out = r;
        return status;
    }
    // The empty object as default lets a test ask contains() even when the controller has no
    // buffers listed.
    json buffers() { return state()["controllers"][0].value("diagBuffers", json::object()); }
};

TEST_F(HbaDiagBuffer, EachEntryChecksItsRecordSize)
{
    startWith();
    std::vector<uint8_t> record(128, 0);
    struct Case {
        uint8_t cmd;
        uint32_t minimum;
    } cases[] = {{52, 112}, {53, 24}, {54, 108}, {55, 20}, {56, 8}, {57, 8}, {58, 20}};
    // The 128 bytes cover the largest minimum, 112. For request 54, 107 bytes give 0x800C and 108
    // get past the size check; the zeroed record may still be refused there for another reason, so
    // only 0x800C is ruled out.
    for (const Case& c : cases) {
        EXPECT_EQ(send(HL_CTRL_CMD_TYPE, c.cmd, kFirst, record.data(), c.minimum - 1), 0x800Cu) << int(c.cmd);
        EXPECT_NE(send(HL_CTRL_CMD_TYPE, c.cmd, kFirst, record.data(), c.minimum), 0x800Cu) << int(c.cmd);
        // With enough length but no record, the status is 0x8121, not that of a short record.
        EXPECT_EQ(send(HL_CTRL_CMD_TYPE, c.cmd, kFirst, nullptr, c.minimum), 0x8121u) << int(c.cmd);
    }
}

TEST_F(HbaDiagBuffer, RegisteringUsesTheDefaultIdOfTheType)
{
    startWith();
    // No unique id is passed, so the record carries 0 and the library fills in the default base
    // plus 1 for a snapshot.
    ASSERT_EQ(registerBuffer(IT_DIAG_SNAPSHOT, 0x200000), 0u);
    EXPECT_EQ(buffers()["snapshot"]["uniqueId"], IT_DIAG_DEFAULT_UNIQUE_ID + 1);
    EXPECT_EQ(buffers()["snapshot"]["size"], 0x200000);
    EXPECT_EQ(buffers()["snapshot"]["diagnosticFlags"], 0x11);
    // The query of the type answers what is registered.
    HlDiagQueryRecord q{};
    q.bufferType = IT_DIAG_SNAPSHOT;
    ASSERT_EQ(request(52, &q), 0u);
    EXPECT_EQ(q.totalSize, 0x200000u);
    EXPECT_EQ(q.uniqueId, IT_DIAG_DEFAULT_UNIQUE_ID + 1);
    // Release and unregister name the buffer by the same default.
    HlDiagIdRecord id{IT_DIAG_SNAPSHOT, {}, 0};
    ASSERT_EQ(request(57, &id), 0u);
    // Releasing sets condition bits but keeps the buffer registered; only request 56 removes the
    // entry, and a second 56 then finds nothing and gives 0x8017.
    EXPECT_EQ(buffers()["snapshot"]["releasedCondition"], IT_DIAG_RELEASED | IT_DIAG_RELEASED_BY_USER);
    ASSERT_EQ(request(56, &id), 0u);
    EXPECT_FALSE(buffers().contains("snapshot"));
    EXPECT_EQ(request(56, &id), 0x8017u);
}

TEST_F(HbaDiagBuffer, ARegisteredSizeIsAdoptedOrMustMatch)
{
    // The buffer is in the driver's state before the library starts, so its size of 0x40000 can
    // only come from there when a request with size 0 returns it.
    startWith({{"diagBuffers", {{"trace", {{"uniqueId", 7}, {"size", 0x40000}}}}}});
    HlDiagRegisterRecord r{};
    ASSERT_EQ(registerBuffer(IT_DIAG_TRACE, 0, 7, &r), 0u);
    EXPECT_EQ(r.requestedSize, 0x40000u);
    // 0x20000 is 131072 and 0x40000 is 262144, the two numbers in the log line. A differing size
    // is refused, not taken as a resize.
    EXPECT_EQ(registerBuffer(IT_DIAG_TRACE, 0x20000, 7), 0x8121u);
    EXPECT_NE(
        log().find("Size mis-match between user provided size [131072] and registered buffer size [262144]"),
        std::string::npos);
    // Nothing registered of the type: a size is needed.
    EXPECT_EQ(registerBuffer(IT_DIAG_EXTENDED, 0), 0x8121u);
    EXPECT_NE(log().find("User provided BufferSize is zero"), std::string::npos);
}

TEST_F(HbaDiagBuffer, AReadTravelsIn64KiBPieces)
{
    startWith();
    ASSERT_EQ(registerBuffer(IT_DIAG_TRACE, 0x30000), 0u);
    clearTrace();
    // 0x25000 bytes split into 0x10000, 0x10000 and 0x5000, hence three driver calls. The 0xEE
    // fill shows which bytes a read has left alone.
    std::vector<uint8_t> data(0x25000, 0xEE);
    HlDiagReadRecord r{};
    r.bufferType = IT_DIAG_TRACE;
    r.length = 0x25000;
    r.destination = reinterpret_cast<uintptr_t>(data.data());
    ASSERT_EQ(request(55, &r), 0u);
    EXPECT_EQ(traced("call=cb34"), 3u);
    // The simulated buffer's byte k is k + k / 256.
    for (uint32_t k : {0u, 0x1FFu, 0xFFFFu, 0x10000u, 0x1ABCDu, 0x20000u, 0x24FFFu})
        EXPECT_EQ(data[k], static_cast<uint8_t>(k + k / 256)) << std::hex << k;
    // Past the buffer's end the driver refuses, and the pieces read stay.
    std::vector<uint8_t> more(0x31000, 0xEE);
    // The buffer ends at 0x30000, so three full pieces succeed and the fourth, for the last 0x1000
    // bytes, fails. A caller that gets 0x8017 may thus have a partly filled destination.
    r.length = 0x31000;
    r.destination = reinterpret_cast<uintptr_t>(more.data());
    EXPECT_EQ(request(55, &r), 0x8017u);
    // 0x2FFFF + 0x2FF is 0x302FE, whose low byte 0xFE differs from the fill, so the third piece
    // was really copied.
    EXPECT_EQ(more[0x2FFFF], static_cast<uint8_t>(0x2FFFF + 0x2FF));
    EXPECT_EQ(more[0x30000], 0xEE);
    r.length = 0;
    EXPECT_EQ(request(55, &r), 0x8121u);
}

TEST_F(HbaDiagBuffer, WithoutTheCapabilityBitOnlyTriggersAnswer)
{
    startWith({{"iocFacts", {{"iocCapabilities", 0x30}}}});
    HlDiagQueryRecord q{};
    HlDiagExtQueryRecord x{};
    HlDiagIdRecord id{};
    std::vector<uint8_t> data(16);
    HlDiagReadRecord r{};
    // A length of 0 would be refused with 0x8121, so the read gets a real length and destination
    // to leave the capability as the reason.
    r.length = 16;
    r.destination = reinterpret_cast<uintptr_t>(data.data());
    EXPECT_EQ(request(52, &q), 0x8120u);
    EXPECT_EQ(request(53, &x), 0x8120u);
    EXPECT_EQ(registerBuffer(IT_DIAG_TRACE, 0x20000), 0x8120u);
    EXPECT_EQ(request(55, &r), 0x8120u);
    EXPECT_EQ(request(56, &id), 0x8120u);
    EXPECT_EQ(request(57, &id), 0x8120u);
    id.bufferType = 3;
    EXPECT_EQ(request(57, &id), 0x8120u);
    // The search text is a prefix that also matches cb34, the read call, so the refusals came
    // before any such driver call.
    EXPECT_EQ(traced("call=cb3"), 0u);
    uint8_t master[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    HlDiagTriggerRecord t{IT_TRIGGER_MASTER, 0, sizeof master, reinterpret_cast<uintptr_t>(master)};
    EXPECT_EQ(request(58, &t), 0u);
}

TEST_F(HbaDiagBuffer, TheExtendedQueryNeedsTheDriversSupport)
{
    // The seeded numbers come back as the named values: condition 4 as released by trigger,
    // trigger type 2 as an event trigger.
    startWith({{"diagBuffers",
                {{"trace",
                  {{"uniqueId", IT_DIAG_DEFAULT_UNIQUE_ID},
                   {"size", 0x40000},
                   {"releasedCondition", 4},
                   {"triggerType", 2},
                   {"triggerInfo", {0x1234, 0x5678}}}}}}});
    HlDiagExtQueryRecord x{};
    x.uniqueId = IT_DIAG_DEFAULT_UNIQUE_ID;
    EXPECT_EQ(request(53, &x), 0x8166u);
    EXPECT_NE(log().find("This driver does not support additional query status 0x8166"), std::string::npos);

    // The driver's capability is changed in the state without another init, and the same record
    // then succeeds, so the support is not fixed at the first refusal.
    json topology = state();
    topology["controllers"][0]["adapter"] = {{"driverCapabilities", 2}};
    useTopology(topology);
    ASSERT_EQ(request(53, &x), 0u);
    EXPECT_EQ(x.releasedCondition, IT_DIAG_RELEASED_BY_TRIGGER);
    EXPECT_EQ(x.triggerType, IT_TRIGGER_EVENT);
    EXPECT_EQ(x.triggerInfo[0], 0x1234u);
    EXPECT_EQ(x.uniqueId, IT_DIAG_DEFAULT_UNIQUE_ID);
}

TEST_F(HbaDiagBuffer, TriggersAreSetAndReadBackWithinTheirRecord)
{
    startWith();
    // The bytes run from 1 to 164 and none is zero, so a read that filled nothing could not match
    // in the zeroed buffer.
    std::vector<uint8_t> data(164);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    // The second field picks the direction: 0 sets the trigger, 1 reads it back.
    HlDiagTriggerRecord set{IT_TRIGGER_SCSI_SENSE, 0, 164, reinterpret_cast<uintptr_t>(data.data())};
    ASSERT_EQ(request(58, &set), 0u);
    std::vector<uint8_t> back(164, 0);
    HlDiagTriggerRecord read{IT_TRIGGER_SCSI_SENSE, 1, 164, reinterpret_cast<uintptr_t>(back.data())};
    ASSERT_EQ(request(58, &read), 0u);
    EXPECT_EQ(back, data);
    // More than the record holds, or no data for a typed trigger.
    data.resize(165);
    HlDiagTriggerRecord tooLong{IT_TRIGGER_MPI, 0, 165, reinterpret_cast<uintptr_t>(data.data())};
    EXPECT_EQ(request(58, &tooLong), 0x8121u);
    HlDiagTriggerRecord none{IT_TRIGGER_EVENT, 0, 8, 0};
    EXPECT_EQ(request(58, &none), 0x8121u);
    // Only the set and the read reached the driver; the 165-byte record and the one without data
    // were refused before the call.
    EXPECT_EQ(traced("call=cb28"), 2u);
}

TEST_F(HbaDiagBuffer, TheControlDeviceRoadHasNoDiagnosticRequests)
{
    // The host setting is the third argument of start(), which startWith() does not pass on. Here
    // even the trigger request fails, though it works without the capability bit.
    start(defaultAttachments(), {}, {{"managementInterface", false}});
    HlDiagQueryRecord q{};
    EXPECT_EQ(request(52, &q), 0x8017u);
    uint8_t master[4] = {1, 2, 3, 4};
    HlDiagTriggerRecord t{IT_TRIGGER_MASTER, 0, sizeof master, reinterpret_cast<uintptr_t>(master)};
    EXPECT_EQ(request(58, &t), 0x8017u);
}

// The check works on the record's bytes alone, so it needs no fixture and no started library.
TEST(HbaDiagBufferSizes, TheSizeCheck)
{
    struct Case {
        uint8_t type;
        uint32_t size;
        uint32_t status;
    } cases[] = {
        {0, 0, 0},        {0, 0x1FFFF, 0x8121},  {0, 0x20002, 0x8121}, {0, 0x20000, 0}, {1, 0x1FFFFC, 0x8121},
        {1, 0x200000, 0}, {2, 0x400400, 0x8121}, {2, 0x400000, 0}};
    // Size 0 passes here because registration decides whether it can be adopted. 0x20002 is above
    // type 0's accepted 0x20000 and still fails, as does 0x400400 for type 2, so being large
    // enough does not suffice.
    for (const Case& c : cases) {
        // The check reads the type from byte 0 and the 32-bit size from byte 4; the bytes between
        // stay zero.
        uint8_t record[8] = {c.type};
        std::memcpy(record + 4, &c.size, sizeof c.size);
        EXPECT_EQ(DiagBufferSizeCheck(record), c.status) << int(c.type) << " " << std::hex << c.size;
    }
}

}  // namespace
