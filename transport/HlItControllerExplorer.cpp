#include "transport/HlItControllerExplorer.h"

#include <algorithm>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/ControllerId.h"
#include "transport/HostlinkItDp.h"

namespace {

uint32_t sendRequest(HostlinkItDp* dp, uint8_t type, uint8_t command, uint32_t ctrlId, void* data,
                     uint32_t size)
{
    LibCommand cmd = libControllerCommand(type, command, ctrlId, data, size);
    return dp->processLibCommand(&cmd);
}

}  // namespace

bool recoveryVerbGiven()
{
    const CommandSettings& settings = commandSettings();
    return settings.downloadCommand || settings.eraseCommand || settings.setGetCommand;
}

HlItControllerExplorer& HlItControllerExplorer::getInstance()
{
    static HlItControllerExplorer instance;
    return instance;
}

ArrayList<ControllerId*>* HlItControllerExplorer::explore(ArrayList<CtVendorDeviceId*>*)
{
    HostlinkItDp* dp = getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT);
    if (!dp) {
        debugLog(1, "HlItControllerExplorer::explore - Could not get HostLINKIT instance.Returning NULL");
        return nullptr;
    }
    HlCtrlList list{};
    uint32_t status = sendRequest(dp, HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list);
    debugLog(3, "HlItControllerExplorer::explore - HL_GET_CTRL_LIST status:0x%X", status);
    if (status != 0)
        list = HlCtrlList{};
    dp->setFirstCtrlId(list.ctrlId[0]);
    debugLog(3, "HlItControllerExplorer::explore - Controller count:%d", list.count);
    if (list.count == 0)
        return nullptr;

    uint16_t count = std::min<uint16_t>(list.count, HL_MAX_CTRL_LIST);
    auto* ids = new ArrayList<ControllerId*>(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t ctrlId = list.ctrlId[i];
        HlPciInfo pci{};
        if (sendRequest(dp, HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, ctrlId, &pci, sizeof pci) == 0)
            debugLog(3, "HlItControllerExplorer::explore - Domain:%d Bus:%d device:%d Function:%d",
                     pci.domain, pci.bus, pci.device, pci.function);
        else
            pci = HlPciInfo{};

        ZR_CTRL_INFO info{};
        status = sendRequest(dp, HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, ctrlId, &info, sizeof info);
        uint32_t state;
        if (status == 0) {
            debugLog(3, "HlItControllerExplorer::explore - Adapter is good");
            state = HBA_STATE_USABLE;
        } else if (status == HL_ERR_ADAPTER_RECOVERABLE) {
            debugLog(3, "HlItControllerExplorer::explore - Adapter is in invalid state but can be recovered");
            state = recoveryVerbGiven() ? HBA_STATE_USABLE : HL_ERR_ADAPTER_RECOVERABLE;
        } else if (status == HL_ERR_ADAPTER_TAMPERED) {
            debugLog(3,
                     "HlItControllerExplorer::explore - Adapter is in invalid/tampered state but cannot be "
                     "recovered");
            state = HL_ERR_ADAPTER_TAMPERED;
        } else {
            continue;
        }
        auto* id = new HlItCtrlId(ctrlId, pci.bus, pci.device, pci.function,
                                  static_cast<uint16_t>(pci.domain), state, CTRL_INDEX_UNASSIGNED);
        id->setFamily(CTRL_FAMILY_HOSTLINK_IT);
        ids->add(id);
    }
    return ids;
}
