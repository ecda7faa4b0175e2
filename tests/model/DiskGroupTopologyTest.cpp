// The topology table of a drive group, its legends, its sizes, and the hot
// spare's description.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/CommandSettings.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "tests/model/ModelFakes.h"

namespace {

using Row = std::map<std::string, std::string>;

std::string textOf(const json::UnknownElement& e)
{
    json::UnknownElement::const_toStringVisitor v;
    e.Accept(v);
    return v.text;
}

std::vector<Row> rowsOf(const json::Array& rows)
{
    std::vector<Row> out;
    for (const json::UnknownElement& e : rows) {
        const json::Object& o = e;
        Row row;
        for (const auto& m : o)
            row[m.name] = textOf(m.element);
        out.push_back(row);
    }
    return out;
}

std::vector<std::string> columnsOf(const json::Array& rows)
{
    std::vector<std::string> names;
    const json::Object& first = *rows.begin();
    for (const auto& m : first)
        names.push_back(m.name);
    return names;
}

std::string kb(uint64_t kib)
{
    std::string s;
    formatSizeKB(kib, s);
    return s;
}

class DiskGroupTopology : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeRmDataCreator::setup() = [this](FakeRmData& d) { d.adapterState = adapter; };
        FakeRmDataCreator::install();
        commandSettings().ctrlMode3 = false;
        Resource::getInstance()->setMode(0);
    }
    void TearDown() override
    {
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
        commandSettings().ctrlMode3 = false;
        Resource::getInstance()->setMode(0);
    }
    // Arrays of drives under one VD (a span on each), in one group.
    void build(std::vector<std::vector<FakePdState>> arrays, FakeVdState vd, uint64_t arraySize = 1000)
    {
        group = std::make_unique<DiskGroup>(nullptr, &c.controller);
        vds.emplace_back(makeVd(vd, &c.controller));
        uint16_t ref = 0;
        for (const auto& members : arrays) {
            ArrayHmg* array = makeArray(arraySize, ref++, &c.controller);
            for (const FakePdState& s : members) {
                pds.emplace_back(makePd(s));
                addMember(array, pds.back().get());
            }
            addSpan(vds.back().get(), array, 0, arraySize);
            group->addArray(array);
            owned.emplace_back(array);
        }
    }
    std::vector<Row> topology(uint8_t foreign = 0, uint8_t cacheOnly = 0)
    {
        json::Array rows;
        group->getTopology(rows, 0, cacheOnly, 0, foreign);
        if (!rows.Empty())
            columns = columnsOf(rows);
        return rowsOf(rows);
    }

    FakeAdapterState adapter;
    FakeController c;
    std::unique_ptr<DiskGroup> group;
    std::vector<std::unique_ptr<PhysicalDevice>> pds;
    // Spares outlive the arrays, which unhook from them.
    std::unique_ptr<Spare> spares;
    std::vector<std::unique_ptr<VirtualDisk>> vds;
    std::vector<std::unique_ptr<Array>> owned;
    std::vector<std::string> columns;
};

TEST_F(DiskGroupTopology, RaidFiveGroupOfFourDrives)
{
    build({{{.deviceId = 10, .slot = 0},
            {.deviceId = 11, .slot = 1},
            {.deviceId = 12, .slot = 2},
            {.deviceId = 13, .slot = 3}}},
          {.prl = 5,
           .drivesPerSpan = 4,
           .dataSize = 3000,
           .pi = 1,
           .encryption = 0,
           .power = 6,
           .diskCache = 1,
           .access = 14});
    std::vector<Row> rows = topology();
    EXPECT_EQ(columns, (std::vector<std::string>{"DG", "Arr", "Row", "EID:Slot", "DID", "Type", "State", "BT",
                                                 "Size", "PDC", "PI", "SED", "DS3", "FSpace", "TR"}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]["DG"], "0");
    EXPECT_EQ(rows[0]["Arr"], "-");
    EXPECT_EQ(rows[0]["Type"], "RAID5");
    EXPECT_EQ(rows[0]["State"], "Optl");
    EXPECT_EQ(rows[0]["Size"], kb(3 * 1000 / 2));
    EXPECT_EQ(rows[0]["FSpace"], "N");
    EXPECT_EQ(rows[0]["TR"], "Y");
    EXPECT_EQ(rows[1]["Arr"], "0");
    EXPECT_EQ(rows[1]["Row"], "-");
    EXPECT_EQ(rows[1]["State"], "Optl");
    for (int i = 0; i < 4; ++i) {
        Row& r = rows[2 + i];
        EXPECT_EQ(r["Row"], std::to_string(i));
        EXPECT_EQ(r["Type"], "DRIVE");
        EXPECT_EQ(r["EID:Slot"], "252:" + std::to_string(i));
        EXPECT_EQ(r["DID"], std::to_string(10 + i));
        EXPECT_EQ(r["PDC"], "enbl");
        EXPECT_EQ(r["PI"], "Y");
        EXPECT_EQ(r["SED"], "N");
        EXPECT_EQ(r["DS3"], "maxnchc");
        EXPECT_EQ(r["TR"], "Y");
        EXPECT_EQ(r["State"], "Onln");
    }
}

TEST_F(DiskGroupTopology, MissingDriveAndNewArray)
{
    build({{{.deviceId = 1}, {.deviceId = 0xFFFF, .missing = true}}},
          {.prl = 1, .drivesPerSpan = 2, .state = 2});
    // A second array that has no firmware record yet.
    ArrayHmg* fresh = makeArray(0, 9, &c.controller, true);
    group->addArray(fresh);
    owned.emplace_back(fresh);
    std::vector<Row> rows = topology();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1]["State"], "Dgrd");
    EXPECT_EQ(rows[3]["State"], "Msng");
    EXPECT_EQ(rows[3]["DID"], "-");
    EXPECT_EQ(rows[3]["EID:Slot"], "-");
    EXPECT_EQ(rows[3]["Size"], kb(500));
    EXPECT_EQ(rows[3]["PDC"], "-");
    EXPECT_EQ(rows[4]["State"], "Misng");
    EXPECT_EQ(rows[4]["Arr"], "1");
}

TEST_F(DiskGroupTopology, ForeignGroupShowsFrgnAndDedicatedSpares)
{
    build({{{.deviceId = 1, .foreign = 1}, {.deviceId = 2}}}, {.prl = 1, .drivesPerSpan = 2});
    pds.emplace_back(makePd({.deviceId = 3, .slot = 5, .fwState = 2, .disabledForRemoval = 1}));
    auto* spare = new Spare(new FakeSpareData(0, 0), nullptr);
    spare->setPd(pds.back().get());
    spare->addArray(owned[0].get());
    owned[0]->addSpare(spare);
    spares.reset(spare);
    std::vector<Row> rows = topology(1);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]["State"], "Frgn");
    EXPECT_EQ(rows[1]["State"], "Frgn");
    EXPECT_EQ(rows[2]["State"], "Frgn");
    EXPECT_EQ(rows[3]["State"], "Onln");
    EXPECT_EQ(rows[4]["State"], "Frgn");
    EXPECT_EQ(rows[4]["Arr"], "-");
    EXPECT_EQ(rows[4]["TR"], "Y");
    EXPECT_EQ(rows[4]["EID:Slot"], "252:5");

    std::vector<Row> own = topology(0);
    EXPECT_EQ(own.back()["State"], "DHS");
}

TEST_F(DiskGroupTopology, EnhancedRaid1eShowsOneArrayRowAndRunningRows)
{
    adapter.enhancedR1e = 1;
    build({{{.deviceId = 1}, {.deviceId = 2}}, {{.deviceId = 3}, {.deviceId = 4}}},
          {.prl = 1, .spanDepth = 2, .drivesPerSpan = 2, .dataSize = 2000});
    std::vector<Row> rows = topology();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1]["Type"], "RAID1");
    EXPECT_EQ(rows[1]["Arr"], "0");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[2 + i]["Row"], std::to_string(i));
        EXPECT_EQ(rows[2 + i]["Arr"], "0");
    }
}

TEST_F(DiskGroupTopology, SecondArrayRowInheritsTheLastDriveRow)
{
    build({{{.deviceId = 1}, {.deviceId = 2, .progress = 1}}, {{.deviceId = 3}, {.deviceId = 4}}},
          {.prl = 1, .spanDepth = 2, .drivesPerSpan = 2, .dataSize = 2000, .diskCache = 2});
    std::vector<Row> rows = topology();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3]["BT"], "Y");
    EXPECT_EQ(rows[4]["Arr"], "1");
    EXPECT_EQ(rows[4]["BT"], "Y");
    EXPECT_EQ(rows[4]["PDC"], "dsbl");
    EXPECT_EQ(rows[4]["DID"], "-");
}

TEST_F(DiskGroupTopology, NoRowsForAnEpdOrANonCacheVdWhenCacheOnly)
{
    build({{{.deviceId = 1}}}, {.prl = 0, .drivesPerSpan = 1, .epd = true});
    EXPECT_TRUE(topology().empty());
    vds.clear();
    owned.clear();
    build({{{.deviceId = 1}}}, {.prl = 0, .drivesPerSpan = 1});
    EXPECT_TRUE(topology(0, 1).empty());
    EXPECT_FALSE(topology(0, 0).empty());
}

TEST_F(DiskGroupTopology, BlockSizeAndPolicyTexts)
{
    struct Case {
        uint16_t blockSize;
        uint8_t power;
        uint8_t access;
        uint64_t kib;
        const char* ds3;
        const char* tr;
    } cases[] = {
        {4096, 3, 0, 4000, "dflt", "N"}, {512, 1, 14, 500, "auto", "Y"}, {0, 254, 0, 500, "none", "N"}};
    for (const Case& k : cases) {
        // One RAID 0 drive of an array of 1000 blocks.
        build({{{.deviceId = 1, .blockSize = k.blockSize}}},
              {.prl = 0, .drivesPerSpan = 1, .dataSize = 1000, .power = k.power, .access = k.access});
        std::vector<Row> rows = topology();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0]["Size"], kb(k.kib)) << k.blockSize;
        EXPECT_EQ(rows[0]["DS3"], k.ds3);
        EXPECT_EQ(rows[0]["TR"], k.tr);
    }
}

TEST_F(DiskGroupTopology, UsableSizeOfTwoMirrors)
{
    build({{{.deviceId = 1}, {.deviceId = 2}}, {{.deviceId = 3}, {.deviceId = 4}}},
          {.prl = 1, .spanDepth = 2, .drivesPerSpan = 2, .dataSize = 2000});
    EXPECT_EQ(group->getSmallestArraySize(), 1000u);
    EXPECT_EQ(group->getUsableSize(), 2000u);
    EXPECT_EQ(group->getSpanCountText(), "Number of Spans: 2\n");
}

TEST_F(DiskGroupTopology, LegendsOfBothTerminologies)
{
    std::string plain = DiskGroup::getTopologyLegend();
    EXPECT_EQ(plain.substr(0, 43), "DG=Disk Group Index|Arr=Array Index|Row=Row");
    EXPECT_EQ(plain.back(), '\n');
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 6);
    commandSettings().ctrlMode3 = true;
    std::string third = DiskGroup::getTopologyLegend();
    EXPECT_EQ(third.substr(0, 32), "DG=Array|VD=Logical Drive|Slot=D");
    EXPECT_NE(third.find("PI=Data Integrity Info"), std::string::npos);
    EXPECT_EQ(std::count(third.begin(), third.end(), '\n'), 6);
}

TEST(DiskGroupTopologySpare, DescriptionsOfGlobalAndDedicatedSpares)
{
    Resource::getInstance()->setMode(3);
    Spare global(new FakeSpareData(0, 0), nullptr);
    json::Object info;
    EXPECT_EQ(global.getSpareInfo(info), 0);
    EXPECT_EQ(textOf(info["Type"]), "Global Spare");
    EXPECT_EQ(info.Find("Dedicated Array(s)"), info.End());
    Resource::getInstance()->setMode(0);

    std::unique_ptr<ArrayHmg> a0(makeArray(1, 0));
    std::unique_ptr<ArrayHmg> a2(makeArray(1, 2));
    Spare dedicated(new FakeSpareData(1, 1), nullptr);
    dedicated.addArray(a0.get());
    dedicated.addArray(a2.get());
    json::Object d;
    dedicated.getSpareInfo(d);
    EXPECT_EQ(textOf(d["Type"]), "Dedicated Hot Spare");
    EXPECT_EQ(textOf(d["Enclosure Affinity"]), "Yes");
    EXPECT_EQ(textOf(d["Revertible"]), "Yes");
    EXPECT_EQ(textOf(d["Dedicated Array(s)"]), "0, 2");
    EXPECT_EQ(
        dedicated.getSpareInfoText(),
        "Hotspare Information: \nType: Dedicated, with enclosure affinity, is revertible\nArray #: 0, 2\n");

    Spare withAffinity(new FakeSpareData(1, 0), nullptr);
    EXPECT_EQ(withAffinity.getSpareInfoText(),
              "Hotspare Information: \nType: Global, with enclosure affinity\n\n");
}

}  // namespace

// A group has a number when its first array's first virtual drive exists
// and is no EPD volume; commands and views count only those.
TEST(DiskGroupNumbering, OnlyAGroupWhoseFirstVdIsNoEpdIsNumbered)
{
    struct Case {
        const char* what;
        bool arrays;
        bool vd;
        bool epd;
        bool numbered;
    };
    const Case cases[] = {
        {"a virtual drive", true, true, false, true},
        {"an EPD volume", true, true, true, false},
        {"no virtual drive in its first array", true, false, false, false},
        {"no array", false, false, false, false},
    };
    FakeController c;
    for (const Case& k : cases) {
        std::unique_ptr<VirtualDisk> vd(makeVd(FakeVdState{.epd = k.epd}, &c.controller));
        std::unique_ptr<Array> array(makeArray(1000, 0, &c.controller));
        DiskGroup group(nullptr, &c.controller);
        if (k.vd)
            array->addVd(vd.get());
        if (k.arrays)
            group.addArray(array.get());
        EXPECT_EQ(group.isNumbered(), k.numbered) << k.what;
    }
}
