// Lists the controllers of the RAID controller-access library.
#pragma once

#include "transport/ControllerExplorer.h"

class HlControllerExplorer : public ControllerExplorer {
public:
    static HlControllerExplorer& getInstance();
    // Null when the list request fails or reports no controller.
    ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* acceptedIds) override;
};
