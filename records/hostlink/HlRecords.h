// The data records that travel behind a LibCommand: the DCMD record, the
// controller list, PCI and driver information, and the four pass-through
// records. Shared with the simulated library, so each layout is defined once.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Data of a DCMD or driver request (type 6, command 3). The library reads the
// input from, and writes the answer into, the caller's buffer directly.
struct HlDcmdRecord {
    uint32_t dataLength;
    uint32_t opcode;
    uint32_t auxWord;
    // 0 none, 1 write (host to controller), 2 read, 3 both.
    uint8_t direction;
    uint8_t reserved[3];
    uint32_t mbox[3];
    // Not aligned to 8: read and write it through memcpy.
    uint64_t buffer;
};
static_assert(sizeof(HlDcmdRecord) == 36);
static_assert(offsetof(HlDcmdRecord, opcode) == 4);
static_assert(offsetof(HlDcmdRecord, auxWord) == 8);
static_assert(offsetof(HlDcmdRecord, direction) == 12);
static_assert(offsetof(HlDcmdRecord, mbox) == 16);
static_assert(offsetof(HlDcmdRecord, buffer) == 28);

// Answer of HL_GET_CTRL_LIST (260 bytes).
constexpr unsigned HL_MAX_CTRL_LIST = 64;
struct HlCtrlList {
    // Read as 16 bits.
    uint16_t count;
    uint16_t reserved;
    uint32_t ctrlId[HL_MAX_CTRL_LIST];
};
static_assert(sizeof(HlCtrlList) == 260);
static_assert(offsetof(HlCtrlList, ctrlId) == 4);

// Answer of HL_GET_PCI_INFO (112 bytes); the bytes not named travel along.
struct HlPciInfo {
    uint32_t bus;
    uint8_t device;
    uint8_t function;
    // Configuration byte 0x3C.
    uint8_t interruptLine;
    uint8_t reserved7;
    // The first 64 bytes of the configuration space.
    uint8_t config[64];
    // Of the PCI Express capability: Link Capabilities, and the 32 bits at
    // its offset 0x12 (Link Status in the low half). The RAID library's
    // answer carries its link word, bits 4-9 the link width, in the low half
    // of the first.
    uint32_t linkCapabilities;
    uint32_t linkStatus;
    uint32_t domain;
    uint8_t reserved84[28];
};
static_assert(sizeof(HlPciInfo) == 112);
static_assert(offsetof(HlPciInfo, device) == 4);
static_assert(offsetof(HlPciInfo, function) == 5);
static_assert(offsetof(HlPciInfo, interruptLine) == 6);
static_assert(offsetof(HlPciInfo, config) == 8);
static_assert(offsetof(HlPciInfo, linkCapabilities) == 72);
static_assert(offsetof(HlPciInfo, linkStatus) == 76);
static_assert(offsetof(HlPciInfo, domain) == 80);

// The link width of the RAID library's answer.
inline unsigned pciLinkWidth(const HlPciInfo& info) { return (info.linkCapabilities >> 4) & 0x3F; }

// Answer of the driver information request (type 1, command 19; 112 bytes).
struct HlDriverInfo {
    uint8_t reserved[12];
    // The operating system's name and "major.minor" release (HBA library).
    char osName[16];
    char osVersion[12];
    char driverName[20];
    char driverVersion[52];
};
static_assert(sizeof(HlDriverInfo) == 112);
static_assert(offsetof(HlDriverInfo, osName) == 12);
static_assert(offsetof(HlDriverInfo, osVersion) == 28);
static_assert(offsetof(HlDriverInfo, driverName) == 40);
static_assert(offsetof(HlDriverInfo, driverVersion) == 60);

// Answer of the drive map request (type 1, command 21; 10804 bytes): the
// host's view of each drive behind an HBA.
struct HlDriveMapEntry {
    uint16_t deviceId;
    uint16_t reserved2;
    uint32_t lun;
    uint32_t channel;
    uint32_t target;
    // The last 16 characters of the host's device UID, not terminated.
    char uid[16];
    uint32_t reserved32;
};
constexpr unsigned HL_DRIVE_MAP_ENTRIES = 300;
struct HlDriveMap {
    uint32_t count;
    HlDriveMapEntry entries[HL_DRIVE_MAP_ENTRIES];
};
static_assert(sizeof(HlDriveMapEntry) == 36);
static_assert(offsetof(HlDriveMapEntry, lun) == 4);
static_assert(offsetof(HlDriveMapEntry, uid) == 16);
static_assert(sizeof(HlDriveMap) == 10804);

// SCSI pass-through (type 6, command 0): this header, then the data area.
struct HlScsiRecord {
    uint16_t targetId;
    // 1 for a drive, 0 for a virtual drive.
    uint8_t isPhysical;
    uint8_t lun;
    uint8_t direction;
    uint8_t reserved5[3];
    uint16_t timeout;
    // Answer: the SCSI status byte.
    uint8_t scsiStatus;
    uint8_t cdbLength;
    uint8_t cdb[16];
    // Answer of the HBA library: the sense data after a CHECK CONDITION.
    uint8_t senseData[32];
    // In: the data length; answer: the length to return.
    uint32_t dataLength;
};
static_assert(sizeof(HlScsiRecord) == 64);
static_assert(offsetof(HlScsiRecord, direction) == 4);
static_assert(offsetof(HlScsiRecord, timeout) == 8);
static_assert(offsetof(HlScsiRecord, scsiStatus) == 10);
static_assert(offsetof(HlScsiRecord, cdbLength) == 11);
static_assert(offsetof(HlScsiRecord, cdb) == 12);
static_assert(offsetof(HlScsiRecord, senseData) == 28);
static_assert(offsetof(HlScsiRecord, dataLength) == 60);
constexpr uint32_t HL_SCSI_CDB_MAX = 16;

// SATA pass-through (type 6, command 2): this header, the FIS length's worth
// of room (the HBA library's response area), then the data area at 40 + FIS
// length.
struct HlStpRecord {
    uint8_t targetId;
    uint8_t direction;
    // Seconds (HBA library).
    uint16_t timeout;
    uint32_t stpFlags;
    uint8_t fis[20];
    // Answer of the HBA library: the SAS status of the reply.
    uint8_t sasStatus;
    uint8_t reserved29[3];
    uint32_t fisLength;
    uint32_t dataLength;
};
static_assert(sizeof(HlStpRecord) == 40);
static_assert(offsetof(HlStpRecord, direction) == 1);
static_assert(offsetof(HlStpRecord, stpFlags) == 4);
static_assert(offsetof(HlStpRecord, timeout) == 2);
static_assert(offsetof(HlStpRecord, fis) == 8);
static_assert(offsetof(HlStpRecord, sasStatus) == 28);
static_assert(offsetof(HlStpRecord, fisLength) == 32);
static_assert(offsetof(HlStpRecord, dataLength) == 36);
constexpr uint32_t HL_STP_FIS_MAX = 20;
constexpr uint32_t HL_STP_EXTRA = 42;

// SMP pass-through (type 6, command 5): this header, the response area, then
// the request. The HBA library's command 1 shares it with the SAS status at
// 9 and the timeout at 10.
struct HlSmpRecord {
    uint64_t sasAddress;
    // Seconds (HBA library).
    uint16_t timeout;
    uint8_t direction;
    // Answer of the HBA library: the SAS status of the reply.
    uint8_t sasStatus;
    // 0xFF when no PHY is named.
    uint8_t phyId;
    uint8_t reserved13[3];
    uint32_t responseLength;
    uint32_t requestLength;
};
static_assert(sizeof(HlSmpRecord) == 24);
static_assert(offsetof(HlSmpRecord, timeout) == 8);
static_assert(offsetof(HlSmpRecord, direction) == 10);
static_assert(offsetof(HlSmpRecord, sasStatus) == 11);
static_assert(offsetof(HlSmpRecord, phyId) == 12);
static_assert(offsetof(HlSmpRecord, responseLength) == 16);
static_assert(offsetof(HlSmpRecord, requestLength) == 20);
constexpr uint32_t HL_SMP_EXTRA = 26;

// NVMe pass-through (type 6, command 4): this header, then the data area.
struct HlNvmeRecord {
    uint16_t deviceId;
    uint8_t direction;
    uint8_t reserved3[3];
    uint16_t timeout;
    // 64, the length of the submission queue entry (at most 128).
    uint16_t commandLength;
    uint8_t command[128];
    uint16_t nvmeFlags;
    // The HBA library's answer: at most this many bytes of the completion
    // entry into errorResponse (at most 32), and the controller's reply.
    uint16_t errorResponseLength;
    uint8_t errorResponse[34];
    uint8_t errorReply[24];
    uint8_t reserved200[24];
    uint32_t dataLength;
};
static_assert(sizeof(HlNvmeRecord) == 228);
static_assert(offsetof(HlNvmeRecord, direction) == 2);
static_assert(offsetof(HlNvmeRecord, timeout) == 6);
static_assert(offsetof(HlNvmeRecord, commandLength) == 8);
static_assert(offsetof(HlNvmeRecord, command) == 10);
static_assert(offsetof(HlNvmeRecord, nvmeFlags) == 138);
static_assert(offsetof(HlNvmeRecord, errorResponseLength) == 140);
static_assert(offsetof(HlNvmeRecord, errorResponse) == 142);
static_assert(offsetof(HlNvmeRecord, errorReply) == 176);
static_assert(offsetof(HlNvmeRecord, dataLength) == 224);

#pragma pack(pop)

// Direction codes of the records (bits 3 and 4 of the MFI frame flags).
constexpr uint8_t HL_DIR_NONE = 0;
constexpr uint8_t HL_DIR_WRITE = 1;
constexpr uint8_t HL_DIR_READ = 2;
constexpr uint8_t HL_DIR_BOTH = 3;

inline bool directionWrites(uint8_t direction) { return (direction & HL_DIR_WRITE) != 0; }
