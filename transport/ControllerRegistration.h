// Registration objects that make the controller classes and the discovery
// back ends known once per process; each does all its work on construction.
#pragma once

#include "base/ArrayList.h"
#include "transport/ControllerDetectMethodList.h"
#include "transport/ControllerFactory.h"
#include "transport/ControllerMgmt.h"
#include "transport/CtVendorDeviceId.h"

// Adds T's detect method to B's list.
template <typename T, typename B>
class OemControllerRegistration {
public:
    OemControllerRegistration() { B::addDetectMethod(DetectMethod(&T::detect)); }
};

// Also contributes T's accepted PCI ids and its creator.
template <typename T, typename B>
class OemProtocolRaidBaseControllerRegistration {
public:
    OemProtocolRaidBaseControllerRegistration()
    {
        ArrayList<CtVendorDeviceId*>* ids = T::createVendorDeviceIds();
        mergeVendorDeviceIds(ids);
        delete ids;
        B::addDetectMethod(DetectMethod(&T::detect));
        ControllerFactory::getInstance().setCreator(T::TYPE, ControllerCreator(&T::create));
    }
};

// Lists T's singleton among the back ends discovery asks.
template <typename T>
class ControllerMgmtRegistration {
public:
    ControllerMgmtRegistration() { ControllerMgmt::addBackEnd(T::getInstance()); }
};

void registerControllerClasses();
void registerControllerMgmts();

// Tests only: a test binary run whole discovers again and again in one
// process. Closes the libraries discovery started, forgets their data
// providers and lists again every back end a discovery dropped, as the next
// run of the program would start.
void restartDiscoveryForTests();
