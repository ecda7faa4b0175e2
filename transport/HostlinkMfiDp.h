// The RAID controller-access library's data provider, one per process.
#pragma once

#include <cstdint>

#include "transport/HostlinkDp.h"

class HostlinkMfiDp : public HostlinkDp {
public:
    // The first call loads the library and sends its initialisation request.
    static HostlinkMfiDp* getInstance();
    // The provider if this run made it, else null; never loads the library.
    static HostlinkMfiDp* existingInstance();
    // Tests only: closes and unloads the library if this run loaded it and
    // drops the provider, so that the next getInstance starts it again.
    static void forgetForTests();
    ~HostlinkMfiDp() override;

private:
    HostlinkMfiDp();
};

// The MFI provider for selector 0 or 255, else null.
HostlinkMfiDp* getMfiDataProvider(uint8_t selector);
