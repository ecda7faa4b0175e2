// The RAID-manager data of an MFI controller. Slots not built yet answer as
// unbuilt.
#pragma once

#include "mfi/RmDataUnbuilt.h"

class RmDataMfi : public RmDataUnbuilt {
public:
    explicit RmDataMfi(Controller* controller) : RmDataUnbuilt(controller) {}
    ~RmDataMfi() override = default;
};
