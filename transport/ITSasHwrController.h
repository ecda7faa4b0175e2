// A SAS HBA with IT firmware as a hardware class; discovery creates the
// plainer HlItController in its place.
#pragma once

#include "base/ArrayList.h"
#include "transport/ControllerBases.h"
#include "transport/HlItController.h"

class CtVendorDeviceId;
class DetectMethod;

class ITSasHwrController : public HlItController, public SasController, public HwrController {
public:
    static constexpr uint16_t TYPE = CTRL_TYPE_HL_IT;

    explicit ITSasHwrController(ControllerId* id);
    uint16_t getType() override { return TYPE; }
    const std::string& getDescription() override;
    uint16_t matchType(ControllerTypeList* list) override;

    // Its list's answer when the list holds a method, else 15.
    static uint16_t detect(CddpData* data);
    static void addDetectMethod(const DetectMethod& method);
    static Controller* create(ControllerId* id);
    static ArrayList<CtVendorDeviceId*>* createVendorDeviceIds();
};
