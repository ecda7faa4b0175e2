// The root processor's shared operations over a snapshot of stand-in drives:
// drive selection without enclosure, number checks and group membership.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/NXCliRootCp.h"
#include "cli/OsCtPrint.h"
#include "grammar/Tokens.h"
#include "model/EnclSlotId.h"
#include "tests/CapturedJson.h"
#include "tests/model/ModelFakes.h"

namespace {

struct Root : NXCliRootCp {
    json::Array& details() { return *detailedStatus; }
};

std::string textOf(const json::UnknownElement& e)
{
    json::UnknownElement::const_toStringVisitor v;
    e.Accept(v);
    return v.text;
}

class RootDriveList : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeRmDataCreator::setup() = [this](FakeRmData& d) {
            for (const FakePdState& s : drives)
                d.uncfg.push_back(d.addDrive(s));
            d.buildCfg = buildCfg;
            d.enclosures = enclosures;
            d.enclListStatus = enclListStatus;
        };
        FakeRmDataCreator::install();
        setOutputFormat(kOutputJson);
        root.details().Clear();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }
    void TearDown() override
    {
        NXCliRootCp::rootRaidManager = nullptr;
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
    }
    void start()
    {
        NXCliRootCp::rootRaidManager = RaidManager::getInstance(&c.controller);
        ASSERT_EQ(NXCliRootCp::rootRaidManager->initialize(), 0);
        NXCliRootCp::rootCtrlNumber = 0;
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootNoController = false;
    }
    void option(int key, int value)
    {
        options.emplace_back(std::make_unique<KeyValue>(key, std::to_string(value)));
        cmd.getKeyValueList()->pushBack(options.back().get());
    }
    std::vector<uint16_t> idsOf(ArrayList<PhysicalDevice*>& list)
    {
        std::vector<uint16_t> ids;
        for (uint16_t i = 0; i < list.getCount(); ++i) {
            uint16_t id = 0;
            list.get(i)->getDeviceId(&id);
            ids.push_back(id);
        }
        return ids;
    }

    // A selection that finds no drive: -1 and the command status it prints.
    nlohmann::json noDriveFound()
    {
        ArrayList<PhysicalDevice*> found(4);
        // Checked after the capture, which would hold a failure's message.
        testing::internal::CaptureStdout();
        const int rc = root.extractDriveList(nullptr, &cmd, &found, nullptr);
        nlohmann::json block = capturedJson(testing::internal::GetCapturedStdout());
        EXPECT_EQ(rc, -1);
        nlohmann::json status = block["Controllers"][0]["Command Status"];
        EXPECT_EQ(status["Description"], "No drive found!");
        return status;
    }
    // The only row of "Detailed Status": the drive's path and message.
    void expectOneDriveRow(const std::string& path, const std::string& message)
    {
        ASSERT_EQ(root.details().Size(), 1u);
        const json::Object& row = root.details()[0];
        EXPECT_EQ(textOf(row["Drive"]), path);
        EXPECT_EQ(textOf(row["ErrMsg"]), message);
    }

    std::vector<FakePdState> drives;
    std::function<RmCfg*(FakeRmData&)> buildCfg;
    std::vector<uint16_t> enclosures;
    int enclListStatus = 0;
    FakeController c;
    CmdObject cmd;
    std::vector<std::unique_ptr<KeyValue>> options;
    Root root;
};

TEST_F(RootDriveList, AllSlotsWithoutEnclosureFindsNoDriveInEnclosures)
{
    drives = {{.deviceId = 1, .enclId = 252, .slot = 0}};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 65535);
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    nlohmann::json status = noDriveFound();
    EXPECT_EQ(status["Detailed Status"][0]["Drive"], "/c0/sALL");
    EXPECT_EQ(status["Detailed Status"][0]["ErrMsg"], "Drives not found");
    EXPECT_EQ(status["Detailed Status"][0]["ErrCd"], -1 & 0xFF) << "shown as 255";
}

TEST_F(RootDriveList, SelectedSlotsSortedWithAMissingOneReported)
{
    drives = {{.deviceId = 9, .enclId = 65535, .slot = 7},
              {.deviceId = 3, .enclId = 65535, .slot = 3},
              {.deviceId = 5, .enclId = 65535, .slot = 5}};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 65535);
    for (int slot : {7, 3, 4})
        option(cur::TOKEN_OBJ_SLOT, slot);
    ArrayList<PhysicalDevice*> found(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, nullptr), 0);
    EXPECT_EQ(idsOf(found), (std::vector<uint16_t>{9, 3}));
    expectOneDriveRow("/c0/s4", "Drive not found");

    // The snapshot's own list is left in drive order.
    HeldPdList all;
    NXCliRootCp::rootRaidManager->getPdList(&all);
    EXPECT_EQ(idsOf(*all), (std::vector<uint16_t>{3, 5, 9}));
}

TEST_F(RootDriveList, ErrorCountersCollectMissingSlots)
{
    drives = {{.deviceId = 3, .enclId = 65535, .slot = 3}};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 65535);
    option(cur::TOKEN_OBJ_SLOT, 4);
    option(cur::TOKEN_ERRORCOUNTERS, 0);
    ArrayList<PhysicalDevice*> found(4);
    ArrayList<EnclSlotId*> missing(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, &missing), -1);
    ASSERT_EQ(missing.getCount(), 1);
    EXPECT_EQ(missing.get(0)->getEnclId(), 65535);
    EXPECT_EQ(missing.get(0)->getSlotId(), 4);
    EXPECT_TRUE(root.details().Empty());
    delete missing.get(0);
}

// Two enclosures, drives in slots 0 and 1 of 252 and slot 2 of 253.
const std::vector<FakePdState> kEnclosureDrives = {{.deviceId = 11, .enclId = 253, .slot = 2},
                                                   {.deviceId = 2, .enclId = 252, .slot = 1},
                                                   {.deviceId = 1, .enclId = 252, .slot = 0}};

TEST_F(RootDriveList, SlotsOfAnEnclosure)
{
    drives = kEnclosureDrives;
    enclosures = {252, 253};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 252);
    for (int slot : {1, 0, 5})
        option(cur::TOKEN_OBJ_SLOT, slot);
    ArrayList<PhysicalDevice*> found(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, nullptr), 0);
    EXPECT_EQ(idsOf(found), (std::vector<uint16_t>{1, 2}));
    expectOneDriveRow("/c0/e252/s5", "Drive not found");
}

TEST_F(RootDriveList, EveryEnclosureAndEverySlot)
{
    drives = kEnclosureDrives;
    enclosures = {253, 252};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, cur::TOKEN_OBJ_ALL);
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    ArrayList<PhysicalDevice*> found(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, nullptr), 0);
    EXPECT_EQ(idsOf(found), (std::vector<uint16_t>{1, 2, 11}));
    EXPECT_TRUE(root.details().Empty());
}

TEST_F(RootDriveList, EnclosureTheControllerLacks)
{
    drives = kEnclosureDrives;
    enclosures = {252};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 99);
    option(cur::TOKEN_OBJ_ENCLOSURE, 252);
    option(cur::TOKEN_OBJ_SLOT, 0);
    ArrayList<PhysicalDevice*> found(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, nullptr), 0);
    EXPECT_EQ(idsOf(found), (std::vector<uint16_t>{1}));
    expectOneDriveRow("/c0/e99/s0", "Enclosure 99 not found");
}

TEST_F(RootDriveList, EverySlotOfAMissingEnclosureFindsNothing)
{
    drives = kEnclosureDrives;
    enclosures = {252};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 253);
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    nlohmann::json status = noDriveFound();
    EXPECT_EQ(status["Detailed Status"][0]["Drive"], "/c0/e253/sALL");
    EXPECT_EQ(status["Detailed Status"][0]["ErrMsg"], "Enclosure 253 not found");
}

TEST_F(RootDriveList, ErrorCountersCollectMissingSlotsOfAnEnclosure)
{
    drives = kEnclosureDrives;
    enclosures = {252};
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 252);
    option(cur::TOKEN_OBJ_SLOT, 1);
    option(cur::TOKEN_OBJ_SLOT, 6);
    option(cur::TOKEN_ERRORCOUNTERS, 0);
    ArrayList<PhysicalDevice*> found(4);
    ArrayList<EnclSlotId*> missing(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, &missing), -1);
    EXPECT_EQ(idsOf(found), (std::vector<uint16_t>{2}));
    ASSERT_EQ(missing.getCount(), 1);
    EXPECT_EQ(missing.get(0)->getEnclId(), 252);
    EXPECT_EQ(missing.get(0)->getSlotId(), 6);
    EXPECT_TRUE(root.details().Empty());
    delete missing.get(0);
}

TEST_F(RootDriveList, UnreadableEnclosureListFindsNothing)
{
    drives = kEnclosureDrives;
    enclListStatus = 0x2D;
    start();
    option(cur::TOKEN_OBJ_ENCLOSURE, 252);
    option(cur::TOKEN_OBJ_SLOT, 0);
    ArrayList<PhysicalDevice*> found(4);
    EXPECT_EQ(root.extractDriveList(nullptr, &cmd, &found, nullptr), -1);
    EXPECT_EQ(found.getCount(), 0);
    EXPECT_TRUE(root.details().Empty());
}

TEST_F(RootDriveList, GivenDrivesMustExist)
{
    drives = {{.deviceId = 3, .enclId = 252, .slot = 3}};
    start();
    KeyValueListHandle handle(&cmd);
    EXPECT_EQ(root.GivenPdsValid(handle), 1);
    option(cur::TOKEN_OBJ_ENCLOSURE, 252);
    option(cur::TOKEN_OBJ_PD, 3);
    EXPECT_EQ(root.GivenPdsValid(handle), 1);
    option(cur::TOKEN_OBJ_ENCLOSURE, 252);
    option(cur::TOKEN_OBJ_PD, 4);
    EXPECT_EQ(root.GivenPdsValid(handle), 0);
}

TEST_F(RootDriveList, KindCheckOfALogicalDrive)
{
    start();
    std::unique_ptr<VirtualDisk> epd(makeVd({.targetId = 2, .epd = true}));
    std::unique_ptr<VirtualDisk> vd(makeVd({.targetId = 1}));
    EXPECT_EQ(root.validateIsVDorEPD(vd.get(), true, "Start", false, 1, false), 0);
    EXPECT_EQ(root.validateIsVDorEPD(epd.get(), false, "Start", false, 2, true), 0);
    // Quiet: refused without a row.
    EXPECT_EQ(root.validateIsVDorEPD(epd.get(), true, "Start", true, 2, false), -1);
    EXPECT_TRUE(root.details().Empty());
    EXPECT_EQ(root.validateIsVDorEPD(vd.get(), false, "Start", false, 1, true), -1);
    ASSERT_EQ(root.details().Size(), 1u);
    const json::Object& row = root.details()[0];
    EXPECT_EQ(textOf(row["JBOD"]), "1");
    EXPECT_EQ(textOf(row["ErrMsg"]), "Invalid EPD number");
    EXPECT_EQ(textOf(row["Status"]), "Failed");
}

TEST_F(RootDriveList, DriveGroupMembership)
{
    std::vector<std::unique_ptr<PhysicalDevice>> members;
    buildCfg = [](FakeRmData& d) {
        auto* cfg = new RmCfg;
        auto* groups = new ArrayList<DiskGroup*>(4);
        for (int g = 0; g < 2; ++g) {
            auto* group = new DiskGroup(nullptr, d.getController());
            ArrayHmg* array = makeArray(100, static_cast<uint16_t>(g), d.getController());
            PhysicalDevice* pd = d.addDrive({.deviceId = static_cast<uint16_t>(10 + g)});
            addMember(array, pd);
            VirtualDisk* vd = makeVd({.targetId = static_cast<uint16_t>(g)}, d.getController());
            array->addVd(vd);
            cfg->addVd(vd);
            group->addArray(array);
            cfg->addArray(array);
            groups->add(group);
        }
        cfg->setDiskGroupList(groups);
        return cfg;
    };
    start();
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(NXCliRootCp::rootRaidManager->getVdList(&vds), 0);
    PhysicalDevice* second = NXCliRootCp::rootRaidManager->getPd(uint16_t{11});
    ASSERT_NE(second, nullptr);
    KeyValueListHandle handle(&cmd);
    option(cur::TOKEN_OBJ_DG, 1);
    EXPECT_EQ(root.isVdInGivenDgList(vds->get(1), handle), 1);
    EXPECT_EQ(root.isVdInGivenDgList(vds->get(0), handle), 0);
    EXPECT_EQ(root.isPdInGivenDgList(second, handle), 1);
    EXPECT_EQ(root.isDgInGivenDgList(1, handle), 1);
    EXPECT_EQ(root.isDgInGivenDgList(0, handle), 0);
    options.clear();
    CmdObject all;
    KeyValue allGroups(cur::TOKEN_OBJ_DG, std::to_string(cur::TOKEN_OBJ_ALL));
    all.getKeyValueList()->pushBack(&allGroups);
    KeyValueListHandle every(&all);
    EXPECT_EQ(root.isVdInGivenDgList(vds->get(0), every), 1);
    EXPECT_EQ(root.isPdInGivenDgList(second, every), 1);
}

}  // namespace
