#include "transport/HlItController.h"

#include "transport/ControllerDetectMethodList.h"

namespace {
ControllerDetectMethodList* detectList = nullptr;
}  // namespace

HlItController::HlItController(ControllerId* id) : Controller(id), OemController(id)
{
    typeList.add(CTRL_TYPE_HL_IT);
}

const std::string& HlItController::getDescription()
{
    static const std::string description = "HostLink IT Controller";
    return description;
}

uint16_t HlItController::detect(CddpData* data) { return detectThrough(detectList, data, CTRL_TYPE_HL_IT); }

void HlItController::addDetectMethod(const DetectMethod& method) { addDetectMethodTo(&detectList, method); }

Controller* HlItController::create(ControllerId* id) { return new HlItController(id); }
