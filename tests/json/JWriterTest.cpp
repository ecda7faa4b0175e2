/*
 * Renders values with the JSON writer and compares the text byte for byte. The fixture sets the
 * output to JSON, and render collects what the writer leaves in the shared sink, clearing that
 * text before and after so that one value's text does not run into the next. Writing also changes
 * the document: a member whose name ends in an ampersand loses it for good, which two tests check
 * by name. The escape and UTF-8 tests also put results through a second JSON library, so a wrong
 * expected string does not pass unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "json/JWriter.h"
#include "json/OutputTestSupport.h"
#include "json/PrintDocument.h"

namespace {

class JWriterTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        setOutputFormat(kOutputJson);
    }

    // The value is taken as const, yet a document with a marked name comes back changed, so a
    // second rendering of it does not start from the same names.
    template <typename T>
    std::string render(const T& value)
    {
        sink.controllerJsonText.clear();
        jsonWriter().Write(value);
        std::string text = sink.controllerJsonText;
        sink.controllerJsonText.clear();
        return text;
    }
};

TEST_F(JWriterTest, EmptyContainersAndTheStatusExample)
{
    EXPECT_EQ(render(json::Object()), "{}");
    EXPECT_EQ(render(json::Array()), "[]");

    json::Object doc;
    doc["Status"] = json::String("Success");
    EXPECT_EQ(render(doc), "{\n\t\"Status\" : \"Success\"\n}");
}

TEST_F(JWriterTest, NestingReservedNamesAndAmpersandNames)
{
    json::Object doc;
    // Legacy Message, Begin Table and End Table steer the text output and are left out of JSON,
    // whereas Object Information, which the text output hides, is kept.
    doc["Legacy Message"] = json::String("left out");
    doc["Begin Table"] = json::Null();
    doc["Name&"] = json::String("v");
    doc["End Table"] = json::Null();
    doc["Object Information"] = json::String("kept");
    doc["List"][0]["Id"] = json::Unsigned(1, 2);
    doc["List"][1] = json::Signed(-5);
    // An object left with no member to write still opens and closes on separate lines, unlike the
    // truly empty one below, which is written as {}.
    doc["Only skipped"]["Legacy Message"] = json::String("x");
    doc["Empty"] = json::Object();

    EXPECT_EQ(render(doc),
              "{\n"
              "\t\"Name\" : \"v\",\n"
              "\t\"Object Information\" : \"kept\",\n"
              "\t\"List\" : [\n"
              "\t\t{\n"
              "\t\t\t\"Id\" : 1\n"
              "\t\t},\n"
              "\t\t255\n"
              "\t],\n"
              "\t\"Only skipped\" : {\n"
              "\t},\n"
              "\t\"Empty\" : {}\n"
              "}");
    // The document keeps the shortened name.
    EXPECT_NE(doc.Find("Name"), doc.End());
    EXPECT_EQ(doc.Find("Name&"), doc.End());
}

// A large object finds its members through an index: the shortened name
// must be found after the write there too, and the marked one no longer.
TEST_F(JWriterTest, ALargeObjectFindsTheShortenedName)
{
    json::Object doc;
    for (int i = 0; i < 80; ++i)
        doc["m" + std::to_string(i)] = json::Signed(i);
    doc["Name&"] = json::String("v");
    ASSERT_NE(doc.Find("Name&"), doc.End());
    EXPECT_NE(render(doc).find("\t\"Name\" : \"v\"\n"), std::string::npos);
    EXPECT_NE(doc.Find("Name"), doc.End());
    EXPECT_EQ(doc.Find("Name&"), doc.End());
    // 80 numbered members and the renamed one: the shortened name replaces the marked one and is
    // not added beside it.
    EXPECT_EQ(doc.Size(), 81u);
}

TEST_F(JWriterTest, ScalarsIgnoreTheirDisplayFlags)
{
    EXPECT_EQ(render(json::Signed(-5)), "255");
    EXPECT_EQ(render(json::Signed(255, 1)), "255");
    EXPECT_EQ(render(json::Unsigned(3, 0)), "3");
    // The largest 64-bit unsigned value comes out as a signed number of the same width, where all
    // bits set reads -1.
    EXPECT_EQ(render(json::Unsigned(18446744073709551615ULL, 2)), "-1");
    EXPECT_EQ(render(json::Boolean(true)), "true");
    EXPECT_EQ(render(json::Null()), "null");
    EXPECT_EQ(render(json::String("long", 1)), "\"long\"");
}

// A measurement keeps its sign, also in a copy of its document; every
// other negative number is still written as 255.
TEST_F(JWriterTest, AMeasurementKeepsItsSign)
{
    EXPECT_EQ(render(json::Measurement(-20)), "-20");
    EXPECT_EQ(render(json::Measurement(0)), "0");
    EXPECT_EQ(render(json::Measurement(25)), "25");
    EXPECT_EQ(render(json::Signed(-20)), "255");
    EXPECT_EQ(render(json::Signed(-20, json::kSignedHex)), "255");

    json::Object doc;
    doc["Sensors"][0]["Temperature"] = json::Measurement(-19);
    doc["Sensors"][0]["ErrCd"] = json::Signed(-1);
    json::Object copy = doc;
    EXPECT_EQ(render(copy),
              "{\n"
              "\t\"Sensors\" : [\n"
              "\t\t{\n"
              "\t\t\t\"Temperature\" : -19,\n"
              "\t\t\t\"ErrCd\" : 255\n"
              "\t\t}\n"
              "\t]\n"
              "}");
}

TEST_F(JWriterTest, EscapesKeepEveryNameAndTextValidJson)
{
    // The input holds a backslash followed by the letter n and then a real line feed; the output
    // must keep the two apart, the first with a doubled backslash and the second with a single
    // one.
    EXPECT_EQ(render(json::String("q\"b\\n\n")), "\"q\\\"b\\\\n\\n\"");
    EXPECT_EQ(render(json::String("\b\t\f\r")), "\"\\b\\t\\f\\r\"");
    EXPECT_EQ(render(json::String(std::string("\x01\x1f", 2))), "\"\\u0001\\u001F\"");
    // Long texts are searched sixteen bytes at a time: escapes anywhere in
    // them, and bytes at the edges of what needs one, come out right.
    const std::string plain16 = "0123456789abcde ";
    EXPECT_EQ(render(json::String(plain16 + plain16 + "\x7f\xc3\xa9 x")),
              "\"" + plain16 + plain16 + "\x7f\xc3\xa9 x\"");
    // Counted from 0, the quote is byte 15, the last of the first sixteen, and the backslash is
    // byte 32, the first of the third sixteen.
    EXPECT_EQ(render(json::String(plain16.substr(0, 15) + "\"" + plain16 + "\\" + plain16)),
              "\"" + plain16.substr(0, 15) + "\\\"" + plain16 + "\\\\" + plain16 + "\"");
    // The control byte is byte 16, the first of the second sixteen, and the line feed is among the
    // two bytes left after 32, too few for another round of sixteen.
    EXPECT_EQ(render(json::String(plain16 + std::string(1, '\x1f') + plain16 + "\n")),
              "\"" + plain16 + "\\u001F" + plain16 + "\\n\"");

    json::Object doc;
    doc["Na\"me"] = json::String(std::string("a\x01z"));
    doc["Tab\tkey\\"] = json::String("\xc3\xa9");
    std::string text = render(doc);
    EXPECT_NE(text.find("\"Na\\\"me\""), std::string::npos);

    nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["Na\"me"], std::string("a\x01z"));
    EXPECT_EQ(parsed["Tab\tkey\\"], "\xc3\xa9");
}

// Bytes from a device or a file need not be UTF-8: each byte that is no part
// of a well-formed sequence comes out as U+FFFD, the rest byte for byte.
TEST_F(JWriterTest, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    const std::string r = "\xef\xbf\xbd";
    const std::string plain16 = "0123456789abcde ";
    // One replacement stands for each bad byte, not for each bad sequence: the three bytes of a
    // surrogate give three. After a cut sequence the next byte is judged afresh, so e2 82 followed
    // by z gives two replacements and keeps the z, and c3 c3 a9 loses just its first byte.
    const struct {
        const char* name;
        std::string given;
        std::string written;
    } cases[] = {
        {"two bytes", "\xc3\xa9", "\xc3\xa9"},
        {"three bytes", "\xe2\x82\xac", "\xe2\x82\xac"},
        {"four bytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"the highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"bytes never in UTF-8", "\xff\xfe.rom", r + r + ".rom"},
        {"a lone continuation byte", "a\x80z", "a" + r + "z"},
        {"an overlong slash", "\xc0\xaf", r + r},
        {"an overlong three-byte form", "\xe0\x80\xaf", r + r + r},
        {"a surrogate", "\xed\xa0\x80", r + r + r},
        {"past the highest code point", "\xf4\x90\x80\x80", r + r + r + r},
        {"a sequence cut at the end", "x\xe2\x82", "x" + r + r},
        {"a sequence cut by ASCII", "\xe2\x82z\xc3", r + r + "z" + r},
        {"a lead byte before a lead byte", "\xc3\xc3\xa9", r + "\xc3\xa9"},
        {"an escape after a bad byte", "\xd2\x1b[31m\x07", r + "\\u001B[31m\\u0007"},
        {"across the sixteen-byte search", plain16.substr(0, 15) + "\xe2\x82\xac" + plain16 + "\xd2",
         plain16.substr(0, 15) + "\xe2\x82\xac" + plain16 + r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = render(json::String(c.given));
        EXPECT_EQ(text, "\"" + c.written + "\"");
        EXPECT_TRUE(nlohmann::json::accept(text));
    }

    json::Object doc;
    // Names go through the same replacement as values, so after parsing the member is found under
    // the replaced name.
    doc["\xff name"] = json::String("value \xfe");
    doc["Plain"] = json::String("\xc3\xa9");
    std::string text = render(doc);
    nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed[r + " name"], "value " + r);
    EXPECT_EQ(parsed["Plain"], "\xc3\xa9");
}

}  // namespace
