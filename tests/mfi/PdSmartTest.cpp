// SMART data requests, the SMART Command Transport and the two vendor
// actions on it, the NAND vendor and the SMART support test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MfiRig.h"

namespace {

// Sends SMART requests through a drive object to a simulated controller that records every
// pass-through call, then takes the recorded ATA or SCSI requests apart and checks their bytes,
// direction and length. For the longer conversations a scripted drive remembers the last block
// written and bases its next data answer on it, as command, status and data follow one another in
// fixed order. The remaining tests cover the result codes drawn from those answers, the vendor
// derived from a model text and the support bit in the validation record.
constexpr uint16_t kDrive = 7;
constexpr size_t kFisAt = offsetof(HlStpRecord, fis);
// The data of an ATA request begins 20 bytes after the fixed header; both the recorded requests
// and the scripted answers use this offset.
constexpr size_t kStpDataAt = sizeof(HlStpRecord) + 20;

// An ATA request as the library received it.
struct Stp {
    std::vector<uint8_t> fis;
    uint8_t direction;
    uint32_t flags;
    uint32_t length;
    std::vector<uint8_t> data;
};

Stp stpOf(const PassThruCall& call)
{
    HlStpRecord h;
    // Copied out rather than cast, because the record is a plain byte buffer with no promise of
    // the header's alignment.
    std::memcpy(&h, call.record.data(), sizeof h);
    Stp s{std::vector<uint8_t>(h.fis, h.fis + 20), h.direction, h.stpFlags, h.dataLength, {}};
    // Takes as many bytes as the header announces, so the recorded buffer must be at least that
    // long.
    s.data.assign(call.record.begin() + kStpDataAt, call.record.begin() + kStpDataAt + h.dataLength);
    return s;
}

std::vector<Stp> stps(const MfiRig& rig)
{
    std::vector<Stp> list;
    for (const PassThruCall& c : rig.passThrus())
        if (c.command == HL_PASSTHRU_STP)
            list.push_back(stpOf(c));
    return list;
}

// The SCT conversation of a SATA drive: what it answers on log 0xE1 for
// each exchange, and which requests fail.
struct SctDrive {
    // Gets the last block written, so that an answer can differ between the first and the second
    // command of a conversation.
    std::function<void(const std::vector<uint8_t>& lastBlock, uint8_t* data, uint32_t length)> answer;
    uint32_t writeStatus = 0;
    uint32_t statusReadStatus = 0;
    std::vector<uint8_t> lastBlock;
};

void answerSct(MfiRig& rig, SctDrive& d)
{
    // Holds the script by reference: a test can change a status between two calls, and the script
    // must live as long as requests are sent.
    rig.onPassThru([&d](uint8_t command, uint8_t* record, uint32_t) -> uint32_t {
        if (command != HL_PASSTHRU_STP)
            return 2;
        HlStpRecord h;
        std::memcpy(&h, record, sizeof h);
        uint8_t* data = record + kStpDataAt;
        // Byte 3 is the SMART subcommand, 0xD6 to write a log and 0xD5 to read one, and byte 4 the
        // log address. The written block is kept even when the write is then reported as failed.
        if (h.fis[3] == 0xD6) {
            d.lastBlock.assign(data, data + h.dataLength);
            return d.writeStatus;
        }
        // Log 0xE0 carries the command and its status, log 0xE1 the data, so a status read does
        // not reach the answer function.
        if (h.fis[3] == 0xD5 && h.fis[4] == 0xE0)
            return d.statusReadStatus;
        if (h.fis[3] == 0xD5 && h.fis[4] == 0xE1 && d.answer)
            d.answer(d.lastBlock, data, h.dataLength);
        return 0;
    });
}

struct SmartRig {
    MfiRig rig;
    PdDataMfi* pd = nullptr;

    explicit SmartRig(uint8_t intfType = 0x30)
    {
        // The interface type belongs in the high four bits: 0x30 is type 3, SATA.
        rig.drive(kDrive).intfType = intfType;
        pd = new PdDataMfi(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    }
    // The destructor body runs before the members are destroyed, so the drive object goes while
    // its rig still exists.
    ~SmartRig() { delete pd; }
};

TEST(PdSmart, CommandCodesMakeTheirFis)
{
    struct Case {
        int code;
        uint8_t selector;
        uint32_t length;
        uint8_t features, lbaLow, direction;
        uint32_t flags;
        uint8_t count;
    };
    // The selector picks log 0xE0 or 0xE1 for the two log commands. Code 3 stands for a code
    // outside the named ones: it still sends a request, but without subcommand, log address,
    // direction or flags.
    const Case cases[] = {
        {PdDataMfi::kSmartReadData, 0, 512, 0xD0, 0, HL_DIR_READ, 17, 1},
        {PdDataMfi::kSmartReadThresholds, 0, 512, 0xD1, 0, HL_DIR_READ, 17, 1},
        {PdDataMfi::kSmartReadLog, 0, 512, 0xD5, 0xE0, HL_DIR_READ, 17, 1},
        {PdDataMfi::kSmartReadLog, 1, 1024, 0xD5, 0xE1, HL_DIR_READ, 17, 2},
        {PdDataMfi::kSmartWriteLog, 0, 512, 0xD6, 0xE0, HL_DIR_WRITE, 18, 1},
        {PdDataMfi::kSmartWriteLog, 1, 512, 0xD6, 0xE1, HL_DIR_WRITE, 18, 1},
        {3, 1, 512, 0x00, 0x00, HL_DIR_NONE, 0, 1},
        // Lengths are not rounded: below a sector the count is 0.
        {PdDataMfi::kSmartReadData, 0, 100, 0xD0, 0, HL_DIR_READ, 17, 0},
    };
    for (const Case& c : cases) {
        SmartRig r;
        r.rig.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0u; });
        std::vector<uint8_t> buffer(c.length, 0);
        EXPECT_EQ(r.pd->HandleSmartCommand(c.code, c.selector, buffer.data(), c.length), 0);
        std::vector<Stp> sent = stps(r.rig);
        ASSERT_EQ(sent.size(), 1u);
        const Stp& s = sent[0];
        // 0x27 with 0x80 is a host-to-device command FIS, 0xB0 is the SMART command, and 0x4F and
        // 0xC2 are the signature a drive requires before it accepts SMART.
        EXPECT_EQ(std::vector<uint8_t>(s.fis.begin(), s.fis.begin() + 7),
                  (std::vector<uint8_t>{0x27, 0x80, 0xB0, c.features, c.lbaLow, 0x4F, 0xC2}))
            << "code " << c.code;
        // The sector count is the length divided by 512: 1024 gives 2, and 100 gives 0.
        EXPECT_EQ(s.fis[12], c.count) << "code " << c.code;
        EXPECT_EQ(s.direction, c.direction) << "code " << c.code;
        EXPECT_EQ(s.flags, c.flags) << "code " << c.code;
        EXPECT_EQ(s.length, c.length);
    }
}

TEST(PdSmart, FailedRequestIsOne)
{
    SmartRig r;
    r.rig.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0x2Du; });
    uint8_t buffer[512];
    // The request's own status 0x2D is not passed on; the caller gets 1. PdSmartInfo, in contrast,
    // returns the status itself.
    EXPECT_EQ(r.pd->HandleSmartCommand(PdDataMfi::kSmartReadLog, 0, buffer, 512), 1);
}

// SATA reads SMART READ DATA; a failure is the request's status, never the
// status read's success.
TEST(PdSmart, SmartInfoOfSata)
{
    SmartRig r;
    // Captured by reference, so the same handler succeeds at first and fails once the value is
    // changed below.
    uint32_t answer = 0;
    r.rig.onPassThru([&answer](uint8_t, uint8_t* record, uint32_t) {
        record[kStpDataAt] = 0x5A;
        return answer;
    });
    std::vector<uint8_t> buffer(1024, 0);
    ASSERT_EQ(r.pd->PdSmartInfo(buffer.data(), 1024, 3), 0);
    EXPECT_EQ(buffer[0], 0x5A);
    std::vector<Stp> sent = stps(r.rig);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].fis.begin(), sent[0].fis.begin() + 8),
              (std::vector<uint8_t>{0x27, 0x80, 0xB0, 0xD0, 0x00, 0x4F, 0xC2, 0x10}));
    EXPECT_EQ(sent[0].fis[12], 2) << "the count is the length in sectors";
    EXPECT_EQ(sent[0].flags, 17u);

    answer = 0x2D;
    EXPECT_EQ(r.pd->PdSmartInfo(buffer.data(), 512, 3), 0x2D);
    // One request from the successful call and one from the failing call.
    EXPECT_EQ(stps(r.rig).size(), 2u) << "no status read hides the failure";
}

TEST(PdSmart, SmartInfoOfSasAndNvmeAndOthers)
{
    // SAS and NVMe drives take the same route, a SCSI command rather than an ATA one.
    for (uint8_t intf : {2, 5}) {
        SmartRig r(static_cast<uint8_t>(intf << 4));
        r.rig.onPassThru([](uint8_t, uint8_t*, uint32_t) { return 0u; });
        std::vector<uint8_t> buffer(512, 0);
        ASSERT_EQ(r.pd->PdSmartInfo(buffer.data(), 512, intf), 0);
        ASSERT_EQ(r.rig.passThrus().size(), 1u);
        const PassThruCall& call = r.rig.passThrus()[0];
        EXPECT_EQ(call.command, HL_PASSTHRU_SCSI);
        HlScsiRecord h;
        std::memcpy(&h, call.record.data(), sizeof h);
        // 0x4D is LOG SENSE. 0x6F asks for the current values of page 0x2F, and bytes 7 and 8 hold
        // the length with the high byte first: 0x0200 is 512.
        EXPECT_EQ(std::vector<uint8_t>(h.cdb, h.cdb + h.cdbLength),
                  (std::vector<uint8_t>{0x4D, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}));
        EXPECT_EQ(h.dataLength, 512u);
    }
    // Other interface types return 0 without sending anything, so success alone does not mean that
    // the buffer was filled.
    for (uint8_t intf : {1, 4, 6}) {
        SmartRig r(static_cast<uint8_t>(intf << 4));
        uint8_t buffer[512];
        EXPECT_EQ(r.pd->PdSmartInfo(buffer, 512, intf), 0);
        EXPECT_TRUE(r.rig.passThrus().empty());
    }
}

TEST(PdSmart, DiagIdentifyConversation)
{
    SmartRig r;
    SctDrive d;
    d.answer = [](const std::vector<uint8_t>&, uint8_t* data, uint32_t) { std::memcpy(data, "ID", 2); };
    answerSct(r.rig, d);
    uint8_t answer[512] = {};
    ASSERT_EQ(r.pd->DiagIdentify(answer), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 2), "ID");
    std::vector<Stp> sent = stps(r.rig);
    // One exchange takes four requests. The status is read after the command and again after the
    // data, so a failure of either step can be noticed.
    ASSERT_EQ(sent.size(), 4u);
    // Write the command, read the status, read the data, read the status.
    const uint8_t expected[4][2] = {{0xD6, 0xE0}, {0xD5, 0xE0}, {0xD5, 0xE1}, {0xD5, 0xE0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].fis[3], expected[i][0]) << i;
        EXPECT_EQ(sent[i].fis[4], expected[i][1]) << i;
        EXPECT_EQ(sent[i].length, 512u);
    }
    // The block starts with the action code, low byte first: 02 C0 is 0xC002. The function code in
    // the next two bytes is 0.
    EXPECT_EQ(std::vector<uint8_t>(sent[0].data.begin(), sent[0].data.begin() + 6),
              (std::vector<uint8_t>{0x02, 0xC0, 0x00, 0x00, 0x00, 0x00}));

    // Every failure on the way is 1.
    d.statusReadStatus = 0x2D;
    EXPECT_EQ(r.pd->DiagIdentify(answer), 1);
    d.statusReadStatus = 0;
    d.writeStatus = 0x0C;
    EXPECT_EQ(r.pd->DiagIdentify(answer), 1);
}

// The query record: a at 8, b at 10, c at 12, d at 14, the block value at
// 16, e at 20.
std::vector<uint8_t> blockQuery(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t block)
{
    // Bytes that no put below covers stay zero. The block value is the last argument but lies
    // before e in the record.
    std::vector<uint8_t> record(24, 0);
    auto put = [&](size_t at, uint16_t v) {
        // Values are stored low byte first whatever the byte order of the host.
        record[at] = static_cast<uint8_t>(v);
        record[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(8, a);
    put(10, b);
    put(12, c);
    put(14, d);
    put(16, block);
    put(20, e);
    return record;
}

TEST(PdSmart, BlockInfoResultCodes)
{
    struct Case {
        uint8_t byte2, byte3;
        uint32_t code;
        size_t exchanges;
    };
    // Byte 3 decides first: 0 gives A000, and 1, 2 and 5 give A002 whatever byte 2 holds, hence
    // the 7. For 3, byte 2 decides: 0 is A000, 1 is A001, and 2 is A001 after a second exchange,
    // which makes eight requests.
    const Case cases[] = {
        {7, 0, PdDataMfi::kBlockInfoA000, 4}, {7, 1, PdDataMfi::kBlockInfoA002, 4},
        {7, 2, PdDataMfi::kBlockInfoA002, 4}, {7, 5, PdDataMfi::kBlockInfoA002, 4},
        {0, 3, PdDataMfi::kBlockInfoA000, 4}, {1, 3, PdDataMfi::kBlockInfoA001, 4},
        {2, 3, PdDataMfi::kBlockInfoA001, 8},
    };
    for (const Case& c : cases) {
        SmartRig r;
        SctDrive d;
        d.answer = [&c](const std::vector<uint8_t>&, uint8_t* data, uint32_t length) {
            // The second exchange reads 1024 bytes, so this length test limits the scripted bytes
            // to the first answer.
            if (length == 512) {
                data[2] = c.byte2;
                data[3] = c.byte3;
            }
        };
        answerSct(r.rig, d);
        std::vector<uint8_t> record = blockQuery(0, 0, 0, 0, 0, 0x2AB);
        uint32_t result = 0;
        ASSERT_EQ(r.pd->GetBlockInfo(0, record.data(), &result), 0);
        EXPECT_EQ(result, c.code) << int(c.byte2) << "/" << int(c.byte3);
        std::vector<Stp> sent = stps(r.rig);
        EXPECT_EQ(sent.size(), c.exchanges);
        // Action 0xC03B with the block value's low byte and bits 8-10.
        EXPECT_EQ(std::vector<uint8_t>(sent[0].data.begin(), sent[0].data.begin() + 6),
                  (std::vector<uint8_t>{0x3B, 0xC0, 0x00, 0x00, 0xAB, 0x02}));
    }
}

// The second exchange asks with function 1 and reads two sectors; the value
// at the query's index replaces the block value.
TEST(PdSmart, BlockInfoSecondExchange)
{
    SmartRig r;
    SctDrive d;
    d.answer = [](const std::vector<uint8_t>& block, uint8_t* data, uint32_t length) {
        // Bytes 2 and 3 of the command block are the function code; 0 means the first exchange,
        // which here returns 4 and 3 to bring about the second.
        if (block[2] == 0) {
            data[2] = 4;
            data[3] = 3;
            return;
        }
        // Every 16-bit word holds its own index plus 0x100, so the value read back reveals which
        // word was picked.
        for (uint32_t i = 0; i < length / 2; ++i) {
            data[2 * i] = static_cast<uint8_t>(i + 0x100);
            data[2 * i + 1] = static_cast<uint8_t>((i + 0x100) >> 8);
        }
    };
    answerSct(r.rig, d);
    // a=1, b=2, c=0, d=1, e=3: 16 | 64 | 2 | 12 = 94, masked 0x1FE: 94.
    std::vector<uint8_t> record = blockQuery(1, 2, 0, 1, 3, 5);
    uint32_t result = 0;
    ASSERT_EQ(r.pd->GetBlockInfo(0, record.data(), &result), 0);
    EXPECT_EQ(result, PdDataMfi::kBlockInfoA001);
    uint16_t value = static_cast<uint16_t>(record[16] | record[17] << 8);
    // 94 is a byte offset, so it addresses word 47, which holds 47 + 256 = 303. The result is
    // written over the block value in the caller's record.
    EXPECT_EQ(value, 47 + 0x100);
    std::vector<Stp> sent = stps(r.rig);
    // Requests 0 to 3 are the first exchange and 4 to 7 the second, so 4 is its command and 6 its
    // data read.
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[4].data[2], 1) << "function code 1";
    EXPECT_EQ(sent[6].length, 1024u);
    EXPECT_EQ(sent[6].fis[12], 2);

    // A failing second exchange gives no result code.
    SmartRig r2;
    int writes = 0;
    r2.rig.onPassThru([&writes](uint8_t, uint8_t* rec, uint32_t) -> uint32_t {
        HlStpRecord h;
        std::memcpy(&h, rec, sizeof h);
        // Lets the first command through and fails the second. The count goes up only on writes,
        // because the subcommand is tested first.
        if (h.fis[3] == 0xD6 && ++writes == 2)
            return 0x2D;
        if (h.fis[3] == 0xD5 && h.fis[4] == 0xE1) {
            rec[kStpDataAt + 2] = 4;
            rec[kStpDataAt + 3] = 3;
        }
        return 0;
    });
    result = 0;
    EXPECT_EQ(r2.pd->GetBlockInfo(0, record.data(), &result), 1);
    // The result code is withheld although the first exchange had succeeded, so the caller's 0
    // remains.
    EXPECT_EQ(result, 0u);
}

TEST(PdSmart, NandVendorOfModelTexts)
{
    struct Case {
        const char* model;
        bool named;
        const char* vendor;
    };
    // The character after the dash selects the vendor. The return value tells only that there is a
    // dash: "ABC-X1" and "ABC-" return true and leave the text as it was, so callers cannot take
    // true to mean that a vendor was found.
    const Case cases[] = {
        {"ABC-t123", true, "Toshiba"}, {"ABC-G1", true, "Samsung"}, {"XY-i", true, "Intel"},
        {"ABC-X1", true, "before"},    {"ABC-", true, "before"},    {"ABC", false, "before"},
    };
    for (const Case& c : cases) {
        std::string vendor = "before";
        EXPECT_EQ(PdDataMfi::getPdNandVendor(vendor, c.model), c.named) << c.model;
        EXPECT_EQ(vendor, c.vendor) << c.model;
    }
}

TEST(PdSmart, SmartSupportFromTheValidationRecord)
{
    {
        SmartRig r;
        // Without the controller's validation capability the answer is no, and the drive is not
        // asked.
        EXPECT_EQ(r.pd->isSMARTSupported(), 0);
        EXPECT_EQ(r.rig.count(0x020A0000), 0u) << "no validation, no request";
    }
    // Bit 2 of byte 3 is the support bit. 0x04 sets it alone and 0xFB sets every other bit, so a
    // test of the wrong bit, or of the byte being nonzero, would fail.
    for (uint8_t byte3 : {0x04, 0xFB}) {
        SmartRig r;
        r.rig.flag(zr_ctrl_info::allowedOpsValidation);
        r.rig.onDcmd(0x020A0000, [byte3](const DcmdCall&, uint8_t* buffer) {
            buffer[3] = byte3;
            return 0u;
        });
        EXPECT_EQ(r.pd->isSMARTSupported(), byte3 == 0x04 ? 1 : 0);
    }
}

}  // namespace
