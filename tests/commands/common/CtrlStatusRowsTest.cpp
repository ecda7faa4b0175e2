// The status and property rows of controller-level results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonCells.h"
#include "commands/common/CtrlStatusRows.h"

namespace {

std::vector<std::string> namesOf(const json::Object& row)
{
    std::vector<std::string> names;
    for (auto it = row.begin(); it != row.end(); ++it)
        names.push_back(it->name);
    return names;
}

TEST(CtrlStatusRows, StatusRowDropsTheMessageOnSuccess)
{
    json::Object row;
    addCtrlStatusRow(nullptr, 0, 0, "ignored", row);
    EXPECT_EQ(namesOf(row), (std::vector<std::string>{"Ctrl", "Status", "ErrCd", "ErrMsg"}));
    EXPECT_EQ(cellOf(row, "Status"), "Success");
    EXPECT_EQ(cellOf(row, "ErrMsg"), "-");

    // The same object filled again keeps one row with the second values.
    addCtrlStatusRow(nullptr, 3, 255, "Failed to get BBU Information", row);
    EXPECT_EQ(row.Size(), 4u);
    EXPECT_EQ(cellOf(row, "Ctrl"), "3");
    EXPECT_EQ(cellOf(row, "Status"), "Failed");
    EXPECT_EQ(cellOf(row, "ErrCd"), "255");
    EXPECT_EQ(cellOf(row, "ErrMsg"), "Failed to get BBU Information");
}

TEST(CtrlStatusRows, PropertyRowHasTwoForms)
{
    json::Object value;
    addCtrlPropRow(nullptr, 0, 0, "Rebuild Rate", "30%", value);
    EXPECT_EQ(namesOf(value), (std::vector<std::string>{"Ctrl_Prop", "Value"}));
    EXPECT_EQ(cellOf(value, "Value"), "30%");

    json::Object failure;
    addCtrlPropRow(nullptr, 1, -1, "Rebuild Rate", "Get failed", failure);
    EXPECT_EQ(namesOf(failure),
              (std::vector<std::string>{"Ctrl", "Status", "Ctrl_Prop", "Value", "ErrMsg", "ErrCd"}));
    EXPECT_EQ(cellOf(failure, "Value"), "-");
    // Stored as -1, which the writers show as 255.
    EXPECT_EQ(cellOf(failure, "ErrCd"), "255");

    // Not emptied first, a failure row keeps its status members.
    addCtrlPropRow(nullptr, 1, 0, "BGI Rate", "30%", failure);
    EXPECT_EQ(failure.Size(), 6u);
    EXPECT_EQ(cellOf(failure, "Ctrl_Prop"), "BGI Rate");
    EXPECT_EQ(cellOf(failure, "Status"), "Failed");
}

}  // namespace
