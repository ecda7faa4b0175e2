// The SES pages of enclosures behind an IT controller: the enclosure lists,
// the configuration record, element status, thresholds and shutdown, over
// simulated enclosures described by their element groups.
#include <cstring>
#include <vector>

#include "HbaDevicesFixture.h"
#include "hba/library/HlEnclStatus.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlScsiCache.h"
#include "records/hostlink/HlEnclSummary.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mpi/HlEnclPages.h"

using nlohmann::json;

namespace {

// Builds one element group; keys in extra are merged last, so they add to or replace the three
// defaults. merge_patch swaps arrays whole and removes a key whose patch value is null.
json group(int type, int count, json status = json::array(), json extra = json::object())
{
    json g = {{"type", type}, {"count", count}, {"status", status}};
    g.merge_patch(extra);
    return g;
}

// Four array-device slots, two power supplies, two fans, a temperature
// sensor and the controller electronics.
json standardElements()
{
    // The order matters: tests reach the supplies as elements[1] and the sensor as elements[3],
    // and compute page offsets from the four slots in front. The groups hold 4 + 2 + 2 + 1 + 1 =
    // 10 elements. The threshold bytes run high critical 0x50, high warning 0x46, low warning
    // 0x0A, low critical 0x05.
    return json::array({group(0x17, 4), group(0x02, 2, {"01000000", "02000040"}), group(0x03, 2),
                        group(0x04, 1, json::array(), {{"thresholds", {"50460A05"}}}), group(0x07, 1)});
}

// One enclosure with handle 1, which drivesInSlots also uses by default, so the drives belong to
// it without further setup. Anything in extra overrides these defaults.
json sesEnclosure(const json& ses, const json& extra = json::object())
{
    json e = {{"handle", 1}, {"logicalId", "0x5000CCAA00000000"},  {"method", 1},
              {"slots", 4},  {"sasAddress", "0x5000CCAA000000F1"}, {"sep", {{"handle", 0x40}, {"phy", 4}}},
              {"ses", ses}};
    e.merge_patch(extra);
    return e;
}

// Handle, phy and SAS address follow the position in the list, not the slot: slots {0, 2, 3} give
// phys 0, 1, 2. A test can therefore tell placement by slot from placement by phy.
json drivesInSlots(std::vector<int> slots, int enclosureHandle = 1)
{
    json list = json::array();
    int n = 0;
    for (int slot : slots) {
        list.push_back(hbaDrive(n, "SAS",
                                {{"handle", 9 + n},
                                 {"phy", n},
                                 {"slot", slot},
                                 {"enclosureHandle", enclosureHandle},
                                 {"sasAddress", 0x5000C50000000010ull + n}}));
        ++n;
    }
    return list;
}

}  // namespace

class HbaEnclosure : public HbaDevicesTest {
protected:
    // Starts the simulated controller; the helpers below that send requests or read the device
    // table need this to have run first.
    void startWith(const json& enclosures, const json& drives)
    {
        start({{"enclosures", enclosures}, {"drives", drives}});
    }
    void startOne(const json& ses, std::vector<int> slots = {0, 1, 2})
    {
        startWith(json::array({sesEnclosure(ses)}), drivesInSlots(slots));
    }
    // The device ids of the enclosures, in table order.
    std::vector<uint16_t> enclosures()
    {
        std::vector<uint16_t> ids;
        for (const ItPdInfo& e : entries())
            if (HlPdIsEnclosure(e))
                ids.push_back(e.DeviceId);
        return ids;
    }
    // at(0) throws when discovery put no enclosure in the table, so the test fails there instead
    // of using a made-up id.
    uint16_t encl() { return enclosures().at(0); }
    // Sends an enclosure command with the device id in the first two bytes of cmdFields and the
    // selector in byte 8. The library may change dataSize, and sizeAfter hands that back whatever
    // the status, which is how callers learn the size for a second request.
    uint32_t enclRequest(uint8_t cmd, uint16_t id, void* data, uint32_t size, uint8_t selector = 0,
                         uint32_t* sizeAfter = nullptr)
    {
        LibCommand c = libControllerCommand(HL_ENCL_CMD_TYPE, cmd, kFirst, data, size);
        std::memcpy(c.cmdFields, &id, sizeof id);
        c.cmdFields[8] = selector;
        uint32_t status = ProcessLibCommandIT(&c);
        if (sizeAfter)
            *sizeAfter = c.dataSize;
        return status;
    }
    // Controller command 5 returns either list: selector 0 asks for the fixed-size basic one,
    // selector 1 for the variable-length extended one.
    uint32_t list(void* data, uint32_t size, uint8_t selector)
    {
        LibCommand c = libControllerCommand(HL_CTRL_CMD_TYPE, 5, kFirst, data, size);
        c.cmdFields[8] = selector;
        return ProcessLibCommandIT(&c);
    }
    ZR_ENCL_LIST basicList()
    {
        ZR_ENCL_LIST l{};
        EXPECT_EQ(list(&l, sizeof l, 0), 0u);
        return l;
    }
    // Reads the list in two passes: 40 bytes are enough to get the total length from the first
    // word, then a buffer of that length takes the whole list. The 0xEE fill keeps bytes the
    // library did not write from passing as zeros.
    std::vector<uint8_t> extendedList()
    {
        std::vector<uint8_t> first(40, 0xEE);
        EXPECT_EQ(list(first.data(), 40, 1), 0u);
        uint32_t total;
        std::memcpy(&total, first.data(), 4);
        std::vector<uint8_t> whole(total, 0xEE);
        EXPECT_EQ(list(whole.data(), total, 1), 0u);
        return whole;
    }
    // Copies instead of casting, so an offset into a byte buffer needs no alignment; the value is
    // in host byte order.
    static uint16_t u16(const uint8_t* p)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    // Takes a new copy of the simulator's state, so call it after the request whose effect is to
    // be checked.
    json sesState() { return state()["controllers"][0]["enclosures"][0]["ses"]; }
};

TEST_F(HbaEnclosure, BasicListCountsElementsAndPlacesDrivesBySlot)
{
    // The unrecoverable flag is what the fault field is expected to show further down.
    json ses = {{"elements", standardElements()}, {"unrecoverable", true}};
    startOne(ses, {0, 2, 3});
    ZR_ENCL_LIST l = basicList();
    ASSERT_EQ(l.count, 1u);
    const ZR_ENCL_ENTRY& e = l.entries[0];
    EXPECT_EQ(e.deviceId, encl());
    EXPECT_EQ(e.slotCount, 4);
    EXPECT_EQ(e.powerSupplyCount, 2);
    EXPECT_EQ(e.fanCount, 2);
    EXPECT_EQ(e.temperatureSensorCount, 1);
    EXPECT_EQ(e.alarmCount, 0);
    EXPECT_EQ(e.simCount, 1);
    EXPECT_EQ(e.fault, 1);
    EXPECT_EQ(e.enclosureType, 2);
    EXPECT_EQ(e.driveCount, 3);
    // The additional element status page names slots 0-3: lowest slot 0.
    EXPECT_EQ(e.reserved14, 0);
    // The bytes at reserved16 are read as 64 device ids indexed by slot, with 0xFFFF for an empty
    // one. Drives in 0, 2 and 3 leave slot 1 empty, and slot 4 lies beyond the enclosure's four.
    uint16_t slots[64];
    std::memcpy(slots, e.reserved16, sizeof slots);
    EXPECT_NE(slots[0], 0xFFFF);
    EXPECT_EQ(slots[1], 0xFFFF);
    EXPECT_NE(slots[2], 0xFFFF);
    EXPECT_NE(slots[3], 0xFFFF);
    EXPECT_EQ(slots[4], 0xFFFF);
}

TEST_F(HbaEnclosure, ALaterHeaderOfATypeGivesTheCountAndTheFirstSlotHeaderTheSlots)
{
    // Repeated headers are neither added up nor treated alike: supplies of 1 then 3 give 3, the
    // last, while slots of 6 then 2 give 6, the first.
    json elements = json::array({group(0x17, 6), group(0x02, 1), group(0x02, 3), group(0x17, 2)});
    startOne({{"elements", elements}, {"additionalStatus", false}});
    ZR_ENCL_LIST l = basicList();
    EXPECT_EQ(l.entries[0].powerSupplyCount, 3);
    EXPECT_EQ(l.entries[0].slotCount, 6);
}

TEST_F(HbaEnclosure, ExtendedListIsLearntThenReadWithItsSize)
{
    startOne({{"elements", standardElements()}}, {1, 3});
    std::vector<uint8_t> first(40, 0xEE);
    ASSERT_EQ(list(first.data(), 40, 1), 0u);
    uint32_t total;
    std::memcpy(&total, first.data(), 4);
    // 8 bytes of list header, 30 fixed bytes for the enclosure and a 2-byte id for each of its 4
    // slots make 46. The entry's own size leaves out the list header, hence 38 below.
    EXPECT_EQ(total, 8u + 30 + 2 * 4);
    std::vector<uint8_t> whole = extendedList();
    uint32_t count;
    std::memcpy(&count, whole.data() + 4, 4);
    ASSERT_EQ(count, 1u);
    const uint8_t* e = whole.data() + 8;
    uint32_t size;
    std::memcpy(&size, e, 4);
    EXPECT_EQ(size, 38u);
    EXPECT_EQ(u16(e + 6), encl());
    EXPECT_EQ(u16(e + 8), 4);
    EXPECT_EQ(e[11], 2);
    EXPECT_EQ(e[17], 2);
    EXPECT_EQ(u16(e + 26), 0);
    EXPECT_EQ(u16(e + 28), 2);
    // With slot numbers known, the drives the additional element status
    // names, in its order.
    std::vector<uint16_t> drives;
    for (const ItPdInfo& d : entries())
        if (!HlPdIsEnclosure(d))
            drives.push_back(d.DeviceId);
    // Ids are packed from the front here, unlike in the basic list: the drives in slots 1 and 3
    // take positions 0 and 1, and the rest is filled with 0xFFFF.
    EXPECT_EQ(u16(e + 30), drives[0]);
    EXPECT_EQ(u16(e + 32), drives[1]);
    EXPECT_EQ(u16(e + 34), 0xFFFF);
    EXPECT_EQ(u16(e + 36), 0xFFFF);
    // The slot count stays in the enclosure's cache entry.
    EXPECT_EQ(GetPdInfoByDeviceId(&cache(), encl())->slotCount, 4);
}

TEST_F(HbaEnclosure, WithoutSlotNumbersTheBasicListPlacesNoDrives)
{
    // Three drives are attached by default, so a drive count of 0 comes from the missing slot
    // numbers and not from an empty enclosure. The slot count does not depend on them.
    startOne({{"elements", standardElements()}, {"eip", false}});
    ZR_ENCL_LIST l = basicList();
    EXPECT_EQ(l.entries[0].slotCount, 4);
    EXPECT_EQ(l.entries[0].driveCount, 0);
}

TEST_F(HbaEnclosure, AControllerWithoutEnclosuresAnswersEmptyLists)
{
    start({{"enclosures", json::array()}, {"drives", json::array({hbaDrive(0, "SAS", {{"handle", 9}})})}});
    ZR_ENCL_LIST l = basicList();
    EXPECT_EQ(l.count, 0u);
    // The buffer is larger than the 40 bytes an empty list takes, so byte 40 still holding 0xEE
    // proves that nothing is written past the reported length.
    std::vector<uint8_t> ext(64, 0xEE);
    ASSERT_EQ(list(ext.data(), 64, 1), 0u);
    uint32_t head[2];
    std::memcpy(head, ext.data(), 8);
    EXPECT_EQ(head[0], 40u);
    EXPECT_EQ(head[1], 0u);
    EXPECT_EQ(ext[39], 0);
    EXPECT_EQ(ext[40], 0xEE);
}

TEST_F(HbaEnclosure, ListRequestsCheckTheirSizes)
{
    startOne({{"elements", standardElements()}});
    std::vector<uint8_t> buffer(sizeof(ZR_ENCL_LIST));
    // The basic list needs room for the full structure, one byte less being refused, while the
    // extended one asks for at least 40 bytes. The null buffer comes with a valid size, so its
    // different status is about the pointer.
    EXPECT_EQ(list(buffer.data(), sizeof(ZR_ENCL_LIST) - 1, 0), 0x800Cu);
    EXPECT_EQ(list(buffer.data(), 39, 1), 0x800Cu);
    EXPECT_EQ(list(nullptr, 40, 1), 0x800Bu);
}

TEST_F(HbaEnclosure, SeveralSecondarySubEnclosuresCountNothingAndRetryOnTheirSense)
{
    json ses = {{"elements", standardElements()}, {"secondary", 2}};
    // The fault hits one RECEIVE DIAGNOSTIC RESULTS command (0x1C) for page 0 with a unit
    // attention; with a count of 1 a repeated command gets through.
    json e = sesEnclosure(
        ses, {{"commandFaults", {{{"opcode", 0x1C}, {"page", 0}, {"sense", "6/3F/00"}, {"count", 1}}}}});
    startWith(json::array({e}), drivesInSlots({0}));
    ZR_ENCL_LIST l = basicList();
    ASSERT_EQ(l.count, 1u);
    EXPECT_EQ(l.entries[0].powerSupplyCount, 0);
    EXPECT_EQ(l.entries[0].fanCount, 0);
    EXPECT_EQ(l.entries[0].slotCount, 4);
    // 8/5 reports the array-device slots only.
    std::vector<uint8_t> ex(4096, 0);
    ASSERT_EQ(enclRequest(5, encl(), ex.data(), 4096), 0u);
    EnclStatusEx head;
    std::memcpy(&head, ex.data(), sizeof head);
    // Counts are indexed by element type minus one, so the array-device slots, type 0x17, are at
    // index 22.
    EXPECT_EQ(head.counts[0x17 - 1], 4);
    EXPECT_EQ(head.counts[0x02 - 1], 0);
    // 8/2 is refused for such an enclosure.
    HL_ENCL_SET_ELEM_DATA_S t{};
    EXPECT_EQ(enclRequest(2, encl(), &t, sizeof t, 4), 0x8019u);
}

TEST_F(HbaEnclosure, AFailedReadOfSuchAnEnclosureIsAskedAgainAfterItsConfiguration)
{
    json ses = {{"elements", standardElements()}, {"secondary", 2}};
    // One status page read fails, with descriptor-format sense. The log text checked at the end
    // shows that recovery went through page 1, the configuration page, before page 2 was asked for
    // again; the zero status alone would not show that.
    json e = sesEnclosure(
        ses,
        {{"commandFaults",
          {{{"opcode", 0x1C}, {"page", 2}, {"sense", "5/35/04"}, {"format", "descriptor"}, {"count", 1}}}}});
    startWith(json::array({e}), drivesInSlots({0}));
    std::vector<uint8_t> page(2048, 0);
    ASSERT_EQ(GetEnclosurePages(kFirst, encl(), 0x02, 2048, page.data()), 0u);
    EXPECT_EQ(page[0], 0x02);
    EXPECT_NE(log().find("refiring SCSI cmd page code 0x1 inside OEM enclosure scenario"), std::string::npos);
}

TEST_F(HbaEnclosure, PagesOfADriveAreRefusedButAWriteIsSent)
{
    startOne({{"elements", standardElements()}});
    uint16_t drive = 0xFFFF;
    for (const ItPdInfo& e : entries())
        if (!HlPdIsEnclosure(e))
            drive = e.DeviceId;
    std::vector<uint8_t> page(64, 0);
    // A drive and an unknown id are told apart: the first exists but is no enclosure, the second,
    // 0x77, is not in the table.
    EXPECT_EQ(GetEnclosurePages(kFirst, drive, 0x02, 64, page.data()), 0x800Eu);
    EXPECT_EQ(GetEnclosurePages(kFirst, 0x77, 0x02, 64, page.data()), 0x820Cu);
    page[0] = 0x02;
    // The write path does not share the read path's check of the device type. The test rules out
    // that one status and leaves open how the drive answers.
    EXPECT_NE(SetEnclosurePages(kFirst, drive, 8, page.data()), 0x800Eu);
}

TEST_F(HbaEnclosure, ConfigurationRecordAndItsOffsets)
{
    json elements = json::array({group(0x17, 4, json::array(), {{"text", "Slots"}}),
                                 group(0x02, 2, json::array(), {{"text", "PSU"}})});
    startOne({{"elements", elements}, {"descriptorLength", 40}});
    HlEnclConfig c{};
    // 16 bytes is the smallest buffer accepted, and it receives the first 16 bytes of the same
    // record the full request returns. 15 is refused at the end.
    std::vector<uint8_t> small(16, 0xEE);
    ASSERT_EQ(enclRequest(0, encl(), small.data(), 16), 0u);
    ASSERT_EQ(enclRequest(0, encl(), &c, sizeof c), 0u);
    EXPECT_EQ(std::memcmp(small.data(), &c, 16), 0);
    // A descriptor of 40 bytes has 36 fixed ones, leaving 4 vendor-specific. Two type headers of 4
    // bytes make 8, and the texts "Slots" and "PSU" make 5 + 3 = 8.
    EXPECT_EQ(c.vendorSpecificLen, 4u);
    EXPECT_EQ(c.typeHeaderBytes, 8u);
    EXPECT_EQ(c.typeTextBytes, 8u);
    EXPECT_EQ(c.pageHead[0], 0x01);
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&c);
    EXPECT_EQ(record[26], 2);
    // The variable parts lie back to back from byte 64: 4 vendor bytes, 8 bytes of type headers,
    // then the texts at byte 76 with no separator between them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record) + 64 + 4 + 8, 8), "SlotsPSU");
    // Element i of a header: 4 x (i + elements before + headers before + 3).
    EXPECT_EQ(SESEnclGetElemOffset(&c, 0x17, 0), 12);
    EXPECT_EQ(SESEnclGetElemOffset(&c, 0x02, 1), 4 * (1 + 4 + 1 + 3));
    // Zero can mean that the type is absent because the smallest real offset is 12, as for the
    // first slot above.
    EXPECT_EQ(SESEnclGetElemOffset(&c, 0x03, 0), 0);
    std::vector<uint8_t> tooSmall(15);
    EXPECT_EQ(enclRequest(0, encl(), tooSmall.data(), 15), 0x800Cu);
}

TEST_F(HbaEnclosure, AShortEnclosureDescriptorIsRefused)
{
    // 30 bytes cannot hold the 36 fixed bytes of the descriptor, so the configuration is refused
    // and not read short.
    startOne({{"elements", standardElements()}, {"descriptorLength", 30}});
    HlEnclConfig c{};
    EXPECT_EQ(FireEnclConfig(kFirst, encl(), &c), 0x8019u);
}

TEST_F(HbaEnclosure, StatusIsLearntThenFilled)
{
    startOne({{"elements", standardElements()}});
    uint8_t head[28] = {};
    uint32_t size = 0;
    ASSERT_EQ(enclRequest(1, encl(), head, 28, 0, &size), 0u);
    // 28 bytes of header and 8 for each of the 10 elements make 108. A request with room for the
    // header alone succeeds and reports this size, which the second request then uses.
    EXPECT_EQ(size, 28u + 8 * (4 + 2 + 2 + 1 + 1));
    EnclStatus h;
    std::memcpy(&h, head, sizeof h);
    EXPECT_EQ(h.slotCount, 4u);
    EXPECT_EQ(h.powerSupplyCount, 2u);
    std::vector<uint8_t> whole(size, 0xEE);
    ASSERT_EQ(enclRequest(1, encl(), whole.data(), size), 0u);
    EnclStatusEntry ps[2];
    // The four slot entries come first, so the supplies start at 28 + 32 = 60.
    std::memcpy(ps, whole.data() + 28 + 8 * 4, sizeof ps);
    EXPECT_EQ(ps[0].code, 1u);
    EXPECT_EQ(ps[1].code, 2u);
    // The raw word holds the element's bytes 02 00 00 40 in little-endian order, which puts the
    // status code in the lowest byte.
    EXPECT_EQ(ps[1].raw, 0x40000002u);
    // 8/5: blocks by type; the 132-byte header is the least it takes.
    std::vector<uint8_t> ex(4096, 0);
    EXPECT_EQ(enclRequest(5, encl(), ex.data(), 131), 0x800Cu);
    ASSERT_EQ(enclRequest(5, encl(), ex.data(), 4096, 0, &size), 0u);
    EXPECT_EQ(size, 132u + 8 * 10);
    EnclStatusEntry psEx;
    // Types 1 and 2 come first: no device slots, then the supplies.
    std::memcpy(&psEx, ex.data() + 132 + 8 * 1, sizeof psEx);
    EXPECT_EQ(psEx.code, 2u);
}

TEST_F(HbaEnclosure, DeviceSlotsAreFilledOnlyInTheExtendedStatus)
{
    json elements = json::array({group(0x01, 2, {"01000000", "05000000"})});
    startOne({{"elements", elements}});
    // 28 bytes of header and two entries of 8. The 0xEE fill shows that the slot's code of 0 was
    // written by the library, even though the element offset was not found.
    std::vector<uint8_t> basic(28 + 16, 0xEE);
    ASSERT_EQ(enclRequest(1, encl(), basic.data(), 44), 0u);
    EnclStatusEntry slot;
    std::memcpy(&slot, basic.data() + 28, sizeof slot);
    EXPECT_EQ(slot.code, 0u);
    EXPECT_NE(log().find("SESEnclGetElemOffset returned 0 for slot 0x0!!!"), std::string::npos);
    std::vector<uint8_t> ex(4096, 0);
    ASSERT_EQ(enclRequest(5, encl(), ex.data(), 4096), 0u);
    // Skipping the first entry lands on the second slot, whose status 05000000 gives code 5.
    std::memcpy(&slot, ex.data() + 132 + 8, sizeof slot);
    EXPECT_EQ(slot.code, 5u);
}

TEST_F(HbaEnclosure, ElementStatesMoveOnWithEachRead)
{
    // Discovery's snapshot takes the first state.
    json elements =
        json::array({group(0x02, 1, json::array({json::array({"03000000", "01000000", "02000040"})}))});
    startOne({{"elements", elements}});
    auto psCode = [&] {
        // Stays in scope for the whole request, since the states advance only when the status page
        // is really read again.
        HlFreshReads fresh(SES_PAGE_STATUS);
        std::vector<uint8_t> ex(4096, 0);
        EXPECT_EQ(enclRequest(5, encl(), ex.data(), 4096), 0u);
        EnclStatusEntry e;
        std::memcpy(&e, ex.data() + 132, sizeof e);
        return e.code;
    };
    EXPECT_EQ(psCode(), 1u);
    EXPECT_EQ(psCode(), 2u);
    EXPECT_EQ(psCode(), 2u);
}

TEST_F(HbaEnclosure, ThresholdsMustStayInsideTheCriticalOnes)
{
    startOne({{"elements", standardElements()}});
    // Sensor 0: high critical 0x50, low critical 0x05.
    struct Case {
        uint8_t high, low;
        uint32_t status;
    };
    // The limits themselves are refused: 0x50 equals the high critical value and 0x05 the low one.
    // The pair 0x48 and 0x08 lies strictly between them and is accepted.
    for (Case c : {Case{0x50, 0x10, 0x8019}, Case{0x40, 0x05, 0x8019}, Case{0x48, 0x08, 0}}) {
        HL_ENCL_SET_ELEM_DATA_S t{};
        t.highWarning = c.high;
        t.lowWarning = c.low;
        EXPECT_EQ(enclRequest(2, encl(), &t, sizeof t, 4), c.status) << int(c.high) << "/" << int(c.low);
    }
    json ses = sesState();
    // The accepted warnings replace the middle two bytes, while the critical values 0x50 and 0x05
    // at the ends keep their place.
    EXPECT_EQ(ses["elements"][3]["overallThreshold"], "50480805");
    HL_ENCL_SET_ELEM_DATA_S t{};
    EXPECT_EQ(enclRequest(2, encl(), &t, sizeof t, 3), 0x8019u);
    EXPECT_EQ(enclRequest(2, encl(), &t, 31, 4), 0x800Cu);
}

TEST_F(HbaEnclosure, ShutdownSelectsThePowerSuppliesOff)
{
    startOne({{"elements", standardElements()}});
    EXPECT_EQ(enclRequest(4, encl(), nullptr, 0), 0u);
    json ses = sesState();
    ASSERT_EQ(ses["controlPages"].size(), 1u);
    std::string page = ses["controlPages"][0];
    // The overall power-supply element follows the slots' five elements.
    EXPECT_EQ(page.substr(0, 2), "02");
    // The page is hex text, two characters to a byte. The 8-byte page head and five 4-byte
    // elements, the slots' overall one and the four slots, put the supplies' overall element at
    // byte 28, character 56. 80000000 sets the select bit alone.
    EXPECT_EQ(page.substr(2 * (8 + 4 * 5), 8), "80000000");
    // The first supply began as 01000000; the bit now set in its last byte reports it as off,
    // while its status code stays 1.
    EXPECT_EQ(ses["elements"][1]["status"][0], "01000010");
}

TEST_F(HbaEnclosure, ShutdownWithoutPowerSuppliesSendsNothing)
{
    startOne({{"elements", json::array({group(0x17, 4)})}});
    EXPECT_EQ(enclRequest(4, encl(), nullptr, 0), 0x8019u);
    // The key appears once a control page has arrived, so its absence shows that the request was
    // refused before anything was sent.
    EXPECT_FALSE(sesState().contains("controlPages"));
}

TEST_F(HbaEnclosure, ASafTeEnclosureIsKnownByItsInquiry)
{
    // Method 0 with the SAF-TE inquiry leads to enclosure type 1, where the SES enclosure of the
    // first test reports 2.
    json e = sesEnclosure({{"elements", standardElements()}}, {{"method", 0}, {"safte", true}});
    startWith(json::array({e}), drivesInSlots({0}));
    ZR_ENCL_LIST l = basicList();
    ASSERT_EQ(l.count, 1u);
    EXPECT_EQ(l.entries[0].enclosureType, 1);
}
