// The reconstruction branch of virtual-drive pause and resume, which the
// command language does not reach: a command put together by hand pauses
// and resumes a running reconstruction through its own request, and a
// failure row carries -1 whatever the firmware said.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/raid/vd/ResumeVdOpCp.h"
#include "commands/raid/vd/SuspendVdOpCp.h"
#include "grammar/Tokens.h"
#include "tests/JsonCells.h"
#include "tests/commands/raid/SimCommand.h"

namespace {

using Json = nlohmann::json;

// /c0/v0 with the migrate key.
class MigrateOnVd0 {
public:
    MigrateOnVd0()
    {
        for (auto [key, value] :
             {std::pair<int, std::string>{cur::TOKEN_OBJ_VD, "0"}, {cur::TOKEN_MIGRATE, ""}}) {
            options.push_back(std::make_unique<KeyValue>(key, value));
            cmd.getKeyValueList()->pushBack(options.back().get());
        }
    }
    CmdObject* get() { return &cmd; }

private:
    std::vector<std::unique_ptr<KeyValue>> options;
    CmdObject cmd;
};

SimRaid reconstructing(const Json& progress)
{
    return SimRaid([&](Json& c) {
        c["flags"].push_back("suspendResumeBgOps");
        c["virtualDrives"][0]["progress"] = progress;
    });
}

long errCode(const json::Object& row)
{
    json::Object::iterator it = row.Find("ErrCd");
    return it == row.End() ? 0 : static_cast<const json::Signed&>(it->element).Value();
}

TEST(VdMigratePause, PausesTheReconstructionThroughItsRequest)
{
    SimRaid sim = reconstructing({{"recon", 30}});
    ASSERT_EQ(sim.status, 0);
    MigrateOnVd0 cmd;
    EXPECT_EQ(SimCommand::run<SuspendVdOpCp>(sim, cmd.get()), 0) << SimCommand::printed();
    EXPECT_EQ(SimCommand::text(), "Pause Migrate Operation Success");
    EXPECT_EQ(sim.requests("opcode=0x03120200 len=0 dir=0 mbox=0x00020000,0x00000000"), 1);
    EXPECT_EQ(sim.requests("opcode=0x03120100"), 0);
    EXPECT_EQ(sim.read()["controllers"][0]["virtualDrives"][0]["progress"]["paused"], Json({"recon"}));
}

TEST(VdMigratePause, ResumesAPausedReconstruction)
{
    SimRaid sim = reconstructing({{"recon", 30}, {"paused", {"recon"}}});
    ASSERT_EQ(sim.status, 0);
    MigrateOnVd0 cmd;
    EXPECT_EQ(SimCommand::run<ResumeVdOpCp>(sim, cmd.get()), 0) << SimCommand::printed();
    EXPECT_EQ(SimCommand::text(), "Resume Migrate Operation Success");
    EXPECT_EQ(sim.requests("opcode=0x03120200 len=0 dir=0 mbox=0x00020000,0x00000001"), 1);
}

TEST(VdMigratePause, AFailedRequestIsARowOfMinusOne)
{
    // Refused by the firmware with a text of its own.
    SimRaid sim = reconstructing({{"recon", 30}});
    ASSERT_EQ(sim.status, 0);
    MigrateOnVd0 resume;
    EXPECT_NE(SimCommand::run<ResumeVdOpCp>(sim, resume.get()), 0);
    ASSERT_EQ(SimCommand::rows().Size(), 1u);
    const json::Object& row = *SimCommand::rows().Begin();
    EXPECT_EQ(cellOf(row, "Operation"), "Migrate");
    EXPECT_EQ(cellOf(row, "ErrMsg"), "device state doesn't support requested command");
    EXPECT_EQ(errCode(row), -1);
}

TEST(VdMigratePause, AStatusWithoutATextNamesTheOperation)
{
    SimRaid sim = reconstructing({{"recon", 30}});
    ASSERT_EQ(sim.status, 0);
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x03120200"}, {"status", 200}});
    MigrateOnVd0 pause;
    EXPECT_NE(SimCommand::run<SuspendVdOpCp>(sim, pause.get()), 0);
    ASSERT_EQ(SimCommand::rows().Size(), 1u);
    const json::Object& row = *SimCommand::rows().Begin();
    EXPECT_EQ(cellOf(row, "ErrMsg"), "Failed to Pause Migrate");
    EXPECT_EQ(errCode(row), -1);
}

}  // namespace
