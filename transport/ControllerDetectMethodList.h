// Chains of detect methods that turn a controller's detection data into a
// type code, one list per class that others register below, all kept by one
// container until the process ends.
#pragma once

#include <cstdint>

#include "base/ArrayList.h"
#include "base/CBFunctor.h"

class CddpData;

// 255: the method does not claim the controller.
constexpr uint16_t CTRL_TYPE_NONE = 255;

class DetectMethod : public CBFunctor1wRet<CddpData*, uint16_t> {
public:
    using CBFunctor1wRet<CddpData*, uint16_t>::CBFunctor1wRet;
};

class ControllerDetectMethodList {
public:
    static constexpr uint8_t kCapacity = 32;

    // The 33rd and later methods are dropped.
    void add(const DetectMethod& method);
    // The first answer other than 255, in order of addition; 255 otherwise.
    uint16_t detect(CddpData* data) const;
    uint8_t getCount() const { return count; }

private:
    uint8_t count = 0;
    DetectMethod slots[kCapacity];
};

class ControllerDetectMethodListContainer {
public:
    static ControllerDetectMethodListContainer& getInstance();
    ~ControllerDetectMethodListContainer();

    // A new list, kept and deleted by the container.
    ControllerDetectMethodList* createList();

private:
    ControllerDetectMethodListContainer() = default;
    ArrayList<ControllerDetectMethodList*> lists{4};
};

// Appends to the list at *list, creating it on first use.
void addDetectMethodTo(ControllerDetectMethodList** list, const DetectMethod& method);
// The list's answer; fallback when there is no list or it is empty.
uint16_t detectThrough(const ControllerDetectMethodList* list, CddpData* data, uint16_t fallback);
