// The controllers discovery finds through the program's own library search,
// made and released with the object (one per test).
#pragma once

#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerMgmt.h"
#include "transport/ControllerRegistration.h"

struct Discovered {
    Discovered()
    {
        ControllerMgmt::getInstance();
        // Once per process, as the command side lists them.
        if (!ControllerMgmt::getBackEnds())
            registerControllerMgmts();
        ids = ControllerMgmt::getInstance()->explore();
        if (ids)
            controllers = ControllerMgmt::getInstance()->createControllers(ids);
    }
    virtual ~Discovered()
    {
        for (uint16_t i = 0; controllers && i < controllers->getCount(); ++i)
            controllers->get(i)->release();
        for (uint16_t i = 0; ids && i < ids->getCount(); ++i)
            delete ids->get(i);
        delete controllers;
        delete ids;
    }
    Discovered(const Discovered&) = delete;
    Discovered& operator=(const Discovered&) = delete;

    Controller* controller(uint16_t i) { return controllers->get(i); }

    ArrayList<ControllerId*>* ids = nullptr;
    ArrayList<Controller*>* controllers = nullptr;
};
