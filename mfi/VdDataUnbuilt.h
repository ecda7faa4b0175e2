// Every virtual-drive data slot, answering as unbuilt. VdDataMfi derives from
// it and overrides the slots that are built.
#pragma once

#include "model/VdData.h"

class VdDataUnbuilt : public VdData {
public:
    using VdData::VdData;
    VD_DATA_OPS(MODEL_OVERRIDE_OP, MODEL_OVERRIDE_OP)
};
