/*
 * Expands MFI_UNBUILT_SLOT for the operations listed in VD_DATA_OPS.
 */
#include "mfi/VdDataUnbuilt.h"

#include "mfi/Unbuilt.h"

#define SLOT(R, name, params, args) MFI_UNBUILT_SLOT(VdDataUnbuilt, VdDataMfi, R, name, params, args)
VD_DATA_OPS(SLOT, SLOT)
#undef SLOT
