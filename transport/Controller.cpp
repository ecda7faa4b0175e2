/*
 * Joins a controller to the providers that serve it and to the root of type detection. Requests
 * walk the provider list, PCI data comes from HlCddp by the controller's id, and detection reads
 * one process-wide list that addDetectMethod fills, so registration has to come before detect.
 */
#include "transport/Controller.h"

#include <cstring>

#include "transport/ControllerDetectMethodList.h"
#include "transport/DataProvider.h"
#include "transport/DpParams.h"
#include "transport/HlCddp.h"

namespace {
ControllerDetectMethodList* rootDetectList = nullptr;
}  // namespace

Controller::Controller(ControllerId* controllerId)
    : id(controllerId), providers(new ArrayList<DataProvider*>(4))
{
    // Base constructors run first, so 0 opens the chain and derived classes append more specific
    // codes after it.
    typeList.add(0);
}

// The providers are process-wide and stay; so does the id.
Controller::~Controller() { delete providers; }

void Controller::addDataProvider(DataProvider* provider)
{
    if (provider)
        providers->add(provider);
}

int32_t Controller::getPciInfo(HlPciInfo* out)
{
    int32_t status = HlCddp::getInstance().getPciInfo(id, &pciInfo);
    if (status != 0)
        return status;
    if (out)
        std::memcpy(out, &pciInfo, sizeof pciInfo);
    return 0;
}

int32_t Controller::execute(DpParams* params)
{
    if (!params)
        return -1;
    uint8_t kind = params->getKind();
    // The id is set before a provider is sought, so params carries it even when the answer is -1.
    params->setControllerId(getControllerId());
    for (uint16_t i = 0; i < providers->getCount(); ++i) {
        DataProvider* provider = providers->get(i);
        // The first provider that accepts decides: its failure is returned, not retried with the
        // next one.
        if (provider->accepts(kind))
            return provider->execute(params);
    }
    return -1;
}

uint16_t Controller::detect(CddpData* data) { return detectThrough(rootDetectList, data, CTRL_TYPE_NONE); }

void Controller::addDetectMethod(const DetectMethod& method) { addDetectMethodTo(&rootDetectList, method); }
