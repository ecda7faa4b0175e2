// The MPI 2 configuration pages the HBA library reads by field, in the
// published standard's layout (offsets include the page header). Shared
// with the simulated controllers, so each page is defined once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mpi/MpiMessages.h"

#pragma pack(push, 1)

struct MpiIocPage0 {
    MpiPageHeader header;
    uint32_t reserved4;
    uint32_t reserved8;
    uint16_t vendorId;
    uint16_t deviceId;
    uint8_t revisionId;
    uint8_t reserved17[3];
    uint32_t classCode;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
};
static_assert(sizeof(MpiIocPage0) == 28);
static_assert(offsetof(MpiIocPage0, vendorId) == 0x0C);
static_assert(offsetof(MpiIocPage0, deviceId) == 0x0E);
static_assert(offsetof(MpiIocPage0, revisionId) == 0x10);
static_assert(offsetof(MpiIocPage0, classCode) == 0x14);
static_assert(offsetof(MpiIocPage0, subsystemVendorId) == 0x18);
static_assert(offsetof(MpiIocPage0, subsystemId) == 0x1A);

struct MpiManufacturingPage0 {
    MpiPageHeader header;
    char chipName[16];
    char chipRevision[8];
    char boardName[16];
    char boardAssembly[16];
    char boardTracerNumber[16];
};
static_assert(sizeof(MpiManufacturingPage0) == 76);
static_assert(offsetof(MpiManufacturingPage0, chipRevision) == 20);
static_assert(offsetof(MpiManufacturingPage0, boardName) == 28);
static_assert(offsetof(MpiManufacturingPage0, boardAssembly) == 44);
static_assert(offsetof(MpiManufacturingPage0, boardTracerNumber) == 60);

// Manufacturing Page 5: this head, then one entry per PHY.
struct MpiManufacturing5Phy {
    uint64_t wwid;
    uint64_t deviceName;
};
static_assert(sizeof(MpiManufacturing5Phy) == 16);
struct MpiManufacturingPage5 {
    MpiPageHeader header;
    uint8_t numPhys;
    uint8_t reserved5;
    uint16_t reserved6;
    uint32_t reserved8;
    uint32_t reserved12;
    MpiManufacturing5Phy phy[1];
};
static_assert(sizeof(MpiManufacturingPage5) == 32);
static_assert(offsetof(MpiManufacturingPage5, numPhys) == 4);
static_assert(offsetof(MpiManufacturingPage5, phy) == 16);

// Manufacturing Page 1: the board's vital product data, in the PCI VPD
// resource layout.
struct MpiManufacturingPage1 {
    MpiPageHeader header;
    uint8_t vpd[256];
};
static_assert(sizeof(MpiManufacturingPage1) == 260);
// The PCI VPD that page holds: a large resource's head (its tag, then its
// data's length), and a keyword's head in a resource (its two characters,
// then its data's length).
struct PciVpdLargeResource {
    uint8_t tag;
    uint16_t length;
};
struct PciVpdKeyword {
    char keyword[2];
    uint8_t length;
};
static_assert(sizeof(PciVpdLargeResource) == 3);
static_assert(offsetof(PciVpdLargeResource, length) == 1);
static_assert(sizeof(PciVpdKeyword) == 3);
static_assert(offsetof(PciVpdKeyword, length) == 2);

// Manufacturing Page 7: this head, then one 28-byte connector entry per PHY.
struct MpiManufacturing7Connector {
    uint32_t pinout;
    char connector[16];
    uint8_t location;
    uint8_t receptacleId;
    uint16_t slot;
    uint16_t slotMin;
    uint16_t slotMax;
};
static_assert(sizeof(MpiManufacturing7Connector) == 28);
static_assert(offsetof(MpiManufacturing7Connector, location) == 20);
static_assert(offsetof(MpiManufacturing7Connector, receptacleId) == 21);
// Where an entry's connector is; any other location is none of these.
constexpr uint8_t MPI_MANUFACTURING7_LOCATION_INTERNAL = 2;
constexpr uint8_t MPI_MANUFACTURING7_LOCATION_EXTERNAL = 4;
struct MpiManufacturingPage7 {
    MpiPageHeader header;
    uint32_t reserved4;
    uint32_t reserved8;
    uint32_t flags;
    char enclosureName[16];
    uint8_t numPhys;
    uint8_t reserved33;
    uint16_t reserved34;
};
static_assert(sizeof(MpiManufacturingPage7) == 36);
static_assert(offsetof(MpiManufacturingPage7, flags) == 12);
static_assert(offsetof(MpiManufacturingPage7, numPhys) == 32);
// The reader's nominal size: the head and one entry.
constexpr uint32_t MPI_MANUFACTURING_PAGE7_NOMINAL = 64;
constexpr uint8_t MPI_RECEPTACLE_ID_MAX = 8;

struct MpiManufacturingPage9 {
    MpiPageHeader header;
    uint8_t reserved4[10];
    uint16_t capabilities;
    uint8_t reserved16[340];
};
static_assert(sizeof(MpiManufacturingPage9) == 356);
static_assert(offsetof(MpiManufacturingPage9, capabilities) == 14);

// Manufacturing page 11: the host trace buffer sizes in KB among the
// controller's persistent settings.
struct MpiManufacturingPage11 {
    MpiPageHeader header;
    uint8_t reserved4[74];
    uint8_t hostTraceBufferDecrementSizeKB;
    uint8_t reserved79;
    uint16_t hostTraceBufferMaxSizeKB;
    uint16_t hostTraceBufferMinSizeKB;
    uint8_t reserved84[8];
};
static_assert(sizeof(MpiManufacturingPage11) == 92);
static_assert(offsetof(MpiManufacturingPage11, hostTraceBufferDecrementSizeKB) == 78);
static_assert(offsetof(MpiManufacturingPage11, hostTraceBufferMaxSizeKB) == 80);
static_assert(offsetof(MpiManufacturingPage11, hostTraceBufferMinSizeKB) == 82);

// The out-of-band management interface: flags (bit 31 on, bits 1:0 the
// transport, 0 I2C and 1 PCIe, bit 23 SPDM, bit 27 PLDM) and packet limits.
struct MpiManufacturingPage19 {
    MpiPageHeader header;
    uint8_t reserved4[4];
    uint32_t flags;
    uint16_t maxPayloadSize;
    uint8_t reserved14[4];
    uint16_t maxPacketSize;
    uint8_t reserved20[28];
};
static_assert(sizeof(MpiManufacturingPage19) == 48);
static_assert(offsetof(MpiManufacturingPage19, flags) == 8);
static_assert(offsetof(MpiManufacturingPage19, maxPayloadSize) == 12);
static_assert(offsetof(MpiManufacturingPage19, maxPacketSize) == 18);
constexpr uint32_t MPI_MFG19_OOB_ENABLED = 1u << 31;
constexpr uint32_t MPI_MFG19_MODE_MASK = 0x3;
constexpr uint32_t MPI_MFG19_SPDM = 1u << 23;
constexpr uint32_t MPI_MFG19_PLDM = 1u << 27;

struct MpiIoUnitPage0 {
    MpiPageHeader header;
    uint64_t uniqueValue;
    uint32_t nvdataVersionDefault;
    uint32_t nvdataVersionPersistent;
};
static_assert(sizeof(MpiIoUnitPage0) == 20);
static_assert(offsetof(MpiIoUnitPage0, nvdataVersionDefault) == 12);
static_assert(offsetof(MpiIoUnitPage0, nvdataVersionPersistent) == 16);

struct MpiIoUnitPage7 {
    MpiPageHeader header;
    uint8_t reserved4[3];
    uint8_t pcieSpeed;
    uint8_t reserved8[8];
    uint16_t iocTemperature;
    uint8_t iocTemperatureUnits;
    uint8_t reserved19;
    uint16_t boardTemperature;
    uint8_t boardTemperatureUnits;
    uint8_t reserved23[17];
};
static_assert(sizeof(MpiIoUnitPage7) == 40);
static_assert(offsetof(MpiIoUnitPage7, pcieSpeed) == 7);
static_assert(offsetof(MpiIoUnitPage7, iocTemperature) == 16);
static_assert(offsetof(MpiIoUnitPage7, iocTemperatureUnits) == 18);
static_assert(offsetof(MpiIoUnitPage7, boardTemperature) == 20);
static_assert(offsetof(MpiIoUnitPage7, boardTemperatureUnits) == 22);
constexpr uint8_t MPI_TEMPERATURE_UNITS_NONE = 0;
constexpr uint8_t MPI_TEMPERATURE_UNITS_FAHRENHEIT = 1;

struct MpiIoUnitPage11 {
    MpiPageHeader header;
    uint8_t reserved4[4];
    uint8_t spinupGroupDrives;
    uint8_t spinupDelay;
    uint8_t reserved10[38];
};
static_assert(sizeof(MpiIoUnitPage11) == 48);
static_assert(offsetof(MpiIoUnitPage11, spinupGroupDrives) == 8);
static_assert(offsetof(MpiIoUnitPage11, spinupDelay) == 9);

struct MpiIoUnitPage12 {
    MpiPageHeader header;
    uint8_t reserved4;
    uint8_t byte5;
    uint8_t reserved6[2];
    uint32_t flags;
    uint8_t reserved12[76];
};
static_assert(sizeof(MpiIoUnitPage12) == 88);
static_assert(offsetof(MpiIoUnitPage12, byte5) == 5);
static_assert(offsetof(MpiIoUnitPage12, flags) == 8);

// SAS IO Unit Page 1: this head, then one 12-byte entry per PHY.
struct MpiSasIoUnitPage1 {
    MpiExtPageHeader header;
    uint16_t controlFlags;
    uint16_t sasNarrowMaxQueueDepth;
    uint16_t additionalControlFlags;
    uint16_t sasWideMaxQueueDepth;
    uint8_t numPhys;
    uint8_t sataMaxQDepth;
    uint8_t reportDeviceMissingDelay;
    uint8_t ioDeviceMissingDelay;
};
static_assert(sizeof(MpiSasIoUnitPage1) == 20);
static_assert(offsetof(MpiSasIoUnitPage1, controlFlags) == 8);
static_assert(offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay) == 18);
static_assert(offsetof(MpiSasIoUnitPage1, ioDeviceMissingDelay) == 19);
// Then one 12-byte entry per PHY; PhyFlags at +2.
constexpr size_t MPI_SAS_IO_UNIT1_PHY_SIZE = 12;
constexpr size_t MPI_SAS_IO_UNIT1_PHY_FLAGS = 2;
constexpr uint32_t MPI_SAS_IO_UNIT_PAGE1_NOMINAL = 32;

// Log Page 0: this head, then NumLogEntries entries of 48 bytes.
struct MpiLogPage0 {
    MpiExtPageHeader header;
    uint32_t reserved8[2];
    uint16_t numLogEntries;
    uint16_t reserved18;
};
static_assert(sizeof(MpiLogPage0) == 20);
static_assert(offsetof(MpiLogPage0, numLogEntries) == 16);
struct MpiLogEntry {
    // Milliseconds since 1970 above 0xFFFFFFFF, else seconds since power-on.
    uint64_t timeStamp;
    uint32_t reserved8;
    uint16_t logSequence;
    uint16_t reserved14;
    uint32_t reserved16;
    uint32_t logEntryQualifier;
    uint32_t reserved24;
    uint8_t logData[20];
};
static_assert(sizeof(MpiLogEntry) == 48);
static_assert(offsetof(MpiLogEntry, logSequence) == 12);
static_assert(offsetof(MpiLogEntry, logEntryQualifier) == 20);
static_assert(offsetof(MpiLogEntry, logData) == 28);
// LogSequence counts in 16 bits: 0 follows 65535.
constexpr uint64_t MPI_LOG_SEQUENCE_RANGE = uint64_t{1} << 16;
// The page's size before its entries are known.
constexpr uint32_t MPI_LOG_PAGE0_NOMINAL = 68;
// The log data of the entries that name a drive: its firmware address.
struct MpiLogDriveAddress {
    uint16_t devHandle;
    uint8_t enclosureIndex;
    uint8_t slot;
};
// The log data of the firmware's start: the controller's PCI ids.
struct MpiLogPciIds {
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subVendorId;
    uint16_t subDeviceId;
};
// The log data of the certificate entries: the slot and its group.
struct MpiLogCertificateSlot {
    uint8_t slot;
    uint8_t group;
};
static_assert(sizeof(MpiLogPciIds) == 8);
static_assert(offsetof(MpiLogPciIds, subVendorId) == 4);
static_assert(sizeof(MpiLogCertificateSlot) == 2);
static_assert(offsetof(MpiLogCertificateSlot, group) == 1);
static_assert(sizeof(MpiLogDriveAddress) == 4);
static_assert(offsetof(MpiLogDriveAddress, enclosureIndex) == 2);
static_assert(offsetof(MpiLogDriveAddress, slot) == 3);

struct MpiExtManufacturingPage49 {
    MpiExtPageHeader header;
    uint32_t flags;
    uint32_t reserved12;
};
static_assert(sizeof(MpiExtManufacturingPage49) == 16);
static_assert(offsetof(MpiExtManufacturingPage49, flags) == 8);
// Flags: the security protocol is CERBERUS, or SPDM.
constexpr uint32_t MPI_EXT_MFG49_CERBERUS = 1u << 1;
constexpr uint32_t MPI_EXT_MFG49_SPDM = 1u << 2;

// Extended manufacturing page 50: the slot groups of the certificate slots
// and each group's certificate algorithm record, eight of them.
struct MpiExtMfg50CertRecord {
    // SPDM BaseAsymAlgo bits.
    uint32_t baseAsymAlgo;
    // SPDM BaseHashAlgo bits.
    uint32_t baseHashAlgo;
    uint8_t reserved8[12];
};
static_assert(sizeof(MpiExtMfg50CertRecord) == 20);
static_assert(offsetof(MpiExtMfg50CertRecord, baseHashAlgo) == 4);
constexpr unsigned MPI_EXT_MFG50_RECORDS = 8;
struct MpiExtManufacturingPage50 {
    MpiExtPageHeader header;
    uint8_t slotGroupCount;
    uint8_t slotsPerGroup;
    uint8_t reserved10[2];
    uint8_t certAlgorithmCount;
    uint8_t reserved13[3];
    MpiExtMfg50CertRecord records[MPI_EXT_MFG50_RECORDS];
};
static_assert(sizeof(MpiExtManufacturingPage50) == 176);
static_assert(offsetof(MpiExtManufacturingPage50, slotGroupCount) == 8);
static_assert(offsetof(MpiExtManufacturingPage50, slotsPerGroup) == 9);
static_assert(offsetof(MpiExtManufacturingPage50, certAlgorithmCount) == 12);
static_assert(offsetof(MpiExtManufacturingPage50, records) == 16);

// Extended manufacturing pages 51 and 52: the measurement algorithms and the
// security protocol's versions, a count at 8 and records from 16.
struct MpiExtMfg51Record {
    // 1: DMTF.
    uint8_t specification;
    uint8_t reserved1[3];
    // The measurement hash algorithms in the low byte.
    uint32_t hashMask;
    uint8_t reserved8[8];
};
static_assert(sizeof(MpiExtMfg51Record) == 16);
struct MpiExtMfg52Version {
    // Update version in the high nibble.
    uint8_t update;
    // Major version in the high nibble, minor in the low one.
    uint8_t majorMinor;
    uint8_t reserved2[2];
};
static_assert(sizeof(MpiExtMfg52Version) == 4);
struct MpiExtManufacturingPage5x {
    MpiExtPageHeader header;
    uint8_t count;
    uint8_t reserved9[7];
    // count records follow.
};
static_assert(sizeof(MpiExtManufacturingPage5x) == 16);

// The vendor extended page 0xE1 (external key management helper).
struct MpiEkmHelperPage {
    MpiExtPageHeader header;
    uint8_t reserved8[2];
    uint8_t flags;
    uint8_t reserved11[5];
};
static_assert(sizeof(MpiEkmHelperPage) == 16);
static_assert(offsetof(MpiEkmHelperPage, flags) == 10);
// Bits of flags: the controller supports drive security, and a key manager.
constexpr uint8_t MPI_EKM_HELPER_SECURITY = 0x01;
constexpr uint8_t MPI_EKM_HELPER_EKM = 0x02;

// BIOS Page 2: the requested, requested alternate and current boot devices,
// each a form code and a device naming by SAS address or enclosure and slot.
struct MpiBootDevice {
    // The SAS address (form 5) or the enclosure logical identifier (form 6).
    uint64_t id;
    uint8_t reserved8[8];
    // The slot of form 6.
    uint16_t slot;
    uint8_t reserved18[6];
};
static_assert(sizeof(MpiBootDevice) == 24);
struct MpiBiosPage2 {
    MpiPageHeader header;
    uint32_t reserved4[6];
    uint8_t reqBootDeviceForm;
    uint8_t reserved29[3];
    MpiBootDevice requestedBootDevice;
    uint8_t reqAltBootDeviceForm;
    uint8_t reserved57[3];
    MpiBootDevice requestedAltBootDevice;
    uint8_t currentBootDeviceForm;
    uint8_t reserved85[3];
    MpiBootDevice currentBootDevice;
};
static_assert(sizeof(MpiBiosPage2) == 112);
static_assert(offsetof(MpiBiosPage2, reqBootDeviceForm) == 0x1C);
static_assert(offsetof(MpiBiosPage2, requestedBootDevice) == 0x20);
static_assert(offsetof(MpiBiosPage2, requestedBootDevice) + offsetof(MpiBootDevice, slot) == 0x30);
static_assert(offsetof(MpiBiosPage2, reqAltBootDeviceForm) == 0x38);
static_assert(offsetof(MpiBiosPage2, requestedAltBootDevice) == 0x3C);
static_assert(offsetof(MpiBiosPage2, currentBootDeviceForm) == 0x54);
static_assert(offsetof(MpiBiosPage2, currentBootDevice) == 0x58);
// IOC Page 8: bits 1-3 of the flags hold the persistent device mapping
// mode (0 by SAS address, 1 by enclosure and slot).
struct MpiIocPage8 {
    MpiPageHeader header;
    uint8_t reserved4[8];
    uint16_t flags;
    uint8_t reserved14[10];
};
static_assert(sizeof(MpiIocPage8) == 24);
static_assert(offsetof(MpiIocPage8, flags) == 12);
constexpr uint16_t MPI_IOC8_MAPPING_MODE_SHIFT = 1;
constexpr uint16_t MPI_IOC8_MAPPING_MODE_MASK = 0x0E;
// Boot device forms: none, by SAS address, by enclosure and slot.
constexpr uint8_t MPI_BIOS_BOOT_FORM_NONE = 0;
constexpr uint8_t MPI_BIOS_BOOT_FORM_SAS_WWID = 5;
constexpr uint8_t MPI_BIOS_BOOT_FORM_ENCLOSURE_SLOT = 6;

// The vendor IO unit pages 250 of the SAS and the PCIe IO unit: which
// counters hold a value (bit n for counter n) and the event counters.
struct MpiIoUnitPage250 {
    MpiExtPageHeader header;
    uint16_t validCounters;
    uint16_t reserved10;
    uint32_t counter[1];
};
static_assert(offsetof(MpiIoUnitPage250, validCounters) == 8);
static_assert(offsetof(MpiIoUnitPage250, counter) == 12);
constexpr uint8_t MPI_IO_UNIT_PAGE250 = 250;
constexpr uint32_t MPI_SAS_IO_UNIT_PAGE250_SIZE = 72;
constexpr uint32_t MPI_SAS_IO_UNIT_PAGE250_COUNTERS = 9;
// The SAS counters of the discovery and topology change list events.
constexpr uint32_t MPI_SAS_COUNTER_DISCOVERY = 2;
constexpr uint32_t MPI_SAS_COUNTER_TOPOLOGY_CHANGE_LIST = 5;
constexpr uint32_t MPI_PCIE_IO_UNIT_PAGE250_SIZE = 64;
constexpr uint32_t MPI_PCIE_IO_UNIT_PAGE250_COUNTERS = 3;

// Ethernet Page 0: the management interface's state and addresses. The
// bytes nothing reads are reserved.
struct MpiEthernetPage0 {
    uint8_t reserved0[8];
    uint8_t numInterfaces;
    uint8_t reserved9[3];
    uint32_t status;
    uint8_t mediaState;
    uint8_t reserved17[3];
    // The address's bytes in reverse order.
    uint8_t macAddress[6];
    uint8_t reserved26[2];
    // Each address is one IPv4 address in its first word, or the four words
    // of an IPv6 address, the lowest first.
    uint32_t ipAddress[4];
    uint32_t subnetMask[4];
    uint32_t gatewayIpAddress[4];
    uint32_t dns1IpAddress[4];
    uint32_t dns2IpAddress[4];
    uint32_t dhcpIpAddress[4];
    // NUL-terminated when shorter than the field.
    char hostName[32];
};
static_assert(sizeof(MpiEthernetPage0) == 156);
static_assert(offsetof(MpiEthernetPage0, numInterfaces) == 8);
static_assert(offsetof(MpiEthernetPage0, status) == 12);
static_assert(offsetof(MpiEthernetPage0, mediaState) == 16);
static_assert(offsetof(MpiEthernetPage0, macAddress) == 20);
static_assert(offsetof(MpiEthernetPage0, ipAddress) == 28);
static_assert(offsetof(MpiEthernetPage0, subnetMask) == 44);
static_assert(offsetof(MpiEthernetPage0, gatewayIpAddress) == 60);
static_assert(offsetof(MpiEthernetPage0, dns1IpAddress) == 76);
static_assert(offsetof(MpiEthernetPage0, dns2IpAddress) == 92);
static_assert(offsetof(MpiEthernetPage0, dhcpIpAddress) == 108);
static_assert(offsetof(MpiEthernetPage0, hostName) == 124);
// Status bits: the interface is enabled; its addresses are IPv6.
constexpr uint32_t MPI_ETHERNET0_STATUS_ENABLED = 0x1;
constexpr uint32_t MPI_ETHERNET0_STATUS_IPV6 = 0x2;
// Media state: bit 7 full duplex, bits 0-2 the speed (0 not connected,
// 1 10 Mb/s, 2 100 Mb/s, 3 1 Gb/s).
constexpr uint8_t MPI_ETHERNET0_MEDIA_FULL_DUPLEX = 0x80;
constexpr uint8_t MPI_ETHERNET0_MEDIA_SPEED_MASK = 0x07;

// The nominal size of security page 0.
constexpr uint32_t MPI_SECURITY_PAGE0_SIZE = 4264;

#pragma pack(pop)
