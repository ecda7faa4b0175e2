// The texts of the auto-configuration and personality displays: behaviour
// codes, allowed-behaviour lists, personality masks and the behaviour rows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "records/mfi/ZrAutoConfig.h"

namespace auto_config {

enum class Behaviour : uint8_t {
    kSesManagement,
    kSecureSed,
    kMultipath,
    kMultiInit,
    kLowLatency,
    kBadBbuLatency,
    kErrorRecovery,
    kFailPdOnError,
    kSmartMode,
    kPinnedCache,
    kExtendedCopy,
    kFailOnReadMediumError,
    kDiscardPinnedCache,
};

// The code's name, empty for a code without one.
std::string behaviourName(unsigned code);
// The names of the allowed codes, blank-separated; "-" for a code without one.
std::string allowedList(uint16_t allowed);
// The personality display's own names of the current behaviour.
std::string personalityBehaviour(unsigned code);
// The texts of the set bits, run together; bit 3 is "eHBA" for OEM 2.
std::string personalityMask(uint8_t mask, bool oem2);

struct Names {
    bool oem2;
    // The third terminology set names the fail-on-error row after drives.
    bool driveWording;
};

// The rows of the behaviours in the given order whose support bits are set.
std::vector<std::pair<std::string, std::string>> behaviourRows(const ZR_AUTO_CONFIG_PARAMS& support,
                                                               const ZR_AUTO_CONFIG_PARAMS& current,
                                                               const std::vector<Behaviour>& order,
                                                               Names names);

// A setting the set command changes: its option key and its row label.
struct SetRow {
    Behaviour id;
    int key;
    const char* label;
};
// The set command's settings in the order of their rows.
std::vector<SetRow> setRows();
// Sets a behaviour's bits from its option's text as typed: on, off, low or
// a number, as the behaviour takes it.
void applySetting(ZR_AUTO_CONFIG_PARAMS& record, Behaviour id, const std::string& text);
// False for a number the behaviour's bits cannot hold whole.
bool settingFits(Behaviour id, const std::string& text);
// Copies into target each setting of saved whose bits the support record
// of target's behaviour marks.
void carryOver(const ZR_AUTO_CONFIG_PARAMS& saved, const ZR_AUTO_CONFIG_PARAMS& support,
               ZR_AUTO_CONFIG_PARAMS& target);
// Clears what a change to no automatic configuration starts without.
void resetSettings(ZR_AUTO_CONFIG_PARAMS& record);

}  // namespace auto_config
