// The abstract layers of the controller class tree: vendor-specific,
// protocol, RAID and SAS, hardware RAID. Each appends its type code.
#pragma once

#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

class OemController : public virtual Controller {
public:
    explicit OemController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_OEM; }
    // The first of the controller's own codes, walked from the most derived
    // one, that the list contains.
    virtual uint16_t matchType(ControllerTypeList* list) = 0;
};

class ProtocolController : public virtual Controller {
public:
    explicit ProtocolController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_PROTOCOL; }
};

class RaidBaseController : public virtual Controller {
public:
    explicit RaidBaseController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_RAID_BASE; }
};

class SasController : public ProtocolController {
public:
    explicit SasController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_SAS; }
};

class HwrController : public RaidBaseController {
public:
    explicit HwrController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_HWR; }
};

// The scan behind matchType.
uint16_t matchOwnType(ControllerTypeList* own, ControllerTypeList* list);
