// The certificate-slot DCMDs of an IT controller (signing request, chain
// import with seal, invalidation) as Tool Box requests of the security
// tool, against the simulated controller's slots.
#include "HbaDevicesFixture.h"
#include "hba/library/HlPages.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mpi/MpiSecurityTool.h"

namespace {

using nlohmann::json;

// Drives the certificate-slot commands and the pages that describe the slots, and checks them by
// returned status, by the bytes in the caller's record, by the traced Tool Box request and by the
// simulated controller's state. startWith() has to run before a test sends anything: it puts the
// slot layout into the topology, starts the library and clears the trace. The record builders
// write raw bytes at fixed offsets, and dcmd() sends them. An imported chain or a seal lives on in
// the simulated state, where slotOf() finds it, and later steps of a test build on it.
class HbaSpdm : public HbaDevicesTest {
protected:
    void startWith(const json& platform, const std::vector<json>& faults = {})
    {
        json attachments = defaultAttachments();
        attachments["platformSecurity"] = platform;
        start(attachments, faults);
        // Requests sent while starting must not count, as several tests expect exactly one request
        // or none.
        clearTrace();
    }
    // The four masks all differ, so a swap of groups or of base and hash would show.
    static json twoGroups()
    {
        return {
            {"slotGroups", 2},
            {"slotsPerGroup", 4},
            {"groups", {{{"baseMask", 0x10}, {"hashMask", 0x2}}, {{"baseMask", 0x80}, {"hashMask", 0x4}}}}};
    }
    static std::vector<uint8_t> csrRecord(uint8_t group, uint8_t slot, const std::string& subject)
    {
        std::vector<uint8_t> record(sizeof(ZR_CTRL_PSEC_CSR_REQ_RES), 0);
        record[0] = group;
        record[1] = slot;
        // These are the first group's masks whatever group is asked for. The export test uses
        // group 1 and still expects param=0x10,0x2, which shows that the masks sent come from the
        // record.
        uint32_t masks[2] = {0x10, 0x2};
        std::memcpy(record.data() + 8, masks, sizeof masks);
        // The length counts the closing zero, which the zeroed record supplies: "CN=host" has 7
        // characters and is sent as out=8.
        uint16_t length = static_cast<uint16_t>(subject.size() + 1);
        std::memcpy(record.data() + 16, &length, sizeof length);
        // The subject field runs from 24 up to the answer's length at 280, so a subject passed
        // here must fit in 256 bytes.
        std::memcpy(record.data() + 24, subject.data(), subject.size());
        return record;
    }
    static std::vector<uint8_t> chainRecord(uint8_t group, uint8_t slot, uint8_t flags,
                                            std::vector<uint8_t> chain = {0x30, 0x82, 0x01, 0x0A, 0x02})
    {
        // The record has no length for the chain. The bytes after it stay zero, and the import
        // test shows that they do not become part of the stored chain.
        std::vector<uint8_t> record(sizeof(ZR_CTRL_PSEC_CER_CHAIN_REQ), 0);
        record[0] = group;
        record[1] = slot;
        record[2] = flags;
        std::copy(chain.begin(), chain.end(), record.begin() + 8);
        return record;
    }
    uint32_t invalidate(uint8_t group, uint8_t slot, uint32_t length = 8)
    {
        // The record is 8 bytes long, so a length passed by a caller must not be larger.
        std::vector<uint8_t> record = {group, slot, ZR_PSEC_SLOT_INVALIDATE, 0, 0, 0, 0, 0};
        return dcmd(ZR_DCMD_CTRL_PSEC_SLOT_MGMT, record.data(), length);
    }
    json slotOf(uint8_t group, uint8_t slot)
    {
        // A controller state without a "slots" list gives an empty array here and so no match.
        for (const json& s : state()["controllers"][0]["platformSecurity"].value("slots", json::array()))
            if (s["group"] == group && s["slot"] == slot)
                return s;
        // A null value stands for a slot without an entry. Calling value() on it throws, so a test
        // that does so also needs the entry to exist.
        return json();
    }
};

TEST_F(HbaSpdm, PageFiftyDescribesTheSlotGroups)
{
    startWith(twoGroups());
    std::vector<uint8_t> record;
    ASSERT_EQ(configPage(MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_EXT_MANUFACTURING, 50, 176, &record), 0u);
    // The offsets below count from the page itself, behind the library's own header.
    const uint8_t* page = record.data() + kZrConfigPageHeaderSize;
    EXPECT_EQ(page[8], 2);
    EXPECT_EQ(page[9], 4);
    uint32_t masks[4] = {};
    std::memcpy(&masks[0], page + 16, 8);
    // The groups' entries lie 20 bytes apart, so the second pair of masks is at 16 + 20 = 36.
    std::memcpy(&masks[2], page + 36, 8);
    EXPECT_EQ(masks[0], 0x10u);
    EXPECT_EQ(masks[1], 0x2u);
    EXPECT_EQ(masks[2], 0x80u);
    EXPECT_EQ(masks[3], 0x4u);
}

TEST_F(HbaSpdm, ShortRecordsAndMissingBuffersSendNothing)
{
    startWith(twoGroups());
    // Sized for the largest of the three records, so every length in the table is backed by real
    // memory.
    std::vector<uint8_t> buffer(sizeof(ZR_CTRL_PSEC_CER_CHAIN_REQ), 0);
    struct Case {
        uint32_t opcode;
        uint32_t length;
        bool withBuffer;
        uint32_t status;
    } cases[] = {
        {ZR_DCMD_CTRL_PSEC_CSR, 1311, true, 0x800C},
        {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, 4103, true, 0x800C},
        {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, 7, true, 0x800C},
        {ZR_DCMD_CTRL_PSEC_CSR, 1312, false, 0x800B},
        {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, 4104, false, 0x800B},
        {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, 8, false, 0x800B},
    };
    // The first three rows are one byte short of their records (1312, 4104 and 8 bytes); the last
    // three have the full length but no buffer, which gives a status of its own.
    for (const Case& c : cases)
        EXPECT_EQ(dcmd(c.opcode, c.withBuffer ? buffer.data() : nullptr, c.length), c.status)
            << std::hex << c.opcode << " " << c.length;
    EXPECT_EQ(traced("func=0x17"), 0u);
    // The log gives the lengths in hex: 1311 is 0x51f and 1312 is 0x520.
    EXPECT_NE(log().find("ExportCSR: dataTransferLength (0x51f) < ZR_CTRL_PSEC_CSR_REQ_RES (0x520)"),
              std::string::npos);
}

TEST_F(HbaSpdm, ASubjectLongerThanItsFieldIsRefused)
{
    startWith(twoGroups());
    std::vector<uint8_t> record = csrRecord(0, 1, "CN=x");
    // 257 is the first length beyond the 256-byte field, 0xFFFF the largest the 16-bit length can
    // hold.
    for (uint16_t length : {uint16_t{257}, uint16_t{0xFFFF}}) {
        std::memcpy(record.data() + 16, &length, sizeof length);
        EXPECT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CSR, record.data(), 1312), 0x800Cu) << length;
    }
    EXPECT_EQ(traced("func=0x17"), 0u);
    // The limit itself is accepted. The text is still "CN=x", but out=256 shows that the length
    // field decides how much is sent.
    uint16_t full = 256;
    std::memcpy(record.data() + 16, &full, sizeof full);
    EXPECT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CSR, record.data(), 1312), 0u);
    EXPECT_EQ(traced("tool=9 op=1 group=0 slot=1 param=0x10,0x2 out=256 in=1024"), 1u);
}

TEST_F(HbaSpdm, ExportCopiesTheSigningRequestAndLeavesTheRestOfTheRecord)
{
    json platform = twoGroups();
    std::string csr;
    // The state holds the request as hex text, so 1400 characters stand for 700 bytes of 0xAB.
    for (int i = 0; i < 700; ++i)
        csr += "AB";
    platform["slots"] = {{{"group", 1}, {"slot", 2}, {"csr", csr}}};
    startWith(platform);
    std::vector<uint8_t> record = csrRecord(1, 2, "CN=host");
    // The answer's area is filled with a marker so that bytes the command leaves alone can be told
    // from bytes it wrote.
    std::fill(record.begin() + 288, record.end(), 0xEE);
    ASSERT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CSR, record.data(), 1312), 0u);
    uint16_t length = 0;
    std::memcpy(&length, record.data() + 280, sizeof length);
    EXPECT_EQ(length, 700);
    EXPECT_EQ(record[288], 0xAB);
    EXPECT_EQ(record[288 + 699], 0xAB);
    // The reply buffer is 1024 bytes, which would reach the end of the record (288 + 1024 = 1312),
    // but just the 700 bytes reported are copied: 988 is the first one left as it was.
    EXPECT_EQ(record[288 + 700], 0xEE);
    EXPECT_EQ(record[1311], 0xEE);
    EXPECT_EQ(traced("tool=9 op=1 group=1 slot=2 param=0x10,0x2 out=8 in=1024"), 1u);

    // Without a request of its own the slot answers one naming the subject.
    record = csrRecord(0, 3, "CN=other");
    ASSERT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CSR, record.data(), 1312), 0u);
    // The record was built anew with zeros, so the text ends at the first byte the answer did not
    // write.
    std::string text(reinterpret_cast<const char*>(record.data() + 288));
    EXPECT_EQ(text, "CSR group 0 slot 3 subject CN=other");
}

TEST_F(HbaSpdm, ImportSealsOnlyWithBitZeroAndSealedSlotsStayAsTheyAre)
{
    startWith(twoGroups());
    // Flag 0x02 leaves bit 0 clear and is sent as 0x0, and 0x03 below is sent as 0x1: bit 1 does
    // not reach the controller.
    std::vector<uint8_t> record = chainRecord(0, 1, 0x02);
    ASSERT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CERT_CHAIN, record.data(), 4104), 0u);
    EXPECT_EQ(traced("tool=9 op=2 group=0 slot=1 param=0x0,0x0 out=4096 in=0"), 1u);
    EXPECT_EQ(slotOf(0, 1)["chain"], "3082010A02");
    EXPECT_EQ(slotOf(0, 1)["sealed"], false);

    record = chainRecord(0, 2, 0x03);
    ASSERT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CERT_CHAIN, record.data(), 4104), 0u);
    EXPECT_EQ(traced("tool=9 op=2 group=0 slot=2 param=0x1,0x0"), 1u);
    EXPECT_EQ(slotOf(0, 2)["sealed"], true);

    // The slot's security page now holds the chain and its flags.
    uint8_t* page = static_cast<uint8_t*>(std::malloc(MPI_SECURITY_PAGE0_SIZE));
    ASSERT_EQ(GetSecurityPage0(kFirst, &page, 0, 2), 0u);
    uint16_t length = 0;
    std::memcpy(&length, page + 10, sizeof length);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(page[12], 0x05);
    EXPECT_EQ(page[168], 0x30);
    std::free(page);

    // The first row relies on slot 2 having been sealed above. Slot 3 was never filled, so its two
    // refusals come from the chain's content, and group 2 does not exist among groups 0 and 1.
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        uint32_t status;
    } refusals[] = {
        {"sealed slot", chainRecord(0, 2, 0x00), 0x40C2},
        {"not a certificate", chainRecord(0, 3, 0x00, {0x01, 0x02}), 0x40C0},
        {"empty chain", chainRecord(0, 3, 0x00, {}), 0x40C0},
        {"no such slot", chainRecord(2, 0, 0x00), 0x4007},
    };
    for (Case& c : refusals)
        EXPECT_EQ(dcmd(ZR_DCMD_CTRL_PSEC_CERT_CHAIN, c.record.data(), 4104), c.status) << c.name;
    // A seal holds against invalidation as well, with the same status as for an import, and the
    // chain is still there afterwards.
    EXPECT_EQ(invalidate(0, 2), 0x40C2u);
    EXPECT_EQ(slotOf(0, 2)["chain"], "3082010A02");
}

TEST_F(HbaSpdm, InvalidateEmptiesTheSlot)
{
    json platform = twoGroups();
    platform["slots"] = {{{"group", 1}, {"slot", 0}, {"chain", "3003020101"}}};
    startWith(platform);
    uint8_t* page = static_cast<uint8_t*>(std::malloc(MPI_SECURITY_PAGE0_SIZE));
    // Reading the page first shows that the slot answers while it is filled, so the refusal after
    // the invalidation comes from its being emptied.
    ASSERT_EQ(GetSecurityPage0(kFirst, &page, 1, 0), 0u);
    ASSERT_EQ(invalidate(1, 0), 0u);
    EXPECT_EQ(traced("tool=9 op=3 group=1 slot=0 param=0xFFFF,0x0 out=0 in=0"), 1u);
    EXPECT_TRUE(slotOf(1, 0).value("chain", "").empty());
    // An empty slot's page is refused with 0x08.
    EXPECT_EQ(GetSecurityPage0(kFirst, &page, 1, 0), 0x4008u);
    std::free(page);
}

// A refusal reaches the caller as 0x4000 plus the controller's status, so 0xC1 becomes 0x40C1; a
// missing reply gives 0x8017 for all three commands.
TEST_F(HbaSpdm, TheFirmwaresRefusalsAndAMissingReplyReachTheCaller)
{
    struct Case {
        uint32_t opcode;
        json fault;
        uint32_t status;
    } cases[] = {
        {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, {{"iocStatus", "0xC1"}}, 0x40C1},
        {ZR_DCMD_CTRL_PSEC_CSR, {{"iocStatus", "0xC0"}}, 0x40C0},
        {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, {{"iocStatus", "0xC2"}}, 0x40C2},
        {ZR_DCMD_CTRL_PSEC_CSR, {{"noReply", true}}, 0x8017},
        {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, {{"noReply", true}}, 0x8017},
        {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, {{"noReply", true}}, 0x8017},
    };
    startWith(twoGroups());
    for (const Case& c : cases) {
        json fault = {{"request", "mpi"}, {"function", 0x17}};
        // The patch adds the case's one key to the part that all cases share.
        fault.merge_patch(c.fault);
        json topology = state();
        // Assigning the whole list replaces the fault of the case before.
        topology["faults"] = {fault};
        useTopology(topology);
        std::vector<uint8_t> buffer =
            c.opcode == ZR_DCMD_CTRL_PSEC_CSR ? csrRecord(0, 0, "CN=a") : chainRecord(0, 0, 1);
        // The buffer's size is passed as the length, so the chain record is cut down to the 8
        // bytes of a slot request.
        if (c.opcode == ZR_DCMD_CTRL_PSEC_SLOT_MGMT)
            buffer.resize(8);
        EXPECT_EQ(dcmd(c.opcode, buffer.data(), static_cast<uint32_t>(buffer.size())), c.status)
            << std::hex << c.opcode;
    }
}

}  // namespace
