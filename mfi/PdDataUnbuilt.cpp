/*
 * Expands the drive-data slot list through SLOT, defining one override per slot.
 */
#include "mfi/PdDataUnbuilt.h"

#include "mfi/Unbuilt.h"

#define SLOT(R, name, params, args) MFI_UNBUILT_SLOT(PdDataUnbuilt, PdDataMfi, R, name, params, args)
PD_DATA_OPS(SLOT)
#undef SLOT
