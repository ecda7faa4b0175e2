// The model object of one RAID controller: forwards every AdapterData
// operation unchanged, and finds the boot virtual drive and boot drive and
// the SSD-cache size limit itself.
#pragma once

#include "model/AdapterData.h"

class Adapter : public RaidElement {
public:
    Adapter(RaidElementData* data, Controller* controller);
    ~Adapter() override = default;

    static RaidElement* create(RaidElementData* data, Controller* controller);

    ADAPTER_DATA_OPS(MODEL_MEMBER_OP, MODEL_NO_OP)

    // The virtual drive the controller boots from; left as it was when none.
    int getBootVd(VirtualDisk** out);
    // The drive the controller boots from; left as it was when none.
    int getBootPd(PhysicalDevice** out);
    // Whether the SSD-cache size has a limit and whether it is reached.
    int checkSSCSizeLimit(uint8_t* limitApplies, uint8_t* limitReached);

private:
    AdapterData* adapterData;
};
