// The support log of a RAID controller (/cx show aliLog): a plain-text report
// of the host, the controller's summary, its drives, virtual drives and event
// log and its terminal log, printed piece by piece through the message
// printer, so that a logfile option appends it to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrPdInfo.h"

class RaidManager;
class System;

class SwAliLogCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SwAliLogCp() override = default;

    // The host-fact lines, each empty when the host cannot tell.
    static std::string osVersionLine(System& system, const char* label);
    // The hardware query's output, run once for both of its lines; empty
    // when the host has no such program.
    static std::string hardwareQuery(System& system);
    static std::string memoryLine(const std::string& query);
    static std::string processorLine(const std::string& query);
    static std::string driverLines(System& system);
    // The first line of a query's output that holds the needle (in any
    // case when anyCase), without its line end; false when none does.
    static bool queryLine(const std::string& output, const char* needle, bool anyCase, std::string* line);
    static std::string dateTimeLine(const std::tm& local);

    // The event time text of a time stamp into a buffer of size bytes.
    static int formatEventTime(uint32_t stamp, char* out, size_t size);
    static bool isLeapYear(int year);
    // One event's line, its sequence number given.
    static std::string eventLine(uint32_t sequence, const ZR_EVT_RECORD& event);
    static std::string raidLevelList(uint8_t low, uint8_t high);
    static std::string domainIdText(const uint8_t* id, size_t size);
    static std::string boardText(const ZR_CTRL_INFO& info);
    static std::string deviceInterfaceText(const ZR_CTRL_INFO& info);
    // Blocks in megabytes by the drive's block size (0 and 512 alike).
    static uint64_t blocksToMb(uint64_t blocks, uint16_t blockSize);
    static unsigned progressPercent(uint16_t progress);
    // The defect count of a READ DEFECT DATA header.
    static unsigned defectCount(const uint8_t* header);
    // The drive lines of one array: present drives' ids, 16 a line.
    static std::string deviceIdLines(const std::vector<uint16_t>& ids);

private:
    int print(CpController* controller, uint8_t number);
    void printHostFacts();
    void printSummary();
    void printHighAvailability();
    void printProperties();
    void printBattery();
    void printTermLog(CpController* controller, uint8_t number);

    int PrintPDInfo(CpController* controller, uint8_t number);
    void printDrive(CpController* controller, const _ZR_PD_INFO& info, uint8_t number, bool expander);
    int SCSIReadDefect(CpController* controller, uint16_t deviceId, uint8_t number);
    int PrintLDInfo(CpController* controller, uint8_t number);
    int PrintLDDataReduSpaceInfo(const ZR_LD_INFO& info, uint16_t blockSize);
    int PrintPdInLdInfo(CpController* controller, uint8_t targetId);
    int PrintEventDetails(CpController* controller, uint8_t number);

    RaidManager* manager = nullptr;
    ZR_CTRL_INFO ctrlInfo = {};
    ZR_BBU_STATUS bbuStatus = {};
    ZR_BBU_DESIGN_INFO bbuDesign = {};
};
