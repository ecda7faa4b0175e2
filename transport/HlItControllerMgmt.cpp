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
    ControllerFactory::getInstance().setCreator(CTRL_TYPE_HL_IT,
                                                ControllerCreator(&HlItController::create));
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
    CddpData* data = HlItCddp::getInstance().getDetectionData(id);
    if (!data)
        return nullptr;
    uint16_t type = HlItController::detect(data);
    delete data;
    if (type == CTRL_TYPE_NONE)
        return nullptr;
    Controller* controller = ControllerFactory::getInstance().create(type, id);
    if (!controller)
        return nullptr;
    controller->addDataProvider(getHostlinkItDp(id->getFamily()));
    return controller;
}
