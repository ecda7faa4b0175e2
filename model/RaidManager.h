// The access point to the RAID model of one controller. getInstance keeps one
// manager per controller (at most 32) for the run; releaseAll ends them. The
// operations are those of the list in RaidManagerOps.h.
#pragma once

#include "model/RaidManagerOps.h"

class RmData;

class RaidManager {
public:
    static constexpr int kMaxManagers = 32;

    RaidManager(RmData* data, Controller* controller) : controller(controller), data(data) {}

    RaidManager(const RaidManager&) = delete;
    RaidManager& operator=(const RaidManager&) = delete;

    // The controller's manager, made on first use; none when no RAID data
    // object can be made or the table is full.
    static RaidManager* getInstance(Controller* controller);
    static void releaseAll();

    Controller* getController() const { return controller; }
    // The RAID data object the manager forwards to.
    RmData* getRmData() const { return data; }

    RAID_MANAGER_OPS_BEFORE_DESTRUCTOR(MODEL_PURE_OP, MODEL_PURE_OP)
    virtual ~RaidManager();
    RAID_MANAGER_OPS_AFTER_DESTRUCTOR(MODEL_PURE_OP, MODEL_PURE_OP)

protected:
    Controller* controller;
    RmData* data;
};
