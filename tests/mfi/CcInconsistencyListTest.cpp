// The consistency-check inconsistencies of the event log over the simulated
// controller: the every-drive branch, which no command line can reach, walks
// the virtual drives in target-id order; a drive by number shows its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SimRaid.h"
#include "base/CmdObject.h"
#include "cli/CpController.h"
#include "cli/OsCtPrint.h"
#include "commands/raid/events/SwEvtCp.h"
#include "grammar/Tokens.h"

namespace {

std::string inconsistencies(SimRaid& sim, const std::string& vd)
{
    auto* cmd = new CmdObject;
    cmd->setControllerNumber(0);
    KeyValue option(cur::TOKEN_OBJ_VD, vd);
    cmd->getKeyValueList()->pushBack(&option);
    ZorOriHwrCpController controller(sim.controller(0), cmd);
    SwEvtCp processor;
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    testing::internal::CaptureStdout();
    EXPECT_EQ(processor.handleGetCCInconSuboption(&controller, cmd), 0);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    cmd->getKeyValueList()->clear();
    return out;
}

TEST(CcInconsistencyList, EveryDriveInTargetIdOrderOrOneByNumber)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    std::string all = inconsistencies(sim, std::to_string(cur::TOKEN_OBJ_ALL));
    size_t vd0 = all.find("Target Id: 0\nStrip: 153");
    size_t vd1 = all.find("Target Id: 1\nStrip: 6699");
    ASSERT_NE(vd0, std::string::npos);
    ASSERT_NE(vd1, std::string::npos);
    EXPECT_LT(vd0, vd1);

    std::string one = inconsistencies(sim, "1");
    EXPECT_NE(one.find("Target Id: 1\nStrip: 6699"), std::string::npos);
    EXPECT_EQ(one.find("Target Id: 0\n"), std::string::npos);
    // A drive the controller does not have shows nothing.
    EXPECT_NE(inconsistencies(sim, "7").find("There are no CC errors logged. \n"), std::string::npos);
}

}  // namespace
