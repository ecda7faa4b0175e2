// The device cache: what discovery's walks make of the controller's device
// and enclosure pages (second paths, dual-ported and zoned enclosures,
// blocked devices, a full table and the devices it leaves out), the removed list across rebuilds, the
// read access during a rebuild, and the event queue count.
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

#include "HbaDevicesFixture.h"
#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlEventQueue.h"
#include "records/mfi/ZrLists.h"

namespace {

using nlohmann::json;

class HbaDeviceCache : public HbaDevicesTest {};

// A SES enclosure whose SEP device sits on a PHY of its own.
json sesEnclosure(int handle, uint64_t logicalId, uint64_t sepAddress, int sepHandle, const char* connector,
                  int phy)
{
    return {{"handle", handle},
            {"logicalId", logicalId},
            {"method", 1},
            {"slots", 4},
            {"sasAddress", sepAddress},
            {"sep", {{"handle", sepHandle}, {"phy", phy}, {"connector", connector}}}};
}

TEST_F(HbaDeviceCache, DefaultAttachmentsFillTheCache)
{
    start(defaultAttachments());
    std::vector<ItPdInfo> list = entries();
    ASSERT_EQ(list.size(), 4u);
    for (uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].DeviceId, i);
        EXPECT_EQ(list[i].DevH, 9 + i);
        EXPECT_EQ(list[i].targetId, 9 + i);
        EXPECT_EQ(list[i].slotNumber, i);
        EXPECT_EQ(list[i].scsiDevType, 0);
        // An SGPIO backplane: no SEP, the controller manages the slots.
        EXPECT_EQ(list[i].enclType, HL_ENCL_KIND_SGPIO);
        EXPECT_EQ(list[i].gpioEnclHandle, 1);
        EXPECT_EQ(list[i].EnclIndex, 0);
        EXPECT_EQ(list[i].EnclDeviceId, HL_NO_DEVICE_ID);
        EXPECT_EQ(list[i].AltDevH, HL_INVALID_HANDLE);
        EXPECT_EQ(list[i].sasAddressCount, 1);
    }
    EXPECT_EQ(list[2].deviceInfo & 0x80, 0x80u);
    // The NVMe drive keeps its PCIe device kind.
    EXPECT_EQ(list[3].deviceInfo, 3u);
    EXPECT_EQ(std::string(list[0].connectorName, 4), "C0.0");
    EXPECT_EQ(HlValidDeviceCount(&cache()), 4u);
    EXPECT_EQ(HlDiskCount(&cache()), 4u);
    EXPECT_EQ(cache().fwRevCount, 4u);
    EXPECT_EQ(std::string(cache().fwRevList[0].revision, 4), "A1B2");
    EXPECT_EQ(ctrl().portCount, 8);
    EXPECT_EQ(ctrl().sasAddress[0], list[0].sasAddr);
    EXPECT_EQ(ctrl().sasAddress[3], 0u);
    // Both walks end at the invalid-page answer after the last device.
    EXPECT_EQ(traced("page=15/18/0 addr=0x0000000B rc=0 ioc=0x0022"), 1u);
    EXPECT_EQ(traced("page=15/29/0 addr=0x0000000C rc=0 ioc=0x0022"), 1u);
}

TEST_F(HbaDeviceCache, ADriveOnTwoPathsIsOneEntryWithBothHandles)
{
    json drive =
        hbaDrive(0, "SAS", {{"secondPath", {{"handle", 0x30}, {"sasAddress", "0x5000C500000000F1"}}}});
    start({{"enclosures", {{{"handle", 1}, {"method", 2}}}}, {"drives", {drive}}});
    std::vector<ItPdInfo> list = entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].DevH, 9);
    EXPECT_EQ(list[0].AltDevH, 0x30);
    EXPECT_EQ(list[0].altSasAddr, 0x5000C500000000F1ull);
    EXPECT_EQ(list[0].partnerTargetId, 0x30);
    EXPECT_EQ(list[0].multipathCount, 1);
    EXPECT_EQ(list[0].sasAddressCount, 2);
}

TEST_F(HbaDeviceCache, ADualPortedEnclosureIsTwoLinkedEntriesOrderedByConnector)
{
    // The port met first has the larger connector name.
    json enclosures = {sesEnclosure(1, 0x5000CCAA00000000, 0x5000CCAA000000F1, 0x40, "PB  ", 4),
                       sesEnclosure(2, 0x5000CCAA00000000, 0x5000CCAA000000F2, 0x41, "PA  ", 5)};
    json drive = hbaDrive(0, "SAS", {{"enclosureHandle", 1}});
    start({{"enclosures", enclosures}, {"drives", {drive}}});
    const ItPdInfo* first = nullptr;
    const ItPdInfo* second = nullptr;
    for (uint32_t i = 0; i < cache().m_count; ++i) {
        const ItPdInfo& e = cache().m_pdInfo[i];
        if (HlPdValid(e) && HlPdIsEnclosure(e))
            (first ? second : first) = &e;
    }
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->DeviceId, second->DeviceId);
    EXPECT_EQ(std::string(first->connectorName, 2), "PA");
    EXPECT_EQ(std::string(second->connectorName, 2), "PB");
    EXPECT_EQ(first->DevH, 0x41);
    EXPECT_EQ(second->DevH, 0x40);
    EXPECT_EQ(first->PartnerEnclDeviceId, second->DeviceId);
    EXPECT_EQ(second->PartnerEnclDeviceId, first->DeviceId);
    EXPECT_EQ(first->AltDevH, 0x40);
    EXPECT_EQ(second->AltDevH, 0x41);
    EXPECT_EQ(first->multipathCount, 1);
    EXPECT_EQ(first->enclType, HL_ENCL_KIND_SEP);
    // The drive takes the enclosure's SEP entries, the smaller id first.
    const ItPdInfo* disk = byHandle(9);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->EnclDeviceId, first->DeviceId);
    EXPECT_EQ(disk->PartnerEnclDeviceId, second->DeviceId);
}

TEST_F(HbaDeviceCache, AZonedSepIsOneEntryThatRemembersItsSecondView)
{
    json enclosures = {sesEnclosure(1, 0x5000CCBB00000000, 0x5000CCBB000000F1, 0x40, "Z0  ", 4),
                       sesEnclosure(2, 0x5000CCBB00000000, 0x5000CCBB000000F1, 0x41, "Z0  ", 5)};
    json drive = hbaDrive(0, "SAS", {{"enclosureHandle", 2}});
    start({{"enclosures", enclosures}, {"drives", {drive}}});
    std::vector<const ItPdInfo*> seps;
    for (uint32_t i = 0; i < cache().m_count; ++i)
        if (HlPdValid(cache().m_pdInfo[i]) && HlPdIsEnclosure(cache().m_pdInfo[i]))
            seps.push_back(&cache().m_pdInfo[i]);
    ASSERT_EQ(seps.size(), 1u);
    EXPECT_EQ(seps[0]->EnclIndex, 1);
    EXPECT_EQ(seps[0]->zonedEnclIndex, 2);
    EXPECT_EQ(seps[0]->zonedSepDevHandle, 0x41);
    ItPdInfo* zoned = GetPdInfoForEventByZonedTargetId(&cache(), 0x41);
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->zonedEnclIndex, 2);
    // A drive seen under the second zone belongs to the enclosure.
    const ItPdInfo* disk = byHandle(9);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->EnclDeviceId, seps[0]->DeviceId);
    EXPECT_EQ(disk->EnclIndex, 1);
    EXPECT_EQ(disk->sepHandle, seps[0]->sepHandle);
}

TEST_F(HbaDeviceCache, ADriveThatLeavesIsFoundInTheRemovedListUntilItReturns)
{
    json attachments = defaultAttachments();
    start(attachments);
    json without = attachments;
    without["drives"].erase(1);
    rebuildWith(without);
    EXPECT_EQ(entries().size(), 3u);
    ASSERT_EQ(cache().m_pdRmvdCount, 1u);
    EXPECT_EQ(cache().m_removed_pdInfo[0].DevH, 10);
    EXPECT_EQ(GetPdInfoByTargetId(&cache(), 10), nullptr);
    ItPdInfo* gone = GetPdInfoForEventByTargetId(&cache(), 10);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone, &cache().m_removed_pdInfo[0]);
    EXPECT_NE(GetPdInfoForEventByTargetId(&cache(), 9), nullptr);
    rebuildWith(attachments);
    EXPECT_EQ(entries().size(), 4u);
    EXPECT_EQ(cache().m_pdRmvdCount, 0u);
    EXPECT_EQ(GetPdInfoForEventByTargetId(&cache(), 10), byHandle(10));
}

TEST_F(HbaDeviceCache, BlockedDevicesAreLeftOutOfBothWalks)
{
    json attachments = defaultAttachments();
    attachments["drives"][1]["accessStatus"] = 7;
    attachments["drives"][3]["accessStatus"] = 7;
    start(attachments);
    std::vector<ItPdInfo> list = entries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].DevH, 9);
    EXPECT_EQ(list[1].DevH, 11);
    EXPECT_NE(log().find("Device status is blocked for DevHandle 0xa. Continuing to the next"),
              std::string::npos);
    EXPECT_NE(log().find("Device status is blocked for DevHandle 0xc. Continuing to the next"),
              std::string::npos);
}

TEST_F(HbaDeviceCache, EnclosureHandleZeroEndsTheWalkButNotTheRebuild)
{
    json attachments = defaultAttachments();
    attachments["drives"][1]["enclosureHandle"] = 0;
    start(attachments);
    EXPECT_EQ(CollectSasDevInfo(&ctrl()), 0x800Au);
    std::vector<ItPdInfo> list = entries();
    // The SAS walk kept the drive before; the PCIe walk ran on.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].DevH, 9);
    EXPECT_EQ(list[1].DevH, 12);
    EXPECT_EQ(UpdateCtrlCache(&ctrl()), 0u);
    EXPECT_EQ(HlCacheAccess().readers.load(), 0u);
    EXPECT_NE(log().find("Enclosure handle was 0 for DevHandle 0xa. This should not happen"),
              std::string::npos);
}

// The drive list's size and count after a build.
std::pair<uint32_t, uint32_t> listHead(uint32_t ctrlId)
{
    std::vector<uint8_t> list(HL_PD_LIST_SIZE, 0);
    EXPECT_EQ(GetPDListIT(ctrlId, list.data(), HL_PD_LIST_SIZE), 0u);
    ZR_PD_LIST head;
    std::memcpy(&head, list.data(), sizeof head);
    return {head.size, head.count};
}

TEST_F(HbaDeviceCache, AFullTableHolds256DevicesAndCountsTheOthers)
{
    // 258 SAS drives and 2 NVMe drives in two backplanes of 200 and 60
    // slots; a held drive and one left out each have a second path, met
    // after the table is full.
    json drives = json::array();
    for (int i = 0; i < 260; ++i) {
        json keys = {{"slot", i % 200}, {"enclosureHandle", 1 + i / 200}};
        if (i < 258)
            keys.update({{"phy", 0}, {"sasAddress", 0x5000C50001000000ull + i}});
        else
            keys["wwid"] = 0x0025380001000000ull + i;
        drives.push_back(hbaDrive(i, i < 258 ? "SAS" : "NVMe", keys));
    }
    drives[3]["secondPath"] = {{"handle", 0x800}, {"sasAddress", "0x5000C500020000F1"}};
    drives[257]["secondPath"] = {{"handle", 0x801}, {"sasAddress", "0x5000C500020000F2"}};
    json backplanes = {{{"handle", 1}, {"method", 2}, {"slots", 200}, {"logicalId", "0x5000CCA000000001"}},
                       {{"handle", 2}, {"method", 2}, {"slots", 60}, {"logicalId", "0x5000CCA000000002"}}};
    start({{"enclosures", backplanes}, {"drives", drives}});
    ASSERT_EQ(cache().m_count, 256u);
    EXPECT_EQ(HlValidDeviceCount(&cache()), 256u);
    EXPECT_EQ(cache().m_pdInfo[255].DevH, 9 + 255);
    EXPECT_EQ(GetPdInfoByDeviceHandle(&cache(), 9 + 256), nullptr);
    // The held drive's second path came after the table was full: the
    // entry stays as the walk up to the 256th device made it.
    ASSERT_NE(byHandle(9 + 3), nullptr);
    EXPECT_EQ(byHandle(9 + 3)->AltDevH, HL_INVALID_HANDLE);
    // Drives 256 and 257 (with its second path) and both NVMe drives.
    EXPECT_EQ(cache().m_leftOutCount, 4u);
    // Both walks read on to the end.
    EXPECT_EQ(traced("page=15/18/0 addr=0x00000801 rc=0 ioc=0x0022"), 1u);
    EXPECT_EQ(traced("page=15/29/0 addr=0x0000010C rc=0 ioc=0x0022"), 1u);
    // The drive list holds 256 and its size is that of all 260.
    EXPECT_EQ(listHead(kFirst), std::make_pair(24u * 260 + 32, 256u));
    const std::string full = "device table full: 0x100 devices held, 0x4 more found and left out";
    auto times = [&] {
        std::string text = log();
        size_t n = 0;
        for (size_t at = text.find(full); at != std::string::npos; at = text.find(full, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(times(), 1u);

    // A rebuild that fits forgets the cut and says nothing of it.
    drives.erase(drives.begin() + 250, drives.end());
    rebuildWith({{"drives", drives}});
    EXPECT_EQ(cache().m_count, 250u);
    EXPECT_EQ(cache().m_leftOutCount, 0u);
    EXPECT_EQ(listHead(kFirst), std::make_pair(24u * 250 + 32, 250u));
    EXPECT_EQ(times(), 1u);
}

TEST_F(HbaDeviceCache, ALookUpDuringARebuildWaitsForIt)
{
    start(defaultAttachments());
    setenv("ARCADM_SLEEP_SCALE", "0.002", 1);
    HlCacheAccess().readers = HL_CACHE_REBUILDING;
    std::atomic<bool> done{false};
    ItPdInfo* found = nullptr;
    std::thread reader([&] {
        found = GetPdInfoByDeviceId(&cache(), 2);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    HlCacheAccess().readers = 0;
    reader.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(found, byHandle(11));
    EXPECT_EQ(HlCacheAccess().readers.load(), 0u);
    EXPECT_NE(log().find("Waiting for Read Access"), std::string::npos);
}

TEST_F(HbaDeviceCache, ARebuildWaitsForTheReadersToLeave)
{
    start(defaultAttachments());
    setenv("ARCADM_SLEEP_SCALE", "0.002", 1);
    HlCacheAccess().readers = 1;
    std::atomic<bool> done{false};
    std::thread rebuild([&] {
        UpdateCtrlCache(&ctrl());
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    ReleaseReadAccess();
    rebuild.join();
    EXPECT_EQ(HlCacheAccess().readers.load(), 0u);
    EXPECT_EQ(entries().size(), 4u);
}

// Driver events with the sequence numbers given, as the driver's page holds them.
std::vector<uint8_t> driverEvents(std::vector<uint32_t> sequences)
{
    std::vector<uint8_t> page(HL_DRIVER_EVENT_SIZE * (sequences.size() + 1), 0);
    for (size_t i = 0; i < sequences.size(); ++i) {
        uint32_t code = 0x0F;
        std::memcpy(&page[i * HL_DRIVER_EVENT_SIZE], &code, sizeof code);
        std::memcpy(&page[i * HL_DRIVER_EVENT_SIZE + 4], &sequences[i], sizeof sequences[i]);
    }
    return page;
}

// Firmware-log entries numbered in 16 bits.
std::vector<uint8_t> logEntries(std::vector<uint32_t> sequences)
{
    std::vector<uint8_t> entries(HL_FIRMWARE_LOG_ENTRY_SIZE * sequences.size(), 0);
    for (size_t i = 0; i < sequences.size(); ++i) {
        uint16_t seq = static_cast<uint16_t>(sequences[i]);
        std::memcpy(&entries[i * HL_FIRMWARE_LOG_ENTRY_SIZE + 12], &seq, sizeof seq);
    }
    return entries;
}

// A client's next number is in the window from the oldest to the one after
// the newest, behind the oldest (its events were overwritten), or ahead of
// the log, across the counter's wrap: 2^32 for driver events, 2^16 for the
// firmware log.
TEST_F(HbaDeviceCache, QueueCountsTheEventsAClientHasNotTaken)
{
    start(defaultAttachments());
    const std::vector<uint32_t> driverWrap = {0, 1, 0xFFFFFFFE, 0xFFFFFFFF};
    const std::vector<uint32_t> logWrap = {65533, 65534, 65535, 0, 1};
    struct Case {
        std::vector<uint32_t> sequences;
        uint32_t next;
        int32_t count;
        uint32_t nextAfter;
        bool refreshed;
        bool firmwareLog = false;
    } cases[] = {
        {{5, 6, 7, 8}, 7, 2, 7, false},
        {{5, 6, 7, 8}, 9, 0, 9, false},
        {{5, 6, 7, 8}, 1000, 0, 1000, false},
        {{}, 3, 0, 3, false},
        // Events 5 and 6 were overwritten: the client starts at the oldest.
        {{7, 8, 9}, 6, 3, 7, true},
        {driverWrap, 0xFFFFFFFE, 4, 0xFFFFFFFE, false},
        {driverWrap, 0xFFFFFFFF, 3, 0xFFFFFFFF, false},
        {driverWrap, 1, 1, 1, false},
        {driverWrap, 2, 0, 2, false},
        {driverWrap, 0xFFFFFFF0, 4, 0xFFFFFFFE, true},
        {driverWrap, 1000, 0, 1000, false},
        {logWrap, 65533, 5, 65533, false, true},
        {logWrap, 0, 2, 0, false, true},
        {logWrap, 2, 0, 2, false, true},
        {logWrap, 65530, 5, 65533, true, true},
        {logWrap, 30000, 0, 30000, false, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> page = c.firmwareLog ? logEntries(c.sequences) : driverEvents(c.sequences);
        CCircularQueue queue{};
        const uint32_t taken = static_cast<uint32_t>(c.sequences.size() + (c.firmwareLog ? 0 : 1));
        ASSERT_EQ(
            CCircularQueue_Constructor(&queue, c.firmwareLog ? HL_QUEUE_FIRMWARE_LOG : HL_QUEUE_DRIVER_EVENTS,
                                       page.data(), taken),
            0u);
        clearTrace();
        uint32_t next = c.next;
        EXPECT_EQ(GetQueueCount(&queue, &next, kFirst), c.count) << c.next;
        EXPECT_EQ(next, c.nextAfter) << c.next;
        EXPECT_EQ(traced("page=15/18/0") > 0, c.refreshed) << c.next;
        CCircularQueue_Release(&queue);
    }
    CCircularQueue empty{};
    uint32_t next = 1;
    EXPECT_EQ(GetQueueCount(&empty, &next, 0x05000009), -32758);
}

}  // namespace
