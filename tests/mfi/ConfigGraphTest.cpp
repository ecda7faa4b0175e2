// The configuration graph an MFI controller's RAID data builds from its
// configuration record, over a scripted firmware: drive groups, arrays,
// spans, virtual drives and spares with their links, in either array
// layout; the drives of one LD and the flat array list.
#include <gtest/gtest.h>

#include <ostream>

#include "mfi/RmDataMfi.h"
#include "model/RaidManager.h"
#include "tests/mfi/GraphText.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Each test describes a configuration with ConfigBuilder, has build() turn it into a graph in cfg,
// and compares links or the graph's text. The drives are there beforehand, so that a record can
// name ids 0 to 15 freely.
class ConfigGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (uint16_t id = 0; id < 16; ++id)
            fw.addDevice(id, 252, static_cast<uint8_t>(id), 0x18);
        // The enclosure is a listed device of its own, which is why the drive cache counts 17 and
        // not 16.
        fw.addDevice(252, 252, 0xFF, 0, 0x0D);
    }
    // A test whose graph failed leaves cfg null, and deleting null does nothing.
    void TearDown() override
    {
        // The graph goes before the drive cache it points at.
        delete cfg;
        RaidManager::releaseAll();
    }
    RmDataMfi* rmData()
    {
        RaidManager* manager = RaidManager::getInstance(fw.controller());
        return manager ? dynamic_cast<RmDataMfi*>(manager->getRmData()) : nullptr;
    }
    // Returns the status of getRmCfg, or -100 when there is no RAID data, a value apart from the
    // -1 and 0x0C the tests look for. The graph goes to cfg, which TearDown deletes once, so a
    // test builds one graph.
    int build(const ConfigBuilder& builder, bool extended = false)
    {
        // The flags say which layout the controller uses, and they have to agree with the record
        // built below; a record in the other layout is refused.
        if (extended) {
            setFlag(fw.ctrlInfo, zr_ctrl_info::zrArrayExt);
            setFlag(fw.ctrlInfo, zr_ctrl_info::zrArrayExt2);
        }
        fw.config = builder.build(extended);
        RmDataMfi* rm = rmData();
        if (!rm)
            return -100;
        // Reads the record set above, so it comes after it. Its status is not looked at here,
        // because a failure shows in getRmCfg.
        rm->initialize();
        return rm->getRmCfg(&cfg);
    }

    ScriptedFirmware fw;
    RmCfg* cfg = nullptr;
};

TEST_F(ConfigGraphTest, AnEmptyConfigurationGivesFourEmptyLists)
{
    ASSERT_EQ(build(ConfigBuilder()), 0);
    ASSERT_NE(cfg, nullptr);
    ASSERT_NE(cfg->getDiskGroupList(), nullptr);
    ASSERT_NE(cfg->getArrayList(), nullptr);
    ASSERT_NE(cfg->getVdList(), nullptr);
    ASSERT_NE(cfg->getSpareList(), nullptr);
    // The line of global spares is written even when there are none, so the text of an empty graph
    // is not an empty string.
    EXPECT_EQ(graphText(cfg), "GHS:\n");
}

struct GraphCase {
    const char* name;
    // The builder and not a finished record, because each case is built once in either layout.
    ConfigBuilder builder;
    // One line per object: a group with its arrays; an array with its group, drives, virtual
    // drives and dedicated spares; a virtual drive with its spans as array@start+blocks; last the
    // global spares. A1@0+100 is 100 blocks from block 0 of array 1.
    std::string graph;
};

void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }

class ConfigGraphShape : public ConfigGraphTest, public ::testing::WithParamInterface<GraphCase> {};

// An array's line names its group and virtual drives, and their lines name the array, so a link
// missing in one direction changes the text.
TEST_P(ConfigGraphShape, LinksEveryObjectBothWays)
{
    ASSERT_EQ(build(GetParam().builder), 0);
    EXPECT_EQ(graphText(cfg), GetParam().graph);
}

// The expected text is the same one, so nothing of the wider array records may show in the graph.
TEST_P(ConfigGraphShape, IsTheSameInTheExtendedLayout)
{
    ASSERT_EQ(build(GetParam().builder, true), 0);
    EXPECT_EQ(graphText(cfg), GetParam().graph);
}

// Groups come from walking the LDs in record order. In the third case LD 0 puts array 0 in group
// 0; LD 1 then finds array 0 grouped and array 1 new, and array 1 gets group 1. Where both arrays
// of an LD are new, they share one group. In the fourth case LD 9 comes first, so its array 5 is
// in group 0, and the arrays are listed by group, not as the record has them: 5, 3, 7 against 7,
// 3, 5.
INSTANTIATE_TEST_SUITE_P(
    ConfigGraph, ConfigGraphShape,
    ::testing::Values(
        GraphCase{"TwoLdsOnOneArrayMakeOneGroup",
                  ConfigBuilder().array(0, {0, 1, 2}).ld(0, 1, 5, {{0, 0, 100}}).ld(1, 1, 5, {{0, 100, 50}}),
                  "DG0: A0\nA0 DG0 pds 0 1 2 vds 0 1 spares\nVD0: A0@0+100\nVD1: A0@100+50\nGHS:\n"},
        GraphCase{"TwoSpansOnNewArraysShareTheirGroup",
                  ConfigBuilder().array(0, {0, 1}).array(1, {2, 3}).ld(4, 1, 1, {{0, 0, 100}, {1, 0, 100}}),
                  "DG0: A0 A1\nA0 DG0 pds 0 1 vds 4 spares\nA1 DG0 pds 2 3 vds 4 spares\n"
                  "VD4: A0@0+100 A1@0+100\nGHS:\n"},
        GraphCase{"ANewArrayAfterAnEarlierOnesGoesToANewGroup",
                  ConfigBuilder()
                      .array(0, {0, 1})
                      .array(1, {2, 3})
                      .ld(0, 1, 1, {{0, 0, 100}})
                      .ld(1, 1, 1, {{0, 100, 100}, {1, 0, 100}}),
                  "DG0: A0\nDG1: A1\nA0 DG0 pds 0 1 vds 0 1 spares\nA1 DG1 pds 2 3 vds 1 spares\n"
                  "VD0: A0@0+100\nVD1: A0@100+100 A1@0+100\nGHS:\n"},
        GraphCase{"GroupsAreNumberedInTheOrderTheyAreMade",
                  ConfigBuilder()
                      .array(7, {0})
                      .array(3, {1})
                      .array(5, {2})
                      .ld(9, 1, 0, {{5, 0, 10}})
                      .ld(2, 1, 0, {{3, 0, 10}})
                      .ld(6, 1, 0, {{7, 0, 10}}),
                  "DG0: A5\nDG1: A3\nDG2: A7\nA5 DG0 pds 2 vds 9 spares\nA3 DG1 pds 1 vds 2 spares\n"
                  "A7 DG2 pds 0 vds 6 spares\nVD9: A5@0+10\nVD2: A3@0+10\nVD6: A7@0+10\nGHS:\n"},
        GraphCase{"ADedicatedSpareHangsOffItsArraysOnly",
                  ConfigBuilder()
                      .array(0, {0, 1})
                      .array(1, {2, 3})
                      .ld(0, 1, 1, {{0, 0, 100}})
                      .ld(1, 1, 1, {{1, 0, 100}})
                      .spare(8, 1, {0, 1})
                      .spare(9, 0),
                  "DG0: A0\nDG1: A1\nA0 DG0 pds 0 1 vds 0 spares 8\nA1 DG1 pds 2 3 vds 1 spares 8\n"
                  "VD0: A0@0+100\nVD1: A1@0+100\nGHS: 9\n"},
        GraphCase{"AMissingMemberGetsADriveOfDeviceIdFFFF",
                  ConfigBuilder().array(0, {0, 0xFFFF, 2}).ld(0, 1, 5, {{0, 0, 100}}),
                  "DG0: A0\nA0 DG0 pds 0 65535 2 vds 0 spares\nVD0: A0@0+100\nGHS:\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigGraphTest, ADedicatedSpareOfAnAbsentArrayFailsTheGraph)
{
    // The spare names array 4 and the record holds array 0 alone. The whole graph fails; the spare
    // is not just left out.
    EXPECT_EQ(build(ConfigBuilder().array(0, {0, 1}).ld(0, 1, 1, {{0, 0, 100}}).spare(8, 1, {4})), -1);
    EXPECT_EQ(cfg, nullptr);
}

TEST_F(ConfigGraphTest, AnLdWithoutSpansFailsWhenItsArraysAreAsked)
{
    // The last argument, 0, makes this an LD without spans although a span entry is given. The
    // failure's value is left open.
    EXPECT_NE(build(ConfigBuilder().array(0, {0, 1}).ld(0, 1, 1, {{0, 0, 100}}, 0)), 0);
    EXPECT_EQ(cfg, nullptr);
}

// A record in the layout the controller does not use is no configuration.
TEST_F(ConfigGraphTest, ARecordInTheOtherLayoutIsRefused)
{
    // The record is set by hand, as build() would set the controller's flags along with the
    // extended layout.
    fw.config = ConfigBuilder().array(0, {0, 1}).ld(0, 1, 1, {{0, 0, 100}}).build(true);
    RmDataMfi* rm = rmData();
    ASSERT_NE(rm, nullptr);
    rm->initialize();
    EXPECT_EQ(rm->getRmCfg(&cfg), -1);
}

TEST_F(ConfigGraphTest, ARefusedReadIsTheGraphsStatus)
{
    fw.refuse(ZR_DCMD_CFG_READ, 0x0C);
    RmDataMfi* rm = rmData();
    ASSERT_NE(rm, nullptr);
    rm->initialize();
    // The firmware's status reaches the caller as it is, unlike a record that was read but does
    // not fit, which gives -1.
    EXPECT_EQ(rm->getRmCfg(&cfg), 0x0C);
}

TEST_F(ConfigGraphTest, EachDriveIsMadeOnceAndSharedWithTheCache)
{
    // Drive 1 is a member of the array and a global spare too, so two paths through the graph lead
    // to it.
    ASSERT_EQ(build(ConfigBuilder().array(0, {0, 1}).ld(0, 1, 1, {{0, 0, 100}}).spare(1, 0)), 0);
    RmDataMfi* rm = rmData();
    // 16 drives and the enclosure, as listed.
    EXPECT_EQ(rm->getPdCache()->getCount(), 17);
    ArrayList<PhysicalDevice*>* members = nullptr;
    ASSERT_EQ(cfg->getArrayList()->get(0)->getPdList(&members), 0);
    // Compares pointers, not ids: a second object for the same drive would fail here.
    EXPECT_EQ(members->get(1), rm->getPd(uint16_t{1}));
    PhysicalDevice* spareDrive = nullptr;
    ASSERT_EQ(cfg->getSpareList()->get(0)->getPd(&spareDrive), 0);
    EXPECT_EQ(spareDrive, members->get(1));
    // Each drive's information was read once.
    for (uint16_t id : {0, 1})
        EXPECT_EQ(std::count_if(fw.log.begin(), fw.log.end(),
                                [id](const SentDcmd& d) {
                                    // The low 16 bits of the first mailbox word carry the device
                                    // id.
                                    return d.opcode == ZR_DCMD_PD_GET_INFO && (d.mbox[0] & 0xFFFF) == id;
                                }),
                  1);
}

TEST_F(ConfigGraphTest, TheDrivesOfAnLdComeInSpanAndEntryOrder)
{
    // LD 0 has array 1 as its first span and array 0 as its second, so its drives are 2 0 and then
    // 3 1: neither array nor device id order. LD 5 shares array 0 and must add nothing.
    ASSERT_EQ(build(ConfigBuilder()
                        .array(0, {3, 1})
                        .array(1, {2, 0})
                        .ld(0, 1, 1, {{1, 0, 100}, {0, 0, 100}})
                        .ld(5, 1, 0, {{0, 100, 10}})),
              0);
    RmDataMfi* rm = rmData();
    ArrayList<PhysicalDevice*> list(4);
    ASSERT_EQ(rm->getPdListInLd(&list, 0), 0);
    ASSERT_EQ(list.getCount(), 4);
    EXPECT_EQ(deviceOf(list.get(0)), 2);
    EXPECT_EQ(deviceOf(list.get(1)), 0);
    EXPECT_EQ(deviceOf(list.get(2)), 3);
    EXPECT_EQ(deviceOf(list.get(3)), 1);
    ArrayList<PhysicalDevice*> none(4);
    // An LD that does not exist is no error: the status is 0 and the list stays empty. A null list
    // is one.
    EXPECT_EQ(rm->getPdListInLd(&none, 9), 0);
    EXPECT_EQ(none.getCount(), 0);
    EXPECT_EQ(rm->getPdListInLd(nullptr, 0), -1);
}

TEST_F(ConfigGraphTest, TheFlatArrayListHoldsEveryArrayRecord)
{
    for (bool extended : {false, true}) {
        fw.log.clear();
        if (extended) {
            // Drops the manager of the first pass, so the second pass starts with a new one after
            // the flags have changed.
            RaidManager::releaseAll();
            setFlag(fw.ctrlInfo, zr_ctrl_info::zrArrayExt);
            setFlag(fw.ctrlInfo, zr_ctrl_info::zrArrayExt2);
        }
        // No LD uses array 4, yet it is in the list, and the arrays come in record order, 4 before
        // 2.
        fw.config = ConfigBuilder().array(4, {0}).array(2, {1}).ld(0, 1, 0, {{2, 0, 10}}).build(extended);
        RmDataMfi* rm = rmData();
        ASSERT_NE(rm, nullptr);
        rm->initialize();
        ArrayList<Array*>* arrays = nullptr;
        ASSERT_EQ(rm->getReArrayList(&arrays), 0);
        ASSERT_EQ(arrays->getCount(), 2);
        EXPECT_EQ(refOf(arrays->get(0)), 4);
        EXPECT_EQ(refOf(arrays->get(1)), 2);
        uint16_t ref = 0;
        ASSERT_EQ(arrays->get(1)->getArrayRef(&ref), 0);
        EXPECT_EQ(ref, 2);
        // The caller owns this list together with its arrays, so both are freed in each pass,
        // before the managers are released.
        deleteWithElements(arrays);
    }
}

}  // namespace
