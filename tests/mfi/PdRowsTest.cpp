// The drive table's rows and legends, and where the drive-group numbers come
// from.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MfiRig.h"
#include "SpareGroups.h"
#include "base/CommandSettings.h"
#include "base/SizeFormat.h"
#include "json/Json.h"
#include "mfi/DriveSizeText.h"
#include "model/ModelFakes.h"

namespace {

// Builds drive records on a simulated controller, turns them into table rows and compares the rows
// as text, so that column order, JSON value type and wording are all checked. Most tests start
// from one SAS disk and change a few fields before the row is built. The drive-group tests also
// install a configuration builder, from which the group, span and arm numbers are worked out. Some
// tests switch a process-wide terminology setting and have to switch it back before they end.
constexpr uint16_t kDrive = 8;

// One row as "column=kind:value" items in column order: s text, n number.
class Describe : public json::ConstVisitor {
public:
    void Visit(const json::Array&) override { out = "array"; }
    void Visit(const json::Object&) override { out = "object"; }
    // Signed and unsigned numbers get different prefixes, so an expected "n:8" also fixes the JSON
    // type of the value, not just its digits.
    void Visit(const json::Signed& n) override { out = "n:" + std::to_string(n.Value()); }
    void Visit(const json::Unsigned& n) override { out = "u:" + std::to_string(n.Value()); }
    void Visit(const json::String& s) override { out = "s:" + s.Value(); }
    void Visit(const json::Boolean& b) override { out = b.Value() ? "true" : "false"; }
    void Visit(const json::Null&) override { out = "null"; }
    std::string out;
};

std::vector<std::string> describe(const json::Object& row)
{
    std::vector<std::string> items;
    for (const json::Object::Member& m : row) {
        // A new visitor for every member keeps the text of one element from being carried over to
        // the next.
        Describe d;
        m.element.Accept(d);
        items.push_back(m.name + "=" + d.out);
    }
    return items;
}

std::string column(const json::Object& row, const std::string& name)
{
    for (const std::string& item : describe(row))
        if (item.compare(0, name.size() + 1, name + "=") == 0)
            return item.substr(name.size() + 1);
    // A missing column reads "absent" while one holding JSON null reads "null", so the tests can
    // tell the two apart.
    return "absent";
}

// A SAS HDD in enclosure 252 slot 0: online, 1000 blocks coerced of 2000.
_ZR_PD_INFO& sasDrive(MfiRig& rig, uint16_t enclosure = 252, uint8_t slot = 0)
{
    _ZR_PD_INFO& info = rig.drive(kDrive, enclosure, slot);
    // The baseline that other tests vary: state 0x18 shows as Onln, and the interface type sits in
    // the high four bits, so 0x20 is type 2, SAS. The sizes are in blocks of 512 bytes: 1000
    // coerced blocks show as 500 KB and 2000 raw blocks as 1000 KB, which tells which of the two a
    // row used.
    info.fwState = 0x18;
    info.intfType = 0x20;
    info.rawSize = 2000;
    info.coercedSize = 1000;
    // Bytes 8 to 15 are the vendor and 16 to 31 the model. The count of 24 takes in the literal's
    // terminating zero as the last model byte. The expected rows show that zero and the 0x01 as
    // blanks, so the model keeps its full 16 characters.
    std::memcpy(info.inquiryData + 8, "ZEPHDISKZD2000SAS\x01     ", 24);
    return info;
}

json::Object rowOf(MfiRig& rig)
{
    json::Object row;
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    // EXPECT and not ASSERT, because a fatal assertion returns from the function without a value
    // and so does not compile in one that returns the row.
    EXPECT_EQ(pd->PdInfo(row), 0);
    return row;
}

TEST(PdRows, DiskRowInColumnOrder)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    // These two fields turn the SED and PI columns to Y. No configuration is installed, so DG
    // stays "-".
    info.security = 1;
    info.properties = 0x10;
    EXPECT_EQ(describe(rowOf(rig)),
              (std::vector<std::string>{"EID:Slt=s:252:0", "DID=n:8", "State=s:Onln", "DG=s:-",
                                        "Size=s:500 KB", "Intf=s:SAS", "Med=s:HDD", "SED=s:Y", "PI=s:Y",
                                        "SeSz=s:512B", "Model=s:ZD2000SAS       ", "Sp=s:U", "Type=s:-"}));
}

struct ColumnCase {
    const char* name;
    // Gets the data object as well as the record, because the foreign state is set on the object
    // and not in the controller's answer.
    std::function<void(_ZR_PD_INFO&, MfiRig&, PdDataMfi&)> setUp;
    const char* columnName;
    const char* value;
};

TEST(PdRows, Columns)
{
    // Answers the EPD behaviour request with the given value in byte 6; the cases below use 5 for
    // a drive exposed as EPD and 2 for one exposed as JBOD.
    auto dcmdByte = [](MfiRig& rig, uint8_t value) {
        rig.onDcmd(0x04070100, [value](const DcmdCall&, uint8_t* buffer) {
            buffer[6] = value;
            return 0u;
        });
    };
    // Each case changes the baseline drive and looks at one column. Sizes are block count times
    // block size with the digits cut, not rounded: 2048 blocks of 520 bytes are 1,064,960 bytes,
    // or 1.0156 MB, shown as 1.015. For state 2 the ddfState bits pick the spare's kind: 0x04 is
    // GHS, 0x08 is DHS, and neither gives HSP. JBOD and EPD drives show the raw size, here 1000
    // KB, instead of the coerced 500 KB.
    const ColumnCase cases[] = {
        {"no enclosure",
         [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.enclDeviceId = 0xFFFF, i.slotNumber = 4; }, "EID:Slt",
         "s: :4"},
        {"foreign state wins",
         [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi& p) { i.fwState = 0, p.setFrnFwState(0x18); }, "State",
         "s:Onln"},
        {"unconfigured good", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 0; }, "State", "s:UGood"},
        {"unsupported", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 0, i.notSupported = 1; },
         "State", "s:UGUnsp"},
        {"unsupported bad", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 1, i.notSupported = 1; },
         "State", "s:UBUnsp"},
        {"global spare", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 2, i.ddfState = 0x04; },
         "State", "s:GHS"},
        {"dedicated spare", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 2, i.ddfState = 0x08; },
         "State", "s:DHS"},
        {"spare of no kind", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 2; }, "State", "s:HSP"},
        {"shielded", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 0x82; }, "State", "s:HSPShld"},
        {"unknown state", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 0x33; }, "State", "s:-"},
        {"foreign in any state",
         [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 2, i.ddfState = 0x18; }, "DG", "s:F"},
        {"JBOD from the raw size", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.fwState = 0x40; }, "Size",
         "s:1000 KB"},
        {"EPD from the raw size", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.properties2 = 0x80; }, "Size",
         "s:1000 KB"},
        {"4 KB sectors",
         [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.blockSize = 4096, i.coercedSize = 1024; }, "Size",
         "s:4.000 MB"},
        {"4 KB sector size", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.blockSize = 4096; }, "SeSz",
         "s:4 KB"},
        {"520-byte sectors",
         [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.blockSize = 520, i.coercedSize = 2048; }, "Size",
         "s:1.015 MB"},
        {"520-byte sector size", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.blockSize = 520; }, "SeSz",
         "s:520B"},
        {"SSD", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.mediaType = 1; }, "Med", "s:SSD"},
        {"other media", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.mediaType = 2; }, "Med", "absent"},
        {"AHCI", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.intfType = 0x60; }, "Intf", "s:AHCI"},
        {"interface 9", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.intfType = 0x90; }, "Intf", "s:Unknown"},
        {"parallel SCSI model", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.intfType = 0x10; }, "Model",
         "s:N/A"},
        {"bridged SATA model",
         [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.intfType = 0x30, i.satBridgeExists = 1; }, "Model",
         "s:ZD2000SAS       "},
        {"SATA model without identify", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.intfType = 0x30; },
         "Model", "s:ZD2000SAS       "},
        {"spun down", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.powerState = 1; }, "Sp", "s:D"},
        {"in transition", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.powerState = 255; }, "Sp", "s:T"},
        {"power state 2", [](_ZR_PD_INFO& i, MfiRig&, PdDataMfi&) { i.powerState = 2; }, "Sp", "s:-"},
        {"EPD exposed as EPD",
         [&](_ZR_PD_INFO& i, MfiRig& r, PdDataMfi&) {
             // This bit marks the drive as an EPD; the Type column then depends on the answer to
             // the behaviour request set up next.
             i.properties2 = 0x80;
             dcmdByte(r, 5);
         },
         "Type", "s:EPD"},
        {"EPD exposed as JBOD",
         [&](_ZR_PD_INFO& i, MfiRig& r, PdDataMfi&) {
             i.properties2 = 0x80;
             dcmdByte(r, 2);
         },
         "Type", "s:JBOD"},
        {"EPD whose behaviour is unknown",
         [](_ZR_PD_INFO& i, MfiRig& r, PdDataMfi&) {
             i.properties2 = 0x80;
             // The failing request costs the row its Type column, yet PdInfo still returns 0.
             r.failDcmd(0x04070100, 0x2D);
         },
         "Type", "absent"},
    };
    for (const ColumnCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A new rig for every case, so changed records, handlers and fetched data do not reach the
        // next one.
        MfiRig rig;
        _ZR_PD_INFO& info = sasDrive(rig);
        PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
        // The record is edited after the device object exists. This works because the object
        // fetches its record when first asked, which here is when the row is built.
        k.setUp(info, rig, *static_cast<PdDataMfi*>(pd->getData()));
        json::Object row;
        ASSERT_EQ(pd->PdInfo(row), 0);
        EXPECT_EQ(column(row, k.columnName), k.value);
    }
}

TEST(PdRows, ModelsFromIdentifyData)
{
    // SATA: the IDENTIFY model number without its trailing blanks.
    {
        MfiRig rig;
        sasDrive(rig).intfType = 0x30;
        rig.onPassThru([](uint8_t, uint8_t* record, uint32_t) {
            // ATA identify strings store the two characters of every 16-bit word swapped: "SZ"
            // "69" "S0" "TA" " A" reads as "ZS960SATA" plus a blank, which the row then trims.
            const char* model = "SZ69S0TA A";
            // The model field is 40 bytes at offset 54 of the identify data, padded with blanks as
            // a drive does it.
            std::memset(record + 64 + 54, ' ', 40);
            std::memcpy(record + 64 + 54, model, std::strlen(model));
            return 0u;
        });
        EXPECT_EQ(column(rowOf(rig), "Model"), "s:ZS960SATA");
    }
    // NVMe: the identify model field whole, blanks kept.
    {
        MfiRig rig;
        sasDrive(rig).intfType = 0x50;
        rig.onPassThru([](uint8_t, uint8_t* record, uint32_t) {
            uint8_t* id = record + sizeof(HlNvmeRecord);
            std::memset(id + 24, ' ', 40);
            // The control byte 0x02 comes out as a blank. The ten characters copied here and the
            // 30 blanks after them fill the 40-byte field, and unlike the SATA model they are not
            // trimmed.
            std::memcpy(id + 24, "ZN960\x02NVME", 10);
            return 0u;
        });
        EXPECT_EQ(column(rowOf(rig), "Model"), "s:ZN960 NVME" + std::string(30, ' '));
    }
}

TEST(PdRows, TapeRow)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    // Device type 1 makes this a tape drive: Med becomes TAPE, and the size, security, protection,
    // sector and spin columns hold "-" although the record still carries disk sizes.
    info.deviceType = 1;
    info.fwState = 1;
    info.intfTypeEx = 2;
    // A tape's model ends at the first zero byte, so "junk" must not show; the disk rows instead
    // fill such bytes with blanks up to the full width.
    std::memcpy(info.inquiryData + 16, "ZT-LTO9\0junk", 12);
    EXPECT_EQ(describe(rowOf(rig)),
              (std::vector<std::string>{"EID:Slt=s:252:0", "DID=n:8", "State=s:UBad", "DG=s:-", "Size=s:-",
                                        "Intf=s:SAS", "Med=s:TAPE", "SED=s:-", "PI=s:-", "SeSz=s:-",
                                        "Model=s:ZT-LTO9", "Sp=s:-", "Type=s:-"}));
}

TEST(PdRows, SizesInTheOemTerminology)
{
    MfiRig rig;
    // 585,937,500 blocks of 512 bytes are exactly 300,000,000,000 bytes. The coerced size stays at
    // 1000 blocks, so a row built from it would give a clearly different text.
    sasDrive(rig).rawSize = 585937500;
    commandSettings().ctrlMode3 = true;
    std::string size = column(rowOf(rig), "Size");
    // The setting is shared by the whole process, so it is put back as soon as the row has been
    // read and before the comparison.
    commandSettings().ctrlMode3 = false;
    std::string expected;
    // The expected text comes from the formatter itself, so this checks that the raw size and that
    // formatter are used, not how the text looks.
    formatIdemaCapacity(585937500, expected, 512);
    EXPECT_EQ(size, "s:" + expected);
}

TEST(PdRows, RowOfADriveThatCannotBeRead)
{
    MfiRig rig;
    // Device 40 was never put on the rig, so its record cannot be fetched. Both rows must pass on
    // the status 12 and leave the object without a single column.
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, 40, 0xFFFF));
    json::Object row;
    EXPECT_EQ(pd.PdInfo(row), 12);
    EXPECT_TRUE(row.Empty());
    EXPECT_EQ(pd.PdInfoBrief(row), 12);
    EXPECT_TRUE(row.Empty());
}

TEST(PdRows, BriefRowForTheJbodList)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    // The brief row keeps the Med column with null for a media type it cannot name, whereas the
    // full row leaves the column out.
    info.mediaType = 2;
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    json::Object row;
    ASSERT_EQ(pd->PdInfoBrief(row), 0);
    EXPECT_EQ(describe(row),
              (std::vector<std::string>{"EID:Slt=s:252:0", "DID=n:8", "State=s:Onln", "Intf=s:SAS",
                                        "Med=null", "Size=s:500 KB", "SeSz=s:512B",
                                        "Model=s:ZD2000SAS       ", "Vendor=s:ZEPHDISK", "Port=s:"}));
}

// Drive groups A (its drive 20 an EPD), B and C; the drive is the second
// member of C's third array.
RmCfg* threeGroups(Controller* c, std::vector<std::unique_ptr<PhysicalDevice>>& members)
{
    auto* cfg = new RmCfg;
    auto* groups = new ArrayList<DiskGroup*>(4);
    // Other drives take ids from 20 upwards: A has 20 and 21, B has 22 and 23, and C has 24 to 28
    // plus the drive under test. That one does not use up a number, because next advances only
    // when its branch is taken.
    uint16_t next = 20;
    for (int g = 0; g < 3; ++g) {
        auto* group = new DiskGroup(nullptr, c);
        int arrays = g == 2 ? 3 : 1;
        for (int a = 0; a < arrays; ++a) {
            // Array references are g * 4 + a: 0 for A, 4 for B, and 8, 9 and 10 for C, so the
            // groups cannot collide.
            Array* array = makeArray(1000, static_cast<uint16_t>(g * 4 + a), c);
            for (int d = 0; d < 2; ++d) {
                bool self = g == 2 && a == 2 && d == 1;
                FakePdState s{.deviceId = self ? kDrive : next++};
                s.epd = g == 0 && d == 0 ? 1 : 0;
                PhysicalDevice* pd = makePd(s, c);
                // The caller's vector owns the devices while the arrays refer to the same objects,
                // so the vector has to live longer than the configuration.
                members.emplace_back(pd);
                addMember(array, pd);
            }
            // The same array object is entered both in the configuration and in its group.
            cfg->addArray(array);
            group->addArray(array);
        }
        groups->add(group);
    }
    // Set last, once the groups hold their arrays and members, since setting the list is what has
    // the drives' places worked out.
    cfg->setDiskGroupList(groups);
    return cfg;
}

TEST(PdRows, DriveGroupNumbersSkipGroupsOfEpds)
{
    // The drives outlive the snapshot, as the drive cache's do.
    std::vector<std::unique_ptr<PhysicalDevice>> members;
    MfiRig rig;
    sasDrive(rig);
    // The builder refers to the local rig and members, and is installed before the first query
    // that needs a configuration.
    RigRmData::cfgBuilder() = [&] { return threeGroups(rig.controller(), members); };
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    auto* data = static_cast<PdDataMfi*>(pd->getData());
    uint8_t group = 9, span = 9, arm = 9, valid = 9;
    ASSERT_EQ(data->getPdConfigInfo(&group, &span, &arm, &valid), 0);
    // Group A contains an EPD and gets no number, so B is 0 and C is 1. The span is the position
    // of the array within the group, and the arm the position of the drive within the array, both
    // counted from 0.
    EXPECT_EQ(group, 1);
    EXPECT_EQ(span, 2);
    EXPECT_EQ(arm, 1);
    EXPECT_EQ(valid, 1);
    json::Object row;
    ASSERT_EQ(pd->PdInfo(row), 0);
    // One group is written as a number, while the list of a dedicated spare is a string.
    EXPECT_EQ(column(row, "DG"), "n:1");
}

TEST(PdRows, DrivePlacesFollowAChangedConfiguration)
{
    std::vector<std::unique_ptr<PhysicalDevice>> members;
    MfiRig rig;
    sasDrive(rig);
    RigRmData::cfgBuilder() = [&] { return threeGroups(rig.controller(), members); };
    RaidManager* manager = RaidManager::getInstance(rig.controller());
    auto* data = static_cast<PdDataMfi*>(manager->getPd(kDrive)->getData());
    uint8_t group = 9, span = 9, arm = 9;
    // The last output may be null when the caller does not need the valid flag.
    ASSERT_EQ(data->getPdConfigInfo(&group, &span, &arm, nullptr), 0);
    EXPECT_EQ(group, 1);
    // Group A's EPD stops being one and the lists are set again: the places
    // are worked out anew.
    static_cast<FakePd*>(members[0]->getData())->s.epd = 0;
    RmCfg* cfg = nullptr;
    ASSERT_EQ(manager->getRmCfg(&cfg), 0);
    // Handing back the list the configuration already holds is enough to renew the places;
    // changing the member's EPD state does not by itself go through this call.
    cfg->setDiskGroupList(cfg->getDiskGroupList());
    ASSERT_EQ(data->getPdConfigInfo(&group, &span, &arm, nullptr), 0);
    // A now counts as group 0 and B as 1, which moves C from 1 to 2, while span and arm stay as
    // they were.
    EXPECT_EQ(group, 2);
    EXPECT_EQ(span, 2);
    EXPECT_EQ(arm, 1);
}

TEST(PdRows, DedicatedSpareListsItsGroups)
{
    MfiRig rig;
    _ZR_PD_INFO& info = sasDrive(rig);
    // State 2 with ddfState 0x08 is a dedicated spare. It is a member of no array, so its DG
    // column comes from the groups it protects.
    info.fwState = 2;
    info.ddfState = 0x08;
    // Behind an EPD volume's group, candidates 0 to 3; the spare serves 1 and 3.
    RigRmData::cfgBuilder() = [&] { return spareGroups(rig.controller(), {{1, true}, {}, {}, {}, {}}); };
    answerSpareEntry(rig, kDrive, {20, 40});
    EXPECT_EQ(column(rowOf(rig), "DG"), "s:1,3");
}

TEST(PdRows, DriveInNoGroup)
{
    // The drives outlive the snapshot, as the drive cache's do.
    std::vector<std::unique_ptr<PhysicalDevice>> members;
    MfiRig rig;
    sasDrive(rig);
    RigRmData::cfgBuilder() = [&] { return threeGroups(rig.controller(), members); };
    // Drive 9 exists on the controller, but the arrays hold only 8 and 20 to 28, so the lookup
    // finds no place and returns -1.
    rig.drive(9);
    PhysicalDevice* other = RaidManager::getInstance(rig.controller())->getPd(9);
    uint8_t group = 0, span = 0, arm = 0;
    EXPECT_EQ(static_cast<PdDataMfi*>(other->getData())->getPdConfigInfo(&group, &span, &arm, nullptr), -1);
}

TEST(PdRows, Legends)
{
    MfiRig rig;
    // The drive is deliberately not on the rig: a legend is fixed text and must not depend on a
    // drive record.
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    EXPECT_EQ(pd.getPdLegend(),
              "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n"
              "DHS=Dedicated Hot Spare|UGood=Unconfigured Good|GHS=Global Hotspare\n"
              "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
              "Med=Media Type|SED=Self Encryptive Drive|PI=PI Eligible\n"
              "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
              "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Hotspare shielded\n"
              "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
              "UBUnsp=UBad Unsupported|Rbld=Rebuild\n");
    EXPECT_EQ(pd.getJbodLegend(),
              "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
              "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"
              "SED=Self Encryptive Drive|PI=Protection Info|Sp=Spun|U=Up|D=Down\n");
    // The setting changes the explanations, not the abbreviations: the slot becomes a drive bay,
    // groups become arrays and hot spares become spare drives. In the JBOD legend only the slot's
    // wording differs.
    commandSettings().ctrlMode3 = true;
    EXPECT_EQ(pd.getPdLegend(),
              "EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|DG=Arrays\n"
              "DHS=Dedicated Spare Drive|UGood=Unconfigured Good|GHS=Global Spare Drive\n"
              "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
              "Med=Media Type|SED=Self Encryptive Drive|PI=Data Integrity Info\n"
              "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
              "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Spare shielded\n"
              "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
              "UBUnsp=UBad Unsupported|Rbld=Rebuild\n");
    EXPECT_EQ(pd.getJbodLegend(),
              "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
              "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"
              "SED=Self Encryptive Drive|PI=Protection Info|Sp=Spun|U=Up|D=Down\n");
    // Put back so that tests running later in the same process see the usual wording.
    commandSettings().ctrlMode3 = false;
    // No request for a legend.
    EXPECT_TRUE(rig.seenDcmds().empty());
}

TEST(PdRows, SizeTexts)
{
    struct Case {
        uint64_t count;
        uint16_t blockSize;
        const char* size;
    };
    // A block size of 0 counts as 512. 1000 blocks of 4160 bytes are 4062.5 KB; dropping the half
    // gives 4062 / 1024 = 3.9668, shown as 3.966, whereas cutting once at the end would give
    // 3.967. 2^60 blocks of 4096 bytes are 2^72 bytes, more than 64 bits hold, and must still come
    // out as 4 ZB.
    for (const Case& k :
         {Case{2048, 0, "1.000 MB"}, Case{2048, 512, "1.000 MB"}, Case{1024, 4096, "4.000 MB"},
          Case{1024, 520, "520 KB"}, Case{1000, 4160, "3.966 MB"}, Case{1ull << 60, 4096, "4.000 ZB"}})
        EXPECT_EQ(formatDriveSize(k.count, k.blockSize), k.size) << k.count << " " << k.blockSize;
    // An unreported sector size, 0, reads as 512 bytes. 4096 is shown in KB, while 520 stays in
    // bytes.
    EXPECT_EQ(formatSectorSize(0), "512B");
    EXPECT_EQ(formatSectorSize(512), "512B");
    EXPECT_EQ(formatSectorSize(520), "520B");
    EXPECT_EQ(formatSectorSize(4096), "4 KB");
}

}  // namespace
