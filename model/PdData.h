// The drive-data interface behind PhysicalDevice: one pure operation per slot
// of the list in PdDataOps.h.
#pragma once

#include "model/PdDataOps.h"
#include "model/RaidElement.h"

class PdData : public RaidElementData {
public:
    PdData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
    ~PdData() override = default;

    PD_DATA_OPS(MODEL_PURE_OP)
};
