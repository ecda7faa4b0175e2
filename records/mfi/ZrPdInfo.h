// _ZR_PD_INFO, the 512-byte drive information record (ZR_DCMD_PD_GET_INFO),
// for drives and for enclosures, which the firmware lists as devices too.
// Bytes that no reader names are kept as reserved ranges named by offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/RecordBytes.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrField.h"
#include "records/scsi/ScsiData.h"

#pragma pack(push, 1)

// One operation's progress: a fraction of 65535 (0xFFFF: complete) and the
// seconds it has run.
struct ZR_PD_PROGRESS_PAIR {
    uint16_t progress;
    uint16_t elapsedSeconds;
};

// The operations running on a drive: the answer of ZR_DCMD_PD_GET_PROGRESS,
// and bytes 260-291 of the drive information.
struct ZR_PD_PROGRESS {
    // ZR_PD_OP_* bits.
    uint32_t active;
    // Rebuild and copyback.
    ZR_PD_PROGRESS_PAIR rebuild;
    ZR_PD_PROGRESS_PAIR patrolRead;
    // Clear, erase and sanitize.
    ZR_PD_PROGRESS_PAIR clear;
    // The same bits as active.
    uint32_t paused;
    uint8_t reserved20[12];
};

struct _ZR_PD_INFO {
    // deviceId and seqNum together are the 32-bit drive reference.
    uint16_t deviceId;
    uint16_t seqNum;
    uint8_t inquiryData[96];
    uint8_t vpdPage83[64];
    // Non-zero: the controller does not support the drive.
    uint8_t notSupported;
    // SCSI peripheral device type; 0 disk.
    uint8_t deviceType;
    uint8_t connectedPortBitmap;
    uint8_t pdSpeed;
    uint32_t mediaErrorCount;
    uint32_t otherErrorCount;
    uint32_t predFailCount;
    uint32_t lastPredFailEventSeqnum;
    // ZR_PD_STATE_*.
    uint16_t fwState;
    uint8_t disabledForRemoval;
    uint8_t linkSpeed;
    // Bit 1 in a VD, 2 global spare, 3 dedicated spare, 4 foreign.
    uint8_t ddfState;
    // Bits 4-7: the interface code (INTF_TYPE_*).
    uint8_t intfType;
    uint8_t reserved190[2];
    uint8_t pathCount;
    // Bits 0-3 passive paths; bit 7 wide-port capable.
    uint8_t pathFlags;
    uint8_t connectorIndex[2];
    uint8_t connectedPortNumber[2];
    uint8_t reserved198[2];
    uint64_t pathSasAddr[2];
    uint64_t enclosureLogicalId;
    uint8_t reserved224[8];
    uint64_t rawSize;
    uint64_t nonCoercedSize;
    uint64_t coercedSize;
    // 0xFFFF: in no enclosure; equal to deviceId in an enclosure's own record.
    uint16_t enclDeviceId;
    uint8_t enclIndex;
    uint8_t slotNumber;
    ZR_PD_PROGRESS progress;
    uint8_t reserved292[2];
    uint8_t vpdPage83Ext[64];
    // 0: spun up.
    uint8_t powerState;
    uint8_t enclPosition;
    uint8_t allowedOps[4];
    uint16_t copyBackPartnerId;
    uint16_t enclPartnerDevId;
    // Bit 0 FDE capable, 1 security enabled, 2 secured, 3 locked, 4 locked by
    // a foreign key, 5 locked by the external key manager, 6-8 FDE type.
    uint16_t security;
    // 0 rotating disk, other values solid-state kinds.
    uint8_t mediaType;
    uint8_t certified;
    char bridgeVendor[8];
    char bridgeProductId[16];
    char bridgeRevision[4];
    uint8_t satBridgeExists;
    // The interface code (INTF_TYPE_*) as a whole byte.
    uint8_t intfTypeEx;
    // Degrees Celsius; 0xFF not reported here.
    uint8_t temperature;
    uint8_t emulatedBlockSizeExp;
    // Bytes; 0 means 512.
    uint16_t blockSize;
    uint8_t nvmeMaxWidth;
    uint8_t reserved407;
    // Bits 0-2 PI type, 3 formatted for PI, 4 PI eligible, 5 NCQ, 6 write
    // cache, 7 commissioned spare.
    uint8_t properties;
    // Bit 0 emergency spare, 5 unmap capable, 7 EPD.
    uint8_t properties2;
    uint8_t eraseCaps;
    uint8_t statsValid;
    // A ZR_CTRL_TIME.
    uint8_t diagCompletionTime[8];
    uint8_t shieldCounter;
    uint8_t linkSpeedOther;
    uint8_t reserved422[2];
    uint32_t bbmErrorCount;
    uint8_t associatedDevice;
    uint8_t lifeUsedPct;
    uint16_t lifeRemainingDays;
    // Of PCIe drives behind an HBA.
    uint16_t pciVendorId;
    uint16_t pciDeviceId;
    uint16_t pciSubVendorId;
    uint16_t pciSubDeviceId;
    uint8_t pciRevision;
    uint8_t reserved441[3];
    uint32_t unrecoveredMediumErrorCount;
    uint8_t reserved448[64];
};

#pragma pack(pop)

static_assert(sizeof(ZR_PD_PROGRESS_PAIR) == 4);
static_assert(sizeof(ZR_PD_PROGRESS) == 32);
static_assert(offsetof(ZR_PD_PROGRESS, rebuild) == 4);
static_assert(offsetof(ZR_PD_PROGRESS, patrolRead) == 8);
static_assert(offsetof(ZR_PD_PROGRESS, clear) == 12);
static_assert(offsetof(ZR_PD_PROGRESS, paused) == 16);
static_assert(sizeof(_ZR_PD_INFO) == 512);
static_assert(offsetof(_ZR_PD_INFO, seqNum) == 2);
static_assert(offsetof(_ZR_PD_INFO, inquiryData) == 4);
static_assert(offsetof(_ZR_PD_INFO, vpdPage83) == 100);
static_assert(offsetof(_ZR_PD_INFO, notSupported) == 164);
static_assert(offsetof(_ZR_PD_INFO, deviceType) == 165);
static_assert(offsetof(_ZR_PD_INFO, connectedPortBitmap) == 166);
static_assert(offsetof(_ZR_PD_INFO, pdSpeed) == 167);
static_assert(offsetof(_ZR_PD_INFO, mediaErrorCount) == 168);
static_assert(offsetof(_ZR_PD_INFO, otherErrorCount) == 172);
static_assert(offsetof(_ZR_PD_INFO, predFailCount) == 176);
static_assert(offsetof(_ZR_PD_INFO, lastPredFailEventSeqnum) == 180);
static_assert(offsetof(_ZR_PD_INFO, fwState) == 184);
static_assert(offsetof(_ZR_PD_INFO, disabledForRemoval) == 186);
static_assert(offsetof(_ZR_PD_INFO, linkSpeed) == 187);
static_assert(offsetof(_ZR_PD_INFO, ddfState) == 188);
static_assert(offsetof(_ZR_PD_INFO, intfType) == 189);
static_assert(offsetof(_ZR_PD_INFO, pathCount) == 192);
static_assert(offsetof(_ZR_PD_INFO, pathFlags) == 193);
static_assert(offsetof(_ZR_PD_INFO, connectorIndex) == 194);
static_assert(offsetof(_ZR_PD_INFO, connectedPortNumber) == 196);
static_assert(offsetof(_ZR_PD_INFO, pathSasAddr) == 200);
static_assert(offsetof(_ZR_PD_INFO, enclosureLogicalId) == 216);
static_assert(offsetof(_ZR_PD_INFO, rawSize) == 232);
static_assert(offsetof(_ZR_PD_INFO, nonCoercedSize) == 240);
static_assert(offsetof(_ZR_PD_INFO, coercedSize) == 248);
static_assert(offsetof(_ZR_PD_INFO, enclDeviceId) == 256);
static_assert(offsetof(_ZR_PD_INFO, enclIndex) == 258);
static_assert(offsetof(_ZR_PD_INFO, slotNumber) == 259);
static_assert(offsetof(_ZR_PD_INFO, progress) == 260);
static_assert(offsetof(_ZR_PD_INFO, progress.rebuild) == 264);
static_assert(offsetof(_ZR_PD_INFO, vpdPage83Ext) == 294);
static_assert(offsetof(_ZR_PD_INFO, powerState) == 358);
static_assert(offsetof(_ZR_PD_INFO, enclPosition) == 359);
static_assert(offsetof(_ZR_PD_INFO, allowedOps) == 360);
static_assert(offsetof(_ZR_PD_INFO, copyBackPartnerId) == 364);
static_assert(offsetof(_ZR_PD_INFO, enclPartnerDevId) == 366);
static_assert(offsetof(_ZR_PD_INFO, security) == 368);
static_assert(offsetof(_ZR_PD_INFO, mediaType) == 370);
static_assert(offsetof(_ZR_PD_INFO, certified) == 371);
static_assert(offsetof(_ZR_PD_INFO, bridgeVendor) == 372);
static_assert(offsetof(_ZR_PD_INFO, bridgeProductId) == 380);
static_assert(offsetof(_ZR_PD_INFO, bridgeRevision) == 396);
static_assert(offsetof(_ZR_PD_INFO, satBridgeExists) == 400);
static_assert(offsetof(_ZR_PD_INFO, intfTypeEx) == 401);
static_assert(offsetof(_ZR_PD_INFO, temperature) == 402);
static_assert(offsetof(_ZR_PD_INFO, emulatedBlockSizeExp) == 403);
static_assert(offsetof(_ZR_PD_INFO, blockSize) == 404);
static_assert(offsetof(_ZR_PD_INFO, nvmeMaxWidth) == 406);
static_assert(offsetof(_ZR_PD_INFO, properties) == 408);
static_assert(offsetof(_ZR_PD_INFO, properties2) == 409);
static_assert(offsetof(_ZR_PD_INFO, eraseCaps) == 410);
static_assert(offsetof(_ZR_PD_INFO, statsValid) == 411);
static_assert(offsetof(_ZR_PD_INFO, diagCompletionTime) == 412);
static_assert(offsetof(_ZR_PD_INFO, shieldCounter) == 420);
static_assert(offsetof(_ZR_PD_INFO, linkSpeedOther) == 421);
static_assert(offsetof(_ZR_PD_INFO, bbmErrorCount) == 424);
static_assert(offsetof(_ZR_PD_INFO, associatedDevice) == 428);
static_assert(offsetof(_ZR_PD_INFO, lifeUsedPct) == 429);
static_assert(offsetof(_ZR_PD_INFO, lifeRemainingDays) == 430);
static_assert(offsetof(_ZR_PD_INFO, pciVendorId) == 432);
static_assert(offsetof(_ZR_PD_INFO, pciSubDeviceId) == 438);
static_assert(offsetof(_ZR_PD_INFO, pciRevision) == 440);
static_assert(offsetof(_ZR_PD_INFO, unrecoveredMediumErrorCount) == 444);

// Interface codes of intfType (bits 4-7) and intfTypeEx, the same on the
// RAID and the HBA side.
constexpr uint8_t INTF_TYPE_SCSI = 1;
constexpr uint8_t INTF_TYPE_SAS = 2;
constexpr uint8_t INTF_TYPE_SATA = 3;
constexpr uint8_t INTF_TYPE_FC = 4;
constexpr uint8_t INTF_TYPE_NVME = 5;
constexpr uint8_t INTF_TYPE_AHCI = 6;
// A PCIe drive that takes SCSI commands, behind an HBA.
constexpr uint8_t INTF_TYPE_PCIE_SCSI = 8;

// Firmware states of a drive (fwState); a system drive is a JBOD.
constexpr uint16_t ZR_PD_STATE_UNCONFIGURED_GOOD = 0x00;
constexpr uint16_t ZR_PD_STATE_UNCONFIGURED_BAD = 0x01;
constexpr uint16_t ZR_PD_STATE_HOT_SPARE = 0x02;
constexpr uint16_t ZR_PD_STATE_SANITIZE = 0x04;
constexpr uint16_t ZR_PD_STATE_OFFLINE = 0x10;
constexpr uint16_t ZR_PD_STATE_FAILED = 0x11;
constexpr uint16_t ZR_PD_STATE_REBUILD = 0x14;
constexpr uint16_t ZR_PD_STATE_ONLINE = 0x18;
constexpr uint16_t ZR_PD_STATE_COPYBACK = 0x20;
constexpr uint16_t ZR_PD_STATE_SYSTEM = 0x40;
constexpr uint16_t ZR_PD_STATE_UNCONFIGURED_SHIELDED = 0x80;
constexpr uint16_t ZR_PD_STATE_HOT_SPARE_SHIELDED = 0x82;
constexpr uint16_t ZR_PD_STATE_CONFIGURED_SHIELDED = 0x90;

// Bits of ZR_PD_PROGRESS's active and paused words.
constexpr uint32_t ZR_PD_OP_REBUILD = 1u << 0;
constexpr uint32_t ZR_PD_OP_PATROL_READ = 1u << 1;
constexpr uint32_t ZR_PD_OP_CLEAR = 1u << 2;
constexpr uint32_t ZR_PD_OP_COPYBACK = 1u << 3;
constexpr uint32_t ZR_PD_OP_ERASE = 1u << 4;
constexpr uint32_t ZR_PD_OP_SANITIZE = 1u << 6;

// A device id that names no device: the enclosure of a drive in none, an
// absent partner, a missing drive of an array.
constexpr uint16_t ZR_DEVICE_ID_NONE = 0xFFFF;
// The two paths of a drive, by which its per-path arrays are indexed.
constexpr size_t ZR_PD_PATH_0 = 0;
constexpr size_t ZR_PD_PATH_1 = 1;

// A connector index that names no connector.
constexpr uint8_t ZR_CONNECTOR_NONE = 0xFF;

// The interface code of intfType.
constexpr uint8_t zrPdInterface(const _ZR_PD_INFO& info) { return static_cast<uint8_t>(info.intfType >> 4); }
// Sets the interface code of intfType; bits 0-3 stay.
constexpr void zrPdSetInterface(_ZR_PD_INFO& info, uint8_t code)
{
    info.intfType = static_cast<uint8_t>((info.intfType & 0x0F) | code << 4);
}

// The time of a drive's last diagnostics, a month of 0 none.
static_assert(sizeof(ZR_CTRL_TIME) == sizeof(_ZR_PD_INFO::diagCompletionTime));

// The operations the firmware allows on a drive: the record's allowedOps
// and the answer of ZR_DCMD_PD_GET_ALLOWED_OPS, one bit each.
struct ZR_PD_ALLOWED_OPS {
    uint8_t ops[4];
};
static_assert(sizeof(ZR_PD_ALLOWED_OPS) == sizeof(_ZR_PD_INFO::allowedOps));

#define ZR_PD_ALLOWED_OPS_FIELDS(B)  \
    B(makeOnline, ops, 0, 0)         \
    B(makeOffline, ops, 0, 1)        \
    B(makeFailed, ops, 0, 2)         \
    B(makeBad, ops, 0, 3)            \
    B(makeUnconfigured, ops, 0, 4)   \
    B(makeSpare, ops, 0, 5)          \
    B(removeSpare, ops, 0, 6)        \
    B(replaceMissing, ops, 0, 7)     \
    B(markMissing, ops, 1, 0)        \
    B(startRebuild, ops, 1, 1)       \
    B(stopRebuild, ops, 1, 2)        \
    B(locate, ops, 1, 3)             \
    B(clear, ops, 1, 4)              \
    B(notImportable, ops, 1, 5)      \
    B(startCopyback, ops, 1, 6)      \
    B(stopCopyback, ops, 1, 7)       \
    B(fwDownloadBlocked, ops, 2, 0)  \
    B(reprovision, ops, 2, 1)        \
    B(makeSystem, ops, 2, 2)         \
    B(suspendRebuild, ops, 2, 4)     \
    B(resumeRebuild, ops, 2, 5)      \
    B(suspendCopyback, ops, 2, 6)    \
    B(resumeCopyback, ops, 2, 7)     \
    B(startSecureErase, ops, 3, 0)   \
    B(stopSecureErase, ops, 3, 1)    \
    B(smart, ops, 3, 2)              \
    B(preparedForRemoval, ops, 3, 3) \
    B(enableJbodSecurity, ops, 3, 4)

namespace zr_pd_allowed_ops {
using Record = ZR_PD_ALLOWED_OPS;
ZR_PD_ALLOWED_OPS_FIELDS(ZR_BIT_FIELD)
}  // namespace zr_pd_allowed_ops

// The drive's standard INQUIRY data, whose first bytes inquiryData holds.
static_assert(sizeof(_ZR_PD_INFO::inquiryData) >= sizeof(ScsiInquiryData));
inline ScsiInquiryData zrPdInquiry(const _ZR_PD_INFO& info)
{
    return recordAt<ScsiInquiryData>(info.inquiryData);
}

// Mailbox bytes 0-1: the device id.
constexpr uint32_t ZR_DCMD_PD_GET_INFO = 0x02020000;
