#include "transport/HostlinkMfiDp.h"

HostlinkMfiDp::HostlinkMfiDp() : HostlinkDp("hostlink", "ProcessLibCommand") {}

HostlinkMfiDp::~HostlinkMfiDp() = default;

HostlinkMfiDp* HostlinkMfiDp::getInstance()
{
    static HostlinkMfiDp instance;
    return &instance;
}

HostlinkMfiDp* getMfiDataProvider(uint8_t selector)
{
    return selector == 0 || selector == 255 ? HostlinkMfiDp::getInstance() : nullptr;
}
