// The power-saving case of the set command: drive spin-down, the virtual
// drives' default policy, the daily window without power saving and the
// enclosures' spin-up, all fields of the cached properties. A report that
// the controller cannot save power ends the line with nothing written.
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrMfcData.h"

namespace {

constexpr int64_t kTypeUnconfigured = 1;
constexpr int64_t kTypeHotSpares = 2;
constexpr int64_t kTypeVds = 3;
constexpr int64_t kTypeAll = 4;
constexpr uint8_t kPolicyNone = 254;
constexpr uint8_t kPolicyMaxNoCache = 6;
constexpr int64_t kLeastSpinDown = 30;
constexpr int64_t kMostSpinDown = 1440;
constexpr uint8_t kNoWindowInfo = 0xFF;
constexpr uint8_t kWindowAllowed = 1u << 6;

struct Policy {
    const char* word;
    uint8_t level;
};

constexpr Policy kPolicies[] = {
    {"AUTO", 1}, {"MAX", 2}, {"MAXNOCACHE", kPolicyMaxNoCache}, {"NONE", kPolicyNone}};

const char* const kUnsupported = "LD Power savings is unsupported.";

std::optional<int64_t> numberOf(KeyValueListHandle& options, int key, int occurrence = 0)
{
    if (options.countKey(key) <= occurrence)
        return std::nullopt;
    return StCtPrCp::optionOf(options.getKeyValue(key, occurrence)).integer;
}

}  // namespace

StCtPrCp::DsCmdFull StCtPrCp::handleSetDSCommand(KeyValueListHandle& options)
{
    DsCmdFull ds;
    if (options.countKey(cur::TOKEN_DS) > 0) {
        const std::string on = optionOf(options.getKeyValue(cur::TOKEN_DS)).upper;
        ds.ds_on = on == "ON" ? 1 : on == "OFF" ? 0 : -1;
    }
    ds.type = numberOf(options, cur::TOKEN_RAID_TYPE);
    if (options.countKey(cur::TOKEN_DEFAULTLDPSPOLICY) > 0)
        ds.ldpsPolicy = optionOf(options.getKeyValue(cur::TOKEN_DEFAULTLDPSPOLICY)).upper;
    if (options.countKey(cur::TOKEN_DISABLELDPS) > 0) {
        ds.disableLdPsHour = numberOf(options, cur::TOKEN_DISABLELDPS, 0);
        ds.disableLdPsMin = numberOf(options, cur::TOKEN_DISABLELDPS, 1);
        ds.disableLdPsInterval = numberOf(options, cur::TOKEN_INTERVAL);
    }
    ds.spinDownTime = numberOf(options, cur::TOKEN_SPINDOWNTIME);
    ds.spinUpEncDrvCnt = numberOf(options, cur::TOKEN_SPINUPENCDRVCNT);
    ds.spinUpEncDelay = numberOf(options, cur::TOKEN_SPINUPENCDELAY);
    debugLog(4,
             "StCtPrCp::handleSetDSCommand dsCmdFull.ds_on=%d, dsCmdFull.spinDownTime=%lld, "
             "dsCmdFull.spinUpEncDelay=%lld, dsCmdFull.spinUpEncDrvCnt=%lld, dsCmdFull.ldpsPolicy=%s",
             ds.ds_on, static_cast<long long>(ds.spinDownTime.value_or(-1)),
             static_cast<long long>(ds.spinUpEncDelay.value_or(-1)),
             static_cast<long long>(ds.spinUpEncDrvCnt.value_or(-1)), ds.ldpsPolicy.c_str());
    return ds;
}

void StCtPrCp::checkDisableWindow(const DsCmdFull& ds)
{
    const char* label = "DisableLdPS";
    const int64_t hour = ds.disableLdPsHour.value_or(0);
    const int64_t minute = ds.disableLdPsMin.value_or(0);
    const int64_t interval = ds.disableLdPsInterval.value_or(-1);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || interval < 0 || interval > 255)
        return refuse(label, -1, "Invalid Time");
    ZR_MFC_DATA mfc{};
    int status =
        sendDcmd(domain, ZR_DCMD_CTRL_MFC_DATA_GET, DcmdMailbox::zero(), &mfc, sizeof mfc, sizeof mfc);
    if (status != 0)
        return refuse("DslbLdPS", status, "Failed to read MFC default data");
    if (mfc.powerSaving == kNoWindowInfo || !(mfc.powerSaving & kWindowAllowed))
        return refuse(label, -1, "Failed to schedule disable power savings on the Controller");
    Adapter* a = adapter;
    const auto hours = static_cast<uint8_t>(interval);
    const auto startMinute = static_cast<uint16_t>(hour * 60 + minute);
    Change window{"DisableLdPS hh:mm",
                  std::to_string(hour) + " hours and " + std::to_string(minute) + " minutes",
                  "DsblLdPsInterval"};
    window.failureText = "setDisableLDPSInterval";
    window.write = [a, hours, startMinute] {
        int rc = a->setDisableLDPSInterval(hours);
        return rc != 0 ? rc : a->setDisableLdPsTime(startMinute);
    };
    plan(std::move(window));
}

void StCtPrCp::checkDefaultPolicy(const DsCmdFull& ds, bool on)
{
    if (!testFlag(ctrlInfo, zr_ctrl_info::ldPowerSave))
        return refuse("DfltLdPSPol", -1, kUnsupported);
    uint8_t level = kPolicyNone;
    std::string shown = "NONE";
    if (on) {
        const Policy* policy = nullptr;
        for (const Policy& p : kPolicies)
            if (ds.ldpsPolicy == p.word)
                policy = &p;
        if (ds.ldpsPolicy.empty())
            return refuse("DefaultLdType", -1,
                          "DefaultLdType should be auto | max | maxnocache | none for type=3|4");
        if (!policy)
            return refuse("DefaultLdType", -1, "ldpsPolicy should be auto | max | maxnocache | none");
        level = policy->level;
        shown = ds.ldpsPolicy;
        // Without the maximum saving with cache the maximum is the one
        // without it.
        if (!testFlag(ctrlInfo, zr_ctrl_info::maxPowerSaveWithCache)) {
            if (level == kPolicyMaxNoCache)
                return endLine(-1, "Invalid power savings level input.");
            if (ds.ldpsPolicy == "MAX")
                level = kPolicyMaxNoCache;
        }
    }
    Adapter* a = adapter;
    Change change{"DfltLdPSPol", shown, "DefaultLdType"};
    change.failureText = "setDefaultLDPSPolicy failed";
    change.write = [a, level] { return a->setDefaultLDPSPolicy(level); };
    plan(std::move(change));
}

void StCtPrCp::processSetDSCmd(const DsCmdFull& ds)
{
    uint8_t powerStates = 0;
    int status = adapter->isPowerStateSupported(&powerStates);
    const bool vdPowerSaving = testFlag(ctrlInfo, zr_ctrl_info::ldPowerSave);
    debugLog(4, "StCtPrCp::processSetDSCmd isPowerStateSupported=%d supportPowerSavings=%d", powerStates,
             vdPowerSaving ? 1 : 0);
    if (status != 0 || !powerStates)
        return endLine(-1, "Controller does not support PowerState");

    const int64_t type = ds.type.value_or(0);
    if (type <= kTypeHotSpares && !ds.ldpsPolicy.empty())
        refuse("DefaultLdType", -1, "DefaultLdType is applicable only for power savings on VDs.");

    Adapter* a = adapter;
    auto planSetting = [&](const char* label, const char* failureLabel, std::string value, const char* failed,
                           std::function<int()> write) {
        Change change{label, std::move(value), failureLabel};
        change.failureText = failed;
        change.write = std::move(write);
        plan(std::move(change));
    };
    if (ds.ds_on == 0 || ds.ds_on == 1) {
        const bool on = ds.ds_on == 1;
        const char* state = on ? "Enabled" : "Disabled";
        if (type < kTypeUnconfigured || type > kTypeAll) {
            refuse("Type", -1, "Parameter type should be 1(UncDrv),2(HS),3(VD) or 4(all)");
        } else {
            if (type == kTypeUnconfigured || type == kTypeAll)
                planSetting("SpnDwnUncDrv", "EnblSpnUpUncDrv", state, "setEnableSpinDnUnconfState failed",
                            [a, on] { return a->setEnableSpinDnUnconfState(on ? 1 : 0); });
            if (type == kTypeHotSpares || type == kTypeAll)
                planSetting("SpnDwnHS", "DsblSpnDnHS", state, "setDisableSpinDnHSState failed",
                            [a, on] { return a->setDisableSpinDnHSState(on ? 0 : 1); });
            if (type == kTypeVds || type == kTypeAll)
                checkDefaultPolicy(ds, on);
        }
    }

    if (ds.spinDownTime) {
        const int64_t minutes = *ds.spinDownTime;
        if (minutes < kLeastSpinDown || minutes > kMostSpinDown) {
            refuse("SpnDwnTm", -1, "SpinDown time value should be with in 30-1440 minutes");
        } else {
            const auto value = static_cast<uint16_t>(minutes);
            planSetting("SpnDwnTm", "SpnDwnTm", std::to_string(value) + " minutes", "setSpinDownTime failed",
                        [a, value] { return a->setSpinDownTime(value); });
        }
    }

    if (!ds.disableLdPsHour && !ds.disableLdPsMin && !ds.spinUpEncDrvCnt && !ds.spinUpEncDelay)
        return;
    if (!vdPowerSaving)
        return refuse("DfltLdPSPol", -1, kUnsupported);
    if (ds.disableLdPsHour || ds.disableLdPsMin)
        checkDisableWindow(ds);
    if (ds.spinUpEncDelay) {
        const int64_t delay = *ds.spinUpEncDelay;
        if (delay < 0 || delay > 255) {
            refuse("SpnUpEncDly", -1, "spinUpEncDelay value range is from 0 to 255");
        } else {
            const auto value = static_cast<uint8_t>(delay);
            planSetting("SpnUpEncDly", "SpnUpEncDly", std::to_string(value), "setSpinUpEncDelay failed",
                        [a, value] { return a->setSpinUpEncDelay(value); });
        }
    }
    if (ds.spinUpEncDrvCnt) {
        const int64_t count = *ds.spinUpEncDrvCnt;
        if (count < 0 || count > 255) {
            refuse("SpnUpEncDrvCnt", -1, "spinUpEncDrvCnt value range is from 0 to 255");
        } else {
            const auto value = static_cast<uint8_t>(count);
            planSetting("SpinUpEncDrvCnt", "SpnUpEncDrvCnt", std::to_string(value),
                        "setSpinUpEncDrvCnt failed", [a, value] { return a->setSpinUpEncDrvCnt(value); });
        }
    }
}
