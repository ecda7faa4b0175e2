// The records the HBA library exchanges with the IT controllers' driver, on
// the management road (callbacks) and on the control-device road (ioctls).
// Shared with the simulated driver, so each record is defined once.
#pragma once

#include <cstddef>
#include <cstdint>

// Callback ids of the driver's management interface.
constexpr uint32_t IT_CB_ADAPTER_INFO = 16;
constexpr uint32_t IT_CB_PCI_CONFIG = 17;
constexpr uint32_t IT_CB_HARD_RESET = 22;
constexpr uint32_t IT_CB_DEVICE_MAPPING = 23;
constexpr uint32_t IT_CB_DRIVER_PARAMS = 26;
constexpr uint32_t IT_CB_MPI_COMMAND = 27;

// Request codes of the control device "/dev/zrit3ctl".
constexpr unsigned long IT_IOCTL_COMMAND = 0xC0484C14;
constexpr unsigned long IT_IOCTL_HARD_RESET = 0xC00C4C18;

// The adapter type of an adapter the library manages.
constexpr uint32_t IT_ADAPTER_TYPE_SAS3 = 7;

// Minimum timeout handed to the driver, in seconds.
constexpr uint32_t IT_MIN_TIMEOUT = 180;

#pragma pack(push, 1)

// In front of every driver request's payload.
struct ItDriverHeader {
    uint32_t iocNumber;
    // Always 0.
    uint32_t portNumber;
    // Header and payload; 0 in the MPI and reset records.
    uint32_t totalSize;
};
static_assert(sizeof(ItDriverHeader) == 12);

// The payload of driver request 16, adapter information.
struct ItAdapterInfo {
    // 0 SCSI, 1 SCSI over FC, 7 SAS3.
    uint32_t adapterType;
    uint32_t portNumber;
    uint32_t pciDeviceId;
    uint32_t revision;
    uint32_t subsystemId;
    uint32_t subsystemVendorId;
    uint32_t attachedDevices;
    // MPI and BIOS versions as four bytes, major first.
    uint32_t mpiVersion;
    uint32_t biosVersion;
    // "<name>-<version>", not always terminated.
    char driverVersion[32];
    uint8_t reserved68;
    uint8_t scsiId;
    uint8_t reserved70[2];
    // Bits 0-4 device, 5-7 function, then the 24-bit bus.
    uint32_t pciLocation;
    uint32_t segment;
};
static_assert(sizeof(ItAdapterInfo) == 80);
static_assert(offsetof(ItAdapterInfo, pciDeviceId) == 8);
static_assert(offsetof(ItAdapterInfo, biosVersion) == 32);
static_assert(offsetof(ItAdapterInfo, driverVersion) == 36);
static_assert(offsetof(ItAdapterInfo, scsiId) == 69);
static_assert(offsetof(ItAdapterInfo, pciLocation) == 72);
static_assert(offsetof(ItAdapterInfo, segment) == 76);

// Callback 16 and request 16: the header, then the adapter information.
struct ItAdapterInfoRequest {
    ItDriverHeader header;
    ItAdapterInfo info;
};
static_assert(sizeof(ItAdapterInfoRequest) == 92);
static_assert(offsetof(ItAdapterInfoRequest, info.adapterType) == 12);
static_assert(offsetof(ItAdapterInfoRequest, info.driverVersion) == 48);
static_assert(offsetof(ItAdapterInfoRequest, info.pciLocation) == 84);
static_assert(offsetof(ItAdapterInfoRequest, info.segment) == 88);

// The head of a PCI function's configuration space, its capabilities after
// it.
struct PciConfigHeader {
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t command;
    uint16_t status;
    // Bits 0-7 the revision id, 8-31 the class code.
    uint32_t classAndRevision;
    uint8_t cacheLineSize;
    uint8_t latencyTimer;
    uint8_t headerType;
    uint8_t bist;
    uint32_t baseAddresses[6];
    uint32_t cardbusCis;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
    uint32_t expansionRom;
    uint8_t capabilitiesPointer;
    uint8_t reserved35[7];
    uint8_t interruptLine;
    uint8_t interruptPin;
    uint8_t minimumGrant;
    uint8_t maximumLatency;
};
static_assert(sizeof(PciConfigHeader) == 64);
static_assert(offsetof(PciConfigHeader, classAndRevision) == 0x08);
static_assert(offsetof(PciConfigHeader, subsystemVendorId) == 0x2C);
static_assert(offsetof(PciConfigHeader, capabilitiesPointer) == 0x34);
static_assert(offsetof(PciConfigHeader, interruptLine) == 0x3C);
static_assert(offsetof(PciConfigHeader, interruptPin) == 0x3D);

// Callback 17 and request 17: the header, then the configuration space.
constexpr uint32_t IT_PCI_CONFIG_SIZE = 256;
struct ItPciConfigRequest {
    ItDriverHeader header;
    uint8_t config[IT_PCI_CONFIG_SIZE];
};
static_assert(sizeof(ItPciConfigRequest) == 268);

// Callback 26: the driver's parameters, sent zero-filled.
struct ItDriverParams {
    ItDriverHeader header;
    uint8_t support64BitItCommand;
    // Bit 0 only logged; bit 1 the extended diagnostic query.
    uint8_t capabilities;
    uint8_t reserved14[18];
};
static_assert(sizeof(ItDriverParams) == 32);
static_assert(offsetof(ItDriverParams, support64BitItCommand) == 12);

// Callback 23: the host's target id and bus of a device handle, both -1
// when the host does not see the device.
struct ItDeviceMapping {
    int32_t targetId;
    int32_t bus;
    uint16_t devHandle;
    uint16_t reserved10;
};
struct ItDeviceMappingRequest {
    ItDriverHeader header;
    ItDeviceMapping mapping;
};
static_assert(sizeof(ItDeviceMappingRequest) == 24);
static_assert(offsetof(ItDeviceMappingRequest, mapping.targetId) == 12);
static_assert(offsetof(ItDeviceMappingRequest, mapping.bus) == 16);
static_assert(offsetof(ItDeviceMappingRequest, mapping.devHandle) == 20);

// Callback 22 and ioctl 0xC00C4C18: the header alone.
using ItHardResetRequest = ItDriverHeader;

// Callback 27: one MPI request; every size in an 8-byte slot and the frame
// passed by address.
struct ItMgmtMpiCommand {
    ItDriverHeader header;
    uint32_t timeout;
    uint64_t replyFrame;
    uint64_t dataRead;
    uint64_t dataWrite;
    uint64_t senseData;
    uint64_t replyFrameSize;
    uint64_t dataReadSize;
    uint64_t dataWriteSize;
    uint64_t senseDataSize;
    // The frame size in 32-bit words.
    uint64_t frameWords;
    uint64_t messageFrame;
};
static_assert(sizeof(ItMgmtMpiCommand) == 96);
static_assert(offsetof(ItMgmtMpiCommand, timeout) == 12);
static_assert(offsetof(ItMgmtMpiCommand, replyFrame) == 16);
static_assert(offsetof(ItMgmtMpiCommand, replyFrameSize) == 48);
static_assert(offsetof(ItMgmtMpiCommand, frameWords) == 80);
static_assert(offsetof(ItMgmtMpiCommand, messageFrame) == 88);

// Ioctl 0xC0484C14: this record with a copy of the frame behind it.
struct ItIoctlMpiCommand {
    ItDriverHeader header;
    uint32_t timeout;
    uint64_t replyFrame;
    uint64_t dataRead;
    uint64_t dataWrite;
    uint64_t senseData;
    uint32_t replyFrameSize;
    uint32_t dataReadSize;
    uint32_t dataWriteSize;
    uint32_t senseDataSize;
    uint32_t frameWords;
};
static_assert(sizeof(ItIoctlMpiCommand) == 68);
static_assert(offsetof(ItIoctlMpiCommand, replyFrame) == 16);
static_assert(offsetof(ItIoctlMpiCommand, replyFrameSize) == 48);
static_assert(offsetof(ItIoctlMpiCommand, frameWords) == 64);
// The library allocates frame size plus this for the record.
constexpr uint32_t IT_IOCTL_MPI_EXTRA = 71;

#pragma pack(pop)

// The driver's event requests: the queue depth and enabled MPI event types
// (19), the types to enable (20), and the event page (21) of 200-byte
// entries, an entry of type 0 ending it.
constexpr uint32_t IT_CB_EVENT_QUERY = 19;
constexpr uint32_t IT_CB_EVENT_ENABLE = 20;
constexpr uint32_t IT_CB_EVENT_PAGE = 21;
constexpr uint32_t IT_DRIVER_EVENT_SIZE = 200;
constexpr uint32_t IT_DRIVER_EVENT_SLOTS = 200;

#pragma pack(push, 1)
struct ItEventQuery {
    uint16_t depth;
    uint16_t reserved2;
    uint32_t eventTypes[2];
    uint32_t reserved12[2];
};
struct ItEventEnable {
    uint32_t eventTypes[2];
    uint32_t reserved8[2];
};
struct ItDriverEvent {
    uint32_t type;
    uint32_t sequence;
    uint8_t data[IT_DRIVER_EVENT_SIZE - 8];
};
#pragma pack(pop)
static_assert(sizeof(ItEventQuery) == 20);
static_assert(sizeof(ItEventEnable) == 16);
static_assert(sizeof(ItDriverEvent) == IT_DRIVER_EVENT_SIZE);
