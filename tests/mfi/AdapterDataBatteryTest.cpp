// The battery operations: the derived state over the masks of each battery
// type, the write-policy change reason, the overall status, the presence
// tests, the gated readings and the auto-learn mode.
#include "AdapterDataFixture.h"
#include "records/mfi/ZrStatus.h"

namespace {

class AdapterDataBattery : public AdapterDataTest {
protected:
    AdapterDataBattery() { setInfoFlag(zr_ctrl_info::bbuPresent); }

    void battery(uint8_t type, uint32_t status)
    {
        bbu.batteryType = type;
        bbu.fwStatus = status;
    }
};

constexpr uint32_t bit(unsigned n) { return 1u << n; }

TEST_F(AdapterDataBattery, StateByTypeAndStatusBits)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint32_t status;
        uint32_t state;
    };
    const Case cases[] = {
        {"no bits", 1, 0, 1},
        {"type 1 replace", 1, 0x400, 2},
        {"type 2 replace", 2, bit(10), 2},
        {"type 4 capacity low", 4, bit(11), 3},
        {"type 5 replace during a requested learn", 5, 0x420, 4},
        {"type 5 replace", 5, bit(10), 2},
        {"type 6 about to fail only", 6, bit(15), 7},
        {"type 6 microcode", 6, bit(17), 6},
        {"type 6 bit 16", 6, bit(16), 5},
        {"type 7 charging", 7, bit(3), 255},
        {"type 3 with bits", 3, bit(10) | bit(6) | bit(1), 1},
        {"type 9 with bits", 9, 0xFFFFE, 1},
        {"pack missing", 1, bit(0) | bit(10), 0},
        {"pack missing, type 3", 3, bit(0), 0},
        {"type 0", 0, bit(10), 0},
        {"learning", 1, bit(6) | bit(5), 3},
        {"voltage low", 1, bit(1), 3},
        {"learn requested", 1, bit(5), 4},
        {"requested, then bit 16", 6, bit(5) | bit(16), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battery(c.type, c.status);
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint32_t state = 99;
        EXPECT_EQ(local.getBatteryState(&state), 0);
        EXPECT_EQ(state, c.state);
    }
}

TEST_F(AdapterDataBattery, StateWithoutABattery)
{
    // The information says none: missing, whatever the status says.
    setInfoFlag(zr_ctrl_info::bbuPresent, false);
    battery(1, bit(10));
    uint32_t state = 99;
    EXPECT_EQ(data.getBatteryState(&state), 0);
    EXPECT_EQ(state, 0u);

    // The controller answers that there is no battery hardware.
    setInfoFlag(zr_ctrl_info::bbuPresent);
    AdapterDataMfi absent(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, ZR_STATUS_HW_ABSENT);
    state = 99;
    EXPECT_EQ(absent.getBatteryState(&state), 0);
    EXPECT_EQ(state, 0u);

    // Another failure: unknown state and -1.
    AdapterDataMfi failing(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, 0x0C);
    state = 99;
    EXPECT_EQ(failing.getBatteryState(&state), -1);
    EXPECT_EQ(state, 255u);

    // No controller information: nothing is set.
    AdapterDataMfi noInfo(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    state = 99;
    EXPECT_EQ(noInfo.getBatteryState(&state), 0x0C);
    EXPECT_EQ(state, 99u);
}

TEST_F(AdapterDataBattery, WritePolicyChangeReason)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint32_t status;
        uint8_t reason;
    };
    const Case cases[] = {
        {"type 0", 0, bit(10), 0},       {"replace", 1, bit(10) | bit(11), 1},
        {"capacity low", 1, bit(11), 2}, {"type 2 learn requested", 2, bit(5), 77},
        {"learning", 1, bit(6), 3},      {"bit 16", 1, bit(16), 4},
        {"no space", 5, bit(14), 5},     {"microcode", 6, bit(17), 6},
        {"i2c", 7, bit(9), 7},           {"nothing", 1, bit(3), 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battery(c.type, c.status);
        AdapterDataMfi local(firmware.controller(), nullptr);
        uint8_t reason = 77;
        EXPECT_EQ(local.getWritePolicyChngReason(&reason), 0);
        EXPECT_EQ(reason, c.reason);
    }
    setInfoFlag(zr_ctrl_info::bbuPresent, false);
    AdapterDataMfi none(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, ZR_STATUS_HW_ABSENT);
    uint8_t reason = 77;
    EXPECT_EQ(none.getWritePolicyChngReason(&reason), static_cast<int>(ZR_STATUS_HW_ABSENT));
    EXPECT_EQ(reason, 0);
    setInfoFlag(zr_ctrl_info::bbuPresent);
    AdapterDataMfi failing(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, 0x0C);
    EXPECT_EQ(failing.getWritePolicyChngReason(&reason), 0x0C);
    EXPECT_EQ(reason, 0);
}

TEST_F(AdapterDataBattery, OverallStatusIsAlwaysSetForTheMaskedTypes)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint32_t status;
        uint8_t overall;
    };
    const Case cases[] = {
        {"good", 1, bit(3), 0},
        {"pack missing", 1, bit(0), 1},
        {"type 0", 0, 0, 1},
        {"type 2 capacity low", 2, bit(11), 2},
        {"type 4 voltage low", 4, bit(1), 2},
        {"type 1 learning", 1, bit(6), 3},
        {"type 1 discharging", 1, bit(4), 5},
        {"type 5 replace during learn", 5, bit(10) | bit(5), 2},
        {"type 5 replace alone", 5, bit(10), 5},
        {"type 6 i2c", 6, bit(9) | bit(1), 2},
        {"type 6 bit 16", 6, bit(16), 5},
        {"type 3 learning", 3, bit(6), 3},
        {"type 3 idle", 3, 0, 5},
        {"type 7 replace, microcode", 7, bit(10) | bit(17), 4},
        {"type 7 replace alone", 7, bit(10), 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battery(c.type, c.status);
        uint8_t overall = 77;
        EXPECT_EQ(data.getBbuOverallStatus(&overall), 0);
        EXPECT_EQ(overall, c.overall);
    }
    // Asked anew each time.
    EXPECT_EQ(firmware.count(ZR_DCMD_BBU_GET_STATUS), std::size(cases));
    setInfoFlag(zr_ctrl_info::bbuPresent, false);
    AdapterDataMfi none(firmware.controller(), nullptr);
    uint8_t overall = 77;
    EXPECT_EQ(none.getBbuOverallStatus(&overall), 0);
    EXPECT_EQ(overall, 1);
}

TEST_F(AdapterDataBattery, PresenceFromAFreshStatusRequest)
{
    uint8_t present = 9;
    EXPECT_EQ(data.isBBUPresent(&present), 0);
    EXPECT_EQ(present, 1);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, ZR_STATUS_HW_ABSENT);
    EXPECT_EQ(data.isBBUPresent(&present), static_cast<int>(ZR_STATUS_HW_ABSENT));
    EXPECT_EQ(present, 0);
    // Another failure while the information says one is fitted: unchanged.
    present = 9;
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, 0x0C);
    EXPECT_EQ(data.isBBUPresent(&present), 0x0C);
    EXPECT_EQ(present, 9);
    EXPECT_EQ(firmware.count(ZR_DCMD_BBU_GET_STATUS), 3u);

    setInfoFlag(zr_ctrl_info::bbuPresent, false);
    AdapterDataMfi none(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, 0x0C);
    EXPECT_EQ(none.isBBUPresent(&present), 0x0C);
    EXPECT_EQ(present, 0);
}

TEST_F(AdapterDataBattery, PackPresenceIsZeroOnAFailedFetch)
{
    battery(1, bit(0));
    uint8_t present = 9;
    EXPECT_EQ(data.isBatteryPackPresent(&present), 0);
    EXPECT_EQ(present, 0);
    battery(1, 0);
    AdapterDataMfi fitted(firmware.controller(), nullptr);
    EXPECT_EQ(fitted.isBatteryPackPresent(&present), 0);
    EXPECT_EQ(present, 1);
    AdapterDataMfi failing(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, ZR_STATUS_HW_ABSENT);
    present = 9;
    EXPECT_EQ(failing.isBatteryPackPresent(&present), static_cast<int>(ZR_STATUS_HW_ABSENT));
    EXPECT_EQ(present, 0);
}

TEST_F(AdapterDataBattery, GatedReadingsNeedTheBatteryBit)
{
    bbu.temperature = 0x0123;
    battery(1, bit(2));
    uint8_t degrees = 9;
    uint32_t hot = 9;
    EXPECT_EQ(data.getBatteryTemperature(&degrees), 0);
    EXPECT_EQ(degrees, 0x23);
    EXPECT_EQ(data.getBatteryTemperatureStatus(&hot), 0);
    EXPECT_EQ(hot, 1u);

    setInfoFlag(zr_ctrl_info::bbuPresent, false);
    AdapterDataMfi none(firmware.controller(), nullptr);
    degrees = 9;
    EXPECT_EQ(none.getBatteryTemperature(&degrees), 0);
    EXPECT_EQ(degrees, 9);
    AdapterDataMfi failing(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, ZR_STATUS_HW_ABSENT);
    EXPECT_EQ(failing.getBatteryTemperature(&degrees), static_cast<int>(ZR_STATUS_HW_ABSENT));
}

TEST_F(AdapterDataBattery, FreshStatusRecords)
{
    battery(6, 0x12345);
    uint32_t status = 0;
    EXPECT_EQ(data.getBbuFwStatus(&status), 0);
    EXPECT_EQ(status, 0x12345u);
    uint8_t record[64];
    std::memset(record, 0xAA, sizeof record);
    EXPECT_EQ(data.getBbuStatus(record), 0);
    EXPECT_EQ(record[0], 6);
    EXPECT_EQ(record[63], 0);
    EXPECT_EQ(firmware.count(ZR_DCMD_BBU_GET_STATUS), 2u);
    firmware.fail(ZR_DCMD_BBU_GET_STATUS, ZR_STATUS_HW_ABSENT);
    status = 5;
    EXPECT_EQ(data.getBbuFwStatus(&status), static_cast<int>(ZR_STATUS_HW_ABSENT));
    EXPECT_EQ(status, 5u);
}

TEST_F(AdapterDataBattery, DeviceNameEndsWithinItsField)
{
    std::memset(design.deviceName, 'N', sizeof design.deviceName);
    design.transparentLearnsSupport = 0x40;
    const char* name = nullptr;
    ASSERT_EQ(data.getBatteryDeviceName(&name), 0);
    EXPECT_EQ(std::string(name), std::string(22, 'N'));
    uint8_t supported = 0;
    EXPECT_EQ(data.getBatteryDesignInfoTransparentLearnsSupport(&supported), 0);
    EXPECT_EQ(supported, 1);
}

TEST_F(AdapterDataBattery, AutoLearnModeIsWrittenAtOnceEveryTime)
{
    learn.autoLearnPeriod = 7 * 86400;
    learn.autoLearnMode = 1;
    firmware.accept(ZR_DCMD_BBU_SET_PROPERTIES);
    uint8_t mode = 1;
    EXPECT_EQ(data.setBatteryAutoLearnMode(&mode), 0);
    EXPECT_EQ(data.setBatteryAutoLearnMode(&mode), 0);
    ASSERT_EQ(firmware.count(ZR_DCMD_BBU_SET_PROPERTIES), 2u);
    mode = 2;
    firmware.fail(ZR_DCMD_BBU_SET_PROPERTIES, 0x0C);
    EXPECT_EQ(data.setBatteryAutoLearnMode(&mode), 0x0C);
    DcmdCall set = firmware.last(ZR_DCMD_BBU_SET_PROPERTIES);
    ASSERT_EQ(set.sent.size(), 32u);
    EXPECT_EQ(set.sent[9], 2);
    EXPECT_EQ(u32At(set.sent, 0), 7u * 86400);
    // The cached record keeps the mode after the failed write.
    uint8_t cached = 0;
    EXPECT_EQ(data.getBatteryAutoLearnMode(&cached), 0);
    EXPECT_EQ(cached, 2);
    EXPECT_EQ(firmware.count(ZR_DCMD_BBU_GET_PROPERTIES), 1u);

    AdapterDataMfi failing(firmware.controller(), nullptr);
    firmware.fail(ZR_DCMD_BBU_GET_PROPERTIES, 0x0C);
    EXPECT_EQ(failing.setBatteryAutoLearnMode(&mode), 0x0C);
    EXPECT_EQ(firmware.count(ZR_DCMD_BBU_SET_PROPERTIES), 3u);
}

}  // namespace
