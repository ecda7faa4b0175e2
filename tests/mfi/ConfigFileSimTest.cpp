// Saving, clearing and restoring the configuration of the simulated default
// controller: the restore brings back the arrays, virtual drives and spares
// the save wrote, and a file or a controller it does not fit changes
// nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "model/RaidManager.h"
#include "tests/TempDir.h"
#include "tests/mfi/SimRaid.h"

namespace {

using nlohmann::json;

// What a configuration consists of, without sequence numbers.
json layout(const json& controller)
{
    json out = {{"arrays", json::array()}, {"virtualDrives", json::array()}, {"spares", json::array()}};
    for (const json& a : controller["arrays"])
        out["arrays"].push_back({a["ref"], a["drives"]});
    for (const json& v : controller["virtualDrives"])
        out["virtualDrives"].push_back({v["targetId"], v["raidLevel"], v["arrays"], v.value("name", "")});
    for (const json& s : controller["spares"])
        out["spares"].push_back({s["deviceId"], s.value("type", "global")});
    return out;
}

class ConfigFileSim : public TempDirTest {
protected:
    json controller() const { return sim.read()["controllers"][0]; }
    int changingRequests() const
    {
        return sim.requests("opcode=0x04020000") + sim.requests("opcode=0x01020200") +
               sim.requests("opcode=0x04030000");
    }

    SimRaid sim;
    std::string file = sim.directory + "/saved.cfg";
};

TEST_F(ConfigFileSim, SaveClearAndRestoreBringTheConfigurationBack)
{
    ASSERT_EQ(sim.status, 0);
    json before = layout(controller());
    ASSERT_EQ(sim.manager->saveConfiguration(file.c_str()), 0);
    ASSERT_EQ(sim.manager->clearConfiguration(1), 0);
    EXPECT_EQ(layout(controller())["virtualDrives"], json::array());
    ASSERT_EQ(sim.manager->restoreConfiguration(file.c_str()), 0);
    EXPECT_EQ(layout(controller()), before);
    json drives = controller()["drives"];
    EXPECT_EQ(drives[3]["state"], "Onln");
    EXPECT_EQ(drives[5]["state"], "HotSpare");
}

TEST_F(ConfigFileSim, ASecondSaveReplacesTheFirstWhole)
{
    ASSERT_EQ(sim.manager->saveConfiguration(file.c_str()), 0);
    std::string first = readFile(file);
    ASSERT_EQ(sim.manager->clearConfiguration(1), 0);
    sim.manager->initialize();
    ASSERT_EQ(sim.manager->saveConfiguration(file.c_str()), 0);
    std::string second = readFile(file);
    EXPECT_LT(second.size(), first.size());
    // The header alone, and the cache list the controller answered, empty.
    EXPECT_EQ(second.size(), 32u + 152u + 11u);
}

TEST_F(ConfigFileSim, AChangedByteGivesMinusOneAndSendsNothing)
{
    ASSERT_EQ(sim.manager->saveConfiguration(file.c_str()), 0);
    ASSERT_EQ(sim.manager->clearConfiguration(1), 0);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(88 + 32 + 8);
    f.put('\x07');
    f.close();
    json cleared = sim.read();
    int before = changingRequests();
    EXPECT_EQ(sim.manager->restoreConfiguration(file.c_str()), -1);
    EXPECT_EQ(changingRequests(), before);
    EXPECT_EQ(sim.read(), cleared);
}

TEST_F(ConfigFileSim, RestoreOntoAConfiguredControllerIsRefused)
{
    ASSERT_EQ(sim.manager->saveConfiguration(file.c_str()), 0);
    json configured = sim.read();
    // The drives are in use: the firmware refuses the add.
    EXPECT_EQ(sim.manager->restoreConfiguration(file.c_str()), 0x0B);
    EXPECT_EQ(sim.read(), configured);
    EXPECT_EQ(sim.requests("opcode=0x01020200"), 0);
}

}  // namespace
