#include "transport/HlCddp.h"

#include "base/DebugLog.h"
#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/ControllerId.h"
#include "transport/HostlinkMfiDp.h"

HlCddp& HlCddp::getInstance()
{
    static HlCddp instance;
    return instance;
}

CddpData* HlCddp::getDetectionData(ControllerId* id)
{
    auto* hlId = dynamic_cast<HlCtrlId*>(id);
    if (!hlId)
        return nullptr;
    ZR_CTRL_INFO info{};
    LibCommand cmd =
        libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, hlId->getCtrlId(), &info, sizeof info);
    uint32_t status = HostlinkMfiDp::getInstance()->processLibCommand(&cmd);
    if (status == 0)
        return detectionDataOf(info);
    logFailedCtrlInfo(status);
    return nullptr;
}

int32_t HlCddp::getPciInfo(ControllerId* id, HlPciInfo* record)
{
    if (!id)
        return 0;
    auto* hlId = dynamic_cast<HlCtrlId*>(id);
    if (!hlId || !record)
        return -1;
    HlPciInfo answer{};
    LibCommand cmd =
        libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, hlId->getCtrlId(), &answer, sizeof answer);
    auto status = static_cast<int32_t>(HostlinkMfiDp::getInstance()->processLibCommand(&cmd));
    if (status == 0) {
        *record = answer;
    } else if (static_cast<uint32_t>(status) == HL_ERR_INVALID_CTRL) {
        debugLog(1, "Invalid controller\n");
    }
    return status;
}
