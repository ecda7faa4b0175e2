// How a controller's back end is wired: its connectors (ZR_SAS_CONNECTORS),
// its PHYs and what each is attached to (ZR_SAS_PHY_CONNECTIONS), and its
// PCIe lanes (ZR_PCIE_LANE_CONNECTIONS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

constexpr unsigned ZR_MAX_CONNECTORS = 8;
constexpr unsigned ZR_MAX_PHYS = 24;
constexpr unsigned ZR_MAX_LANES = 24;

struct ZR_SAS_CONNECTOR {
    // ZR_CONNECTOR_LOCATION_*.
    uint8_t location;
    // The PHYs 0-7 and 8-15 that belong to the connector.
    uint8_t phyMap[2];
    uint8_t reserved3;
    // NUL-terminated when shorter than the field.
    char name[16];
};

struct ZR_SAS_CONNECTORS {
    // Only the low byte is used.
    uint32_t count;
    uint32_t reserved4;
    ZR_SAS_CONNECTOR connectors[ZR_MAX_CONNECTORS];
};

struct ZR_SAS_PHY_CONNECTION {
    uint64_t sasAddress;
    uint8_t attachedPhy;
    uint8_t reserved9[2];
    // 0xFF: the PHY is disabled.
    uint8_t connectorIndex;
    // Bits 0-2 attached device type, 3 SATA device, 4-6 SMP, STP and SSP
    // initiator, 7-9 SMP, STP and SSP target, 11-16 port number, 17 port
    // number valid, 18-23 link speed, 24-31 current link speed.
    uint32_t info;
};

struct ZR_SAS_PHY_CONNECTIONS {
    uint32_t count;
    uint32_t reserved4;
    ZR_SAS_PHY_CONNECTION phys[ZR_MAX_PHYS];
};

struct ZR_PCIE_LANE_CONNECTION {
    uint64_t wwid;
    uint16_t laneId;
    // Bits 0-1 clock mode, 2-5 attached device type.
    uint8_t clockAndType;
    uint8_t connectorIndex;
    uint8_t supportedSpeeds;
    // Bit 0 lane disabled, bits 1-6 the port (link) number, bit 7 the
    // number is valid: the lane is in use.
    uint8_t link;
    uint8_t maxSpeed;
    uint8_t currentSpeed;
};

struct ZR_PCIE_LANE_CONNECTIONS {
    // At most 24.
    uint32_t count;
    uint32_t reserved4;
    ZR_PCIE_LANE_CONNECTION lanes[ZR_MAX_LANES];
};

#pragma pack(pop)

// The connector's PHYs 0-15, bit n PHY n.
inline uint16_t zrConnectorPhyMap(const ZR_SAS_CONNECTOR& connector)
{
    uint16_t map;
    std::memcpy(&map, connector.phyMap, sizeof map);
    return map;
}

// Where a connector is: other (or not reported), inside or outside the box.
constexpr uint8_t ZR_CONNECTOR_LOCATION_OTHER = 0;
constexpr uint8_t ZR_CONNECTOR_LOCATION_INTERNAL = 2;
constexpr uint8_t ZR_CONNECTOR_LOCATION_EXTERNAL = 3;

// Fields of a PHY entry's info word.
constexpr uint32_t zrPhyPortNumber(uint32_t info) { return info >> 11 & 0x3F; }
constexpr uint32_t zrPhyPortValid(uint32_t info) { return info >> 17 & 1; }
constexpr uint32_t zrPhyLinkSpeed(uint32_t info) { return info >> 18 & 0x3F; }

static_assert(sizeof(ZR_SAS_CONNECTOR) == 20);
static_assert(offsetof(ZR_SAS_CONNECTOR, name) == 4);
static_assert(sizeof(ZR_SAS_CONNECTORS) == 168);
static_assert(offsetof(ZR_SAS_CONNECTORS, connectors) == 8);
static_assert(sizeof(ZR_SAS_PHY_CONNECTION) == 16);
static_assert(offsetof(ZR_SAS_PHY_CONNECTION, connectorIndex) == 11);
static_assert(offsetof(ZR_SAS_PHY_CONNECTION, info) == 12);
static_assert(sizeof(ZR_SAS_PHY_CONNECTIONS) == 392);
static_assert(offsetof(ZR_SAS_PHY_CONNECTIONS, phys) == 8);
static_assert(sizeof(ZR_PCIE_LANE_CONNECTION) == 16);
static_assert(offsetof(ZR_PCIE_LANE_CONNECTION, connectorIndex) == 11);
static_assert(offsetof(ZR_PCIE_LANE_CONNECTION, link) == 13);
static_assert(sizeof(ZR_PCIE_LANE_CONNECTIONS) == 392);
static_assert(offsetof(ZR_PCIE_LANE_CONNECTIONS, lanes) == 8);

constexpr uint32_t ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS = 0x07010000;
constexpr uint32_t ZR_DCMD_SAS_CONFIG_GET_CONNECTORS = 0x07030000;
constexpr uint32_t ZR_DCMD_PCIE_GET_LANE_CONNECTIONS = 0x0C010000;
// Mailbox byte 0 the lane, byte 1 one speed bit (bit 0 2.5 GT/s, 1 5, 2 8,
// 3 16); no data.
constexpr uint32_t ZR_DCMD_PCIE_SET_LANE_SPEED = 0x0C040000;
// Vendor-private. The opcode table lists it; nothing here sends it, so its
// name gives only its family and code.
constexpr uint32_t ZR_DCMD_PCIE_OP_0410 = 0x0C041000;
