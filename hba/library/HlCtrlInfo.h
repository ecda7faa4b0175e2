// GetCtrlInfoFunc: the 2488-byte ZR_CTRL_INFO of an IT controller, in the
// layout RAID controllers answer, assembled from its PCI identity, its
// configuration pages, IOC Facts, flash images and PSoC.
#pragma once

#include <cstdint>

#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"

uint32_t GetCtrlInfoFunc(uint32_t ctrlId, ZR_CTRL_INFO* info);

// The properties an IT controller reports, having no RAID properties.
void HlFillFixedProperties(ZR_CTLR_PROP* prop);
