#include "transport/HostlinkMfiDp.h"

HostlinkMfiDp::HostlinkMfiDp() : HostlinkDp("hostlink", "ProcessLibCommand") {}

HostlinkMfiDp::~HostlinkMfiDp() = default;

// Never deleted: the clean-up at exit still closes the library through it.
namespace {

HostlinkMfiDp* instance = nullptr;

}  // namespace

HostlinkMfiDp* HostlinkMfiDp::getInstance()
{
    if (!instance)
        instance = new HostlinkMfiDp;
    return instance;
}

HostlinkMfiDp* HostlinkMfiDp::existingInstance() { return instance; }

void HostlinkMfiDp::forgetForTests()
{
    if (!instance)
        return;
    instance->unloadLibrary();
    delete instance;
    instance = nullptr;
}

HostlinkMfiDp* getMfiDataProvider(uint8_t selector)
{
    return selector == 0 || selector == 255 ? HostlinkMfiDp::getInstance() : nullptr;
}
