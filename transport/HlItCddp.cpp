#include "transport/HlItCddp.h"

#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/ControllerId.h"
#include "transport/HlItControllerExplorer.h"
#include "transport/HostlinkItDp.h"

HlItCddp& HlItCddp::getInstance()
{
    static HlItCddp instance;
    return instance;
}

CddpData* HlItCddp::getDetectionData(ControllerId* id)
{
    auto* itId = dynamic_cast<HlItCtrlId*>(id);
    if (!itId)
        return nullptr;
    HostlinkItDp* dp = getHostlinkItDp(itId->getFamily());
    if (!dp)
        return nullptr;
    ZR_CTRL_INFO info{};
    LibCommand cmd =
        libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, itId->getCtrlId(), &info, sizeof info);
    uint32_t status = dp->processLibCommand(&cmd);
    if (status == 0 || (status == HL_ERR_ADAPTER_RECOVERABLE && recoveryVerbGiven()))
        return detectionDataOf(info);
    // Outside those verbs a recoverable HBA stays listed but becomes no
    // controller, without a log line.
    if (status != HL_ERR_ADAPTER_RECOVERABLE)
        logFailedCtrlInfo(status);
    return nullptr;
}
