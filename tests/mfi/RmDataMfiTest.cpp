// The RAID data of an MFI controller over a scripted firmware: its drive
// cache and drive lists, counts and state questions, virtual drives by
// target id, the LD delete request, target ids and the enclosure reads.
#include <gtest/gtest.h>

#include <ostream>

#include "mfi/RmDataMfi.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrEnclList.h"
#include "tests/mfi/GraphText.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Tests script fw first and then call through rm(). A script set before a read decides its answer,
// so the order of the lines inside a test matters.
class RmDataMfiTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the managers are released while fw,
    // whose controller they were built over, still exists.
    void TearDown() override { RaidManager::releaseAll(); }
    RmDataMfi* rm()
    {
        // Asked for anew on each call. The tests rely on getting the same manager back, since a
        // cache filled by rm()->initialize() has to be there for the next rm() call.
        RaidManager* manager = RaidManager::getInstance(fw.controller());
        // The cast gives null for a data object of another class. The first test checks for that;
        // the others dereference the result directly.
        return manager ? dynamic_cast<RmDataMfi*>(manager->getRmData()) : nullptr;
    }
    std::vector<int> devices(ArrayList<PhysicalDevice*>* list)
    {
        // Device ids in list order, so comparing the result checks order as well as content. A
        // null list gives an empty vector.
        std::vector<int> out;
        for (uint16_t i = 0; list && i < list->getCount(); ++i)
            out.push_back(deviceOf(list->get(i)));
        return out;
    }

    ScriptedFirmware fw;
};

TEST_F(RmDataMfiTest, TheManagersDataObjectIsTheMfiOne) { EXPECT_NE(rm(), nullptr); }

TEST_F(RmDataMfiTest, InitializeFillsTheCacheWithEveryListedDevice)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addDevice(252, 252, 0xFF, 0, 0x0D);
    ASSERT_EQ(rm()->initialize(), 0);
    // The cache also takes the 0x0D entry, so questions about drives have to filter by type
    // themselves.
    EXPECT_EQ(devices(rm()->getPdCache()), (std::vector<int>{0, 252}));
    // Nothing but the list was read.
    EXPECT_TRUE(fw.sent(ZR_DCMD_PD_GET_INFO).empty());
}

TEST_F(RmDataMfiTest, TheDriveCountLeavesOutOtherDeviceTypes)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addDevice(1, 252, 1, 0x18, 1);
    fw.addDevice(252, 252, 0xFF, 0, 0x0D);
    uint16_t count = 0;
    ASSERT_EQ(rm()->getPdCount(&count), 0);
    EXPECT_EQ(count, 2);
}

// One row describes device 5: the state the firmware reports, whether the array refers to it, and
// whether the unconfigured list should hold it.
struct UncfgCase {
    const char* name;
    uint16_t state;
    bool inArray;
    bool listed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UncfgCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const UncfgCase& c, std::ostream* os) { *os << c.name; }

class RmDataMfiUncfg : public RmDataMfiTest, public ::testing::WithParamInterface<UncfgCase> {};

TEST_P(RmDataMfiUncfg, KeepsOnlyDrivesOutsideArraysThatAreFree)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addDevice(1, 252, 1, 0x18);
    // Only device 5 varies. Devices 0 and 1 are in the array in every row, and 252 is of type
    // 0x0D, so none of those three may be listed.
    fw.addDevice(5, 252, 5, GetParam().state);
    fw.addDevice(252, 252, 0xFF, 0, 0x0D);
    ConfigBuilder builder;
    builder.array(0, GetParam().inArray ? std::vector<uint16_t>{0, 1, 5} : std::vector<uint16_t>{0, 1});
    fw.config = builder.ld(0, 1, 1, {{0, 0, 100}}).build(false);
    ASSERT_EQ(rm()->initialize(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm()->getUncfgPdList(&list), 0);
    // The whole list is compared, so a stray 0, 1 or 252 fails the row just as a wrong answer for
    // 5 does.
    EXPECT_EQ(devices(list), GetParam().listed ? std::vector<int>{5} : std::vector<int>{});
    delete list;
}

// InAnArray is the one row whose array refers to the drive. In the others the state alone decides:
// 0x00, 0x01 and 0x02 are listed, while 0x40, 0x80, 0x82 and 0x90 are not. The row names become
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(RmDataMfi, RmDataMfiUncfg,
                         ::testing::Values(UncfgCase{"UnconfiguredGood", 0x00, false, true},
                                           UncfgCase{"UnconfiguredBad", 0x01, false, true},
                                           UncfgCase{"HotSpare", 0x02, false, true},
                                           UncfgCase{"InAnArray", 0x18, true, false},
                                           UncfgCase{"SystemDrive", 0x40, false, false},
                                           UncfgCase{"UnconfiguredShielded", 0x80, false, false},
                                           UncfgCase{"SpareShielded", 0x82, false, false},
                                           UncfgCase{"ConfiguredShielded", 0x90, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RmDataMfiTest, ARefusedConfigurationReadLeavesNoUnconfiguredList)
{
    // State 0x00 outside an array would be listed, so the failure below comes from the
    // configuration read alone.
    fw.addDevice(0, 252, 0, 0x00);
    fw.refuse(ZR_DCMD_CFG_READ, 0x0C);
    ASSERT_EQ(rm()->initialize(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    // The firmware's 0x0C is not passed on here; the caller sees -1 and its pointer stays null. A
    // refused drive list, in the next test, does pass its status on.
    EXPECT_EQ(rm()->getUncfgPdList(&list), -1);
    EXPECT_EQ(list, nullptr);
}

TEST_F(RmDataMfiTest, ARefusedDriveListIsTheListsStatus)
{
    fw.refuse(ZR_DCMD_PD_GET_LIST, 0x0C);
    EXPECT_EQ(rm()->initialize(), 0x0C);
    ArrayList<PhysicalDevice*>* list = nullptr;
    EXPECT_EQ(rm()->getUncfgPdList(&list), 0x0C);
}

TEST_F(RmDataMfiTest, SystemDrivesAreTheListedOnesInJbodState)
{
    fw.addDevice(3, 252, 3, 0x40);
    fw.addDevice(4, 252, 4, 0x00);
    // The firmware names both drives as system drives, but only 3 has state 0x40. Being named is
    // not enough; each drive's own state is checked too.
    fw.systemDrives = {3, 4};
    ASSERT_EQ(rm()->initialize(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm()->getSystemPdList(&list), 0);
    EXPECT_EQ(devices(list), (std::vector<int>{3}));
    // The drives are the cache's.
    EXPECT_EQ(list->get(0), rm()->getPd(uint16_t{3}));
    // Frees the list only. The drive objects stay with the cache, so deleteWithElements would be
    // wrong here.
    delete list;
}

TEST_F(RmDataMfiTest, DrivesWhoseRecordsAreRefusedAreAskedForOnceEach)
{
    // A controller that lists drives it then refuses to describe.
    for (uint16_t id = 0; id < 40; ++id)
        fw.addDevice(id, 252, static_cast<uint8_t>(id), 0x40);
    fw.systemDrives.resize(40);
    for (uint16_t id = 0; id < 40; ++id)
        fw.systemDrives[id] = id;
    fw.refuse(ZR_DCMD_PD_GET_INFO, 0x0C);
    ASSERT_EQ(rm()->initialize(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm()->getSystemPdList(&list), 0);
    // A drive whose state cannot be read is left out, and the call still succeeds with an empty
    // list.
    EXPECT_EQ(list->getCount(), 0);
    delete list;
    // The bound is 80 requests. If each search by id asked again every drive it passed, 40
    // searches could send 1 + 2 + ... + 40 = 820.
    EXPECT_LE(fw.sent(ZR_DCMD_PD_GET_INFO).size(), 40u * 2);
    // Found again by its id, not made twice.
    PhysicalDevice* seven = rm()->getPd(uint16_t{7});
    EXPECT_EQ(rm()->getPd(uint16_t{7}), seven);
    // The information was refused, so the 7 can only come from the id the drive was listed with.
    EXPECT_EQ(deviceOf(seven), 7);
}

// A cached drive whose information cannot be read hides no drive behind it.
TEST_F(RmDataMfiTest, AnUnreadableDriveIsSkippedBySearch)
{
    fw.addDevice(5, 252, 5, 0x00);
    fw.addDevice(6, 252, 6, 0x00);
    // Device 5 stays in the drive list but has no information record, and it sits ahead of 6 in
    // the search.
    fw.pdInfo.erase(5);
    ASSERT_EQ(rm()->initialize(), 0);
    PhysicalDevice* six = rm()->getPd(uint16_t{6});
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(rm()->getPd(uint16_t{6}), six);
    // Still the two listed devices: finding 6 added no object, unlike the search for an unknown
    // id, which makes the cache grow.
    EXPECT_EQ(rm()->getPdCache()->getCount(), 2);
}

// However the searches by id jump about the cache, each drive is asked for
// once and each is found by its own id, an unreadable one by the id it was
// listed with.
TEST_F(RmDataMfiTest, SearchesByIdAskEachDriveOnce)
{
    for (uint16_t id = 0; id < 30; ++id)
        fw.addDevice(id, 252, static_cast<uint8_t>(id), 0x00);
    fw.pdInfo.erase(12);
    ASSERT_EQ(rm()->initialize(), 0);
    // Jumps forwards and backwards, and repeats 5 and the unreadable 12, so that both a readable
    // and a failed read are met a second time.
    for (uint16_t id : {5, 3, 20, 12, 29, 0, 12, 25, 5, 13, 11})
        EXPECT_EQ(deviceOf(rm()->getPd(id)), id);
    for (uint16_t id = 0; id < 30; ++id)
        EXPECT_EQ(deviceOf(rm()->getPd(id)), id);
    // The 11 searches above and the sweep of 30 make 41 lookups, yet one request went out per
    // drive. The failed read of 12 is not tried again.
    EXPECT_EQ(fw.sent(ZR_DCMD_PD_GET_INFO).size(), 30u);
    EXPECT_EQ(rm()->getPdCache()->getCount(), 30);
}

TEST_F(RmDataMfiTest, AnUnknownDeviceIdGetsAnObjectOfItsOwn)
{
    fw.addDevice(5, 252, 5, 0x00);
    ASSERT_EQ(rm()->initialize(), 0);
    PhysicalDevice* missing = rm()->getPd(uint16_t{0xFFFF});
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(deviceOf(missing), 0xFFFF);
    // One listed device plus the object just made: a search for an unknown id adds to the cache.
    EXPECT_EQ(rm()->getPdCache()->getCount(), 2);
    // A missing member is never asked for: another gets an object too.
    EXPECT_NE(rm()->getPd(uint16_t{0xFFFF}), missing);
    // The single request was for device 5; neither search for 0xFFFF sent one.
    EXPECT_EQ(fw.sent(ZR_DCMD_PD_GET_INFO).size(), 1u);
}

TEST_F(RmDataMfiTest, WithoutACacheNoDriveIsFound)
{
    // initialize() has not run. The search does not build the cache itself, and it makes no object
    // for the unknown id either.
    EXPECT_EQ(rm()->getPd(uint16_t{1}), nullptr);
    EnclSlotId slot(252, 1);
    EXPECT_EQ(rm()->getPd(&slot), nullptr);
}

TEST_F(RmDataMfiTest, ADriveIsFoundByEnclosureAndSlot)
{
    fw.addDevice(7, 252, 3, 0x00);
    // Claims the same enclosure and slot as drive 7, but is of type 0x0D; the answer has to be the
    // drive.
    fw.addDevice(252, 252, 3, 0, 0x0D);
    ASSERT_EQ(rm()->initialize(), 0);
    EnclSlotId slot(252, 3);
    PhysicalDevice* pd = rm()->getPd(&slot);
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(deviceOf(pd), 7);
    EnclSlotId empty(252, 4);
    // An empty slot gives null, whereas an unknown device id gets a new object.
    EXPECT_EQ(rm()->getPd(&empty), nullptr);
}

TEST_F(RmDataMfiTest, OptimalStatesNeverSetTheFlag)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addLd(0, 1, 3);
    ASSERT_EQ(rm()->initialize(), 0);
    // 7 is neither answer, so finding it unchanged shows that nothing was written. Callers must
    // therefore set the flag to 1 before asking.
    uint8_t pds = 7;
    uint8_t vds = 7;
    ASSERT_EQ(rm()->isPdOptimal(&pds), 0);
    ASSERT_EQ(rm()->isVdOptimal(&vds), 0);
    EXPECT_EQ(pds, 7);
    EXPECT_EQ(vds, 7);
}

TEST_F(RmDataMfiTest, AFailedDriveOrDegradedLdClearsTheFlag)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addDevice(1, 252, 1, 0x11);
    // The third argument is the LD's state. Of 3, 2 and 0 only 3 counts as optimal, which gives
    // the two non-optimal drives expected below.
    fw.addLd(0, 1, 3);
    fw.addLd(1, 1, 2);
    fw.addLd(2, 1, 0);
    ASSERT_EQ(rm()->initialize(), 0);
    uint8_t pds = 1;
    uint8_t vds = 1;
    uint16_t nonOptimal = 0;
    ASSERT_EQ(rm()->isPdOptimal(&pds), 0);
    ASSERT_EQ(rm()->isVdOptimal(&vds), 0);
    ASSERT_EQ(rm()->getNonOptVdCount(&nonOptimal), 0);
    EXPECT_EQ(pds, 0);
    EXPECT_EQ(vds, 0);
    EXPECT_EQ(nonOptimal, 2);
}

TEST_F(RmDataMfiTest, ADriveWithoutAnObjectIsNotOptimal)
{
    fw.addDevice(0, 252, 0, 0x18);
    // No cache: no drive object can be had.
    uint8_t pds = 1;
    // State 0x18 passes as optimal in the test above, so the cleared flag comes from the missing
    // cache. The call itself still succeeds.
    ASSERT_EQ(rm()->isPdOptimal(&pds), 0);
    EXPECT_EQ(pds, 0);
}

// The entry is found by its target id, not by its position.
TEST_F(RmDataMfiTest, AVirtualDriveIsFoundByItsTargetId)
{
    // Target 3 is first in the list and target 0 second. A lookup by position would give 0 the
    // sequence number 9 instead of 4.
    fw.addLd(3, 9, 3);
    fw.addLd(0, 4, 3);
    // 0xFFFF stands for an unknown sequence number; the lookup writes the listed one into the
    // caller's id.
    VdIdMfi id(0, 0xFFFF);
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(rm()->getVd(&id, &vd), 0);
    EXPECT_EQ(id.getSeqNum(), 4);
    ASSERT_NE(vd, nullptr);
    EXPECT_EQ(targetOf(vd), 0);
    EXPECT_EQ(dynamic_cast<VdIdMfi*>(vd->getId())->getSeqNum(), 4);
    // A drive returned by getVd belongs to the caller.
    delete vd;
    VdIdMfi absent(1, 0xFFFF);
    EXPECT_EQ(rm()->getVd(&absent, &vd), -1);
    // 255 is the target id that a drive from getEmptyVd carries, so it matches no listed one.
    VdIdMfi none(255, 0xFFFF);
    EXPECT_EQ(rm()->getVd(&none, &vd), -1);
}

TEST_F(RmDataMfiTest, TheRefreshingFormOnlySetsAnUnknownSequenceNumber)
{
    fw.addLd(3, 9, 3);
    VdIdMfi id(3, 0xFFFF);
    // With 0 as the last argument an unknown sequence number is an error, even though target 3 is
    // listed. With 1 it is looked up and set to 9.
    EXPECT_EQ(rm()->getVd(&id, nullptr, 0), -1);
    ASSERT_EQ(rm()->getVd(&id, nullptr, 1), 0);
    EXPECT_EQ(id.getSeqNum(), 9);
    // The list says 9, but a number the caller already has is left at 2.
    VdIdMfi known(3, 2);
    ASSERT_EQ(rm()->getVd(&known, nullptr, 1), 0);
    EXPECT_EQ(known.getSeqNum(), 2);
}

TEST_F(RmDataMfiTest, TheVirtualDriveListFollowsTheLdList)
{
    fw.addLd(3, 9, 3);
    fw.addLd(0, 4, 3);
    uint8_t count = 0;
    ASSERT_EQ(rm()->getVdCount(&count), 0);
    EXPECT_EQ(count, 2);
    ArrayList<VirtualDisk*>* list = nullptr;
    ASSERT_EQ(rm()->getVdList(&list), 0);
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_EQ(targetOf(list->get(0)), 3);
    // Sorts the caller's list in place by target id: 3, 0 becomes 0, 3.
    ASSERT_EQ(rm()->sortVdList(list), 0);
    EXPECT_EQ(targetOf(list->get(0)), 0);
    EXPECT_EQ(targetOf(list->get(1)), 3);
    // Unlike the physical drives, which stay with the cache, these objects go with their list.
    deleteWithElements(list);
}

TEST_F(RmDataMfiTest, AnEmptyDriveIsMadeWithTheGivenValues)
{
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(rm()->getEmptyVd(&vd, 5, 7, 0x01, 0x05, 0), 0);
    ASSERT_NE(vd, nullptr);
    EXPECT_EQ(targetOf(vd), 255);
    uint8_t value = 0;
    ASSERT_EQ(vd->getPrl(&value), 0);
    EXPECT_EQ(value, 5);
    delete vd;
    // The object is made from the arguments alone, without a request to the firmware.
    EXPECT_TRUE(fw.log.empty());
}

TEST_F(RmDataMfiTest, DeletingAnAbsentTargetIdSendsNothing)
{
    fw.addLd(3, 9, 3);
    VdIdMfi id(4, 1);
    EXPECT_EQ(rm()->deleteVd(&id, 0, 1, 1), -1);
    EXPECT_TRUE(fw.sent(0x03090000).empty());
    EXPECT_EQ(rm()->deleteVd(nullptr, 0, 0, 0), -1);
}

TEST_F(RmDataMfiTest, DeleteSendsTheLdReferenceAndItsFlags)
{
    fw.addLd(3, 9, 3);
    // The sequence number is left unknown, yet the request below carries 9, so deleteVd completes
    // the reference from the LD list before it sends.
    VdIdMfi id(3, 0xFFFF);
    ASSERT_EQ(rm()->deleteVd(&id, 1, 1, 1), 0);
    std::vector<SentDcmd> sent = fw.sent(0x03090000);
    ASSERT_EQ(sent.size(), 1u);
    // Target id in the low part, sequence number in the upper half: 3 | 9 << 16 is 0x00090003. The
    // flags follow in bytes 4 and 6.
    EXPECT_EQ(sent[0].mbox[0], 3u | 9u << 16);
    EXPECT_EQ(sent[0].mboxByte(4), 1);
    EXPECT_EQ(sent[0].mboxByte(6), 1);
    EXPECT_EQ(sent[0].length, 0u);
}

class RmDataMfiTargetIds : public RmDataMfiTest {
protected:
    // Replaces the scripted configuration with one array and one LD per given target id.
    void use(std::vector<uint8_t> ids)
    {
        ConfigBuilder builder;
        builder.array(0, {0});
        for (uint8_t id : ids)
            builder.ld(id, 1, 0, {{0, 0, 10}});
        fw.config = builder.build(false);
    }
};

TEST_F(RmDataMfiTargetIds, WithoutARecordAnIdCountsAsUsed)
{
    fw.refuse(ZR_DCMD_CFG_READ, 0x0C);
    // The answer errs towards used, so an id that cannot be checked is not offered as free.
    EXPECT_EQ(rm()->isTargetIdUsed(5, 0), 1);
}

TEST_F(RmDataMfiTargetIds, TheLowestFreeIdIsTaken)
{
    use({0, 2});
    uint8_t id = 0xAA;
    ASSERT_EQ(rm()->getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(rm()->isTargetIdUsed(2, 0), 1);
    EXPECT_EQ(rm()->isTargetIdUsed(1, 0), 0);
}

TEST_F(RmDataMfiTargetIds, WithEveryIdUsedTheMaximumComesBack)
{
    // Limits the search to ids 0 to 2. The 3 that comes back is outside that range, so callers
    // must check the status before using the id.
    fw.ctrlInfo.maxLds = 3;
    use({0, 1, 2});
    uint8_t id = 0;
    EXPECT_EQ(rm()->getAvailableTargetId(&id), -1);
    EXPECT_EQ(id, 3);
}

TEST_F(RmDataMfiTargetIds, NothingIsPinnedWithoutSnapshotsOrCache)
{
    // The id is scripted as pinned, but neither controller setting that turns the query on is set,
    // so the answer is 0 and nothing is sent.
    fw.pinnedIds = {1};
    EXPECT_EQ(rm()->isTargetIdPinned(1), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_TARGET_ID_QUERY).empty());
}

TEST_F(RmDataMfiTargetIds, PinnedIdsAreQueryTypeOne)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::snapshotEnabled);
    fw.pinnedIds = {1};
    // Served for a different query type. If the wrong type were sent, 2 would come back as pinned
    // and 1 would not.
    fw.peerIds = {2};
    EXPECT_EQ(rm()->isTargetIdPinned(1), 1);
    EXPECT_EQ(rm()->isTargetIdPinned(2), 0);
    for (const SentDcmd& d : fw.sent(ZR_DCMD_LD_TARGET_ID_QUERY))
        EXPECT_EQ(d.mboxByte(0), kTargetIdQueryPinned);
    use({0});
    uint8_t id = 0;
    ASSERT_EQ(rm()->getAvailableTargetId(&id), 0);
    // 0 is configured and 1 is pinned. 2 is a peer's id, but this test does not set maxHaNodes, so
    // it is free to take.
    EXPECT_EQ(id, 2);
}

TEST_F(RmDataMfiTargetIds, ARefusedPinnedQueryPinsTheId)
{
    // This setting turns the pinned query on by itself, without the snapshot flag. The refused
    // query then counts as pinned.
    fw.ctrlInfo.maxConfigurableSscSize = 100;
    fw.refuse(ZR_DCMD_LD_TARGET_ID_QUERY, 0x0C);
    EXPECT_EQ(rm()->isTargetIdPinned(4), 1);
}

TEST_F(RmDataMfiTargetIds, ThePeerNodesIdsAreSkipped)
{
    // Brings the peer's ids into the search: 0 is configured, 1 belongs to the peer, and so 2 is
    // taken.
    fw.ctrlInfo.maxHaNodes = 2;
    fw.peerIds = {1};
    use({0});
    uint8_t id = 0;
    ASSERT_EQ(rm()->getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 2);
}

TEST_F(RmDataMfiTest, EnclosureReadsFillTheCallersZeroedBuffers)
{
    // Filled with 0xEE so that a byte the read leaves alone would show up in the check for zero.
    std::vector<uint8_t> list(sizeof(ZR_ENCL_LIST), 0xEE);
    ASSERT_EQ(rm()->getEnclListInfo(list.data()), 0);
    EXPECT_EQ(list[100], 0);
    _ZR_PD_INFO info;
    std::memset(&info, 0xEE, sizeof info);
    fw.addDevice(252, 252, 0xFF, 0, 0x0D);
    ASSERT_EQ(rm()->getEnclPDInfo(252, &info), 0);
    EXPECT_EQ(info.deviceType, 0x0D);
    EXPECT_EQ(info.reserved448[0], 0);
    ASSERT_EQ(fw.sent(ZR_DCMD_ENCL_GET_LIST).size(), 1u);
    EXPECT_EQ(fw.sent(ZR_DCMD_ENCL_GET_LIST)[0].length, sizeof(ZR_ENCL_LIST));
    // The device id is the low 16 bits of the first mailbox word; the mask leaves the upper half
    // out of the comparison.
    EXPECT_EQ(fw.sent(ZR_DCMD_PD_GET_INFO)[0].mbox[0] & 0xFFFF, 252u);
}

TEST_F(RmDataMfiTest, ConfigurationQueriesAreSupported)
{
    uint8_t a = 0;
    uint8_t b = 0;
    EXPECT_EQ(rm()->isCfgQuerySupportedA(&a), 0);
    // The return value is the status and the answer comes through the pointer; the first argument
    // may be null.
    EXPECT_EQ(rm()->isCfgQuerySupportedB(nullptr, &b), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(RmDataMfiTest, LockedForeignDrivesAreCountedOnAFreshList)
{
    // 0x18 and 0x38 count as locked and 0x08 does not, giving 2. Only 0x38 also enters the second
    // count, giving 1.
    fw.addDevice(0, 252, 0, 0x00).security = 0x18;
    fw.addDevice(1, 252, 1, 0x00).security = 0x38;
    fw.addDevice(2, 252, 2, 0x00).security = 0x08;
    ASSERT_EQ(rm()->initialize(), 0);
    uint16_t locked = 0;
    uint16_t ekm = 0;
    ASSERT_EQ(rm()->getLockedForeignPDCount(&locked), 0);
    ASSERT_EQ(rm()->getEKMLockedFrgPDCnt(&ekm), 0);
    EXPECT_EQ(locked, 2);
    EXPECT_EQ(ekm, 1);
    // Counting neither replaced nor extended the cache.
    EXPECT_EQ(rm()->getPdCache()->getCount(), 3);
}

TEST_F(RmDataMfiTest, TheControllerObjectIsMade)
{
    Adapter* adapter = nullptr;
    ASSERT_EQ(rm()->createAdapter(&adapter), 0);
    ASSERT_NE(adapter, nullptr);
    // The caller owns the object createAdapter makes.
    delete adapter;
}

}  // namespace
