// The RAID-manager data interface behind SnapShotRaidManager: reads the
// controller's lists and configuration and makes the model objects. One pure
// operation per slot of the list in RmDataOps.h.
#pragma once

#include "model/RmDataOps.h"

class ControllerId;

class RmData {
public:
    explicit RmData(Controller* controller);

    RmData(const RmData&) = delete;
    RmData& operator=(const RmData&) = delete;

    RM_DATA_OPS_BEFORE_DESTRUCTOR(MODEL_PURE_OP)
    virtual ~RmData() = default;
    RM_DATA_OPS_AFTER_DESTRUCTOR(MODEL_PURE_OP)

    Controller* getController() const { return controller; }

protected:
    Controller* controller;
    ControllerId* controllerId;
};
