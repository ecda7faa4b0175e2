// Drive-security lock key: its state bits, and the create, change, verify,
// escrow, suggest and destroy requests. Key and pass-phrase texts go only
// into request records, which are wiped after the request; no debug line
// carries them.
#include <cstring>
#include <string>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "mfi/WipedRecord.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrLockKey.h"

namespace {

// One key record with the text and the mailbox flag; -1 and nothing sent
// for a text that does not fit the record.
int sendKeyRecord(Controller* controller, uint32_t opcode, const char* key, uint8_t flag)
{
    WipedRecord<ZR_LOCK_KEY> record;
    if (!copySecretText(record->key, sizeof record->key, key)) {
        debugLog(2, "AdapterDataMfi: the key does not fit its record, not sent");
        return -1;
    }
    return sendDcmd(controller, opcode, DcmdMailbox::byte0(flag), record.get(), record.size(), record.size());
}

}  // namespace

int AdapterDataMfi::destroyLockKey()
{
    debugLog(3, "Entering AdapterDataMfi::destroyLockKey");
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_DESTROY, DcmdMailbox::zero(), nullptr, 0);
    debugLog(3, "Exiting AdapterDataMfi::destroyLockKey retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::createLockKey(const char* securityKey, const char* passPhrase, const char* keyId,
                                  uint8_t volatileKey, uint8_t mode)
{
    debugLog(3, "Entering AdapterDataMfi::createLockKey");
    WipedRecord<ZR_LOCK_KEY_CREATE> record;
    if (!securityKey || !copySecretText(record->securityKey, sizeof record->securityKey, securityKey) ||
        !copySecretText(record->passPhrase, sizeof record->passPhrase, passPhrase) ||
        !copySecretField(record->keyId, sizeof record->keyId, keyId)) {
        debugLog(2, "AdapterDataMfi::createLockKey a text does not fit its field, not sent");
        return -1;
    }
    auto flags = static_cast<uint8_t>((volatileKey ? ZR_LOCK_KEY_VOLATILE : 0) | mode);
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_CREATE, DcmdMailbox::byte0(flags), record.get(),
                      record.size(), record.size());
    debugLog(3, "Exiting AdapterDataMfi::createLockKey retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::rekeyLock(const char* securityKey)
{
    debugLog(3, "Entering AdapterDataMfi::rekeyLock");
    if (!securityKey)
        return -1;
    int rc = sendKeyRecord(controller, ZR_DCMD_CTRL_LOCK_KEY_REKEY, securityKey, 0);
    debugLog(3, "Exiting AdapterDataMfi::rekeyLock retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::lockKeyFromEscrow(const char* escrowKey)
{
    debugLog(3, "Entering AdapterDataMfi::lockKeyFromEscrow");
    if (!escrowKey)
        return -1;
    int rc = sendKeyRecord(controller, ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW, escrowKey, 0);
    debugLog(3, "Exiting AdapterDataMfi::lockKeyFromEscrow retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::verifyLockKey(const char* securityKey, uint8_t flag)
{
    debugLog(3, "Entering AdapterDataMfi::verifyLockKey");
    if (!securityKey)
        return -1;
    int rc = sendKeyRecord(controller, ZR_DCMD_CTRL_LOCK_KEY_VERIFY, securityKey, flag);
    debugLog(3, "Exiting AdapterDataMfi::verifyLockKey retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::isPassPhraseError(uint8_t* answer)
{
    debugLog(3, "Entering AdapterDataMfi::isPassPhraseError");
    if (!answer)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    // Without a key every pass phrase is wrong.
    *answer = 1;
    if (testFlag(*ctrlInfo, zr_ctrl_info::lockKeyAssigned))
        *answer = testFlag(*ctrlInfo, zr_ctrl_info::lockKeyFailed) ? 1 : 0;
    return 0;
}

int AdapterDataMfi::getSuggestedSecurityKey(std::string& key)
{
    debugLog(3, "Entering AdapterDataMfi::getSuggestedSecurityKey");
    WipedRecord<char[ZR_SUGGESTED_KEY_SIZE]> answer;
    char* text = *answer.get();
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, DcmdMailbox::zero(), text, answer.size(),
                      answer.size());
    if (rc == 0) {
        size_t length = strnlen(text, answer.size());
        // Printed later: control bytes become '?' in place, so that no
        // second copy of the key is made.
        for (size_t i = 0; i < length; ++i)
            if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F)
                text[i] = '?';
        key.assign(text, length);
    }
    debugLog(3, "Exiting AdapterDataMfi::getSuggestedSecurityKey retCode = %d", rc);
    return rc;
}

// The information is read again, so that the bit tells the state after a
// key operation of this run; later readers see the fresh copy.
int AdapterDataMfi::islockKeyRebootRequired(uint8_t* required)
{
    debugLog(3, "Entering AdapterDataMfi::islockKeyRebootRequired");
    if (!required)
        return -1;
    ctrlInfo.reset();
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *required = testFlag(*ctrlInfo, zr_ctrl_info::rebootForSecurity) ? 1 : 0;
    return 0;
}

int AdapterDataMfi::createLockKeyUseEKMS(uint8_t mode)
{
    debugLog(3, "Entering AdapterDataMfi::createLockKeyUseEKMS");
    ZR_LOCK_KEY_CREATE record{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_CREATE, DcmdMailbox::byte0(mode), &record,
                      sizeof record, sizeof record);
    debugLog(3, "Exiting AdapterDataMfi::createLockKeyUseEKMS retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::RekeyLockKeyinEKMS()
{
    debugLog(3, "Entering AdapterDataMfi::RekeyLockKeyinEKMS");
    ZR_LOCK_KEY record{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_REKEY, DcmdMailbox::zero(), &record, sizeof record,
                      sizeof record);
    debugLog(3, "Exiting AdapterDataMfi::RekeyLockKeyinEKMS retCode = %d", rc);
    return rc;
}
