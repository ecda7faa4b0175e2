// The model object of one drive of a RAID controller: forwards every PdData
// operation and keeps the drive's links into the configuration (its array,
// its spare). Drives belong to the RAID data object's drive cache.
#pragma once

#include "model/PdData.h"

class PhysicalDevice : public RaidElement {
public:
    PhysicalDevice(RaidElementData* data, Controller* controller);
    ~PhysicalDevice() override = default;

    static RaidElement* create(RaidElementData* data, Controller* controller);

    PD_DATA_OPS(MODEL_MEMBER_OP)

    int setArray(Array* a);
    int getArray(Array** out);
    int setSpare(Spare* s);
    Spare* getSpare() const { return spare; }
    // The spare's description when the drive is a hot spare.
    int getSpareInfo(json::Object& out);

private:
    PdData* pdData;
    Array* array = nullptr;
    Spare* spare = nullptr;
};

// The first drive (device type 0 or 1) of the list in the slot, none when
// no drive is; -1 when a drive's enclosure or slot cannot be read, which
// ends the search.
int findPdInSlot(ArrayList<PhysicalDevice*>* list, EnclSlotId* slot, PhysicalDevice** out);
