// The level a migration sends: unchanged without enhanced RAID 1E support;
// with it, a RAID 1E drive goes to 1 or to 10 sent as 0x11, and other drives
// cannot become RAID 1 of more than two drives.
#include <gtest/gtest.h>

#include <cstdint>

#include "commands/raid/vd/StartVdOpCp.h"

namespace {

struct LevelCase {
    bool enhanced;
    uint8_t primary;
    uint8_t asked;
    uint32_t total;
    bool possible;
    uint8_t sent;
};

const LevelCase kLevels[] = {
    {false, 1, 1, 3, true, 1},   {false, 0x11, 10, 4, true, 10}, {true, 0x11, 10, 4, true, 0x11},
    {true, 0x11, 1, 4, true, 1}, {true, 0x11, 5, 4, false, 5},   {true, 1, 1, 3, false, 1},
    {true, 1, 1, 2, true, 1},    {true, 1, 5, 3, true, 5},       {true, 5, 6, 4, true, 6},
};

TEST(MigrationLevel, EnhancedRaid1eRule)
{
    for (const LevelCase& c : kLevels) {
        uint8_t level = 0;
        EXPECT_EQ(StartVdOpCp::migrationLevel(c.enhanced, c.primary, c.asked, c.total, &level), c.possible)
            << int(c.primary) << " " << int(c.asked);
        if (c.possible) {
            EXPECT_EQ(level, c.sent) << int(c.primary) << " " << int(c.asked);
        }
    }
}

}  // namespace
