// NVMe devices that failed their initialisation: the error list and the
// repair request.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_PCIE_NVME_INIT_ERRORS = 0x0C050000;
// Mailbox byte 0: the repair operation.
constexpr uint32_t ZR_DCMD_PCIE_NVME_REPAIR = 0x0C060000;
constexpr uint8_t ZR_NVME_REPAIR_START = 1;
constexpr uint8_t ZR_NVME_REPAIR_SHOW = 2;
constexpr uint8_t ZR_NVME_REPAIR_STOP = 3;
// Flags of a device: its repair runs; it can be repaired.
constexpr uint8_t ZR_NVME_INIT_ERROR_REPAIRING = 1u << 0;
constexpr uint8_t ZR_NVME_INIT_ERROR_CORRECTABLE = 1u << 1;
// The length of the first read, which brings the list's size.
constexpr uint32_t kZrNvmeErrorListProbeSize = 32;

#pragma pack(push, 1)

struct _ZR_PCIE_NVME_INIT_ERROR_DEVICE {
    uint16_t enclDeviceId;
    uint16_t slot;
    uint8_t flags;
    // Why the initialisation failed (0 to 17 named).
    uint8_t reason;
    // The controller connector of the drive's port.
    uint8_t connector;
    uint8_t reserved7[9];
};

struct ZR_PCIE_NVME_INIT_ERROR_LIST {
    // Of the whole list.
    uint16_t size;
    uint16_t count;
    uint8_t reserved4[12];
    _ZR_PCIE_NVME_INIT_ERROR_DEVICE device[1];
};

struct ZR_PCIE_NVME_REPAIR {
    uint16_t enclDeviceId;
    uint16_t slot;
    uint8_t reserved4[12];
};

#pragma pack(pop)

constexpr uint32_t kZrNvmeErrorListHeaderSize = offsetof(ZR_PCIE_NVME_INIT_ERROR_LIST, device);

// The bytes a list of count devices needs.
constexpr uint32_t zrNvmeErrorListSize(uint32_t count)
{
    return kZrNvmeErrorListHeaderSize + count * sizeof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE);
}

static_assert(sizeof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE) == 16);
static_assert(offsetof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE, slot) == 2);
static_assert(offsetof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE, flags) == 4);
static_assert(offsetof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE, reason) == 5);
static_assert(offsetof(_ZR_PCIE_NVME_INIT_ERROR_DEVICE, connector) == 6);
static_assert(kZrNvmeErrorListHeaderSize == 16);
static_assert(offsetof(ZR_PCIE_NVME_INIT_ERROR_LIST, count) == 2);
static_assert(sizeof(ZR_PCIE_NVME_REPAIR) == 16);
static_assert(offsetof(ZR_PCIE_NVME_REPAIR, slot) == 2);
