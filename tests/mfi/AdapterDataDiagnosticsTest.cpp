// Controller diagnostics: the self-diagnostic with and without detailed
// results, the PHY loopback walk and its bounds, the scrub patterns and
// their count, the flash erase's two forms and the firmware debug record.
#include <array>
#include <string>
#include <vector>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrDiagnostics.h"

namespace {

// A controller data object whose PHY count a test chooses.
class PhyCountData : public AdapterDataMfi {
public:
    using AdapterDataMfi::AdapterDataMfi;
    int getPhyCount(uint32_t* count) override
    {
        if (status == 0)
            *count = phys;
        return status;
    }
    uint32_t phys = 0;
    int status = 0;
};

class AdapterDataDiagnostics : public AdapterDataTest {
protected:
    // Results of the self-diagnostic: count entries, entry i of type i % 7
    // and status i % 3.
    void diagResults(uint16_t count, uint32_t* detailSeen = nullptr)
    {
        firmware.on(ZR_DCMD_CTRL_SELF_DIAG, [count, detailSeen](const DcmdCall&, uint8_t* buffer) {
            if (detailSeen)
                std::memcpy(detailSeen, buffer, sizeof *detailSeen);
            std::memcpy(buffer + 4, &count, sizeof count);
            for (uint32_t i = 0; i < count && i < kZrSelfDiagMaxResults; ++i) {
                uint8_t* entry = buffer + 8 + 72 * i;
                std::snprintf(reinterpret_cast<char*>(entry), 64, "test %u", i);
                entry[64] = static_cast<uint8_t>(i % 7);
                entry[65] = static_cast<uint8_t>(i % 3);
            }
            return 0u;
        });
    }
    // A loopback answer of count entries.
    void loopback(uint8_t count, std::vector<ZR_PHY_LOOPBACK_RESULT> entries, uint32_t* sizeSeen = nullptr)
    {
        firmware.on(ZR_DCMD_CTRL_PHY_LOOPBACK, [=](const DcmdCall& call, uint8_t* buffer) {
            if (sizeSeen)
                std::memcpy(sizeSeen, buffer, sizeof *sizeSeen);
            buffer[69] = count;
            for (size_t i = 0; i < entries.size() && 72 + 24 * (i + 1) <= call.length; ++i)
                std::memcpy(buffer + 72 + 24 * i, &entries[i], 24);
            return 0u;
        });
    }
};

TEST_F(AdapterDataDiagnostics, SelfDiagnosticWithoutDetailAddsNothing)
{
    uint32_t detail = 7;
    diagResults(3, &detail);
    json::Array results;
    EXPECT_EQ(data.startDiag(0x55, &results), 0);
    EXPECT_EQ(detail, 0u);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_SELF_DIAG);
    EXPECT_EQ(call.mboxWord(0), 0x55u);
    EXPECT_EQ(call.mboxWord(1), 0u);
    EXPECT_EQ(call.mboxWord(2), 0u);
    EXPECT_EQ(call.length, ZR_SELF_DIAG_SIZE);
    EXPECT_EQ(results.Size(), 0u);
}

TEST_F(AdapterDataDiagnostics, DetailedSelfDiagnosticListsEveryResult)
{
    setInfoFlag(zr_ctrl_info::detailedSelfDiag);
    uint32_t detail = 0;
    diagResults(300, &detail);
    json::Array results;
    EXPECT_EQ(data.startDiag(1, &results), 0);
    EXPECT_EQ(detail, ZR_SELF_DIAG_DETAIL);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_SELF_DIAG).mboxWord(1), 1u);
    ASSERT_EQ(results.Size(), 300u);
    const json::Object& first = results[0];
    EXPECT_EQ(names(first), (std::vector<std::string>{"Type", "Name", "Status"}));
    EXPECT_EQ(textOf(first, "Type"), "DMA");
    EXPECT_EQ(textOf(first, "Name"), "test 0");
    EXPECT_EQ(textOf(first, "Status"), "Success");
    EXPECT_EQ(textOf(results[2], "Status"), "Failed");
    EXPECT_EQ(textOf(results[5], "Type"), "LINK");
    EXPECT_EQ(textOf(results[6], "Type"), "Unknown");
    // No result array: the request all the same.
    EXPECT_EQ(data.startDiag(1, nullptr), 0);
}

TEST_F(AdapterDataDiagnostics, SelfDiagnosticReadsNoMoreResultsThanItsRecordHolds)
{
    setInfoFlag(zr_ctrl_info::detailedSelfDiag);
    diagResults(0xFFFF);
    json::Array results;
    EXPECT_EQ(data.startDiag(1, &results), 0);
    EXPECT_EQ(results.Size(), kZrSelfDiagMaxResults);
    firmware.fail(ZR_DCMD_CTRL_SELF_DIAG, 0x0C);
    json::Array none;
    EXPECT_EQ(data.startDiag(1, &none), 0x0C);
    EXPECT_EQ(none.Size(), 0u);
}

TEST_F(AdapterDataDiagnostics, LoopbackListsThePhysThatRan)
{
    PhyCountData local(firmware.controller(), nullptr);
    local.phys = 4;
    ZR_PHY_LOOPBACK_RESULT passed{}, failed{}, skipped{};
    passed.linkRate = 0x0108;
    passed.invalidDwordCount = 1;
    passed.disparityErrorCount = 2;
    passed.lossOfDwordSyncCount = 3;
    passed.phyResetProblemCount = 4;
    failed.failed = 1;
    failed.linkRate = 3;
    skipped.flags = 1;
    skipped.failed = 1;
    uint32_t size = 0;
    loopback(4, {passed, skipped, failed, passed}, &size);
    json::Array results;
    bool allPassed = true;
    EXPECT_EQ(local.startDiagPhyLoopBackTest(6, results, &allPassed), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_PHY_LOOPBACK);
    EXPECT_EQ(call.length, 72u + 24 * 4);
    EXPECT_EQ(size, 72u + 24 * 4);
    EXPECT_EQ(call.mbox0(), 6);
    EXPECT_FALSE(allPassed);
    ASSERT_EQ(results.Size(), 3u);
    const json::Object& first = results[0];
    EXPECT_EQ(names(first),
              (std::vector<std::string>{"Phy", "PhysicalLinkRate", "InvalidDword", "DisparityErrors",
                                        "LossDwordSync", "PhyResetProblem"}));
    EXPECT_EQ(numberOf(first, "Phy"), 0);
    EXPECT_EQ(textOf(first, "PhysicalLinkRate"), "12.0 Gbps");
    EXPECT_EQ(numberOf(first, "InvalidDword"), 1);
    EXPECT_EQ(numberOf(first, "PhyResetProblem"), 4);
    EXPECT_EQ(numberOf(results[1], "Phy"), 2);
    EXPECT_EQ(textOf(results[1], "PhysicalLinkRate"), "N/A");
    EXPECT_EQ(numberOf(results[2], "Phy"), 3);
}

TEST_F(AdapterDataDiagnostics, LoopbackWalksNoFurtherThanThePhyCount)
{
    PhyCountData local(firmware.controller(), nullptr);
    local.phys = 2;
    ZR_PHY_LOOPBACK_RESULT passed{};
    loopback(200, {passed, passed});
    json::Array results;
    bool allPassed = false;
    EXPECT_EQ(local.startDiagPhyLoopBackTest(0, results, &allPassed), 0);
    EXPECT_TRUE(allPassed);
    EXPECT_EQ(results.Size(), 2u);
    // None ran.
    loopback(0, {});
    json::Array none;
    EXPECT_EQ(local.startDiagPhyLoopBackTest(0, none, &allPassed), 0);
    EXPECT_TRUE(allPassed);
    EXPECT_EQ(none.Size(), 0u);
    // Without a PHY count nothing is sent.
    local.status = 0x0C;
    firmware.forget();
    EXPECT_EQ(local.startDiagPhyLoopBackTest(0, none, &allPassed), -1);
    EXPECT_EQ(firmware.count(), 0u);
}

TEST_F(AdapterDataDiagnostics, ScrubPatternsInOneOrTwoReads)
{
    struct Case {
        uint32_t count;
        size_t requests;
        uint32_t secondLength;
        int rc;
    };
    const Case cases[] = {
        {0, 1, 0, 0},
        {1, 2, 72, 0},
        {3, 2, 200, 0},
        {32, 2, 8 + 64 * 32, 0},
        // More patterns than a 32-bit mask can choose from.
        {33, 1, 0, -1},
        {0xFFFFFFFF, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        firmware.forget();
        firmware.on(ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET,
                    [count = c.count](const DcmdCall& call, uint8_t* buffer) {
                        std::memcpy(buffer + 4, &count, sizeof count);
                        buffer[call.length - 1] = 0x5A;
                        return 0u;
                    });
        uint8_t* record = nullptr;
        EXPECT_EQ(data.getMemScrubPatterns(&record), c.rc);
        ASSERT_EQ(firmware.count(), c.requests);
        EXPECT_EQ(firmware.calls()[0].length, 72u);
        if (c.requests == 2) {
            EXPECT_EQ(firmware.calls()[1].length, c.secondLength);
        }
        if (c.rc == 0) {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record[(c.requests == 2 ? c.secondLength : 72) - 1], 0x5A);
        } else {
            EXPECT_EQ(record, nullptr);
        }
        delete[] record;
    }
    firmware.fail(ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET, 0x0C);
    uint8_t* record = nullptr;
    EXPECT_EQ(data.getMemScrubPatterns(&record), 0x0C);
    EXPECT_EQ(record, nullptr);
}

TEST_F(AdapterDataDiagnostics, RequestsWithoutDataCarryTheirMailboxes)
{
    struct Case {
        const char* name;
        uint32_t opcode;
        int (*send)(AdapterDataMfi&);
        uint32_t words[3];
    };
    const Case cases[] = {
        {"pattern 33",
         ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET,
         [](AdapterDataMfi& d) { return d.setMemScrubPattern(33, 1); },
         {1, 2, 0}},
        {"pattern 31",
         ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET,
         [](AdapterDataMfi& d) { return d.setMemScrubPattern(31, 0); },
         {0, 0x80000000, 0}},
        {"negative pattern",
         ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET,
         [](AdapterDataMfi& d) { return d.setMemScrubPattern(-1, 2); },
         {2, 0x80000000, 0}},
        {"battery test", ZR_DCMD_CTRL_BBU_TEST, [](AdapterDataMfi& d) { return d.adpBBUTest(); }, {0, 0, 0}},
        {"learn cycle",
         ZR_DCMD_BBU_LEARN,
         [](AdapterDataMfi& d) { return d.startManualLearnCycle(); },
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware.forget();
        firmware.accept(c.opcode);
        EXPECT_EQ(c.send(data), 0);
        ASSERT_EQ(firmware.count(), 1u);
        DcmdCall call = firmware.calls()[0];
        EXPECT_EQ(call.opcode, c.opcode);
        EXPECT_EQ(call.direction, HL_DIR_NONE);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(call.mboxWord(i), c.words[i]);
        firmware.fail(c.opcode, 0x0C);
        EXPECT_EQ(c.send(data), 0x0C);
    }
}

TEST_F(AdapterDataDiagnostics, FlashEraseReportsOrErasesAsAsked)
{
    ZR_NV_CACHE_FLASH answer{};
    answer.flashSizeKiB = 4 * 1024 * 1024;
    answer.badBlockCount = 17;
    answer.blockSize = 128;
    firmware.replyRecord(ZR_DCMD_CTRL_FLASH_ERASE, answer);
    uint64_t badBlocks = 0, size = 0;
    EXPECT_EQ(data.adpFlashErase(&badBlocks, false, &size), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_FLASH_ERASE).mbox0(), ZR_FLASH_ERASE_QUERY);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_FLASH_ERASE).length, 24u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_FLASH_ERASE).direction, HL_DIR_BOTH);
    EXPECT_EQ(badBlocks, 17u);
    EXPECT_EQ(size, 4u * 1024 * 1024);
    badBlocks = 0;
    EXPECT_EQ(data.adpFlashErase(&badBlocks, true, nullptr), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_FLASH_ERASE).mbox0(), ZR_FLASH_ERASE_NOW);
    EXPECT_EQ(badBlocks, 17u);
    firmware.fail(ZR_DCMD_CTRL_FLASH_ERASE, 0x0C);
    badBlocks = 5;
    size = 6;
    EXPECT_EQ(data.adpFlashErase(&badBlocks, false, &size), 0x0C);
    EXPECT_EQ(badBlocks, 5u);
    EXPECT_EQ(size, 6u);
}

TEST_F(AdapterDataDiagnostics, FirmwareDebugRecord)
{
    firmware.accept(ZR_DCMD_CTRL_FW_DEBUG);
    EXPECT_EQ(data.setFirmwareDebug(0x1234, 3, 0x0102030405060708), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_FW_DEBUG);
    ASSERT_EQ(call.sent.size(), 80u);
    std::vector<uint8_t> expected(80, 0);
    expected[4] = 0x34;
    expected[5] = 0x12;
    expected[6] = 3;
    expected[7] = 1;
    for (int i = 0; i < 8; ++i)
        expected[8 + i] = static_cast<uint8_t>(8 - i);
    EXPECT_EQ(call.sent, expected);
    EXPECT_EQ(call.mboxWord(0), 0u);
}

}  // namespace
