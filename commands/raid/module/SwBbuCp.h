// Shows the battery backup unit (/cx/bbu) or the DuraKeep cache-protection
// module (/cx/dk): the summary row, the status, capacity, design and
// properties tables, the modes, the learn schedule and a gas-gauge read.
// The controller summary and report embed the summary row through
// handleBbuShowInfo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/NXCliRootCp.h"
#include "records/mfi/ZrBbu.h"

class Adapter;
class KeyValueListHandle;

class SwBbuCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SwBbuCp() override = default;

    // The summary row into target; 34 or 1 when there is no module.
    int handleBbuShowInfo(CpController* controller, json::Object& target);

    int sendCmd(uint32_t opcode, void* buffer, CpController* controller);
    // The whole mode list in a new buffer of length bytes.
    int getBBUModeList(CpController* controller, std::unique_ptr<uint8_t[]>* list, uint32_t* length);
    int handleShowAvailableBbuModes(CpController* controller);
    void printBbuModes(const uint8_t* list, uint32_t length);
    int handleShowBbuLearn(CpController* controller);
    int handleGetBbuStatus(CpController* controller);
    int handleGetBbuCapacityInfo();
    int handleGetBbuDesignInfo();
    int handleGetBbuProperties();
    int handleGetGasGaugeEEPData(CpController* controller, CmdObject* cmd);

    void printBbuStatus(CpController* controller);
    void printBbuCapInfo();
    void printBbuDesignInfo();
    void printBbuProperties();
    int printGaugeEEPData(CpController* controller, CmdObject* cmd);
    // 1 when the mode list was read; the lines are filled when the current
    // mode is in it.
    int printBbuDesignMode(CpController* controller, std::string& modeLine, std::string& lifeLine);
    int getBbuGetOem(uint32_t* oem);

    void buildBbuRow(int status, const std::string& name, const std::string& value, const std::string& error);
    void buildBbuRowNum(int status, const std::string& name, long value, const std::string& error);

    static const char* const kStatusModelNames[6];
    static const char* const kSummaryModelNames[6];

private:
    // The failure row with name "-", printed at once with status.
    int report(int status, const std::string& message);
    void appendPropertyRow(const std::string& name, const std::string& value);
    void appendPropertyNumber(const std::string& name, long value);
    void appendErrorRow();
    void publish(const char* name);
    bool isDurakeepModule() const { return durakeep; }

    Adapter* adapter = nullptr;
    ZR_BBU_STATUS status{};
    ZR_BBU_DESIGN_INFO design{};
    ZR_BBU_CAPACITY_INFO capacity{};
    ZR_MFC_MFG_2 mfg2{};
    ZR_BBU_PROPERTIES properties{};
    ZR_BBU_MODULE_DATA page1{};
    ZR_BBU_MODULE_DATA page2{};
    bool designValid = true;
    bool capacityValid = true;
    bool mfgValid = true;
    bool propertiesValid = true;
    bool page1Valid = false;
    bool page2Valid = false;
    uint8_t controllerIndex = 0;
    uint32_t oem = 0;
    bool durakeep = false;
    json::Object errorRow;
    json::Object propertyRow;
    json::Array errorTable;
    json::Array propertyTable;
    std::string text;
    std::string message;
};
