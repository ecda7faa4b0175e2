// The opcodes of the configuration-page requests; their page record is
// ZR_SAS_CONFIG_PAGE (records/mfi/ZrSasConfigPage.h).
#pragma once

#include <cstdint>

// The SAS core's MPI pages, and the platform-security pages.
constexpr uint32_t ZR_DCMD_SAS_CONFIG_PAGE = 0x07040000;
constexpr uint32_t ZR_DCMD_CTRL_PSEC_PAGE = 0x01400100;
