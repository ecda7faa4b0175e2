// The PI, bad-block count and performance tuning rows of the option loop.
#include <cstddef>
#include <cstdio>

#include "base/Resource.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "model/Adapter.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"

namespace {

// Picks the label and the scale factor of the second value in showPerfModeValues.
constexpr uint32_t kOemAltLatency = 2;

}  // namespace

// The returned status is that of the import query, whatever the support rows showed.
int SwCtPrCp::showPi()
{
    // The import row follows whatever became of the support row.
    uint8_t supported = 0;
    int status = lowByte(adapter->isPISupported(&supported));
    if (supported == 0) {
        char text[100];
        std::snprintf(text, sizeof text, "Controller does not support %s",
                      Resource::getInstance()->getWord(Resource::kObjPi));
        addPropertyRow(status, "PI Support", text, true);
    } else {
        uint8_t prevent = 0;
        status = lowByte(adapter->getPreventEnablePI(&prevent));
        if (status != 0)
            addPropertyRow(status, "PI Support", "getPreventEnablePI failed", true);
        else
            addPropertyRow(status, "PI Support", prevent != 0 ? "ON" : "OFF", false);
    }
    // The answer states a prohibition, so 0 is shown as ON.
    uint8_t import = 0;
    status = lowByte(adapter->getPreventPIImport(&import));
    if (status != 0)
        addPropertyRow(status, "PI Import", "getPreventPIImport failed", true);
    else
        addPropertyRow(status, "PI Import", import == 0 ? "ON" : "OFF", false);
    return status;
}

// The count comes back through the first argument of adpFlashErase and is shown only when the call
// succeeds.
int SwCtPrCp::showBadBlocks()
{
    uint64_t count = 0;
    int status = lowByte(adapter->adpFlashErase(&count, false, nullptr));
    if (status != 0) {
        addPropertyRow(status, "Bad Block Count", "BadBlockCount failed", true);
        return status;
    }
    char text[32];
    // The cast makes the argument match %lld, since uint64_t is a different type on some
    // platforms.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(count));
    addPropertyRow(status, "Bad Block Count", text, false);
    return status;
}

int SwCtPrCp::showPerfMode()
{
    const std::string name = "Perf Mode";
    if (!testFlag(ctrlInfo, zr_ctrl_info::perfTuning)) {
        addPropertyRow(0, name, "FW doesn't support Perf Tuning", true);
        return 0;
    }
    // The properties are raw bytes, so the field is found by its offset in ZR_CTLR_PROP. Only the
    // low two bits count: a byte of 5 gives mode 1, and modes 2 and 3 give an empty text.
    const uint8_t mode = ctrlInfo.properties[offsetof(ZR_CTLR_PROP, perfMode)] & 3;
    const char* text = mode == 0   ? "0 - tuned to provide Best IOPS"
                       : mode == 1 ? "1 - tuned to provide Least Latency"
                                   : "";
    addPropertyRow(0, name, text, false);
    return 0;
}

// Adds two rows for each tuning mode. A failed read ends the loop at once, but rows of an earlier
// mode remain.
int SwCtPrCp::showPerfModeValues()
{
    const std::string name = "Perf Mode Values";
    if (!testFlag(ctrlInfo, zr_ctrl_info::perfTuning)) {
        addPropertyRow(0, name, "FW doesn't support Perf Tuning", true);
        return 0;
    }
    // One mode means only mode 0 is read; otherwise modes 0 and 1 are.
    const uint8_t modes = testFlag(ctrlInfo, zr_ctrl_info::perfModeSingle) ? 1 : 2;
    const bool latency = oem == kOemAltLatency;
    int status = 0;
    for (uint8_t m = 0; m < modes; ++m) {
        uint8_t first = 0xFF;
        uint8_t second = 0xFF;
        status = lowByte(adapter->getPerfTunerValue(m, &first, &second));
        if (status != 0) {
            addPropertyRow(status, name, getfwerrordescription(status), true);
            return status;
        }
        char row[64];
        // The mode number is part of the row name, which keeps the rows of the two modes apart.
        std::snprintf(row, sizeof row, "%s: %d, %s", "Perf Tuned Mode", m, "Max Flush lines");
        addPropertyRow(0, row, std::to_string(first), false);
        std::snprintf(row, sizeof row, "%s: %d, %s", "Perf Tuned Mode", m,
                      latency ? "Max PD I/O Latency(ms)" : "Number Order IOs");
        // The stored value is in units of 25 or 10: a 4 is shown as 100 with the latency label and
        // as 40 otherwise. The product is computed as int, so even 255 * 25 = 6375 fits.
        addPropertyRow(0, row, std::to_string(second * (latency ? 25 : 10)), false);
    }
    return status;
}
