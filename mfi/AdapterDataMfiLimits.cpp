// The configuration limits and SSD-cache sizes the RAID model asks of the
// controller information.
#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "records/mfi/ZrCtrlInfoFields.h"

int AdapterDataMfi::isSnapshotSupported(uint8_t* out)
{
    return infoAnswer(*this, "isSnapshotSupported", out,
                      [](const ZR_CTRL_INFO& info) { return testFlag(info, zr_ctrl_info::snapshotEnabled); });
}

int AdapterDataMfi::isEnhancedRaid1Esupported(uint8_t* out)
{
    return infoAnswer(*this, "isEnhancedRaid1Esupported", out,
                      [](const ZR_CTRL_INFO& info) { return testFlag(info, zr_ctrl_info::enhancedRaid1e); });
}

int AdapterDataMfi::isSSCSupported(uint8_t* out)
{
    return infoAnswer(*this, "isSSCSupported", out,
                      [](const ZR_CTRL_INFO& info) { return info.maxConfigurableSscSize != 0; });
}

int AdapterDataMfi::isSRL03Supported(uint8_t* out)
{
    // The answer is no whatever the record says; only a failed fetch differs.
    return infoAnswer(*this, "isSRL03Supported", out, [](const ZR_CTRL_INFO&) { return false; });
}

int AdapterDataMfi::getMaxAllowedVd(uint8_t* count)
{
    return infoAnswer(*this, "getMaxAllowedVd", count, [](const ZR_CTRL_INFO& info) { return info.maxLds; });
}

int AdapterDataMfi::getMaxLdPerArray(uint8_t* count)
{
    return infoAnswer(*this, "getMaxLdPerArray", count, [](const ZR_CTRL_INFO& info) {
        return info.maxLdsPerArray != 0 ? info.maxLdsPerArray : 16;
    });
}

int AdapterDataMfi::getMaxConfigurableSSCSize(uint16_t* size)
{
    return infoAnswer(*this, "getMaxConfigurableSSCSize", size,
                      [](const ZR_CTRL_INFO& info) { return info.maxConfigurableSscSize; });
}

int AdapterDataMfi::getCurrentSSCSize(uint16_t* size)
{
    return infoAnswer(*this, "getCurrentSSCSize", size,
                      [](const ZR_CTRL_INFO& info) { return info.currentSscSize; });
}
