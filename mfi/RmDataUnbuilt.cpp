/*
 * Defines the RM_DATA_OPS slots as logging stubs that return unbuiltAnswer's value.
 */
#include "mfi/RmDataUnbuilt.h"

#include "mfi/Unbuilt.h"

#define SLOT(R, name, params, args) MFI_UNBUILT_SLOT(RmDataUnbuilt, RmDataMfi, R, name, params, args)
RM_DATA_OPS(SLOT)
#undef SLOT
