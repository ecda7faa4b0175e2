#include "transport/HlControllerMgmt.h"

#include "transport/CddpData.h"
#include "transport/ControllerDetectMethodList.h"
#include "transport/Controller.h"
#include "transport/ControllerFactory.h"
#include "transport/CtVendorDeviceId.h"
#include "transport/HlCddp.h"
#include "transport/HlControllerExplorer.h"
#include "transport/HostlinkMfiDp.h"

ControllerMgmt* HlControllerMgmt::getInstance() { return HlMfiControllerMgmt::getInstance(0); }

ArrayList<ControllerId*>* HlControllerMgmt::explore()
{
    return HlControllerExplorer::getInstance().explore(getVendorDeviceIdList());
}

Controller* HlControllerMgmt::createController(ControllerId* id)
{
    CddpData* data = HlCddp::getInstance().getDetectionData(id);
    if (!data)
        return nullptr;
    uint16_t type = Controller::detect(data);
    delete data;
    if (type == CTRL_TYPE_NONE)
        return nullptr;
    Controller* controller = ControllerFactory::getInstance().create(type, id);
    if (!controller)
        return nullptr;
    controller->addDataProvider(getMfiDataProvider(255));
    return controller;
}

HlMfiControllerMgmt* HlMfiControllerMgmt::getInstance(int selector)
{
    static HlMfiControllerMgmt instance;
    return selector == 0 ? &instance : nullptr;
}
