// The vendor layer of the RAID controllers of the controller-access library.
#pragma once

#include "transport/ControllerBases.h"

class DetectMethod;

class KyrController : public OemController {
public:
    explicit KyrController(ControllerId* id);
    uint16_t getType() override { return CTRL_TYPE_KYR; }
    std::string getVendorName() override { return "KYR"; }
    int getIndexBase() override { return 0; }

    // Its list's answer when the list holds a method, else 4.
    static uint16_t detect(CddpData* data);
    static void addDetectMethod(const DetectMethod& method);
};
