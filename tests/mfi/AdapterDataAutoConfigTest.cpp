// Configuration permissions, auto-configuration, DPM and AEC: the allowed
// operations with and without validation, the auto-configuration mailboxes
// and the auto drive-cache write, the 64-target-id check and its bounds, the
// fresh write-policy bit, the span list, the DPM mailboxes and the AEC
// requests.
#include <vector>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrAec.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrSpanList.h"

namespace {

using AdapterDataAutoConfig = AdapterDataTest;

std::vector<uint8_t> mailboxOf(const DcmdCall& call)
{
    return std::vector<uint8_t>(call.mbox, call.mbox + 12);
}

TEST_F(AdapterDataAutoConfig, ConfigurationIsAllowedWhereTheFirmwareDoesNotValidate)
{
    firmware.reply(ZR_DCMD_CFG_ALLOWED_OPS_GET, {0x00, 0, 0, 0});
    uint8_t allowed = 9;
    ASSERT_EQ(data.isClearConfigAllowed(&allowed), 0);
    EXPECT_EQ(allowed, 1);
    ASSERT_EQ(data.isAddConfigAllowed(&allowed), 0);
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(firmware.count(ZR_DCMD_CFG_ALLOWED_OPS_GET), 0u);

    setInfoFlag(zr_ctrl_info::allowedOpsValidation);
    for (auto [bits, add, clear] :
         {std::tuple{0x00, 0, 0}, std::tuple{0x01, 1, 0}, std::tuple{0x02, 0, 1}, std::tuple{0x03, 1, 1}}) {
        firmware.reply(ZR_DCMD_CFG_ALLOWED_OPS_GET, {static_cast<uint8_t>(bits), 0, 0, 0});
        AdapterDataMfi local(firmware.controller(), nullptr);
        ASSERT_EQ(local.isAddConfigAllowed(&allowed), 0);
        EXPECT_EQ(allowed, add);
        ASSERT_EQ(local.isClearConfigAllowed(&allowed), 0);
        EXPECT_EQ(allowed, clear);
    }
    // Read on every call.
    EXPECT_EQ(firmware.count(ZR_DCMD_CFG_ALLOWED_OPS_GET), 8u);
    firmware.fail(ZR_DCMD_CFG_ALLOWED_OPS_GET, 0x0C);
    allowed = 9;
    AdapterDataMfi local(firmware.controller(), nullptr);
    EXPECT_EQ(local.isAddConfigAllowed(&allowed), 0x0C);
    EXPECT_EQ(allowed, 9);
}

TEST_F(AdapterDataAutoConfig, AutoConfigurationMailboxes)
{
    firmware.on(ZR_DCMD_CFG_AUTO_CONFIG, [](const DcmdCall&, uint8_t* buffer) {
        buffer[6] = 0x2D;
        return 0u;
    });
    uint8_t record[16];
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(data.getAutoConfigParam(record, 1, 2, 1), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CFG_AUTO_CONFIG);
    EXPECT_EQ(mailboxOf(call), (std::vector<uint8_t>{3, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(call.length, 16u);
    EXPECT_EQ(call.direction, HL_DIR_BOTH);
    // Zeroed before the request.
    EXPECT_EQ(call.sent, std::vector<uint8_t>(16, 0));
    EXPECT_EQ(record[6], 0x2D);
    ASSERT_EQ(data.getAutoConfigParam(record, 0, 0, 0), 0);
    EXPECT_EQ(mailboxOf(firmware.last(ZR_DCMD_CFG_AUTO_CONFIG)), std::vector<uint8_t>(12, 0));
    for (auto [immediate, access] : {std::pair{0, 1}, std::pair{1, 2}}) {
        ASSERT_EQ(data.setAutoConfigParam(record, static_cast<uint8_t>(immediate)), 0);
        call = firmware.last(ZR_DCMD_CFG_AUTO_CONFIG);
        EXPECT_EQ(call.mboxWord(0), static_cast<uint32_t>(access));
        EXPECT_EQ(call.sent, std::vector<uint8_t>(record, record + 16));
    }
}

TEST_F(AdapterDataAutoConfig, AutoDriveCacheWritesTheBehaviourAndKeepsTheRest)
{
    std::vector<uint8_t> current(16);
    for (size_t i = 0; i < current.size(); ++i)
        current[i] = static_cast<uint8_t>(0x80 + i);
    firmware.reply(ZR_DCMD_CFG_AUTO_CONFIG, current);
    uint8_t value = 2;
    ASSERT_EQ(data.setAutoPDCache(&value, 1), 0);
    std::vector<DcmdCall> calls = firmware.callsOf(ZR_DCMD_CFG_AUTO_CONFIG);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mboxWord(0), 0u);
    EXPECT_EQ(calls[1].mboxWord(0), 2u);
    std::vector<uint8_t> expected = current;
    expected[6] = 2;
    expected[7] = 0;
    EXPECT_EQ(calls[1].sent, expected);
    ASSERT_EQ(data.setAutoPDCache(&value, 0), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CFG_AUTO_CONFIG).mboxWord(0), 1u);
    firmware.fail(ZR_DCMD_CFG_AUTO_CONFIG, 0x0C);
    firmware.forget();
    EXPECT_EQ(data.setAutoPDCache(&value, 0), 0x0C);
    EXPECT_EQ(firmware.count(), 1u);
}

class TargetIdLimit : public AdapterDataTest {
protected:
    // The list of ids; the header's size and count may be given apart.
    void targets(std::vector<uint8_t> ids, int64_t size = -1, int64_t count = -1)
    {
        firmware.on(ZR_DCMD_LD_TARGET_ID_QUERY, [=](const DcmdCall& call, uint8_t* buffer) {
            uint32_t n = count < 0 ? static_cast<uint32_t>(ids.size()) : static_cast<uint32_t>(count);
            uint32_t s = size < 0 ? 11 + static_cast<uint32_t>(ids.size()) : static_cast<uint32_t>(size);
            std::memcpy(buffer, &s, 4);
            std::memcpy(buffer + 4, &n, 4);
            for (size_t i = 0; i < ids.size() && 11 + i < call.length; ++i)
                buffer[11 + i] = ids[i];
            return 0u;
        });
    }
};

TEST_F(TargetIdLimit, AnsweredFromTheTargetIdsOfTheVirtualDrives)
{
    std::vector<uint8_t> ids;
    for (uint8_t i = 0; i < 64; ++i)
        ids.push_back(i);
    targets(ids);
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 0);
    std::vector<DcmdCall> calls = firmware.callsOf(ZR_DCMD_LD_TARGET_ID_QUERY);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].length, 16u);
    EXPECT_EQ(calls[0].mbox[2], 1);
    EXPECT_EQ(calls[0].mbox0(), 0);
    EXPECT_EQ(calls[1].length, 75u);
    ids.push_back(64);
    targets(ids);
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 1);
    targets({});
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 0);
}

TEST_F(TargetIdLimit, AnUnreadableOrInconsistentListAnswersOne)
{
    firmware.fail(ZR_DCMD_LD_TARGET_ID_QUERY, 0x0C);
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 1);
    // A size too small for its count: no second read.
    firmware.forget();
    targets({1, 2, 3}, 12, 3);
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 1);
    EXPECT_EQ(firmware.count(), 1u);
    firmware.forget();
    targets({1}, 0x7FFFFFFF, 1);
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 1);
    EXPECT_EQ(firmware.count(), 1u);
    // The second read failing.
    targets({1, 2});
    firmware.forget();
    firmware.on(ZR_DCMD_LD_TARGET_ID_QUERY, [](const DcmdCall& call, uint8_t* buffer) {
        uint32_t s = 13, n = 2;
        std::memcpy(buffer, &s, 4);
        std::memcpy(buffer + 4, &n, 4);
        return call.length == 16 ? 0u : 0x0Cu;
    });
    EXPECT_EQ(data.isCtrlhas64VDLimit(), 1);
    EXPECT_EQ(firmware.count(), 2u);
}

TEST_F(AdapterDataAutoConfig, WritePolicyBitComesFromAFreshInformation)
{
    uint8_t answer = 9;
    ASSERT_EQ(data.isWritePolicy(&answer), 0);
    EXPECT_EQ(answer, 0);
    setInfoFlag(zr_ctrl_info::writePolicyChangeable);
    ASSERT_EQ(data.isWritePolicy(&answer), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_GET_INFO), 2u);
    // The cached information is not the one read.
    EXPECT_EQ(data.ctrlInfoRecord(), nullptr);
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    answer = 9;
    EXPECT_EQ(data.isWritePolicy(&answer), 0x0C);
    EXPECT_EQ(answer, 9);
}

TEST_F(AdapterDataAutoConfig, MaximumConfigurableDrivesIsNeverZero)
{
    uint16_t count = 0;
    ASSERT_EQ(data.getMaxConfigurablePDs(&count), 0);
    EXPECT_EQ(count, 16);
    info.maxConfigurablePds = 240;
    AdapterDataMfi local(firmware.controller(), nullptr);
    ASSERT_EQ(local.getMaxConfigurablePDs(&count), 0);
    EXPECT_EQ(count, 240);
}

TEST_F(AdapterDataAutoConfig, SpanListGoesWithItsOwnSize)
{
    firmware.on(ZR_DCMD_LD_GET_SPAN_LIST, [](const DcmdCall&, uint8_t* buffer) {
        buffer[4] = 2;
        buffer[8] = 2;
        buffer[9] = 2;
        return 0u;
    });
    std::vector<uint8_t> record(zrSpanListSize(4), 0);
    uint32_t size = zrSpanListSize(4);
    std::memcpy(record.data(), &size, 4);
    ASSERT_EQ(data.getLDSpanList(record.data()), 0);
    DcmdCall call = firmware.last(ZR_DCMD_LD_GET_SPAN_LIST);
    EXPECT_EQ(call.length, 34u);
    EXPECT_EQ(call.direction, HL_DIR_BOTH);
    EXPECT_EQ(record[4], 2);
    // A size that does not hold the record's head.
    size = 20;
    std::memcpy(record.data(), &size, 4);
    EXPECT_EQ(data.getLDSpanList(record.data()), -1);
    EXPECT_EQ(firmware.count(ZR_DCMD_LD_GET_SPAN_LIST), 1u);
}

TEST_F(AdapterDataAutoConfig, DpmStateMailboxes)
{
    firmware.accept(ZR_DCMD_DPM_STATE_SET);
    ASSERT_EQ(data.setDPMState(2, 30), 0);
    DcmdCall call = firmware.last(ZR_DCMD_DPM_STATE_SET);
    EXPECT_EQ(mailboxOf(call), (std::vector<uint8_t>{2, 0, 0, 0, 30, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(call.direction, HL_DIR_NONE);
    ASSERT_EQ(data.setDPMState(1, 30), 0);
    EXPECT_EQ(mailboxOf(firmware.last(ZR_DCMD_DPM_STATE_SET)),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(AdapterDataAutoConfig, DpmConfigurationHandsOutTheStateAndTheRecordWhenAsked)
{
    std::vector<uint8_t> config(864, 0x44);
    config[0] = 1;
    firmware.reply(ZR_DCMD_DPM_CONFIG_GET, config);
    uint8_t state = 9;
    ASSERT_EQ(data.getDPMCfg(&state, nullptr), 0);
    EXPECT_EQ(state, 1);
    DcmdCall call = firmware.last(ZR_DCMD_DPM_CONFIG_GET);
    EXPECT_EQ(mailboxOf(call), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(call.length, 864u);
    std::vector<uint8_t> record(864, 0);
    ASSERT_EQ(data.getDPMCfg(&state, record.data()), 0);
    EXPECT_EQ(record, config);
    // A failure hands out state 0 and no record.
    firmware.fail(ZR_DCMD_DPM_CONFIG_GET, 0x0C);
    std::vector<uint8_t> untouched(864, 0x11);
    EXPECT_EQ(data.getDPMCfg(&state, untouched.data()), 0x0C);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(864, 0x11));
}

TEST_F(AdapterDataAutoConfig, AecRequestsCarryTheirSubCommands)
{
    struct Case {
        const char* name;
        int (*send)(AdapterDataMfi&);
        uint32_t words[3];
    };
    const Case cases[] = {
        {"disable", [](AdapterDataMfi& d) { return d.disableAEC(); }, {0, 0, 0}},
        {"stop", [](AdapterDataMfi& d) { return d.stopAEC(); }, {1, 0, 0}},
        {"start", [](AdapterDataMfi& d) { return d.startAEC(0x55); }, {2, 0x55, 0}},
        {"capture mode", [](AdapterDataMfi& d) { return d.setAECCaptureMode(3); }, {3, 3, 0}},
        {"filter", [](AdapterDataMfi& d) { return d.filterAECMask(0xF0F0, 2); }, {4, 2, 0xF0F0}},
        {"clear", [](AdapterDataMfi& d) { return d.clearAECMask(0x0F0F, 1); }, {5, 1, 0x0F0F}},
    };
    firmware.accept(ZR_DCMD_CTRL_AEC_CONTROL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent and answered without a buffer.
        ASSERT_EQ(c.send(data), 0);
        DcmdCall call = firmware.last(ZR_DCMD_CTRL_AEC_CONTROL);
        EXPECT_EQ(call.direction, HL_DIR_NONE);
        EXPECT_EQ(call.length, 0u);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(call.mboxWord(i), c.words[i]);
    }
}

TEST_F(AdapterDataAutoConfig, AecDataAndSettings)
{
    firmware.reply(ZR_DCMD_CTRL_AEC_DATA_GET, {1, 2, 3});
    std::vector<uint8_t> buffer(32768, 0);
    uint32_t value = 9;
    ASSERT_EQ(data.getAEC(buffer.data(), 4, &value), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_AEC_DATA_GET);
    EXPECT_EQ(call.mboxWord(0), 4u);
    EXPECT_EQ(call.length, 32768u);
    // The mailbox comes back as it went.
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(buffer[2], 3);
    firmware.fail(ZR_DCMD_CTRL_AEC_DATA_GET, ZR_AEC_STATUS_NO_VALUE);
    value = 9;
    EXPECT_EQ(data.getAEC(buffer.data(), 4, &value), 3);
    EXPECT_EQ(value, 9u);
    firmware.reply(ZR_DCMD_CTRL_AEC_SETTINGS_GET, {7});
    uint8_t settings[40];
    std::memset(settings, 0xEE, sizeof settings);
    ASSERT_EQ(data.showAECSettings(settings), 0);
    EXPECT_EQ(settings[0], 7);
    EXPECT_EQ(settings[1], 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_AEC_SETTINGS_GET).length, 40u);
}

}  // namespace
