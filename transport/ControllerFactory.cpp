/*
 * Turns detection data into a controller: the detect function names a type code, and the creator
 * stored in that code's slot builds the object. Creators have to be set beforehand, since an empty
 * slot yields null.
 */
#include "transport/ControllerFactory.h"

#include "transport/CddpData.h"
#include "transport/Controller.h"
#include "transport/ControllerDetectMethodList.h"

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
    // The range test must come first, as it guards the array index.
    if (type >= kSlots || creators[type].isEmpty())
        return nullptr;
    return creators[type](id);
}

Controller* createDetectedController(CddpData* data, uint16_t (*detect)(CddpData*), ControllerId* id,
                                     DataProvider* provider)
{
    if (!data)
        return nullptr;
    uint16_t type = detect(data);
    // Deleted as soon as the type is known, so no later return can leak it. The id is not deleted
    // here, even when the result is null.
    delete data;
    if (type == CTRL_TYPE_NONE)
        return nullptr;
    Controller* controller = ControllerFactory::getInstance().create(type, id);
    if (controller)
        controller->addDataProvider(provider);
    return controller;
}
