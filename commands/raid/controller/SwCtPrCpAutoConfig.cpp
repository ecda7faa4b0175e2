// The auto-configuration, host LED management and personality rows of the
// option loop.
#include <cstring>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "commands/raid/controller/AutoConfigRows.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "model/Adapter.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrPersonality.h"

namespace {

using auto_config::Behaviour;

// Compared with oem. A match is passed to auto_config as the alternative-naming flag, and in
// showPersonality it also picks the name of the behaviour row.
constexpr uint32_t kOemAltNames = 2;
constexpr uint8_t kHostLedBit = 1u << 2;
// Gates the per-behaviour rows: where this bit is clear in the current record, showAutoConfig and
// showPersonality add none of them.
constexpr uint8_t kMultiBehaviourBit = 1u << 3;
constexpr uint8_t kR0ImmediateBit = 1u << 5;
// Bits 0 and 2, value 5. Both must be present in the allowed mask, so 0x7 gives Yes and 0x4 gives
// No.
constexpr uint16_t kR0ImmediateCodes = 1u << 0 | 1u << 2;

// Reads the support record or the current one, as the last parameter says. The record is cleared
// first, so a call that writes nothing leaves every flag clear; callers count on this because they
// drop the status of the support read. The status is returned as received, and callers that need
// it narrow it with lowByte.
int readParams(Adapter* adapter, ZR_AUTO_CONFIG_PARAMS& record, bool support)
{
    std::memset(&record, 0, sizeof record);
    return adapter->getAutoConfigParam(reinterpret_cast<uint8_t*>(&record), support ? 1 : 0, 0, 0);
}

}  // namespace

// The caller's list decides which behaviours are asked for and in what sequence. Rows carry status
// 0 because both callers get here only after the current record was read successfully.
void SwCtPrCp::addBehaviourRows(const ZR_AUTO_CONFIG_PARAMS& support, const ZR_AUTO_CONFIG_PARAMS& current,
                                const std::vector<auto_config::Behaviour>& order, bool driveWording)
{
    for (const auto& [name, value] :
         auto_config::behaviourRows(support, current, order, {oem == kOemAltNames, driveWording}))
        addPropertyRow(0, name, value, false);
}

// Both option names share one read path; pdCache changes only the name on the first row or on the
// failure row.
int SwCtPrCp::showAutoConfig(bool pdCache)
{
    const std::string name = pdCache ? "AutoPDCache" : "AutoConfig";
    ZR_AUTO_CONFIG_PARAMS support;
    ZR_AUTO_CONFIG_PARAMS current;
    readParams(adapter, support, true);
    // Only the current record decides success. The support record is used further down, for the
    // per-behaviour rows.
    int status = lowByte(readParams(adapter, current, false));
    if (status != 0) {
        addPropertyRow(status, name, "getautoPDcache failed", true);
        return status;
    }
    addPropertyRow(status, name, auto_config::behaviourName(current.behaviour), false);
    const uint16_t allowed = current.allowedBehaviours;
    debugLog(3, "SwCtPrCp::process allowedcfg=0x%x multiBehavior=%d R0Imm=%d", allowed,
             (current.controlFlags & kMultiBehaviourBit) ? 1 : 0,
             (current.controlFlags & kR0ImmediateBit) ? 1 : 0);
    // An empty mask drops this row, but the R0 row still follows and then reads No.
    if (allowed != 0)
        addPropertyRow(status, "Supported Auto Configure Behaviors", auto_config::allowedList(allowed),
                       false);
    addPropertyRow(status, "Support R0 Immediate",
                   (allowed & kR0ImmediateCodes) == kR0ImmediateCodes ? "Yes" : "No", false);
    if (!(current.controlFlags & kMultiBehaviourBit))
        return status;
    addBehaviourRows(
        support, current,
        {Behaviour::kSesManagement, Behaviour::kSecureSed, Behaviour::kMultipath, Behaviour::kMultiInit,
         Behaviour::kLowLatency, Behaviour::kBadBbuLatency, Behaviour::kErrorRecovery,
         Behaviour::kFailPdOnError, Behaviour::kSmartMode, Behaviour::kPinnedCache, Behaviour::kExtendedCopy},
        false);
    return status;
}

// The support record tells whether the feature exists, the current record whether it is switched
// on. The support check comes first, so an unsupporting controller is not asked for anything else.
int SwCtPrCp::showJbodHostLed()
{
    const std::string name = "Host LED Management for JBOD";
    ZR_AUTO_CONFIG_PARAMS support;
    ZR_AUTO_CONFIG_PARAMS current;
    int status = 0;
    readParams(adapter, support, true);
    // The missing feature is shown as a failure row, yet the returned status stays 0.
    if (!(support.controlFlags & kHostLedBit)) {
        addPropertyRow(status, name, "Controller does not support Host LED Management for JBOD", true);
        return status;
    }
    status = lowByte(readParams(adapter, current, false));
    if (status != 0) {
        addPropertyRow(status, "Auto config params get", getfwerrordescription(status), true);
        return status;
    }
    uint8_t expose = 0;
    status = lowByte(adapter->getExposeEnclDevicesState(&expose));
    if (status != 0) {
        addPropertyRow(status, "Controller properties get", getfwerrordescription(status), true);
        return status;
    }
    // ON needs both settings: exposure exactly 1 and the LED bit set. With exposure 0 and the bit
    // set, the row reads OFF.
    addPropertyRow(status, name, expose == 1 && (current.controlFlags & kHostLedBit) ? "ON" : "OFF", false);
    return status;
}

// Goes from the current and requested personality to the supported ones, then to the behaviour
// settings. Rows already added stay in place when a later read fails.
int SwCtPrCp::showPersonality()
{
    const bool oem2 = oem == kOemAltNames;
    uint8_t changeable = 0;
    adapter->getsupportPersonalityChange(&changeable);
    // The query's status is not looked at. The variable starts at 0, so a call that leaves it
    // untouched ends here as unsupported.
    if (changeable == 0) {
        addPropertyRow(0, "Current Personality", "Controller does not support personality", true);
        return 0;
    }
    ZR_PERSONALITY_INFO info{};
    int status = lowByte(adapter->getPersonality(reinterpret_cast<uint8_t*>(&info)));
    if (status != 0) {
        addPropertyRow(status, "Current Personality", "getPersonality failed", true);
        return status;
    }
    addPropertyRow(status, "Current Personality", auto_config::personalityMask(info.current, oem2), false);
    if (info.requested != 0)
        addPropertyRow(status, "Requested Personality", auto_config::personalityMask(info.requested, oem2),
                       false);
    std::string supported;
    // Looks for the entry whose code equals the current personality and takes its allowed mask.
    // With current 2, entries coded 1 are passed over and the first entry coded 2 ends the search.
    for (const auto& pair : info.change) {
        if (pair.code != info.current)
            continue;
        // A current value of 0 can match an entry whose code is 0; such a match ends the search
        // without producing any text.
        if (pair.code != 0)
            supported = auto_config::personalityMask(pair.allowed, oem2);
        break;
    }
    // An empty or one-character text adds no row.
    if (supported.size() > 1)
        addPropertyRow(status, "Supported Personalities", supported, false);

    // A failed read ends the rows quietly; its status stays the option's.
    ZR_AUTO_CONFIG_PARAMS params;
    ZR_AUTO_CONFIG_PARAMS current;
    readParams(adapter, params, true);
    status = lowByte(readParams(adapter, current, false));
    if (status != 0)
        return status;
    addPropertyRow(status, oem2 ? "Auto Configure Behavior" : "Behavior mode",
                   auto_config::personalityBehaviour(current.behaviour), false);
    const uint16_t allowed = current.allowedBehaviours;
    debugLog(3, "SwCtPrCp::process allowedcfg=0x%x multiBehavior=%d", allowed,
             (current.controlFlags & kMultiBehaviourBit) ? 1 : 0);
    if (allowed != 0)
        addPropertyRow(status, "Supported Auto Configure Behaviors", auto_config::allowedList(allowed),
                       false);
    // This list differs from the one in showAutoConfig: the sequence is another one, and it adds
    // kFailOnReadMediumError and kDiscardPinnedCache. Here the drive wording follows ctrlMode3
    // instead of being fixed to false.
    if (current.controlFlags & kMultiBehaviourBit)
        addBehaviourRows(
            params, current,
            {Behaviour::kSesManagement, Behaviour::kSecureSed, Behaviour::kLowLatency,
             Behaviour::kBadBbuLatency, Behaviour::kErrorRecovery, Behaviour::kFailPdOnError,
             Behaviour::kSmartMode, Behaviour::kPinnedCache, Behaviour::kMultipath, Behaviour::kExtendedCopy,
             Behaviour::kMultiInit, Behaviour::kFailOnReadMediumError, Behaviour::kDiscardPinnedCache},
            commandSettings().ctrlMode3);
    return status;
}
