#include "transport/ControllerFactory.h"

ControllerFactory& ControllerFactory::getInstance()
{
    static ControllerFactory instance;
    return instance;
}

void ControllerFactory::setCreator(uint16_t type, const ControllerCreator& creator)
{
    if (type < kSlots)
        creators[type] = creator;
}

Controller* ControllerFactory::create(uint16_t type, ControllerId* id) const
{
    if (type >= kSlots || creators[type].isEmpty())
        return nullptr;
    return creators[type](id);
}
