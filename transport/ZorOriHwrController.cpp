#include "transport/ZorOriHwrController.h"

#include "transport/ControllerDetectMethodList.h"
#include "transport/CtVendorDeviceId.h"

namespace {

ControllerDetectMethodList* detectList = nullptr;

constexpr uint32_t kAcceptedIds[][2] = {
    {0xBA7A, 0x0015}, {0x1000, 0x0411}, {0x1000, 0x0413}, {0x1000, 0x0572}, {0x1000, 0x0060},
    {0x1000, 0x007C}, {0x1000, 0x0078}, {0x1000, 0x0079}, {0x1000, 0x0073}, {0x1000, 0x0071},
    {0x1000, 0x005B}, {0x1000, 0x0092}, {0x1000, 0x005D}, {0x1000, 0x005F}, {0x1000, 0x002B},
};

}  // namespace

ZorOriHwrController::ZorOriHwrController(ControllerId* id)
    : Controller(id), KyrController(id), SasController(id), HwrController(id)
{
    typeList.add(TYPE);
}

const std::string& ZorOriHwrController::getDescription()
{
    static const std::string description = "KYR Sas Controller";
    return description;
}

uint16_t ZorOriHwrController::matchType(ControllerTypeList* list)
{
    return matchOwnType(getTypeList(), list);
}

uint16_t ZorOriHwrController::detect(CddpData* data) { return detectThrough(detectList, data, TYPE); }

void ZorOriHwrController::addDetectMethod(const DetectMethod& method)
{
    addDetectMethodTo(&detectList, method);
}

Controller* ZorOriHwrController::create(ControllerId* id) { return new ZorOriHwrController(id); }

ArrayList<CtVendorDeviceId*>* ZorOriHwrController::createVendorDeviceIds()
{
    return makeVendorDeviceIds(kAcceptedIds, sizeof kAcceptedIds / sizeof kAcceptedIds[0]);
}
