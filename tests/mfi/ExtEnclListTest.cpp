// The enclosure list in both firmware forms: the complete list, partner
// folding in the extracted list, and the bounds on what the firmware says.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "MfiRig.h"
#include "mfi/ExtEnclList.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrEnclList.h"

namespace {

// A partner of 0xFFFF means none, and a deviceId of 0xFFFF makes an entry without a device.
struct Enclosure {
    uint16_t deviceId;
    uint8_t connector;
    uint16_t partner;
    uint8_t fault = 0;
};

// The default count stands for the real number of entries. Passing another value lets the firmware
// claim more than it delivers.
void answerFixed(MfiRig& rig, const std::vector<Enclosure>& enclosures, uint32_t count = 0xFFFFFFFF)
{
    // Partner ids are read from the enclosure's own drive record, not from the list entry, so a
    // record is prepared for each enclosure that has a device id.
    for (const Enclosure& e : enclosures)
        if (e.deviceId != 0xFFFF)
            rig.drive(e.deviceId, e.deviceId).enclPartnerDevId = e.partner;
    // Captures by value because the handler runs after this function has returned, often when the
    // caller's temporary vector is gone.
    rig.onDcmd(0x09010000, [enclosures, count](const DcmdCall& r, uint8_t* buffer) {
        // Mailbox word 0 selects the fixed form. EXPECT is used since an ASSERT cannot stand in a
        // lambda that returns a value.
        EXPECT_EQ(r.mboxWord(0), 0u);
        EXPECT_EQ(r.length, sizeof(ZR_ENCL_LIST));
        ZR_ENCL_LIST list{};
        list.count = count != 0xFFFFFFFF ? count : static_cast<uint32_t>(enclosures.size());
        for (size_t i = 0; i < enclosures.size() && i < ZR_MAX_ENCLOSURES; ++i) {
            list.entries[i].deviceId = enclosures[i].deviceId;
            list.entries[i].connectorIndex = enclosures[i].connector;
            list.entries[i].slotCount = 8;
            // Counted over the raw entries, so a dropped entry leaves a gap: the third one keeps
            // position 3 even when it is second in the extracted list.
            list.entries[i].position = static_cast<uint8_t>(i + 1);
            list.entries[i].fault = enclosures[i].fault;
            list.entries[i].driveCount = 3;
        }
        std::memcpy(buffer, &list, sizeof list);
        return 0u;
    });
}

// Walks the list left by extractEnclosureList, where partners may be folded; completeIds walks the
// separate complete list.
std::vector<uint16_t> extracted(ExtEnclList& list)
{
    std::vector<uint16_t> ids;
    for (uint8_t i = 0; i < list.getCount(); ++i) {
        uint16_t id = 0;
        EXPECT_EQ(list.getEnclDeviceId(i, &id), 0);
        ids.push_back(id);
    }
    return ids;
}

std::vector<uint16_t> completeIds(ExtEnclList& list)
{
    std::vector<uint16_t> ids;
    for (uint8_t i = 0; i < list.getCompleteCount(); ++i) {
        uint16_t id = 0;
        EXPECT_EQ(list.getCompleteEnclDeviceId(i, &id), 0);
        ids.push_back(id);
    }
    return ids;
}

struct FoldCase {
    const char* name;
    bool multipath;
    // 0 folds each pair into one enclosure, 1 keeps both partners.
    uint8_t includePartners;
    std::vector<Enclosure> enclosures;
    std::vector<uint16_t> kept;
};

TEST(ExtEnclList, PartnerFolding)
{
    // In the first case, 10 sits on connector 1 and 11 on connector 0, so 11 stays although its id
    // is higher. The id decides only when the connectors are equal, as with 20 and 21. Folding
    // also needs multipath support and a partner that is itself in the list.
    const FoldCase cases[] = {
        {"the one on connector 0 stays", true, 0, {{10, 1, 11}, {11, 0, 10}}, {11}},
        {"same connector: the lower device id", true, 0, {{21, 0, 20}, {20, 0, 21}}, {20}},
        {"partners asked for", true, 1, {{10, 1, 11}, {11, 0, 10}}, {10, 11}},
        {"partner ids unsupported", false, 0, {{10, 1, 11}, {11, 0, 10}}, {10, 11}},
        {"a partner that is not listed", true, 0, {{10, 1, 30}, {11, 0, 0xFFFF}}, {10, 11}},
        {"no enclosures", true, 0, {}, {}},
    };
    for (const FoldCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A new rig for each case, so that no flag, answer or held list carries over from the one
        // before.
        MfiRig rig;
        if (k.multipath)
            rig.flag(zr_ctrl_info::multipath);
        answerFixed(rig, k.enclosures);
        std::unique_ptr<ExtEnclList> list(ExtEnclList::create(rig.controller()));
        ASSERT_EQ(list->extractEnclosureList(rig.controller(), k.includePartners), 0);
        EXPECT_EQ(extracted(*list), k.kept);
        // The complete list keeps every enclosure.
        ASSERT_EQ(list->load(rig.controller()), 0);
        EXPECT_EQ(list->getCompleteCount(), k.enclosures.size());
    }
}

TEST(ExtEnclList, EntriesCopiedFromTheFixedList)
{
    MfiRig rig;
    // The middle entry has no device id, and only the last has a fault, so the checks below show
    // that fields stay with their enclosure when indexes shift.
    answerFixed(rig, {{10, 1, 0xFFFF}, {0xFFFF, 0, 0xFFFF}, {12, 2, 0xFFFF, 1}});
    std::unique_ptr<ExtEnclList> list(ExtEnclList::create(rig.controller()));
    ASSERT_EQ(list->extractEnclosureList(rig.controller(), 0), 0);
    EXPECT_EQ(extracted(*list), (std::vector<uint16_t>{10, 12}));
    // An entry without a device id is dropped without reading its record.
    EXPECT_EQ(rig.count(0x02020000), 2u);
    ExtEnclEntry* e = nullptr;
    // Index 1 is the enclosure with id 12, third in the firmware's list.
    ASSERT_EQ(list->getEncl(1, &e), 0);
    EXPECT_EQ(e->slotCount, 8);
    EXPECT_EQ(e->position, 3);
    EXPECT_EQ(e->connectorIndex, 2);
    EXPECT_EQ(e->driveCount, 3);
    // Only a successful call is checked for the type; the variable then serves as the target of
    // the refused read below.
    uint16_t type = 9;
    EXPECT_EQ(list->getEnclType(0, &type), 0);
    EXPECT_TRUE(list->isEnclFault(1));
    EXPECT_FALSE(list->isEnclFault(0));
    EXPECT_FALSE(list->isNoEnclFault());
    // Indexes at or past the count are refused.
    EXPECT_EQ(list->getEncl(2, &e), -1);
    EXPECT_EQ(list->getEnclDeviceId(2, &type), -1);
    // Only the extraction was run, so the complete list is still empty and even index 0 is
    // refused.
    EXPECT_EQ(list->getCompleteEncl(0, &e), -1);
}

TEST(ExtEnclList, FixedCountIsBoundedAndAFailedListIsEmpty)
{
    MfiRig rig;
    std::vector<Enclosure> many;
    for (uint16_t i = 0; i < 32; ++i)
        many.push_back({static_cast<uint16_t>(100 + i), 0, 0xFFFF});
    // The firmware claims 1000 enclosures but delivers 32, with ids 100 to 131. Both lists must
    // stop at 32.
    answerFixed(rig, many, 1000);
    std::unique_ptr<ExtEnclList> list(ExtEnclList::create(rig.controller()));
    ASSERT_EQ(list->load(rig.controller()), 0);
    EXPECT_EQ(list->getCompleteCount(), 32);
    ASSERT_EQ(list->extractEnclosureList(rig.controller(), 0), 0);
    EXPECT_EQ(list->getCount(), 32);

    // Fails the next such request once. Neither of the two calls below asks the firmware, so the
    // failure stays pending until the extraction after initialize meets it.
    rig.failDcmd(0x09010000, 0x2D, 1);
    // The list held stands for its controller: loaded again or extracted
    // again, nothing is asked until the drive cache is made again.
    EXPECT_EQ(list->load(rig.controller()), 0);
    EXPECT_EQ(list->getCompleteCount(), 32);
    EXPECT_EQ(list->extractEnclosureList(rig.controller(), 0), 0);
    RaidManager::getInstance(rig.controller())->initialize();
    // A failed extraction keeps the last list.
    EXPECT_EQ(list->extractEnclosureList(rig.controller(), 0), 0x2D);
    EXPECT_EQ(list->getCount(), 32);

    // A list that fails to load is empty, and asked for again.
    rig.failDcmd(0x09010000, 0x2D, 1);
    std::unique_ptr<ExtEnclList> other(ExtEnclList::create(rig.controller()));
    // The failure is spent here, so the second load reaches the normal answer and fills the list.
    EXPECT_EQ(other->load(rig.controller()), 0x2D);
    EXPECT_EQ(other->getCompleteCount(), 0);
    EXPECT_EQ(other->load(rig.controller()), 0);
    EXPECT_EQ(other->getCompleteCount(), 32);
}

// The extended list: a head of size and count, then entries led by their
// lengths. An entry is {device id, its length field, the bytes it takes}.
struct ExtEntry {
    uint16_t deviceId;
    // What the entry claims, which can differ from the bytes it really takes; the malformed cases
    // are built from that difference.
    uint32_t length;
    uint32_t bytes;
};

std::vector<uint8_t> extendedList(const std::vector<ExtEntry>& entries, uint32_t count)
{
    std::vector<uint8_t> list(8, 0);
    for (const ExtEntry& x : entries) {
        // The scratch entry is never smaller than the record, so the writes at fixed offsets below
        // stay inside it; only x.bytes of it go into the list.
        std::vector<uint8_t> e(std::max<uint32_t>(x.bytes, sizeof(ZR_EXT_ENCL_ENTRY)), 0);
        std::memcpy(e.data(), &x.length, 4);
        std::memcpy(e.data() + 6, &x.deviceId, 2);
        e[8] = 12;
        // The connector is the lowest bit of the id, so even ids sit on connector 0 and odd ones
        // on connector 1.
        e[20] = static_cast<uint8_t>(x.deviceId & 1);
        e[21] = 5;
        e[28] = 7;
        list.insert(list.end(), e.begin(), e.begin() + x.bytes);
    }
    // The size field leaves out the 8-byte head: entries of 40 and 30 bytes give 70 in a list of
    // 78.
    uint32_t size = static_cast<uint32_t>(list.size() - 8);
    std::memcpy(list.data(), &size, 4);
    std::memcpy(list.data() + 4, &count, 4);
    return list;
}

void answerExtended(MfiRig& rig, std::vector<uint8_t> list)
{
    rig.flag(zr_ctrl_info::extEnclosureList);
    rig.onDcmd(0x09010000, [list](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.mboxWord(0), 1u);
        // Bounded by both sides: a short read gets only the start of the list, and a long one
        // never reads past its end.
        std::memcpy(buffer, list.data(), std::min<size_t>(r.length, list.size()));
        return 0u;
    });
}

TEST(ExtEnclList, ExtendedListInTwoReads)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::multipath);
    answerExtended(rig, extendedList({{40, 40, 40}, {41, 30, 30}}, 2));
    rig.drive(40, 40).enclPartnerDevId = 41;
    rig.drive(41, 41).enclPartnerDevId = 40;
    std::unique_ptr<ExtEnclList> list(ExtEnclList::create(rig.controller()));
    ASSERT_EQ(list->load(rig.controller()), 0);
    EXPECT_EQ(completeIds(*list), (std::vector<uint16_t>{40, 41}));
    ExtEnclEntry* e = nullptr;
    ASSERT_EQ(list->getCompleteEncl(1, &e), 0);
    EXPECT_EQ(e->slotCount, 12);
    EXPECT_EQ(e->subType, 5);
    EXPECT_EQ(e->driveCount, 7);
    std::vector<DcmdCall> reads = rig.dcmds(0x09010000);
    ASSERT_EQ(reads.size(), 2u);
    // The first read of 40 bytes has room for the head and 32 bytes of entries. It reports a size
    // of 70, so a second read fetches all 78 bytes.
    EXPECT_EQ(reads[0].length, 40u);
    EXPECT_EQ(reads[1].length, 8u + 70);
    // Connector 0 (even device id) stays.
    ASSERT_EQ(list->extractEnclosureList(rig.controller(), 0), 0);
    EXPECT_EQ(extracted(*list), (std::vector<uint16_t>{40}));
}

TEST(ExtEnclList, ExtendedEntriesMustFitTheList)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> list;
        std::vector<uint16_t> ids;
    };
    // An entry that breaks a rule ends the walk instead of being skipped, because its length is
    // what leads to the next one. So 52 is not reached after the bad 51, though it is well formed
    // itself. A length of zero would otherwise keep the walk in place for ever.
    const Case cases[] = {
        {"count larger than the entries", extendedList({{50, 30, 30}}, 9), {50}},
        {"an entry shorter than its fields",
         extendedList({{50, 30, 30}, {51, 10, 30}, {52, 30, 30}}, 3),
         {50}},
        {"a length of zero", extendedList({{50, 30, 30}, {51, 0, 30}}, 2), {50}},
        {"an entry past the list", extendedList({{50, 30, 30}, {51, 200, 30}}, 2), {50}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        answerExtended(rig, k.list);
        std::unique_ptr<ExtEnclList> list(ExtEnclList::create(rig.controller()));
        ASSERT_EQ(list->ExtEnclosureCompleteList(rig.controller()), 0);
        EXPECT_EQ(completeIds(*list), k.ids);
    }
}

TEST(ExtEnclList, ExtendedSizeIsNotCutAndNotUnbounded)
{
    {
        MfiRig rig;
        // 70000 does not fit in 16 bits; cut to that width it would be 4464, and the second read
        // would be far too short.
        std::vector<uint8_t> list = extendedList({{60, 70000, 70000}}, 1);
        answerExtended(rig, list);
        RmDataMfi rm(rig.controller());
        uint8_t* buffer = nullptr;
        ASSERT_EQ(rm.getZrExtEnclList(&buffer), 0);
        // The buffer is handed to the caller as an array, so it is owned here to be released with
        // delete[].
        std::unique_ptr<uint8_t[]> owned(buffer);
        std::vector<DcmdCall> reads = rig.dcmds(0x09010000);
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_EQ(reads[1].length, 70008u);
        EXPECT_EQ(reads[1].mbox[0], 1);
    }
    {
        MfiRig rig;
        std::vector<uint8_t> head(40, 0);
        // Adding the 8-byte head gives 0xFFFFFFF8, which does not wrap, so only a limit on the
        // size can refuse it. That happens after the first read, with no buffer handed out.
        uint32_t size = 0xFFFFFFF0;
        std::memcpy(head.data(), &size, 4);
        answerExtended(rig, head);
        RmDataMfi rm(rig.controller());
        uint8_t* buffer = nullptr;
        EXPECT_EQ(rm.getZrExtEnclList(&buffer), -1);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(rig.count(0x09010000), 1u);
    }
}

TEST(ExtEnclList, SecondReadThatGrowsIsWalkedOnlyAsFarAsRead)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::extEnclosureList);
    // Captured by reference so that the count carries over between requests; it has to outlive the
    // rig's use of the handler.
    int call = 0;
    rig.onDcmd(0x09010000, [&call](const DcmdCall& r, uint8_t* buffer) {
        std::vector<uint8_t> list = extendedList({{70, 30, 30}, {71, 30, 30}}, 2);
        // The first answer claims 30 bytes, enough for entry 70 alone; later ones claim 60. Entry
        // 71 starts at offset 38, beyond the size first reported, so it must not appear whatever
        // the later count says.
        if (call++ == 0) {
            uint32_t small = 30;
            std::memcpy(list.data(), &small, 4);
        }
        std::memcpy(buffer, list.data(), std::min<size_t>(r.length, list.size()));
        return 0u;
    });
    std::unique_ptr<ExtEnclList> list(ExtEnclList::create(rig.controller()));
    ASSERT_EQ(list->ExtEnclosureCompleteList(rig.controller()), 0);
    EXPECT_EQ(completeIds(*list), (std::vector<uint16_t>{70}));
}

}  // namespace
