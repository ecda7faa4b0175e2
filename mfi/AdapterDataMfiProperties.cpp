// The controller-property accessors: the table's getters and setters of the
// cached properties, and the alarm, key id, factory defaults and PCI slot
// requests that go to the controller at once.
#include <cstring>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrStatus.h"

#define MFI_DEFINE_PROPERTY(getter, T, setter, In, field, rule)                                           \
    int AdapterDataMfi::getter(T* value)                                                                  \
    {                                                                                                     \
        uint64_t v = 0;                                                                                   \
        if (!value)                                                                                       \
            return -1;                                                                                    \
        int rc = queryField(#getter, MfiRecord::CtlrProp, zr_ctlr_prop::field, FieldRule::rule, &v);      \
        if (rc == 0)                                                                                      \
            *value = static_cast<T>(v);                                                                   \
        return rc;                                                                                        \
    }                                                                                                     \
    int AdapterDataMfi::setter(In value)                                                                  \
    {                                                                                                     \
        auto input = propertyInput(value);                                                                \
        return setField(#setter, MfiRecord::CtlrProp, zr_ctlr_prop::field, FieldRule::rule, input.get()); \
    }
#define MFI_DEFINE_WRITE_ONLY(setter, In, field, rule)                                                    \
    int AdapterDataMfi::setter(In value)                                                                  \
    {                                                                                                     \
        auto input = propertyInput(value);                                                                \
        return setField(#setter, MfiRecord::CtlrProp, zr_ctlr_prop::field, FieldRule::rule, input.get()); \
    }
MFI_PROPERTY_PAIRS(MFI_DEFINE_PROPERTY, MFI_DEFINE_WRITE_ONLY)
#undef MFI_DEFINE_PROPERTY
#undef MFI_DEFINE_WRITE_ONLY

// These four only make sure of the properties; their argument is not used.
int AdapterDataMfi::getSecurityKeyPerPD(uint8_t*) { return touchProperties("getSecurityKeyPerPD"); }
int AdapterDataMfi::getSecureAllPDs(uint8_t*) { return touchProperties("getSecureAllPDs"); }
int AdapterDataMfi::setSecurityKeyPerPD(uint8_t*) { return touchProperties("setSecurityKeyPerPD"); }
int AdapterDataMfi::setSecureAllPDs(uint8_t*) { return touchProperties("setSecureAllPDs"); }

int AdapterDataMfi::getalarmState(uint8_t* state)
{
    debugLog(3, "Entering AdapterDataMfi::getalarmState");
    if (!state)
        return -1;
    uint8_t answer = 0;
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_ALARM_GET, DcmdMailbox::zero(), &answer, sizeof answer,
                      sizeof answer);
    if (rc == 0 && answer <= 2)
        *state = answer;
    if (rc == static_cast<int>(ZR_STATUS_HW_ABSENT)) {
        // No alarm is fitted.
        *state = 3;
        rc = 0;
    }
    debugLog(3, "Exiting AdapterDataMfi::getalarmState");
    return rc;
}

int AdapterDataMfi::setalarmState(uint8_t state)
{
    debugLog(3, "Entering AdapterDataMfi::setalarmState");
    static constexpr uint32_t kRequests[] = {ZR_DCMD_CTRL_ALARM_DISABLE, ZR_DCMD_CTRL_ALARM_ENABLE,
                                             ZR_DCMD_CTRL_ALARM_SILENCE};
    if (state >= std::size(kRequests))
        return -1;
    int rc = sendDcmd(controller, kRequests[state], DcmdMailbox::zero(), nullptr, 0);
    // A later commit of the properties then carries the new setting.
    if (rc == 0 && state <= 1 && ctlrProp)
        ctlrProp->alarmEnable = state;
    debugLog(3, "Exiting AdapterDataMfi::setalarmState");
    return rc;
}

int AdapterDataMfi::getKeyID(std::string& keyId, uint8_t selector)
{
    debugLog(3, "Entering AdapterDataMfi::getKeyID");
    char answer[ZR_KEY_ID_SIZE] = {};
    DcmdMailbox mailbox;
    mailbox.set16(0, ZR_KEY_ID_CONTROLLER).set8(2, selector);
    int rc =
        sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, mailbox, answer, sizeof answer, sizeof answer);
    if (rc == 0) {
        keyId = printableText(answer, sizeof answer);
        debugLog(3, "Exiting AdapterDataMfi::getKeyID retCode = %d", rc);
    }
    return rc;
}

int AdapterDataMfi::setKeyID(const std::string& keyId)
{
    debugLog(3, "Entering AdapterDataMfi::setKeyID");
    // A longer id would be cut into another one.
    char data[ZR_KEY_ID_SIZE] = {};
    if (keyId.size() > sizeof data)
        return -1;
    std::memcpy(data, keyId.data(), keyId.size());
    DcmdMailbox mailbox;
    mailbox.set16(0, ZR_KEY_ID_CONTROLLER);
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET, mailbox, data, sizeof data, sizeof data);
    debugLog(3, "Exiting AdapterDataMfi::setKeyID retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::setfactoryDefaults()
{
    debugLog(3, "Entering AdapterDataMfi::setfactoryDefaults");
    debugLog(3, "Exiting AdapterDataMfi::setfactoryDefaults");
    return sendDcmd(controller, ZR_DCMD_CTRL_FACTORY_DEFAULTS, DcmdMailbox::zero(), nullptr, 0);
}

int AdapterDataMfi::getPciSlotNumber(uint8_t* slot)
{
    if (!slot)
        return -1;
    uint8_t answer[ZR_PCI_SLOT_RECORD_SIZE] = {};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_PCI_SLOT_GET, DcmdMailbox::zero(), answer, sizeof answer,
                      sizeof answer);
    if (rc == 0)
        *slot = answer[0];
    return rc;
}

MFI_PROPERTY_READS(MFI_DEFINE_STATUS, MFI_DEFINE_ANSWER, MFI_DEFINE_INT_ANSWER)
