// The method-result and object-status rows with each command's fixed text.
#include <gtest/gtest.h>

#include "DocText.h"
#include "cli/CtrlResultRows.h"

namespace {

struct MethodCase {
    uint8_t controller;
    int32_t status;
    const char* method;
    const char* message;
    const char* failureResult;
    const char* expected;
};

TEST(CtrlResultRows, MethodRowsByStatusAndFailureText)
{
    const MethodCase cases[] = {
        {0, 0, "Start PatrolRead", "Success", kMethodDashResult,
         R"({"Ctrl":0,"Method":"Start PatrolRead","Result":"Success"})"},
        {1, 0, "Resume PatrolRead", "Patrol Read not in progress", kMethodFailedResult,
         R"({"Ctrl":1,"Method":"Resume PatrolRead","Result":"Patrol Read not in progress"})"},
        {0, 3, "Stop PatrolRead", "stopPr failed", kMethodDashResult,
         R"({"Ctrl":0,"Method":"Stop PatrolRead","Result":"-","ErrMsg":"stopPr failed","ErrCd":3})"},
        {0, 3, "Stop PatrolRead", "stopPr failed", kMethodFailedResult,
         R"({"Ctrl":0,"Method":"Stop PatrolRead","Result":"Failed","ErrMsg":"stopPr failed","ErrCd":3})"},
        {255, -1, "Pause PatrolRead", "Not Supported", kMethodFailedResult,
         R"({"Ctrl":255,"Method":"Pause PatrolRead","Result":"Failed","ErrMsg":"Not Supported","ErrCd":-1})"},
    };
    for (const MethodCase& c : cases) {
        json::Object row;
        addCtrlMethodResultRow(c.controller, c.status, c.method, c.message, row, c.failureResult);
        EXPECT_EQ(DocText::of(row), c.expected) << c.method << " " << c.status;
    }
}

struct ObjectCase {
    int object;
    int32_t status;
    const char* message;
    const char* member;
    const char* expected;
};

TEST(CtrlResultRows, ObjectRowsByStatusAndMember)
{
    const ObjectCase cases[] = {
        {252, 0, "ignored on success", kObjectMemberEnclosure,
         R"({"Ctrl":0,"EID":252,"Status":"Success","ErrCd":0,"ErrMsg":"-"})"},
        {3, 12, "Device does not exist", kObjectMemberVd,
         R"({"Ctrl":0,"VD":3,"Status":"Failed","ErrCd":12,"ErrMsg":"Device does not exist"})"},
        // Only the low eight bits of the object number are the row's.
        {300, -1, "Failed", kObjectMemberEnclosure,
         R"({"Ctrl":0,"EID":44,"Status":"Failed","ErrCd":-1,"ErrMsg":"Failed"})"},
    };
    for (const ObjectCase& c : cases) {
        json::Object row;
        addCtrlObjStatusRow(0, static_cast<uint8_t>(c.object), c.status, c.message, row, c.member);
        EXPECT_EQ(DocText::of(row), c.expected) << c.object;
    }
}

// The builders never clear the row: a second fill replaces members in place
// and keeps those the second row does not set.
TEST(CtrlResultRows, RowsAreNotClearedBetweenFills)
{
    json::Object row;
    addCtrlMethodResultRow(0, 3, "Stop PatrolRead", "stopPr failed", row, kMethodDashResult);
    addCtrlMethodResultRow(0, 0, "Start PatrolRead", "Success", row, kMethodDashResult);
    EXPECT_EQ(
        DocText::of(row),
        R"({"Ctrl":0,"Method":"Start PatrolRead","Result":"Success","ErrMsg":"stopPr failed","ErrCd":3})");
}

}  // namespace
