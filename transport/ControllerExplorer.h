// Lists the controller ids one library reports.
#pragma once

#include "base/ArrayList.h"

class ControllerId;
class CtVendorDeviceId;

class ControllerExplorer {
public:
    // A new list of new ids that the caller owns, or null. The accepted-id
    // list is handed in but not consulted: every reported controller counts.
    virtual ArrayList<ControllerId*>* explore(ArrayList<CtVendorDeviceId*>* acceptedIds) = 0;
    virtual ~ControllerExplorer() = default;
};
