#include "transport/KyrController.h"

#include "transport/ControllerDetectMethodList.h"

namespace {
ControllerDetectMethodList* detectList = nullptr;
}  // namespace

KyrController::KyrController(ControllerId* id) : Controller(id), OemController(id)
{
    typeList.add(CTRL_TYPE_KYR);
}

uint16_t KyrController::detect(CddpData* data) { return detectThrough(detectList, data, CTRL_TYPE_KYR); }

void KyrController::addDetectMethod(const DetectMethod& method) { addDetectMethodTo(&detectList, method); }
