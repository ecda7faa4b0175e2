// The model object of one virtual drive: forwards the VdData operations and
// combines its spans with their arrays.
#pragma once

#include "model/VdData.h"

class VirtualDisk : public RaidElement {
public:
    VirtualDisk(RaidElementData* data, Controller* controller);
    ~VirtualDisk() override;

    static RaidElement* create(RaidElementData* data, Controller* controller);

    VD_DATA_OPS(MODEL_MEMBER_OP, MODEL_NO_OP)

    // 1 when an array of its spans holds a foreign configuration.
    int doesContainFrnCfg(uint8_t* foreign);
    // The dedicated spares of its arrays, one per drive; the list is the
    // virtual drive's own and may be none.
    int getSpareList(ArrayList<Spare*>** out);

private:
    VdData* vdData;
    ArrayList<Spare*>* spares = nullptr;
};
