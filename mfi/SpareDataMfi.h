// The data of one hot spare: reads its ZR_SPARE inside a configuration record.
#pragma once

#include "model/ElementData.h"

struct ZR_SPARE;

class SpareDataMfi : public SpareData {
public:
    SpareDataMfi(Controller* controller, RaidElementId* id) : SpareData(controller, id) {}
    ~SpareDataMfi() override = default;
    void setSpare(const ZR_SPARE* record) { spare = record; }

    int isEnclAffinity(uint8_t* affinity) override;
    int isRevertible(uint8_t* revertible) override;

private:
    const ZR_SPARE* spare = nullptr;
};
