// The MPI 2 configuration pages that describe what is attached to an IT
// controller: SAS and PCIe devices, enclosures, expanders, the controller's
// PHYs and lanes, in the published standard's layout (offsets include the
// page header), and their page-address forms. Shared with the simulated
// controllers, so each page is defined once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mpi/MpiMessages.h"

// Extended page types of the device pages.
constexpr uint8_t MPI_EXT_PAGE_SAS_EXPANDER = 0x11;
constexpr uint8_t MPI_EXT_PAGE_SAS_DEVICE = 0x12;
constexpr uint8_t MPI_EXT_PAGE_ENCLOSURE = 0x15;
constexpr uint8_t MPI_EXT_PAGE_PCIE_DEVICE = 0x1D;

// Page-address forms: the handle of the device after the given one (0xFFFF
// starts the walk), or the device with the given handle.
constexpr uint32_t MPI_PGAD_FORM_GET_NEXT_HANDLE = 0x00000000;
constexpr uint32_t MPI_DEVICE_PGAD_FORM_HANDLE = 0x20000000;
constexpr uint32_t MPI_ENCLOSURE_PGAD_FORM_HANDLE = 0x10000000;
constexpr uint32_t MPI_EXPANDER_PGAD_FORM_HANDLE = 0x20000000;
// Expander Page 1: the PHY number in bits 16-23.
constexpr uint32_t MPI_EXPANDER_PGAD_FORM_HANDLE_PHY = 0x10000000;
constexpr uint32_t MPI_PGAD_FORM_MASK = 0xF0000000;
constexpr uint16_t MPI_HANDLE_START = 0xFFFF;

// DeviceInfo of SAS devices: bits 0-2 the device type, then the protocol
// bits.
constexpr uint32_t MPI_SAS_DEVICE_TYPE_MASK = 0x7;
constexpr uint32_t MPI_SAS_DEVICE_END_DEVICE = 1;
constexpr uint32_t MPI_SAS_DEVICE_EDGE_EXPANDER = 2;
constexpr uint32_t MPI_SAS_DEVICE_FANOUT_EXPANDER = 3;
constexpr uint32_t MPI_SAS_DEVICE_SATA_DEVICE = 0x0080;
constexpr uint32_t MPI_SAS_DEVICE_STP_TARGET = 0x0200;
constexpr uint32_t MPI_SAS_DEVICE_SSP_TARGET = 0x0400;
constexpr uint32_t MPI_SAS_DEVICE_VENDOR_DEVICE = 0x1000;
constexpr uint32_t MPI_SAS_DEVICE_ATAPI_DEVICE = 0x2000;
constexpr uint32_t MPI_SAS_DEVICE_SEP = 0x4000;
constexpr uint32_t MPI_SAS_DEVICE_TARGETS = 0x6680;
constexpr uint32_t MPI_SAS_DEVICE_INITIATORS = 0x0070;
// DeviceInfo of PCIe devices, bits 0-3.
constexpr uint32_t MPI_PCIE_DEVICE_TYPE_MASK = 0xF;
constexpr uint32_t MPI_PCIE_DEVICE_SWITCH = 1;
constexpr uint32_t MPI_PCIE_DEVICE_NVME = 3;
constexpr uint32_t MPI_PCIE_DEVICE_SCSI = 4;
// AccessStatus of a device the controller keeps from the host.
constexpr uint8_t MPI_DEVICE_ACCESS_BLOCKED = 7;

// Enclosure Flags: bits 0-3 the management method, then the position bits.
constexpr uint16_t MPI_ENCLOSURE_MGMT_MASK = 0x000F;
constexpr uint16_t MPI_ENCLOSURE_CHASSIS_SLOT_VALID = 0x0020;
constexpr uint16_t MPI_ENCLOSURE_OEMRD_COLLECTING = 0x0040;
constexpr uint16_t MPI_ENCLOSURE_OEMRD_VALID = 0x0080;
// Management methods.
constexpr uint8_t MPI_ENCLOSURE_MGMT_UNKNOWN = 0;
constexpr uint8_t MPI_ENCLOSURE_MGMT_SES = 1;
constexpr uint8_t MPI_ENCLOSURE_MGMT_SGPIO = 2;
constexpr uint8_t MPI_ENCLOSURE_MGMT_SES_ENCLOSURE = 4;
constexpr uint8_t MPI_ENCLOSURE_MGMT_PCIE_SES = 6;

// SAS PHY PhyInfo: a virtual PHY.
constexpr uint32_t MPI_SAS_PHYINFO_VIRTUAL_PHY = 0x00001000;
// PhyFlags of the IO Unit pages: the PHY or lane is disabled.
constexpr uint8_t MPI_PHYFLAGS_PHY_DISABLED = 0x08;
// PortFlags of SAS IO Unit Page 0: the port is configured automatically.
constexpr uint8_t MPI_PORTFLAGS_AUTO_PORT_CONFIG = 0x08;

#pragma pack(push, 1)

struct MpiSasDevicePage0 {
    MpiExtPageHeader header;
    uint16_t slot;
    uint16_t enclosureHandle;
    uint64_t sasAddress;
    uint16_t parentDevHandle;
    uint8_t phyNum;
    uint8_t accessStatus;
    uint16_t devHandle;
    uint8_t attachedPhyIdentifier;
    uint8_t zoneGroup;
    uint32_t deviceInfo;
    uint16_t flags;
    uint8_t physicalPort;
    uint8_t maxPortConnections;
    uint64_t deviceName;
    uint8_t portGroups;
    uint8_t dmaGroup;
    uint8_t controlGroup;
    uint8_t enclosureLevel;
    char connectorName[4];
    uint32_t reserved52;
};
static_assert(sizeof(MpiSasDevicePage0) == 56);
static_assert(offsetof(MpiSasDevicePage0, slot) == 8);
static_assert(offsetof(MpiSasDevicePage0, enclosureHandle) == 10);
static_assert(offsetof(MpiSasDevicePage0, sasAddress) == 12);
static_assert(offsetof(MpiSasDevicePage0, parentDevHandle) == 20);
static_assert(offsetof(MpiSasDevicePage0, phyNum) == 22);
static_assert(offsetof(MpiSasDevicePage0, accessStatus) == 23);
static_assert(offsetof(MpiSasDevicePage0, devHandle) == 24);
static_assert(offsetof(MpiSasDevicePage0, attachedPhyIdentifier) == 26);
static_assert(offsetof(MpiSasDevicePage0, deviceInfo) == 28);
static_assert(offsetof(MpiSasDevicePage0, flags) == 32);
static_assert(offsetof(MpiSasDevicePage0, physicalPort) == 34);
static_assert(offsetof(MpiSasDevicePage0, deviceName) == 36);
static_assert(offsetof(MpiSasDevicePage0, portGroups) == 44);
static_assert(offsetof(MpiSasDevicePage0, connectorName) == 48);

struct MpiPcieDevicePage0 {
    MpiExtPageHeader header;
    uint16_t slot;
    uint16_t enclosureHandle;
    uint64_t wwid;
    uint16_t parentDevHandle;
    uint8_t portNum;
    uint8_t accessStatus;
    uint16_t devHandle;
    uint8_t physicalPort;
    uint8_t reserved27;
    uint32_t deviceInfo;
    uint32_t flags;
    uint8_t supportedLinkRates;
    uint8_t maxPortWidth;
    uint8_t negotiatedPortWidth;
    uint8_t negotiatedLinkRate;
    uint8_t enclosureLevel;
    uint8_t reserved41[3];
    char connectorName[4];
    uint32_t reserved48[2];
};
static_assert(sizeof(MpiPcieDevicePage0) == 56);
static_assert(offsetof(MpiPcieDevicePage0, wwid) == 12);
static_assert(offsetof(MpiPcieDevicePage0, portNum) == 22);
static_assert(offsetof(MpiPcieDevicePage0, accessStatus) == 23);
static_assert(offsetof(MpiPcieDevicePage0, devHandle) == 24);
static_assert(offsetof(MpiPcieDevicePage0, physicalPort) == 26);
static_assert(offsetof(MpiPcieDevicePage0, deviceInfo) == 28);
static_assert(offsetof(MpiPcieDevicePage0, flags) == 32);
static_assert(offsetof(MpiPcieDevicePage0, supportedLinkRates) == 36);
static_assert(offsetof(MpiPcieDevicePage0, maxPortWidth) == 37);
static_assert(offsetof(MpiPcieDevicePage0, negotiatedPortWidth) == 38);
static_assert(offsetof(MpiPcieDevicePage0, negotiatedLinkRate) == 39);
static_assert(offsetof(MpiPcieDevicePage0, enclosureLevel) == 40);
static_assert(offsetof(MpiPcieDevicePage0, connectorName) == 44);

struct MpiPcieDevicePage2 {
    MpiExtPageHeader header;
    uint16_t devHandle;
    uint8_t reserved10[14];
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
    uint8_t revisionId;
    uint8_t reserved33[3];
};
static_assert(sizeof(MpiPcieDevicePage2) == 36);
static_assert(offsetof(MpiPcieDevicePage2, devHandle) == 8);
static_assert(offsetof(MpiPcieDevicePage2, vendorId) == 24);
static_assert(offsetof(MpiPcieDevicePage2, deviceId) == 26);
static_assert(offsetof(MpiPcieDevicePage2, subsystemVendorId) == 28);
static_assert(offsetof(MpiPcieDevicePage2, subsystemId) == 30);
static_assert(offsetof(MpiPcieDevicePage2, revisionId) == 32);

struct MpiSasEnclosurePage0 {
    MpiExtPageHeader header;
    uint32_t reserved8;
    uint64_t enclosureLogicalId;
    uint16_t flags;
    uint16_t enclosureHandle;
    uint16_t numSlots;
    uint16_t startSlot;
    uint8_t chassisSlot;
    uint8_t enclosureLevel;
    uint16_t sepDevHandle;
    uint8_t oemrd;
    uint8_t reserved33[7];
};
static_assert(sizeof(MpiSasEnclosurePage0) == 40);
static_assert(offsetof(MpiSasEnclosurePage0, enclosureLogicalId) == 12);
static_assert(offsetof(MpiSasEnclosurePage0, flags) == 20);
static_assert(offsetof(MpiSasEnclosurePage0, enclosureHandle) == 22);
static_assert(offsetof(MpiSasEnclosurePage0, numSlots) == 24);
static_assert(offsetof(MpiSasEnclosurePage0, startSlot) == 26);
static_assert(offsetof(MpiSasEnclosurePage0, chassisSlot) == 28);
static_assert(offsetof(MpiSasEnclosurePage0, enclosureLevel) == 29);
static_assert(offsetof(MpiSasEnclosurePage0, sepDevHandle) == 30);
static_assert(offsetof(MpiSasEnclosurePage0, oemrd) == 32);

struct MpiSasExpanderPage0 {
    MpiExtPageHeader header;
    uint8_t physicalPort;
    uint8_t reportGenLength;
    uint16_t enclosureHandle;
    uint64_t sasAddress;
    uint32_t discoveryStatus;
    uint16_t devHandle;
    uint16_t parentDevHandle;
    uint16_t expanderChangeCount;
    uint16_t expanderRouteIndexes;
    uint8_t numPhys;
    uint8_t sasLevel;
    uint16_t flags;
    uint8_t reserved36[24];
};
static_assert(sizeof(MpiSasExpanderPage0) == 60);
static_assert(offsetof(MpiSasExpanderPage0, physicalPort) == 8);
static_assert(offsetof(MpiSasExpanderPage0, enclosureHandle) == 10);
static_assert(offsetof(MpiSasExpanderPage0, sasAddress) == 12);
static_assert(offsetof(MpiSasExpanderPage0, devHandle) == 24);
static_assert(offsetof(MpiSasExpanderPage0, parentDevHandle) == 26);
static_assert(offsetof(MpiSasExpanderPage0, numPhys) == 32);

struct MpiSasExpanderPage1 {
    MpiExtPageHeader header;
    uint8_t physicalPort;
    uint8_t reserved9[3];
    uint8_t numPhys;
    uint8_t phy;
    uint16_t numTableEntriesProgrammed;
    uint8_t programmedLinkRate;
    uint8_t hwLinkRate;
    uint16_t attachedDevHandle;
    uint32_t phyInfo;
    uint32_t attachedDeviceInfo;
    uint16_t expanderDevHandle;
    uint8_t changeCount;
    uint8_t negotiatedLinkRate;
    uint8_t phyIdentifier;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved34;
    uint8_t discoveryInfo;
    uint32_t attachedPhyInfo;
    uint8_t zoneGroup;
    uint8_t selfConfigStatus;
    uint16_t reserved42;
};
static_assert(sizeof(MpiSasExpanderPage1) == 44);
static_assert(offsetof(MpiSasExpanderPage1, physicalPort) == 8);
static_assert(offsetof(MpiSasExpanderPage1, phy) == 13);
static_assert(offsetof(MpiSasExpanderPage1, attachedDevHandle) == 18);
static_assert(offsetof(MpiSasExpanderPage1, phyInfo) == 20);
static_assert(offsetof(MpiSasExpanderPage1, attachedDeviceInfo) == 24);
static_assert(offsetof(MpiSasExpanderPage1, expanderDevHandle) == 28);
static_assert(offsetof(MpiSasExpanderPage1, negotiatedLinkRate) == 31);
static_assert(offsetof(MpiSasExpanderPage1, attachedPhyIdentifier) == 33);

struct MpiSasPhyPage0 {
    MpiExtPageHeader header;
    uint16_t ownerDevHandle;
    uint16_t reserved10;
    uint16_t attachedDevHandle;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved15;
    uint32_t attachedPhyInfo;
    uint8_t programmedLinkRate;
    uint8_t hwLinkRate;
    uint8_t changeCount;
    uint8_t flags;
    uint32_t phyInfo;
    uint8_t negotiatedLinkRate;
    uint8_t reserved29[3];
};
static_assert(sizeof(MpiSasPhyPage0) == 32);
static_assert(offsetof(MpiSasPhyPage0, attachedDevHandle) == 12);
static_assert(offsetof(MpiSasPhyPage0, attachedPhyIdentifier) == 14);
static_assert(offsetof(MpiSasPhyPage0, phyInfo) == 24);
static_assert(offsetof(MpiSasPhyPage0, negotiatedLinkRate) == 28);
// SAS link rates of a PHY without a link; those of a link are 0x08 and up.
constexpr uint8_t MPI_SAS_RATE_UNKNOWN = 0x0;
constexpr uint8_t MPI_SAS_RATE_PHY_DISABLED = 0x1;

struct MpiSasPhyPage1 {
    MpiExtPageHeader header;
    uint32_t reserved8;
    uint32_t invalidDwordCount;
    uint32_t runningDisparityErrorCount;
    uint32_t lossDwordSynchCount;
    uint32_t phyResetProblemCount;
};
static_assert(sizeof(MpiSasPhyPage1) == 28);
static_assert(offsetof(MpiSasPhyPage1, invalidDwordCount) == 12);
static_assert(offsetof(MpiSasPhyPage1, phyResetProblemCount) == 24);

// SAS PHY Page 2 and PCIe Link Page 2: this head, then one 8-byte entry per
// counted event.
struct MpiEventCounterEntry {
    uint8_t code;
    uint8_t reserved1[3];
    uint32_t value;
};
static_assert(sizeof(MpiEventCounterEntry) == 8);
struct MpiEventCounterPage {
    MpiExtPageHeader header;
    uint32_t reserved8;
    uint8_t numEvents;
    uint8_t reserved13[3];
};
static_assert(sizeof(MpiEventCounterPage) == 16);
static_assert(offsetof(MpiEventCounterPage, numEvents) == 12);

constexpr uint8_t MPI_EXT_PAGE_PCIE_LINK = 0x1E;
// PCIe Link pages are addressed by link number in this form.
constexpr uint32_t MPI_PCIE_LINK_PGAD_FORM_LINK = 0x10000000;

struct MpiPcieLinkPage1 {
    MpiExtPageHeader header;
    uint8_t link;
    uint8_t reserved9[3];
    uint32_t correctableErrorCount;
    uint16_t nonFatalErrorCount;
    uint16_t reserved18;
    uint16_t fatalErrorCount;
    uint16_t reserved22;
};
static_assert(sizeof(MpiPcieLinkPage1) == 24);
static_assert(offsetof(MpiPcieLinkPage1, correctableErrorCount) == 12);
static_assert(offsetof(MpiPcieLinkPage1, nonFatalErrorCount) == 16);
static_assert(offsetof(MpiPcieLinkPage1, fatalErrorCount) == 20);

// SAS IO Unit Page 0: this head, then one 20-byte entry per PHY.
struct MpiSasIoUnit0Phy {
    uint8_t port;
    uint8_t portFlags;
    uint8_t phyFlags;
    uint8_t negotiatedLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint16_t attachedDevHandle;
    uint16_t controllerDevHandle;
    uint32_t discoveryStatus;
    uint32_t reserved16;
};
static_assert(sizeof(MpiSasIoUnit0Phy) == 20);
static_assert(offsetof(MpiSasIoUnit0Phy, controllerPhyDeviceInfo) == 4);
static_assert(offsetof(MpiSasIoUnit0Phy, attachedDevHandle) == 8);
struct MpiSasIoUnitPage0 {
    MpiExtPageHeader header;
    uint32_t reserved8;
    uint8_t numPhys;
    uint8_t reserved13[3];
};
static_assert(sizeof(MpiSasIoUnitPage0) == 16);
static_assert(offsetof(MpiSasIoUnitPage0, numPhys) == 12);

// SAS IO Unit Page 1: its head (MpiSasIoUnitPage1), then one 12-byte entry
// per PHY.
struct MpiSasIoUnit1Phy {
    uint8_t port;
    uint8_t portFlags;
    uint8_t phyFlags;
    uint8_t maxMinLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint16_t maxTargetPortConnectTime;
    uint16_t reserved10;
};
static_assert(sizeof(MpiSasIoUnit1Phy) == 12);

// PCIe IO Unit Page 0: this head, then one 20-byte entry per lane.
struct MpiPcieIoUnit0Lane {
    uint8_t link;
    uint8_t linkFlags;
    uint8_t phyFlags;
    uint8_t negotiatedLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint16_t attachedDevHandle;
    uint16_t controllerDevHandle;
    uint32_t enumerationStatus;
    uint32_t reserved16;
};
static_assert(sizeof(MpiPcieIoUnit0Lane) == 20);
static_assert(offsetof(MpiPcieIoUnit0Lane, attachedDevHandle) == 8);
struct MpiPcieIoUnitPage0 {
    MpiExtPageHeader header;
    uint32_t reserved8;
    uint8_t numPhys;
    uint8_t initStatus;
    uint16_t reserved14;
};
static_assert(sizeof(MpiPcieIoUnitPage0) == 16);
static_assert(offsetof(MpiPcieIoUnitPage0, numPhys) == 12);

// PCIe IO Unit Page 1: this head, then one 12-byte entry per lane.
struct MpiPcieIoUnit1Lane {
    uint8_t link;
    uint8_t linkFlags;
    uint8_t phyFlags;
    // The maximum rate in bits 4-7.
    uint8_t maxMinLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint32_t reserved8;
};
static_assert(sizeof(MpiPcieIoUnit1Lane) == 12);
struct MpiPcieIoUnitPage1 {
    MpiExtPageHeader header;
    uint16_t controlFlags;
    uint16_t reserved10;
    uint16_t additionalControlFlags;
    uint16_t nvmeMaxQueueDepth;
    uint8_t numPhys;
    uint8_t dmdReportPcie;
    uint16_t reserved18;
};
static_assert(sizeof(MpiPcieIoUnitPage1) == 20);
static_assert(offsetof(MpiPcieIoUnitPage1, controlFlags) == 8);
static_assert(offsetof(MpiPcieIoUnitPage1, numPhys) == 16);
// controlFlags holds two settings of three bits each, 0 the default, 1
// enabled, 2 disabled: the reference clock in bits 9-11, PERST in bits 12-14.
constexpr unsigned MPI_PCIEIOUNIT1_REFCLK_SHIFT = 9;
constexpr unsigned MPI_PCIEIOUNIT1_PERST_SHIFT = 12;
constexpr uint16_t MPI_PCIEIOUNIT1_SETTING_MASK = 0x7;
constexpr uint16_t MPI_PCIEIOUNIT1_SETTING_ENABLED = 1;
constexpr uint16_t MPI_PCIEIOUNIT1_SETTING_DISABLED = 2;

struct MpiManufacturingPage30 {
    MpiPageHeader header;
    uint8_t reserved4[4];
    // Bit 0 clear: link rates are read from the high nibble.
    uint32_t flags;
    uint8_t reserved12[28];
};
static_assert(sizeof(MpiManufacturingPage30) == 40);
static_assert(offsetof(MpiManufacturingPage30, flags) == 8);

#pragma pack(pop)
