// Controller state operations: the exact mailboxes of shutdown, restart,
// maintenance mode and personality, the SAS address in both forms, and the
// personality queries.
#include <array>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrStatus.h"

namespace {

using AdapterDataState = AdapterDataTest;
using Mailbox = std::array<uint8_t, 12>;

// Copies the twelve mailbox bytes into a std::array, which compares by content. One EXPECT_EQ then
// covers the bytes that must stay zero as well as those that are set.
Mailbox mailboxOf(const DcmdCall& call)
{
    Mailbox bytes{};
    std::memcpy(bytes.data(), call.mbox, bytes.size());
    return bytes;
}

// Sends each request twice through the same data object: first accepted, to check opcode, mailbox
// and direction, then refused, to check that the status reaches the caller.
TEST_F(AdapterDataState, RequestsWithoutDataCarryTheirMailboxBytes)
{
    struct Case {
        const char* name;
        uint32_t opcode;
        // The lambdas capture nothing, so they convert to this plain function pointer; the object
        // to act on is passed in.
        int (*send)(AdapterDataMfi&);
        Mailbox mailbox;
    };
    // Shutdown and restart share an opcode, so only the position of the 1, byte 0 or byte 1, tells
    // them apart. The profile goes to byte 2, with byte 1 left at zero. The SAS address travels as
    // two little-endian words, upper half first: 0x0000000100000002 gives 1,0,0,0 and then
    // 2,0,0,0. Empty braces, as for the downgrade, mean twelve zero bytes.
    const Case cases[] = {
        {"shutdown",
         ZR_DCMD_CTRL_SHUTDOWN,
         [](AdapterDataMfi& d) { return d.adpShutDown(1); },
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"restart",
         ZR_DCMD_CTRL_SHUTDOWN,
         [](AdapterDataMfi& d) { return d.adpRestart(1); },
         {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"downgrade", ZR_DCMD_CTRL_DOWNGRADE, [](AdapterDataMfi& d) { return d.downgrade(); }, {}},
        {"maintenance",
         ZR_DCMD_CTRL_MAINTENANCE_MODE_SET,
         [](AdapterDataMfi& d) { return d.setMaintenanceMode(2); },
         {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"personality",
         ZR_DCMD_CTRL_PERSONALITY_SET,
         [](AdapterDataMfi& d) { return d.setPersonality(8); },
         {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"personality and profile",
         ZR_DCMD_CTRL_PERSONALITY_SET,
         [](AdapterDataMfi& d) { return d.setPersonality(4, 3); },
         {4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"second generation SAS address",
         ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET,
         [](AdapterDataMfi& d) { return d.adpSetSASAdd(0x0000000100000002, 1); },
         {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of one and the index 0 below hold only if the calls of the round before are
        // gone. That round also left its opcode failing, and restart reuses the opcode of
        // shutdown, so success has to be set up again.
        firmware.forget();
        firmware.accept(c.opcode);
        EXPECT_EQ(c.send(data), 0);
        // An ASSERT, because the next lines index the first call; it also shows that no additional
        // request went out.
        ASSERT_EQ(firmware.count(), 1u);
        EXPECT_EQ(firmware.calls()[0].opcode, c.opcode);
        EXPECT_EQ(mailboxOf(firmware.calls()[0]), c.mailbox);
        // The one data phase is none; the length table gives 1 for maintenance.
        EXPECT_EQ(firmware.calls()[0].direction, HL_DIR_NONE);
        // The controller's answer comes back unchanged.
        firmware.fail(c.opcode, ZR_STATUS_PERSONALITY_REFUSED);
        EXPECT_EQ(c.send(data), static_cast<int>(ZR_STATUS_PERSONALITY_REFUSED));
    }
}

// With 0 as the second argument the address is not sent in a mailbox: the record is read, its
// first eight bytes are replaced and all 80 bytes are written back.
TEST_F(AdapterDataState, SasAddressIsWrittenWithTheWholeManufacturingRecord)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&mfc);
    // Each byte holds its own index, so a byte lost, moved or cleared between the read and the
    // write shows up in the loop below, where byte 8 must still be 8 and byte 79 still 79.
    for (size_t i = 0; i < sizeof mfc; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    firmware.accept(ZR_DCMD_CTRL_MFC_DATA_SET);
    EXPECT_EQ(data.adpSetSASAdd(0x5000C500A0B1C2D3, 0), 0);
    DcmdCall set = firmware.last(ZR_DCMD_CTRL_MFC_DATA_SET);
    ASSERT_EQ(set.sent.size(), 80u);
    EXPECT_EQ(u64At(set.sent.data(), 0), 0x5000C500A0B1C2D3u);
    for (size_t i = 8; i < 80; ++i)
        EXPECT_EQ(set.sent[i], i) << i;

    // A failed write keeps the new address in the cache.
    firmware.fail(ZR_DCMD_CTRL_MFC_DATA_SET, 0x0C);
    // This address differs from the first in its last byte, FF instead of D3, so the query below
    // can tell which of the two the cache holds.
    EXPECT_EQ(data.adpSetSASAdd(0x5000C500A0B1C2FF, 0), 0x0C);
    uint64_t address = 0;
    EXPECT_EQ(data.getAdpSASAddress(&address), 0);
    EXPECT_EQ(address, 0x5000C500A0B1C2FFu);
    // Two writes and one query needed a single read of the record.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_MFC_DATA_GET), 1u);

    // A new object has no cached record and must read it first. When that read fails nothing may
    // be written, so the number of writes stays at the two made above.
    AdapterDataMfi failing(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_CTRL_MFC_DATA_GET, 0x0C);
    EXPECT_EQ(failing.adpSetSASAdd(1, 0), 0x0C);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_MFC_DATA_SET), 2u);
}

TEST_F(AdapterDataState, PersonalityQueriesReadAFreshRecord)
{
    ZR_PERSONALITY_INFO personality{};
    personality.current = ZR_PERSONALITY_RAID;
    // The change entry lists JBOD, yet the JBOD query below is false: the queries answer from the
    // current personality, not from what it could be changed to. In the raw copy this entry starts
    // at byte 8, and 0x0A is HBA and JBOD combined.
    personality.change[0] = {ZR_PERSONALITY_RAID, ZR_PERSONALITY_HBA | ZR_PERSONALITY_JBOD};
    firmware.replyRecord(ZR_DCMD_CTRL_PERSONALITY_GET, personality);
    EXPECT_FALSE(data.isSDSsupported());
    EXPECT_FALSE(data.isJBODPersonalitysupported());
    uint8_t record[24] = {};
    EXPECT_EQ(data.getPersonality(record), 0);
    EXPECT_EQ(record[8], 1);
    EXPECT_EQ(record[9], 0x0A);

    personality.current = ZR_PERSONALITY_RAID | ZR_PERSONALITY_SDS | ZR_PERSONALITY_JBOD;
    firmware.replyRecord(ZR_DCMD_CTRL_PERSONALITY_GET, personality);
    EXPECT_TRUE(data.isSDSsupported());
    EXPECT_TRUE(data.isJBODPersonalitysupported());
    firmware.fail(ZR_DCMD_CTRL_PERSONALITY_GET, 0x0C);
    // The query returns a bool and has no way to report a status, so a failed request reads as not
    // supported.
    EXPECT_FALSE(data.isSDSsupported());
    // Nothing is cached: three requests for the first record, two for the second and the failed
    // one make six.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_PERSONALITY_GET), 6u);
}

TEST_F(AdapterDataState, PersonalitySettingsAndIovAreHandedOverWhole)
{
    std::vector<uint8_t> settings(80, 0x5A);
    firmware.reply(ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET, settings);
    uint8_t buffer[120] = {};
    // A length of 0 selects the default of 80 bytes, while any caller passing a length, such as
    // 120 below, has it used as the transfer length. Byte 80 staying zero shows that the default
    // writes no further than its 80 bytes.
    EXPECT_EQ(data.getPersonalitySettings(buffer, 0), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET).length, 80u);
    EXPECT_EQ(buffer[79], 0x5A);
    EXPECT_EQ(buffer[80], 0);
    EXPECT_EQ(data.getPersonalitySettings(buffer, 120), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET).length, 120u);

    firmware.reply(ZR_DCMD_CTRL_IOV_INFO_GET, {1});
    uint8_t iov[32] = {};
    EXPECT_EQ(data.getIOVPrivateInfo(iov), 0);
    EXPECT_EQ(iov[0], 1);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_IOV_INFO_GET).length, 32u);
}

}  // namespace
