// The drive show command's forms over stand-in drives attached without an
// enclosure: what each form adds per drive, the overall status and the
// descriptions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/drive/ShowDriveCp.h"
#include "grammar/Tokens.h"
#include "json/PrintDocument.h"
#include "tests/model/ModelFakes.h"

namespace {

// A drive with the answers the forms ask for.
struct ShowPdState {
    int detailStatus = 0;
    bool globalSpare = false;
    int pohStatus = 0;
    uint64_t hours = 0;
    std::string pohMessage = "";
    int keyStatus = 0;
    std::string keyId = "";
    int briefStatus = 0;
    int vdStatus = -1;
};

class ShowPd : public FakePd {
public:
    ShowPd(FakePdState s, ShowPdState t, Controller* c) : FakePd(s, c), t(std::move(t)) {}
    ShowPdState t;

    int PdInfoDetail(json::Object& out) override
    {
        if (t.detailStatus != 0)
            return t.detailStatus;
        out["Drive /c0/s" + std::to_string(s.slot) + " - Detailed Information"] = json::Object();
        return 0;
    }
    bool isGlobalHSP() override { return t.globalSpare; }
    bool isDedicatedHSP() override { return false; }
    int getPDPowerOnHours(uint64_t* hours, std::string& message, uint8_t) override
    {
        message = t.pohMessage;
        if (t.pohStatus == 0)
            *hours = t.hours;
        return t.pohStatus;
    }
    int getKeyID(std::string& id) override
    {
        id = t.keyId;
        return t.keyStatus;
    }
    int PdInfoBrief(json::Object& row) override
    {
        row["DID"] = json::Signed(s.deviceId);
        return t.briefStatus;
    }
    std::string getJbodLegend() override { return "JBOD legend\n"; }
    std::string getPdLegend() override { return "drive legend\n"; }
    int getPdVdConfig(VirtualDisk**) override { return t.vdStatus; }
};

struct Drive {
    FakePdState s;
    ShowPdState t;
};

class ShowDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeRmDataCreator::setup() = [this](FakeRmData& d) {
            d.adapterState = adapter;
            d.adapterStatus = adapterStatus;
            for (const Drive& drive : drives) {
                auto* pd = new PhysicalDevice(new ShowPd(drive.s, drive.t, &c.controller), &c.controller);
                d.drives->add(pd);
                d.uncfg.push_back(pd);
            }
        };
        FakeRmDataCreator::install();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        option(cur::TOKEN_OBJ_ENCLOSURE, 65535);
    }
    void TearDown() override
    {
        NXCliRootCp::rootRaidManager = nullptr;
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
        setOutputFormat(kOutputText);
    }
    void option(int key, int value) { option(key, std::to_string(value)); }
    void option(int key, const std::string& value)
    {
        options.emplace_back(std::make_unique<KeyValue>(key, value));
        cmd.getKeyValueList()->pushBack(options.back().get());
    }
    void slots(std::initializer_list<int> list)
    {
        for (int slot : list)
            option(cur::TOKEN_OBJ_SLOT, slot);
    }

    // Runs the command as the root processor would and parses its block.
    nlohmann::json run(int format = kOutputJson)
    {
        setOutputFormat(format);
        int initialized = RaidManager::getInstance(&c.controller)->initialize();
        if (adapterStatus == 0) {
            EXPECT_EQ(initialized, 0);
        }
        NXCliRootCp::rootCtrlNumber = 0;
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootNoController = false;
        SharedResultParts& parts = sharedResultParts();
        parts.detailedStatus.Clear();
        parts.responseArray.Clear();
        parts.responseData.Clear();
        parts.description.clear();
        CpController controller(&c.controller, nullptr);
        ShowDriveCp processor;
        testing::internal::CaptureStdout();
        result = processor.process(&controller, &cmd);
        text = testing::internal::GetCapturedStdout();
        if (format != kOutputJson)
            return {};
        return nlohmann::json::parse(text)["Controllers"][0];
    }

    std::vector<Drive> drives;
    FakeAdapterState adapter;
    int adapterStatus = 0;
    FakeController c;
    CmdObject cmd;
    std::vector<std::unique_ptr<KeyValue>> options;
    int result = 0;
    std::string text;
};

FakePdState at(uint16_t id, uint8_t slot, uint16_t state = 0x18)
{
    return {.deviceId = id, .enclId = 65535, .slot = slot, .fwState = state};
}

TEST_F(ShowDrive, FormsAreTriedInOrder)
{
    struct Case {
        std::vector<int> keys;
        ShowDriveCp::Form form;
    };
    const Case cases[] = {
        {{cur::TOKEN_JBOD, cur::TOKEN_ALL}, ShowDriveCp::Form::All},
        {{cur::TOKEN_KEYID, cur::TOKEN_POH}, ShowDriveCp::Form::Poh},
        {{cur::TOKEN_JBOD, cur::TOKEN_KEYID}, ShowDriveCp::Form::KeyId},
        {{cur::TOKEN_JBOD}, ShowDriveCp::Form::Jbod},
        {{}, ShowDriveCp::Form::Table},
    };
    for (const Case& k : cases) {
        CmdObject one;
        std::vector<std::unique_ptr<KeyValue>> kept;
        for (int key : k.keys) {
            kept.emplace_back(std::make_unique<KeyValue>(key, ""));
            one.getKeyValueList()->pushBack(kept.back().get());
        }
        EXPECT_EQ(ShowDriveCp::formOf(&one), k.form);
    }
}

TEST(ShowDriveStatus, NoFailureReadsAsSuccess)
{
    EXPECT_EQ(ShowDriveCp::overallStatus(0), 0);
    EXPECT_EQ(ShowDriveCp::overallStatus(-1), 255);
    EXPECT_EQ(ShowDriveCp::overallStatus(0x2D), 0x2D);
    EXPECT_EQ(ShowDriveCp::overallStatus(0x12D), 0x2D);
    EXPECT_EQ(ShowDriveCp::overallStatus(0x100), 255);
    EXPECT_EQ(ShowDriveCp::overallStatus(0x8000), 255);
}

TEST_F(ShowDrive, TableOfTheSelectedDrives)
{
    drives = {{at(4, 4), {}}, {at(2, 2), {}}};
    slots({2, 4});
    nlohmann::json out = run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out["Command Status"]["Description"], "Show Drive Information Succeeded.");
    EXPECT_FALSE(out["Command Status"].contains("Detailed Status"));
    const auto& rows = out["Response Data"]["Drive Information"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["DID"], 2);
    EXPECT_EQ(rows[1]["DID"], 4);
}

// A missing slot fails the command but the others are still shown.
TEST_F(ShowDrive, MissingDriveFailsTheCommand)
{
    drives = {{at(4, 4), {}}};
    slots({4, 9});
    nlohmann::json out = run();
    EXPECT_EQ(result, 255);
    EXPECT_EQ(out["Command Status"]["Status"], "Failure");
    EXPECT_EQ(out["Command Status"]["Description"], "Show Drive Information Failed.");
    const auto& details = out["Command Status"]["Detailed Status"];
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0]["Drive"], "/c0/s9");
    EXPECT_EQ(details[0]["ErrMsg"], "Drive not found");
    EXPECT_EQ(details[1]["Drive"], "/c0/s4");
    EXPECT_EQ(out["Response Data"]["Drive Information"].size(), 1u);
}

// The expansion's own "No drive found!" block is what is printed, and the
// exit code follows it.
TEST_F(ShowDrive, EmptySelectionPrintsTheExpansionsBlock)
{
    drives = {{at(4, 4), {}}};
    slots({9});
    nlohmann::json out = run();
    EXPECT_EQ(out["Command Status"]["Status"], "Failure");
    EXPECT_EQ(out["Command Status"]["Description"], "No drive found!");
    EXPECT_NE(result, 0);
}

TEST_F(ShowDrive, DetailOfASpareAddsItsSection)
{
    drives = {{at(1, 1), {}}, {at(5, 5, 0x02), {.globalSpare = true}}};
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    option(cur::TOKEN_ALL, "");
    nlohmann::json out = run();
    EXPECT_EQ(result, 0);
    std::vector<std::string> names;
    for (auto& [name, value] : out["Response Data"].items())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Drive /c0/s1 - Detailed Information",
                                               "Drive /c0/s5 - Detailed Information",
                                               "Drive /c0/s5 Hot Spare Information"}));
}

// A drive whose detail fails carries its code; the others are still shown,
// and the last failure is the command's status.
TEST_F(ShowDrive, FailingDetailKeepsGoing)
{
    drives = {{at(1, 1), {.detailStatus = 0x100}}, {at(2, 2), {}}};
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    option(cur::TOKEN_ALL, "");
    nlohmann::json out = run();
    EXPECT_EQ(result, 255);
    const auto& details = out["Command Status"]["Detailed Status"];
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0]["ErrCd"], 256);
    EXPECT_EQ(details[1]["ErrCd"], 0);
    EXPECT_TRUE(out["Response Data"].contains("Drive /c0/s2 - Detailed Information"));
}

TEST_F(ShowDrive, PowerOnHours)
{
    drives = {{at(1, 1), {.hours = 1234}},
              {at(2, 2), {.pohStatus = -1, .pohMessage = "Self test failed on the drive"}},
              {at(3, 3), {.pohStatus = 0x0C}}};
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    option(cur::TOKEN_POH, "");
    nlohmann::json out = run();
    EXPECT_EQ(result, 0x0C);
    EXPECT_EQ(out["Command Status"]["Description"], "Show Drive's Accumulated power on hours Info Failed.");
    EXPECT_EQ(out["Response Data"], nlohmann::json::parse(R"([{"Drive-ID":"/c0/s1","POH":1234}])"));
    const auto& details = out["Command Status"]["Detailed Status"];
    EXPECT_EQ(details[1]["ErrMsg"], "Self test failed on the drive");
    EXPECT_EQ(details[2]["ErrMsg"], "device does not exist");
    EXPECT_EQ(text.find("Starting self test"), std::string::npos) << "no notice under J";
}

TEST_F(ShowDrive, SelfTestNoticeOncePerDriveInText)
{
    drives = {{at(1, 1), {}}, {at(2, 2), {}}};
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    option(cur::TOKEN_POH, "");
    run(kOutputText);
    size_t first = text.find("Starting self test and retrieving POH of the drive.Please wait..\n\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("Starting self test", first + 1), std::string::npos);

    // ignoreselftest never prints it.
    option(cur::TOKEN_IGNORESELFTEST, "");
    RaidManager::releaseAll();
    run(kOutputText);
    EXPECT_EQ(text.find("Starting self test"), std::string::npos);
}

TEST_F(ShowDrive, KeyIdNeedsSecurityBeforeAnyDriveIsLooked)
{
    drives = {{at(1, 1), {.keyId = "key-1"}}};
    slots({9});
    option(cur::TOKEN_KEYID, "");
    nlohmann::json out = run();
    EXPECT_NE(result, 0);
    EXPECT_EQ(out["Command Status"]["Description"], "On Controller 0, Security is disabled.");
    EXPECT_FALSE(out["Command Status"].contains("Detailed Status"));
}

// Without the controller's adapter the security state is unknown: refused
// as when security is off.
TEST_F(ShowDrive, KeyIdWithoutAdapterIsRefused)
{
    drives = {{at(1, 1), {.keyId = "key-1"}}};
    adapterStatus = -1;
    slots({1});
    option(cur::TOKEN_KEYID, "");
    nlohmann::json out = run();
    EXPECT_NE(result, 0);
    EXPECT_EQ(out["Command Status"]["Description"], "On Controller 0, Security is disabled.");
    EXPECT_FALSE(out.contains("Response Data"));
}

TEST_F(ShowDrive, JbodOfExplicitNonJbodSlotFails)
{
    drives = {{at(1, 1), {}}};
    slots({1});
    option(cur::TOKEN_JBOD, "0");
    nlohmann::json out = run();
    EXPECT_EQ(result, 255);
    EXPECT_EQ(out["Command Status"]["Description"], "No JBODs have been configured");
    EXPECT_EQ(out["Command Status"]["Detailed Status"][0]["ErrMsg"], "Drive is not a JBOD");
}

TEST_F(ShowDrive, JbodOfAllSlotsSkipsOthersAndListsJbods)
{
    drives = {{at(1, 1), {}}, {at(2, 2, 0x40), {}}};
    option(cur::TOKEN_OBJ_SLOT, cur::TOKEN_OBJ_ALL);
    option(cur::TOKEN_JBOD, "0");
    nlohmann::json out = run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out["Command Status"]["Description"], "Show JBOD Information Succeeded.");
    EXPECT_EQ(out["Response Data"]["JBOD List"], nlohmann::json::parse(R"([{"DID":2}])"));

    drives = {{at(1, 1), {}}};
    RaidManager::releaseAll();
    nlohmann::json none = run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(none["Command Status"]["Description"], "No JBODs have been configured");
}

// An EPD whose virtual drive cannot be found gets a failure row.
TEST_F(ShowDrive, EpdWithoutItsVirtualDrive)
{
    FakePdState epd = at(3, 3, 0x00);
    epd.epd = 1;
    drives = {{epd, {}}};
    slots({3});
    option(cur::TOKEN_JBOD, "1");
    nlohmann::json out = run();
    EXPECT_EQ(result, 255);
    EXPECT_EQ(out["Command Status"]["Detailed Status"][0]["ErrMsg"], "Failed to get JBOD Information");
}

}  // namespace
