// The system-level show commands, which name no controller: show ctrlcount,
// show (the host and one summary row per controller), show all (with the
// drives that need attention). The processor finds every controller itself
// and prints one document about the whole host.
#pragma once

#include <string>

#include "cli/NXCliRootCp.h"
#include "commands/common/DriveOrder.h"

class CpControllerMgmt;

class ShowSystemCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    ShowSystemCp() = default;
    ~ShowSystemCp() override;
    int process(CpController* controller, CmdObject* cmd) override;

    void getHeadline(json::Object& status);
    void PrintCtrlCount(uint8_t count);
    // The summary and the overview; each returns the status its block ends
    // with.
    int ShowSystemSummary(uint8_t count);
    int ShwSystemOverview(uint8_t count);
    int getBasicSystemInfo(uint8_t count, json::Object& host);
    int getHLITVersion(std::string& text);
    int getHLIR3Version(std::string& text);
    int GetBasicCtrlInfo(int kind, CpController* controller, json::Array& rows);
    int GetCtrlInfo(CpController* controller, json::Object& row);
    // The HBA row: never fails, a failed request leaves its fields zero.
    int GetITCtrlInfo(uint32_t family, CpController* controller, json::Object& row);
    int getITPciInfo(uint32_t family, uint32_t ctrlId, uint8_t* record);
    int GetNAPdInfo(json::Object& target);
    int getNAPdsOfController(CpController* controller, json::Array& rows);
    static std::string getSystemLegend();
    // The overview's drive order: a drive whose enclosure or slot cannot be
    // read compares equal.
    static int compareNaPdsByEnclSlot(DriveSortKey& a, DriveSortKey& b);

    // The row texts: "DS" of the three power-saving answers, "Hlth" of a
    // controller status (none for a status that is no health), "BBU" of a
    // battery state (none for a state without a text) and of the battery
    // status record's bits.
    static const char* spinDownText(bool unconfiguredOn, bool hotSpareOff, bool vdsSupported);
    static const char* healthText(int status);
    static const char* batteryStateText(uint32_t state);
    static const char* batteryBitsText(const uint8_t* record);

private:
    CpControllerMgmt* cpCtrlMgmt_ = nullptr;
    ArrayList<CpController*>* ctrlList_ = nullptr;
    PhysicalDevice* naPd_ = nullptr;
    bool raidMark = false;
};
