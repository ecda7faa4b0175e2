#include "transport/HlControllerExplorer.h"

#include <algorithm>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "transport/ControllerId.h"
#include "transport/HostlinkMfiDp.h"

HlControllerExplorer& HlControllerExplorer::getInstance()
{
    static HlControllerExplorer instance;
    return instance;
}

ArrayList<ControllerId*>* HlControllerExplorer::explore(ArrayList<CtVendorDeviceId*>*)
{
    failure = {};
    HostlinkMfiDp* library = HostlinkMfiDp::getInstance();
    // A library that failed to start is not asked for its list.
    if (uint32_t start = library->getInitStatus(); start != 0) {
        failure = {ExploreFailure::kLibraryStart, start};
        return nullptr;
    }
    HlCtrlList list{};
    LibCommand cmd = libSystemCommand(HL_GET_CTRL_LIST, &list, sizeof list);
    uint32_t status = library->processLibCommand(&cmd);
    // Whatever made a started library's list fail, the controllers it holds
    // are there; only a library that is not there has none.
    if (status != 0 && library->isBound())
        failure = {ExploreFailure::kControllerList, status};
    if (status != 0 || list.count == 0)
        return nullptr;
    uint16_t count = std::min<uint16_t>(list.count, HL_MAX_CTRL_LIST);
    auto* ids = new ArrayList<ControllerId*>(count);
    for (uint16_t i = 0; i < count; ++i)
        ids->add(new HlCtrlId(list.ctrlId[i], CTRL_INDEX_UNASSIGNED));
    return ids;
}
