// Lists the HBAs of the HBA library with their PCI address and adapter state.
#pragma once

#include "transport/ControllerExplorer.h"

class HlItControllerExplorer : public ControllerExplorer {
public:
    static HlItControllerExplorer& getInstance();
    // Null without the HBA library or when it lists no controller; an empty
    // list when every listed controller was skipped.
    ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* acceptedIds) override;
};

// True for the verbs (download, erase, get, set) that may work on an HBA in a
// recoverable invalid state.
bool recoveryVerbGiven();
