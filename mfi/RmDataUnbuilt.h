// Every RAID-manager data slot, answering as unbuilt. RmDataMfi derives from
// it and overrides the slots that are built.
#pragma once

#include "model/RmData.h"

class RmDataUnbuilt : public RmData {
public:
    using RmData::RmData;
    RM_DATA_OPS(MODEL_OVERRIDE_OP)
};
