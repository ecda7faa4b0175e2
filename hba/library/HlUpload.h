// Request 1/44: an image read out of the controller's flash in two steps,
// first its length, then its bytes.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"

constexpr uint32_t HL_ERR_IMAGE_NOT_PRESENT = 0x8128;

uint32_t UploadCtrlImage(LibCommand* plcp);
