// A hardware RAID controller of the controller-access library: the class of
// every controller that library reports.
#pragma once

#include "base/ArrayList.h"
#include "transport/ControllerBases.h"
#include "transport/KyrController.h"

class CtVendorDeviceId;
class DetectMethod;

class ZorOriHwrController : public KyrController, public SasController, public HwrController {
public:
    static constexpr uint16_t TYPE = CTRL_TYPE_ZR_HWR;

    explicit ZorOriHwrController(ControllerId* id);
    uint16_t getType() override { return TYPE; }
    const std::string& getDescription() override;
    uint16_t matchType(ControllerTypeList* list) override;

    // Its list's answer when the list holds a method, else 7.
    static uint16_t detect(CddpData* data);
    static void addDetectMethod(const DetectMethod& method);
    static Controller* create(ControllerId* id);
    // A new list of the PCI ids this class accepts; the caller owns it.
    static ArrayList<CtVendorDeviceId*>* createVendorDeviceIds();
};
