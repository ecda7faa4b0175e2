// The single-setting keywords of the option loop: the table's rows and the
// keywords whose rows follow rules of their own.
#include <cstdio>

#include "base/CommandSettings.h"
#include "base/Resource.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/controller/CtrlSettingRows.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"

// Turns single-setting keywords into rows, with the table-driven path in showSetting and separate
// methods for copy back and the key id. Rows pass through addPropertyRow, which puts successes in
// propertyRows and failures in failureRows. A failure also sets failed, and its low status byte
// replaces lastFailure, so the latest failing row with a nonzero status wins.
void SwCtPrCp::addPropertyRow(int status, const std::string& name, const std::string& text, bool failure)
{
    json::Object row;
    addCtrlPropRow(this, ctrlNumber, status, name, text, row);
    if (!failure) {
        propertyRows.Insert(row);
        return;
    }
    failureRows.Insert(row);
    failed = true;
    // Some failures, such as an unsupported setting, can come with status 0; they must not wipe
    // out a code recorded earlier.
    if (status != 0)
        lastFailure = lowByte(status);
}

std::string SwCtPrCp::settingName(const ctrl_setting::Setting& setting)
{
    Resource* resource = Resource::getInstance();
    char name[128];
    // This token is tested first, so its mode-dependent name wins over the name held in the table.
    if (setting.token == cur::TOKEN_RECONRATE)
        return commandSettings().ctrlMode3 ? "TransRate" : "ReconRate";
    // kMsgOk in the table means that the setting has no name resource.
    if (setting.nameResource != kMsgOk)
        return resource->getString(setting.nameResource);
    if (setting.token == cur::TOKEN_RESTOREHOTSPAREONINSERTION) {
        // For this token the table name is a format that takes the spare word; a result over 127
        // characters is cut.
        std::snprintf(name, sizeof name, setting.name, resource->getWord(Resource::kObjSpare));
        return name;
    }
    return setting.name;
}

// Answers whether the setting applies. Only the maintenance case writes status; the others leave
// the caller's value, which showSetting relies on after an early read.
bool SwCtPrCp::settingSupported(const ctrl_setting::Setting& setting, int& status)
{
    switch (setting.support) {
    case ctrl_setting::Support::kInfoBit:
    case ctrl_setting::Support::kInfoBitAfterRead:
        return testFlag(ctrlInfo, setting.infoBit);
    case ctrl_setting::Support::kLimitSata:
        return adapter->isSupportLimitMaxRateSATA();
    case ctrl_setting::Support::kThermalPoll:
        return adapter->isSupportThermalPollInterval();
    case ctrl_setting::Support::kLdExtension:
        return adapter->isLDExtensionSupported();
    case ctrl_setting::Support::kMaintenance: {
        uint8_t supported = 0;
        status = lowByte(adapter->isMaintenanceModeSupported(&supported));
        return supported != 0;
    }
    case ctrl_setting::Support::kAlways:
        break;
    }
    return true;
}

// Shows one table entry and those chained to it by moreRows. The entries must lie next to each
// other, and the last one must have moreRows clear or the loop runs past the chain.
int SwCtPrCp::showSetting(const ctrl_setting::Setting* setting)
{
    int status = 0;
    const std::string name = settingName(*setting);
    uint32_t answer = 0;
    const bool readFirst = setting->support == ctrl_setting::Support::kInfoBitAfterRead;
    // For this kind the read comes before the support test, so an unsupported row carries the
    // read's status instead of 0.
    if (readFirst)
        status = lowByte(setting->read(*adapter, answer));
    // Support is tested for the first entry only and decides for the whole chain.
    if (!settingSupported(*setting, status)) {
        std::string text = setting->notSupportedResource != kMsgOk
                               ? Resource::getInstance()->getString(setting->notSupportedResource)
                               : setting->notSupported;
        addPropertyRow(status, name, text, true);
        return status;
    }
    for (bool first = true;; ++setting, first = false) {
        const std::string row = settingName(*setting);
        // The early read's answer is reused for the first row, so the controller is asked once.
        if (!(first && readFirst)) {
            answer = 0;
            status = lowByte(setting->read(*adapter, answer));
        }
        if (status != 0) {
            std::string text;
            char buffer[256];
            switch (setting->failure) {
            case ctrl_setting::Failure::kFixed:
                text = setting->failureText;
                break;
            case ctrl_setting::Failure::kNamed:
                std::snprintf(buffer, sizeof buffer, setting->failureText, row.c_str());
                text = buffer;
                break;
            case ctrl_setting::Failure::kDescription:
                text = getfwerrordescription(status);
                // The table's own text steps in only when the firmware code has no description.
                if (text.empty() && setting->failureText)
                    text = setting->failureText;
                break;
            }
            addPropertyRow(status, row, text, true);
        } else {
            addPropertyRow(status, row, ctrl_setting::valueText(setting->value, answer), false);
        }
        // The last row's status is returned; a failure further up the chain survives only in
        // failed and lastFailure.
        if (!setting->moreRows)
            return status;
    }
}

int SwCtPrCp::showCopyBack()
{
    const std::string name = "Copy Back";
    uint32_t state = 0;
    int status = lowByte(adapter->getCopyBackState(&state));
    if (status != 0) {
        addPropertyRow(status, name, "getCopyBackState failed", true);
        return status;
    }
    // A state above 1 ends the option with no row and without the two SMART reads.
    if (state > 1)
        return status;
    // Here 0 means ON and 1 means OFF, the reverse of the two SMART values below, where 1 means
    // ON.
    addPropertyRow(status, name, state == 0 ? "ON" : "OFF", false);

    uint32_t ssd = 0;
    status = lowByte(adapter->getSSDSMARTCopyBackState(&ssd));
    if (status != 0)
        addPropertyRow(status, name, "getSSDSMARTCopyBackState failed", true);
    else
        addPropertyRow(status, "SSDSMARTerEnabled", ssd == 1 ? "ON" : "OFF", false);

    // This read's status stays with its own row.
    uint32_t smart = 0;
    int smartStatus = lowByte(adapter->getSMARTCopyBackState(&smart));
    if (smartStatus != 0)
        addPropertyRow(smartStatus, name, "getSMARTCopyBackState failed", true);
    else
        addPropertyRow(smartStatus, "SMARTerEnabled", smart == 1 ? "ON" : "OFF", false);
    return status;
}

int SwCtPrCp::showKeyId()
{
    const std::string name = "KeyID";
    uint8_t enabled = 0;
    adapter->isSecurityEnabled(&enabled);
    // Anything but 1 counts as disabled. The failure row carries -1 while the method returns 0, so
    // the failure is seen through failed and lastFailure, not through the return value.
    if (enabled != 1) {
        addPropertyRow(-1, name, "Security is disabled.", true);
        return 0;
    }
    std::string keyId;
    int status = lowByte(adapter->getKeyID(keyId, 0));
    if (status != 0)
        addPropertyRow(status, name, getfwerrordescription(status), true);
    else
        addPropertyRow(status, name, keyId, false);
    return status;
}
