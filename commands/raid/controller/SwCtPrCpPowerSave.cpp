// The drive power-save rows of the DS option.
#include <cstdio>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "model/Adapter.h"
#include "records/mfi/ZrMfcData.h"

namespace {

constexpr uint8_t kPolicyDisabled = 254;
// Tested as a whole value before the single bits, since 0xFF has all of them set.
constexpr uint8_t kAllDisabled = 0xFF;
// Selects the rows with an interval and a time instead of the limit text, unless the whole byte is
// 0xFF.
constexpr uint8_t kIntervalForm = 1u << 6;
constexpr uint8_t kNoConfigured = 1u << 2;
constexpr uint8_t kNoHotSpares = 1u << 1;
constexpr uint8_t kNoUnconfigured = 1u << 0;

}  // namespace

// Policies 1 and 5 share one text. Policy 6 differs from 2 only when maxWithoutCache is set.
// Values not listed, such as 3, read "Enabled".
std::string SwCtPrCp::powerSavePolicyText(uint8_t policy, bool maxWithoutCache)
{
    switch (policy) {
    case 0:
        return "Controller Defined";
    case 1:
    case 5:
        return "Automatic";
    case 2:
        return "Maximum";
    case 6:
        return maxWithoutCache ? "Maximum without caching" : "Maximum";
    case kPolicyDisabled:
        return "None";
    default:
        return "Enabled";
    }
}

// Returns one text, for the first condition that holds. A value of 0x06 has two bits set but
// reports only the configured drives; a value of 0 gives "-".
std::string SwCtPrCp::powerSaveLimitText(uint8_t limits)
{
    char text[100];
    if (limits == kAllDisabled)
        return "All power saving options are disabled!!";
    if (limits & kNoConfigured)
        return "Don't auto spin down configured drives is set";
    if (limits & kNoHotSpares) {
        std::snprintf(text, sizeof text, "Don't auto spin down %s drives is set",
                      Resource::getInstance()->getWord(Resource::kObjSpare));
        return text;
    }
    if (limits & kNoUnconfigured)
        return "Don't auto spin down unconfigured drives is set";
    return "-";
}

// Checks for power-save support first, then adds the general rows, and adds those for configured
// drives only if volumes support it. After the support check, a failed read becomes a failure row
// and the remaining queries still run.
int SwCtPrCp::processShowDSCmd(CpController* controller, json::Array& properties, json::Array& failures)
{
    debugLog(3, "Entering SwCtPrCp::processShowDSCmd");
    (void)controller;
    // Only the caller's result decides whether the command fails.
    auto row = [&](int status, const std::string& name, const std::string& text, bool failure) {
        json::Object made;
        addCtrlPropRow(this, ctrlNumber, status, name, text, made);
        (failure ? failures : properties).Insert(made);
    };
    char text[200];
    uint8_t powerState = 0;
    int status = lowByte(adapter->isPowerStateSupported(&powerState));
    // The result of this query is not checked. It starts at 0, so a call that writes nothing
    // leaves out the configured-drive section.
    uint8_t configured = 0;
    adapter->isPsSupportedOnVDs(&configured);
    debugLog(4, "SwCtPrCp::processShowDSCmd powerstate=%d, supportPowerSavings=%d", powerState, configured);
    // Support needs both a successful query and an answer of exactly 1. The row carries the
    // query's own status, which may be 0, while the method returns -1.
    if (!(status == 0 && powerState == 1)) {
        row(status, "DS", "Controller does not support Power savings.", true);
        return -1;
    }

    // One read's row: its failure text, else the value text it makes.
    auto show = [&](int result, const char* name, const char* failure, auto value) {
        status = lowByte(result);
        if (status != 0)
            row(status, name, failure, true);
        else
            row(status, name, value(), false);
    };
    // Formats into the shared buffer but returns a copy, so later use of the buffer cannot change
    // a row.
    auto number = [&](const char* format, int value) {
        std::snprintf(text, sizeof text, format, value);
        return std::string(text);
    };

    uint32_t state = 0;
    int rc = adapter->getEnableSpinDnUnconfState(&state);
    debugLog(4, "SwCtPrCp::processShowDSCmd retCode=%d, EnableSpinDnUnconfState=%d", rc, state);
    show(rc, "SpnDwnUncDrv", "getEnableSpinDnUnconfState failed",
         [&] { return std::string(state == 1 ? "Enabled" : "Disabled"); });

    // Reset so that the answer of the previous query cannot show through. The meaning is reversed
    // here: this setting disables spin-down, so 1 reads "Disabled".
    state = 0;
    rc = adapter->getDisableSpinDnHSState(&state);
    debugLog(4, "SwCtPrCp::processShowDSCmd retCode=%d, DisableSpinDnHSState=%d", rc, state);
    show(rc, "SpnDwnHS", "getDisableSpinDnHSState failed",
         [&] { return std::string(state == 1 ? "Disabled" : "Enabled"); });

    uint16_t minutes = 0;
    rc = adapter->getSpinDownTime(&minutes);
    debugLog(4, "SwCtPrCp::processShowDSCmd retCode=%d, SpinDownTime=%d", rc, minutes);
    show(rc, "SpnDwnTm", "getSpinDownTime failed", [&] { return number("%d minute(s)", minutes); });

    if (configured) {
        uint8_t policy = 0;
        status = lowByte(adapter->getDefaultLDPSPolicy(&policy));
        debugLog(4, "SwCtPrCp::processShowDSCmd retCode=%d, DefaultLDPSPolicy=%d", status, policy);
        if (status != 0) {
            row(status, "DefaultLdPSPolicy", "getDefaultLDPSPolicy failed", true);
        } else {
            // One policy value feeds two rows: 254 gives "Disabled" and "None", while 2 gives
            // "Enabled" and "Maximum".
            uint8_t withoutCache = 0;
            adapter->getSupportPSMaxWithCache(&withoutCache);
            row(status, "SpnDwnCfgDrv", policy == kPolicyDisabled ? "Disabled" : "Enabled", false);
            row(status, "DefaultLdPSPolicy", powerSavePolicyText(policy, withoutCache != 0), false);
        }

        // The powerSaving byte chooses the form. A value of 0x41 has bit 6 set and leads to the
        // interval and time rows; 0x01 or 0xFF leads to the single limit text.
        ZR_MFC_DATA mfc{};
        status = lowByte(sendCmd(ZR_DCMD_CTRL_MFC_DATA_GET, reinterpret_cast<uint8_t*>(&mfc), cpController));
        if (status != 0) {
            row(status, "DsblLDPS", "Failed to read MFC default data", true);
        } else if (mfc.powerSaving != kAllDisabled && (mfc.powerSaving & kIntervalForm)) {
            uint8_t hours = 0;
            status = lowByte(adapter->getDisableLDPSInterval(&hours));
            if (status != 0) {
                row(status, "DsblLdPsIntvl", "getDisableLDPSInterval failed", true);
            } else {
                // Both reads must succeed before either row is added, so a failed time read leaves
                // no interval row.
                uint16_t time = 0;
                status = lowByte(adapter->getDisableLdPsTime(&time));
                if (status != 0) {
                    row(status, "DsblLdPsTime", "getDisableLdPsTime failed", true);
                } else {
                    std::snprintf(text, sizeof text, "%d hours", hours);
                    row(status, "DsblLdPsInterval", text, false);
                    std::snprintf(text, sizeof text, "%d minutes", time);
                    row(status, "DsblLdPsTime", text, false);
                }
            }
        } else {
            row(status, "DsblPwStt", powerSaveLimitText(mfc.powerSaving), false);
        }

        uint8_t delay = 0;
        rc = adapter->getSpinUpEncDelay(&delay);
        debugLog(4, "SwCtPrCp::processShowDSCmd retCode=%d, SpinUpEncDelay=%d", rc, delay);
        show(rc, "SpnUpEncDly", "getSpinUpEncDelay failed", [&] { return number("%d second(s)", delay); });
        uint8_t count = 0;
        rc = adapter->getSpinUpEncDrvCnt(&count);
        show(rc, "spinUpEncDrvCnt", "getSpinUpEncDrvCnt failed", [&] { return number("%d ", count); });
    }
    // This is the status of the last read: the drive count when volumes support power saving,
    // otherwise the spin-down time. Failures before it show up only as rows.
    return status;
}
