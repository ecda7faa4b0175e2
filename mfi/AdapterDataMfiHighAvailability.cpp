// High availability: the controller's HA mode byte and its domain id; the
// peer bits are table reads.
#include <cstdio>
#include <string>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrHa.h"

// The byte is handed out whatever the status: 0 when the request failed.
int AdapterDataMfi::getControllerHA(uint8_t* mode)
{
    debugLog(3, "Entering AdapterDataMfi::getControllerHA");
    if (!mode)
        return -1;
    uint8_t answer = 0;
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_HA_MODE_GET, DcmdMailbox::zero(), &answer, sizeof answer,
                      sizeof answer);
    *mode = answer;
    return rc;
}

int AdapterDataMfi::setControllerHA(uint8_t mode)
{
    debugLog(3, "Entering AdapterDataMfi::setControllerHA");
    return sendDcmd(controller, ZR_DCMD_CTRL_HA_MODE_SET, DcmdMailbox::byte0(mode), nullptr, 0);
}

int AdapterDataMfi::getDomainId(std::string& domainId)
{
    debugLog(3, "Entering AdapterDataMfi::getDomainId");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    char text[2 * sizeof ctrlInfo->haDomainId + 1] = {};
    for (size_t i = 0; i < sizeof ctrlInfo->haDomainId; ++i)
        std::snprintf(text + 2 * i, sizeof text - 2 * i, "%02x", ctrlInfo->haDomainId[i]);
    domainId = text;
    return 0;
}
