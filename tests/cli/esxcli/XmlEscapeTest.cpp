#include <gtest/gtest.h>

#include <string>

#include "base/Build.h"
#include "base/XmlEscape.h"

namespace {

TEST(XmlEscape, RunsInTheEsxcliBuild) { EXPECT_TRUE(isEsxcliBuild()); }

TEST(XmlEscape, EntitiesBlanksAndPassThrough)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"tab\tnl\ncr\r", "tab\tnl\ncr\r"},
        {std::string("\x01x\x1f\x7f", 4), " x \x7f"},
        {"\xc3\xa9", "  "},
        {"v\vf\f", "v f "},
        {std::string("nul\0end", 7), "nul end"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeXml(c.in), c.out) << c.in;
}

TEST(XmlEscape, ThreeThousandQuotesGrowSixfoldWithoutLoss)
{
    std::string quotes(3000, '"');
    std::string escaped = escapeXml(quotes);
    ASSERT_EQ(escaped.size(), 18000u);
    for (size_t i = 0; i < escaped.size(); i += 6)
        ASSERT_EQ(escaped.compare(i, 6, "&quot;"), 0) << "at " << i;
}

}  // namespace
