// The write-back check (whether write-back caching could be used right now,
// judged by the battery and by running reconstructions) and the power draw.
#include <cstdio>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/ModelTypes.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlPower.h"
#include "records/mfi/ZrLdInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/DcmdTable.h"

namespace {

// Judges whether write-back is possible and reads the controller's power draw. The write-back
// check asks for the battery status through sendCmd, weighs its flags, and looks for running
// reconstructions only if the battery raised no objection. Its verdict goes into detailedStatus,
// and showWriteBackSupport turns it into the option's row or description. The power option has one
// method send the command and fill a row, and another file that row or a failure.
constexpr uint8_t kLearnExemptType = 2;
// A learn cycle runs, or one is asked for that no periodic schedule holds
// back.
constexpr uint32_t kLearnBits = ZR_BBU_VOLTAGE_LOW | ZR_BBU_DISCHARGING | ZR_BBU_LEARN_ACTIVE;
const char* const kName = "WBSUPPORT";

}  // namespace

// Sends one command whose length comes from the command table. An opcode without a rule gets -1
// and nothing is sent; the buffer must be at least as long as the rule says, because its size is
// not passed in.
int SwCtPrCp::sendCmd(uint32_t opcode, uint8_t* buffer, CpController* controller)
{
    // The buffer holds the opcode's default length.
    Controller* domain = controller ? controller->getController() : nullptr;
    const DcmdRule* rule = findDcmdRule(opcode);
    if (!domain || !buffer || !rule)
        return -1;
    DcmdMfiDpParams params(opcode, 0, 0, 0, buffer, rule->length, 0, 0, 0);
    return domain->execute(&params);
}

// Answers 0 when write-back is possible and -1 otherwise, whether the cause is a battery, a
// reconstruction or a failed query. The reason itself is found only in the rows.
int SwCtPrCp::CheckCachePolicyImmediateWB(CpController* controller)
{
    debugLog(3, "Entering SwCtPrCp::CheckCachePolicyImmediateWB");
    Controller* domain = controller ? controller->getController() : nullptr;
    const uint8_t number = domain ? domain->getControllerId()->getIndex() : 0;
    std::string text;
    int result = 0;

    // One block per command: these failures are rows of the final block.
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    // A missing controller ends up here too, since no manager is looked up without one.
    if (!manager) {
        addPropertyRow(-1, kName, "Memory Allocation Failed.", true);
        return -1;
    }
    Adapter* owner = nullptr;
    if (manager->getAdapter(&owner) != 0 || !owner) {
        addPropertyRow(-1, kName, "Failed to communicate with the Controller.", true);
        return -1;
    }

    ZR_BBU_STATUS battery = {};
    int status = sendCmd(ZR_DCMD_BBU_GET_STATUS, reinterpret_cast<uint8_t*>(&battery), controller);
    if (status != 0) {
        text = getfwerrordescription(status & 0xFF);
        if (text.empty())
            text = "failed to get battery status";
        json::Object row;
        // The row keeps the firmware's own code while the method returns a plain -1. It is built
        // without addPropertyRow, so marking the option failed is left to showWriteBackSupport.
        addCtrlPropRow(this, number, lowByte(status), kName, text, row);
        detailedStatus->Insert(row);
        return -1;
    }
    const uint8_t type = battery.batteryType;
    const uint32_t word = battery.fwStatus;
    // Each hit overwrites the text, so the last reason found is the one shown. A pack that needs
    // replacement and is also low on capacity reports the capacity.
    auto hit = [&](const char* why, const char* debugText) {
        debugLog(4, "SwCtPrCp::CheckCachePolicyImmediateWB - %s", debugText);
        text = why;
        result = -1;
    };
    if (type == ZR_BBU_TYPE_NONE) {
        hit("No battery present.", "No battery present");
    } else {
        if (word & ZR_BBU_REPLACE_PACK)
            hit("Battery needs replacement.", "Battery needs replacement");
        if (word & ZR_BBU_CAPACITY_LOW)
            hit("Battery capacity is below the threshold value.",
                "Battery capacity is below the threshold value");
        // Any of the kLearnBits counts whatever the schedule. A request alone counts only while
        // the periodic bit is clear: requested gives true, requested plus periodic gives false.
        const bool learning =
            (word & kLearnBits) || ((word & ZR_BBU_LEARN_REQUESTED) && !(word & ZR_BBU_PERIODIC_LEARN));
        if (type != kLearnExemptType && learning)
            hit("Learn cycle is active currently.", "Learn cycle is active currently.");
    }

    // Skipped after a battery hit, so a battery reason is never replaced by the reconstruction
    // text.
    if (result == 0) {
        ArrayList<VirtualDisk*>* vds = nullptr;
        // A failed list read is treated as having no virtual drives, so it does not block
        // write-back.
        if (manager->getVdList(&vds) != 0)
            vds = nullptr;
        for (uint16_t i = 0; vds && i < vds->getCount(); ++i) {
            VirtualDisk* vd = vds->get(i);
            ZR_LD_PROGRESS progress = {};
            if (!vd || vd->getVdProgress(reinterpret_cast<uint8_t*>(&progress)) != 0 ||
                !(progress.active & kLdOpRecon))
                continue;
            debugLog(4, "SwCtPrCp::CheckCachePolicyImmediateWB - Reconstruction is in progress");
            std::snprintf(message, sizeof message, "%s is in progress.",
                          Resource::getInstance()->getWord(Resource::kReconObj));
            text = message;
            // The loop goes on after a hit, which logs each reconstructing drive; the text is the
            // same for all of them.
            result = -1;
        }
    }

    json::Object row;
    // Added for both verdicts; when write-back is possible the text is empty.
    addCtrlPropRow(this, number, result, kName, text, row);
    detailedStatus->Insert(row);
    return result;
}

int SwCtPrCp::showWriteBackSupport()
{
    // Only zero means possible. The -1 stays nonzero as a low byte and becomes lastFailure below.
    int status = lowByte(CheckCachePolicyImmediateWB(cpController));
    if (status == 0) {
        addPropertyRow(status, kName, "Write Back is possible now", false);
        return status;
    }
    *description = "Write Back is not possible now";
    failed = true;
    lastFailure = status;
    return status;
}

// Touches the row only after the command succeeds, so a caller that gets an error still holds an
// empty row.
int SwCtPrCp::processShowPowerMonitorCmd(CpController* controller, KeyValueListHandle& /*options*/,
                                         json::Object& row)
{
    debugLog(3, "Entering SwCtPrCp::processShowPowerMonitorCmd");
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain)
        return -1;
    ZR_CTRL_POWER record{};
    DcmdMfiDpParams params(ZR_DCMD_CTRL_POWER_GET, 0, 0, 0, &record, sizeof record, 0, 0, 0);
    int result = domain->execute(&params);
    debugLog(4, "SwCtPrCp::processShowPowerMonitorCmd retCode=%d", result);
    if (result != 0)
        return result;
    row["Controller"] = json::Signed(getControllerNumber());
    row["Power(milli watts)"] = json::Signed(record.milliwatts);
    return result;
}

int SwCtPrCp::showPowerMonitor(KeyValueListHandle& options)
{
    const std::string name = "PowerMonitoring";
    json::Object row;
    int status = lowByte(processShowPowerMonitorCmd(cpController, options, row));
    if (status != 0) {
        addPropertyRow(status, name, "Failed to get power information on Controller", true);
        return status;
    }
    // This row has its own two columns, so it goes in directly instead of through addPropertyRow,
    // which the failure above still uses.
    propertyRows.Insert(row);
    return status;
}
