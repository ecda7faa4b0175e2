// An HBA with IT firmware, reached through the HBA library.
#pragma once

#include "transport/ControllerBases.h"

class DetectMethod;

class HlItController : public OemController {
public:
    explicit HlItController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_HL_IT; }
    const std::string& getDescription() override;
    std::string getVendorName() override { return "KYR"; }
    int getIndexBase() override { return 0; }
    uint16_t matchType(ControllerTypeList*) override { return 0; }

    // Its list's answer when the list holds a method, else 15.
    static uint16_t detect(CddpData* data);
    static void addDetectMethod(const DetectMethod& method);
    static Controller* create(ControllerId* id);
};
