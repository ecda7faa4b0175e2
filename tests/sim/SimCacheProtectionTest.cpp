// The cache-protection module and the write policy in force: while the
// module is failed or missing (or there is none) a write-back virtual drive
// writes through in every answer, an always-write-back one writes back, and
// the firmware logs the module's change when it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "EventRows.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLdInfo.h"

namespace {

using nlohmann::json;

constexpr uint32_t kCtrl = 0;
// VD 0 is set to write back, VD 1 (set so here) to always write back.
constexpr uint8_t kWriteBack = 0;
constexpr uint8_t kAlwaysWriteBack = 1;

class SimCacheProtection : public DefaultSimTest {
protected:
    void startWith(const Edit& edit = {})
    {
        start([&](json& c) {
            c["virtualDrives"][1]["cache"]["write"] = "AWB";
            if (edit)
                edit(c);
        });
    }
    // The write bits in force as the LD information, the properties and the
    // configuration read give them, which must agree.
    uint8_t writeInForce(uint8_t targetId)
    {
        ZR_LD_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_INFO, &info, sizeof info, HL_DIR_READ, {targetId}), 0u);
        ZR_LD_PROPERTIES properties{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_PROPERTIES, &properties, sizeof properties, HL_DIR_READ,
                           {targetId}),
                  0u);
        // The header first, then the whole record.
        ZR_CONFIG_DATA header{};
        std::vector<uint8_t> config(kZrConfigReadSize);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, config.data(), kZrConfigReadSize, HL_DIR_READ, {1}), 0u);
        std::memcpy(&header, config.data(), sizeof header);
        config.assign(std::max<uint32_t>(header.size, sizeof header), 0);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, config.data(), static_cast<uint32_t>(config.size()),
                           HL_DIR_READ, {1}),
                  0u);
        uint8_t fromConfig = 0xFF;
        size_t at = kZrConfigHeaderSize + size_t{header.arrayCount} * header.arraySize;
        for (uint16_t i = 0; i < header.logDrvCount && at + sizeof(ZR_LD_CONFIG) <= config.size();
             ++i, at += sizeof(ZR_LD_CONFIG)) {
            ZR_LD_CONFIG ld;
            std::memcpy(&ld, config.data() + at, sizeof ld);
            if (ld.properties.ldRef.targetId == targetId)
                fromConfig = ld.properties.currentCachePolicy;
        }
        uint8_t bits = info.properties.currentCachePolicy & ZR_LD_CACHE_WRITE_BITS;
        EXPECT_EQ(properties.currentCachePolicy & ZR_LD_CACHE_WRITE_BITS, bits);
        EXPECT_EQ(fromConfig & ZR_LD_CACHE_WRITE_BITS, bits);
        return bits;
    }
    // The codes of the events logged after seq.
    std::vector<uint32_t> codesAfter(uint64_t seq) const
    {
        std::vector<uint32_t> codes;
        json c = controller();
        for (const json& e : c["events"])
            if (e["seq"].get<uint64_t>() > seq)
                codes.push_back(e["code"].get<uint32_t>());
        return codes;
    }
    uint64_t newest() const { return controller()["events"].back()["seq"].get<uint64_t>(); }
    void setModule(const char* state)
    {
        betweenRuns([&](json& c) { c["cacheProtection"]["state"] = state; });
    }
};

constexpr uint32_t kFailed = ZR_EVT_CODE_BBU_FAILED;
constexpr uint32_t kRemoved = ZR_EVT_CODE_BBU_REMOVED;
constexpr uint32_t kOff = ZR_EVT_CODE_BBU_DISABLED;
constexpr uint32_t kOn = ZR_EVT_CODE_BBU_ENABLED;
constexpr uint32_t kPolicy = ZR_EVT_CODE_LD_POLICY_CHANGE;

TEST_F(SimCacheProtection, OnlyAModuleThatIsWellKeepsWriteBackInForce)
{
    struct Case {
        const char* name;
        std::function<void(json& module, json& controller)> change;
        uint8_t inForce;
        std::vector<uint32_t> logged;
    };
    const Case cases[] = {
        {"Failed", [](json& m, json&) { m["state"] = "Failed"; }, 0, {kFailed, kOff, kPolicy}},
        {"Missing", [](json& m, json&) { m["state"] = "Missing"; }, 0, {kRemoved, kOff, kPolicy}},
        // The log tells nothing of the module: a controller without one
        // never had one.
        {"taken out", [](json&, json& c) { c.erase("cacheProtection"); }, 0, {}},
        {"status bits", [](json& m, json&) { m["fwStatus"] = {"replacePack"}; }, 0, {kFailed, kOff, kPolicy}},
        {"Charging", [](json& m, json&) { m["state"] = "Charging"; }, ZR_LD_CACHE_WRITE_BACK, {}},
        {"Discharging", [](json& m, json&) { m["state"] = "Discharging"; }, ZR_LD_CACHE_WRITE_BACK, {}},
        {"Learning", [](json& m, json&) { m["state"] = "Learning"; }, ZR_LD_CACHE_WRITE_BACK, {}},
        {"Degraded", [](json& m, json&) { m["state"] = "Degraded"; }, ZR_LD_CACHE_WRITE_BACK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (started) {
            EXPECT_EQ(lib.close(), 0u);
        }
        started = false;
        dir.write(json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY)));
        startWith();
        EXPECT_EQ(writeInForce(kWriteBack), ZR_LD_CACHE_WRITE_BACK);
        uint64_t before = newest();
        betweenRuns([&](json& ctrl) { c.change(ctrl["cacheProtection"], ctrl); });
        EXPECT_EQ(writeInForce(kWriteBack), c.inForce);
        EXPECT_EQ(writeInForce(kAlwaysWriteBack), ZR_LD_CACHE_WRITE_BITS);
        EXPECT_EQ(codesAfter(before), c.logged);
        // Noticed once: the next start finds the module as the log left it.
        uint64_t noticed = newest();
        nextRun();
        EXPECT_EQ(newest(), noticed);
    }
}

TEST_F(SimCacheProtection, AModuleWellAgainPutsWriteBackBackInForce)
{
    startWith();
    setModule("Failed");
    uint64_t failed = newest();
    setModule("Missing");
    EXPECT_EQ(codesAfter(failed), std::vector<uint32_t>{kRemoved});
    uint64_t missing = newest();
    setModule("Failed");
    EXPECT_EQ(codesAfter(missing), std::vector<uint32_t>{kFailed});
    EXPECT_EQ(writeInForce(kWriteBack), 0);
    uint64_t back = newest();
    setModule("Optimal");
    EXPECT_EQ(codesAfter(back), (std::vector<uint32_t>{kOn, kPolicy}));
    EXPECT_EQ(writeInForce(kWriteBack), ZR_LD_CACHE_WRITE_BACK);
    // Each event reads as its row, the policy change naming the drive and
    // both policies, its arguments the properties before and after.
    json c = controller();
    for (const json& e : c["events"]) {
        if (e["seq"].get<uint64_t>() > failed) {
            EXPECT_TRUE(readsAsItsRow(e["code"].get<uint32_t>(), e["description"].get<std::string>()))
                << e["description"];
        }
    }
    const json& change = c["events"].back();
    EXPECT_EQ(change["description"], "Policy change on VD 00/0 to WB from WT");
    EXPECT_EQ(change["argType"], ZR_EVT_ARGS_LD_PROP);
    zr_evt_args::LdProperties args{};
    std::vector<uint8_t> bytes(sizeof args);
    std::string hex = change["args"];
    for (size_t i = 0; i < bytes.size() && 2 * i + 1 < hex.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    std::memcpy(&args, bytes.data(), sizeof args);
    EXPECT_EQ(args.ld.targetId, 0);
    EXPECT_EQ(args.previous.currentCachePolicy & ZR_LD_CACHE_WRITE_BITS, 0);
    EXPECT_EQ(args.current.currentCachePolicy & ZR_LD_CACHE_WRITE_BITS, ZR_LD_CACHE_WRITE_BACK);
    EXPECT_EQ(args.current.defaultCachePolicy, args.previous.defaultCachePolicy);
}

// What the log tells of the module decides what the firmware had: without
// a word of it, a controller without a module never had one and one with a
// module had it; once it logged the module, an entry taken out is a module
// removed and one put back a module fitted.
TEST_F(SimCacheProtection, AModuleTakenOutOrFittedIsNoticedByWhatTheLogTellsOfIt)
{
    startWith([](json& c) { c.erase("cacheProtection"); });
    EXPECT_EQ(writeInForce(kWriteBack), 0);
    EXPECT_EQ(writeInForce(kAlwaysWriteBack), ZR_LD_CACHE_WRITE_BITS);
    uint64_t none = newest();
    betweenRuns([](json& c) { c["cacheProtection"] = {{"state", "Optimal"}}; });
    EXPECT_EQ(codesAfter(none), std::vector<uint32_t>{});
    EXPECT_EQ(writeInForce(kWriteBack), ZR_LD_CACHE_WRITE_BACK);
    setModule("Failed");
    uint64_t failed = newest();
    betweenRuns([](json& c) { c.erase("cacheProtection"); });
    EXPECT_EQ(codesAfter(failed), std::vector<uint32_t>{kRemoved});
    EXPECT_EQ(writeInForce(kWriteBack), 0);
    uint64_t removed = newest();
    betweenRuns([](json& c) { c["cacheProtection"] = {{"state", "Charging"}}; });
    EXPECT_EQ(codesAfter(removed),
              (std::vector<uint32_t>{ZR_EVT_CODE_BBU_PRESENT, ZR_EVT_CODE_BBU_CHARGING, kOn, kPolicy}));
    EXPECT_EQ(writeInForce(kWriteBack), ZR_LD_CACHE_WRITE_BACK);
}

// A property write while the module is failed sets write back, which the
// module's return puts in force: no stale policy in force stays behind.
TEST_F(SimCacheProtection, APropertyWriteLeavesThePolicyInForceToTheModule)
{
    startWith([](json& c) { c["virtualDrives"][0]["cache"]["write"] = "WT"; });
    setModule("Failed");
    ZR_LD_PROPERTIES properties{};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_PROPERTIES, &properties, sizeof properties, HL_DIR_READ, {0}),
              0u);
    properties.defaultCachePolicy |= ZR_LD_CACHE_WRITE_BACK;
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_SET_PROPERTIES, &properties, sizeof properties, HL_DIR_WRITE,
                       {0, 0, static_cast<uint8_t>(properties.ldRef.seqNum),
                        static_cast<uint8_t>(properties.ldRef.seqNum >> 8)}),
              0u);
    EXPECT_EQ(writeInForce(kWriteBack), 0);
    setModule("Optimal");
    EXPECT_EQ(writeInForce(kWriteBack), ZR_LD_CACHE_WRITE_BACK);
    EXPECT_FALSE(controller()["virtualDrives"][0]["cache"].contains("currentWrite"));
}

}  // namespace
