// Lists the controllers of the RAID controller-access library.
#pragma once

#include "transport/ControllerExplorer.h"
#include "transport/ExploreFailure.h"

class HlControllerExplorer : public ControllerExplorer {
public:
    static HlControllerExplorer& getInstance();
    // Null when the library did not start, the list request fails or it
    // reports no controller.
    ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* acceptedIds) override;
    // Why the last explore listed nothing although the library loaded; none
    // for a library that is not there or a list of no controller.
    ExploreFailure getFailure() const { return failure; }

private:
    ExploreFailure failure;
};
