// The checks and bit work of the HBA property set: the trace buffer sizes
// checked in order, the reference clock and PERST fields of the PCIe control
// flags, the SBR copies compared, and the small keyword-file reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "commands/hba/controller/ITStCtPrCp.h"

namespace {

// Feeds fixed values to the static helpers of ITStCtPrCp and compares what they return, then runs
// its keyword reader on short texts held in memory. The reader is the stateful part: a call to
// GetVPDString() moves to the next token, vpdToken() shows it, and CopyVPDString() adds it to an
// image kept in the same object. A test therefore asks for a token first, copies it second, and
// looks at the image last.
TEST(ITStCtPrCp, TraceBufferChecksInOrder)
{
    struct Case {
        int maximum, minimum, decrement;
        const char* row;
        const char* message;
    };
    // A null row marks sizes that must pass. The case 4096, 4097, 256 breaks two rules, and its
    // expected message shows that minimum against maximum is compared before the decrement's
    // range.
    const Case cases[] = {
        {128, 128, 0, nullptr, nullptr},
        {65535, 0, 255, nullptr, nullptr},
        {127, 1, 2, "Host Trace Buffer maximum size",
         "valid range of Host trace buffer max size is 128<=val<=65535 KB"},
        {65536, 1, 2, "Host Trace Buffer maximum size",
         "valid range of Host trace buffer max size is 128<=val<=65535 KB"},
        // The maximum's range is checked before anything else.
        {127, -1, 256, "Host Trace Buffer maximum size",
         "valid range of Host trace buffer max size is 128<=val<=65535 KB"},
        {4096, -1, 2, "Host Trace Buffer minimum size",
         "valid range of Host trace buffer min size is 0<=val<=65535 KB"},
        {4096, 65536, 2, "Host Trace Buffer minimum size",
         "valid range of Host trace buffer min size is 0<=val<=65535 KB"},
        {4096, 4097, 256, "Host Trace Buffer minimum size",
         "Minimum trace buffer size is greater than maximum size"},
        {4096, 128, 256, "Host Trace Buffer decrement size",
         "valid range of Host trace buffer decrement size is 0<=val<=255 KB"},
        {4096, 128, -1, "Host Trace Buffer decrement size",
         "valid range of Host trace buffer decrement size is 0<=val<=255 KB"},
    };
    for (const Case& c : cases) {
        const ITStCtPrCp::HtbFailure* failure = ITStCtPrCp::checkHtbSizes(c.maximum, c.minimum, c.decrement);
        SCOPED_TRACE(std::to_string(c.maximum) + " " + std::to_string(c.minimum) + " " +
                     std::to_string(c.decrement));
        // Accepted sizes yield a null pointer, so the loop must go on before the failure is
        // dereferenced below.
        if (!c.row) {
            EXPECT_EQ(failure, nullptr);
            continue;
        }
        ASSERT_NE(failure, nullptr);
        EXPECT_STREQ(failure->row, c.row);
        EXPECT_STREQ(failure->message, c.message);
    }
}

TEST(ITStCtPrCp, PcieFieldsChangeOnlyTheirBits)
{
    struct Case {
        uint16_t flags;
        unsigned shift;
        uint16_t value;
        uint16_t written;
    };
    // A field is three bits wide and is cleared before it is written. With shift 9 the mask is
    // 0x0E00, so 0xFFFF becomes 0xF1FF; 0x0400 with value 1 gives 0x0200, where a plain OR would
    // leave 0x0600.
    const Case cases[] = {
        {0x0000, 9, 2, 0x0400},  {0xFFFF, 9, 0, 0xF1FF},  {0x0400, 9, 1, 0x0200},
        {0x0000, 12, 1, 0x1000}, {0x0600, 12, 2, 0x2600},  // the reference clock's bits stay
        {0xFFFF, 12, 0, 0x8FFF},
    };
    for (const Case& c : cases) {
        const uint16_t written = ITStCtPrCp::withPcieField(c.flags, c.shift, c.value);
        EXPECT_EQ(written, c.written) << std::hex << c.flags << " " << c.shift;
        EXPECT_EQ(ITStCtPrCp::pcieField(written, c.shift), c.value);
    }
    // 0x2400 is 0x2000 + 0x0400, the value 2 in both fields at once.
    EXPECT_EQ(ITStCtPrCp::pcieField(0x2400, 9), 2);
    EXPECT_EQ(ITStCtPrCp::pcieField(0x2400, 12), 2);
}

TEST(ITStCtPrCp, SbrCopiesCompareOverEveryByte)
{
    // The result is 1 for equal and 0 for different, the reverse of memcmp's sense.
    std::vector<uint8_t> current(36, 0x5A);
    std::vector<uint8_t> nvram = current;
    EXPECT_EQ(ITStCtPrCp::ComparePageData(current.data(), nvram.data(), 36), 1);
    // The last byte differs, so length 36 must see it and length 35 must not.
    nvram[35] = 0x5B;
    EXPECT_EQ(ITStCtPrCp::ComparePageData(current.data(), nvram.data(), 36), 0);
    EXPECT_EQ(ITStCtPrCp::ComparePageData(current.data(), nvram.data(), 35), 1);
    nvram[35] = 0x5A;
    nvram[0] = 0;
    EXPECT_EQ(ITStCtPrCp::ComparePageData(current.data(), nvram.data(), 36), 0);
    // Byte 0 still differs here, but a length of zero compares nothing and counts as equal.
    EXPECT_EQ(ITStCtPrCp::ComparePageData(current.data(), nvram.data(), 0), 1);
}

TEST(ITStCtPrCp, DecimalTextUnchecked)
{
    EXPECT_EQ(ITStCtPrCp::StringToU32("4096"), 4096u);
    EXPECT_EQ(ITStCtPrCp::StringToU32(""), 0u);
    EXPECT_EQ(ITStCtPrCp::StringToU64("18446744073709551615"), UINT64_MAX);
    // Every character counts as a digit: 'A' is 17.
    EXPECT_EQ(ITStCtPrCp::StringToU32("1A"), 27u);
}

TEST(ITStCtPrCp, KeywordFileReader)
{
    // The quoted part keeps its blanks and equals sign, and the token then runs on through the tab
    // and semicolon up to the line end. The last token is ended by the end of the text.
    const std::string text =
        "; comment = with \"quotes\"\n"
        "LR_ID_STRING = \"A = B\"x\tend;not\r\n"
        "  VPD_LENGTH=0x08";
    const uint32_t size = static_cast<uint32_t>(text.size());
    ITStCtPrCp cp;
    std::vector<std::string> tokens;
    while (cp.GetVPDString(text.c_str(), size)) {
        tokens.push_back(cp.vpdToken());
        cp.CopyVPDString();
    }
    const std::vector<std::string> expected = {"LR_ID_STRING", "A = Bx\tend;not", "VPD_LENGTH", "0x08"};
    EXPECT_EQ(tokens, expected);
    // Each token but its last character goes into the image.
    const std::string image(reinterpret_cast<const char*>(cp.vpdImage()), cp.vpdImageLength());
    EXPECT_EQ(image, "LR_ID_STRINA = Bx\tend;noVPD_LENGT0x0");
}

TEST(ITStCtPrCp, KeywordImageStopsAtTheVpdArea)
{
    // One token of 600 characters would add 599 bytes per copy; the image stops at 256, and the
    // second copy adds nothing.
    const std::string text(600, 'K');
    ITStCtPrCp cp;
    ASSERT_TRUE(cp.GetVPDString(text.c_str(), static_cast<uint32_t>(text.size())));
    EXPECT_EQ(cp.vpdToken().size(), 600u);
    cp.CopyVPDString();
    cp.CopyVPDString();
    EXPECT_EQ(cp.vpdImageLength(), 256u);
    EXPECT_FALSE(cp.GetVPDString(text.c_str(), static_cast<uint32_t>(text.size())));
}

}  // namespace
