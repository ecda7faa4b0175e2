#include "transport/ControllerRegistration.h"

#include "transport/HlControllerMgmt.h"
#include "transport/HlItControllerMgmt.h"
#include "transport/ITSasHwrController.h"
#include "transport/KyrController.h"
#include "transport/ZorOriHwrController.h"

void registerControllerClasses()
{
    OemControllerRegistration<KyrController, Controller>();
    OemProtocolRaidBaseControllerRegistration<ZorOriHwrController, KyrController>();
    OemProtocolRaidBaseControllerRegistration<ITSasHwrController, HlItController>();
}

void registerControllerMgmts()
{
    ControllerMgmtRegistration<HlControllerMgmt>();
    ControllerMgmtRegistration<HlItControllerMgmt>();
}
