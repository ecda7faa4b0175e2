// The delete config form over a scripted firmware: a clear the operating
// system did not release is a failure, as a single delete's row says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "commands/raid/vd/CpDelVD.h"
#include "grammar/Tokens.h"
#include "model/RaidManager.h"
#include "tests/mfi/ScriptedFirmware.h"
#include "transport/ExpLd.h"

namespace {

// Runs the clear of a whole configuration against scripted firmware and checks its status, its
// text and the requests sent. The fixture is itself a CpDelVD, so it can call process_vall and
// read the inherited results directly. The manager and the exposure check are global, so SetUp
// installs them and TearDown takes them back after each test.
class RefusingExposure : public HlExpLd {
public:
    int checkConfigChange(Controller*, uint16_t, int) override { return 1; }
};

class DeleteConfig : public ::testing::Test, public CpDelVD {
protected:
    void SetUp() override
    {
        rootRaidManager = RaidManager::getInstance(fw.controller());
        ASSERT_NE(rootRaidManager, nullptr);
        rootRaidManager->initialize();
        rootOutputDone = false;
        rootErrorCode = 0;
        options.emplace_back(std::make_unique<KeyValue>(cur::TOKEN_CONFIG, ""));
        cmd.getKeyValueList()->pushBack(options.back().get());
    }
    void TearDown() override
    {
        // Done in every case, because a replacement is a local of the test body and is already
        // gone by now.
        HlExpLd::replaceForTests(nullptr);
        // Cleared before releaseAll, so the shared pointer never refers to a released manager.
        rootRaidManager = nullptr;
        RaidManager::releaseAll();
    }
    int run()
    {
        KeyValueListHandle handle(&cmd);
        // The capture ends before any expectation runs, so failure messages still reach the
        // console.
        testing::internal::CaptureStdout();
        int status = process_vall(handle);
        printed = testing::internal::GetCapturedStdout();
        return status;
    }

    ScriptedFirmware fw;
    CmdObject cmd;
    std::vector<std::unique_ptr<KeyValue>> options;
    std::string printed;
};

TEST_F(DeleteConfig, ClearedButNotReleasedIsAFailure)
{
    RefusingExposure refusing;
    HlExpLd::replaceForTests(&refusing);
    EXPECT_EQ(run(), -2);
    EXPECT_EQ(*description, "Failed disassociating VD from OS");
    EXPECT_TRUE(rootOutputDone);
    // The clear was sent, so the failure is found afterwards and the configuration is already gone
    // when -2 is returned.
    EXPECT_EQ(fw.sent(ZR_DCMD_CFG_CLEAR).size(), 1u);
}

TEST_F(DeleteConfig, ACacheStillInUseAsksForForce)
{
    fw.refuse(ZR_DCMD_CFG_CLEAR, 102);
    // The firmware's status comes back unchanged, while the advice to use force travels in the
    // response data, apart from the description.
    EXPECT_EQ(run(), 102);
    EXPECT_EQ(*description, "LD Cached data is present on a (this) SSCD");
    auto note = responseData->Find(json::kLegacyMessage);
    ASSERT_NE(note, responseData->End());
    EXPECT_EQ(static_cast<const json::String&>(note->element).Value(), "Please use 'force' option");
}

TEST_F(DeleteConfig, WithoutDrivesTheClearNeedsNoOsCheck)
{
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(*description, "Configuration cleared successfully");
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_GET_INFO).empty());
}

}  // namespace
