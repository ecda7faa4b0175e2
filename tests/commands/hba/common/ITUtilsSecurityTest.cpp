// Platform security of the request layer: the security pages' requests,
// the section built from them, the secure-boot members and the
// certificate-slot requests.
#include <gtest/gtest.h>

#include "commands/hba/common/ITUtils.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "tests/DocText.h"
#include "tests/JsonCells.h"
#include "tests/commands/hba/common/HbaScript.h"

namespace {

// Checks how platform security data is requested and turned into JSON and text. The fixture holds
// page bytes by number; its answer copies the requested page into the descriptor's buffer, or
// fails with 0x8111 when the page is missing or chosen to fail. section() builds the JSON from
// these pages and leaves the return code in last, so a test changes pages first and calls
// section() afterwards. The tests for controller information and certificate slots put their own
// answer in place. The closing group sends no requests and checks status texts, legends and string
// helpers.
std::string text(const json::UnknownElement& e) { return DocText::of(e); }

// Resumes one character after each match, so overlapping matches would count too; the keys
// searched for here cannot overlap themselves.
size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ITUtilsSecurity : public HbaScript {
protected:
    // Page bytes by number, from page offset 0.
    std::map<int, std::vector<uint8_t>> pages;
    // Number of the page that is to fail. The page number in a request is one byte, so -1 matches
    // none.
    int failing = -1;

    void SetUp() override
    {
        HbaScript::SetUp();
        // The sizes are the lengths the requests state, in units of four bytes: 4, 44, 8 and 5
        // make 16, 176, 32 and 20 bytes. A test that writes page bytes has to stay within them.
        pages[49] = std::vector<uint8_t>(16);
        pages[50] = std::vector<uint8_t>(176);
        pages[51] = std::vector<uint8_t>(32);
        pages[52] = std::vector<uint8_t>(20);
        answer() = [this](LibCommand& cmd) -> uint32_t {
            uint8_t* b = descriptorBuffer(cmd);
            // Byte 22 of the request holds the page number. The same buffer then takes the answer.
            if (b[22] == failing)
                return 0x8111;
            auto it = pages.find(b[22]);
            if (it == pages.end())
                return 0x8111;
            // Page data starts at byte 31 of the buffer. The copy is cut to the room behind it, so
            // a page longer than the request asked for does not run over the end.
            std::memcpy(b + 31, it->second.data(),
                        std::min<size_t>(it->second.size(), descriptorLength(cmd) - 31));
            return 0;
        };
    }
    json::Object section()
    {
        // A new object for each call, so members from an earlier call cannot hide a missing one.
        json::Object s;
        last = ITUtils::getPlatformSecurityDetails(kKind, kCtrl, s);
        return s;
    }
    // Return code of the latest section() call; read it after that call and before the next.
    int last = 0;
};

TEST_F(ITUtilsSecurity, PagesAreReadOnceEachWithTheirKnownLength)
{
    // The JSON is not needed here; the call is made for the requests it causes.
    section();
    struct Row {
        uint8_t number;
        uint16_t extLength;
        uint32_t buffer;
    };
    // The buffer is 31 bytes plus four times the length: 44 * 4 + 31 = 207 for page 50.
    const Row rows[] = {{49, 4, 47}, {50, 44, 207}, {51, 8, 63}, {52, 5, 51}};
    const std::vector<HbaRequest> s = sent();
    // Four requests for four pages: no page is preceded by a separate request for its header.
    ASSERT_EQ(s.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].number);
        EXPECT_EQ(s[i].opcode(), 0x01400100u);
        EXPECT_EQ(s[i].direction(), 2);
        EXPECT_EQ(s[i].parameter(), 0);
        ASSERT_EQ(s[i].buffer.size(), rows[i].buffer);
        EXPECT_EQ(s[i].buffer[0], 1);
        EXPECT_EQ(s[i].buffer[1], 0);
        // Compares the low byte of the length, which is enough because the four lengths are below
        // 256.
        EXPECT_EQ(s[i].buffer[4], rows[i].extLength);
        EXPECT_EQ(s[i].buffer[6], 26);
        EXPECT_EQ(s[i].buffer[22], rows[i].number);
        EXPECT_EQ(s[i].buffer[23], 15);
    }
    requests().clear();
    // Page 0 is far longer than the others: 1066 * 4 = 4264 bytes, with the 31 in front 4295.
    pages[0] = std::vector<uint8_t>(4264, 0x42);
    std::vector<uint8_t> out(4264);
    EXPECT_EQ(ITUtils::getSecurityPage0(kKind, kCtrl, 2, 5, out.data()), 0);
    const HbaRequest r = sent()[0];
    EXPECT_EQ(r.buffer.size(), 4295u);
    EXPECT_EQ(r.buffer[0], 6);
    // 1066 is 0x042A and does not fit one byte, so the low byte 0x2A in byte 4 and the high byte
    // 0x04 in byte 5 are put together.
    EXPECT_EQ(r.buffer[4] | r.buffer[5] << 8, 1066);
    EXPECT_EQ(r.buffer[6], 31);
    // The two arguments 2 and 5 are the lower two bytes of the page address, 0x0205.
    EXPECT_EQ(HbaRequest::word(r.buffer, 24), 0x10000205u);
    // The last byte shows that the page was copied to its end.
    EXPECT_EQ(out[4263], 0x42);
}

// The protocol text: SPDM with its versions, CERBERUS without, or empty.
TEST_F(ITUtilsSecurity, ProtocolTextFromTheFlagsAndVersions)
{
    // One version entry. Its two bytes are little-endian, 0x1230, and are read digit by digit: 1,
    // 2 and 3 give "1.02.03", and the last digit, 0, is not shown.
    pages[52][8] = 1;
    pages[52][16] = 0x30;
    pages[52][17] = 0x12;
    struct Case {
        uint8_t flags;
        const char* protocol;
    };
    // 0x04 selects SPDM and 0x02 CERBERUS. With both set, 0x06, SPDM wins.
    for (const Case& c :
         {Case{0x04, "SPDM-1.02.03"}, Case{0x06, "SPDM-1.02.03"}, Case{0x02, "CERBERUS"}, Case{0x00, ""}}) {
        pages[49][8] = c.flags;
        EXPECT_EQ(cellOf(section(), "Security Protocol"), c.protocol) << int(c.flags);
        EXPECT_EQ(last, 0);
    }
    // A failed page 52 only drops the versions.
    pages[49][8] = 0x04;
    // Unlike pages 49 to 51, this one may fail: the section is still built and the return code
    // stays 0.
    failing = 52;
    EXPECT_EQ(cellOf(section(), "Security Protocol"), "SPDM");
    EXPECT_EQ(last, 0);
}

TEST_F(ITUtilsSecurity, SectionMembersAndRecords)
{
    // Byte 8 is the number of slot groups, byte 9 the number of slots and byte 12 the number of
    // certificate algorithm records.
    pages[50][8] = 1;
    pages[50][9] = 8;
    pages[50][12] = 2;
    // Pairs of base and hash masks for two records. 0x211 has bits 0, 4 and 9 set, which gives two
    // names and one "Unknown"; 0xC0 has two bits without a name and gives "Unknown" twice.
    const uint32_t masks[4] = {0x211, 0xC0, 0x1, 0x3};
    std::memcpy(pages[50].data() + 16, masks, 8);
    // Records start at byte 16 and are 20 bytes long, so the second one is at 36.
    std::memcpy(pages[50].data() + 36, masks + 2, 8);
    // One measurement record at byte 16. Its mask is shifted against the certificate hashes:
    // SHA_256 and SHA_384 are bits 1 and 2 here, 0x06, but bits 0 and 1, 0x3, there.
    pages[51][8] = 1;
    pages[51][16] = 1;
    pages[51][20] = 0x06;
    json::Object s = section();
    // Compares the whole text, so a changed order of members fails as well as a changed value.
    EXPECT_EQ(text(s),
              "{\"Security Protocol\":\"\",\"Slot Group count\":1,\"Slot count\":8,"
              "\"Number of Measurement Algorithm Records\":1,\"Measurement Algorithms\":[{\"ID\":0,"
              "\"Specification\":\"DMTF\",\"Algorithm\":\"TPM_ALG_SHA_256, TPM_ALG_SHA_384\"}],"
              "\"Number of Certificate algorithm records\":2,\"Certificate Algorithms\":[{\"SlotGroup "
              "No\":0,\"Base Algorithm\":\"TPM_ALG_RSASSA_2048, TPM_ALG_ECDSA_ECC_NIST_P256, Unknown\","
              "\"Hash Algorithm\":\"Unknown, Unknown\"},{\"SlotGroup No\":1,\"Base "
              "Algorithm\":\"TPM_ALG_RSASSA_2048\",\"Hash Algorithm\":\"TPM_ALG_SHA_256, "
              "TPM_ALG_SHA_384\"}]}")
        << text(s);
}

// Counts beyond the bytes a page holds are cut to it; zero counts leave the
// arrays empty but present.
TEST_F(ITUtilsSecurity, RecordCountsStayWithinThePages)
{
    // 200 records are claimed, but (176 - 16) / 20 leaves room for 8. Page 51 claims 9 and holds
    // one, in the 16 bytes behind its head.
    pages[50][12] = 200;
    pages[51][8] = 9;
    std::string s = text(section());
    // The count is reported as the page states it; only the list of records is cut.
    EXPECT_EQ(countOf(s, "\"Number of Certificate algorithm records\":200"), 1u);
    EXPECT_EQ(countOf(s, "SlotGroup No"), 8u);
    EXPECT_EQ(countOf(s, "\"ID\""), 1u);
    pages[50][12] = 0;
    pages[51][8] = 0;
    s = text(section());
    EXPECT_EQ(countOf(s, "\"Certificate Algorithms\":[]"), 1u);
    EXPECT_EQ(countOf(s, "\"Measurement Algorithms\":[]"), 1u);
}

TEST_F(ITUtilsSecurity, FailedPageEndsTheSectionEmpty)
{
    // Page 52 is left out because its failure does not end the section.
    for (int page : {49, 50, 51}) {
        failing = page;
        json::Object s = section();
        EXPECT_EQ(last, 0x8111) << page;
        // Nothing is left behind from the pages read before the failing one, for example page 49
        // when page 51 fails.
        EXPECT_TRUE(s.Empty()) << page;
    }
}

TEST_F(ITUtilsSecurity, SecureBootMembersFromControllerInformation)
{
    // Controller information comes back as a plain record in cmd.data and not through a
    // descriptor, so the fixture's page answer is replaced.
    answer() = [](LibCommand& cmd) {
        auto* info = static_cast<uint8_t*>(cmd.data);
        info[2382] = 3;
        // Two bits set, matching the two members that read "Yes" below.
        info[2383] = 0x05;
        info[2123] = 0x40;
        return 0u;
    };
    json::Object s;
    EXPECT_EQ(ITUtils::getSecureBootDetails(kKind, kCtrl, s), 0);
    EXPECT_EQ(text(s),
              "{\"Secure Boot Enabled\":\"Yes\",\"Controller in Soft Secure Mode\":\"Yes\","
              "\"Controller in Hard Secure Mode\":\"No\",\"Key Update Pending\":\"No\","
              "\"Remaining Secure Boot Key Slots\":3}");
    EXPECT_EQ(ITUtils::isPlatformSecSupported(kKind, kCtrl), 1);
    answer() = [](LibCommand&) { return 0x800Au; };
    json::Object none;
    EXPECT_EQ(ITUtils::getSecureBootDetails(kKind, kCtrl, none), 0x800A);
    EXPECT_TRUE(none.Empty());
    // A failed read gives the same 0 as a controller without support; the caller cannot tell them
    // apart here.
    EXPECT_EQ(ITUtils::isPlatformSecSupported(kKind, kCtrl), 0);
}

TEST_F(ITUtilsSecurity, SlotRequestsPointAtTheCallersRecord)
{
    // A distinct status, to show that the three calls hand it back unchanged.
    answer() = [](LibCommand&) { return 0x40C1u; };
    ZR_CTRL_PSEC_CSR_REQ_RES csr{};
    ZR_CTRL_PSEC_CER_CHAIN_REQ chain{};
    ZR_CTRL_PSEC_SLOT_MGMT_REQ slot{};
    slot.slotGroup = 1;
    slot.slot = 2;
    slot.operation = 1;
    EXPECT_EQ(ITUtils::exportCSR(kKind, kCtrl, &csr), 0x40C1);
    EXPECT_EQ(ITUtils::importCSR(kKind, kCtrl, &chain), 0x40C1);
    EXPECT_EQ(ITUtils::setInvalidateSlot(kKind, kCtrl, slot), 0x40C1);
    const std::vector<HbaRequest> s = sent();
    ASSERT_EQ(s.size(), 3u);
    struct Row {
        uint32_t opcode, length;
        uint8_t direction;
    };
    // The lengths are those of the callers' records. Direction 1 sends, 2 (as in the page reads)
    // receives, and 3 does both, since the CSR record carries the request out and the result back.
    const Row rows[] = {{0x01300100, 1312, 3}, {0x01300200, 4104, 1}, {0x01300300, 8, 1}};
    for (size_t i = 0; i < 3; ++i) {
        // The command itself carries just a 36-byte descriptor, whose first word is the length of
        // the record it points at.
        EXPECT_EQ(s[i].cmd.dataSize, 36u);
        EXPECT_EQ(s[i].parameter(), 0);
        EXPECT_EQ(s[i].opcode(), rows[i].opcode);
        EXPECT_EQ(HbaRequest::word(s[i].data, 0), rows[i].length);
        EXPECT_EQ(s[i].direction(), rows[i].direction);
    }
    // Slot group, slot and operation take the first three bytes; the rest of the eight stays zero.
    EXPECT_EQ(s[2].buffer, (std::vector<uint8_t>{1, 2, 1, 0, 0, 0, 0, 0}));
}

TEST(ITUtilsTexts, EveryStatusCodeHasItsText)
{
    // A sample of each group, the misses and the texts' exact ends.
    struct Case {
        int code;
        const char* text;
    };
    // Trailing blanks and full stops belong to the texts: 0xA4 and 0x40C0 differ only in the final
    // full stop. The rows with "Invalid data" are misses.
    const Case cases[] = {
        {0, ""},
        {0x11, "Image corrupted "},
        {0xA4, "Imported certificate chain failed firmware validation"},
        {0x40C0, "Imported certificate chain failed firmware validation."},
        {0x4002, "Controller is busy. Please retry after sometime"},
        {0x800A, "Invalid controller"},
        {0x810E,
         "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or "
         "PCIR offset"},
        {0x8160, "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect"},
        {0x8165, "Diag buffer release failed "},
        {0x816E, "Invalid trigger sign"},
        {0x8019, "Invalid data"},
        {0x800D, "Invalid data"},
        {0x816F, "Invalid data"},
        {-1, "Invalid data"},
        {0x820C, "Invalid data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ITUtils::retrieveHLErrorString(c.code), c.text) << c.code;
    // The table holds 65 codes, each text distinct from the miss.
    int known = 0;
    // Code 0 counts as known, because its empty text differs from the text of a miss.
    for (int code = 0; code <= 0x8200; ++code)
        known += ITUtils::retrieveHLErrorString(code) != "Invalid data";
    EXPECT_EQ(known, 65);
}

TEST(ITUtilsTexts, LegendsAreExact)
{
    // Counts line ends, so a last line without one would be missed.
    auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(ITUtils::getPdLegend()), 4);
    EXPECT_EQ(lines(ITUtils::getPhyLegend()), 5);
    EXPECT_EQ(lines(ITUtils::getLaneLegend()), 4);
    EXPECT_EQ(ITUtils::getPdLegend().back(), '\n');
    // 64 characters are exactly the first line with its line end.
    EXPECT_EQ(ITUtils::getPdLegend().substr(0, 64),
              "EID-Enclosure Device ID|Slt-Slot No|DID-Device ID|DG-DriveGroup\n");
    EXPECT_NE(ITUtils::getLaneLegend().find("LaneId-Lane Identifier||Enbl-Enable"), std::string::npos);
    EXPECT_NE(ITUtils::getPhyLegend().find("DTYPE-Device Type|ABS-Access Status Device Blocked\n"),
              std::string::npos);
}

TEST(ITUtilsTexts, HexadecimalTextToTwoWords)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t high, low;
    };
    // At most 16 digits are taken, not counting a 0x prefix. The last eight go to the low word and
    // those before them to the high word: 0x123456789 splits into 1 and 23456789. A prefix without
    // digits is accepted as zero.
    const Case cases[] = {
        {"1A", true, 0, 0x1A},
        {"0x123456789", true, 1, 0x23456789},
        {"0x", true, 0, 0},
        {"0XffffFFFFffffFFFF", true, 0xFFFFFFFF, 0xFFFFFFFF},
        {"12345678901234567", false, 0, 0},
        {"12G4", false, 0, 0},
        {"1 2", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 7 shows that both words are written even for the refused texts of the
        // table, which leave 0 in them.
        uint32_t low = 7, high = 7;
        EXPECT_EQ(ITUtils::hexStrToU64(c.text, &low, &high), c.ok) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
    }
    uint32_t low = 0, high = 0;
    EXPECT_FALSE(ITUtils::hexStrToU64(nullptr, &low, &high));
    EXPECT_FALSE(ITUtils::hexStrToU64("1", nullptr, &high));
    // A bad digit among the last eight leaves the high word stored.
    EXPECT_FALSE(ITUtils::hexStrToU64("1234567G", &low, &high));
    // The high part AB is converted and stored before the bad G in the low part is found, so a
    // refused text can still change the high word.
    EXPECT_FALSE(ITUtils::hexStrToU64("AB1234567G", &low, &high));
    EXPECT_EQ(high, 0xABu);
}

TEST(ITUtilsTexts, TrimmingAndInquiryFields)
{
    // Blanks, tabs and line ends go from the end only. A text with nothing else in it, or an empty
    // one, becomes a single blank and not an empty string.
    for (auto [in, out] :
         {std::pair{"ABC  ", "ABC"}, {"   ", " "}, {"", " "}, {"A\t\r\n", "A"}, {" B", " B"}}) {
        std::string s = in;
        ITUtils::trimTrailingSpaces(s);
        EXPECT_EQ(s, out);
    }
    _ZR_PD_INFO pd{};
    // Fills the standard INQUIRY fields from byte 8: 8 bytes vendor, 16 product, 4 revision and 20
    // vendor specific, 48 in all. The literal is longer; its last three characters are not copied.
    std::memcpy(pd.inquiryData + 8, "        ZD2000SAS\x01      A1B2SERIAL-1234567890ABCDEF", 48);
    InquiryStrings strings{};
    EXPECT_EQ(ITUtils::GetInquiryData(pd, &strings), 0);
    EXPECT_STREQ(strings.vendor, " ");
    // The control byte after the name and the blanks behind it do not reach the text.
    EXPECT_STREQ(strings.product, "ZD2000SAS");
    EXPECT_STREQ(strings.revision, "A1B2");
    // Compared by its length of 20, without relying on a terminating zero.
    EXPECT_EQ(std::string(strings.vendorSpecific, 20), "SERIAL-1234567890ABC");
    EXPECT_TRUE(ITUtils::isAlphaNumericString("Ab09"));
    EXPECT_TRUE(ITUtils::isAlphaNumericString(""));
    EXPECT_FALSE(ITUtils::isAlphaNumericString("A-b"));
}

}  // namespace
