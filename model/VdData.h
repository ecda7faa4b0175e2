// The virtual-drive data interface behind VirtualDisk: one pure operation per
// slot of the list in VdDataOps.h.
#pragma once

#include "model/RaidElement.h"
#include "model/VdDataOps.h"

class VdData : public RaidElementData {
public:
    VdData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
    ~VdData() override = default;

    VD_DATA_OPS(MODEL_PURE_OP, MODEL_PURE_OP)
};
