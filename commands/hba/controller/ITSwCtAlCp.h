// The controller report of HBAs: /cx show all fills "Response Data" section
// by section from the HBA library; a failing section leaves its status row
// (the latest failure's only) and the report goes on with the next.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "commands/hba/common/HbaDriveTable.h"

class ITSwCtAlCp : public NXCliRootCp {
public:
    ITSwCtAlCp();
    ~ITSwCtAlCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // Section builders: 0, or the status of the request that failed.
    int getBasicInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getVersionInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getBusInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getPendingImagesInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getStatusInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getAdapterOperations(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getHwConfig(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getPolicies(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getBootInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getDefaultsInfo(uint8_t family, uint32_t ctrlId, json::Object& section);
    int getCapabilities(uint8_t family, uint32_t ctrlId, json::Object& section);
    // Adds "Enclosure Information" to target when there is an enclosure.
    int getEnclosureInfo(uint8_t family, uint32_t ctrlId, json::Object& target);
    int getDriveInfo(uint8_t family, uint32_t ctrlId, json::Object& drives, CpController* controller);
    // The drive list's entries ordered by enclosure, then slot.
    int buildSortedPdList(const uint8_t* list);

    // The PCI and driver information requests (112 bytes each). A failed
    // driver request prints its code; the PCI request prints nothing, its
    // section reports it.
    int getPciInfo(uint8_t family, uint32_t ctrlId, uint8_t* buffer);
    int getDriverInfo(uint8_t family, uint32_t ctrlId, uint8_t* buffer);

    // Operations kept with the report that no command calls.
    int getPhysicalDrives(uint8_t family, uint32_t ctrlId);
    int hlGetPdInfo(uint8_t family, uint32_t ctrlId, uint16_t deviceId, json::Object& row,
                    uint8_t* enclosure);
    int getPdProgress(uint8_t family, uint32_t ctrlId, uint16_t deviceId, uint8_t* buffer);
    int hlGetCtrlType(uint8_t family, uint32_t ctrlId, uint8_t* buffer);
    int hlGetAlarmState(uint8_t family, uint32_t ctrlId, uint8_t* buffer);
    static std::string modeCodeToKeyword(uint8_t code);

    const std::vector<HbaDriveEntry>& sortedDrives() const { return sortedPds; }
    bool hasDriveInformation() const { return driveInfoFound != 0; }

private:
    // One failure: its row replaces the detailed status.
    void fail(int status, const std::string& text);

    std::vector<HbaDriveEntry> sortedPds;
    uint8_t driveInfoFound = 0;
    uint8_t ctrlNumber = 0;
    int lastFailure = 0;
};

// One row of the "Policies Table".
void addPolicyRow(const std::string& policy, const std::string& current, const std::string& byDefault,
                  json::Object& row);
// A drive power-saving policy code as its short text.
std::string ds3PolicyText(uint8_t code);
std::string pdListLegend();
// The local-time seconds of 2000-01-01 00:00:00, and the daylight-saving
// shift of that date in seconds.
std::time_t getEpoch2000();
std::time_t getDstOffset();
