// The SAS and PCIe topology behind an IT controller (1/6): one answer of
// the controller's PHYs, then a node per expander, managed switch and end
// device reached, linked by 16-bit offsets from the answer's start.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/hostlink/LibCommand.h"

// The answer's limits and layout.
constexpr uint32_t HL_TOPO_MAX_SIZE = 45096;
constexpr uint32_t HL_TOPO_MAX_PHYS = 24;
constexpr uint32_t HL_TOPO_MAX_EXPANDERS = 128;
constexpr uint32_t HL_TOPO_PHY_FLAGS = 128;
constexpr uint32_t HL_TOPO_NODES = 200;
constexpr uint32_t HL_TOPO_ENTRY = 8;
constexpr uint32_t HL_TOPO_EX_HEAD = 16;
constexpr uint32_t HL_TOPO_ED_SIZE = 44;
constexpr uint32_t HL_TOPO_ED_PATHS = 12;
constexpr uint32_t HL_TOPO_ED_PATH = 16;
constexpr uint32_t HL_TOPO_MAX_PATHS = 2;

// Node and attachment types.
constexpr uint8_t HL_NO_DEVICE = 0;
constexpr uint8_t HL_TOPO_LINK_BACK = 1;
constexpr uint8_t HL_TOPO_EDGE_EXPANDER = 2;
constexpr uint8_t HL_TOPO_FANOUT_EXPANDER = 3;
constexpr uint8_t HL_TOPO_SAS_END_DEVICE = 4;
constexpr uint8_t HL_TOPO_PCIE_END_DEVICE = 5;
constexpr uint8_t HL_TOPO_MANAGED_SWITCH = 6;

struct TopoExpanderEntry {
    uint32_t node = 0;
    uint64_t sasAddr = 0;
    uint8_t port = 0;
    bool visited = false;
    uint8_t phyVisited[HL_TOPO_PHY_FLAGS] = {};
};

// The node a PD-list drive got, 0 before it has one.
struct TopoPdMark {
    uint32_t node = 0;
    bool visited = false;
};

struct Topology {
    uint32_t ctrlId = 0;
    std::vector<uint8_t> answer;
    std::unique_ptr<uint8_t[]> m_pPdList;
    std::vector<TopoPdMark> m_pPdVisited;
    TopoExpanderEntry expanders[HL_TOPO_MAX_EXPANDERS];
    uint32_t count = 0;
    // A limit of the answer or the table was reached; its status.
    uint32_t limit = 0;
};

uint32_t TopologyConstructor(Topology* This, LibCommand* plcp);
uint32_t GetTopologyInfo(Topology* This, LibCommand* plcp);
uint32_t VisitExpander(uint32_t ctrlId, Topology* This, uint32_t* end, uint32_t node, uint8_t port);
// The dispatcher's entry of 1/6.
uint32_t GetTopology(LibCommand* plcp);

uint8_t GetDeviceType(bool isPCIe, uint32_t typeField);
uint8_t DeviceInfoToProtocolByte(uint32_t deviceInfo);
uint8_t PhyInfoToProtocolByte(uint32_t flags);
uint16_t FindDeviceID(const Topology* This, uint64_t sasAddr);
uint8_t GetExpanderNumPhy(Topology* This, uint64_t sasAddr, uint8_t port);
uint32_t GetManagedSwitch(uint32_t ctrlId, Topology* This, uint64_t* sasAddr, uint16_t* slotCount);

// The bit of the controller port behind which a device handle sits.
uint32_t GetConnectedPortBitmap(uint32_t ctrlId, uint16_t devHandle, uint8_t* portBitmap);
