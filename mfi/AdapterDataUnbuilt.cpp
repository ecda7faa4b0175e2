/*
 * Expands the ADAPTER_DATA_OPS list into one MFI_UNBUILT_SLOT definition per operation.
 */
#include "mfi/AdapterDataUnbuilt.h"

#include "mfi/Unbuilt.h"

#define SLOT(R, name, params, args) \
    MFI_UNBUILT_SLOT(AdapterDataUnbuilt, AdapterDataMfi, R, name, params, args)
ADAPTER_DATA_OPS(SLOT, SLOT)
#undef SLOT
