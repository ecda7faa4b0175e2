// The enclosure-and-slot order of the drive listings, with drives whose ids
// cannot be read.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands/common/DriveOrder.h"
#include "commands/raid/system/ShowSystemCp.h"
#include "tests/model/ModelFakes.h"

namespace {

FakePdState drive(uint16_t id, uint16_t enclosure, uint8_t slot, int status = 0)
{
    FakePdState s;
    s.deviceId = id;
    s.enclId = enclosure;
    s.slot = slot;
    s.status = status;
    return s;
}

struct Drives {
    std::vector<std::unique_ptr<PhysicalDevice>> owned;
    PhysicalDevice* add(FakePdState s)
    {
        owned.emplace_back(makePd(s));
        return owned.back().get();
    }
};

int compare(PhysicalDevice* a, PhysicalDevice* b)
{
    DriveSortKey x(a), y(b);
    return compareDrivesByEnclSlot(x, y);
}

TEST(DriveOrder, ByEnclosureThenSlot)
{
    Drives d;
    PhysicalDevice* e8s1 = d.add(drive(1, 8, 1));
    PhysicalDevice* e8s4 = d.add(drive(2, 8, 4));
    PhysicalDevice* e252s0 = d.add(drive(3, 252, 0));
    EXPECT_LT(compare(e8s1, e8s4), 0);
    EXPECT_GT(compare(e8s4, e8s1), 0);
    EXPECT_LT(compare(e8s4, e252s0), 0);
    EXPECT_GT(compare(e252s0, e8s1), 0);
    EXPECT_EQ(compare(e8s1, e8s1), 0);
}

// The first operand whose ids cannot be read sorts first, also against
// another such drive.
TEST(DriveOrder, AnUnreadableDriveComesFirst)
{
    Drives d;
    PhysicalDevice* good = d.add(drive(1, 8, 1));
    PhysicalDevice* bad = d.add(drive(2, 8, 0, 12));
    PhysicalDevice* other = d.add(drive(3, 8, 2, 12));
    EXPECT_EQ(compare(bad, good), -1);
    EXPECT_EQ(compare(good, bad), 1);
    EXPECT_EQ(compare(bad, other), -1);
}

TEST(DriveOrder, SortsAList)
{
    Drives d;
    ArrayList<PhysicalDevice*> list(4);
    list.add(d.add(drive(4, 252, 3)));
    list.add(d.add(drive(5, 8, 7)));
    list.add(d.add(drive(6, 252, 1)));
    list.add(d.add(drive(7, 8, 2)));
    sortDrives(list, compareDrivesByEnclSlot);
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < list.getCount(); ++i)
        ids.push_back(fakeOf(list.get(i))->s.deviceId);
    EXPECT_EQ(ids, (std::vector<uint16_t>{7, 5, 6, 4}));
}

}  // namespace

namespace {

int compareNa(PhysicalDevice* a, PhysicalDevice* b)
{
    DriveSortKey x(a), y(b);
    return ShowSystemCp::compareNaPdsByEnclSlot(x, y);
}

// The overview's order is the same for readable drives, but a drive whose ids
// cannot be read compares equal with any other.
TEST(DriveOrder, TheOverviewsOrderTakesAnUnreadableDriveAsEqual)
{
    Drives d;
    PhysicalDevice* e8s1 = d.add(drive(1, 8, 1));
    PhysicalDevice* e8s4 = d.add(drive(2, 8, 4));
    PhysicalDevice* e252s0 = d.add(drive(3, 252, 0));
    PhysicalDevice* bad = d.add(drive(4, 8, 0, 12));
    EXPECT_LT(compareNa(e8s1, e8s4), 0);
    EXPECT_LT(compareNa(e8s4, e252s0), 0);
    EXPECT_GT(compareNa(e252s0, e8s1), 0);
    EXPECT_EQ(compareNa(bad, e8s1), 0);
    EXPECT_EQ(compareNa(e8s1, bad), 0);
    EXPECT_EQ(compare(bad, e8s1), -1);
}

}  // namespace
