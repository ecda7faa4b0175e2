#include "transport/ITSasHwrController.h"

#include "transport/ControllerDetectMethodList.h"
#include "transport/CtVendorDeviceId.h"

namespace {

ControllerDetectMethodList* detectList = nullptr;

constexpr uint32_t kAcceptedIds[][2] = {{0x1000, 0x005D}, {0x1000, 0x005F}};

}  // namespace

ITSasHwrController::ITSasHwrController(ControllerId* id)
    : Controller(id), HlItController(id), SasController(id), HwrController(id)
{
    typeList.add(TYPE);
}

const std::string& ITSasHwrController::getDescription()
{
    static const std::string description = "Qm Sas Controller";
    return description;
}

uint16_t ITSasHwrController::matchType(ControllerTypeList* list) { return matchOwnType(getTypeList(), list); }

uint16_t ITSasHwrController::detect(CddpData* data) { return detectThrough(detectList, data, TYPE); }

void ITSasHwrController::addDetectMethod(const DetectMethod& method)
{
    addDetectMethodTo(&detectList, method);
}

Controller* ITSasHwrController::create(ControllerId* id) { return new ITSasHwrController(id); }

ArrayList<CtVendorDeviceId*>* ITSasHwrController::createVendorDeviceIds()
{
    return makeVendorDeviceIds(kAcceptedIds, sizeof kAcceptedIds / sizeof kAcceptedIds[0]);
}
