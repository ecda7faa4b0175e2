// The data of one virtual drive of an MFI controller. Slots not built yet
// answer as unbuilt.
#pragma once

#include "mfi/VdDataUnbuilt.h"
#include "mfi/VdIdMfi.h"

class VdDataMfi : public VdDataUnbuilt {
public:
    // Takes the id.
    VdDataMfi(Controller* controller, VdIdMfi* id) : VdDataUnbuilt(controller, id), vdId(id) {}
    ~VdDataMfi() override = default;

    VdIdMfi* getVdId() const { return vdId; }

private:
    VdIdMfi* vdId;
};
