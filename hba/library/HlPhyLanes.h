// The DCMD opcodes about a controller's PHYs, connectors, PCIe lanes and
// state that the library answers itself from MPI pages, the PHY loopback
// diagnostic, the SAS IO Unit Control request, and the ports' attached SAS
// addresses that discovery keeps.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrSasTopology.h"

struct HlController;

uint32_t GetPhyConnections(LibCommand* plcp);
// source: 0 the PHY count of Manufacturing Page 5, 1 of SAS IO Unit Page 0.
uint32_t GetSASPhyConnection(uint32_t ctrlId, ZR_SAS_PHY_CONNECTIONS* out, uint8_t source);
uint32_t GetControllerConnectorInfo(LibCommand* plcp);
uint32_t GetOOBStatus(LibCommand* plcp);
uint32_t GetCtrlPcieConfigLaneConnectionInfo(LibCommand* plcp);
// The lanes with an NVMe device or a switch, for the topology view.
uint32_t GetPCIeLaneConnection(uint32_t ctrlId, ZR_PCIE_LANE_CONNECTIONS* out);
// The reply (28 bytes) is copied when the request was delivered; its
// IOCStatus is the caller's to judge.
uint32_t DoIoUnitControlRequestResponse(uint8_t phy, uint32_t ctrlId, uint8_t operation, uint8_t* reply);
uint32_t StartPhyLoopbackTest(LibCommand* plcp);
uint32_t SetSASAddresses(HlController* ctrl);

// The controller states of the state DCMD.
constexpr uint32_t HL_CTRL_STATE_UNKNOWN = 0;
constexpr uint32_t HL_CTRL_STATE_NOT_READY = 11;
constexpr uint32_t HL_CTRL_STATE_OPERATIONAL = 12;
constexpr uint32_t HL_CTRL_STATE_SIZE = 4;
// The loopback answer: its summary bytes, then one result per PHY.
constexpr uint32_t HL_LOOPBACK_HEAD = sizeof(ZR_PHY_LOOPBACK_HEADER);
constexpr uint32_t HL_LOOPBACK_ENTRY = sizeof(ZR_PHY_LOOPBACK_RESULT);
constexpr uint32_t HL_LOOPBACK_MAX_SECONDS = 180;
