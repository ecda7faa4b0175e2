// The MPI 2 request and reply frames the HBA library sends to IT
// controllers, in the published standard's layout, and the IOCStatus codes
// it tells apart. Shared with the simulated controllers, so each frame is
// defined once.
#pragma once

#include <cstddef>
#include <cstdint>

// Function codes.
constexpr uint8_t MPI_FUNCTION_IOC_FACTS = 0x03;
constexpr uint8_t MPI_FUNCTION_CONFIG = 0x04;
constexpr uint8_t MPI_FUNCTION_PORT_FACTS = 0x05;
constexpr uint8_t MPI_FUNCTION_FW_UPLOAD = 0x12;
constexpr uint8_t MPI_FUNCTION_TOOLBOX = 0x17;

// IOCStatus codes (the reply's 16-bit word at 0x0E, masked with 0x7FFF).
constexpr uint16_t MPI_IOCSTATUS_MASK = 0x7FFF;
constexpr uint16_t MPI_IOCSTATUS_SUCCESS = 0x0000;
constexpr uint16_t MPI_IOCSTATUS_INVALID_FUNCTION = 0x0001;
constexpr uint16_t MPI_IOCSTATUS_INVALID_FIELD = 0x0007;
constexpr uint16_t MPI_IOCSTATUS_CONFIG_INVALID_ACTION = 0x0020;
constexpr uint16_t MPI_IOCSTATUS_CONFIG_INVALID_PAGE = 0x0022;
// Preset by the library before a request on the management road: a reply
// that still holds it never arrived.
constexpr uint16_t MPI_IOCSTATUS_NO_REPLY = 0x7FFF;

// Configuration actions.
constexpr uint8_t MPI_CONFIG_ACTION_PAGE_HEADER = 0;
constexpr uint8_t MPI_CONFIG_ACTION_READ_CURRENT = 1;
constexpr uint8_t MPI_CONFIG_ACTION_WRITE_CURRENT = 2;
constexpr uint8_t MPI_CONFIG_ACTION_PAGE_DEFAULT = 3;
constexpr uint8_t MPI_CONFIG_ACTION_WRITE_NVRAM = 4;
constexpr uint8_t MPI_CONFIG_ACTION_READ_DEFAULT = 5;
constexpr uint8_t MPI_CONFIG_ACTION_READ_NVRAM = 6;

// Page types; 0x0F names an extended page, whose type is ExtPageType.
constexpr uint8_t MPI_PAGE_TYPE_IO_UNIT = 0x00;
constexpr uint8_t MPI_PAGE_TYPE_IOC = 0x01;
constexpr uint8_t MPI_PAGE_TYPE_BIOS = 0x02;
constexpr uint8_t MPI_PAGE_TYPE_MANUFACTURING = 0x09;
constexpr uint8_t MPI_PAGE_TYPE_EXTENDED = 0x0F;
constexpr uint8_t MPI_PAGE_TYPE_MASK = 0x0F;
// The attribute bits of a returned page header's PageType.
constexpr uint8_t MPI_PAGE_ATTR_MASK = 0xF0;
constexpr uint8_t MPI_PAGE_ATTR_CHANGEABLE = 0x10;
constexpr uint8_t MPI_PAGE_ATTR_PERSISTENT = 0x20;
constexpr uint8_t MPI_EXT_PAGE_SAS_IO_UNIT = 0x10;
constexpr uint8_t MPI_EXT_PAGE_SAS_PHY = 0x13;
constexpr uint8_t MPI_EXT_PAGE_LOG = 0x14;
constexpr uint8_t MPI_EXT_PAGE_EXT_MANUFACTURING = 0x1A;
constexpr uint8_t MPI_EXT_PAGE_PCIE_IO_UNIT = 0x1B;
constexpr uint8_t MPI_EXT_PAGE_SECURITY = 0x1F;
constexpr uint8_t MPI_EXT_PAGE_EKM_HELPER = 0xE1;

#pragma pack(push, 1)

// The head every request frame starts with: the function, and before it
// the function's own first field, the device handle of the requests that
// address a device.
struct MpiRequestHeader {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
};
static_assert(sizeof(MpiRequestHeader) == 4);
static_assert(offsetof(MpiRequestHeader, function) == 3);

// The 12-byte head shared by IOC Facts and Port Facts requests.
struct MpiFactsRequest {
    uint16_t reserved0;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    // Port Facts: the port number.
    uint8_t portNumber;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
};
static_assert(sizeof(MpiFactsRequest) == 12);
static_assert(offsetof(MpiFactsRequest, function) == 3);

struct MpiIocFactsReply {
    uint16_t msgVersion;
    uint8_t msgLength;
    uint8_t function;
    uint16_t headerVersion;
    uint8_t iocNumber;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t iocExceptions;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint8_t maxChainDepth;
    uint8_t whoInit;
    uint8_t numberOfPorts;
    uint8_t maxMsixVectors;
    uint16_t requestCredit;
    uint16_t productId;
    uint32_t iocCapabilities;
    uint32_t fwVersion;
    uint16_t iocRequestFrameSize;
    uint16_t iocMaxChainSegmentSize;
    uint16_t maxInitiators;
    uint16_t maxTargets;
    uint16_t maxSasExpanders;
    uint16_t maxEnclosures;
    uint16_t protocolFlags;
    uint16_t highPriorityCredit;
    uint16_t maxReplyDescriptorPostQueueDepth;
    uint8_t replyFrameSize;
    uint8_t maxVolumes;
    uint16_t maxDevHandle;
    uint16_t maxPersistentEntries;
    uint16_t minDevHandle;
    uint8_t currentHostPageSize;
    uint8_t reserved63;
    uint32_t sgeModifier;
};
static_assert(sizeof(MpiIocFactsReply) == 68);
static_assert(offsetof(MpiIocFactsReply, iocExceptions) == 12);
static_assert(offsetof(MpiIocFactsReply, iocStatus) == 14);
static_assert(offsetof(MpiIocFactsReply, maxChainDepth) == 20);
static_assert(offsetof(MpiIocFactsReply, requestCredit) == 24);
static_assert(offsetof(MpiIocFactsReply, iocCapabilities) == 28);
static_assert(offsetof(MpiIocFactsReply, fwVersion) == 32);
static_assert(offsetof(MpiIocFactsReply, iocRequestFrameSize) == 36);
static_assert(offsetof(MpiIocFactsReply, replyFrameSize) == 54);
static_assert(offsetof(MpiIocFactsReply, maxDevHandle) == 56);

// IOCCapabilities bits.
constexpr uint32_t MPI_IOCCAP_INTEGRATED_RAID = 0x00001000;
constexpr uint32_t MPI_IOCCAP_PLATFORM_SECURITY = 1u << 22;

struct MpiPortFactsReply {
    uint16_t reserved0;
    uint8_t msgLength;
    uint8_t function;
    uint16_t reserved4;
    uint8_t portNumber;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint8_t reserved20;
    uint8_t portType;
    uint16_t reserved22;
    uint16_t maxPostedCmdBuffers;
    uint16_t reserved26;
};
static_assert(sizeof(MpiPortFactsReply) == 28);
static_assert(offsetof(MpiPortFactsReply, iocStatus) == 14);
static_assert(offsetof(MpiPortFactsReply, portType) == 21);
constexpr uint8_t MPI_PORT_TYPE_SWITCH = 0x31;

// The four bytes that begin every configuration page.
struct MpiPageHeader {
    uint8_t pageVersion;
    // In dwords.
    uint8_t pageLength;
    uint8_t pageNumber;
    uint8_t pageType;
};
static_assert(sizeof(MpiPageHeader) == 4);

// The eight bytes that begin an extended page.
struct MpiExtPageHeader {
    uint8_t pageVersion;
    uint8_t reserved1;
    uint8_t pageNumber;
    uint8_t pageType;
    // In dwords.
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t reserved7;
};
static_assert(sizeof(MpiExtPageHeader) == 8);

// The Config request without its scatter-gather element.
struct MpiConfigRequest {
    uint8_t action;
    uint8_t sglFlags;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint8_t reserved12;
    uint8_t proxyVfId;
    uint16_t reserved14;
    uint32_t reserved16;
    MpiPageHeader header;
    uint32_t pageAddress;
};
static_assert(sizeof(MpiConfigRequest) == 28);
static_assert(offsetof(MpiConfigRequest, extPageLength) == 4);
static_assert(offsetof(MpiConfigRequest, extPageType) == 6);
static_assert(offsetof(MpiConfigRequest, header) == 20);
static_assert(offsetof(MpiConfigRequest, pageAddress) == 24);

struct MpiConfigReply {
    uint8_t action;
    uint8_t sglFlags;
    uint8_t msgLength;
    uint8_t function;
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    MpiPageHeader header;
};
static_assert(sizeof(MpiConfigReply) == 24);
static_assert(offsetof(MpiConfigReply, iocStatus) == 14);
static_assert(offsetof(MpiConfigReply, iocLogInfo) == 16);
static_assert(offsetof(MpiConfigReply, header) == 20);
// The reply frame the library offers for a Config request.
constexpr uint32_t MPI_CONFIG_REPLY_FRAME_SIZE = 256;
// The IOCLogInfo (low 20 bits) of IOCStatus 0x0020 from a controller that
// is not ready.
constexpr uint32_t MPI_LOGINFO_NOT_READY = 0xF0001;

// FW Upload (function 0x12): the ImageSize of one piece is at most 64 KiB.
struct MpiFwUploadRequest {
    uint8_t imageType;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t reserved12[3];
    uint32_t imageOffset;
    uint32_t imageSize;
    uint8_t sge[16];
};
static_assert(sizeof(MpiFwUploadRequest) == 48);
static_assert(offsetof(MpiFwUploadRequest, imageOffset) == 0x18);
static_assert(offsetof(MpiFwUploadRequest, imageSize) == 0x1C);

struct MpiFwUploadReply {
    uint8_t imageType;
    uint8_t reserved1;
    uint8_t msgLength;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint32_t actualImageSize;
};
static_assert(sizeof(MpiFwUploadReply) == 24);
static_assert(offsetof(MpiFwUploadReply, iocStatus) == 14);
static_assert(offsetof(MpiFwUploadReply, actualImageSize) == 0x14);
constexpr uint32_t MPI_FW_UPLOAD_PIECE = 0x10000;
// Image types.
constexpr uint8_t MPI_FW_IMAGE_FIRMWARE = 1;
constexpr uint8_t MPI_FW_IMAGE_OPTION_ROM = 2;
constexpr uint8_t MPI_FW_IMAGE_COMPLETE = 10;

// Tool Box request of the two-wire bus tool (tool 3), 60 bytes; a read or
// write counts 48 bytes, its data travelling in the data buffers.
struct MpiIstwiRequest {
    uint8_t tool;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint8_t reserved10[11];
    uint8_t action;
    uint8_t reserved22;
    uint8_t flags;
    uint16_t txDataLength;
    uint16_t rxDataLength;
    uint32_t reserved28;
    uint8_t deviceSelector[4];
    uint32_t reserved36;
    uint8_t sge[20];
};
static_assert(sizeof(MpiIstwiRequest) == 60);
static_assert(offsetof(MpiIstwiRequest, action) == 21);
static_assert(offsetof(MpiIstwiRequest, flags) == 23);
static_assert(offsetof(MpiIstwiRequest, txDataLength) == 24);
static_assert(offsetof(MpiIstwiRequest, rxDataLength) == 26);
static_assert(offsetof(MpiIstwiRequest, deviceSelector) == 32);
constexpr uint8_t MPI_TOOLBOX_ISTWI = 3;
constexpr uint8_t MPI_ISTWI_READ = 0x01;
constexpr uint8_t MPI_ISTWI_WRITE = 0x02;
constexpr uint8_t MPI_ISTWI_RESERVE_BUS = 0x10;
constexpr uint8_t MPI_ISTWI_RELEASE_BUS = 0x11;
constexpr uint32_t MPI_ISTWI_DATA_FRAME_SIZE = 48;

// The reply head every MPI function shares: IOCStatus and IOCLogInfo.
struct MpiDefaultReply {
    // The request's own first byte, where the reply gives it back.
    uint8_t functionDependent0;
    uint8_t reserved1[2];
    uint8_t function;
    uint8_t reserved4[10];
    uint16_t iocStatus;
    uint32_t iocLogInfo;
};
static_assert(sizeof(MpiDefaultReply) == 20);
static_assert(offsetof(MpiDefaultReply, function) == 3);
// The reply frame of a Tool Box request.
constexpr uint32_t MPI_TOOLBOX_REPLY_SIZE = 28;

#pragma pack(pop)
