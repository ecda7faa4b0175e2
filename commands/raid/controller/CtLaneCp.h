// The PCIe lanes of a controller: the lane table the firmware reports, and
// the link speed of chosen lanes, which takes effect after a reboot.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Adapter;
struct ZR_PCIE_LANE_CONNECTION;

class CtLaneCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CtLaneCp() override = default;

    // The speeds of a mask, "2.5,5,8,16" order; empty for none.
    static std::string mapSpeed(uint8_t mask);
    // A typed speed with one digit after the point ("8" "8.0", "2.50"
    // "2.5"), or "Not_Valid" for a second digit that is not 0.
    static std::string normaliseSpeed(const std::string& typed);
    // The set request's speed bit of a normalised speed; 0 for none.
    static uint8_t speedBit(const std::string& speed);
    static void laneRow(unsigned number, const ZR_PCIE_LANE_CONNECTION& lane, bool extended,
                        json::Object& row);

private:
    int handleShowCommand(CpController* controller, CmdObject* cmd);
    int handleSetCommand(CpController* controller, CmdObject* cmd);
    int fetchAdapter(CpController* controller);
    int sendMfiSetCmd(uint32_t opcode, void* data, uint8_t lane, uint8_t speed, CpController* controller);

    Adapter* adapter = nullptr;
    uint8_t number = 0;
    json::Array statusRows;
    json::Array resultRows;
    bool allLanes = false;
    bool failure = false;
    std::string speedText;
};
