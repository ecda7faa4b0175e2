// Drive and enclosure firmware download through the controller: the prepare
// record of one device or of a parallel drive download (its map marks the
// drives), the status record of a parallel download, and the image header
// the simulated devices accept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/scsi/ScsiCdb.h"

#pragma pack(push, 1)

// Bit (id mod 8) of byte (id div 8) for device ids 0 to 8191.
constexpr unsigned ZR_FW_DOWNLOAD_MAP_BYTES = 1024;
constexpr unsigned ZR_FW_DOWNLOAD_MAX_DEVICE = ZR_FW_DOWNLOAD_MAP_BYTES * 8 - 1;

struct ZR_FW_DOWNLOAD_PARAMS {
    // Mode 7: the chunks (and one more for a separate activation); else 1.
    uint8_t commandCount;
    uint8_t reserved1;
    uint16_t reserved2;
    uint32_t imageSize;
    uint8_t map[ZR_FW_DOWNLOAD_MAP_BYTES];
};

// Device ids 0 to 255.
struct ZR_FW_DOWNLOAD_STATUS {
    uint8_t inProgress[32];
    // 0 applied, else the firmware status of the device's download.
    uint8_t status[256];
    uint8_t reserved[16640];
};

// The image a simulated drive or enclosure runs: "ZFW1", the revision it
// brings, its whole length, the model or product id it is for (blanks: any).
struct ZR_DEVICE_FW_HEADER {
    char magic[4];
    char revision[4];
    uint32_t length;
    char model[16];
};

#pragma pack(pop)

static_assert(sizeof(ZR_FW_DOWNLOAD_PARAMS) == 1032);
static_assert(offsetof(ZR_FW_DOWNLOAD_PARAMS, imageSize) == 4);
static_assert(offsetof(ZR_FW_DOWNLOAD_PARAMS, map) == 8);
static_assert(sizeof(ZR_FW_DOWNLOAD_STATUS) == 16928);
static_assert(offsetof(ZR_FW_DOWNLOAD_STATUS, status) == 32);
static_assert(sizeof(ZR_DEVICE_FW_HEADER) == 28);
static_assert(offsetof(ZR_DEVICE_FW_HEADER, model) == 12);

constexpr uint32_t ZR_DCMD_CTRL_FW_OFFLINE_MODE = 0x01130100;
constexpr uint32_t ZR_DCMD_CTRL_FW_DOWNLOAD_PREPARE = 0x01130200;
constexpr uint32_t ZR_DCMD_CTRL_FW_DOWNLOAD_STATUS = 0x01130300;

// WRITE BUFFER modes and the ATA DOWNLOAD MICROCODE of SATA drives.
constexpr uint8_t ZR_SCSI_WRITE_BUFFER = 0x3B;
constexpr uint8_t ZR_WB_MODE_SAVE = 0x05;
constexpr uint8_t ZR_WB_MODE_OFFSETS_SAVE = 0x07;
constexpr uint8_t ZR_WB_MODE_OFFSETS_DEFER = 0x0E;
constexpr uint8_t ZR_WB_MODE_ACTIVATE = 0x0F;
constexpr uint8_t ZR_ATA_PASS_THROUGH_12 = 0xA1;
constexpr uint8_t ZR_ATA_DOWNLOAD_MICROCODE = 0x92;
constexpr uint8_t ZR_ATA_DM_SAVE = 0x07;
constexpr uint8_t ZR_ATA_DM_OFFSETS = 0x03;

// WRITE BUFFER of a mode: the buffer's offset and the bytes sent.
inline ScsiBufferCdb writeBufferCdb(uint8_t mode, uint8_t bufferId, uint32_t offset, uint32_t length)
{
    ScsiBufferCdb cdb{};
    cdb.operationCode = ZR_SCSI_WRITE_BUFFER;
    cdb.mode = mode;
    cdb.bufferId = bufferId;
    cdb.bufferOffset.set(offset);
    cdb.length.set(length);
    return cdb;
}

// ATA PASS-THROUGH(12) of DOWNLOAD MICROCODE, PIO data out, the length a
// count of sectors: the subcommand in the features, the sector count in
// the count and LBA low, the sector offset in LBA mid and high.
inline AtaPassThrough12Cdb ataDownloadMicrocodeCdb(uint8_t flags, uint8_t subcommand, uint8_t count,
                                                   uint8_t lbaLow, uint16_t sectorOffset)
{
    AtaPassThrough12Cdb cdb{};
    cdb.operationCode = ZR_ATA_PASS_THROUGH_12;
    cdb.protocol = 0x0A;
    cdb.flags = flags;
    cdb.features = subcommand;
    cdb.sectorCount = count;
    cdb.lbaLow = lbaLow;
    cdb.lbaMid = static_cast<uint8_t>(sectorOffset);
    cdb.lbaHigh = static_cast<uint8_t>(sectorOffset >> 8);
    cdb.device = 0xA0;
    cdb.command = ZR_ATA_DOWNLOAD_MICROCODE;
    return cdb;
}

inline uint32_t ataDownloadSectors(const AtaPassThrough12Cdb& cdb)
{
    return cdb.sectorCount | uint32_t{cdb.lbaLow} << 8;
}

inline uint32_t ataDownloadSectorOffset(const AtaPassThrough12Cdb& cdb)
{
    return cdb.lbaMid | uint32_t{cdb.lbaHigh} << 8;
}
