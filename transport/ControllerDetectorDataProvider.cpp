/*
 * Gives the concrete detectors two shared steps: turning a controller information answer into a
 * new detection record, and logging a request that failed.
 */
#include "transport/ControllerDetectorDataProvider.h"

#include "base/DebugLog.h"
#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/CddpData.h"

CddpData* ControllerDetectorDataProvider::detectionDataOf(const ZR_CTRL_INFO& info)
{
    // The arguments follow the constructor's order, device before vendor; the caller owns the
    // record.
    return new CddpData(info.deviceId, info.subDeviceId, info.vendorId, info.subVendorId);
}

void ControllerDetectorDataProvider::logFailedCtrlInfo(uint32_t status)
{
    if (status == HL_ERR_INVALID_CTRL)
        debugLog(1, "Invalid controller\n");
    else
        debugLog(1, "GetCtrlInfo : ProcessLibCommand failed; retCode = 0x%X\n", status);
}
