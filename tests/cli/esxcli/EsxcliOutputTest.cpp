#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "json/OutputTestSupport.h"
#include "json/PrintDocument.h"

namespace {

class EsxcliOutputTest : public OutputTest {};

TEST_F(EsxcliOutputTest, TextIsEscapedOnStandardOutputButNotInTheOutputFile)
{
    json::Object doc;
    doc["Line"] = json::String("a<b");
    startCapture();
    printDocument(doc);
    EXPECT_EQ(endCapture(), "Line = a&lt;b\n");

    char pattern[] = "/tmp/arcadm-esx-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/out.txt";
    sink.outputFileName = path;
    sink.outputToFile = true;
    printDocument(doc);
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "Line = a<b\n");
    std::filesystem::remove_all(pattern);
}

TEST_F(EsxcliOutputTest, ThreeThousandQuotesReachStandardOutputWhole)
{
    json::Object doc;
    doc["Q"] = json::String(std::string(3000, '"'));
    startCapture();
    printDocument(doc);
    std::string out = endCapture();
    std::string expected = "Q = ";
    for (int i = 0; i < 3000; ++i)
        expected += "&quot;";
    expected += "\n";
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
}

TEST_F(EsxcliOutputTest, JsonDocumentsAreEscapedAndTheFrameIsNot)
{
    setOutputFormat(kOutputJson);
    json::Object doc;
    doc["Name"] = json::String("a&b");
    startCapture();
    printDocument(doc);
    EXPECT_EQ(endCapture(), "{\n\"Controllers\":[\n{\n\t&quot;Name&quot; : &quot;a&amp;b&quot;\n}\n]\n}\n");
}

}  // namespace
