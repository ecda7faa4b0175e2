// Hot spares taken out of the state file and put back, as the simulated
// firmware finds them at its start: away, a spare is in none of its
// answers; back, it is a spare again only with restore-hot-spare-on-insert
// on and an entry that still serves, else unconfigured good. The delete of
// an array takes it from every spare entry, those of spares away or
// rebuilding too.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

constexpr uint32_t kCtrl = 0;
constexpr uint16_t kOffline = 0x10;

class SimLeftSpares : public DefaultSimTest {
public:
    // The device ids of the spares the configuration read lists.
    std::vector<uint16_t> listedSpares()
    {
        std::vector<uint8_t> head(kZrConfigReadSize);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, head.data(), kZrConfigReadSize, HL_DIR_READ, {1}), 0u);
        ZR_CONFIG_DATA header{};
        std::memcpy(&header, head.data(), sizeof header);
        std::vector<uint8_t> record(header.size);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, record.data(), header.size, HL_DIR_READ, {1}), 0u);
        const uint8_t* at = record.data() + kZrConfigHeaderSize + header.arrayCount * header.arraySize +
                            header.logDrvCount * header.logDrvSize;
        std::vector<uint16_t> ids;
        for (uint16_t i = 0; i < header.sparesCount; ++i, at += sizeof(ZR_SPARE)) {
            ZR_SPARE spare;
            std::memcpy(&spare, at, sizeof spare);
            ids.push_back(spare.deviceId);
        }
        return ids;
    }
    // The spare entry of drive 5 (null: none).
    json spare5() const
    {
        json spares = controller()["spares"];
        for (const json& s : spares)
            if (s["deviceId"] == 5)
                return s;
        return json();
    }
    uint32_t deleteVd1() { return lib.dcmd(kCtrl, ZR_DCMD_LD_DELETE, nullptr, 0, HL_DIR_NONE, {1, 0, 2, 0}); }
    uint32_t clearConfig() { return lib.dcmd(kCtrl, ZR_DCMD_CFG_CLEAR, nullptr, 0, HL_DIR_NONE, {1}); }
    // Drive 5 as it is kept while away.
    json& kept5()
    {
        for (json& d : kept)
            if (d["deviceId"] == 5)
                return d;
        throw std::out_of_range("drive 5 is not away");
    }
};

struct ComeBackCase {
    const char* name;
    bool restore;
    // Drive 5's spare entry (the default's: global).
    json entry;
    // What the firmware does while the spare is away.
    std::function<void(SimLeftSpares&)> meanwhile;
    // Drive 5's state once back, and the arrays of its entry (null: none).
    const char* state;
    json arrays;
};

void PrintTo(const ComeBackCase& c, std::ostream* out) { *out << c.name; }

const json kGlobal = {{"deviceId", 5}, {"type", "global"}};
const json kForBoth = {{"deviceId", 5}, {"type", "dedicated"}, {"arrays", {0, 1}}};
const json kForOne = {{"deviceId", 5}, {"type", "dedicated"}, {"arrays", {1}}};

class SpareComesBack : public SimLeftSpares, public testing::WithParamInterface<ComeBackCase> {};

TEST_P(SpareComesBack, AsTheRestorePropertyAndItsEntrySay)
{
    const ComeBackCase& c = GetParam();
    start([&](json& controller) {
        // Drives 3 and 4 like drives 0-2, so that spare 5 fits both arrays.
        for (int id : {3, 4})
            controller["drives"][id].update({{"interface", "SAS"},
                                             {"media", "HDD"},
                                             {"sizeBlocks", controller["drives"][0]["sizeBlocks"]}});
        controller["spares"] = json::array({c.entry});
        controller["properties"]["restoreHotSpareOnInsert"] = c.restore ? 1 : 0;
    });
    ASSERT_EQ(listedSpares(), std::vector<uint16_t>{5});
    takeOut({5});
    // Away, it is in no answer, but the firmware keeps its entry.
    EXPECT_EQ(listedSpares(), std::vector<uint16_t>{});
    EXPECT_EQ(spare5().value("left", false), true);
    if (c.meanwhile)
        c.meanwhile(*this);
    putBack({5});
    EXPECT_EQ(drive(5)["state"], c.state);
    json entry = spare5();
    if (c.arrays.is_null()) {
        EXPECT_TRUE(entry.is_null()) << entry;
        EXPECT_EQ(listedSpares(), std::vector<uint16_t>{});
    } else {
        EXPECT_FALSE(entry.contains("left")) << entry;
        EXPECT_EQ(entry.value("arrays", json::array()), c.arrays);
        EXPECT_EQ(listedSpares(), std::vector<uint16_t>{5});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpareComesBack,
    testing::Values(ComeBackCase{"RestoreOff", false, kGlobal, {}, "UGood", json()},
                    ComeBackCase{"RestoreOn", true, kGlobal, {}, "HotSpare", json::array()},
                    ComeBackCase{"DedicatedRestored", true, kForOne, {}, "HotSpare", {1}},
                    // A dedicated spare serves only arrays it fits.
                    ComeBackCase{"DedicatedNoLongerFits", true, kForOne,
                                 [](SimLeftSpares& t) { t.kept5()["blockSize"] = 4096; }, "UGood", json()},
                    // A clear ends every entry: the drive that comes back as a hot
                    // spare has none.
                    ComeBackCase{"ConfigurationCleared", true, kGlobal,
                                 [](SimLeftSpares& t) {
                                     EXPECT_EQ(t.clearConfig(), 0u);
                                     EXPECT_TRUE(t.spare5().is_null());
                                 },
                                 "UGood", json()},
                    // The delete of its only array ends a dedicated entry, of another
                    // leaves it the arrays still there.
                    ComeBackCase{"OnlyArrayDeleted", true, kForOne,
                                 [](SimLeftSpares& t) {
                                     EXPECT_EQ(t.deleteVd1(), 0u);
                                     EXPECT_TRUE(t.spare5().is_null());
                                 },
                                 "UGood", json()},
                    ComeBackCase{"OneOfItsArraysDeleted",
                                 true,
                                 kForBoth,
                                 [](SimLeftSpares& t) {
                                     EXPECT_EQ(t.deleteVd1(), 0u);
                                     EXPECT_EQ(t.spare5()["arrays"], json({0}));
                                 },
                                 "HotSpare",
                                 {0}}),
    [](const testing::TestParamInfo<ComeBackCase>& info) { return std::string(info.param.name); });

// Whatever brought it there, no drive is a hot spare without its entry.
TEST_F(SimLeftSpares, AHotSpareWithoutItsEntryIsUnconfiguredGood)
{
    start([](json& c) { c["spares"] = json::array(); });
    EXPECT_EQ(drive(5)["state"], "UGood");
    json events = controller()["events"];
    EXPECT_EQ(events.back()["description"],
              "State change on PD 05(e0xfc/s5) from HOT SPARE(2) to UNCONFIGURED_GOOD(0)");
}

// Spare 5, dedicated to both arrays, rebuilds drive 1's row of array 0;
// VD 1 goes meanwhile. The entry it goes back to, should the rebuild fail,
// names array 0 alone, so a later array of reference 1 is none of its.
TEST_F(SimLeftSpares, ARebuildingSparesEntryLosesTheArraysThatGo)
{
    start([](json& c) { c["spares"] = json::array({kForBoth}); });
    std::vector<uint8_t> offline = {1, 0, 3, 0, kOffline, 0};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, offline), 0u);
    ASSERT_EQ(drive(5)["state"], "Rbld");
    ASSERT_EQ(drive(5)["spareBeforeRebuild"]["arrays"], json({0, 1}));
    ASSERT_EQ(deleteVd1(), 0u);
    EXPECT_EQ(drive(5)["spareBeforeRebuild"]["arrays"], json({0}));
}

}  // namespace
