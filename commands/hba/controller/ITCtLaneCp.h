// /cx/lnx show on an HBA: the PCIe lanes from the lane connection table,
// each with the device PCIe IO unit page 0 attaches to it and that device's
// PCIe device page 0.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "records/mfi/ZrSasTopology.h"

class ITCtLaneCp : public NXCliRootCp {
public:
    // The device columns of a lane row, "-" where no device page tells them.
    struct DeviceTexts {
        std::string phyId = "-", devHandle = "-", port = "-", dirad = "-", dtype = "-", abs = "-",
                    access = "-";
    };

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    int handleShowCommand(CpController* controller, CmdObject* cmd);
    static std::string mapSpeed(uint8_t speeds);
    // connection is the lane's entry of the lane connection table.
    void addLaneRow(uint32_t lane, const ZR_PCIE_LANE_CONNECTION& connection, const DeviceTexts& device);
    void addLaneStatusRow(int status, uint32_t lane, const std::string& message);

    const json::Object& lastLaneRow() const { return laneRow; }
    void setExtendedLaneData(bool on) { extendedLaneData = on; }
    // The device columns from a PCIe device page 0 of size bytes, for a lane
    // of the given device type; "-" unless a switch or an NVMe device whose
    // page holds the fields.
    static DeviceTexts deviceTexts(uint8_t deviceType, uint16_t handle, const uint8_t* page, uint16_t size);

private:
    uint8_t ctrlNumber = 0;
    json::Object statusRow;
    json::Object laneRow;
    json::Array statusRows;
    json::Array laneRows;
    bool pcieSupported = false;
    bool allLanes = false;
    bool invalidLane = false;
    bool extendedLaneData = false;
};
