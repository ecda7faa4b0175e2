#include "transport/ControllerTypeList.h"

ControllerTypeList::ControllerTypeList(uint16_t c) : capacity(c), items(new uint16_t[c]()) {}

ControllerTypeList::~ControllerTypeList() { delete[] items; }

void ControllerTypeList::add(uint16_t code)
{
    if (count < capacity)
        items[count++] = code;
}

uint16_t ControllerTypeList::get(uint16_t index) const { return index < count ? items[index] : 255; }
