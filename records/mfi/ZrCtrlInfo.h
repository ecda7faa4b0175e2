// ZR_CTRL_INFO, the 2488-byte controller information record
// (ZR_DCMD_CTRL_GET_INFO and HL_GET_CTRL_INFO). Bytes that no reader names are
// kept as reserved ranges named by their offset.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One firmware image component.
struct ZR_IMAGE_COMPONENT {
    // Not terminated when all 8 characters are used.
    char name[8];
    // Starts 8 bytes into the component, so the first component's version is at record byte 192
    // and the second's at 264.
    char version[32];
    char buildDate[16];
    char buildTime[16];
};
// The component arrays advance by this size; a change would move everything behind the first array
// in ZR_CTRL_INFO.
static_assert(sizeof(ZR_IMAGE_COMPONENT) == 72);

// The slots in each component array, not the number in use. The counts in the record are 32-bit
// values from the controller, so a loop over the components has to stop at the smaller of count
// and slots.
constexpr unsigned ZR_MAX_IMAGE_COMPONENTS = 8;

// Every reserved range carries its start byte in its name, so reserved1458 begins at 1458. To name
// a byte inside one, split the range, keep the total length and rename the rest after its new
// start. As in ZR_CTLR_PROP, the members are naturally aligned already, and packing only lowers
// the alignment of the whole to 1.
struct ZR_CTRL_INFO {
    // PCI identity.
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subVendorId;
    uint16_t subDeviceId;
    uint8_t reserved8[2];
    // Two characters, not terminated.
    char chipRevision[2];
    uint8_t reserved12[20];

    // Host interface: bit 0 PCI-X, 1 PCIe, 2 iSCSI, 3 SAS 3G.
    uint8_t hostInterface;
    uint8_t reserved33;
    uint8_t pcieLinkRate;
    uint8_t reserved35[4];
    uint8_t frontEndPortCount;
    uint64_t frontEndPortAddr;
    uint8_t reserved48[56];

    // Device interface: bit 0 SPI, 1 SAS 3G, 2 SATA 1.5G, 3 SATA 3G, 4 SAS 6G,
    // 5 SAS 12G, 6 SATA 6G, 7 SAS 22.5G.
    uint8_t deviceInterface;
    uint8_t reserved105;
    // 0 when not reported; codes 1 to 4.
    uint8_t maxPciLinkSpeed;
    uint8_t devicePcieSpeed;
    uint8_t reserved108[3];
    uint8_t backEndPortCount;
    // Eight slots, with a second array of 16 in backEndPortAddrExt at byte 1696. The one-byte port
    // count can hold more than either array does, so an index taken from it needs a bound.
    uint64_t backEndPortAddr[8];

    uint32_t imageCheckWord;
    uint32_t imageComponentCount;
    ZR_IMAGE_COMPONENT imageComponent[ZR_MAX_IMAGE_COMPONENTS];
    uint32_t pendingImageComponentCount;
    // Same layout and slot count as imageComponent, but with its own count in front, so one
    // routine can walk both arrays.
    ZR_IMAGE_COMPONENT pendingImageComponent[ZR_MAX_IMAGE_COMPONENTS];

    // Limits.
    uint8_t maxDrivesPerSpan;
    uint8_t maxSpans;
    uint8_t maxArrays;
    uint8_t maxLds;
    char productName[80];
    char serialNo[32];

    // Hardware present: see the flags below.
    uint8_t hwPresent;
    uint8_t hwPresent2;
    uint8_t reserved1458[2];
    // Seconds since 2000-01-01 00:00:00 local time.
    uint32_t currentFwTime;
    uint16_t maxConcurrentCmds;
    uint16_t maxSgeCount;
    uint32_t maxRequestSize;
    uint16_t ldPresentCount;
    uint16_t ldDegradedCount;
    uint16_t ldOfflineCount;
    uint16_t pdPresentCount;
    uint16_t pdDiskPresentCount;
    uint16_t pdDiskPredFailureCount;
    uint16_t pdDiskFailedCount;
    // KB, MB and MB.
    uint16_t nvramSize;
    // In MB while nvramSize is in KB: 4096 here is 4 GB, but 4 MB there.
    uint16_t memorySize;
    uint16_t flashSize;
    uint16_t memCorrectableErrorCount;
    uint16_t memUncorrectableErrorCount;
    uint8_t maxHaNodes;
    uint8_t clusterActive;
    uint16_t maxStripsPerIo;

    // RAID levels: bit 0 RAID 0, 1 RAID 1, 2 RAID 5, 3 RAID 1E, 4 RAID 6,
    // 5 RAID 10, 6 RAID 50, 7 RAID 60.
    uint8_t raidLevels;
    uint8_t raidLevelsExt;
    uint8_t reserved1502[2];
    // Kept as single bytes rather than one 32-bit word, so a byte and bit number means the same
    // whatever the host's byte order. Further groups follow at 1956, 2024, 2044 and 2120.
    uint8_t adapterOperations[4];
    uint8_t ldOperations[4];
    // Strip-size codes: 0 is 512 bytes, n is 2^(n-1) KB.
    uint8_t stripSizeMin;
    // Code 8 is 2^7 = 128 KB. ZR_LD_PARAMETERS::stripSize uses the same scale, as 2^8 blocks of
    // 512 bytes are also 128 KB. Code 0 needs its own case if the size is computed in KB, since a
    // shift by n - 1 would be negative.
    uint8_t stripSizeMax;
    uint8_t reserved1514[2];
    uint8_t pdOperations[3];
    uint8_t reserved1519;
    // Drive kinds and mixes the controller accepts.
    uint8_t pdMixSupport;
    uint8_t reserved1521[3];
    uint16_t eccBucketCount;
    uint8_t reserved1526[2];
    uint8_t adapterStatus;
    uint8_t adapterStatusExt;
    uint8_t reserved1530[2];
    uint16_t fwForwardCompatVersion;
    uint16_t fwBackwardCompatVersion;
    // A copy of the 64-byte controller properties record.
    uint8_t properties[64];
    // The width is not fixed: read up to its terminator within this range.
    char packageVersion[96];
    // Follows packageVersion directly: a read of that text not limited to its 96 bytes could run
    // on into these addresses.
    uint64_t backEndPortAddrExt[16];
    uint8_t reserved1824[64];

    // Drive counts per RAID level 0, 1, 5, 17, 6, 32, 33, 34, 35 and one
    // more: bits 0-3 minimum, bits 4-15 maximum.
    uint16_t pdsPerLevel[10];
    uint8_t reserved1908[12];
    uint16_t maxPdsInAllArrays;
    uint8_t reserved1922[4];
    uint16_t ddfSize;
    // 0 means 16.
    uint8_t maxLdsPerArray;
    uint8_t partitionsInDdf;
    uint8_t lockKeyBinding;
    uint8_t reserved1931[5];
    // GB; 0: no SSD caching.
    uint16_t maxConfigurableSscSize;
    uint16_t currentSscSize;
    uint8_t reserved1940[14];
    uint16_t currentFwCacheSize;
    uint8_t adapterOperations2[4];
    uint8_t reserved1960[32];
    uint8_t pdSpinUpPerMinute;
    // Degrees Celsius, 0xFF when unknown.
    uint8_t rocTemperature;
    uint8_t ctrlTemperature;
    uint8_t reserved1995;
    // 0 means 16.
    uint16_t maxConfigurablePds;
    uint8_t transportReadySupport;
    uint8_t reserved1999;
    uint8_t clusterStatus[2];
    uint8_t reserved2002[2];
    uint8_t haDomainId[16];
    uint8_t reserved2020;
    uint8_t iovVfCount;
    uint8_t reserved2022[2];
    uint8_t adapterOperations3[4];
    uint8_t cpldFlags;
    uint8_t reserved2029[3];
    char cpldVersion[12];
    uint8_t adapterOperations4[2];
    uint8_t reserved2046[74];
    // Seven bytes, so it cannot be read as an 8-byte word without taking in the first reserved
    // byte behind it.
    uint8_t adapterOperationExt[7];
    uint8_t reserved2127[254];
    uint8_t adapterStatus2;
    uint8_t secureBootKeySlots;
    uint8_t secureStatus;
    // Seconds.
    uint16_t smartPollIntervalDirectAttached;
    uint8_t reserved2386[62];
    uint16_t psocFirmwareVersion;
    uint16_t psocHardwareVersion;
    uint8_t reserved2452[12];
    char psocPartNumber[16];
    uint8_t pdFwDownloadChunkSize;
    uint8_t pdFwDownloadModes;
    uint8_t reserved2482[6];
};

#pragma pack(pop)

// The size is also the length of the read request, taken by sizeof at the end, so a wrong size
// would change the request and not just the view of its answer.
static_assert(sizeof(ZR_CTRL_INFO) == 2488);
static_assert(offsetof(ZR_CTRL_INFO, deviceId) == 2);
static_assert(offsetof(ZR_CTRL_INFO, subVendorId) == 4);
static_assert(offsetof(ZR_CTRL_INFO, subDeviceId) == 6);
static_assert(offsetof(ZR_CTRL_INFO, chipRevision) == 10);
static_assert(offsetof(ZR_CTRL_INFO, hostInterface) == 32);
static_assert(offsetof(ZR_CTRL_INFO, pcieLinkRate) == 34);
static_assert(offsetof(ZR_CTRL_INFO, frontEndPortCount) == 39);
static_assert(offsetof(ZR_CTRL_INFO, frontEndPortAddr) == 40);
static_assert(offsetof(ZR_CTRL_INFO, deviceInterface) == 104);
static_assert(offsetof(ZR_CTRL_INFO, maxPciLinkSpeed) == 106);
static_assert(offsetof(ZR_CTRL_INFO, devicePcieSpeed) == 107);
static_assert(offsetof(ZR_CTRL_INFO, backEndPortCount) == 111);
static_assert(offsetof(ZR_CTRL_INFO, backEndPortAddr) == 112);
static_assert(offsetof(ZR_CTRL_INFO, imageCheckWord) == 176);
static_assert(offsetof(ZR_CTRL_INFO, imageComponentCount) == 180);
static_assert(offsetof(ZR_CTRL_INFO, imageComponent) == 184);
// Reaches into the first array element, 184 + 8, and so checks the component's inner layout along
// with the array's place.
static_assert(offsetof(ZR_CTRL_INFO, imageComponent[0].version) == 192);
// 184 plus 8 components of 72 bytes is 760.
static_assert(offsetof(ZR_CTRL_INFO, pendingImageComponentCount) == 760);
static_assert(offsetof(ZR_CTRL_INFO, pendingImageComponent) == 764);
static_assert(offsetof(ZR_CTRL_INFO, maxDrivesPerSpan) == 1340);
static_assert(offsetof(ZR_CTRL_INFO, maxSpans) == 1341);
static_assert(offsetof(ZR_CTRL_INFO, maxArrays) == 1342);
static_assert(offsetof(ZR_CTRL_INFO, maxLds) == 1343);
static_assert(offsetof(ZR_CTRL_INFO, productName) == 1344);
static_assert(offsetof(ZR_CTRL_INFO, serialNo) == 1424);
static_assert(offsetof(ZR_CTRL_INFO, hwPresent) == 1456);
static_assert(offsetof(ZR_CTRL_INFO, hwPresent2) == 1457);
// A value of 86400 is the start of 2 January 2000. Adding 946684800 moves it to the 1970 epoch,
// but the result still counts local time, not UTC.
static_assert(offsetof(ZR_CTRL_INFO, currentFwTime) == 1460);
static_assert(offsetof(ZR_CTRL_INFO, maxConcurrentCmds) == 1464);
static_assert(offsetof(ZR_CTRL_INFO, maxSgeCount) == 1466);
static_assert(offsetof(ZR_CTRL_INFO, maxRequestSize) == 1468);
static_assert(offsetof(ZR_CTRL_INFO, ldPresentCount) == 1472);
static_assert(offsetof(ZR_CTRL_INFO, ldDegradedCount) == 1474);
static_assert(offsetof(ZR_CTRL_INFO, ldOfflineCount) == 1476);
static_assert(offsetof(ZR_CTRL_INFO, pdPresentCount) == 1478);
static_assert(offsetof(ZR_CTRL_INFO, pdDiskPresentCount) == 1480);
static_assert(offsetof(ZR_CTRL_INFO, pdDiskPredFailureCount) == 1482);
static_assert(offsetof(ZR_CTRL_INFO, pdDiskFailedCount) == 1484);
static_assert(offsetof(ZR_CTRL_INFO, nvramSize) == 1486);
static_assert(offsetof(ZR_CTRL_INFO, memorySize) == 1488);
static_assert(offsetof(ZR_CTRL_INFO, flashSize) == 1490);
static_assert(offsetof(ZR_CTRL_INFO, memCorrectableErrorCount) == 1492);
static_assert(offsetof(ZR_CTRL_INFO, memUncorrectableErrorCount) == 1494);
static_assert(offsetof(ZR_CTRL_INFO, maxHaNodes) == 1496);
static_assert(offsetof(ZR_CTRL_INFO, clusterActive) == 1497);
static_assert(offsetof(ZR_CTRL_INFO, maxStripsPerIo) == 1498);
// A value of 0x65 has bits 0, 2, 5 and 6 set: RAID 0, 5, 10 and 50. The bit numbers are not the
// level numbers, nor the codes of ZR_LD_PARAMETERS::prl.
static_assert(offsetof(ZR_CTRL_INFO, raidLevels) == 1500);
static_assert(offsetof(ZR_CTRL_INFO, raidLevelsExt) == 1501);
static_assert(offsetof(ZR_CTRL_INFO, adapterOperations) == 1504);
static_assert(offsetof(ZR_CTRL_INFO, ldOperations) == 1508);
static_assert(offsetof(ZR_CTRL_INFO, stripSizeMin) == 1512);
static_assert(offsetof(ZR_CTRL_INFO, stripSizeMax) == 1513);
static_assert(offsetof(ZR_CTRL_INFO, pdOperations) == 1516);
static_assert(offsetof(ZR_CTRL_INFO, pdMixSupport) == 1520);
static_assert(offsetof(ZR_CTRL_INFO, eccBucketCount) == 1524);
static_assert(offsetof(ZR_CTRL_INFO, adapterStatus) == 1528);
static_assert(offsetof(ZR_CTRL_INFO, adapterStatusExt) == 1529);
static_assert(offsetof(ZR_CTRL_INFO, fwForwardCompatVersion) == 1532);
static_assert(offsetof(ZR_CTRL_INFO, fwBackwardCompatVersion) == 1534);
// The copy is plain bytes here, with its length written as a number, so this header does not
// depend on ZR_CTLR_PROP. A field's place is 1536 plus its offset there: rebuildRate, at 8, is
// byte 1544.
static_assert(offsetof(ZR_CTRL_INFO, properties) == 1536);
static_assert(offsetof(ZR_CTRL_INFO, packageVersion) == 1600);
static_assert(offsetof(ZR_CTRL_INFO, backEndPortAddrExt) == 1696);
// An entry of 0x0203 means at least 3 drives (the low four bits) and at most 0x20 = 32. Entries go
// by position, not by level number: RAID 5 is the third, at byte 1892.
static_assert(offsetof(ZR_CTRL_INFO, pdsPerLevel) == 1888);
static_assert(offsetof(ZR_CTRL_INFO, maxPdsInAllArrays) == 1920);
static_assert(offsetof(ZR_CTRL_INFO, ddfSize) == 1926);
// Replace 0 by 16 before comparing; taken literally, it would allow no virtual drive on an array.
static_assert(offsetof(ZR_CTRL_INFO, maxLdsPerArray) == 1928);
static_assert(offsetof(ZR_CTRL_INFO, partitionsInDdf) == 1929);
static_assert(offsetof(ZR_CTRL_INFO, lockKeyBinding) == 1930);
// In GB, whereas ZR_CONFIG_DATA::sscSize counts 512-byte blocks; convert before comparing, 1 GB of
// 2^30 bytes being 2097152 blocks.
static_assert(offsetof(ZR_CTRL_INFO, maxConfigurableSscSize) == 1936);
static_assert(offsetof(ZR_CTRL_INFO, currentSscSize) == 1938);
static_assert(offsetof(ZR_CTRL_INFO, currentFwCacheSize) == 1954);
static_assert(offsetof(ZR_CTRL_INFO, adapterOperations2) == 1956);
static_assert(offsetof(ZR_CTRL_INFO, pdSpinUpPerMinute) == 1992);
// Test for 0xFF first: the byte is unsigned, so an unknown temperature would otherwise read as 255
// degrees.
static_assert(offsetof(ZR_CTRL_INFO, rocTemperature) == 1993);
static_assert(offsetof(ZR_CTRL_INFO, ctrlTemperature) == 1994);
// Here too 0 stands for 16 and not for none.
static_assert(offsetof(ZR_CTRL_INFO, maxConfigurablePds) == 1996);
static_assert(offsetof(ZR_CTRL_INFO, transportReadySupport) == 1998);
static_assert(offsetof(ZR_CTRL_INFO, clusterStatus) == 2000);
static_assert(offsetof(ZR_CTRL_INFO, haDomainId) == 2004);
static_assert(offsetof(ZR_CTRL_INFO, iovVfCount) == 2021);
static_assert(offsetof(ZR_CTRL_INFO, adapterOperations3) == 2024);
static_assert(offsetof(ZR_CTRL_INFO, cpldFlags) == 2028);
static_assert(offsetof(ZR_CTRL_INFO, cpldVersion) == 2032);
static_assert(offsetof(ZR_CTRL_INFO, adapterOperations4) == 2044);
static_assert(offsetof(ZR_CTRL_INFO, adapterOperationExt) == 2120);
static_assert(offsetof(ZR_CTRL_INFO, adapterStatus2) == 2381);
static_assert(offsetof(ZR_CTRL_INFO, secureBootKeySlots) == 2382);
static_assert(offsetof(ZR_CTRL_INFO, secureStatus) == 2383);
static_assert(offsetof(ZR_CTRL_INFO, smartPollIntervalDirectAttached) == 2384);
static_assert(offsetof(ZR_CTRL_INFO, psocFirmwareVersion) == 2448);
static_assert(offsetof(ZR_CTRL_INFO, psocHardwareVersion) == 2450);
static_assert(offsetof(ZR_CTRL_INFO, psocPartNumber) == 2464);
static_assert(offsetof(ZR_CTRL_INFO, pdFwDownloadChunkSize) == 2480);
// With reserved2482 behind it, the record ends at 2482 + 6 = 2488.
static_assert(offsetof(ZR_CTRL_INFO, pdFwDownloadModes) == 2481);

// The request that reads the record, and its length.
constexpr uint32_t ZR_DCMD_CTRL_GET_INFO = 0x01010000;
// Follows the struct by itself, so request length and layout cannot differ.
constexpr uint32_t ZR_DCMD_CTRL_GET_INFO_SIZE = sizeof(ZR_CTRL_INFO);
