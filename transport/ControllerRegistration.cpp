/*
 * Fills the detect chains, the creator slots and the back-end list by constructing temporary
 * registration objects, whose constructors do the work. The restart for tests empties the back-end
 * list and fills it again, but leaves the classes registered.
 */
#include "transport/ControllerRegistration.h"

#include "transport/HlControllerMgmt.h"
#include "transport/HlItControllerMgmt.h"
#include "transport/HostlinkItDp.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/ITSasHwrController.h"
#include "transport/KyrController.h"
#include "transport/ZorOriHwrController.h"

void registerControllerClasses()
{
    OemControllerRegistration<KyrController, Controller>();
    // This detect method goes on KyrController's own list, not on the root list, which receives
    // only KyrController's here.
    OemProtocolRaidBaseControllerRegistration<ZorOriHwrController, KyrController>();
    OemProtocolRaidBaseControllerRegistration<ITSasHwrController, HlItController>();
}

void registerControllerMgmts()
{
    // The order here is the order in which explore asks the back ends and lists their ids.
    ControllerMgmtRegistration<HlControllerMgmt>();
    ControllerMgmtRegistration<HlItControllerMgmt>();
}

void restartDiscoveryForTests()
{
    forgetHostlinkItDpForTests();
    HostlinkMfiDp::forgetForTests();
    ControllerMgmt::forgetExploreFailureForTests();
    ArrayList<ControllerMgmt*>* backEnds = ControllerMgmt::getBackEnds();
    if (!backEnds)
        return;
    // Emptied completely first, so that a back end still listed is not added a second time.
    while (backEnds->getCount() > 0)
        backEnds->remove(static_cast<uint16_t>(backEnds->getCount() - 1));
    registerControllerMgmts();
}
