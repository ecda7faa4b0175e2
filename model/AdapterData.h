// The controller-data interface behind Adapter: one pure operation per slot
// of the list in AdapterDataOps.h. Every operation returns a status (0
// success, -1 a missing buffer or object, else the firmware's status) unless
// its result is the answer itself.
#pragma once

#include "model/AdapterDataOps.h"
#include "model/RaidElement.h"

class AdapterData : public RaidElementData {
public:
    AdapterData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}
    ~AdapterData() override = default;

    ADAPTER_DATA_OPS(MODEL_PURE_OP, MODEL_PURE_OP)
};
