// Shows the SAS PHYs of a RAID controller (link rates, attached devices,
// ports, optionally their error counters) and sets their maximum link rate.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "json/Json.h"
#include "records/mfi/ZrSasTopology.h"

class Adapter;
class Controller;
struct MpiSasPhyPage1;

class CtPhyCp : public NXCliRootCp {
public:
    CtPhyCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~CtPhyCp() override = default;

    // A typed link speed as "N.D": "3" gives "3.0", "1.50" "1.5"; a second
    // decimal digit other than 0, or nothing after the point, "Not_Valid".
    static std::string normaliseLinkSpeed(const std::string& typed);
    // The code a normalised speed sends, or -1 for one not in the table.
    static int linkSpeedCode(const std::string& normalised);
    // The text of a link rate code (negotiated: 0xFF is "N/A").
    static std::string linkRateText(uint32_t code, bool negotiated);
    // What is attached to a PHY, by its entry's info word.
    static std::string deviceTypeText(uint32_t info);
    static std::string getPhyInfoLegend();
    static std::string getPhyErrCntLegend();

private:
    int handleShowCommand(CpController* controller, CmdObject* cmd);
    int handleSetCommand(CpController* controller, CmdObject* cmd);
    int sendMfiCmd(uint32_t opcode, void* buffer, Controller* controller);
    int sendMfiSetCmd(uint32_t opcode, void* buffer, uint8_t byte0, uint8_t byte1, Controller* controller);
    // The adapter, or the block printed and its status in *rc.
    Adapter* openAdapter(CpController* controller, int* rc);
    // The PHYs to visit: all of them or the typed numbers, each checked
    // (invalid-PHY rows for the failing ones). 0, or the block's status.
    int selectPhys(Adapter* adapter, KeyValueListHandle& options, uint32_t* count);
    // The j-th PHY to visit, or false to skip it.
    bool phyAt(KeyValueListHandle& options, uint32_t j, uint32_t* phy) const;
    uint32_t recordPhyCount() const;

    void addPhyInfoRow(uint32_t phy, const std::string& linkSpeed, const std::string& maxSpeed);
    void addPhyErrCntRow(int status, uint32_t phy, const std::string& message, const MpiSasPhyPage1* page);
    void addPhyStatusRow(int status, uint32_t phy, const std::string& message);
    void addSetResultRow(int status, uint32_t phy, const std::string& linkSpeed, const std::string& message);

    ZR_SAS_PHY_CONNECTIONS phyConnections{};
    Adapter* adapter = nullptr;
    uint8_t ctrlNumber = 0;
    json::Object statusRow;
    json::Object infoRow;
    json::Array statusRows;
    json::Array infoRows;
    std::string message;
    uint8_t allPhys = 0;
    uint8_t showAll = 0;
    uint8_t invalidPhy = 0;
    uint32_t phyCount = 0;
    uint32_t phyNumber = 0;
    std::string linkSpeedText;
    uint8_t secondGeneration = 0;
};
