// Every controller-data slot, answering as unbuilt. AdapterDataMfi derives
// from it and overrides the slots that are built.
#pragma once

#include "model/AdapterData.h"

class AdapterDataUnbuilt : public AdapterData {
public:
    using AdapterData::AdapterData;
    ADAPTER_DATA_OPS(MODEL_OVERRIDE_OP, MODEL_OVERRIDE_OP)
};
