/*
 * Asks detect methods in turn until one names a type. Classes hold only a pointer to their list:
 * addDetectMethodTo has the container create it on first use, and detectThrough reads it. The
 * container owns the lists, so holders must not delete them.
 */
#include "transport/ControllerDetectMethodList.h"

void ControllerDetectMethodList::add(const DetectMethod& method)
{
    if (count < kCapacity)
        slots[count++] = method;
}

uint16_t ControllerDetectMethodList::detect(CddpData* data) const
{
    for (uint8_t i = 0; i < count; ++i) {
        // The order of addition is the priority: once a method claims the data, later ones are not
        // asked.
        uint16_t type = slots[i](data);
        if (type != CTRL_TYPE_NONE)
            return type;
    }
    return CTRL_TYPE_NONE;
}

ControllerDetectMethodListContainer& ControllerDetectMethodListContainer::getInstance()
{
    static ControllerDetectMethodListContainer instance;
    return instance;
}

ControllerDetectMethodListContainer::~ControllerDetectMethodListContainer()
{
    for (uint16_t i = 0; i < lists.getCount(); ++i)
        delete lists.get(i);
}

ControllerDetectMethodList* ControllerDetectMethodListContainer::createList()
{
    auto* list = new ControllerDetectMethodList;
    lists.add(list);
    return list;
}

void addDetectMethodTo(ControllerDetectMethodList** list, const DetectMethod& method)
{
    if (!*list)
        *list = ControllerDetectMethodListContainer::getInstance().createList();
    (*list)->add(method);
}

uint16_t detectThrough(const ControllerDetectMethodList* list, CddpData* data, uint16_t fallback)
{
    // The fallback covers only a missing or empty list. When methods exist and all decline, the
    // answer is CTRL_TYPE_NONE.
    if (!list || list->getCount() == 0)
        return fallback;
    return list->detect(data);
}
