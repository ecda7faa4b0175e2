// The device cache every IT controller record embeds: the SAS and PCIe end
// devices behind the controller (drives and enclosure SEP devices), the
// devices that disappeared at the last rebuild and the drives' firmware
// revisions; the library-wide read access that keeps look-ups out of a
// rebuild, and the look-ups every request that names a device uses.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct HlController;

constexpr uint32_t HL_MAX_DEVICES = 256;
constexpr uint16_t HL_INVALID_HANDLE = 0xFFFF;
constexpr uint16_t HL_NO_DEVICE_ID = 0xFFFF;

// Enclosure management kinds of an entry.
constexpr uint8_t HL_ENCL_KIND_UNKNOWN = 0;
constexpr uint8_t HL_ENCL_KIND_SEP = 1;
constexpr uint8_t HL_ENCL_KIND_SGPIO = 2;

#pragma pack(push, 1)
// One device; an empty slot has DevH 0xFFFF.
struct ItPdInfo {
    // The entry's position in m_pdInfo when it was added.
    uint16_t DeviceId;
    uint16_t DevH;
    // The second path's device handle; 0xFFFF none.
    uint16_t AltDevH;
    uint16_t targetId;
    uint16_t VolumeTargetId;
    // The DeviceId of the enclosure's SEP entry; its own DeviceId in that
    // entry; 0xFFFF none.
    uint16_t EnclDeviceId;
    uint16_t sepHandle;
    uint8_t bus;
    uint8_t reserved15;
    // The enclosure handle, also the library's enclosure index.
    uint16_t EnclIndex;
    uint8_t slotNumber;
    uint8_t scsiDevType;
    uint8_t physDiskNum;
    uint8_t sasAddressCount;
    // Bits 0-3 go into the drive record's path information.
    uint8_t pathBits;
    uint8_t multipathCount;
    // Cleared when the device is removed; the health counts direct-access
    // devices whose state is neither 1 nor 2.
    uint8_t state;
    // HL_ENCL_KIND_*.
    uint8_t enclType;
    uint8_t sepBus;
    uint8_t sepId;
    uint16_t gpioEnclHandle;
    uint16_t partnerTargetId;
    uint16_t PartnerEnclIndex;
    uint16_t PartnerEnclDeviceId;
    // SAS Device Page 0 DeviceInfo; of PCIe devices its low four bits.
    uint32_t deviceInfo;
    // An enclosure's slot count, as the extended enclosure list found it.
    uint16_t slotCount;
    uint8_t reserved42[6];
    uint64_t enclosureLogicalId;
    uint64_t sasAddr;
    uint64_t altSasAddr;
    // Of tapes and enclosures.
    uint8_t mediaType;
    // The capacity below was read once.
    uint8_t capacityRead;
    uint8_t blockSizeExponent;
    uint8_t reserved75;
    uint16_t blockLength;
    uint16_t reserved78;
    // The sum of the last logical block addresses of the device's LUNs.
    uint64_t size;
    uint16_t enclosureFlags;
    // Chassis slot, enclosure level or OEMRD byte, and which of them.
    uint8_t enclosurePosition;
    uint8_t enclosurePositionKind;
    // The enclosure and SEP handles at insertion; a zoned enclosure's SEP
    // seen under a second handle keeps that view here.
    uint16_t zonedEnclIndex;
    uint16_t zonedSepDevHandle;
    char connectorName[8];
};
#pragma pack(pop)
static_assert(sizeof(ItPdInfo) == 104);
static_assert(offsetof(ItPdInfo, AltDevH) == 0x04);
static_assert(offsetof(ItPdInfo, targetId) == 0x06);
static_assert(offsetof(ItPdInfo, VolumeTargetId) == 0x08);
static_assert(offsetof(ItPdInfo, EnclDeviceId) == 0x0A);
static_assert(offsetof(ItPdInfo, sepHandle) == 0x0C);
static_assert(offsetof(ItPdInfo, EnclIndex) == 0x10);
static_assert(offsetof(ItPdInfo, slotNumber) == 0x12);
static_assert(offsetof(ItPdInfo, scsiDevType) == 0x13);
static_assert(offsetof(ItPdInfo, physDiskNum) == 0x14);
static_assert(offsetof(ItPdInfo, multipathCount) == 0x17);
static_assert(offsetof(ItPdInfo, enclType) == 0x19);
static_assert(offsetof(ItPdInfo, sepBus) == 0x1A);
static_assert(offsetof(ItPdInfo, sepId) == 0x1B);
static_assert(offsetof(ItPdInfo, gpioEnclHandle) == 0x1C);
static_assert(offsetof(ItPdInfo, partnerTargetId) == 0x1E);
static_assert(offsetof(ItPdInfo, PartnerEnclIndex) == 0x20);
static_assert(offsetof(ItPdInfo, PartnerEnclDeviceId) == 0x22);
static_assert(offsetof(ItPdInfo, enclosureLogicalId) == 0x30);
static_assert(offsetof(ItPdInfo, sasAddr) == 0x38);
static_assert(offsetof(ItPdInfo, altSasAddr) == 0x40);
static_assert(offsetof(ItPdInfo, enclosureFlags) == 0x58);
static_assert(offsetof(ItPdInfo, enclosurePosition) == 0x5A);
static_assert(offsetof(ItPdInfo, zonedEnclIndex) == 0x5C);
static_assert(offsetof(ItPdInfo, zonedSepDevHandle) == 0x5E);
static_assert(offsetof(ItPdInfo, connectorName) == 0x60);

// One drive's firmware revision: four characters of its INQUIRY data.
struct HlFwRevision {
    char revision[8];
    uint64_t sasAddress;
};
static_assert(sizeof(HlFwRevision) == 16);

struct DeviceCache {
    uint32_t m_count;
    uint32_t m_pdRmvdCount;
    uint32_t fwRevCount;
    // The devices the last build found after m_pdInfo was full: the HBA has
    // m_count + this many, the table holds m_count.
    uint32_t m_leftOutCount;
    ItPdInfo m_pdInfo[HL_MAX_DEVICES];
    ItPdInfo m_removed_pdInfo[HL_MAX_DEVICES];
    HlFwRevision fwRevList[HL_MAX_DEVICES];
};

// Shared by all controllers' caches. readers counts the look-ups inside a
// search; 0xFFFF while a rebuild holds the caches. A rebuild takes it from 0
// only, in one step, and only the rebuild gives it back.
struct CacheAccessState {
    std::atomic<uint32_t> readers{0};
    std::atomic<uint32_t> updateDone{1};
};
constexpr uint32_t HL_CACHE_REBUILDING = 0xFFFF;

CacheAccessState& HlCacheAccess();

// Holds read access for its lifetime. With noWait it counts nothing: the
// rebuild's own walks already own the caches.
class CacheReadAccess {
public:
    explicit CacheReadAccess(bool noWait = false);
    ~CacheReadAccess();
    CacheReadAccess(const CacheReadAccess&) = delete;
    CacheReadAccess& operator=(const CacheReadAccess&) = delete;

private:
    bool counted;
};
// Waits (1 s per round) while a rebuild holds the caches, then counts in;
// with noWait it does nothing, and its release is not called.
void WaitAndGetReadAccess(bool noWait);
void ReleaseReadAccess();

// An entry back to the empty values: zeros, with the ids and handles
// 0xFFFF.
void HlClearPdInfo(ItPdInfo* entry);
// Every used entry empty, m_count and m_leftOutCount 0.
void HlResetDeviceCache(DeviceCache* cache);
uint32_t HlDeviceCacheCount(const DeviceCache* cache);

inline bool HlPdValid(const ItPdInfo& entry) { return entry.DevH != HL_INVALID_HANDLE; }
inline bool HlPdIsEnclosure(const ItPdInfo& entry) { return entry.DeviceId == entry.EnclDeviceId; }

// The first valid entry, and the next valid one after an entry of the
// table; none at the end.
ItPdInfo* HlFirstPd(DeviceCache* cache, bool noWait = false);
ItPdInfo* HlNextPd(DeviceCache* cache, const ItPdInfo* after, bool noWait = false);

// Look-ups of m_pdInfo; each holds read access for its search only.
ItPdInfo* GetPdInfoByDeviceId(DeviceCache* cache, uint16_t deviceId, bool noWait = false);
ItPdInfo* GetPdInfoByDeviceHandle(DeviceCache* cache, uint16_t handle, bool noWait = false);
ItPdInfo* GetPdInfoByAltDeviceHandle(DeviceCache* cache, uint16_t handle, bool noWait = false);
ItPdInfo* GetPdInfoByTargetId(DeviceCache* cache, uint16_t targetId, bool noWait = false);
ItPdInfo* GetPdInfoBySasAddress(DeviceCache* cache, uint64_t sasAddress, bool noWait = false);
ItPdInfo* GetEnclByEnclIndex(DeviceCache* cache, uint8_t enclIndex, bool noWait = false);

// The event look-ups, which fall back to m_removed_pdInfo.
ItPdInfo* GetPdInfoForEventByTargetId(DeviceCache* cache, uint16_t targetId);
ItPdInfo* GetPdInfoForEventByPartnerTargetId(DeviceCache* cache, uint16_t targetId);
ItPdInfo* GetPdInfoForEventByZonedTargetId(DeviceCache* cache, uint16_t handle);

// By controller id: the DeviceId (0xFFFFFFFF when not found), or the entry.
uint32_t GetDeviceIdByTargetId(uint32_t ctrlId, uint16_t targetId);
ItPdInfo* GetDeviceByTargetId(uint32_t ctrlId, uint16_t targetId);
// The entry of a device id of a controller; none for an unknown controller.
ItPdInfo* HlPdOfCtrl(uint32_t ctrlId, uint16_t deviceId);

// Valid entries; valid direct-access disks; whether an enclosure entry with
// that index is among the leading positions (its position, or 0).
uint32_t HlValidDeviceCount(const DeviceCache* cache);
uint32_t HlDiskCount(const DeviceCache* cache);
uint32_t HlEnclosureEntryWithIndex(DeviceCache* cache, uint16_t enclIndex);

DeviceCache* HlCacheOf(HlController* ctrl);
