// The MPI events of an IT controller as the driver keeps them in its event
// page (from byte 8 of an entry): the type numbers the HBA library takes in,
// and the event data of those the simulated firmware sends when its
// topology changes.
#pragma once

#include <cstddef>
#include <cstdint>

// Event types.
constexpr uint32_t MPI_EVENT_SAS_DEVICE_STATUS_CHANGE = 0x0F;
constexpr uint32_t MPI_EVENT_SAS_DISCOVERY = 0x16;
constexpr uint32_t MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST = 0x1C;
constexpr uint32_t MPI_EVENT_SAS_ENCL_DEVICE_STATUS_CHANGE = 0x1D;
constexpr uint32_t MPI_EVENT_PCIE_DEVICE_STATUS_CHANGE = 0x30;
constexpr uint32_t MPI_EVENT_PCIE_ENUMERATION = 0x31;
constexpr uint32_t MPI_EVENT_PCIE_TOPOLOGY_CHANGE_LIST = 0x32;

#pragma pack(push, 1)

// A discovery of the SAS topology starts or completes.
struct MpiEventDataSasDiscovery {
    uint8_t flags;
    uint8_t reasonCode;
    uint8_t physicalPort;
    uint8_t reserved3;
    uint32_t discoveryStatus;
};
static_assert(sizeof(MpiEventDataSasDiscovery) == 8);
static_assert(offsetof(MpiEventDataSasDiscovery, discoveryStatus) == 4);

// SAS Device Status Change and PCIe Device Status Change (its WWID in
// place of the SAS address).
struct MpiEventDataDeviceStatusChange {
    uint16_t taskTag;
    uint8_t reasonCode;
    uint8_t physicalPort;
    uint8_t asc;
    uint8_t ascq;
    uint16_t devHandle;
    uint32_t reserved8;
    uint64_t sasAddress;
    uint8_t lun[8];
};
static_assert(sizeof(MpiEventDataDeviceStatusChange) == 28);
static_assert(offsetof(MpiEventDataDeviceStatusChange, reasonCode) == 2);
static_assert(offsetof(MpiEventDataDeviceStatusChange, devHandle) == 6);

struct MpiEventDataSasEnclDevStatusChange {
    uint16_t enclosureHandle;
    uint8_t reasonCode;
    uint8_t physicalPort;
    uint64_t enclosureLogicalId;
    uint16_t numSlots;
    uint16_t startSlot;
    uint32_t phyBits;
};
static_assert(sizeof(MpiEventDataSasEnclDevStatusChange) == 20);
static_assert(offsetof(MpiEventDataSasEnclDevStatusChange, reasonCode) == 2);

struct MpiEventDataPcieEnumeration {
    uint8_t enumerationFlags;
    uint8_t reasonCode;
    uint8_t physicalPort;
    uint8_t reserved3;
    uint32_t enumerationStatus;
};
static_assert(sizeof(MpiEventDataPcieEnumeration) == 8);
static_assert(offsetof(MpiEventDataPcieEnumeration, enumerationStatus) == 4);

constexpr uint8_t MPI_EVENT_SAS_DISC_IN_PROGRESS = 0x01;
constexpr uint8_t MPI_EVENT_SAS_DISC_DEVICE_CHANGE = 0x02;
constexpr uint8_t MPI_EVENT_SAS_DISC_RC_STARTED = 0x01;
constexpr uint8_t MPI_EVENT_SAS_DISC_RC_COMPLETED = 0x02;

// One PHY of a topology change list: the attached device, the link rates
// (the new one in the high nibble, the old one in the low) and what
// happened (the low nibble of the status; its top bit: nothing attached).
struct MpiSasTopologyPhyEntry {
    uint16_t attachedDevHandle;
    uint8_t linkRate;
    uint8_t phyStatus;
};
static_assert(sizeof(MpiSasTopologyPhyEntry) == 4);

constexpr uint8_t MPI_EVENT_SAS_TOPO_RC_TARG_ADDED = 0x01;
constexpr uint8_t MPI_EVENT_SAS_TOPO_RC_TARG_NOT_RESPONDING = 0x02;
constexpr uint8_t MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED = 0x03;
constexpr uint8_t MPI_EVENT_SAS_TOPO_RC_NO_CHANGE = 0x04;
constexpr uint8_t MPI_EVENT_SAS_TOPO_RC_MASK = 0x0F;
constexpr uint8_t MPI_EVENT_SAS_TOPO_PHYSTATUS_VACANT = 0x80;

// The PHYs StartPhyNum onwards of the controller (ExpanderDevHandle 0) or
// of an expander, whose own state ExpStatus gives.
struct MpiEventDataSasTopologyChangeList {
    uint16_t enclosureHandle;
    uint16_t expanderDevHandle;
    uint8_t numPhys;
    uint8_t reserved5;
    uint16_t reserved6;
    uint8_t numEntries;
    uint8_t startPhyNum;
    uint8_t expStatus;
    uint8_t physicalPort;
};
static_assert(sizeof(MpiEventDataSasTopologyChangeList) == 12);
static_assert(offsetof(MpiEventDataSasTopologyChangeList, numEntries) == 8);
static_assert(offsetof(MpiEventDataSasTopologyChangeList, physicalPort) == 11);

// The ports StartPortNum onwards of a PCIe switch (or of the controller),
// one MpiPcieTopologyPortEntry each after this head.
struct MpiEventDataPcieTopologyChangeList {
    uint16_t enclosureHandle;
    uint16_t switchDevHandle;
    uint8_t numPorts;
    uint8_t reserved5;
    uint16_t reserved6;
    uint8_t numEntries;
    uint8_t startPortNum;
    uint8_t switchStatus;
    uint8_t physicalPort;
};
static_assert(sizeof(MpiEventDataPcieTopologyChangeList) == 12);
static_assert(offsetof(MpiEventDataPcieTopologyChangeList, numEntries) == 8);
static_assert(offsetof(MpiEventDataPcieTopologyChangeList, startPortNum) == 9);

// One port of a PCIe topology change list: the attached device, what
// happened (MPI_PCIE_PORT_) and the link's state now and before.
struct MpiPcieTopologyPortEntry {
    uint16_t attachedDevHandle;
    uint8_t portStatus;
    uint8_t reserved3;
    uint8_t currentPortInfo;
    uint8_t reserved5;
    uint8_t previousPortInfo;
    uint8_t reserved7;
};
static_assert(sizeof(MpiPcieTopologyPortEntry) == 8);
static_assert(offsetof(MpiPcieTopologyPortEntry, portStatus) == 2);
static_assert(offsetof(MpiPcieTopologyPortEntry, currentPortInfo) == 4);
static_assert(offsetof(MpiPcieTopologyPortEntry, previousPortInfo) == 6);
constexpr uint8_t MPI_PCIE_PORT_ADDED = 0x01;
constexpr uint8_t MPI_PCIE_PORT_NOT_RESPONDING = 0x02;
constexpr uint8_t MPI_PCIE_PORT_CHANGED = 0x03;
constexpr uint8_t MPI_PCIE_PORT_NO_CHANGE = 0x04;
constexpr uint8_t MPI_PCIE_PORT_DELAY_NOT_RESPONDING = 0x05;

constexpr uint8_t MPI_EVENT_SAS_TOPO_ES_NO_EXPANDER = 0x00;
constexpr uint8_t MPI_EVENT_SAS_TOPO_ES_ADDED = 0x01;
constexpr uint8_t MPI_EVENT_SAS_TOPO_ES_NOT_RESPONDING = 0x02;
constexpr uint8_t MPI_EVENT_SAS_TOPO_ES_RESPONDING = 0x03;

#pragma pack(pop)
