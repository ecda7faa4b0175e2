// The download information of a drive or enclosure microcode download
// behind an HBA: the preparation request (type 6, command 3, opcode
// 0x01130200) names it, and the transfers read the measured image size and
// the pass-through time-out from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrFwDownload.h"

#pragma pack(push, 1)

struct PdFwDownloadInfo {
    // 1 once the image has been measured.
    uint8_t measured;
    // Seconds, for the pass-through records of modes 7 and E.
    uint8_t timeout;
    uint16_t reserved2;
    // The number of bytes read from the image file.
    uint32_t imageSize;
    uint8_t reserved8[1024];
};

#pragma pack(pop)

static_assert(sizeof(PdFwDownloadInfo) == 1032);
static_assert(offsetof(PdFwDownloadInfo, timeout) == 1);
static_assert(offsetof(PdFwDownloadInfo, imageSize) == 4);

constexpr uint32_t HL_PD_FW_DOWNLOAD_PREPARE = ZR_DCMD_CTRL_FW_DOWNLOAD_PREPARE;
