#include <gtest/gtest.h>

#include <cstring>

#include "cli/Edition.h"

namespace {

EditionDescriptor make(uint8_t mode, std::initializer_list<uint8_t> ids, bool terminate = true)
{
    EditionDescriptor d;
    std::memset(&d, ' ', sizeof d);
    d.mode = mode;
    int i = 0;
    for (uint8_t id : ids)
        d.ids[i++] = id;
    if (terminate && i < 24)
        d.ids[i] = 0xFF;
    d.terminator = 0;
    return d;
}

TEST(Edition, ModeDecidesBetweenListedAndOthers)
{
    struct Case {
        uint8_t mode;
        uint8_t id;
        bool enabled;
    } cases[] = {
        {1, 0, true}, {1, 0xFF, true}, {1, 7, true}, {3, 2, false}, {3, 1, true}, {2, 2, true}, {2, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEditionEnabled(c.id, make(c.mode, {2})), c.enabled)
            << "mode " << int(c.mode) << " id " << int(c.id);
}

TEST(Edition, ListOf24IdsIsScannedToItsEndOnly)
{
    EditionDescriptor d = make(
        2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, false);
    EXPECT_TRUE(isEditionEnabled(24, d));
    EXPECT_FALSE(isEditionEnabled(' ', d));  // the marker that follows is not part of the list
    EXPECT_FALSE(isEditionEnabled('6', d));
}

TEST(Edition, ThisBuildServesEveryEdition)
{
    EXPECT_TRUE(isEditionEnabled(EDITION_DEFAULT));
    EXPECT_TRUE(isEditionEnabled(EDITION_OEM));
    EXPECT_FALSE(secondaryEditionFlag());
}

}  // namespace
