// Configuration pages through the descriptor pass-through: the descriptor
// and page head each operation writes, header-then-page sizing, the host
// trace buffer's read-modify-write, and the Ethernet page printer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "commands/hba/common/ITUtils.h"
#include "records/mpi/MpiPages.h"
#include "tests/commands/hba/common/HbaScript.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"

namespace {

// Pages the scripted library answers, by type, extended type and number,
// each beginning with its own MPI header.
class ITUtilsPages : public HbaScript {
protected:
    using Key = std::tuple<uint8_t, uint8_t, uint8_t>;
    // The extended type in the key is 0 unless the page type is 15, both when a page is stored and
    // when it is looked up.
    std::map<Key, std::vector<uint8_t>> pages;
    // NVRAM copies that differ from the current one in pages.
    std::map<Key, std::vector<uint8_t>> nvram;
    // The data of write requests, in order. A write does not change pages or nvram, so later reads
    // still see the scripted content.
    std::vector<std::vector<uint8_t>> written;
    // Fails requests of this action (0xFF none).
    uint8_t failAction = 0xFF;

    void SetUp() override
    {
        HbaScript::SetUp();
        answer() = [this](LibCommand& cmd) { return serve(cmd); };
    }
    void page(uint8_t type, uint8_t ext, uint8_t number, std::vector<uint8_t> bytes)
    {
        // Page lengths count 4-byte words, so the bytes are padded up to a whole word first: 20
        // bytes give 5 words, 21 would give 6.
        bytes.resize((bytes.size() + 3) / 4 * 4);
        const auto words = static_cast<uint8_t>(bytes.size() / 4);
        // Extended pages keep their length in bytes 4 and 5 and the extended type in byte 6;
        // others have a single length byte at 1. These overwrite whatever the test put there.
        if (type == 15) {
            bytes[4] = words;
            bytes[5] = 0;
            bytes[6] = ext;
        } else {
            bytes[1] = words;
        }
        bytes[2] = number;
        bytes[3] = type;
        pages[{type, type == 15 ? ext : 0, number}] = bytes;
    }
    uint32_t serve(LibCommand& cmd)
    {
        // The request's page head lies in the first bytes of this buffer and the page data starts
        // at byte 31. That is why buffer sizes in the tests are 31 plus the data.
        uint8_t* b = descriptorBuffer(cmd);
        const uint32_t length = descriptorLength(cmd);
        const uint8_t action = b[0];
        // Checked before the lookup, so a test can let the header request pass and fail only the
        // read, or the other way round.
        if (action == failAction)
            return 0x8111;
        auto it = pages.find({b[23], b[23] == 15 ? b[6] : 0, b[22]});
        if (it == pages.end())
            return 0x8111;
        const std::vector<uint8_t>& p = it->second;
        const uint32_t room = length - 31;
        // Action 0 asks for the header. An extended page's length returns inside the request's own
        // head, a plain page's 4-byte header in the data area.
        if (action == 0) {
            if (b[23] == 15)
                std::memcpy(b + 4, p.data() + 4, 2);
            else
                std::memcpy(b + 31, p.data(), std::min<size_t>(4, room));
            return 0;
        }
        // A buffer of 31 bytes has no room for data and is refused. The header branch above
        // returns before this check.
        if (length < 32)
            return 0x800C;
        uint32_t words = b[23] == 15 ? uint32_t(b[4] | b[5] << 8) : b[21];
        // An extended request may leave its extended length at 0. The room in the buffer then sets
        // the size.
        if (words == 0)
            words = room / 4;
        if (action == 4) {
            written.emplace_back(b + 31, b + 31 + std::min<size_t>(room, 4 * words));
            return 0;
        }
        auto saved = nvram.find(it->first);
        // Action 6 reads the NVRAM copy and falls back to the current page when the test has set
        // no separate one.
        const std::vector<uint8_t>& copy = action == 6 && saved != nvram.end() ? saved->second : p;
        // Bounded by the page, the length asked for and the buffer, so a reader that asks for too
        // little gets too little and its test sees it.
        std::memcpy(b + 31, copy.data(), std::min<size_t>({copy.size(), 4 * words, room}));
        return 0;
    }
    static std::vector<uint8_t> bytes(size_t n, uint8_t fill = 0)
    {
        std::vector<uint8_t> v(n, fill);
        // From byte 4 on, a byte holds its own offset, so a check such as out[75] == 75 proves
        // both that the copy reached that far and that it is not shifted.
        for (size_t i = 4; i < n; ++i)
            v[i] = static_cast<uint8_t>(i);
        return v;
    }
};

// The page head of a request: action, byte 1, extended length and type,
// version, length byte, number, type, address; and the descriptor.
struct Head {
    // The tests fill this with brace lists, so the order of the fields is part of its use.
    uint8_t action, flags;
    uint16_t extLength;
    uint8_t extType, version, length, number, type;
    uint32_t bufferSize;
    uint8_t direction;
};

void expectHead(const HbaRequest& r, const Head& h, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(r.cmd.cmdType, 6);
    EXPECT_EQ(r.cmd.cmd, 3);
    EXPECT_EQ(r.cmd.dataSize, 36u);
    EXPECT_EQ(r.opcode(), 0x07040000u);
    EXPECT_EQ(r.direction(), h.direction);
    EXPECT_EQ(r.parameter(), 1);
    // Stops this helper when the size is wrong, before the lines below index into the buffer.
    ASSERT_EQ(r.buffer.size(), h.bufferSize);
    EXPECT_EQ(r.buffer[0], h.action);
    EXPECT_EQ(r.buffer[1], h.flags);
    EXPECT_EQ(r.buffer[4] | r.buffer[5] << 8, h.extLength);
    EXPECT_EQ(r.buffer[6], h.extType);
    EXPECT_EQ(r.buffer[20], h.version);
    EXPECT_EQ(r.buffer[21], h.length);
    EXPECT_EQ(r.buffer[22], h.number);
    EXPECT_EQ(r.buffer[23], h.type);
}

TEST_F(ITUtilsPages, GenericReaderSizesExtendedPagesByTheirExtendedLength)
{
    // 20 bytes are 5 words. The header request returns that 5, and the read then sends it as the
    // extended length with a buffer of 31 + 20 = 51 bytes.
    page(15, 16, 0, bytes(20));
    uint8_t* copy = nullptr;
    uint16_t size = 0;
    ASSERT_EQ(ITUtils::GetConfigPageByPagenum(kKind, kCtrl, 15, 16, 0, &copy, &size, 0x1234), 0);
    std::unique_ptr<uint8_t[]> owned(copy);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(copy[19], 19);
    ASSERT_EQ(sent().size(), 2u);
    expectHead(sent()[0], {0, 0, 0, 16, 0, 4, 0, 15, 67, 2}, "header");
    expectHead(sent()[1], {1, 1, 5, 16, 0, 0, 0, 15, 51, 2}, "read");
    // The page address given by the caller must reach the read as well.
    EXPECT_EQ(HbaRequest::word(sent()[1].buffer, 24), 0x1234u);
}

TEST_F(ITUtilsPages, GenericReaderSizesPlainPagesByTheirLengthByte)
{
    page(9, 0, 3, bytes(12));
    uint8_t* copy = nullptr;
    uint16_t size = 0;
    // The extended type is written only for extended pages.
    ASSERT_EQ(ITUtils::GetConfigPageByPagenum(kKind, kCtrl, 9, 16, 3, &copy, &size, 0), 0);
    std::unique_ptr<uint8_t[]> owned(copy);
    EXPECT_EQ(size, 12);
    expectHead(sent()[0], {0, 0, 0, 0, 0, 4, 3, 9, 67, 2}, "header");
    // 12 bytes are 3 words, sent in the plain length byte, with a buffer of 31 + 12 = 43. Byte 6
    // stays 0 although the caller passed 16.
    expectHead(sent()[1], {1, 1, 0, 0, 0, 3, 3, 9, 43, 2}, "read");
}

// A header whose length is 0 makes a 31-byte read, which the library
// refuses; the pointer stays unset, the size is known.
TEST_F(ITUtilsPages, GenericReaderOfAnEmptyPage)
{
    // Stored directly, as page() would write the real word count over the length of 0.
    pages[{9, 0, 4}] = {1, 0, 4, 9};
    // A pointer that is never followed; it only shows whether the call writes to it.
    uint8_t* copy = reinterpret_cast<uint8_t*>(1);
    uint16_t size = 7;
    EXPECT_EQ(ITUtils::GetConfigPageByPagenum(kKind, kCtrl, 9, 0, 4, &copy, &size, 0), 0x800C);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(copy, reinterpret_cast<uint8_t*>(1));
    EXPECT_EQ(sent()[1].buffer.size(), 31u);
    // A failed header request turns into -1, not the library's 0x8111.
    failAction = 0;
    EXPECT_EQ(ITUtils::GetConfigPageByPagenum(kKind, kCtrl, 9, 0, 4, &copy, &size, 0), -1);
}

// Manufacturing page 0 is one NVRAM read whose length counts words.
TEST_F(ITUtilsPages, ManufacturingPage0AsksNineteenWords)
{
    page(9, 0, 0, bytes(76));
    uint8_t out[76] = {};
    ASSERT_EQ(ITUtils::GetManufacturingPage0(kKind, kCtrl, out), 0);
    ASSERT_EQ(sent().size(), 1u);
    // No header request comes first: the size is fixed at 19 words, 76 bytes, and the buffer at 31
    // + 76 = 107.
    expectHead(sent()[0], {6, 1, 0, 0, 0, 19, 0, 9, 107, 3}, "read");
    EXPECT_EQ(out[75], 75);
}

TEST_F(ITUtilsPages, HeaderFailuresReadAsMinusOneAndReadFailuresAsTheirStatus)
{
    page(9, 0, 5, bytes(64));
    page(15, 16, 1, bytes(40));
    // Both pages are longer than this, 64 and 40 bytes, but the callers get the first 32 bytes
    // only.
    uint8_t out[32] = {};
    ASSERT_EQ(ITUtils::GetManufacturingPage5(kKind, kCtrl, out), 0);
    expectHead(sent()[0], {0, 1, 0, 0, 0, 4, 5, 9, 63, 3}, "mfg5 header");
    expectHead(sent()[1], {6, 1, 0, 0, 0, 16, 5, 9, 95, 3}, "mfg5 read");
    EXPECT_EQ(out[31], 31);
    requests().clear();
    ASSERT_EQ(ITUtils::GetSasIoUnit1(kKind, kCtrl, out), 0);
    expectHead(sent()[0], {0, 1, 0, 16, 9, 4, 1, 15, 63, 3}, "unit1 header");
    // The word count 10 goes into the plain length byte and the extended length stays 0, so the
    // script sizes the answer by the buffer: (71 - 31) / 4 = 10 words.
    expectHead(sent()[1], {6, 1, 0, 16, 9, 10, 1, 15, 71, 3}, "unit1 read");
    failAction = 0;
    EXPECT_EQ(ITUtils::GetManufacturingPage5(kKind, kCtrl, out), -1);
    EXPECT_EQ(ITUtils::GetSasIoUnit1(kKind, kCtrl, out), -1);
    // The header now passes and the read fails, and its status comes back unchanged.
    failAction = 6;
    EXPECT_EQ(ITUtils::GetManufacturingPage5(kKind, kCtrl, out), 0x8111);
}

// SAS IO unit page 1 takes the low byte of the extended length only.
TEST_F(ITUtilsPages, SasIoUnit1UsesTheLowByteOfTheExtendedLength)
{
    page(15, 16, 1, bytes(40));
    // Set after page() has written the length, which turns 10 words into 0x010A = 266. The read
    // still asks for 10, a buffer of 31 + 40 = 71 bytes.
    pages[{15, 16, 1}][5] = 1;  // 0x10A words
    uint8_t out[32] = {};
    ASSERT_EQ(ITUtils::GetSasIoUnit1(kKind, kCtrl, out), 0);
    EXPECT_EQ(sent()[1].buffer[21], 10);
    EXPECT_EQ(sent()[1].buffer.size(), 71u);
}

TEST_F(ITUtilsPages, IoUnitPagesZeroReadTheCurrentPageWhole)
{
    page(15, 27, 0, bytes(28));
    HlItCtrlId id(kCtrl, 0, 0, 0, 0, 1, 1);
    id.setFamily(kKind);
    HlItController hba(&id);
    uint8_t* copy = nullptr;
    ASSERT_EQ(ITUtils::GetPcieIoUnitPage0(&hba, &copy), 0);
    std::unique_ptr<uint8_t[]> owned(copy);
    expectHead(sent()[0], {0, 0, 0, 27, 0, 4, 0, 15, 67, 3}, "header");
    // Action 1 reads the current copy, 7 words for the 28 bytes.
    expectHead(sent()[1], {1, 1, 0, 27, 0, 7, 0, 15, 59, 3}, "read");
    EXPECT_EQ(copy[27], 27);
    failAction = 1;
    // Here a failed read clears the caller's pointer, whereas the generic reader leaves it as it
    // was.
    copy = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(ITUtils::GetPcieIoUnitPage0(&hba, &copy), 0x8111);
    EXPECT_EQ(copy, nullptr);
}

// The show reads PCIe IO unit page 1's current copy, a setting its NVRAM
// copy, which it writes back with the caller's 32 bytes over it: the bytes
// past them stay as the NVRAM copy holds them, not as the current one does.
TEST_F(ITUtilsPages, PcieIoUnitPage1IsChangedInItsNvramCopy)
{
    page(15, 27, 1, bytes(40));
    // The copy is taken after page() has set the header, so the two differ in just two bytes: 9,
    // within the caller's 32, and 33, past them.
    nvram[{15, 27, 1}] = pages[{15, 27, 1}];
    nvram[{15, 27, 1}][9] = 0x04;
    nvram[{15, 27, 1}][33] = 0xA5;
    uint8_t* raw = nullptr;
    ASSERT_EQ(ITUtils::getPcieIoUnitPage1(kKind, kCtrl, &raw), 0);
    std::unique_ptr<uint8_t[]> current(raw);
    EXPECT_EQ(sent()[1].buffer[0], 1);
    EXPECT_EQ(current[9], 9);
    EXPECT_EQ(current[31], 31);

    requests().clear();
    ASSERT_EQ(ITUtils::getPcieIoUnitPage1(kKind, kCtrl, &raw, ITUtils::PageCopy::Nvram), 0);
    std::unique_ptr<uint8_t[]> next(raw);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1].buffer[0], 6);
    EXPECT_EQ(next[9], 0x04);
    next[9] |= 0x10;

    requests().clear();
    // The setter takes a pointer to the pointer, but next keeps ownership of the array.
    raw = next.get();
    ASSERT_EQ(ITUtils::setPcieIoUnitPage1(kKind, kCtrl, &raw), 0);
    ASSERT_EQ(sent().size(), 3u);
    // A setting takes three requests: the header, a fresh read of the NVRAM copy, then the write.
    EXPECT_EQ(sent()[1].buffer[0], 6);
    EXPECT_EQ(sent()[2].buffer[0], 4);
    ASSERT_EQ(written.size(), 1u);
    // 0x04 from NVRAM with 0x10 added.
    EXPECT_EQ(written[0][9], 0x14);
    EXPECT_EQ(written[0][31], 31);
    // Built on the current copy, this byte would have been 33.
    EXPECT_EQ(written[0][33], 0xA5);
    // Whichever step before the write fails, nothing is written, so the count below stays at 1.
    for (uint8_t action : {0, 6}) {
        failAction = action;
        EXPECT_EQ(ITUtils::setPcieIoUnitPage1(kKind, kCtrl, &raw), action == 0 ? -1 : 0x8111);
    }
    EXPECT_EQ(written.size(), 1u);
}

// Exactly the three sizes change; a failed read writes nothing.
TEST_F(ITUtilsPages, HostTraceBufferSizesChangeAlone)
{
    std::vector<uint8_t> p = bytes(92, 0);
    // The decrement is one byte at 78. The maximum is a little-endian 16-bit value at 80, 0x0400 =
    // 1024, and the minimum another at 82.
    p[78] = 2;
    p[80] = 0x00;
    p[81] = 0x04;
    p[82] = 128;
    p[83] = 0;
    page(9, 0, 11, p);
    uint32_t maxSize = 0, minSize = 0, decSize = 0;
    ASSERT_EQ(ITUtils::getHTBInfo(kKind, kCtrl, &maxSize, &minSize, &decSize), 0);
    EXPECT_EQ(maxSize, 1024u);
    EXPECT_EQ(minSize, 128u);
    EXPECT_EQ(decSize, 2u);
    expectHead(sent()[0], {0, 1, 0, 0, 0, 4, 11, 9, 123, 3}, "header");
    expectHead(sent()[1], {6, 1, 0, 0, 0, 23, 11, 9, 123, 3}, "read");

    ASSERT_EQ(ITUtils::setHTBInfo(kKind, kCtrl, 4096, 256, 8), 0);
    ASSERT_EQ(written.size(), 1u);
    // Starting from the stored page and comparing it whole catches a change to any other byte, and
    // a wrong length too. 4096 is written as 00 10 and 256 as 00 01.
    std::vector<uint8_t> expected = pages[{9, 0, 11}];
    expected[78] = 8;
    expected[80] = 0x00;
    expected[81] = 0x10;
    expected[82] = 0x00;
    expected[83] = 0x01;
    EXPECT_EQ(written[0], expected);
    for (uint8_t action : {0, 6}) {
        failAction = action;
        EXPECT_EQ(ITUtils::setHTBInfo(kKind, kCtrl, 1, 1, 1), action == 0 ? -1 : 0x8111);
        EXPECT_EQ(ITUtils::getHTBInfo(kKind, kCtrl, &maxSize, &minSize, &decSize), action == 0 ? -1 : 0x8111);
    }
    EXPECT_EQ(written.size(), 1u);
}

std::string printed(const MpiEthernetPage0& record)
{
    // The record is copied into a buffer of exactly its own size, as the printer takes plain
    // bytes.
    std::vector<uint8_t> page(sizeof record);
    std::memcpy(page.data(), &record, sizeof record);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ITUtils::printEthernetInfo(page.data()), 1);
    return testing::internal::GetCapturedStdout();
}

TEST(ITUtilsEthernet, DisabledInterfaceShowsItsNameAndCountOnly)
{
    MpiEthernetPage0 page{};
    page.numInterfaces = 2;
    std::memcpy(page.hostName, "host-a", 6);
    EXPECT_EQ(printed(page),
              "\tHostName                           : host-a\n"
              "\tNumber of Ethernet interfaces      : 0x2\n"
              "\tEthernet Status                    : Disabled\n\n");
    // A name that fills its field is printed whole and no further.
    std::memset(page.hostName, 'h', sizeof page.hostName);
    // The 32 characters leave no terminator within the field, so the printer has to stop by its
    // size.
    EXPECT_NE(printed(page).find(": " + std::string(32, 'h') + "\n"), std::string::npos);
}

TEST(ITUtilsEthernet, EnabledInterfaceShowsMediaAndAddresses)
{
    MpiEthernetPage0 page{};
    page.status = MPI_ETHERNET0_STATUS_ENABLED;
    page.mediaState = 0x83;
    // The address is stored last byte first: 0x10 is at index 0 and comes out at the end of the
    // printed text.
    for (int i = 0; i < 6; ++i)
        page.macAddress[i] = static_cast<uint8_t>(0x10 + i);
    // IPv4 addresses print from the high byte down, so 0x0A000102 reads 10.0.1.2.
    page.ipAddress[0] = 0x0A000102;
    page.dns2IpAddress[0] = 0xC0A80001;
    std::string text = printed(page);
    EXPECT_NE(text.find("Media State                        : Full Duplex, Connected at 1 Gb/s\n"),
              std::string::npos);
    EXPECT_NE(text.find("MAC Address                        : 15:14:13:12:11:10\n"), std::string::npos);
    EXPECT_NE(text.find("\tIP Address                         : 10.0.1.2\n"), std::string::npos);
    EXPECT_NE(text.find("\tDNS2 Address                       : 192.168.0.1\n"), std::string::npos);

    page.status = MPI_ETHERNET0_STATUS_ENABLED | MPI_ETHERNET0_STATUS_IPV6;
    // An IPv6 address is held with its lowest word first, so the last element prints first as fe80
    // and 0.
    const uint32_t words[4] = {0x00000001, 0, 0, 0xFE800000};
    std::memcpy(page.dhcpIpAddress, words, sizeof words);
    text = printed(page);
    EXPECT_NE(text.find("\tDHCP Address                       : fe80:   0:   0:   0:   0:   0:   0:   1\n"),
              std::string::npos)
        << text;
    // The IP address is padded with zeros, the DHCP address above with spaces. The IPv4 value set
    // earlier is still in the lowest word and ends the text as 0a00:0102.
    EXPECT_NE(text.find("\tIP Address                         : 0000:0000:0000:0000:0000:0000:0a00:0102\n"),
              std::string::npos)
        << text;
}

}  // namespace
