/*
 * Builds each controller's chain of type codes, one per constructor layer from general to
 * specific, and searches such a chain from its specific end.
 */
#include "transport/ControllerBases.h"

#include "transport/ControllerDetectMethodList.h"

OemController::OemController(ControllerId* id) : Controller(id) { typeList.add(CTRL_TYPE_OEM); }

ProtocolController::ProtocolController(ControllerId* id) : Controller(id)
{
    typeList.add(CTRL_TYPE_PROTOCOL);
}

RaidBaseController::RaidBaseController(ControllerId* id) : Controller(id)
{
    typeList.add(CTRL_TYPE_RAID_BASE);
}

SasController::SasController(ControllerId* id) : Controller(id), ProtocolController(id)
{
    typeList.add(CTRL_TYPE_SAS);
}

HwrController::HwrController(ControllerId* id) : Controller(id), RaidBaseController(id)
{
    typeList.add(CTRL_TYPE_HWR);
}

// The order of own decides, not that of list: an own chain of 0, CTRL_TYPE_RAID_BASE,
// CTRL_TYPE_HWR against a list of RAID_BASE, HWR gives HWR.
uint16_t matchOwnType(ControllerTypeList* own, ControllerTypeList* list)
{
    if (!own || !list)
        return CTRL_TYPE_NONE;
    // The index is signed so that the loop can end below 0; an empty chain starts at -1 and is
    // skipped.
    for (int i = own->getCount() - 1; i >= 0; --i) {
        uint16_t code = own->get(static_cast<uint16_t>(i));
        for (uint16_t j = 0; j < list->getCount(); ++j)
            if (list->get(j) == code)
                return code;
    }
    return CTRL_TYPE_NONE;
}
