// The table reads of drive security, caches, high availability, snapdump,
// NVMe and configuration features.
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"

MFI_FEATURE_READS(MFI_DEFINE_STATUS, MFI_DEFINE_ANSWER, MFI_DEFINE_INT_ANSWER)
