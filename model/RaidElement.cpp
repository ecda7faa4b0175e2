/*
 * Supplies the out-of-line destructors of the ids and data objects, and ties a data object to its
 * controller.
 */
#include "model/RaidElement.h"

#include "transport/Controller.h"

// A destructor declared pure still needs a body, because the destructors of derived classes call
// it.
RaidElementId::~RaidElementId() = default;
PhysicalDeviceId::~PhysicalDeviceId() = default;
ArrayId::~ArrayId() = default;

RaidElementData::RaidElementData(Controller* controller, RaidElementId* id)
    : controller(controller), controllerId(controller ? controller->getControllerId() : nullptr), id(id)
{
}

// The id is freed through its virtual destructor, so it must come from new and belong to one data
// object.
RaidElementData::~RaidElementData() { delete id; }
