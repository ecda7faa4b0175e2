// Behaviour codes, allowed lists, personality masks and behaviour rows.
#include <gtest/gtest.h>

#include "commands/raid/controller/AutoConfigRows.h"

using namespace auto_config;

TEST(AutoConfigRows, AllowedBehaviours)
{
    EXPECT_EQ(allowedList(0x0065), "NONE R0 EPD JBOD");
    EXPECT_EQ(allowedList(0x0010), "-");
    EXPECT_EQ(allowedList(0x000A), "SSCR0 ALLR0");
    EXPECT_EQ(allowedList(0), "");
    EXPECT_EQ(behaviourName(4), "");
    EXPECT_EQ(behaviourName(7), "");
    EXPECT_EQ(behaviourName(6), "JBOD");
}

TEST(AutoConfigRows, PersonalityNames)
{
    EXPECT_EQ(personalityMask(0x01, false), "RAID ");
    EXPECT_EQ(personalityMask(0x09, true), "RAID eHBA");
    EXPECT_EQ(personalityMask(0x09, false), "RAID JBOD ");
    EXPECT_EQ(personalityMask(0xF0, false), "");
    EXPECT_EQ(personalityBehaviour(1), "");
    EXPECT_EQ(personalityBehaviour(3), "");
    EXPECT_EQ(personalityBehaviour(2), "SINGLE DRIVE R0 ");
}

TEST(AutoConfigRows, BehaviourRowsFollowSupportAndOrder)
{
    ZR_AUTO_CONFIG_PARAMS support{};
    ZR_AUTO_CONFIG_PARAMS current{};
    support.controlFlags = 0x06;
    support.behaviourFlagsA = 0x60 | 0x10;
    current.controlFlags = 0x04;
    current.behaviourFlagsA = 0x40 | 0x10;
    auto rows = behaviourRows(support, current,
                              {Behaviour::kSmartMode, Behaviour::kSesManagement, Behaviour::kSecureSed,
                               Behaviour::kFailPdOnError, Behaviour::kMultipath},
                              {false, true});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("SMART Mode"), std::string("2")));
    EXPECT_EQ(rows[1], std::make_pair(std::string("SES Management"), std::string("OFF")));
    EXPECT_EQ(rows[2], std::make_pair(std::string("Secure SED"), std::string("OFF")));
    EXPECT_EQ(rows[3], std::make_pair(std::string("Fail Drive on Error"), std::string("OFF")));

    rows = behaviourRows(support, current, {Behaviour::kSecureSed}, {true, false});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "Auto Secure JBOD SED");
}
