// The PCIe link configuration of a controller: which link layout each group
// of eight lanes uses now and after the next start, and the layouts offered.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_PCIE_LINK_CONFIG_GET = 0x0C020000;
// Chooses a configuration: mailbox byte 0 the lane group (ZR_LINK_ALL_GROUPS
// for every one), byte 1 the configuration's index; no data. It answers
// ZR_STATUS_REBOOT_REQUIRED while the change waits for the next restart.
constexpr uint32_t ZR_DCMD_PCIE_LINK_CONFIG_SET = 0x0C030000;
constexpr uint8_t ZR_LINK_ALL_GROUPS = 0xFF;
constexpr unsigned ZR_LINK_LANE_GROUPS = 8;
constexpr unsigned ZR_LINK_MAX_LINKS = 16;
// A lane group without a configuration.
constexpr uint8_t ZR_LINK_CONFIG_NONE = 0xFF;

#pragma pack(push, 1)

struct ZR_PCIE_LINK_CFG_INFO {
    uint8_t linkConfigIndex;
    // Counted within the lane group.
    uint8_t firstLane;
    uint8_t reserved2[13];
    uint8_t linkCount;
    // Lanes of each link, in link order.
    uint8_t linkWidth[ZR_LINK_MAX_LINKS];
};

struct ZR_PCIE_LINK_CONFIG {
    uint8_t reserved0[4];
    // Bits 0-2: 0 not supported, 1 homogeneous, 2 heterogeneous.
    uint8_t kind;
    uint8_t reserved5[10];
    uint8_t currentCSWConfig[ZR_LINK_LANE_GROUPS];
    uint8_t reserved23[8];
    uint8_t pendingCSWConfig[ZR_LINK_LANE_GROUPS];
    uint8_t reserved39[8];
    uint8_t entryCount;
    // entryCount entries follow.
};

#pragma pack(pop)

static_assert(sizeof(ZR_PCIE_LINK_CFG_INFO) == 32);
static_assert(offsetof(ZR_PCIE_LINK_CFG_INFO, linkCount) == 15);
static_assert(offsetof(ZR_PCIE_LINK_CFG_INFO, linkWidth) == 16);
static_assert(sizeof(ZR_PCIE_LINK_CONFIG) == 48);
static_assert(offsetof(ZR_PCIE_LINK_CONFIG, kind) == 4);
static_assert(offsetof(ZR_PCIE_LINK_CONFIG, currentCSWConfig) == 15);
static_assert(offsetof(ZR_PCIE_LINK_CONFIG, pendingCSWConfig) == 31);
static_assert(offsetof(ZR_PCIE_LINK_CONFIG, entryCount) == 47);

// The bytes a record of count entries takes.
constexpr uint32_t zrLinkConfigLength(unsigned count)
{
    return sizeof(ZR_PCIE_LINK_CONFIG) + sizeof(ZR_PCIE_LINK_CFG_INFO) * count;
}
