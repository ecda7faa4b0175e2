// Whoever holds a model object of the snapshot while the controller's
// records are read again keeps a sound object: the configuration graph reads
// its own copy of the record, a graph read after a refused one keeps the
// drive objects, and the snapshot's own lists outlive the data object's
// other reads. Under the sanitizers each of these once read freed memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/Spare.h"
#include "records/mfi/ZrConfig.h"
#include "tests/mfi/SimRaid.h"

namespace {

nlohmann::json refusedConfigRead(int count)
{
    return {{"request", "dcmd"}, {"opcode", "0x04010000"}, {"status", "0x03"}, {"count", count}};
}

std::string nameOf(VirtualDisk* vd)
{
    char* name = nullptr;
    return vd && vd->getName(&name) == 0 && name ? std::string(name, strnlen(name, 16)) : "";
}

// What the graph's objects read from their records.
struct GraphReading {
    std::string name;
    uint64_t arraySize = 0;
    uint16_t spareDevice = 0xFFFF;
    bool operator==(const GraphReading&) const = default;
};

GraphReading readGraph(RaidManager* manager, VirtualDisk* vd)
{
    GraphReading r;
    r.name = nameOf(vd);
    ArrayList<Array*>* arrays = nullptr;
    if (manager->getArrayList(&arrays) == 0 && arrays && arrays->getCount() > 0)
        arrays->get(0)->getSize(&r.arraySize);
    ArrayList<Spare*>* spares = nullptr;
    PhysicalDevice* pd = nullptr;
    if (manager->getSpareList(&spares) == 0 && spares && spares->getCount() > 0 &&
        spares->get(0)->getPd(&pd) == 0 && pd)
        pd->getDeviceId(&r.spareDevice);
    return r;
}

}  // namespace

TEST(RefreshHolders, TheGraphOutlivesAReadOfTheRecordThatReplacesItsBuffer)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    VirtualDisk* vd = sim.vd(0);
    ASSERT_NE(vd, nullptr);
    GraphReading before = readGraph(sim.manager, vd);
    EXPECT_EQ(before.name, "data");
    EXPECT_NE(before.arraySize, 0u);
    EXPECT_EQ(before.spareDevice, 5);
    // A target-id check that reads the configuration anew.
    EXPECT_EQ(sim.manager->isTargetIdUsed(0, 1), 1);
    EXPECT_EQ(readGraph(sim.manager, vd), before);
    // A refused read leaves no cached record at all.
    sim.addFault(refusedConfigRead(1));
    sim.manager->isTargetIdUsed(0, 1);
    EXPECT_EQ(readGraph(sim.manager, vd), before);
}

TEST(RefreshHolders, ADriveAskingForTheGraphIsNotDeletedUnderIt)
{
    // The first configuration read is refused: the snapshot has drive
    // objects but no graph, and a drive's own question builds it.
    SimRaid sim([](nlohmann::json&) {});
    sim.addFault(refusedConfigRead(1));
    ASSERT_NE(sim.manager->initialize(), 0);
    PhysicalDevice* pd = sim.manager->getPd(uint16_t{0});
    ASSERT_NE(pd, nullptr);
    VirtualDisk* vd = nullptr;
    EXPECT_EQ(pd->getPdVdConfig(&vd), 0);
    ASSERT_NE(vd, nullptr);
    EXPECT_EQ(nameOf(vd), "data");
    // The same drive object, still whole, is the snapshot's.
    uint16_t id = 0xFFFF;
    EXPECT_EQ(pd->getDeviceId(&id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(sim.manager->getPd(uint16_t{0}), pd);
    ArrayList<DiskGroup*>* groups = nullptr;
    ASSERT_EQ(sim.manager->getDiskGroupList(&groups), 0);
    EXPECT_EQ(groups->getCount(), 2);
}

TEST(RefreshHolders, TheSnapshotsListsOutliveTheDataObjectsOtherReads)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    HeldPdList all;
    ASSERT_EQ(sim.manager->getPdList(&all), 0);
    ASSERT_TRUE(all);
    ASSERT_FALSE(all.owns());
    uint32_t count = all->getCount();
    ArrayList<PhysicalDevice*> inLd(4);
    EXPECT_EQ(sim.manager->getPdListInLd(&inLd, 0), 0);
    EXPECT_EQ(inLd.getCount(), 3);
    ArrayList<PhysicalDevice*> orphans(4);
    sim.manager->getOrphanPdList(&orphans);
    ASSERT_EQ(all->getCount(), count);
    for (uint16_t i = 0; i < all->getCount(); ++i) {
        uint16_t id = 0xFFFF;
        EXPECT_EQ(all->get(i)->getDeviceId(&id), 0);
    }
}
