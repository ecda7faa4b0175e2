#include "transport/CtVendorDeviceId.h"

namespace {
ArrayList<CtVendorDeviceId*>* acceptedIds = nullptr;
}  // namespace

ArrayList<CtVendorDeviceId*>* makeVendorDeviceIds(const uint32_t (*pairs)[2], size_t count)
{
    auto* list = new ArrayList<CtVendorDeviceId*>(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        list->add(new CtVendorDeviceId(pairs[i][0], pairs[i][1]));
    return list;
}

void mergeVendorDeviceIds(ArrayList<CtVendorDeviceId*>* temporary)
{
    if (!temporary)
        return;
    if (!acceptedIds)
        acceptedIds = new ArrayList<CtVendorDeviceId*>(4);
    for (uint16_t i = 0; i < temporary->getCount(); ++i)
        acceptedIds->add(temporary->get(i));
}

ArrayList<CtVendorDeviceId*>* getVendorDeviceIdList() { return acceptedIds; }

void freeVendorDeviceIdList()
{
    if (!acceptedIds)
        return;
    for (uint16_t i = 0; i < acceptedIds->getCount(); ++i)
        delete acceptedIds->get(i);
    delete acceptedIds;
    acceptedIds = nullptr;
}
