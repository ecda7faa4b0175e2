// Operations on the state of the whole controller: shutdown and restart, the
// firmware downgrade, the SAS address, maintenance mode, the personality and
// its settings, and the IOV information. Each is one request whose status
// goes back unchanged.
#include <cstring>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrPersonality.h"

MFI_STATE_READS(MFI_DEFINE_STATUS, MFI_DEFINE_ANSWER, MFI_DEFINE_INT_ANSWER)

int AdapterDataMfi::getPersonalitySettings(uint8_t* buffer, uint16_t length)
{
    if (!buffer)
        return -1;
    uint32_t size = length != 0 ? length : ZR_PERSONALITY_SETTINGS_SIZE;
    return sendDcmd(controller, ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET, DcmdMailbox::zero(), buffer, size,
                    size);
}

int AdapterDataMfi::adpShutDown(uint8_t value)
{
    debugLog(3, "Entering AdapterDataMfi::adpShutDown");
    return sendDcmd(controller, ZR_DCMD_CTRL_SHUTDOWN, DcmdMailbox().set8(0, value), nullptr, 0);
}

int AdapterDataMfi::adpRestart(uint8_t value)
{
    debugLog(3, "Entering AdapterDataMfi::adpRestart");
    return sendDcmd(controller, ZR_DCMD_CTRL_SHUTDOWN, DcmdMailbox().set8(1, value), nullptr, 0);
}

int AdapterDataMfi::downgrade()
{
    debugLog(3, "Entering AdapterDataMfi::downgrade");
    return sendDcmd(controller, ZR_DCMD_CTRL_DOWNGRADE, DcmdMailbox::zero(), nullptr, 0);
}

int AdapterDataMfi::adpSetSASAdd(uint64_t sasAddress, uint8_t secondGeneration)
{
    debugLog(3, "Entering AdapterDataMfi::adpSetSASAdd");
    if (secondGeneration != 0) {
        debugLog(3, "isGen2Adapter");
        DcmdMailbox mailbox;
        mailbox.set32(0, static_cast<uint32_t>(sasAddress >> 32)).set32(4, static_cast<uint32_t>(sasAddress));
        return sendDcmd(controller, ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET, mailbox, nullptr, 0);
    }
    int rc = getMFCdata();
    if (rc != 0)
        return rc;
    // The cached record keeps the new address whatever the controller answers.
    mfcData->sasAddress = sasAddress;
    return sendDcmd(controller, ZR_DCMD_CTRL_MFC_DATA_SET, DcmdMailbox::zero(), mfcData.get(),
                    sizeof(ZR_MFC_DATA), sizeof(ZR_MFC_DATA));
}

int AdapterDataMfi::setMaintenanceMode(uint8_t mode)
{
    debugLog(3, "Entering AdapterDataMfi::setMaintenanceMode");
    return sendDcmd(controller, ZR_DCMD_CTRL_MAINTENANCE_MODE_SET, DcmdMailbox::byte0(mode), nullptr, 0);
}

int AdapterDataMfi::getPersonality(uint8_t* record)
{
    debugLog(3, "Entering AdapterDataMfi::getPersonality");
    if (!record)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_PERSONALITY_GET, DcmdMailbox::zero(), record,
                    sizeof(ZR_PERSONALITY_INFO), sizeof(ZR_PERSONALITY_INFO));
}

int AdapterDataMfi::setPersonality(int personality)
{
    debugLog(3, "Entering AdapterDataMfi::setPersonality");
    DcmdMailbox mailbox;
    mailbox.set16(0, static_cast<uint16_t>(personality));
    return sendDcmd(controller, ZR_DCMD_CTRL_PERSONALITY_SET, mailbox, nullptr, 0);
}

int AdapterDataMfi::setPersonality(int personality, int profileId)
{
    debugLog(3, "Entering AdapterDataMfi::setPersonality");
    DcmdMailbox mailbox;
    mailbox.set16(0, static_cast<uint16_t>(personality)).set16(2, static_cast<uint16_t>(profileId));
    return sendDcmd(controller, ZR_DCMD_CTRL_PERSONALITY_SET, mailbox, nullptr, 0);
}

int AdapterDataMfi::getIOVPrivateInfo(uint8_t* record)
{
    debugLog(3, "Entering AdapterDataMfi::getIOVPrivateInfo");
    if (!record)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_IOV_INFO_GET, DcmdMailbox::zero(), record, ZR_IOV_INFO_SIZE,
                    ZR_IOV_INFO_SIZE);
}

namespace {

// A fresh personality record: whether the current personality has the bit.
bool currentPersonalityHas(Controller* controller, uint8_t bit)
{
    ZR_PERSONALITY_INFO info{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_PERSONALITY_GET, DcmdMailbox::zero(), &info, sizeof info,
                      sizeof info);
    return rc == 0 && (info.current & bit) != 0;
}

}  // namespace

bool AdapterDataMfi::isSDSsupported()
{
    debugLog(3, "Entering AdapterDataMfi::isSDSsupported");
    return currentPersonalityHas(controller, ZR_PERSONALITY_SDS);
}

bool AdapterDataMfi::isJBODPersonalitysupported()
{
    debugLog(3, "Entering AdapterDataMfi::isJBODPersonalitysupported");
    return currentPersonalityHas(controller, ZR_PERSONALITY_JBOD);
}
