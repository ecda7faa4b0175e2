// The one RaidManager: a snapshot of a controller's model (adapter, drive
// lists, configuration) rebuilt by initialize, the configuration rules over
// it, and forwarders to the RAID data object for everything else.
#pragma once

#include "model/DriveMixMatrix.h"
#include "model/RaidManager.h"

class SnapShotRaidManager : public RaidManager {
public:
    SnapShotRaidManager(RmData* data, Controller* controller) : RaidManager(data, controller) {}

    RAID_MANAGER_OPS_BEFORE_DESTRUCTOR(MODEL_OVERRIDE_OP, MODEL_OVERRIDE_OP)
    ~SnapShotRaidManager() override;
    RAID_MANAGER_OPS_AFTER_DESTRUCTOR(MODEL_OVERRIDE_OP, MODEL_OVERRIDE_OP)

    // This controller's mix rules; none before the first initialize that
    // made an adapter.
    const DriveMixMatrix* getDriveMixMatrix() const { return mixMatrix.isBuilt() ? &mixMatrix : nullptr; }

private:
    void dropDriveLists();
    void dropSnapshot();
    // Reads the drive lists and the configuration graph over the data
    // object's drive objects; the status of the last step.
    int readDrivesAndGraph();
    // The kept list, or a list read through the data object.
    int lendOrRead(ArrayList<PhysicalDevice*>* kept, int (RmData::*read)(ArrayList<PhysicalDevice*>**),
                   bool withDrives, HeldPdList* out);

    DriveMixMatrix mixMatrix;
    Adapter* adapter = nullptr;
    ArrayList<PhysicalDevice*>* allPds = nullptr;
    RmCfg* cfg = nullptr;
    ArrayList<PhysicalDevice*>* uncfgPds = nullptr;
    ArrayList<PhysicalDevice*>* systemPds = nullptr;
    // The drives of whole lists read without a graph, new objects each: kept
    // until the snapshot goes, so that a drive taken from such a list
    // outlives the list, as the drives of a lent one do.
    ArrayList<PhysicalDevice*>* madeDrives = nullptr;
    int32_t frnCfgCount = -1;
};
