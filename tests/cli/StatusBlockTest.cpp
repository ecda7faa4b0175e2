#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "base/CommandSettings.h"
#include "cli/StatusBlock.h"

namespace {

std::string statusBlock(int status, const std::string& description, uint8_t controller)
{
    testing::internal::CaptureStdout();
    printCommandStatus(status, description, controller);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(CommandSettings, StatusBlockMembersInOrder)
{
    std::string text = statusBlock(0, "", 3);
    EXPECT_EQ(text.rfind("CLI Version = 001.0100.0000.0000 Dec 21, 2026\nOperating system = ", 0), 0u)
        << text;
    EXPECT_NE(text.find("\nController = 3\nStatus = Success\nDescription = None\n"), std::string::npos)
        << text;

    EXPECT_NE(statusBlock(-1, "Controller 3 not found", 255)
                  .find("\nStatus = Failure\nDescription = Controller 3 not found\n"),
              std::string::npos);
    EXPECT_EQ(statusBlock(1, "x", 255).find("Controller ="), std::string::npos);
}

TEST(CommandSettings, AllControllersLeaveOutTheControllerInJsonToo)
{
    commandSettings().allControllers = true;
    setOutputFormat(kOutputJson);
    nlohmann::json parsed = nlohmann::json::parse(statusBlock(1, "", 0));
    const nlohmann::json& block = parsed["Controllers"][0]["Command Status"];
    EXPECT_FALSE(block.contains("Controller"));
    EXPECT_EQ(block["Status"], "Failure");
    EXPECT_EQ(block["Description"], "None");
}

}  // namespace
