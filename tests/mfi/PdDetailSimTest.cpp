// The detailed report of each kind of drive, read from the simulated
// library: a SAS HDD, a SATA SSD attached directly, a SATA drive behind a
// bridge, an NVMe drive, a tape and a drive in no enclosure. The documents
// are compared with golden files (UPDATE_GOLDEN=1 rewrites them); numbers a
// text output shows in hexadecimal carry "hex", wrapped texts "wrap".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "DocJson.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "tests/transport/Discovered.h"
#include "tests/transport/SimFixture.h"
#include "transport/SystemVmware.h"

namespace {

struct LibraryInBuild {
    LibraryInBuild() { SystemVmware::setProgramDirectoryForTests(HOSTLINK_DIR); }
};

struct Found : LibraryInBuild, Discovered {
    ~Found() override { RaidManager::releaseAll(); }
};

void checkDetail(uint16_t deviceId, const std::string& golden)
{
    SimState sim(MFI_DRIVE_KINDS);
    Found found;
    ASSERT_TRUE(found.controllers && found.controllers->getCount() > 0);
    // The fan-out numbers the controllers; /c0 here.
    found.controller(0)->getControllerId()->setIndex(0);
    RaidManager* manager = RaidManager::getInstance(found.controller(0));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->initialize(), 0);
    PhysicalDevice* pd = manager->getPd(deviceId);
    ASSERT_NE(pd, nullptr);
    json::Object out;
    ASSERT_EQ(pd->PdInfoDetail(out), 0);
    std::string actual = docJson(out).dump(2) + "\n";

    std::string path = std::string(MFI_GOLDEN_DIR) + "/" + golden;
    const char* update = getenv("UPDATE_GOLDEN");
    if (update && *update && std::string(update) != "0") {
        std::ofstream(path) << actual;
        return;
    }
    std::stringstream expected;
    expected << std::ifstream(path).rdbuf();
    EXPECT_EQ(actual, expected.str()) << path;
    // No request of the report is one the firmware does not know.
    for (const std::string& line : sim.traceLines())
        EXPECT_EQ(line.find("status=0x2 "), std::string::npos) << line;
}

TEST(PdDetailSim, SasHdd) { checkDetail(0, "detail-sas-hdd.json"); }
TEST(PdDetailSim, SataSsdAttachedDirectly) { checkDetail(1, "detail-sata-ssd.json"); }
TEST(PdDetailSim, SataBehindABridge) { checkDetail(2, "detail-sata-bridged.json"); }
TEST(PdDetailSim, Nvme) { checkDetail(3, "detail-nvme.json"); }
TEST(PdDetailSim, Tape) { checkDetail(4, "detail-tape.json"); }
TEST(PdDetailSim, DriveInNoEnclosure) { checkDetail(5, "detail-no-enclosure.json"); }

}  // namespace
