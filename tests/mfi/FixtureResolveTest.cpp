// Test fixtures that edit another: the bundled default topology or a file
// beside them, read as the end-to-end runner reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/transport/SimFixture.h"

namespace {

TEST(FixtureResolve, EditsOfTheDefaultAndOfAFileBeside)
{
    nlohmann::json base = nlohmann::json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY));
    nlohmann::json jbod = resolveFixture(std::string(MFI_E2E_TOPOLOGIES) + "/jbod-mbr.json");
    EXPECT_EQ(jbod["controllers"].size(), base["controllers"].size());
    EXPECT_EQ(jbod["controllers"][0]["drives"][6]["state"], "JBOD");
    EXPECT_EQ(jbod["controllers"][0]["drives"][5], base["controllers"][0]["drives"][5]);

    // Two levels down, with entries removed.
    nlohmann::json six = resolveFixture(std::string(MFI_E2E_TOPOLOGIES) + "/auto-six-no-parity.json");
    EXPECT_EQ(six["controllers"][0]["drives"].size(), 6u);
    EXPECT_EQ(six["controllers"][0]["drives"][3]["media"], "HDD");
    EXPECT_FALSE(six.contains("extends"));
}

}  // namespace
