// The VPD keyword file: its tokens (comments, quoted text, the separators
// and what is no separator), the records it builds (checksum, reserved
// bytes, lengths), and the files refused whole: a record that fails, an
// image past the VPD area, an unquoted token past what a token holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/hba/controller/ITStVpdCp.h"

namespace {

std::vector<std::string> tokens(const std::string& text)
{
    ITStVpdCp parser;
    parser.beginText(text.data(), text.size());
    std::vector<std::string> out;
    while (parser.GetVPDString())
        out.emplace_back(parser.currentToken());
    return out;
}

TEST(ITStVpdCp, Tokens)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(tokens("; a comment = x\nA=B ;another\r\n  C\n"), (List{"A", "B", "C"}));
    // Quoted text keeps blanks and equals signs, and the token goes on after it.
    EXPECT_EQ(tokens("LR_ID_STRING = \"A = B\"\n"), (List{"LR_ID_STRING", "A = B"}));
    EXPECT_EQ(tokens("x\"a b\"y z"), (List{"xa by", "z"}));
    // A tab separates tokens only before one; inside it is a character, as a
    // semicolon is.
    EXPECT_EQ(tokens("\tA\tB C;D"), (List{"A\tB", "C;D"}));
    EXPECT_EQ(tokens("\"\""), (List{""}));
    EXPECT_EQ(tokens(" ; only a comment"), List{});
}

TEST(ITStVpdCp, QuotedTextIsCutAndALongUnquotedTokenStopsTheText)
{
    const std::string quoted = "\"" + std::string(120, 'q') + "\" next";
    std::vector<std::string> got = tokens(quoted);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(99, 'q'));
    EXPECT_EQ(got[1], "next");
    EXPECT_EQ(tokens(std::string(99, 'u') + " next"),
              (std::vector<std::string>{std::string(99, 'u'), "next"}));
    EXPECT_TRUE(tokens(std::string(100, 'u') + " next").empty());
}

const std::string kHead = "LR_ID_STRING_TAG = 0x82\nLR_ID_STRING_LENGTH = 0x03\nLR_ID_STRING = HBA\n";

bool parse(const std::string& text, std::vector<uint8_t>* image)
{
    ITStVpdCp parser;
    return parser.parseVpd(text.data(), text.size(), image);
}

TEST(ITStVpdCp, Records)
{
    const std::string file = kHead +
                             "LR_VPD_TAG = 0x90\nLR_VPD_LENGTH = 0x0E\n"
                             "VPD_KEYWORD = PN\nVPD_LENGTH = 0x03\nVPD_DATA = \"A B\"\n"
                             "VPD_KEYWORD = V1\nVPD_LENGTH = 0x02\nVPD_DATA = reserved\n"
                             "VPD_KEYWORD = RV\nVPD_LENGTH = 0x01\nVPD_DATA = CHECKSUM\n"
                             "sr_end_tag\n";
    std::vector<uint8_t> image;
    ASSERT_TRUE(parse(file, &image));
    const std::vector<uint8_t> head = {0x82, 0x03, 0x00, 'H', 'B', 'A',  0x90, 0x0E, 0x00, 'P', 'N', 0x03,
                                       'A',  ' ',  'B',  'V', '1', 0x02, 0x00, 0x00, 'R',  'V', 0x01};
    ASSERT_EQ(image.size(), head.size() + 2);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), image.begin()));
    EXPECT_EQ(image.back(), 0x78);
    // Every byte through the checksum sums to 0.
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < image.size(); ++i)
        sum = static_cast<uint8_t>(sum + image[i]);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(ITStVpdCp::calcVPDChecksum(image.data(), image.size() - 2), image[image.size() - 2]);
}

TEST(ITStVpdCp, AnUnknownKeywordEndsTheParseAndKeepsWhatCameBefore)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(parse(kHead + "SR_END_TAG\nSOMETHING_ELSE = 1\nSR_END_TAG\n", &image));
    EXPECT_EQ(image, (std::vector<uint8_t>{0x82, 0x03, 0x00, 'H', 'B', 'A', 0x78}));
}

TEST(ITStVpdCp, RefusedFiles)
{
    const char* const cases[] = {
        // Only comments: no identifier string.
        "; nothing here\n\n",
        // The text is one short of its length.
        "VPD_KEYWORD = PN\nVPD_LENGTH = 0x08\nVPD_DATA = ZX-1234\n",
        // A number without "0x" loses two characters: 12 reads as 0.
        "VPD_KEYWORD = PN\nVPD_LENGTH = 12\nVPD_DATA = ZX-1234-ABCD\n",
        // A number of one character reads as 0 too, nothing past it.
        "VPD_KEYWORD = PN\nVPD_LENGTH = 5\nVPD_DATA = ZX-12\n",
        // A failed record refuses the file even when later ones parse.
        "VPD_KEYWORD = PN\nVPD_LENGTH = 0x02\nVPD_DATA = ABC\nVPD_KEYWORD = SN\nVPD_LENGTH = 0x01\nVPD_DATA "
        "= S\n",
        // More than the 256 bytes of the VPD area.
        "VPD_KEYWORD = V1\nVPD_LENGTH = 0xF8\nVPD_DATA = RESERVED\n",
        "VPD_KEYWORD = V1\nVPD_LENGTH = 0xF4\nVPD_DATA = RESERVED\nVPD_KEYWORD = V2\nVPD_LENGTH = 0x01\n"
        "VPD_DATA = RESERVED\nSR_END_TAG\n",
    };
    for (const char* text : cases) {
        std::vector<uint8_t> image;
        const std::string file = text[0] == ';' ? std::string(text) : kHead + text;
        EXPECT_FALSE(parse(file, &image)) << text;
        EXPECT_TRUE(image.empty()) << text;
    }
    std::vector<uint8_t> image;
    EXPECT_FALSE(parse(kHead + "VPD_KEYWORD " + std::string(100, 'K') + "\n", &image));
    // Exactly the area fills it: 6 + 3 + 247 bytes.
    EXPECT_TRUE(parse(kHead + "VPD_KEYWORD = V1\nVPD_LENGTH = 0xF7\nVPD_DATA = RESERVED\n", &image));
    EXPECT_EQ(image.size(), ITStVpdCp::kVpdAreaSize);
}

}  // namespace
