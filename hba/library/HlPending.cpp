#include "hba/library/HlPending.h"

#include "hba/library/HlStatus.h"

uint32_t HlNotYetServed(LibCommand*) { return HL_ERR_NOT_SUPPORTED; }
