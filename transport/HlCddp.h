// Reads the identity and PCI location of a controller of the RAID
// controller-access library.
#pragma once

#include "transport/ControllerDetectorDataProvider.h"

class HlCddp : public ControllerDetectorDataProvider {
public:
    static HlCddp& getInstance();

    CddpData* getDetectionData(ControllerId* id) override;
    // 0 and nothing changed for a null id; -1 for an id of another library.
    int32_t getPciInfo(ControllerId* id, HlPciInfo* record) override;
};
