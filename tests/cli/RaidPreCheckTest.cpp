// The check of a RAID controller before each run: the RAID manager, the
// controller information, the snapshot, the OEM code and the compatibility
// versions, over a stand-in RAID data object.
#include <gtest/gtest.h>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "tests/model/ModelFakes.h"
#include "tests/transport/CaptureDp.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/HlItController.h"

namespace {

// A RAID controller wrapper that runs only the check.
struct CheckOnly : ZorOriHwrCpController {
    CheckOnly(Controller* c, CmdObject* cmd) : CpController(c, cmd), ZorOriHwrCpController(c, cmd) {}
    int check() { return checkRaidController(); }
};

class RaidPreCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeRmDataCreator::setup() = [this](FakeRmData& d) {
            d.adapterState = adapter;
            d.cfgStatus = cfgStatus;
        };
        FakeRmDataCreator::install();
        commandSettings().ctrlMode3 = false;
        setOutputFormat(kOutputText);
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }
    void TearDown() override
    {
        RaidManager::releaseAll();
        FakeRmDataCreator::uninstall();
        commandSettings().ctrlMode3 = false;
        Resource::getInstance()->setMode(0);
    }
    int run(std::string* out = nullptr)
    {
        auto* cmd = new CmdObject;
        cmd->setControllerNumber(0);
        CheckOnly wrapper(&capture.controller, cmd);
        testing::internal::CaptureStdout();
        int rc = wrapper.check();
        std::string text = testing::internal::GetCapturedStdout();
        if (out)
            *out = text;
        return rc;
    }
    FakeAdapterState adapter;
    int cfgStatus = 0;
    CaptureController capture;
};

TEST_F(RaidPreCheck, PassesAndReadsTheControllerOnce)
{
    std::string out;
    EXPECT_EQ(run(&out), 0);
    EXPECT_EQ(out, "");
    // One controller-information request; the snapshot was rebuilt.
    ASSERT_EQ(CaptureDp::calls().size(), 1u);
    EXPECT_EQ(u32At(CaptureDp::calls()[0].data, 4), ZR_DCMD_CTRL_GET_INFO);
    EXPECT_EQ(FakeRmDataCreator::last()->calls["initialize"], 1);
    EXPECT_EQ(adapter.oemCalls, 0);
    EXPECT_FALSE(commandSettings().ctrlMode3);
}

TEST_F(RaidPreCheck, OemThreeSelectsTheThirdTerminology)
{
    adapter.oem = 3;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(commandSettings().ctrlMode3);
    EXPECT_EQ(Resource::getInstance()->getMode(), 3u);
}

TEST_F(RaidPreCheck, FirmwareNeedingANewerApplicationIsRefused)
{
    adapter.fwForward = 1;
    std::string out;
    EXPECT_EQ(run(&out), -1);
    EXPECT_EQ(out,
              "Adapter #0: Please Update Application.\nFirmware Forward Compatibility Version:1\n"
              "Application Forward Compatibility Version:0\n");
}

TEST_F(RaidPreCheck, FailedInformationRequestIsBusy)
{
    CaptureDp::answer() = [](LibCommand&) { return 0x8003u; };
    EXPECT_EQ(run(), 250);
    EXPECT_EQ(FakeRmDataCreator::last()->calls["initialize"], 0);
}

// A refused read while the snapshot is rebuilt prints a failure block.
TEST_F(RaidPreCheck, RefusedSnapshotReadIsNeverSilent)
{
    cfgStatus = 0x0C;
    std::string out;
    EXPECT_EQ(run(&out), 0x0C);
    EXPECT_NE(out.find("Failure"), std::string::npos) << out;
    EXPECT_NE(out.find("Controller"), std::string::npos) << out;
}

TEST(RaidPreCheckHba, AnHbaIsNotChecked)
{
    HlItCtrlId id(5, 0, 0, 0, 0, 0, 0);
    HlItController hba(&id);
    CaptureDp dp;
    hba.addDataProvider(&dp);
    auto* cmd = new CmdObject;
    ITCpController wrapper(&hba, cmd);
    testing::internal::CaptureStdout();
    wrapper.execute();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(CaptureDp::calls().empty());
}

}  // namespace
