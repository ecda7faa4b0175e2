/*
 * Turns two spareType bits into 0 or 1; both getters answer -1 until setSpare has supplied a
 * record.
 */
#include "mfi/SpareDataMfi.h"

#include "records/mfi/ZrConfig.h"

int SpareDataMfi::isEnclAffinity(uint8_t* affinity)
{
    if (!spare)
        return -1;
    *affinity = (spare->spareType & ZR_SPARE_ENCL_AFFINITY) != 0;
    return 0;
}

int SpareDataMfi::isRevertible(uint8_t* revertible)
{
    if (!spare)
        return -1;
    *revertible = (spare->spareType & ZR_SPARE_REVERTIBLE) != 0;
    return 0;
}
