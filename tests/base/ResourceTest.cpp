/*
 * Checks that Resource fills the placeholders of its rows with words from the set its mode
 * selects: modes 0 and 2 say Controller, mode 3 says Adapter. The mode stays in the shared
 * instance from one test to the next, so a test that depends on it sets it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Resource.h"

TEST(Resource, StartsInTheDefaultSet)
{
    // Holds only while no earlier test in the process has left mode 3 set.
    EXPECT_STREQ(Resource::getInstance()->getString(kMsgNoJbodSupport), "Controller does not support JBOD");
}

TEST(Resource, FillsPlaceholdersFromTheSetOfTheMode)
{
    // Rows 125 and -1 lie just outside the table and give an empty text, not null.
    struct Case {
        uint32_t mode;
        int row;
        const char* text;
    } cases[] = {
        {0, 120, "Controller does not support JBOD"},
        {3, 120, "Adapter does not support JBOD"},
        {0, 2, "No VD's have been configured."},
        {3, 2, "No LD's have been configured."},
        {0, 85, "Failed to get EPD count"},
        {2, 122, "Controller does not support write cache for JBODs"},
        {3, 122, "Adapter does not support write cache for JBODs"},
        {0, 0, "OK"},
        {0, 125, ""},
        {0, -1, ""},
    };
    Resource* r = Resource::getInstance();
    for (const Case& c : cases) {
        r->setMode(c.mode);
        EXPECT_STREQ(r->getString(static_cast<ResourceText>(c.row)), c.text) << c.mode << " " << c.row;
    }
}

TEST(Resource, GivesTheWordsOfBothSets)
{
    // The words follow setMode just as the filled rows do.
    Resource* r = Resource::getInstance();
    r->setMode(0);
    EXPECT_STREQ(r->getWord(Resource::kObjPi), "Data Protection");
    EXPECT_STREQ(r->getWord(Resource::kObjSpare), "Hot Spare");
    EXPECT_STREQ(r->getWord(Resource::kObjBbu), "BBU");
    r->setMode(3);
    EXPECT_STREQ(r->getWord(Resource::kObjPi), "Data Integrity");
    EXPECT_STREQ(r->getWord(Resource::kObjSpare), "Spare");
    EXPECT_STREQ(r->getWord(Resource::kDgsObj), "Arrays");
    EXPECT_STREQ(r->getWord(Resource::kJbodObj), "JBOD");
}

TEST(Resource, ReplacesEveryOccurrenceInTheRow)
{
    // Row 122 carries two placeholders; every row must come out with none left.
    Resource* r = Resource::getInstance();
    // One mode for each set is enough, and searching for the common prefix finds a leftover
    // placeholder whatever its name.
    for (uint32_t mode : {0u, 3u}) {
        r->setMode(mode);
        for (int row = 0; row < 125; ++row)
            EXPECT_EQ(std::string(r->getString(static_cast<ResourceText>(row))).find("[STR_"),
                      std::string::npos)
                << row;
    }
}
