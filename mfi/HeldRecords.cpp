/*
 * Fetches a controller record through the snapshot adapter's getter where there is such an
 * adapter, else by a direct DCMD. Both public functions hand their opcode, getter and accessor to
 * one template, held, which decides the route.
 */
#include "mfi/HeldRecords.h"

#include <cstring>

#include "mfi/AdapterDataMfi.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrMfcData.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

AdapterDataMfi* snapshotAdapter(Controller* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return nullptr;
    // The cast yields null for an adapter of another kind, which sends held to the direct read.
    return dynamic_cast<AdapterDataMfi*>(adapter->getData());
}

template <typename Record>
int held(Controller* controller, Record* out, uint32_t opcode, int (AdapterDataMfi::*fetch)(),
         const Record* (AdapterDataMfi::*record)() const)
{
    if (!controller || !out)
        return -1;
    if (AdapterDataMfi* data = snapshotAdapter(controller)) {
        int rc = (data->*fetch)();
        // The accessor is used only after the getter succeeds; on failure its status is returned
        // without trying the direct read.
        if (rc == 0)
            std::memcpy(out, (data->*record)(), sizeof *out);
        return rc;
    }
    DcmdMfiDpParams read(opcode, 0, 0, 0, out, sizeof *out, sizeof *out, 0, 0);
    return controller->execute(&read);
}

}  // namespace

int heldCtrlInfo(Controller* controller, ZR_CTRL_INFO* info)
{
    return held(controller, info, ZR_DCMD_CTRL_GET_INFO, &AdapterDataMfi::getCtlrInfo,
                &AdapterDataMfi::ctrlInfoRecord);
}

int heldMfcData(Controller* controller, ZR_MFC_DATA* mfc)
{
    return held(controller, mfc, ZR_DCMD_CTRL_MFC_DATA_GET, &AdapterDataMfi::getMFCdata,
                &AdapterDataMfi::mfcDataRecord);
}
