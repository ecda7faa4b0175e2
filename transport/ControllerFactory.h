// Creates a controller object of a given type code through the creator that
// a registration stored in that type's slot.
#pragma once

#include <cstdint>

#include "base/CBFunctor.h"

class CddpData;
class Controller;
class ControllerId;
class DataProvider;

class ControllerCreator : public CBFunctor1wRet<ControllerId*, Controller*> {
public:
    using CBFunctor1wRet<ControllerId*, Controller*>::CBFunctor1wRet;
};

class ControllerFactory {
public:
    static constexpr uint16_t kSlots = 32;

    static ControllerFactory& getInstance();

    // Replaces what the slot held; a type of 32 or more is refused.
    void setCreator(uint16_t type, const ControllerCreator& creator);
    // Null for a type of 32 or more and for an empty slot.
    Controller* create(uint16_t type, ControllerId* id) const;

private:
    ControllerFactory() = default;
    ControllerCreator creators[kSlots];
};

// The controller that a back end's detect chain names for the detection data
// (taken and deleted), with the provider attached; null when nothing claims it.
Controller* createDetectedController(CddpData* data, uint16_t (*detect)(CddpData*), ControllerId* id,
                                     DataProvider* provider);
