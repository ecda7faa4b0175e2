#include "transport/HlControllerMgmt.h"

#include "transport/CddpData.h"
#include "transport/Controller.h"
#include "transport/ControllerDetectMethodList.h"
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

ExploreFailure HlControllerMgmt::exploreFailure() const
{
    return HlControllerExplorer::getInstance().getFailure();
}

Controller* HlControllerMgmt::createController(ControllerId* id)
{
    return createDetectedController(HlCddp::getInstance().getDetectionData(id), &Controller::detect, id,
                                    getMfiDataProvider(255));
}

HlMfiControllerMgmt* HlMfiControllerMgmt::getInstance(int selector)
{
    static HlMfiControllerMgmt instance;
    return selector == 0 ? &instance : nullptr;
}
