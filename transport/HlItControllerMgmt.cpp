#include "transport/HlItControllerMgmt.h"

#include "transport/CddpData.h"
#include "transport/Controller.h"
#include "transport/ControllerDetectMethodList.h"
#include "transport/ControllerFactory.h"
#include "transport/ControllerId.h"
#include "transport/CtVendorDeviceId.h"
#include "transport/HlItCddp.h"
#include "transport/HlItController.h"
#include "transport/HlItControllerExplorer.h"
#include "transport/HostlinkItDp.h"

// Runs after the base part has registered the classes, so the HBA slot ends
// up creating the plainer HlItController.
HlItControllerMgmt::HlItControllerMgmt()
{
    ControllerFactory::getInstance().setCreator(CTRL_TYPE_HL_IT, ControllerCreator(&HlItController::create));
}

HlItControllerMgmt* HlItControllerMgmt::getInstance()
{
    static HlItControllerMgmt instance;
    return &instance;
}

ArrayList<ControllerId*>* HlItControllerMgmt::explore()
{
    return HlItControllerExplorer::getInstance().explore(getVendorDeviceIdList());
}

Controller* HlItControllerMgmt::createController(ControllerId* id)
{
    return createDetectedController(HlItCddp::getInstance().getDetectionData(id), &HlItController::detect, id,
                                    getHostlinkItDp(id->getFamily()));
}
