// The SAS side beyond its tables: multiplexers with their begin, set and
// end calls and their bounds, the link-speed request, an expander's PHY
// count over SMP and the speed texts; and the configuration pages: a PHY's
// counters in both request forms, the generic page, manufacturing page 8.
#include <vector>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSasMux.h"

namespace {

// Fixes the PHY count that the PHY page requests are checked against. The count comes from a
// member instead of the firmware, so a test can change the bound between calls, and a refused PHY
// leaves the firmware's request count at zero.
class PhyCountData : public AdapterDataMfi {
public:
    using AdapterDataMfi::AdapterDataMfi;
    int getPhyCount(uint32_t* count) override
    {
        *count = phys;
        return 0;
    }
    uint32_t phys = 16;
};

class AdapterDataSasControl : public AdapterDataTest {
protected:
    // Keeps the record in the fixture so that the address given to serve stays valid after this
    // method returns. The set request is accepted as well, so a write that should not happen shows
    // up in the count and not as an error.
    void mux(ZR_MUX_INFO record)
    {
        muxRecord = record;
        serve(ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, &muxRecord, sizeof muxRecord);
        firmware.accept(ZR_DCMD_SAS_CONFIG_SET_MUX_INFO);
    }
    ZR_MUX_INFO muxRecord{};
};

// All four modes in the record are 1 although the count is 0, so the refusals can only come from
// the count. The preset 9 shows that a refused read leaves the caller's byte alone.
TEST_F(AdapterDataSasControl, MuxWithoutMultiplexersRefusesEveryIndex)
{
    mux({0, {1, 1, 1, 1}});
    uint8_t count = 9, mode = 9;
    EXPECT_EQ(data.getMuxCount(&count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(data.getMuxMode(&mode, 0), -1);
    EXPECT_EQ(mode, 9);
    // An update may begin and end with no multiplexer at all. Since the set between them was
    // refused, the end has nothing to write.
    EXPECT_EQ(data.beginMuxModeUpdate(), 0);
    EXPECT_EQ(data.setMuxMode(2, 0), -1);
    EXPECT_EQ(data.endMuxModeUpdate(), 0);
    // The first getMuxCount fetches the record and the later calls work on that copy.
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_GET_MUX_INFO), 1u);
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_SET_MUX_INFO), 0u);
}

TEST_F(AdapterDataSasControl, OneChangeSendsOneWrite)
{
    mux({2, {1, 3, 0, 0}});
    // Without a begin, both set and end are refused before any request goes out, not even the
    // fetch of the record.
    EXPECT_EQ(data.setMuxMode(2, 0), -1);
    EXPECT_EQ(data.endMuxModeUpdate(), -1);
    EXPECT_EQ(firmware.count(), 0u);
    ASSERT_EQ(data.beginMuxModeUpdate(), 0);
    ASSERT_EQ(data.setMuxMode(2, 0), 0);
    ASSERT_EQ(data.setMuxMode(1, 1), 0);
    uint8_t mode = 0;
    // The read returns the pending mode 1 and not the 3 that the firmware served, while no write
    // has been sent yet. Changes collect in the adapter's copy until the end call.
    ASSERT_EQ(data.getMuxMode(&mode, 1), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_SET_MUX_INFO), 0u);
    ASSERT_EQ(data.endMuxModeUpdate(), 0);
    std::vector<DcmdCall> writes = firmware.callsOf(ZR_DCMD_SAS_CONFIG_SET_MUX_INFO);
    ASSERT_EQ(writes.size(), 1u);
    // The record is the count followed by four mode bytes. Multiplexer 0 went from 1 to 2 and
    // multiplexer 1 from 3 to 1, giving 2, 2, 1, 0, 0. Both changes travel in this one write.
    EXPECT_EQ(writes[0].sent, (std::vector<uint8_t>{2, 2, 1, 0, 0}));
    // A second end returns 0, unlike the end without a begin above, and sends nothing, because the
    // change was already written by the first one.
    EXPECT_EQ(data.endMuxModeUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_SET_MUX_INFO), 1u);
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_GET_MUX_INFO), 1u);
}

TEST_F(AdapterDataSasControl, MuxModesAreBoundByTheCountAndTheRecord)
{
    // A count above the record's four modes reaches no further than them.
    mux({9, {1, 0, 2, 3}});
    ASSERT_EQ(data.beginMuxModeUpdate(), 0);
    uint8_t mode = 0;
    EXPECT_EQ(data.getMuxMode(&mode, 3), 0);
    EXPECT_EQ(mode, 3);
    // Index 4 is below the count of 9 but past the record's last mode, so the smaller of the two
    // bounds decides. Index 3 is the last one that can be read.
    EXPECT_EQ(data.getMuxMode(&mode, 4), -1);
    EXPECT_EQ(data.setMuxMode(1, 4), -1);
    // No mode can be taken away, and a multiplexer without one is not set.
    EXPECT_EQ(data.setMuxMode(0, 0), -1);
    EXPECT_EQ(data.setMuxMode(2, 1), -1);
    // Three refused sets leave the copy unchanged, so this end succeeds without a write.
    EXPECT_EQ(data.endMuxModeUpdate(), 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_SET_MUX_INFO), 0u);
}

// The firmware's status is returned as it is and the caller's count keeps its 9. The failure is
// not kept: the next call sends a second fetch and gets the served record.
TEST_F(AdapterDataSasControl, FailedMuxFetchIsTriedAgain)
{
    mux({1, {1, 0, 0, 0}});
    firmware.fail(ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, 0x0C);
    uint8_t count = 9;
    EXPECT_EQ(data.getMuxCount(&count), 0x0C);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(data.getMuxCount(&count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(firmware.count(ZR_DCMD_SAS_CONFIG_GET_MUX_INFO), 2u);
}

TEST_F(AdapterDataSasControl, LinkSpeedNamesThePhyAndTheCodeInOneByteEach)
{
    firmware.accept(ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED);
    EXPECT_EQ(data.setLinkSpeed(9, ZR_SAS_SPEED_12G), 0);
    DcmdCall call = firmware.last(ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED);
    // The first mailbox word holds the PHY in its low byte and the speed code in the next one: 9 +
    // (8 << 8) = 0x0809.
    EXPECT_EQ(call.mboxWord(0), 0x0809u);
    EXPECT_EQ(call.mboxWord(1), 0u);
    EXPECT_EQ(call.direction, HL_DIR_NONE);
    // A PHY or code wider than its byte would name another one.
    EXPECT_EQ(data.setLinkSpeed(0x109, 8), -1);
    EXPECT_EQ(data.setLinkSpeed(1, 0x104), -1);
    EXPECT_EQ(firmware.count(), 1u);
}

TEST_F(AdapterDataSasControl, ExpanderPhyCountFromReportGeneral)
{
    uint64_t addressSeen = 0;
    std::vector<uint8_t> requestSeen;
    firmware.onSmp(
        [&](uint64_t address, const std::vector<uint8_t>& request, uint8_t* response, uint32_t length) {
            addressSeen = address;
            requestSeen = request;
            EXPECT_EQ(length, 1032u);
            // In the SMP REPORT GENERAL response, byte 9 is the number of PHYs. The rest of the
            // buffer is left as the adapter supplied it.
            response[9] = 28;
            return 0u;
        });
    uint8_t phys = 0;
    EXPECT_EQ(data.GetExpanderNumPhy(0x500605B000000FC0, &phys), 0);
    EXPECT_EQ(phys, 28);
    EXPECT_EQ(addressSeen, 0x500605B000000FC0u);
    // 0x40 marks an SMP request frame and function 0 is REPORT GENERAL.
    EXPECT_EQ(requestSeen, (std::vector<uint8_t>{0x40, 0x00, 0x00, 0x00}));
    // A failed request hands out the zero its buffer began with.
    firmware.onSmp([](uint64_t, const std::vector<uint8_t>&, uint8_t*, uint32_t) { return 0x0Cu; });
    // The preset 7 tells a written zero from an untouched byte. Unlike getMuxCount, this method
    // overwrites the caller's value even when the request fails.
    phys = 7;
    EXPECT_EQ(data.GetExpanderNumPhy(1, &phys), 0x0C);
    EXPECT_EQ(phys, 0);
}

// Each speed code is a single bit, so 3, which combines two of them, has no text of its own. Codes
// outside the table give "N/A" and not a null pointer.
TEST(SasLinkSpeed, TextsByCode)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "No limit"},   {1, "1.5 Gbps"}, {2, "3.0 Gbps"}, {4, "6.0 Gbps"}, {8, "12.0 Gbps"},
        {16, "22.5 Gbps"}, {3, "N/A"},      {32, "N/A"},     {0xFF, "N/A"},
    };
    for (auto [code, text] : cases)
        EXPECT_STREQ(AdapterDataMfi::GetSASPhyLinkSpeed(code), text);
}

// Plays the firmware's side of the configuration page request for two adapters: data from the base
// fixture, and phyData with its settable PHY count. Both talk to the same recording firmware, so
// its counts cover both.
class AdapterDataConfigPages : public AdapterDataTest {
protected:
    // Answers with the page of bytes (cut to the record) and its MPI header
    // of length words.
    void page(std::vector<uint8_t> bytes, uint8_t words)
    {
        // The lambda captures bytes and words by value because it answers requests long after page
        // has returned and its parameters are gone.
        firmware.on(ZR_DCMD_SAS_CONFIG_PAGE, [bytes, words](const DcmdCall& call, uint8_t* buffer) {
            uint8_t* data = buffer + kZrConfigPageHeaderSize;
            // The request's length covers the header and the page, so the room for page bytes is
            // what remains. Copying no more than that keeps a long test page inside the adapter's
            // buffer.
            uint32_t room = call.length - kZrConfigPageHeaderSize;
            if (call.sent[0] == ZR_PAGE_ACTION_HEADER) {
                // The second byte of an MPI page header is the page length in 4-byte words. An
                // adapter that asks for the header first sizes its next request from it.
                data[1] = words;
                return 0u;
            }
            std::memcpy(data, bytes.data(), std::min<size_t>(bytes.size(), room));
            return 0u;
        });
    }
    PhyCountData phyData{firmware.controller(), nullptr};
};

TEST_F(AdapterDataConfigPages, PhyCountersInTheOlderForm)
{
    std::vector<uint8_t> counters(28);
    // Distinct, nonzero values make a shifted, missing or repeated byte visible in the comparison
    // below.
    for (size_t i = 0; i < counters.size(); ++i)
        counters[i] = static_cast<uint8_t>(i + 1);
    page(counters, 7);
    uint8_t out[28] = {};
    ASSERT_EQ(phyData.getConfigPageInfo(9, out), 0);
    DcmdCall call = firmware.last(ZR_DCMD_SAS_CONFIG_PAGE);
    // 59 bytes are the 31-byte request header and the 28 bytes of the page.
    ASSERT_EQ(call.length, 59u);
    EXPECT_EQ(call.direction, HL_DIR_BOTH);
    ZR_SAS_CONFIG_PAGE header = pageHeaderOf(call);
    EXPECT_EQ(header.action, 1);
    EXPECT_EQ(header.flags, 0);
    EXPECT_EQ(header.extPageLength, 28);
    EXPECT_EQ(header.extPageType, 0x13);
    EXPECT_EQ(header.pageNumber, 1);
    EXPECT_EQ(header.pageType, 0x0F);
    // The older form splits the PHY into a group of eight and a number within it: 9 = 1 * 8 + 1,
    // so both fields are 1.
    EXPECT_EQ(header.phyGroup, 1);
    EXPECT_EQ(header.pageAddress, 1u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 28), counters);
    // PHYs below 8 keep their number and group 0.
    ASSERT_EQ(phyData.getConfigPageInfo(7, out), 0);
    header = pageHeaderOf(firmware.last(ZR_DCMD_SAS_CONFIG_PAGE));
    EXPECT_EQ(header.phyGroup, 0);
    EXPECT_EQ(header.pageAddress, 7u);
}

TEST_F(AdapterDataConfigPages, PhyCountersInTheNewerForm)
{
    page(std::vector<uint8_t>(28, 1), 7);
    uint8_t out[28] = {};
    ASSERT_EQ(phyData.getConfigPageInfoMPI2(9, out), 0);
    ZR_SAS_CONFIG_PAGE header = pageHeaderOf(firmware.last(ZR_DCMD_SAS_CONFIG_PAGE));
    // The newer form sets flags to 1 and sends PHY 9 undivided as the page address, with the group
    // left at 0.
    EXPECT_EQ(header.flags, 1);
    EXPECT_EQ(header.phyGroup, 0);
    EXPECT_EQ(header.pageAddress, 9u);
}

TEST_F(AdapterDataConfigPages, PhyBeyondTheCountIsRefusedUnsent)
{
    page({}, 7);
    uint8_t out[28] = {};
    // With 16 PHYs the valid numbers are 0 to 15, so 16 is the first one refused, in both forms.
    EXPECT_EQ(phyData.getConfigPageInfo(16, out), -1);
    EXPECT_EQ(phyData.getConfigPageInfoMPI2(16, out), -1);
    EXPECT_EQ(phyData.getConfigPageInfo(0, nullptr), -1);
    // With no PHYs at all even number 0 is out of range.
    phyData.phys = 0;
    EXPECT_EQ(phyData.getConfigPageInfo(0, out), -1);
    EXPECT_EQ(firmware.count(), 0u);
    // A failed request copies nothing.
    phyData.phys = 4;
    firmware.fail(ZR_DCMD_SAS_CONFIG_PAGE, 0x0C);
    // The 0xEE fill would be overwritten by any copy, even one of zeros.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(phyData.getConfigPageInfo(1, out), 0x0C);
    EXPECT_EQ(out[0], 0xEE);
}

TEST_F(AdapterDataConfigPages, GenericPageIsSizedInWordsAndHandedOutWhole)
{
    std::vector<uint8_t> bytes(20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    page(bytes, 5);
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(data.getConfigPageGeneric(9, 0, 5, 0x10, 1, &out, &length), 0);
    std::vector<DcmdCall> calls = firmware.callsOf(ZR_DCMD_SAS_CONFIG_PAGE);
    ASSERT_EQ(calls.size(), 2u);
    // The first request reads only the 4-byte page header: 31 + 4 = 35. Its answer of 5 words
    // makes the second one 31 + 5 * 4 = 51 bytes.
    EXPECT_EQ(calls[0].length, 35u);
    ZR_SAS_CONFIG_PAGE header = pageHeaderOf(calls[0]);
    EXPECT_EQ(header.action, 0);
    EXPECT_EQ(header.flags, 1);
    EXPECT_EQ(header.pageType, 9);
    EXPECT_EQ(header.pageNumber, 5);
    EXPECT_EQ(header.pageAddress, 0x10u);
    EXPECT_EQ(calls[1].length, 51u);
    EXPECT_EQ(pageHeaderOf(calls[1]).action, 6);
    EXPECT_EQ(length, 20u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out, out + length), bytes);
    // The page comes in an array allocated with new[] that belongs to the caller, who must free it
    // with delete[].
    delete[] out;
    // A page of no words has nothing to read.
    page({}, 0);
    out = nullptr;
    EXPECT_EQ(data.getConfigPageGeneric(9, 0, 5, 0, 0, &out, &length), -1);
    EXPECT_EQ(out, nullptr);
    // A failed header read is -1.
    firmware.fail(ZR_DCMD_SAS_CONFIG_PAGE, 0x0C);
    EXPECT_EQ(data.getConfigPageGeneric(9, 0, 5, 0, 0, &out, &length), -1);
    EXPECT_EQ(data.getConfigPageGeneric(9, 0, 5, 0, 0, nullptr, &length), -1);
}

// The page takes 28 + 20 * entries bytes, and the first request always asks for 48, enough for one
// entry. Two entries need 68, so a second request reads the page whole. Eleven need 248, the most
// that fits in one byte; twelve would need 268 and are refused after the first read.
TEST_F(AdapterDataConfigPages, ManufacturingPage8GrowsWithItsEntries)
{
    struct Case {
        uint8_t entries;
        size_t requests;
        uint32_t length;
        int rc;
    };
    const Case cases[] = {
        {0, 1, 48, 0},
        {1, 1, 48, 0},
        {2, 2, 68, 0},
        {3, 2, 88, 0},
        {11, 2, 248, 0},
        // Longer than the request's one-byte page length.
        {12, 1, 0, -1},
        {255, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.entries));
        // 300 bytes are more than the 268 of a page with twelve entries, so that case is refused
        // for its length and not for lack of data.
        std::vector<uint8_t> bytes(300);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i);
        // Byte 24 is the entry count the adapter reads from the first answer. It has to be set
        // after the fill, which would leave 24 there.
        bytes[24] = c.entries;
        page(bytes, 0);
        // Clears the recorded calls of the previous case, so that the request count below belongs
        // to this one. The page handler set just before stays in place.
        firmware.forget();
        uint8_t* out = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(data.readManufacturingPage(9, 0x13, 8, 0, 0, &out, &length), c.rc);
        std::vector<DcmdCall> calls = firmware.callsOf(ZR_DCMD_SAS_CONFIG_PAGE);
        ASSERT_EQ(calls.size(), c.requests);
        EXPECT_EQ(calls[0].length, 79u);
        ZR_SAS_CONFIG_PAGE header = pageHeaderOf(calls[0]);
        EXPECT_EQ(header.pageLength, 48);
        EXPECT_EQ(header.pageType, 9);
        EXPECT_EQ(header.pageNumber, 8);
        // The extended type 0x13 passed by the caller does not reach the request.
        EXPECT_EQ(header.extPageType, 0);
        EXPECT_EQ(header.action, 1);
        if (c.rc != 0) {
            EXPECT_EQ(out, nullptr);
            // A refused page hands out no buffer, so there is nothing to compare or free.
            continue;
        }
        if (c.requests == 2) {
            // Here the 31 is the request header again: for eleven entries the second request has
            // 248 + 31 = 279 bytes.
            EXPECT_EQ(calls[1].length, c.length + 31);
            EXPECT_EQ(pageHeaderOf(calls[1]).pageLength, c.length);
        }
        EXPECT_EQ(length, c.length);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(out, out + length),
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        delete[] out;
    }
}

TEST_F(AdapterDataConfigPages, ManufacturingPagesOtherThan8AreRefused)
{
    page({}, 0);
    uint8_t* out = nullptr;
    uint32_t length = 48;
    // The buffer and its length of 48 are valid, so the write refusals below come from the page
    // number or the page type alone.
    std::vector<uint8_t> bytes(48, 1);
    uint8_t* in = bytes.data();
    EXPECT_EQ(data.readManufacturingPage(9, 0, 7, 0, 0, &out, &length), -1);
    EXPECT_EQ(data.readManufacturingPage(1, 0, 8, 0, 0, &out, &length), -1);
    EXPECT_EQ(data.writeManufacturingPage(9, 0, 5, 0, 0, &in, &length), -1);
    EXPECT_EQ(data.writeManufacturingPage(3, 0, 8, 0, 0, &in, &length), -1);
    EXPECT_EQ(firmware.count(), 0u);
}

TEST_F(AdapterDataConfigPages, ManufacturingPageIsWrittenWithAWriteAction)
{
    firmware.accept(ZR_DCMD_SAS_CONFIG_PAGE);
    std::vector<uint8_t> bytes(68);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0x10 + i);
    uint8_t* in = bytes.data();
    uint32_t length = 68;
    // The same page is written twice: with the flag at 0 the action is 2, with 1 it is 4. Nothing
    // else in the request differs.
    for (auto [nvram, action] : {std::pair{0, 2}, std::pair{1, 4}}) {
        ASSERT_EQ(data.writeManufacturingPage(9, 0, 8, 0x20, static_cast<uint8_t>(nvram), &in, &length), 0);
        DcmdCall call = firmware.last(ZR_DCMD_SAS_CONFIG_PAGE);
        ASSERT_EQ(call.length, 99u);
        ZR_SAS_CONFIG_PAGE header = pageHeaderOf(call);
        EXPECT_EQ(header.action, action);
        EXPECT_EQ(header.flags, 1);
        EXPECT_EQ(header.pageLength, 68);
        EXPECT_EQ(header.pageAddress, 0x20u);
        // The page bytes follow the 31-byte header unchanged, 31 + 68 = 99 bytes in all.
        EXPECT_EQ(std::vector<uint8_t>(call.sent.begin() + 31, call.sent.end()), bytes);
    }
    // Empty, or longer than the one-byte page length: refused unsent.
    size_t sent = firmware.count();
    length = 0;
    EXPECT_EQ(data.writeManufacturingPage(9, 0, 8, 0, 0, &in, &length), -1);
    length = 300;
    EXPECT_EQ(data.writeManufacturingPage(9, 0, 8, 0, 0, &in, &length), -1);
    uint8_t* none = nullptr;
    EXPECT_EQ(data.writeManufacturingPage(9, 0, 8, 0, 0, &none, &length), -1);
    EXPECT_EQ(firmware.count(), sent);
}

}  // namespace
