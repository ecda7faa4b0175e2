#include "commands/raid/controller/ScrtyCp.h"

#include <cctype>
#include <cstdlib>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ScrtyCp);

namespace {

// The key held by the key server.
constexpr uint8_t kBindingEkms = 4;
constexpr uint8_t kModeCreate = 0;
constexpr uint8_t kModeRekey = 4;
constexpr uint8_t kModeEkms = 16;
// The BIOS's key-server states that allow a key from the server.
constexpr uint8_t kBiosEkmStates = 0x11;
constexpr unsigned kOemPassPhraseIsKey = 2;

bool isOn(const KeyValue* kv)
{
    const std::string& v = kv->valueRef();
    if (std::atoi(v.c_str()) == cur::TOKEN_ON)
        return true;
    return v.size() == 2 && std::toupper(static_cast<unsigned char>(v[0])) == 'O' &&
           std::toupper(static_cast<unsigned char>(v[1])) == 'N';
}

}  // namespace

CommandProcessor* ScrtyCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<ScrtyCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ScrtyCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_SCRTY}); }

int ScrtyCp::validatePasswordStrength(const std::string& text, const char* label)
{
    debugLog(3, "Entering ScrtyCp::validatePasswordStrength for %s", label);
    if (text.size() < 8 || text.size() > 32)
        return 0;
    bool digit = false, lower = false, upper = false, special = false;
    for (unsigned char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
                 (c >= 123 && c <= 126))
            special = true;
    }
    return digit && lower && upper && special ? 1 : 0;
}

int ScrtyCp::commonCrtChgSecurityKey(CmdObject*, unsigned oem)
{
    debugLog(3, "Entering ScrtyCp::commonCrtChgSecurityKey");
    if (keys.keyId.size() > kMaxKeyId || !validatePasswordStrength(keys.key.str(), "Security Key"))
        return -1;
    // The change request carries the old key with its NUL in its record,
    // whole or not at all.
    if (keys.oldKey.size() > kMaxRequestKey)
        return -1;
    if (oem == kOemPassPhraseIsKey)
        return 0;
    if (!keys.passPhrase.empty() && !validatePasswordStrength(keys.passPhrase.str(), "Passphrase"))
        return -1;
    return 0;
}

int ScrtyCp::processTokenFile(const std::string& name, bool compare)
{
    KeyFileResult result = readKeyFile(name.c_str(), compare, volatileKeySupported != 0, keys, &volatileKey);
    if (result == KeyFileResult::kOk)
        return 0;
    handleOuput(-1, keyFileMessage(result));
    return -1;
}

void ScrtyCp::addRow(bool failure, const std::string& text) { addRow(failure, text, status); }

void ScrtyCp::addRow(bool failure, const std::string& text, int rowStatus)
{
    json::Object row;
    addCtrlMethodResultRow(static_cast<uint8_t>(getControllerNumber()), rowStatus, method, text, row,
                           kMethodDashResult);
    (failure ? failureRows : successRows).Insert(row);
    if (failure && rowStatus != 0)
        failedStatus = rowStatus;
}

int ScrtyCp::finish(const std::string& text)
{
    bool failed = !failureRows.Empty();
    for (size_t i = 0; i < failureRows.Size(); ++i)
        detailedStatus->Insert(failureRows[i]);
    if (!successRows.Empty())
        (*responseData)["Controller Properties"] = successRows;
    handleOuput(failed ? 1 : 0, text);
    // The exit status follows what was printed: a refusal made before any
    // request fails the command too.
    if (!failed)
        return 0;
    return status != 0 ? status : failedStatus != 0 ? failedStatus : 1;
}

int ScrtyCp::handleChangeSecurityKey(CpController*)
{
    debugLog(3, "Entering ScrtyCp::handleChangeSecurityKey");
    SecretText oldKey;
    oldKey.assign(keys.oldKey);
    uint8_t binding = 0;
    adapter->getlockKeyBinding(&binding);
    int rc = adapter->createLockKey(keys.key.c_str(), keys.passPhrase.c_str(), keys.keyId.c_str(),
                                    volatileKey, kModeRekey);
    debugLog(4, "ScrtyCp::handleChangeSecurityKey lockKeyBinding=%d createLockKey(REKEY) ret with=%d",
             binding, rc);
    if (rc != 0)
        return rc;
    return binding == kBindingEkms ? adapter->RekeyLockKeyinEKMS() : adapter->rekeyLock(oldKey.c_str());
}

int ScrtyCp::setSecurityKeyUsingEkms(CpController*)
{
    debugLog(3, "Entering ScrtyCp::setSecurityKeyUsingEkms");
    method = "Set Security using EKMS";
    uint8_t supported = 0;
    adapter->isEKMSupported(&supported);
    if (!supported) {
        debugLog(4, "ScrtyCp:: External Key Management Server is not supported");
        addRow(true, "External Key Management Server is not supported", -1);
        finish();
        return -1;
    }
    uint8_t ekmStatus = 0;
    adapter->getbiosEKMStatus(&ekmStatus);
    debugLog(4, "ScrtyCp: getbiosEKMStatus EKMStatus=%d ", ekmStatus);
    if ((ekmStatus & kBiosEkmStates) == 0) {
        debugLog(4, "ScrtyCp: Invalid BIOS EKM status");
        addRow(true, "Invalid BIOS EKM status", -1);
    } else {
        status = adapter->createLockKeyUseEKMS(kModeEkms);
        if (status != 0) {
            std::string text = getfwerrordescription(status);
            addRow(true, text.empty() ? "Failed" : text);
        } else {
            uint8_t reboot = 0;
            adapter->islockKeyRebootRequired(&reboot);
            debugLog(4, "ScrtyCp: islockKeyRebootRequired lockKeyReboot=%d ", reboot);
            addRow(false,
                   reboot == 1 ? "Please reboot the system for the changes to take effect" : "Success");
        }
    }
    return finish();
}

int ScrtyCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ScrtyCp::process");
    status = 0;
    useEkms = 0;
    RaidManager* manager = rootRaidManager;
    if (manager)
        manager->initialize();
    // Without the controller's model nothing is sent.
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
    volatileKeySupported = adapter->isVolatileKeySupported() ? 1 : 0;
    int verb = cmd->getCommandId();
    uint32_t oem = 0;
    adapter->getOem(&oem);
    KeyValueListHandle options(cmd);
    debugLog(4, "ScrtyCp::process attr_count=%d OEM=%d tokenId=%d", options.size(), oem, verb);

    bool fileRead = false;
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        debugLog(4, "ScrtyCp::process processing subTokenId=%d", kv->getKey());
        switch (kv->getKey()) {
        case cur::TOKEN_SECURITYKEY:
            keys.key.assign(kv->valueRef());
            break;
        case cur::TOKEN_OLDSECURITYKEY:
            keys.oldKey.assign(kv->valueRef());
            break;
        case cur::TOKEN_PASSPHRASE:
            keys.passPhrase.assign(kv->valueRef());
            break;
        case cur::TOKEN_KEYID:
            keys.keyId.assign(kv->valueRef());
            break;
        case cur::TOKEN_FILEPATH: {
            if (fileRead)
                break;
            fileRead = true;
            std::string name = options.getKeyValue(cur::TOKEN_FILEPATH)->getValue();
            if (name.empty())
                return handleOuput(-1, "key file name is missing");
            if (processTokenFile(name, verb == cur::TOKEN_COMPARE) != 0)
                return -1;
            break;
        }
        case cur::TOKEN_USE_EKMS:
            useEkms = 1;
            break;
        case cur::TOKEN_VOLATILEKEY:
            if (!volatileKeySupported)
                return handleOuput(-1, "VolatileKey is not supported");
            volatileKey = isOn(kv) ? 1 : 0;
            break;
        default:
            break;
        }
    }
    if (options.countKey(cur::TOKEN_USE_EKMS) > 0) {
        debugLog(4, "ScrtyCp::process useEkms set");
        useEkms = 1;
    }

    uint8_t enabled = 0;
    if (verb == cur::TOKEN_SET) {
        method = "Set Security";
        adapter->isSecurityEnabled(&enabled);
        if (enabled != 1) {
            addRow(true, "Security Not Enabled");
            return finish();
        }
        uint8_t assigned = 0;
        adapter->isLockKeyAssigned(&assigned);
        debugLog(4, "ScrtyCp::process processing lockKeystatus=%d", assigned);
        if (keys.oldKey.empty() && keys.keyId.empty() && assigned == 1) {
            addRow(true, "FW Already Has Key");
            return finish();
        }
        if (useEkms)
            return setSecurityKeyUsingEkms(controller);
        if (oem == kOemPassPhraseIsKey && !keys.passPhrase.empty())
            keys.key.assign(keys.passPhrase);
        if (keys.key.empty() && !keys.keyId.empty()) {
            method = "set Keyid";
            if (keys.keyId.size() > kMaxKeyId) {
                addRow(true, "KeyId Wrong Length");
                return finish();
            }
            status = adapter->setKeyID(keys.keyId.str());
            if (status != 0)
                addRow(true, getfwerrordescription(status));
            else
                addRow(false, "Success");
            return finish();
        }
        if (commonCrtChgSecurityKey(cmd, oem) != 0) {
            addRow(true, "Invalid Key", -1);
            return finish("Invalid Key");
        }
        if (!keys.oldKey.empty()) {
            method = "update Key";
            status = handleChangeSecurityKey(controller);
            addRow(status != 0, status != 0 ? "rekeyLock failed" : "Success");
        } else {
            method = "set Key";
            status = adapter->createLockKey(keys.key.c_str(), keys.passPhrase.c_str(), keys.keyId.c_str(),
                                            volatileKey, kModeCreate);
            addRow(status != 0, status != 0 ? "createLockKey failed" : "Success");
        }
        return finish();
    }
    if (verb == cur::TOKEN_DELETE) {
        method = "delete Key";
        adapter->isSecurityEnabled(&enabled);
        if (enabled != 1) {
            addRow(true, "Security Not Enabled");
            finish();
            return -1;
        }
        uint8_t assigned = 0;
        adapter->isLockKeyAssigned(&assigned);
        if (assigned != 1) {
            addRow(true, "There is no Security key");
            return finish();
        }
        status = adapter->destroyLockKey();
        if (status != 0) {
            std::string text = getfwerrordescription(status);
            addRow(true, text.empty() ? "Delete security key failed" : text);
        } else {
            addRow(false, "Success");
        }
        return finish();
    }
    if (verb == cur::TOKEN_COMPARE) {
        method = "compare Key";
        // The request's record holds the key with its NUL: a longer key is
        // refused, never cut.
        if (keys.key.size() > kMaxRequestKey) {
            addRow(true, "Invalid Key", -1);
            return finish();
        }
        status = adapter->verifyLockKey(keys.key.c_str(), 0);
        if (status != 0)
            addRow(true, getfwerrordescription(status));
        else
            addRow(false, "Success");
        return finish();
    }
    return finish();
}
