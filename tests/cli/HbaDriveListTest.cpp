// The root processor's drive selection on an HBA: the command's enclosure
// and slot options against the HBA library's drive and enclosure lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/NXCliRootCp.h"
#include "cli/OsCtPrint.h"
#include "commands/hba/common/ITUtils.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLists.h"
#include "tests/DocText.h"
#include "tests/commands/hba/common/HbaScript.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"

namespace {

struct Root : NXCliRootCp {
    json::Array& details() { return *detailedStatus; }
};

struct Drive {
    uint16_t device, enclosure;
    uint8_t slot;
};

class HbaDriveList : public HbaScript {
protected:
    // The default HBA's drives sit outside any enclosure; enclosure 8 holds
    // its own device and three drives, listed out of order.
    std::vector<Drive> drives = {{0, 0xFFFF, 0}, {1, 0xFFFF, 1}, {12, 8, 2},     {8, 8, 12},
                                 {10, 8, 0},     {11, 8, 1},     {13, 0xFFFF, 3}};
    std::vector<uint16_t> enclosures = {8};
    uint32_t listStatus = 0;
    uint32_t enclListStatus = 0;

    void SetUp() override
    {
        HbaScript::SetUp();
        id.setFamily(kKind);
        setOutputFormat(kOutputJson);
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        NXCliRootCp::rootCtrlNumber = 1;
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootNoController = false;
        root.details().Clear();
        answer() = [this](LibCommand& cmd) -> uint32_t {
            auto* data = static_cast<uint8_t*>(cmd.data);
            if (cmd.cmdType == 1 && cmd.cmd == 4) {
                uint32_t count = static_cast<uint32_t>(drives.size());
                std::memcpy(data + 4, &count, 4);
                for (size_t i = 0; i < drives.size(); ++i) {
                    ZR_PD_ADDRESS e{};
                    e.deviceId = drives[i].device;
                    e.enclDeviceId = drives[i].enclosure;
                    e.slotNumber = drives[i].slot;
                    std::memcpy(data + 8 + 24 * i, &e, sizeof e);
                }
                return listStatus;
            }
            if (cmd.cmdType == 1 && cmd.cmd == 0)
                return 0;
            if (cmd.cmdType == 1 && cmd.cmd == 5) {
                ZR_ENCL_LIST list{};
                list.count = static_cast<uint32_t>(enclosures.size());
                for (size_t i = 0; i < enclosures.size(); ++i)
                    list.entries[i].deviceId = enclosures[i];
                std::memcpy(data, &list, sizeof list);
                return enclListStatus;
            }
            if (cmd.cmdType == 8 && cmd.cmd == 0) {
                uint16_t e;
                std::memcpy(&e, cmd.cmdFields, 2);
                return std::find(enclosures.begin(), enclosures.end(), e) != enclosures.end() ? 0 : 0x820C;
            }
            return 0x800E;
        };
    }
    void option(int key, int value)
    {
        options.emplace_back(std::make_unique<KeyValue>(key, std::to_string(value)));
        cmd->getKeyValueList()->pushBack(options.back().get());
    }
    void select(int enclosure, std::vector<int> slots)
    {
        option(cur::TOKEN_OBJ_ENCLOSURE, enclosure);
        for (int s : slots)
            option(cur::TOKEN_OBJ_SLOT, s);
    }
    // The selected device ids; the printed block, if any, in printed.
    std::vector<uint16_t> run(int expected)
    {
        ArrayList<unsigned short> found(4);
        testing::internal::CaptureStdout();
        EXPECT_EQ(root.hlExtractDriveList(&wrapper, cmd, &found), expected);
        printed = testing::internal::GetCapturedStdout();
        std::vector<uint16_t> ids;
        for (uint16_t i = 0; i < found.getCount(); ++i)
            ids.push_back(found.get(i));
        return ids;
    }
    std::string rows() { return DocText::of(root.details()); }
    std::string description() const
    {
        return nlohmann::json::parse(printed)["Controllers"][0]["Command Status"]["Description"];
    }

    HlItCtrlId id{kCtrl, 0, 0, 0, 0, 1, 1};
    HlItController hba{&id};
    CmdObject* cmd = new CmdObject;
    ITCpController wrapper{&hba, cmd};
    std::vector<std::unique_ptr<KeyValue>> options;
    Root root;
    std::string printed;
};

constexpr int kAll = cur::TOKEN_OBJ_ALL;
constexpr int kNone = 65535;

TEST_F(HbaDriveList, AllSlotsWithoutEnclosureTakesTheDrivesOutsideEnclosures)
{
    select(kNone, {kAll});
    EXPECT_EQ(run(0), (std::vector<uint16_t>{0, 1, 13}));
    EXPECT_EQ(rows(), "[]");
}

TEST_F(HbaDriveList, GivenSlotsInTheirOrderAndAMissingOneReported)
{
    select(kNone, {3, 0, 7, 3});
    EXPECT_EQ(run(0), (std::vector<uint16_t>{13, 0, 13}));
    EXPECT_EQ(rows(), R"([{"Drive":"/c1/s7","Status":"Failure","ErrCd":-1,"ErrMsg":"Drive not found"}])");
}

TEST_F(HbaDriveList, NothingOutsideEnclosures)
{
    drives = {{10, 8, 0}, {8, 8, 12}};
    select(kNone, {kAll});
    EXPECT_TRUE(run(-1).empty());
    EXPECT_EQ(description(), "No drive found!");
    EXPECT_NE(printed.find("\"Drive\" : \"/c1/sall\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("Drives not found"), std::string::npos);
}

TEST_F(HbaDriveList, GivenEnclosuresAskTheLibraryAndLeaveTheirOwnDevice)
{
    select(8, {kAll});
    EXPECT_EQ(run(0), (std::vector<uint16_t>{10, 11, 12}));
    size_t asked = 0;
    for (const HbaRequest& r : sent())
        if (r.cmd.cmdType == 8) {
            ++asked;
            EXPECT_EQ(r.cmd.dataSize, 2048u);
            EXPECT_EQ(r.deviceField(), 8);
        }
    EXPECT_EQ(asked, 1u);
}

TEST_F(HbaDriveList, UnknownEnclosureAndMissingSlot)
{
    select(8, {1, 5});
    option(cur::TOKEN_OBJ_ENCLOSURE, 9);
    // The last enclosure's failure is the result.
    EXPECT_EQ(run(0x820C), (std::vector<uint16_t>{11}));
    EXPECT_EQ(rows(),
              R"([{"Drive":"/c1/e8/s5","Status":"Failure","ErrCd":-1,"ErrMsg":"Drive not found"},)"
              R"({"Drive":"/c1/e9/s1","Status":"Failure","ErrCd":-1,"ErrMsg":"Enclosure 9 not found"}])");
}

TEST_F(HbaDriveList, UnknownEnclosureAloneSelectsNothing)
{
    select(9, {kAll});
    EXPECT_TRUE(run(-1).empty());
    EXPECT_EQ(description(), "No drive found!");
    EXPECT_NE(printed.find("/c1/e9/sall"), std::string::npos);
    EXPECT_NE(printed.find("Enclosure 9 not found"), std::string::npos);
}

TEST_F(HbaDriveList, AllEnclosures)
{
    enclosures = {8, 20};
    drives.push_back({21, 20, 1});
    select(kAll, {kAll});
    EXPECT_EQ(run(0), (std::vector<uint16_t>{10, 11, 12, 21}));
    root.details().Clear();
    cmd->getKeyValueList()->clear();
    options.clear();
    select(kAll, {1, 2});
    EXPECT_EQ(run(0), (std::vector<uint16_t>{11, 12, 21}));
    EXPECT_EQ(rows(), R"([{"Drive":"/c1/e20/s2","Status":"Failure","ErrCd":-1,"ErrMsg":"Drive not found"}])");
}

TEST_F(HbaDriveList, AllEnclosuresWithoutEnclosures)
{
    enclosures.clear();
    select(kAll, {kAll});
    EXPECT_TRUE(run(-1).empty());
    EXPECT_EQ(description(), "No Enclosure found.");
}

TEST_F(HbaDriveList, ListsThatCannotBeReadOrHoldNoDrive)
{
    select(kNone, {kAll});
    listStatus = 0x800A;
    EXPECT_EQ(run(125), std::vector<uint16_t>{});
    listStatus = 0;
    enclListStatus = 0x800A;
    EXPECT_EQ(run(126), std::vector<uint16_t>{});
    enclListStatus = 0;
    drives.clear();
    EXPECT_EQ(run(-1), std::vector<uint16_t>{});
    EXPECT_EQ(printed, "");
}

// The drive information a selection reads afterwards is fresh.
TEST_F(HbaDriveList, TheDriveInformationCacheIsEmptied)
{
    ITUtils::pdInfoCache()->add(_ZR_PD_INFO{});
    select(kNone, {kAll});
    run(0);
    EXPECT_EQ(ITUtils::pdInfoCache()->getCount(), 0);
}

}  // namespace
