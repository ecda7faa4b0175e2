// The simulated controller's answers of the remaining controller data:
// diagnostics and the flash erase, multiplexers and link speed,
// configuration and platform-security pages, lock keys (kept only as
// salted digests), preserved cache and SSD caching, HA, snapdump,
// out-of-band, NVMe errors, certificate slots, auto-configuration, the span
// list, DPM and AEC; what they store survives a new session.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimDcmdTest.h"
#include "records/mfi/ZrAec.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrHa.h"
#include "records/mfi/ZrLinkConfig.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrLockKey.h"
#include "records/mfi/ZrNvmeErrors.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSasMux.h"
#include "records/mfi/ZrSnapDump.h"
#include "records/mfi/ZrSpanList.h"
#include "records/mfi/ZrStatus.h"
#include "records/mpi/MpiPages.h"

namespace {

// Drives the less common controller requests against the simulated library and checks three
// things: the status, the raw bytes of the answer, and the JSON state that remains. Many answers
// are variable-length records, so the tests build byte buffers, fill in the fields that the
// request reads, and look at fixed offsets in what returns. The helpers of the first fixture build
// page requests and read the state, and a second fixture adds the lock key requests on top. After
// a change the tests mostly open a new session before reading again, so that just stored values
// can pass. A bare controller shows how a missing feature is answered.
const std::string kFixture = std::string(SIM_FIXTURES) + "/controller-features.json";
// Ids for the requests; in the state file this controller is controllers[0], which is the one that
// entry() returns.
constexpr uint32_t kFull = 5;
constexpr uint32_t kBare = 6;
constexpr uint32_t kInvalidParameter = 3;

// Holds what the tests share: access to the stored state, a builder for page requests, and a
// reader for numbers inside raw answers.
class ControllerFeatures : public SimDcmdTest {
protected:
    ControllerFeatures() : SimDcmdTest(kFixture) {}

    // Reads the state file anew at each call and returns a copy. Call it after the request whose
    // effect is wanted; a value kept from before does not follow later changes.
    nlohmann::json entry() { return dir.read()["controllers"][0]; }
    // Gives the state as raw text, so that a search finds a string wherever it is stored, under a
    // key that no test knows of as well.
    std::string stateText()
    {
        std::ifstream in(dir.statePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A page request: the header and room for bytes of page.
    std::vector<uint8_t> page(uint8_t action, uint8_t type, uint8_t ext, uint8_t number, uint32_t address,
                              uint32_t bytes, uint8_t group = 0)
    {
        // The page follows the header directly, at byte 31, which the tests use as the base of
        // their offsets. The answer overwrites this same buffer, so the room asked for here limits
        // how much of the page can return.
        std::vector<uint8_t> record(kZrConfigPageHeaderSize + bytes, 0);
        ZR_SAS_CONFIG_PAGE header{};
        header.action = action;
        header.pageType = type;
        header.extPageType = ext;
        header.pageNumber = number;
        header.pageAddress = address;
        header.phyGroup = group;
        // Copies just the header's own bytes: the size constant is used and not sizeof, because
        // the page data has to begin right after them.
        std::memcpy(record.data(), &header, kZrConfigPageHeaderSize);
        return record;
    }
    // Copies the bytes because offsets such as 31 + 12 are not aligned for a 32-bit read. The
    // number is taken in the host's byte order, and the caller has to leave four bytes after the
    // offset.
    static uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset)
    {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
};

// Two results of variable length: the self diagnostic with named entries, and the PHY loopback,
// which is cut to the room that the caller offers.
TEST_F(ControllerFeatures, SelfDiagnosticAndLoopbackResults)
{
    std::vector<uint8_t> diag(ZR_SELF_DIAG_SIZE, 0);
    uint32_t detail = ZR_SELF_DIAG_DETAIL;
    // The first word of the buffer is input although the request is a read: it asks for the
    // detailed form, and the answer carries the same word back.
    std::memcpy(diag.data(), &detail, sizeof detail);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_SELF_DIAG, diag.data(), ZR_SELF_DIAG_SIZE, HL_DIR_READ, 0, 1), 0u);
    EXPECT_EQ(u32At(diag, 0), ZR_SELF_DIAG_DETAIL);
    EXPECT_EQ(diag[4], 2);
    // Entries of 72 bytes follow an 8-byte head, so the second starts at byte 80. Its name takes
    // the first 64 bytes, and the two values checked next lie right behind it.
    EXPECT_STREQ(reinterpret_cast<const char*>(diag.data() + 8 + 72), "Cache memory");
    EXPECT_EQ(diag[8 + 72 + 64], 3);
    EXPECT_EQ(diag[8 + 72 + 65], 2);

    std::vector<uint8_t> loopback(zrPhyLoopbackSize(4), 0);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PHY_LOOPBACK, loopback.data(), loopback.size(), HL_DIR_READ), 0u);
    // As many of the ten PHYs as the record has room for.
    EXPECT_EQ(loopback[69], 4);
    // PHY entries are 24 bytes long and start at byte 72. The second check therefore looks at the
    // third entry, at 72 + 48, and reads its byte 2.
    EXPECT_EQ(loopback[72 + 2], 8);
    EXPECT_EQ(loopback[72 + 24 * 2 + 2], 4);
}

// One opcode both reports on the flash and erases it, and the mailbox value decides which. A
// mistaken value must therefore be refused and not fall through to an erase.
TEST_F(ControllerFeatures, FlashReportAndEraseAreTold)
{
    ZR_NV_CACHE_FLASH flash;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_FLASH_ERASE, &flash, ZR_FLASH_ERASE_QUERY), 0u);
    EXPECT_EQ(flash.flashSizeKiB, 4194304u);
    EXPECT_EQ(flash.badBlockCount, 3u);
    EXPECT_EQ(flash.blockSize, 128);
    // After the query there is no erase counter in the state at all, which shows that asking for
    // the report did not erase anything.
    EXPECT_FALSE(entry()["nvCache"].contains("erases"));
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_FLASH_ERASE, &flash, ZR_FLASH_ERASE_NOW), 0u);
    newSession();
    EXPECT_EQ(entry()["nvCache"]["erases"], 1);
    EXPECT_EQ(read(kFull, ZR_DCMD_CTRL_FLASH_ERASE, &flash, 5), kInvalidParameter);
    // No NV cache: the hardware is absent.
    EXPECT_EQ(read(kBare, ZR_DCMD_CTRL_FLASH_ERASE, &flash, ZR_FLASH_ERASE_QUERY), 34u);
}

// These requests have little or no answer to look at, so the test checks the counters and settings
// that they leave in the state.
TEST_F(ControllerFeatures, TestsLearnScrubAndDebugAreKept)
{
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_BBU_TEST), 0u);
    EXPECT_EQ(command(kFull, ZR_DCMD_BBU_LEARN), 0u);
    EXPECT_EQ(command(kBare, ZR_DCMD_BBU_LEARN), 34u);
    // Room for two patterns of 64 bytes after an 8-byte head: the first begins at byte 8 and the
    // second at byte 72.
    std::vector<uint8_t> patterns(zrScrubPatternsSize(2), 0);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET, patterns.data(), patterns.size(), HL_DIR_READ),
              0u);
    EXPECT_EQ(u32At(patterns, 4), 2u);
    EXPECT_EQ(patterns[8], 0x55);
    EXPECT_EQ(patterns[8 + 64], 0xAA);
    // The second word is the mask, found as scrubSelection.mask in the state after the new
    // session.
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET, 1, 4), 0u);
    ZR_FW_DEBUG debug{};
    debug.variableType = 7;
    debug.option = 1;
    debug.valid = 1;
    debug.level = 0x1F;
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_FW_DEBUG, debug), 0u);
    // The same record with its valid mark cleared is refused, which ties the refusal to the mark
    // and not to the other fields.
    debug.valid = 0;
    EXPECT_EQ(write(kFull, ZR_DCMD_CTRL_FW_DEBUG, debug), kInvalidParameter);
    newSession();
    nlohmann::json stored = entry();
    EXPECT_EQ(stored["diagnostics"]["batteryTests"], 1);
    EXPECT_EQ(stored["cacheProtection"]["learnCycles"], 1);
    EXPECT_EQ(stored["diagnostics"]["scrubSelection"]["mask"], 4);
    // The debug level is stored under the variable type written as text, so type 7 becomes the key
    // "7" and other types could stand beside it.
    EXPECT_EQ(stored["firmwareDebug"]["7"], 0x1F);
}

// The first multiplexer has a mode that can be changed. The second has none and reports 0, and a
// write that gives it one is refused.
TEST_F(ControllerFeatures, MuxModesChangeWhereTheyHaveOne)
{
    ZR_MUX_INFO mux;
    ASSERT_EQ(read(kFull, ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, &mux), 0u);
    EXPECT_EQ(mux.count, 2);
    EXPECT_EQ(mux.mode[0], 1);
    mux.mode[0] = ZR_MUX_MODE_AUTO;
    ASSERT_EQ(write(kFull, ZR_DCMD_SAS_CONFIG_SET_MUX_INFO, mux), 0u);
    // Copied after the accepted write, so the record differs from the stored one just in the
    // second mode, and that alone causes the refusal.
    ZR_MUX_INFO refused = mux;
    refused.mode[1] = 2;
    EXPECT_EQ(write(kFull, ZR_DCMD_SAS_CONFIG_SET_MUX_INFO, refused), kInvalidParameter);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, &mux), 0u);
    EXPECT_EQ(mux.mode[0], ZR_MUX_MODE_AUTO);
    EXPECT_EQ(mux.mode[1], 0);
    // Without multiplexers the answer is a success with a count of 0, not an error.
    ASSERT_EQ(read(kBare, ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, &mux), 0u);
    EXPECT_EQ(mux.count, 0);
}

TEST_F(ControllerFeatures, LinkSpeedBecomesThePhysMaximum)
{
    // The low byte names the PHY and the next one the speed: 0x0402 sets PHY 2 to speed 4. In
    // 0x0302 the speed is refused, and in 0x040A the PHY, since the ten PHYs end at 9.
    ASSERT_EQ(command(kFull, ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, 0x0402), 0u);
    EXPECT_EQ(command(kFull, ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, 0x0302), kInvalidParameter);
    EXPECT_EQ(command(kFull, ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, 0x040A), kInvalidParameter);
    newSession();
    EXPECT_EQ(entry()["phys"][2]["maxLinkSpeed"], 4);
    // A lower speed replaces the higher one, so the stored value is the last one set and not the
    // highest seen.
    ASSERT_EQ(command(kFull, ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, 0x0102), 0u);
    EXPECT_EQ(entry()["phys"][2]["maxLinkSpeed"], 1);
}

TEST_F(ControllerFeatures, PhyPageCountersInBothForms)
{
    // The older form numbers PHY 9 as 1 of the second group.
    std::vector<uint8_t> header = page(ZR_PAGE_ACTION_HEADER, 0x0F, 0x13, 1, 1, 4, 1);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, header.data(), header.size(), HL_DIR_BOTH), 0u);
    // The header gives the page length in 4-byte words: 7 words are 28 bytes, which is the room
    // that the next request asks for.
    EXPECT_EQ(header[31 + 1], 7);
    EXPECT_EQ(header[31 + 3], 0x0F);
    // Without a group the address is the PHY's own number, here 0. The four counters then lie in
    // the last 16 of the 28 bytes, from byte 12 on.
    std::vector<uint8_t> first = page(ZR_PAGE_ACTION_READ_CURRENT, 0x0F, 0x13, 1, 0, 28);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, first.data(), first.size(), HL_DIR_BOTH), 0u);
    EXPECT_EQ(u32At(first, 31 + 12), 1u);
    EXPECT_EQ(u32At(first, 31 + 16), 2u);
    EXPECT_EQ(u32At(first, 31 + 20), 3u);
    EXPECT_EQ(u32At(first, 31 + 24), 4u);
    // PHY 10 is one past the last, so this guards the upper end of the address range.
    std::vector<uint8_t> missing = page(ZR_PAGE_ACTION_READ_CURRENT, 0x0F, 0x13, 1, 10, 28);
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, missing.data(), missing.size(), HL_DIR_BOTH),
              kInvalidParameter);
}

// A caller may read part of the page, then all of it, and may write it to a second copy that is
// kept apart from the current one.
TEST_F(ControllerFeatures, ManufacturingPage8WithItsEntriesAndWrites)
{
    std::vector<uint8_t> first = page(ZR_PAGE_ACTION_READ_CURRENT, 9, 0, 8, 0, 48);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, first.data(), first.size(), HL_DIR_BOTH), 0u);
    EXPECT_EQ(first[31 + 24], 3);
    EXPECT_EQ(first[31 + 28], 0x01);
    // The answer is as long as the request: the whole page takes 88 bytes.
    std::vector<uint8_t> whole = page(ZR_PAGE_ACTION_READ_CURRENT, 9, 0, 8, 0, 88);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, whole.data(), whole.size(), HL_DIR_BOTH), 0u);
    EXPECT_EQ(whole[31 + 1], 22);
    // The three entries take 20 bytes each from byte 28 on. The third starts at byte 68, and the
    // page ends at 88, which agrees with the length of 22 words.
    EXPECT_EQ(whole[31 + 68], 0xAA);
    // Written to NVRAM, read back from there; the current copy stays.
    std::vector<uint8_t> written = whole;
    // The answer that was just read doubles as the write request: its header still names the page,
    // so only the action byte and one data byte need to change.
    written[0] = ZR_PAGE_ACTION_WRITE_NVRAM;
    written[31 + 40] = 0x77;
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, written.data(), written.size(), HL_DIR_BOTH), 0u);
    newSession();
    std::vector<uint8_t> nvram = page(ZR_PAGE_ACTION_READ_NVRAM, 9, 0, 8, 0, 88);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, nvram.data(), nvram.size(), HL_DIR_BOTH), 0u);
    EXPECT_EQ(nvram[31 + 40], 0x77);
    std::vector<uint8_t> current = page(ZR_PAGE_ACTION_READ_CURRENT, 9, 0, 8, 0, 88);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, current.data(), current.size(), HL_DIR_BOTH), 0u);
    // Compared with the copy that was read before the write. If both stores shared one page, the
    // 0x77 would show up here.
    EXPECT_EQ(current[31 + 40], whole[31 + 40]);
    // A page the controller does not have.
    std::vector<uint8_t> unknown = page(ZR_PAGE_ACTION_HEADER, 9, 0, 3, 0, 4);
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_SAS_CONFIG_PAGE, unknown.data(), unknown.size(), HL_DIR_BOTH),
              kInvalidParameter);
}

// Reads the pages that describe protocols, versions and certificate slots. Page data starts at an
// odd offset, so records are copied out with memcpy and not accessed in place.
TEST_F(ControllerFeatures, PlatformSecurityPagesWhenItIsOn)
{
    std::vector<uint8_t> page49 = page(ZR_PAGE_ACTION_READ_CURRENT, 0x0F, 0x1A, 49, 0, kZrPsecPage49Size);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_PAGE, page49.data(), page49.size(), HL_DIR_BOTH), 0u);
    MpiExtManufacturingPage49 protocols;
    std::memcpy(&protocols, page49.data() + kZrConfigPageHeaderSize, sizeof protocols);
    EXPECT_EQ(protocols.flags, MPI_EXT_MFG49_SPDM | MPI_EXT_MFG49_CERBERUS);
    // The versions as the HBAs' page has them: major and minor in the
    // record's second byte, the update in its first.
    std::vector<uint8_t> page52 = page(ZR_PAGE_ACTION_READ_CURRENT, 0x0F, 0x1A, 52, 0, kZrPsecPage52Size);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_PAGE, page52.data(), page52.size(), HL_DIR_BOTH), 0u);
    // The version records follow a common head, and the head's count tells how many there are. The
    // first one therefore starts at the header size plus the size of that head.
    EXPECT_EQ(page52[kZrConfigPageHeaderSize + offsetof(MpiExtManufacturingPage5x, count)], 2);
    MpiExtMfg52Version first;
    std::memcpy(&first, page52.data() + kZrConfigPageHeaderSize + sizeof(MpiExtManufacturingPage5x),
                sizeof first);
    EXPECT_EQ(first.majorMinor, 0x11);
    EXPECT_EQ(first.update, 0);
    std::vector<uint8_t> security =
        page(ZR_PAGE_ACTION_READ_NVRAM, 0x0F, 0x1F, 0, zrSecurityPageAddress(1, 2), kZrSecurityPage0Size);
    // An empty slot.
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_PAGE, security.data(), security.size(), HL_DIR_BOTH), 0xAAu);
    std::vector<uint8_t> page50 = page(ZR_PAGE_ACTION_READ_CURRENT, 0x0F, 0x1A, 50, 0, kZrPsecPage50Size);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_PAGE, page50.data(), page50.size(), HL_DIR_BOTH), 0u);
    EXPECT_EQ(page50[31 + 8], 2);
    EXPECT_EQ(page50[31 + 9], 4);
    // Two neighbouring 32-bit words of the same page, 4 bytes apart; each is checked for its exact
    // bits.
    EXPECT_EQ(u32At(page50, 31 + 16 + 20), 0x11u);
    EXPECT_EQ(u32At(page50, 31 + 20 + 20), 0x3u);
    // The page is one that the other controller just answered, so the status comes from platform
    // security being off here and not from the request.
    EXPECT_EQ(dcmd(kBare, ZR_DCMD_CTRL_PSEC_PAGE, page49.data(), page49.size(), HL_DIR_BOTH), 1u);
}

// Takes one slot through its life: a signing request, a chain stored, a bad chain refused, the
// slot sealed, and then each further change refused.
TEST_F(ControllerFeatures, CertificateSlotsKeepTheirChain)
{
    ZR_CTRL_PSEC_CSR_REQ_RES csr{};
    csr.slotGroup = 1;
    csr.slot = 2;
    std::strcpy(csr.subject, "CN=rack7");
    // The record goes both ways: the slot and the subject are read from it, and the request text
    // and its length are written into it.
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_CSR, &csr, sizeof csr, HL_DIR_BOTH), 0u);
    std::string text(reinterpret_cast<const char*>(csr.csr), csr.csrLength);
    EXPECT_NE(text.find("CN=rack7"), std::string::npos);
    auto chain = std::make_unique<ZR_CTRL_PSEC_CER_CHAIN_REQ>();
    std::memset(chain.get(), 0, sizeof *chain);
    chain->slotGroup = 1;
    chain->slot = 2;
    // 0x30 opens a DER sequence, and 0x82 announces a length in two bytes. These are the first
    // bytes expected of a certificate, and nothing else in the record is set.
    chain->chain[0] = 0x30;
    chain->chain[1] = 0x82;
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_CERT_CHAIN, chain.get(), sizeof *chain, HL_DIR_WRITE), 0u);
    newSession();
    std::vector<uint8_t> security =
        page(ZR_PAGE_ACTION_READ_NVRAM, 0x0F, 0x1F, 0, zrSecurityPageAddress(1, 2), kZrSecurityPage0Size);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_PAGE, security.data(), security.size(), HL_DIR_BOTH), 0u);
    uint16_t length = 0;
    std::memcpy(&length, security.data() + 31 + 10, 2);
    // The whole record was sent, yet the slot reports 2 bytes, so the zeros behind the chain do
    // not count towards its length.
    EXPECT_EQ(length, 2);
    EXPECT_EQ(security[31 + 12], ZR_PSEC_SLOT_HOLDS_CHAIN);
    // The chain itself starts at byte 168 of the page, behind the length at byte 10 and the state
    // bits at byte 12.
    EXPECT_EQ(security[31 + 168], 0x30);
    EXPECT_EQ(security[31 + 169], 0x82);
    // No DER certificate; then a sealed chain, which refuses a new one and
    // its invalidation.
    chain->chain[0] = 0x31;
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_CERT_CHAIN, chain.get(), sizeof *chain, HL_DIR_WRITE), 0xA4u);
    chain->chain[0] = 0x30;
    chain->flags = ZR_PSEC_CHAIN_SEAL;
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_CERT_CHAIN, chain.get(), sizeof *chain, HL_DIR_WRITE), 0u);
    // The buffer still carries the request header from the first read, so it can be sent again as
    // it is.
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_PAGE, security.data(), security.size(), HL_DIR_BOTH), 0u);
    EXPECT_EQ(security[31 + 12], ZR_PSEC_SLOT_HOLDS_CHAIN | ZR_PSEC_SLOT_SEALED);
    // Sending the very record that was accepted a moment ago now fails, which shows that the seal
    // is the reason.
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CTRL_PSEC_CERT_CHAIN, chain.get(), sizeof *chain, HL_DIR_WRITE), 0xA5u);
    ZR_CTRL_PSEC_SLOT_MGMT_REQ invalidate{1, 2, ZR_PSEC_SLOT_INVALIDATE, {}};
    EXPECT_EQ(write(kFull, ZR_DCMD_CTRL_PSEC_SLOT_MGMT, invalidate), 0xA5u);
    // Slot 3 of the same group is not sealed, and its invalidation succeeds. The seal thus covers
    // one slot, not the group.
    ZR_CTRL_PSEC_SLOT_MGMT_REQ other{1, 3, ZR_PSEC_SLOT_INVALIDATE, {}};
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_PSEC_SLOT_MGMT, other), 0u);
}

// Builds the two kinds of key records in one place, so that the tests read as a sequence of keys
// and expected statuses. It inherits the fixture file and the state helpers.
class LockKeys : public ControllerFeatures {
protected:
    uint32_t create(const char* key, uint8_t flags, const char* keyId = "", uint32_t ctrl = kFull)
    {
        // The record starts as zeros and one byte less than the field is copied, so the key and
        // the key id always end in a zero, even when the text is too long.
        ZR_LOCK_KEY_CREATE record{};
        std::strncpy(record.securityKey, key, sizeof record.securityKey - 1);
        std::strncpy(record.keyId, keyId, sizeof record.keyId - 1);
        return write(ctrl, ZR_DCMD_CTRL_LOCK_KEY_CREATE, record, flags);
    }
    // Serves the requests that carry nothing but a key: verify, confirm a change, and take a key
    // from escrow. They go to the fully equipped controller.
    uint32_t keyRequest(uint32_t opcode, const char* key)
    {
        ZR_LOCK_KEY record{};
        std::strncpy(record.key, key, sizeof record.key - 1);
        return write(kFull, opcode, record);
    }
};

// Each wrong step has its own status: 0x43 when a key already exists, 0x48 for a key that does not
// match, 0x46 for destroying a key that is not there, and 0x47 for confirming a change without a
// key.
TEST_F(LockKeys, CreateVerifyChangeAndDestroy)
{
    ASSERT_EQ(create("First#Key1", 0, "rack5-key"), 0u);
    EXPECT_EQ(create("Second#Key2", 0), 0x43u);
    ZR_CTRL_INFO record = info(kFull);
    EXPECT_TRUE(testFlag(record, zr_ctrl_info::lockKeyAssigned));
    EXPECT_EQ(record.lockKeyBinding, 1);
    newSession();
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, "First#Key1"), 0u);
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, "First#Key0"), 0x48u);
    // An empty key is treated as a wrong one and must not pass as "no key given".
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, ""), 0x48u);
    // A change waits for the old key.
    ASSERT_EQ(create("Second#Key2", ZR_LOCK_KEY_REKEY), 0u);
    // While the change is pending the old key still verifies. Giving a wrong old key does not
    // cancel the change either, since the right one is accepted right after it.
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, "First#Key1"), 0u);
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_REKEY, "Wrong#Key"), 0x48u);
    ASSERT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_REKEY, "First#Key1"), 0u);
    // From here the roles are swapped: the old key fails and the new one passes, for verification
    // as well as for escrow.
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, "First#Key1"), 0x48u);
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, "Second#Key2"), 0u);
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW, "Second#Key2"), 0u);
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW, "First#Key1"), 0x48u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_LOCK_KEY_DESTROY), 0u);
    EXPECT_FALSE(testFlag(info(kFull), zr_ctrl_info::lockKeyAssigned));
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_LOCK_KEY_DESTROY), 0x46u);
    // The key was destroyed, so even the last valid one is answered with the status for a missing
    // key and not with the one for a mismatch.
    EXPECT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_REKEY, "Second#Key2"), 0x47u);
}

// With a key server the key field stays empty, and the flag says where the key comes from. The
// binding shows at once, while the reboot flag stays set until a restart.
TEST_F(LockKeys, KeyServerKeysNeedARebootToTakeEffect)
{
    ASSERT_EQ(create("", ZR_LOCK_KEY_EKMS), 0u);
    ZR_CTRL_INFO record = info(kFull);
    EXPECT_EQ(record.lockKeyBinding, ZR_LOCK_KEY_BINDING_EKMS);
    EXPECT_TRUE(testFlag(record, zr_ctrl_info::rebootForSecurity));
    // A change works in two steps here too: it is announced with both flags, then confirmed, again
    // with an empty key.
    ASSERT_EQ(create("", ZR_LOCK_KEY_EKMS | ZR_LOCK_KEY_REKEY), 0u);
    ASSERT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_REKEY, ""), 0u);
    // A restart makes it take effect.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_SHUTDOWN, 0x100), 0u);
    EXPECT_FALSE(testFlag(info(kFull), zr_ctrl_info::rebootForSecurity));
    EXPECT_EQ(create("", ZR_LOCK_KEY_EKMS, "", kBare), 2u);
}

// Runs the key requests with tracing on and then searches both the state file and the trace for
// the keys that were used, including one that the controller suggested itself.
TEST_F(LockKeys, NeitherStateNorTraceHoldsAKey)
{
    std::string trace = dir.directory + "/trace.txt";
    // The variable applies to the whole process, so it is unset again after the new session; the
    // trace goes into the test's own directory.
    setenv("ARCADM_SIM_TRACE", trace.c_str(), 1);
    ASSERT_EQ(create("Create#Secret1", 0, "rack5-key"), 0u);
    ASSERT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_VERIFY, "Create#Secret1"), 0u);
    ASSERT_EQ(create("Change#Secret2", ZR_LOCK_KEY_REKEY), 0u);
    ASSERT_EQ(keyRequest(ZR_DCMD_CTRL_LOCK_KEY_REKEY, "Create#Secret1"), 0u);
    char suggested[ZR_SUGGESTED_KEY_SIZE] = {};
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, suggested, sizeof suggested, HL_DIR_READ), 0u);
    std::string suggestion(suggested);
    // A minimum length makes sure that there is a real suggestion to search for, and not an empty
    // buffer behind a successful status.
    EXPECT_GE(suggestion.size(), 20u);
    newSession();
    unsetenv("ARCADM_SIM_TRACE");
    std::string state = stateText();
    std::ifstream in(trace);
    std::stringstream traced;
    traced << in.rdbuf();
    // Proves that the trace was written and holds the create request. Without this check an empty
    // or missing file would pass the search for secrets.
    EXPECT_NE(traced.str().find("opcode=0x01150100"), std::string::npos);
    for (const std::string& secret :
         {std::string("Create#Secret1"), std::string("Change#Secret2"), suggestion}) {
        EXPECT_EQ(state.find(secret), std::string::npos) << secret;
        EXPECT_EQ(traced.str().find(secret), std::string::npos) << secret;
    }
    // The key id is no secret.
    EXPECT_EQ(entry()["keyId"], "rack5-key");
    // What the state keeps of the key is a digest of 64 characters.
    EXPECT_EQ(entry()["security"]["key"]["digest"].get<std::string>().size(), 64u);
    // Each suggestion is new.
    char again[ZR_SUGGESTED_KEY_SIZE] = {};
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, again, sizeof again, HL_DIR_READ), 0u);
    EXPECT_NE(std::string(again), suggestion);
}

// Cache is preserved for two target ids that are no longer served. The list is a bitmap, and the
// information flag must stay set until the last of them is discarded.
TEST_F(ControllerFeatures, PreservedCacheOfPinnedTargetIds)
{
    uint8_t bits[32];
    ASSERT_EQ(read(kFull, ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, &bits, 1), 0u);
    // Id n is bit n % 8 of byte n / 8: id 3 is bit 3 of byte 0, which is 0x08, and id 70 is bit 6
    // of byte 8, which is 0x40.
    EXPECT_EQ(bits[0], 0x08);
    EXPECT_EQ(bits[8], 0x40);
    // Eight bytes cover the ids 0 to 63. The shorter form still succeeds and shows id 3, but it
    // has no room for id 70.
    uint8_t narrow[8];
    ASSERT_EQ(read(kFull, ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, &narrow, 1), 0u);
    EXPECT_EQ(narrow[0], 0x08);
    EXPECT_TRUE(testFlag(info(kFull), zr_ctrl_info::preservedCache));
    ASSERT_EQ(command(kFull, ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, 0x010103), 0u);
    // The low byte of the word is the target id, here 3. A second discard finds nothing left for
    // it and is refused, so a repeated request is not taken for a success.
    EXPECT_EQ(command(kFull, ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, 0x010103), kInvalidParameter);
    newSession();
    ASSERT_EQ(read(kFull, ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, &bits, 1), 0u);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[8], 0x40);
    // The controller information tells preserved cache exactly while some
    // is held.
    EXPECT_TRUE(testFlag(info(kFull), zr_ctrl_info::preservedCache));
    // The low byte 0x46 is id 70, the last one held, and with it the flag goes out.
    ASSERT_EQ(command(kFull, ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, 0x010146), 0u);
    EXPECT_FALSE(testFlag(info(kFull), zr_ctrl_info::preservedCache));
}

// Sets which virtual drives are cached, reads that back, and then checks that SSD cache flushes
// and controller cache flushes are counted apart.
TEST_F(ControllerFeatures, SscAssociationsFlushAndStatus)
{
    std::vector<uint8_t> list(16, 0);
    // The ids begin at byte 11, so two of them end at 13, the size given here and sent as the
    // length. The buffer is larger, but its last bytes are not part of the request.
    uint32_t size = 13, count = 2;
    std::memcpy(list.data(), &size, 4);
    std::memcpy(list.data() + 4, &count, 4);
    list[11] = 0;
    list[12] = 3;
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_LD_SET_SSC_TARGET_IDS, list.data(), 13, HL_DIR_WRITE, 255), 0u);
    EXPECT_EQ(dcmd(kBare, ZR_DCMD_LD_SET_SSC_TARGET_IDS, list.data(), 13, HL_DIR_WRITE, 255),
              kInvalidParameter);
    // Only virtual drives there are can be cached.
    std::vector<uint8_t> unknown = list;
    unknown[12] = 200;
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_LD_SET_SSC_TARGET_IDS, unknown.data(), 13, HL_DIR_WRITE, 255), 0x0Cu);
    newSession();
    ZR_LD_TARGET_ID_LIST ids;
    // The associations were stored under 255 and are read back here for 70.
    ASSERT_EQ(read(kFull, ZR_DCMD_LD_GET_SSC_TARGET_IDS, &ids, 70), 0u);
    EXPECT_EQ(ids.count, 2u);
    EXPECT_EQ(ids.targetIds[1], 3);
    ZR_SSC_FLUSH_STATUS status;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_SSC_FLUSH_STATUS, &status), 0u);
    EXPECT_EQ(status.forceFlushCount, 2u);
    EXPECT_EQ(status.currentDirtyWindows, 9u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_CACHE_FLUSH, 0x0507), 0u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_SSC_FLUSH_STATUS, &status), 0u);
    // One flush raises the counter from 2 to 3 and brings the dirty windows from 9 down to 0.
    EXPECT_EQ(status.forceFlushCount, 3u);
    EXPECT_EQ(status.currentDirtyWindows, 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_CACHE_FLUSH, 4), 0u);
    // The cache flush itself is still served.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_CACHE_FLUSH, 3), 0u);
    // Three flush requests were sent, but just the last one, with 3, counts as a controller cache
    // flush. The two before it, 0x0507 and 4, must not raise this number.
    EXPECT_EQ(entry()["cacheFlushes"], 1);
}

TEST_F(ControllerFeatures, TargetIdsOfTheVirtualDrives)
{
    std::vector<uint8_t> list(16, 0);
    // Mailbox byte 2 as the transport forces it.
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_LD_TARGET_ID_QUERY, list.data(), list.size(), HL_DIR_READ, 0x010000), 0u);
    // The size covers the 11 bytes before the ids and one byte for each id: 11 + 3 = 14. The third
    // id is therefore the byte at 13.
    EXPECT_EQ(u32At(list, 0), 14u);
    EXPECT_EQ(u32At(list, 4), 3u);
    EXPECT_EQ(list[13], 70);
}

// Changes three unrelated settings in one session and reads them back in the next, so that storing
// one of them must not disturb the others.
TEST_F(ControllerFeatures, HaModeSnapDumpAndOutOfBandAreKept)
{
    uint8_t mode = 0;
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_HA_MODE_GET, &mode, 1, HL_DIR_READ), 0u);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_HA_MODE_SET, 2), 0u);

    ZR_SNAPDUMP_PROPERTIES props;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, &props), 0u);
    EXPECT_EQ(props.saveCount, 4);
    EXPECT_EQ(props.ocrDelay, 30);
    props.saveCount = 6;
    props.flags = ZR_SNAPDUMP_PREBOOT_TRACE_OFF;
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET, props), 0u);
    // The controller without snapdumps refuses the request with 1, and props is read afresh from
    // the other controller before it is used again.
    EXPECT_EQ(read(kBare, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, &props), 1u);

    ZR_OOB_INFO oob;
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_OOB_GET, &oob, ZR_OOB_DEFAULT), 0u);
    EXPECT_EQ(oob.mode, ZR_OOB_MODE_I2C);
    EXPECT_EQ(oob.maxPayloadSize, 1024);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_OOB_GET, &oob, ZR_OOB_CURRENT), 0u);
    EXPECT_EQ(oob.mode, ZR_OOB_MODE_PCIE);
    EXPECT_EQ(oob.maxPayloadSize, 4096);
    // Sets a payload of 512 on the current configuration. The default must keep its 1024, which
    // the last check of this test confirms, so that a caller can always go back to it.
    ZR_OOB_INFO set{512, 32, ZR_OOB_MODE_I2C, {}};
    ASSERT_EQ(write(kFull, ZR_DCMD_CTRL_OOB_SET, set), 0u);

    newSession();
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_HA_MODE_GET, &mode, 1, HL_DIR_READ), 0u);
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, &props), 0u);
    EXPECT_EQ(props.saveCount, 6);
    EXPECT_EQ(props.flags, ZR_SNAPDUMP_PREBOOT_TRACE_OFF);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_OOB_GET, &oob, ZR_OOB_CURRENT), 0u);
    EXPECT_EQ(oob.maxPayloadSize, 512);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_OOB_GET, &oob, ZR_OOB_DEFAULT), 0u);
    EXPECT_EQ(oob.maxPayloadSize, 1024);
}

// The same opcode lists the dumps and delivers their data, and the low mailbox byte chooses: 1 for
// the list and 2 for a piece.
TEST_F(ControllerFeatures, SnapDumpHeadersAndData)
{
    // Room for the 8-byte head and one entry of 32 bytes. The count in the first byte is still 2,
    // so a caller learns from a short read that more entries exist.
    std::vector<uint8_t> headers(40, 0);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_SNAPDUMP_GET, headers.data(), headers.size(), HL_DIR_READ, 1), 0u);
    EXPECT_EQ(headers[0], 2);
    EXPECT_EQ(headers[8], 1);
    // 700000000 seconds after 2000: 2022-03-07 20:26:40.
    uint16_t year = 0;
    // The time starts at byte 8 of the entry with a two-byte year; month, day, hour, minute and
    // second follow as single bytes, at 18 to 22 of the buffer.
    std::memcpy(&year, headers.data() + 8 + 8, 2);
    EXPECT_EQ(year, 2022);
    EXPECT_EQ(std::vector<uint8_t>(headers.begin() + 18, headers.begin() + 23),
              (std::vector<uint8_t>{3, 7, 20, 26, 40}));
    EXPECT_EQ(headers[8 + 16], 2);
    EXPECT_EQ(headers[8 + 17], 2);
    EXPECT_EQ(u32At(headers, 8 + 28), 64u);
    std::vector<uint8_t> all(8 + 64, 0);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_SNAPDUMP_GET, all.data(), all.size(), HL_DIR_READ, 1), 0u);
    // The second entry starts at 8 + 32 = 40, and its first byte is the id, here 2.
    EXPECT_EQ(all[8 + 32], 2);
    // The second dump's time as a text, a text file.
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 40 + 10, all.begin() + 40 + 15),
              (std::vector<uint8_t>{6, 15, 14, 5, 9}));
    EXPECT_EQ(all[40 + 17], 1);

    // A piece: the room asked for at byte 8, the count returned there, the
    // data from 12; never more than the room, the buffer or the rest.
    auto piece = [&](uint8_t id, uint32_t offset, uint32_t room, size_t length, std::vector<uint8_t>* data) {
        // The buffer is filled with 0xEE so that a byte the answer did not touch can be told from
        // one that it set to zero.
        data->assign(length, 0xEE);
        std::memcpy(data->data() + 8, &room, 4);
        // The dump id goes into the second mailbox byte, beside the 2 in the first that asks for
        // data: dump 1 gives 0x0102. The offset is the next word.
        return dcmd(kFull, ZR_DCMD_CTRL_SNAPDUMP_GET, data->data(), data->size(), HL_DIR_READ,
                    static_cast<uint32_t>(id) << 8 | 2, offset);
    };
    std::vector<uint8_t> data;
    ASSERT_EQ(piece(1, 10, 100, 12 + 16, &data), 0u);
    // Each of the three limits wins once. Here the buffer does: 100 bytes are asked for and 54 are
    // left in the dump, but 28 - 12 = 16 fit.
    EXPECT_EQ(u32At(data, 8), 16u);
    EXPECT_EQ(data[12], 11);
    ASSERT_EQ(piece(1, 10, 5, 12 + 16, &data), 0u);
    // Now the room of 5 is the smallest. The byte after the data reads 0 and not 0xEE, so the
    // answer clears what it does not fill.
    EXPECT_EQ(u32At(data, 8), 5u);
    EXPECT_EQ(data[12 + 5], 0);
    ASSERT_EQ(piece(1, 60, 100, 12 + 16, &data), 0u);
    // Of the 64 bytes of the dump just 4 remain after offset 60, so the end of the dump is the
    // limit.
    EXPECT_EQ(u32At(data, 8), 4u);
    ASSERT_EQ(piece(2, 2, 100, 12 + 16, &data), 0u);
    // The second dump is 8 bytes long, and from offset 2 the remaining 6 arrive, 0x22 to 0x77.
    EXPECT_EQ(u32At(data, 8), 6u);
    EXPECT_EQ(data[12], 0x22);
    EXPECT_EQ(data[12 + 5], 0x77);
    EXPECT_EQ(data[12 + 6], 0);
    EXPECT_EQ(piece(9, 0, 100, 12 + 16, &data), 0x0Cu);
}

TEST_F(ControllerFeatures, SnapDumpsClearedAndTakenOnDemand)
{
    // Neither without its flag.
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_SNAPDUMP_CLEAR), 1u);
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_SNAPDUMP_TRIGGER), 1u);
    // The abilities are flags in the state, so they are added here along with a fixed time, which
    // makes the time of the new dump predictable.
    nlohmann::json state = dir.read();
    state["controllers"][0]["flags"].push_back("clearSnapDump");
    state["controllers"][0]["flags"].push_back("onDemandSnapDump");
    state["controllers"][0]["time"] = "2024-03-11 10:12:05";
    dir.write(state);
    newSession();
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_SNAPDUMP_TRIGGER), 0u);
    nlohmann::json dumps = entry()["snapdump"]["dumps"];
    ASSERT_EQ(dumps.size(), 3u);
    // The new dump goes to the end of the list and takes the number after the fixture's two; its
    // time is the controller's clock as set above.
    EXPECT_EQ(dumps[2]["id"], 3);
    EXPECT_EQ(dumps[2]["time"], "2024-03-11 10:12:05");
    EXPECT_EQ(dumps[2]["type"], 2);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_SNAPDUMP_CLEAR), 0u);
    // Clearing removes the fixture's dumps as well as the one just taken.
    EXPECT_TRUE(entry()["snapdump"]["dumps"].empty());
}

// Walks the repair of one drive through its states. The answers tell them apart: 0xA2 while a
// repair runs, 0xA3 when none does, 0xA1 for a drive that cannot be repaired, and 0x0C for a slot
// without an error.
TEST_F(ControllerFeatures, NvmeErrorsAndTheirRepair)
{
    // Room for the 16-byte head and one entry. The size in the answer, 48, covers both entries and
    // tells the caller how much to offer.
    std::vector<uint8_t> head(32, 0);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_PCIE_NVME_INIT_ERRORS, head.data(), head.size(), HL_DIR_READ), 0u);
    uint16_t size = 0, count = 0;
    std::memcpy(&size, head.data(), 2);
    std::memcpy(&count, head.data() + 2, 2);
    EXPECT_EQ(size, 48);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(head[16], 252);
    // Slot 4 is in repair, slot 5 cannot be repaired.
    ZR_PCIE_NVME_REPAIR repair{252, 4, {}};
    EXPECT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, repair, ZR_NVME_REPAIR_SHOW), 0xA2u);
    // Stopping works once; the second stop finds no repair running and says so, as does the
    // request to show it.
    ASSERT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, repair, ZR_NVME_REPAIR_STOP), 0u);
    EXPECT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, repair, ZR_NVME_REPAIR_STOP), 0xA3u);
    EXPECT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, repair, ZR_NVME_REPAIR_SHOW), 0xA3u);
    ASSERT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, repair, ZR_NVME_REPAIR_START), 0u);
    ZR_PCIE_NVME_REPAIR other{252, 5, {}};
    EXPECT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, other, ZR_NVME_REPAIR_START), 0xA1u);
    ZR_PCIE_NVME_REPAIR absent{252, 6, {}};
    EXPECT_EQ(write(kFull, ZR_DCMD_PCIE_NVME_REPAIR, absent, ZR_NVME_REPAIR_SHOW), 0x0Cu);
    newSession();
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_PCIE_NVME_INIT_ERRORS, head.data(), head.size(), HL_DIR_READ), 0u);
    std::memcpy(&count, head.data() + 2, 2);
    EXPECT_EQ(count, 2);
    // The repair was started again before the new session, so the entry must show it as running
    // besides being correctable. Without that start just the second bit would remain.
    EXPECT_EQ(head[16 + 4], ZR_NVME_INIT_ERROR_REPAIRING | ZR_NVME_INIT_ERROR_CORRECTABLE);
    EXPECT_EQ(head[16 + 5], 8);
    EXPECT_EQ(head[16 + 6], 1);
}

TEST_F(ControllerFeatures, AutoConfigurationByMailbox)
{
    ZR_AUTO_CONFIG_PARAMS params;
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_CURRENT), 0u);
    EXPECT_EQ(params.behaviour, 1);
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_SUPPORT), 0u);
    // The allowed behaviours are a bit mask. 0x0F has the bits 0 to 3 set, so behaviour 3 is
    // accepted further down and behaviour 5 is refused.
    EXPECT_EQ(params.allowedBehaviours, 0x0F);
    EXPECT_EQ(params.controlFlags, 6);
    ZR_AUTO_CONFIG_PARAMS set{};
    set.behaviour = 3;
    set.controlFlags = 2;
    // The request stores the parameters and applies them in one go, and the state counts the
    // application. The refused write after it changes neither the stored behaviour nor that count.
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &set, sizeof set, HL_DIR_BOTH, ZR_AUTO_CONFIG_WRITE_APPLY),
              0u);
    set.behaviour = 5;
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &set, sizeof set, HL_DIR_BOTH, ZR_AUTO_CONFIG_WRITE),
              kInvalidParameter);
    EXPECT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, 7), kInvalidParameter);
    newSession();
    // Without a selector the request reads the controller's current parameters, which are now the
    // stored ones.
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params), 0u);
    EXPECT_EQ(params.behaviour, 3);
    EXPECT_EQ(params.controlFlags, 2);
    EXPECT_EQ(entry()["autoConfig"]["applied"], 1);
    EXPECT_EQ(entry()["autoConfig"]["behaviour"], 3);
    // Every behaviour is allowed by default.
    ASSERT_EQ(read(kBare, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_SUPPORT), 0u);
    EXPECT_EQ(params.allowedBehaviours, 0xFFFF);
}

TEST_F(ControllerFeatures, AutoConfigurationOfANamedBehaviour)
{
    ZR_AUTO_CONFIG_PARAMS params;
    // Byte 4 names the behaviour: the parameters it starts with, its support.
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_CURRENT, 2), 0u);
    EXPECT_EQ(params.behaviourFlagsB, 4);
    EXPECT_EQ(params.controlFlags, 0);
    // The same behaviour is asked for again with the other selector: first the values it starts
    // with, 4 and 0, then what it supports, 5 and 2. Mixing up the two would fail on both fields.
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_SUPPORT, 2), 0u);
    EXPECT_EQ(params.behaviourFlagsB, 5);
    EXPECT_EQ(params.controlFlags, 2);
    // An allowed behaviour without an entry starts from zeros.
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_SUPPORT, 3), 0u);
    EXPECT_EQ(params.controlFlags, 0);
    EXPECT_EQ(params.allowedBehaviours, 0);
    // One the controller does not allow is refused.
    EXPECT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_CURRENT, 6),
              kInvalidParameter);
    // Byte 4 = 0: the controller's own.
    ASSERT_EQ(read(kFull, ZR_DCMD_CFG_AUTO_CONFIG, &params, ZR_AUTO_CONFIG_READ_CURRENT, 0), 0u);
    EXPECT_EQ(params.behaviour, 1);
}

TEST_F(ControllerFeatures, LinkConfigurationWaitsForTheRestart)
{
    // Mailbox byte 0 the lane group, byte 1 the configuration.
    EXPECT_EQ(command(kFull, ZR_DCMD_PCIE_LINK_CONFIG_SET, 0x0300), ZR_STATUS_REBOOT_REQUIRED);
    // Each group has its own pending entry, and 255 means that nothing waits. The word 0x0300 sets
    // configuration 3 for group 0 and leaves group 1 alone.
    EXPECT_EQ(entry()["linkConfig"]["pending"][0], 3);
    EXPECT_EQ(entry()["linkConfig"]["pending"][1], 255);
    // Every group: the two the twelve lanes fill.
    EXPECT_EQ(command(kFull, ZR_DCMD_PCIE_LINK_CONFIG_SET, 0x03FF), ZR_STATUS_REBOOT_REQUIRED);
    // A group byte of 0xFF fills the pending entries of the groups that exist. The third entry
    // keeps its 255, since twelve lanes do not reach it.
    EXPECT_EQ(entry()["linkConfig"]["pending"][1], 3);
    EXPECT_EQ(entry()["linkConfig"]["pending"][2], 255);
    // The two refusals test one byte each: 0x0700 has an unknown configuration for a good group,
    // and 0x0008 a group that does not exist.
    EXPECT_EQ(command(kFull, ZR_DCMD_PCIE_LINK_CONFIG_SET, 0x0700), kInvalidParameter);
    EXPECT_EQ(command(kFull, ZR_DCMD_PCIE_LINK_CONFIG_SET, 0x0008), kInvalidParameter);
    EXPECT_EQ(command(kBare, ZR_DCMD_PCIE_LINK_CONFIG_SET, 0x0000), 2u);
    // The configuration in force already drops what was pending.
    EXPECT_EQ(command(kFull, ZR_DCMD_PCIE_LINK_CONFIG_SET, 0x0000), 0u);
    EXPECT_EQ(entry()["linkConfig"]["pending"][0], 255);
    // Just the group that was named is dropped; the other keeps what was pending for it.
    EXPECT_EQ(entry()["linkConfig"]["pending"][1], 3);

    // A restart makes what is pending current.
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_SHUTDOWN, 0x0100), 0u);
    EXPECT_EQ(entry()["linkConfig"]["current"][0], 0);
    EXPECT_EQ(entry()["linkConfig"]["current"][1], 3);
    // After the restart the pending entry is empty again, so a second restart would have nothing
    // to apply.
    EXPECT_EQ(entry()["linkConfig"]["pending"][1], 255);
}

// The caller sends a list of drives and gets it back arranged into spans, in the same record.
TEST_F(ControllerFeatures, SpanListIsFilledInByTheFirmware)
{
    const uint16_t ids[] = {9, 3, 7, 1, 5, 2};
    std::vector<uint8_t> record(zrSpanListSize(6), 0);
    uint32_t size = zrSpanListSize(6), listSize = zrSpanDeviceListSize(6), count = 6;
    // The request carries its sizes itself: the whole record at byte 0, the device list at 16, and
    // the number of drives at 20. The ids follow from byte 26 as two-byte numbers.
    std::memcpy(record.data(), &size, 4);
    std::memcpy(record.data() + 16, &listSize, 4);
    std::memcpy(record.data() + 20, &count, 4);
    std::memcpy(record.data() + 26, ids, sizeof ids);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_LD_GET_SPAN_LIST, record.data(), record.size(), HL_DIR_BOTH), 0u);
    // Four drives a span on this controller: two spans of three.
    EXPECT_EQ(u32At(record, 4), 2u);
    // Six drives do not fit into one span of four, so the fewest equal spans are two of three: one
    // byte for each span, then 0 for those not used.
    EXPECT_EQ(record[8], 3);
    EXPECT_EQ(record[9], 3);
    EXPECT_EQ(record[10], 0);
    uint16_t ordered[6];
    std::memcpy(ordered, record.data() + 26, sizeof ordered);
    // The ids come back in ascending order and not in the order given, so a caller must take the
    // span members from the answer.
    EXPECT_EQ(std::vector<uint16_t>(ordered, ordered + 6), (std::vector<uint16_t>{1, 2, 3, 5, 7, 9}));
    // More drives than the record carries.
    count = 20;
    // The buffer still has room for six ids, so a count of 20 would reach past its end; the
    // request must be refused before the list is read.
    std::memcpy(record.data() + 20, &count, 4);
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_LD_GET_SPAN_LIST, record.data(), record.size(), HL_DIR_BOTH),
              kInvalidParameter);
}

TEST_F(ControllerFeatures, DpmStateAndStatistics)
{
    std::vector<uint8_t> config(ZR_DPM_CONFIG_SIZE, 0);
    // The third mailbox word has to be 1. The same request without it is refused below, and so it
    // is given with each state change too.
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_DPM_CONFIG_GET, config.data(), config.size(), HL_DIR_READ, 0, 0, 1), 0u);
    EXPECT_EQ(config[0], 1);
    EXPECT_EQ(dcmd(kFull, ZR_DCMD_DPM_CONFIG_GET, config.data(), config.size(), HL_DIR_READ),
              kInvalidParameter);
    ASSERT_EQ(command(kFull, ZR_DCMD_DPM_STATE_SET, ZR_DPM_STOP, 0, 1), 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_DPM_STATE_SET, ZR_DPM_CLEAR, ZR_DPM_STATS_ALL, 1), 0u);
    // A clear is taken with the value for all statistics and refused with 1, and an unknown state,
    // 3, is refused as well. Neither refusal may change what the requests before them stored.
    EXPECT_EQ(command(kFull, ZR_DCMD_DPM_STATE_SET, ZR_DPM_CLEAR, 1, 1), kInvalidParameter);
    EXPECT_EQ(command(kFull, ZR_DCMD_DPM_STATE_SET, 3, 0, 1), kInvalidParameter);
    newSession();
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_DPM_CONFIG_GET, config.data(), config.size(), HL_DIR_READ, 0, 0, 1), 0u);
    EXPECT_EQ(config[0], 0);
    EXPECT_EQ(entry()["dpm"]["cleared"], ZR_DPM_STATS_ALL);
}

// One control opcode carries several commands. The first word selects the command, and the meaning
// of the other two depends on it.
TEST_F(ControllerFeatures, AecControlDataAndSettings)
{
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_AEC_CONTROL, ZR_AEC_START, 0x55), 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_AEC_CONTROL, ZR_AEC_CAPTURE_MODE, 3), 0u);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_AEC_CONTROL, ZR_AEC_FILTER_MASK, 2, 0xF0), 0u);
    // Clearing takes bits out of the mask that was set before: 0xF0 without 0x30 leaves 0xC0,
    // which is checked below at entry 2 of the masks, settings[3 + 2].
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_AEC_CONTROL, ZR_AEC_CLEAR_MASK, 2, 0x30), 0u);
    EXPECT_EQ(command(kFull, ZR_DCMD_CTRL_AEC_CONTROL, 6), kInvalidParameter);
    newSession();
    uint32_t settings[10];
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_AEC_SETTINGS_GET, &settings), 0u);
    EXPECT_EQ(settings[0], 2u);
    EXPECT_EQ(settings[1], 0x55u);
    EXPECT_EQ(settings[2], 3u);
    EXPECT_EQ(settings[3 + 2], 0xC0u);
    // Filled with 0xEE so that the 0 checked next must come from the answer and not from the
    // buffer's start value.
    std::vector<uint8_t> data(ZR_AEC_DATA_SIZE, 0xEE);
    ASSERT_EQ(dcmd(kFull, ZR_DCMD_CTRL_AEC_DATA_GET, data.data(), data.size(), HL_DIR_READ, 1), 0u);
    EXPECT_EQ(data[0], 0);
    ASSERT_EQ(command(kFull, ZR_DCMD_CTRL_AEC_CONTROL, ZR_AEC_DISABLE), 0u);
    ASSERT_EQ(read(kFull, ZR_DCMD_CTRL_AEC_SETTINGS_GET, &settings), 0u);
    // Disabling brings the state word down from 2 to 0 in the same session.
    EXPECT_EQ(settings[0], 0u);
}

}  // namespace
