#include "mfi/SpareDataMfi.h"

#include "records/mfi/ZrConfig.h"

int SpareDataMfi::isEnclAffinity(uint8_t* affinity)
{
    if (!spare)
        return -1;
    *affinity = spare->spareType >> 2 & 1;
    return 0;
}

int SpareDataMfi::isRevertible(uint8_t* revertible)
{
    if (!spare)
        return -1;
    *revertible = spare->spareType >> 1 & 1;
    return 0;
}
