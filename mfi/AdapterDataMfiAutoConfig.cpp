// What the configuration allows and how the controller configures new
// drives by itself: allowed operations, auto-configuration parameters and
// the auto drive cache, the 64-target-id limit, the fresh write-policy bit,
// the RAID 1E span list, drive performance monitoring and AEC.
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrAec.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrSpanList.h"

namespace {

// A list larger than this is not a target-id list.
constexpr uint32_t kMaxTargetIdListSize = 4096;
constexpr uint16_t kHighestNarrowTargetId = 63;

DcmdMailbox autoConfigWrite(uint8_t immediate)
{
    DcmdMailbox mailbox;
    mailbox.set32(0, immediate ? ZR_AUTO_CONFIG_WRITE_APPLY : ZR_AUTO_CONFIG_WRITE);
    return mailbox;
}

DcmdMailbox aecMailbox(uint32_t command, uint32_t value, uint32_t mask)
{
    DcmdMailbox mailbox;
    mailbox.set32(0, command).set32(4, value).set32(8, mask);
    return mailbox;
}

}  // namespace

int AdapterDataMfi::getDPMCfg(uint8_t* state, uint8_t* record)
{
    debugLog(3, "Entering AdapterDataMfi::getDPMCfg");
    if (!state)
        return -1;
    auto config = std::make_unique<uint8_t[]>(ZR_DPM_CONFIG_SIZE);
    std::memset(config.get(), 0, ZR_DPM_CONFIG_SIZE);
    int rc = sendDcmd(controller, ZR_DCMD_DPM_CONFIG_GET, DcmdMailbox().set8(ZR_DPM_MAILBOX_MARK, 1),
                      config.get(), ZR_DPM_CONFIG_SIZE, ZR_DPM_CONFIG_SIZE);
    *state = config[0];
    debugLog(3, "AdapterDataMfi::getDPMCfg retCode= %d, dPMState = %d", rc, *state);
    if (rc != 0)
        return rc;
    if (record)
        std::memcpy(record, config.get(), ZR_DPM_CONFIG_SIZE);
    return 0;
}

// The statistics are named only for a clear.
int AdapterDataMfi::setDPMState(uint8_t state, uint8_t statistics)
{
    debugLog(3, "Entering AdapterDataMfi::setDPMState dPMState = %d, type = %d ", state, statistics);
    DcmdMailbox mailbox;
    mailbox.set32(0, state).set32(4, state == ZR_DPM_CLEAR ? statistics : 0).set8(ZR_DPM_MAILBOX_MARK, 1);
    int rc = sendDcmd(controller, ZR_DCMD_DPM_STATE_SET, mailbox, nullptr, 0);
    debugLog(3, "Exiting AdapterDataMfi::setDPMState retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::configAllowed(const char* name, uint8_t flag, uint8_t* allowed)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!allowed)
        return -1;
    uint8_t validates = 0;
    int rc = doesFWSupportAllowedOpValdation(&validates);
    if (rc != 0)
        return rc;
    // Firmware that does not validate allows everything.
    if (!validates) {
        *allowed = 1;
        return 0;
    }
    rc = getConfigAllowedOps();
    if (rc != 0)
        return rc;
    *allowed = (configAllowedOps[0] & flag) != 0 ? 1 : 0;
    return 0;
}

int AdapterDataMfi::isClearConfigAllowed(uint8_t* allowed)
{
    return configAllowed("isClearConfigAllowed", ZR_CFG_CLEAR_ALLOWED, allowed);
}

int AdapterDataMfi::isAddConfigAllowed(uint8_t* allowed)
{
    return configAllowed("isAddConfigAllowed", ZR_CFG_ADD_ALLOWED, allowed);
}

int AdapterDataMfi::startAEC(uint32_t value)
{
    debugLog(3, "Entering AdapterDataMfi::startAEC");
    return sendDcmd(controller, ZR_DCMD_CTRL_AEC_CONTROL, aecMailbox(ZR_AEC_START, value, 0), nullptr, 0);
}

int AdapterDataMfi::stopAEC()
{
    debugLog(3, "Entering AdapterDataMfi::stopAEC");
    return sendDcmd(controller, ZR_DCMD_CTRL_AEC_CONTROL, aecMailbox(ZR_AEC_STOP, 0, 0), nullptr, 0);
}

int AdapterDataMfi::disableAEC()
{
    debugLog(3, "Entering AdapterDataMfi::disableAEC");
    return sendDcmd(controller, ZR_DCMD_CTRL_AEC_CONTROL, aecMailbox(ZR_AEC_DISABLE, 0, 0), nullptr, 0);
}

int AdapterDataMfi::setAECCaptureMode(uint32_t mode)
{
    debugLog(3, "Entering AdapterDataMfi::setAECCaptureMode");
    return sendDcmd(controller, ZR_DCMD_CTRL_AEC_CONTROL, aecMailbox(ZR_AEC_CAPTURE_MODE, mode, 0), nullptr,
                    0);
}

// The mailbox is not copied back from the request, so the value handed out
// is the word that was sent.
int AdapterDataMfi::getAEC(uint8_t* buffer, uint8_t type, uint32_t* value)
{
    debugLog(3, "Entering AdapterDataMfi::getAEC");
    if (!buffer || !value)
        return -1;
    DcmdMailbox mailbox = aecMailbox(type, 0, 0);
    int rc =
        sendDcmd(controller, ZR_DCMD_CTRL_AEC_DATA_GET, mailbox, buffer, ZR_AEC_DATA_SIZE, ZR_AEC_DATA_SIZE);
    if (rc != static_cast<int>(ZR_AEC_STATUS_NO_VALUE))
        *value = mailbox.word(1);
    return rc;
}

int AdapterDataMfi::showAECSettings(uint8_t* settings)
{
    debugLog(3, "Entering AdapterDataMfi::showAECSettings");
    if (!settings)
        return -1;
    std::memset(settings, 0, ZR_AEC_SETTINGS_SIZE);
    return sendDcmd(controller, ZR_DCMD_CTRL_AEC_SETTINGS_GET, DcmdMailbox::zero(), settings,
                    ZR_AEC_SETTINGS_SIZE, ZR_AEC_SETTINGS_SIZE);
}

int AdapterDataMfi::aecMask(const char* name, uint32_t command, uint32_t mask, uint8_t type)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    DcmdMailbox mailbox = aecMailbox(command, type, mask);
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_AEC_CONTROL, mailbox, nullptr, 0);
    if (rc == 0 && mailbox.word(2) != mask)
        return -1;
    return rc;
}

int AdapterDataMfi::filterAECMask(uint32_t mask, uint8_t type)
{
    return aecMask("filterAECMask", ZR_AEC_FILTER_MASK, mask, type);
}

int AdapterDataMfi::clearAECMask(uint32_t mask, uint8_t type)
{
    return aecMask("clearAECMask", ZR_AEC_CLEAR_MASK, mask, type);
}

int AdapterDataMfi::getMaxConfigurablePDs(uint16_t* count)
{
    return infoAnswer(*this, "getMaxConfigurablePDs", count, [](const ZR_CTRL_INFO& info) {
        return info.maxConfigurablePds != 0 ? info.maxConfigurablePds : 16;
    });
}

// The record names its own length, which must at least hold its head.
int AdapterDataMfi::getLDSpanList(uint8_t* record)
{
    debugLog(3, "Entering AdapterDataMfi::getLDSpanList");
    if (!record)
        return -1;
    uint32_t size = 0;
    std::memcpy(&size, record + offsetof(ZR_LD_SPAN_LIST, size), sizeof size);
    if (size < kZrSpanListHeaderSize)
        return -1;
    return sendDcmd(controller, ZR_DCMD_LD_GET_SPAN_LIST, DcmdMailbox::zero(), record, size, size);
}

int AdapterDataMfi::setAutoPDCache(uint8_t* behaviour, uint8_t immediate)
{
    debugLog(3, "Entering AdapterDataMfi::setAutoPDCache");
    if (!behaviour)
        return -1;
    ZR_AUTO_CONFIG_PARAMS record{};
    int rc = sendDcmd(controller, ZR_DCMD_CFG_AUTO_CONFIG, DcmdMailbox::zero(), &record, sizeof record,
                      sizeof record);
    if (rc != 0)
        return rc;
    record.behaviour = *behaviour;
    rc = sendDcmd(controller, ZR_DCMD_CFG_AUTO_CONFIG, autoConfigWrite(immediate), &record, sizeof record,
                  sizeof record);
    debugLog(3, "Exiting AdapterDataMfi::setAutoPDCache = %d", rc);
    return rc;
}

// 1 also when the list cannot be read or does not hold the ids it counts.
int AdapterDataMfi::isCtrlhas64VDLimit()
{
    debugLog(3, "Entering AdapterDataMfi::isCtrlhas64VDLimit");
    DcmdMailbox mailbox;
    mailbox.set8(2, 1);
    ZR_LD_TARGET_ID_LIST head{};
    if (sendDcmd(controller, ZR_DCMD_LD_TARGET_ID_QUERY, mailbox, &head, sizeof head, sizeof head) != 0)
        return 1;
    uint32_t size = head.size;
    if (head.count > kZrMaxTargetIds || size < kZrTargetIdListHeaderSize + head.count ||
        size > kMaxTargetIdListSize) {
        debugLog(2, "AdapterDataMfi::isCtrlhas64VDLimit list of %u bytes counts %u ids", size, head.count);
        return 1;
    }
    auto list = std::make_unique<uint8_t[]>(size);
    std::memset(list.get(), 0, size);
    if (sendDcmd(controller, ZR_DCMD_LD_TARGET_ID_QUERY, mailbox, list.get(), size, size) != 0)
        return 1;
    uint32_t count = 0;
    std::memcpy(&count, list.get() + offsetof(ZR_LD_TARGET_ID_LIST, count), sizeof count);
    if (count > size - kZrTargetIdListHeaderSize)
        return 1;
    int answer = 0;
    for (uint32_t i = 0; i < count && !answer; ++i)
        answer = list[kZrTargetIdListHeaderSize + i] > kHighestNarrowTargetId ? 1 : 0;
    debugLog(3, "Exiting AdapterDataMfi::isCtrlhas64VDLimit retValue = %d", answer);
    return answer;
}

// A fresh copy of the information, which the cached one does not replace.
int AdapterDataMfi::isWritePolicy(uint8_t* answer)
{
    debugLog(3, "Entering AdapterDataMfi::isWritePolicy");
    if (!answer)
        return -1;
    auto info = std::make_unique<ZR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_GET_INFO, DcmdMailbox::byte0(1), info.get(), sizeof *info,
                      sizeof *info);
    if (rc != 0)
        return rc;
    *answer = testFlag(*info, zr_ctrl_info::writePolicyChangeable) ? 1 : 0;
    return 0;
}

int AdapterDataMfi::getAutoConfigParam(uint8_t* record, uint8_t supported, uint8_t target, uint8_t selector)
{
    debugLog(3, "Entering AdapterDataMfi::getAutoConfigParam");
    if (!record)
        return -1;
    std::memset(record, 0, sizeof(ZR_AUTO_CONFIG_PARAMS));
    DcmdMailbox mailbox;
    mailbox.set32(0, supported ? ZR_AUTO_CONFIG_READ_SUPPORT : ZR_AUTO_CONFIG_READ_CURRENT)
        .set8(ZR_AUTO_CONFIG_MAILBOX_TARGET, target)
        .set8(5, selector);
    return sendDcmd(controller, ZR_DCMD_CFG_AUTO_CONFIG, mailbox, record, sizeof(ZR_AUTO_CONFIG_PARAMS),
                    sizeof(ZR_AUTO_CONFIG_PARAMS));
}

int AdapterDataMfi::setAutoConfigParam(uint8_t* record, uint8_t immediate)
{
    debugLog(3, "Entering AdapterDataMfi::setAutoConfigParam");
    if (!record)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CFG_AUTO_CONFIG, autoConfigWrite(immediate), record,
                    sizeof(ZR_AUTO_CONFIG_PARAMS), sizeof(ZR_AUTO_CONFIG_PARAMS));
}
