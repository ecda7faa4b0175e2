// Controller self-tests and maintenance actions: the self-diagnostic, the
// battery test and learn cycle, the PHY loopback test, the memory scrub
// patterns, the NV-cache flash erase and the firmware debug variables.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrDiagnostics.h"

namespace {

const char* testTypeText(uint8_t type)
{
    static const char* const kTypes[] = {"DMA", "XOR", "DISK", "Memory", "NVRAM", "LINK"};
    return type < std::size(kTypes) ? kTypes[type] : "Unknown";
}

// A loopback record has one count byte: more PHYs than it can name are not
// asked for.
constexpr uint32_t kMaxLoopbackPhys = 255;
// A pattern is chosen by one bit of a 32-bit mailbox word.
constexpr uint32_t kMaxScrubPatterns = 32;

}  // namespace

int AdapterDataMfi::startDiagPhyLoopBackTest(uint8_t selector, json::Array& results, bool* allPassed)
{
    debugLog(3, "Entering AdapterDataMfi::startDiagPhyLoopBackTest");
    if (allPassed)
        *allPassed = true;
    uint32_t phys = 0;
    if (getPhyCount(&phys) != 0)
        return -1;
    phys = std::min(phys, kMaxLoopbackPhys);
    auto size = static_cast<uint32_t>(zrPhyLoopbackSize(phys));
    std::vector<uint8_t> record(size, 0);
    std::memcpy(record.data() + offsetof(ZR_PHY_LOOPBACK_HEADER, size), &size, sizeof size);
    int rc = sendPrivateDcmd(controller, ZR_DCMD_CTRL_PHY_LOOPBACK, DcmdMailbox::byte0(selector),
                             record.data(), size, size);
    if (rc == 0) {
        // Only the PHYs the record has room for.
        uint32_t count = std::min<uint32_t>(record[offsetof(ZR_PHY_LOOPBACK_HEADER, count)], phys);
        for (uint32_t i = 0; i < count; ++i) {
            ZR_PHY_LOOPBACK_RESULT entry;
            std::memcpy(&entry, record.data() + sizeof(ZR_PHY_LOOPBACK_HEADER) + sizeof entry * i,
                        sizeof entry);
            if (entry.flags & 1)
                continue;
            if (entry.failed != 0 && allPassed)
                *allPassed = false;
            json::Object phy;
            phy["Phy"] = json::Signed(i);
            phy["PhysicalLinkRate"] = json::String(GetSASPhyLinkSpeed(static_cast<uint8_t>(entry.linkRate)));
            phy["InvalidDword"] = json::Signed(entry.invalidDwordCount);
            phy["DisparityErrors"] = json::Signed(entry.disparityErrorCount);
            phy["LossDwordSync"] = json::Signed(entry.lossOfDwordSyncCount);
            phy["PhyResetProblem"] = json::Signed(entry.phyResetProblemCount);
            results.Insert(phy);
        }
    }
    debugLog(3, "Exiting AdapterDataMfi::startDiagPhyLoopBackTest");
    return rc;
}

int AdapterDataMfi::startDiag(uint32_t value, json::Array* results)
{
    debugLog(3, "Entering AdapterDataMfi::startDiag");
    std::vector<uint8_t> record(ZR_SELF_DIAG_SIZE, 0);
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    uint32_t detail = testFlag(*ctrlInfo, zr_ctrl_info::detailedSelfDiag) ? 1 : 0;
    if (detail) {
        uint32_t word = ZR_SELF_DIAG_DETAIL;
        std::memcpy(record.data(), &word, sizeof word);
    }
    DcmdMailbox mailbox;
    mailbox.set32(0, value).set32(4, detail);
    rc = sendDcmd(controller, ZR_DCMD_CTRL_SELF_DIAG, mailbox, record.data(), ZR_SELF_DIAG_SIZE,
                  ZR_SELF_DIAG_SIZE);
    if (rc == 0 && detail && results) {
        ZR_SELF_DIAG_HEADER header;
        std::memcpy(&header, record.data(), sizeof header);
        uint32_t count = std::min<uint32_t>(header.count, kZrSelfDiagMaxResults);
        for (uint32_t i = 0; i < count; ++i) {
            ZR_SELF_DIAG_RESULT entry;
            std::memcpy(&entry, record.data() + sizeof header + sizeof entry * i, sizeof entry);
            json::Object test;
            test["Type"] = json::String(testTypeText(entry.type));
            test["Name"] = json::String(printableText(entry.name, sizeof entry.name));
            test["Status"] = json::String(entry.status == 0 ? "Success" : "Failed");
            results->Insert(test);
        }
    }
    debugLog(3, "Exiting AdapterDataMfi::startDiag retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::adpBBUTest()
{
    debugLog(3, "Entering AdapterDataMfi::adpBBUTest");
    return sendDcmd(controller, ZR_DCMD_CTRL_BBU_TEST, DcmdMailbox::zero(), nullptr, 0);
}

int AdapterDataMfi::startManualLearnCycle()
{
    debugLog(3, "Entering AdapterDataMfi::startManualLearnCycle");
    return sendDcmd(controller, ZR_DCMD_BBU_LEARN, DcmdMailbox::zero(), nullptr, 0);
}

int AdapterDataMfi::getMemScrubPatterns(uint8_t** record)
{
    debugLog(3, "Entering AdapterDataMfi::getMemScrubPatterns");
    if (!record)
        return -1;
    uint8_t first[kZrScrubPatternsMin] = {};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET, DcmdMailbox::zero(), first,
                      sizeof first, sizeof first);
    if (rc != 0)
        return rc;
    ZR_MEM_SCRUB_PATTERNS_HEADER header;
    std::memcpy(&header, first, sizeof header);
    if (header.count == 0) {
        *record = new uint8_t[sizeof first];
        std::memcpy(*record, first, sizeof first);
        return 0;
    }
    if (header.count > kMaxScrubPatterns) {
        debugLog(2, "AdapterDataMfi::getMemScrubPatterns count %u is more than a controller holds",
                 header.count);
        return -1;
    }
    auto size = static_cast<uint32_t>(zrScrubPatternsSize(header.count));
    auto buffer = std::make_unique<uint8_t[]>(size);
    std::memset(buffer.get(), 0, size);
    rc = sendDcmd(controller, ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET, DcmdMailbox::zero(), buffer.get(), size,
                  size);
    if (rc != 0)
        return rc;
    *record = buffer.release();
    debugLog(3, "Exiting AdapterDataMfi::getMemScrubPatterns");
    return 0;
}

int AdapterDataMfi::setMemScrubPattern(int pattern, uint8_t flag)
{
    debugLog(3, "Entering AdapterDataMfi::setMemScrubPattern");
    DcmdMailbox mailbox;
    // The pattern's bit, its number taken modulo 32 as a non-negative value.
    auto bit = static_cast<unsigned>(pattern) % 32u;
    mailbox.set8(0, flag).set32(4, 1u << bit);
    return sendDcmd(controller, ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET, mailbox, nullptr, 0);
}

int AdapterDataMfi::adpFlashErase(uint64_t* badBlocks, bool erase, uint64_t* flashSize)
{
    debugLog(3, "Entering AdapterDataMfi::adpFlashErase");
    if (!badBlocks)
        return -1;
    ZR_NV_CACHE_FLASH record{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_FLASH_ERASE,
                      DcmdMailbox::byte0(erase ? ZR_FLASH_ERASE_NOW : ZR_FLASH_ERASE_QUERY), &record,
                      sizeof record, sizeof record);
    if (rc == 0) {
        *badBlocks = record.badBlockCount;
        if (flashSize)
            *flashSize = record.flashSizeKiB;
    }
    debugLog(3, "Exiting AdapterDataMfi::adpFlashErase retCode = %d blocksize=%d", rc, record.blockSize);
    return rc;
}

int AdapterDataMfi::setFirmwareDebug(uint16_t variable, uint8_t option, uint64_t level)
{
    debugLog(3, "Entering AdapterDataMfi::setFirmwareDebug");
    ZR_FW_DEBUG record{};
    record.variableType = variable;
    record.option = option;
    record.valid = 1;
    record.level = level;
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_FW_DEBUG, DcmdMailbox::zero(), &record, sizeof record,
                      sizeof record);
    debugLog(3, "Exiting AdapterDataMfi::setFirmwareDebug retCode = %d", rc);
    return rc;
}
