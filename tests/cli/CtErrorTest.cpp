// The status-object filler of the command's status block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CtError.h"
#include "json/Json.h"

namespace {

std::vector<std::string> names(const json::Object& o)
{
    std::vector<std::string> out;
    for (const json::Object::Member& m : o)
        out.push_back(m.name);
    return out;
}

std::string text(const json::Object& o, const char* name)
{
    const json::String& s = o[name];
    return s.Value();
}

long number(const json::Object& o, const char* name)
{
    const json::Signed& n = o[name];
    return n.Value();
}

}  // namespace

TEST(CtError, SuccessWithoutDescriptionSaysNone)
{
    json::Object target;
    EXPECT_EQ(CtError::getInstance()->fillStatus(0, "", json::Object(), target), 0);
    EXPECT_EQ(names(target), (std::vector<std::string>{"Status Code", "Status", "Description"}));
    EXPECT_EQ(number(target, "Status Code"), 0);
    EXPECT_EQ(text(target, "Status"), "Success");
    EXPECT_EQ(text(target, "Description"), "None");
}

TEST(CtError, FailureTakesTheFallbackTextAndTheObjectInformation)
{
    json::Object info;
    info["Controller"] = json::Signed(0);
    json::Object target;
    CtError::getInstance()->fillStatus(2, "", info, target);
    EXPECT_EQ(names(target),
              (std::vector<std::string>{"Status Code", "Status", "Description", "Object Information"}));
    EXPECT_EQ(number(target, "Status Code"), 2);
    EXPECT_EQ(text(target, "Status"), "Failure");
    EXPECT_EQ(text(target, "Description"), "Unable to obtain the list of Virtual Drives.");

    json::Object given;
    CtError::getInstance()->fillStatus(-1, "Given text", json::Object(), given);
    EXPECT_EQ(number(given, "Status Code"), -1);
    EXPECT_EQ(text(given, "Description"), "Given text");
}
