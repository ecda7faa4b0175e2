// The NVMe admin command the program sends to NVMe drives and the simulated
// drives answer, Identify: the submission queue entry, and the identify
// controller and namespace data as far as their fields are used.
// Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t NVME_ADMIN_IDENTIFY = 0x06;
// The Identify command's CNS (command dword 10, bits 0-7).
constexpr uint8_t NVME_CNS_NAMESPACE = 0x00;
constexpr uint8_t NVME_CNS_CONTROLLER = 0x01;
constexpr uint32_t NVME_IDENTIFY_SIZE = 4096;

#pragma pack(push, 1)

struct NvmeSubmissionEntry {
    uint8_t opcode;
    uint8_t flags;
    uint16_t commandId;
    uint32_t namespaceId;
    uint64_t reserved8;
    uint64_t metadataPointer;
    uint64_t dataPointer[2];
    uint32_t commandDword10;
    uint32_t commandDword11;
    uint32_t commandDword12;
    uint32_t commandDword13;
    uint32_t commandDword14;
    uint32_t commandDword15;
};

struct NvmeIdentifyController {
    uint16_t pciVendorId;
    uint16_t pciSubsystemVendorId;
    // Texts padded with blanks.
    uint8_t serialNumber[20];
    uint8_t modelNumber[40];
    uint8_t firmwareRevision[8];
    uint8_t recommendedArbitrationBurst;
    uint8_t ieeeOui[3];
    uint8_t multipathCapabilities;
    // The largest transfer, a power of two of the minimum page size.
    uint8_t maximumDataTransferSize;
    uint8_t reserved78[438];
    uint32_t numberOfNamespaces;
    uint8_t reserved520[3576];
};

struct NvmeCompletionEntry {
    uint32_t commandSpecific;
    uint32_t reserved4;
    uint16_t submissionQueueHead;
    uint16_t submissionQueueId;
    uint16_t commandId;
    // Bit 0 the phase tag, bits 1-15 the status field.
    uint16_t status;
};

// The namespace data, as far as the first LBA format.
struct NvmeIdentifyNamespace {
    uint64_t size;
    uint64_t capacity;
    uint64_t utilization;
    uint8_t reserved24[104];
    // Bits 16-23 the LBA data size as a power of two.
    uint32_t lbaFormat0;
};

#pragma pack(pop)

static_assert(sizeof(NvmeSubmissionEntry) == 64);
static_assert(offsetof(NvmeSubmissionEntry, namespaceId) == 4);
static_assert(offsetof(NvmeSubmissionEntry, commandDword10) == 40);
static_assert(sizeof(NvmeCompletionEntry) == 16);
static_assert(offsetof(NvmeCompletionEntry, status) == 14);
static_assert(sizeof(NvmeIdentifyController) == NVME_IDENTIFY_SIZE);
static_assert(offsetof(NvmeIdentifyController, serialNumber) == 4);
static_assert(offsetof(NvmeIdentifyController, modelNumber) == 24);
static_assert(offsetof(NvmeIdentifyController, firmwareRevision) == 64);
static_assert(offsetof(NvmeIdentifyController, maximumDataTransferSize) == 77);
static_assert(offsetof(NvmeIdentifyController, numberOfNamespaces) == 516);
static_assert(sizeof(NvmeIdentifyNamespace) == 132);
static_assert(offsetof(NvmeIdentifyNamespace, capacity) == 8);
static_assert(offsetof(NvmeIdentifyNamespace, utilization) == 16);
static_assert(offsetof(NvmeIdentifyNamespace, lbaFormat0) == 128);
