/*
 * Renders documents with the text writer and compares the output byte for byte with expected
 * lines, many of them put together from rule and blanks. An array of objects comes out as a table,
 * an object as a line for each scalar member and a section for each nested part. A column is
 * generally as wide as its widest heading or cell plus one space, so the rule lengths in the tests
 * are sums that can be worked out by hand. Output passes through a buffer, which render flushes
 * before it ends the capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/OutputTestSupport.h"
#include "json/PrintDocument.h"

namespace {

class LWriterTest : public OutputTest {
protected:
    template <typename T>
    std::string render(const T& value)
    {
        startCapture();
        textWriter().Write(value);
        // Without the flush, text still in the buffer would be missing from the captured string.
        flushOutputBuffer();
        return endCapture();
    }
};

json::Object dgRow(long dg, const char* state, const char* size)
{
    json::Object row;
    row["DG"] = json::Signed(dg);
    row["State"] = json::String(state);
    row["Size"] = json::String(size);
    return row;
}

json::Array workedExample()
{
    json::Array rows;
    rows.Insert(dgRow(0, "Optl", "1.0 TB"));
    rows.Insert(dgRow(12, "Dgrd", "2.0 TB"));
    return rows;
}

// Width of the worked table: DG 2, State 5 and the sizes 6, each with one space after it, make 16.
const std::string kRule(16, '-');

std::string rule(int n) { return std::string(n, '-') + "\n"; }
std::string blanks(int n) { return std::string(n, ' '); }

TEST_F(LWriterTest, WorkedTableByteForByte)
{
    EXPECT_EQ(render(workedExample()), "\n" + kRule + "\n" + "DG State   Size \n" + kRule + "\n" +
                                           " 0 Optl  1.0 TB \n"
                                           "12 Dgrd  2.0 TB \n" +
                                           kRule + "\n");

    json::Object doc;
    doc["VD LIST"] = workedExample();
    std::string out = render(doc);
    // The title is underlined to the length of its name, seven for VD LIST, and a blank line
    // follows. The nested table ends with one line break more than the bare one.
    EXPECT_EQ(out.substr(0, 20), "\nVD LIST :\n=======\n\n");
    EXPECT_EQ(out.substr(out.size() - 18), kRule + "\n\n");
}

TEST_F(LWriterTest, NamesValuesAndReservedMembers)
{
    json::Object doc;
    // Command Status and Response Data get no title of their own: their members are written as if
    // they stood in the document, followed by a blank line. Empty, an ordinary name, gets a title
    // even without members.
    doc["Command Status"]["Status"] = json::String("Success");
    doc["Command Status"]["Code&"] = json::Signed(-1);
    doc["Object Information"] = json::String("hidden");
    doc["Legacy Message"] = json::String("a bare line");
    doc["Hex"] = json::Signed(255, 1);
    doc["Quantity"] = json::Unsigned(3, 0);
    doc["Count"] = json::Unsigned(3, 2);
    doc["Flag"] = json::Boolean(false);
    doc["Nothing"] = json::Null();
    doc["Empty"] = json::Object();
    doc["Response Data"]["Inner"] = json::String("x");

    EXPECT_EQ(render(doc),
              "Status = Success\n"
              "Code = 255\n"
              "\n"
              "a bare line\n"
              "Hex = 0xFF\n"
              "Quantity = 3.00\n"
              "Count = 3\n"
              "Flag = false\n"
              "Nothing = null\n"
              "\nEmpty :\n=====\n"
              "\n"
              "Inner = x\n"
              "\n");
    // Writing has dropped the ampersand in the nested object itself, not just in the output.
    json::Object& status = doc["Command Status"];
    EXPECT_NE(status.Find("Code"), status.End());
}

TEST_F(LWriterTest, EmptyContainersAndScalarArrays)
{
    EXPECT_EQ(render(json::Object()), "");
    EXPECT_EQ(render(json::Array()), "");

    // Rows that are no objects give no columns, so all that is left of the table is its leading
    // line break.
    json::Array words;
    words.Insert(json::String("a"));
    words.Insert(json::String("b"));
    EXPECT_EQ(render(words), "\n");
    EXPECT_EQ(render(workedExample()).substr(0, 18), "\n" + kRule + "\n");
}

TEST_F(LWriterTest, AlignmentAndBlankAmpersandHeadings)
{
    json::Array rows;
    json::Object row;
    row["Name"] = json::String("x");
    row["SIZE"] = json::String("1 GB");
    row["Num"] = json::Signed(-1);
    row["Flags&"] = json::String("ab");
    rows.Insert(row);

    // Widths 4, 4, 3 and 6: "Flags&" keeps its six characters as blanks.
    EXPECT_EQ(render(rows), "\n" + rule(21) + "Name SIZE Num " + blanks(7) + "\n" + rule(21) + "x" +
                                blanks(4) + "1 GB 255 ab" + blanks(5) + "\n" + rule(21));
}

// A measurement keeps its sign, as a line and as a right-aligned cell; a
// negative status beside it is still shown as 255.
TEST_F(LWriterTest, AMeasurementKeepsItsSign)
{
    json::Object doc;
    doc["Temperature"] = json::Measurement(-20);
    doc["Code"] = json::Signed(-20);
    EXPECT_EQ(render(doc), "Temperature = -20\nCode = 255\n");

    json::Array rows;
    for (long value : {-19L, 0L, 25L}) {
        json::Object row;
        row["T"] = json::Measurement(value);
        row["ErrCd"] = json::Signed(-1);
        rows.Insert(row);
    }
    // T is as wide as -19, so its column takes 3 + 1 and ErrCd 5 + 1, together 10.
    EXPECT_EQ(render(rows), "\n" + rule(10) + "  T ErrCd \n" + rule(10) + "-19   255 \n" + "  0   255 \n" +
                                " 25   255 \n" + rule(10));
}

TEST_F(LWriterTest, ShortRowsShowBlanksNotTheRowBefore)
{
    json::Array rows;
    rows.Insert(dgRow(1, "Optl", "5 GB"));
    json::Object shortRow;
    shortRow["DG"] = json::Signed(2);
    rows.Insert(shortRow);
    rows.Insert(json::String("skipped"));

    // The row without State and Size is filled up with blanks: 14 less the two of its DG leaves
    // 12. The string among the rows adds no line.
    EXPECT_EQ(render(rows), "\n" + rule(14) + "DG State Size \n" + rule(14) + " 1 Optl  5 GB \n" + " 2" +
                                blanks(12) + "\n" + rule(14));
}

TEST_F(LWriterTest, NestedCellsAreWrittenAfterTheTableUnderTheirTitles)
{
    json::Array rows;
    for (int i = 0; i < 3; ++i) {
        json::Object row;
        row["VD"] = json::Signed(i);
        // The last row alone holds a nested entry. The empty lists of the other two still get a
        // numbered mark in their cell and a title after the table.
        json::Array pds;
        if (i == 2) {
            json::Object pd;
            pd["EID:Slt"] = json::String("8:2");
            pds.Insert(pd);
        }
        row["PDs"] = pds;
        rows.Insert(row);
    }
    // The PDs column is measured as "<PDs 999>": width 9.
    std::string table = "\n" + rule(13) + "VD PDs" + blanks(7) + "\n" + rule(13);
    // The marks count the nested cells from 0, and each title below repeats the mark it belongs
    // to. A mark of seven characters in a cell of nine plus a space leaves three blanks.
    for (int i = 0; i < 3; ++i)
        table += " " + std::to_string(i) + " <PDs " + std::to_string(i) + ">" + blanks(3) + "\n";
    table += rule(13);
    std::string after =
        "\n<PDs 0>:\n=======\n"
        "\n<PDs 1>:\n=======\n"
        "\n<PDs 2>:\n=======\n"
        "\n" +
        rule(8) + "EID:Slt \n" + rule(8) + "8:2" + blanks(5) + "\n" + rule(8);
    EXPECT_EQ(render(rows), table + after);
}

TEST_F(LWriterTest, WrappedStringsBreakEvery48Characters)
{
    json::Object doc;
    // Flag 1 turns wrapping on: the text starts on a line of its own, and 100 characters break
    // into 48 + 48 + 4.
    doc["Text"] = json::String(std::string(100, 'w').c_str(), 1);
    EXPECT_EQ(render(doc), "Text = \n" + std::string(48, 'w') + "\n" + std::string(48, 'w') + "\n" +
                               std::string(4, 'w') + "\n");
}

TEST_F(LWriterTest, BeginAndEndTableMakeOneSmallTable)
{
    json::Object doc;
    doc["Before"] = json::String("b");
    // The members between the two marks become the cells of one row. Id 2, Description 11 and
    // Blank& 6, each with a space, give the rule of 22. Unlike an array's table, this one has no
    // rule above the headings and none after the row.
    doc["Begin Table"] = json::Null();
    doc["Id"] = json::Signed(7);
    doc["Description"] = json::String("ok");
    doc["Blank&"] = json::String("v");
    doc["End Table"] = json::Null();
    doc["After"] = json::String("a");

    EXPECT_EQ(render(doc),
              "Before = b\n"
              "Id Description " +
                  blanks(7) + "\n" + rule(22) + " 7 ok" + blanks(10) + "v" + blanks(6) + "\n" +
                  "After = a\n");
}

// A row that shares a name with the columns puts each cell under its own
// heading; a name no column has yet gets one after the column of the row's
// nearest earlier member, after those earlier rows put there, or first.
// A row that shares no name keeps its cells in order.
TEST_F(LWriterTest, RowsWithDifferentMembersGoByName)
{
    using Cell = std::pair<const char*, json::UnknownElement>;
    // The first of lines is the heading and the others are the rows, each written out with its
    // trailing blanks.
    struct Case {
        const char* what;
        std::vector<std::vector<Cell>> rows;
        std::vector<std::string> lines;
    };
    auto n = [](long v) { return json::UnknownElement(json::Signed(v)); };
    auto t = [](const char* v) { return json::UnknownElement(json::String(v)); };
    // In the fourth case X goes after A. Y and Z also follow A in their row, but X is already
    // there from an earlier row, so they land behind it: A X Y Z B. In the last case Extra is the
    // third cell of a two-column table and does not appear.
    const Case cases[] = {
        {"a carrier's SlotBP, a backplane without product texts",
         {{{"EID", n(252)}, {"Slots", n(8)}, {"PD", n(8)}, {"Port#", t("Multipath")}, {"ProdID", t("SES")}},
          {{"EID", n(62)}, {"Slots", n(6)}, {"SlotBP", n(2)}, {"PD", n(0)}, {"Port#", t("Internal")}},
          {{"EID", n(61)}, {"Slots", n(4)}, {"PD", n(0)}, {"Port#", t("Internal")}}},
         {"EID Slots SlotBP PD Port#     ProdID ",  //
          "252     8         8 Multipath SES    ",  //
          " 62     6      2  0 Internal         ",  //
          " 61     4         0 Internal         "}},
        {"a member in the middle missing",
         {{{"ID", n(1)}, {"EID:Slt", t("252:1")}, {"DID", n(9)}},  //
          {{"EID:Slt", t("252:7")}, {"DID", n(7)}}},
         {"ID EID:Slt DID ",  //
          " 1 252:1     9 ",  //
          "   252:7     7 "}},
        {"a new name first in its row, a size name right-aligned",
         {{{"A", n(1)}, {"B", n(2)}},  //
          {{"Size", t("1 GB")}, {"A", n(3)}, {"B", n(4)}}},
         {"Size A B ",  //
          "     1 2 ",  //
          "1 GB 3 4 "}},
        {"two rows bring names after the same column, in their order",
         {{{"A", n(1)}, {"B", n(2)}},  //
          {{"A", n(3)}, {"X", t("x")}, {"B", n(4)}},
          {{"A", n(5)}, {"Y", t("y")}, {"Z", t("z")}, {"B", n(6)}}},
         {"A X Y Z B ",  //
          "1       2 ",  //
          "3 x     4 ",  //
          "5   y z 6 "}},
        {"a row that shares no name keeps its cells in order",
         {{{"Name", t("n")}, {"Value", t("v")}},  //
          {{"PhyNo", n(0)}, {"Link", t("x")}, {"Extra", t("e")}}},
         {"Name Value ",  //
          "n    v     ",  //
          "0    x     "}},
    };
    for (const Case& c : cases) {
        json::Array rows;
        for (const auto& cells : c.rows) {
            json::Object row;
            for (const auto& [name, value] : cells)
                row[name] = value;
            rows.Insert(row);
        }
        // The heading line ends in its padding, so its length is the full table width and sets the
        // length of the rules. A changed case has to keep that last blank.
        const int width = static_cast<int>(c.lines[0].size());
        std::string expected = "\n" + rule(width) + c.lines[0] + "\n" + rule(width);
        for (size_t i = 1; i < c.lines.size(); ++i)
            expected += c.lines[i] + "\n";
        expected += rule(width);
        EXPECT_EQ(render(rows), expected) << c.what;
    }
}

}  // namespace
