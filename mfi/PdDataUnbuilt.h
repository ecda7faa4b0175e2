// Every drive-data slot, answering as unbuilt. PdDataMfi derives from it and
// overrides the slots that are built.
#pragma once

#include "model/PdData.h"

class PdDataUnbuilt : public PdData {
public:
    using PdData::PdData;
    PD_DATA_OPS(MODEL_OVERRIDE_OP)
};
