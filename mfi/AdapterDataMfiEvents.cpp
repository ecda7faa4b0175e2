// The controller's event log (its information, counts, records and clear),
// its clock and the cache flush.
#include <cstring>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrEvent.h"

namespace {

DcmdMailbox eventMailbox(uint32_t startSeqNum, uint32_t selector)
{
    DcmdMailbox mailbox;
    mailbox.set32(0, startSeqNum).set32(4, selector);
    return mailbox;
}

}  // namespace

int AdapterDataMfi::flushCache()
{
    debugLog(3, "Entering AdapterDataMfi::flushCache");
    return sendDcmd(controller, ZR_DCMD_CTRL_CACHE_FLUSH, DcmdMailbox::byte0(ZR_CACHE_FLUSH_CTRL_AND_DRIVES),
                    nullptr, 0);
}

int AdapterDataMfi::clearEventLog()
{
    debugLog(3, "Entering AdapterDataMfi::clearEventLog");
    return sendDcmd(controller, ZR_DCMD_CTRL_EVENT_CLEAR, DcmdMailbox::zero(), nullptr, 0);
}

// The caller sees one buffer, overwritten by each call; a failure forgets it.
int AdapterDataMfi::getEventLogInfo(ZR_EVT_LOG_INFO** info)
{
    debugLog(3, "Entering AdapterDataMfi::getEventLogInfo");
    if (!info)
        return -1;
    if (!evtLogInfo)
        evtLogInfo = std::make_unique<ZR_EVT_LOG_INFO>();
    std::memset(evtLogInfo.get(), 0, sizeof(ZR_EVT_LOG_INFO));
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_EVENT_GET_INFO, DcmdMailbox::zero(), evtLogInfo.get(),
                      sizeof(ZR_EVT_LOG_INFO), sizeof(ZR_EVT_LOG_INFO));
    if (rc != 0)
        evtLogInfo.reset();
    else
        *info = evtLogInfo.get();
    debugLog(3, "Exiting AdapterDataMfi::getEventLogInfo retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::getEventCnt(uint32_t* count, uint32_t startSeqNum, uint32_t selector)
{
    debugLog(3, "Entering AdapterDataMfi::getEventCnt");
    if (!count)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_EVENT_COUNT, eventMailbox(startSeqNum, selector), count,
                    sizeof *count, sizeof *count);
}

int AdapterDataMfi::getEventList(uint32_t startSeqNum, uint8_t* buffer, uint32_t size, uint32_t selector)
{
    debugLog(3, "Entering AdapterDataMfi::getEventList");
    if (!buffer || size == 0)
        return -1;
    return sendDcmd(controller, ZR_DCMD_CTRL_EVENT_GET, eventMailbox(startSeqNum, selector), buffer, size,
                    size);
}

int AdapterDataMfi::getCtrlTime(ZR_CTRL_TIME* time)
{
    debugLog(3, "Entering AdapterDataMfi::getCtrlTime");
    if (!time)
        return -1;
    int rc =
        sendDcmd(controller, ZR_DCMD_CTRL_TIME_GET, DcmdMailbox::zero(), time, sizeof *time, sizeof *time);
    debugLog(3, "Exiting AdapterDataMfi::getCtrlTime");
    return rc;
}
