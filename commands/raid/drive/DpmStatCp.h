// The drive performance monitor: starts and stops it, clears its statistics
// and shows them per drive (running averages, extended counters, the
// commands that took longest, the response-time histogram).
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "json/Json.h"
#include "records/mfi/ZrDpm.h"

class PhysicalDevice;

// A controller time: seconds since 2000-01-01 00:00:00.
struct DpmTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

const char* getDpmExtLegend();
const char* getDpmRaLegend();

class DpmStatCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~DpmStatCp() override = default;

    int displayDpmEXTData(PhysicalDevice* pd, json::Object& row);
    int displayDpmRAData(PhysicalDevice* pd, uint32_t timeBase, json::Object& row);
    int displayDpmLCTData(PhysicalDevice* pd, uint32_t timeBase, uint16_t count, json::Array& rows);
    int displayDpmHISTData(PhysicalDevice* pd, const ZR_DPM_BIN* bins, json::Array& rows);
    static int InterpretTimeFormat(uint32_t seconds, DpmTime* time);
    // The microseconds between two ticks at the time base; 0 without one.
    static uint64_t responseTime(uint64_t startTick, uint64_t endTick, uint32_t timeBase);
    // The "Response Time" text of histogram bin i (1 to 99).
    static std::string binText(const ZR_DPM_BIN* bins, unsigned i);

private:
    void addDpmMethodRow(int code, const std::string& method, const std::string& message);
    // "EID:Slt" and "DID" of a drive's row.
    void driveColumns(PhysicalDevice* pd, json::Object& row);

    uint8_t ctrlNumber = 0;
    json::Array failureRows;
    json::Array dpmRows;
    bool extLegend = false;
    bool raLegend = false;
};
