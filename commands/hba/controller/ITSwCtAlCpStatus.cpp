// The "Status", "Supported Adapter Operations" and "HwCfg" sections of the
// HBA controller report: fields and capability bits of the controller
// information, one row each.
#include <cstdio>
#include <iterator>

#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"

using namespace hba_report;

namespace {

struct BitRow {
    const char* label;
    uint16_t byte;
    uint8_t bit;
};

constexpr BitRow kAdapterOperations[] = {
    {"Alarm Control", 1504, 5},
    {"Cluster Support", 1504, 6},
    {"Self Diagnostic", 1505, 4},
    {"Deny SCSI Passthrough", 1505, 7},
    {"Deny SMP Passthrough", 1506, 0},
    {"Deny STP Passthrough", 1506, 1},
    {"Support more than 8 Phys", 1506, 2},
    {"FW and Event Time in GMT", 1506, 3},
    {"Support Enclosure Enumeration", 1506, 5},
    {"Support Allowed Operations", 1506, 6},
    {"Support Multipath", 1507, 0},
    {"Support Security", 1507, 2},
    {"Support Config Page Model", 1507, 3},
    {"Support the OCE without adding drives", 1507, 4},
    {"support EKM", 1507, 5},
    {"Snapshot Enabled", 1507, 6},
    {"Support PI", 1956, 0},
    // The three LDPI rows exist only beside "Support PI" "Yes".
    {"Support LDPI Type1", 1956, 1},
    {"Support LDPI Type2", 1956, 2},
    {"Support LDPI Type3", 1956, 3},
    {"Support Shield State", 1956, 5},
    {"Support Set Link Speed", 1957, 1},
    {"Support JBOD", 1957, 3},
    {"Real Time Scheduler", 1957, 7},
    {"Support Reset Now", 1958, 0},
    {"Support Emulated Drives", 1958, 1},
    {"Support Secure Boot", 2121, 4},
    {"Support Platform Security", 2123, 6},
    {"Support Package Stamp Mismatch Reporting", 2124, 2},
    {"Support PSOC Update", 2121, 3},
    {"Support PSOC Part Information", 2125, 5},
    {"Support PSOC Version Information", 2125, 2},
};
constexpr size_t kSupportPiRow = 16;
constexpr size_t kLdpiRows = 3;

const char* yesNo(bool on) { return on ? "Yes" : "No"; }
const char* presence(bool on) { return on ? "Present" : "Absent"; }

std::string sizeText(const char* format, unsigned value)
{
    char out[32];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

}  // namespace

int ITSwCtAlCp::getStatusInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    section["Controller Status"] = text("OK");
    section["Memory Correctable Errors"] = number(info.memCorrectableErrorCount);
    section["Memory Uncorrectable Errors"] = number(info.memUncorrectableErrorCount);
    section["Bios was not detected during boot"] = text(yesNo(bitAt(info, 1528, 4)));
    section["Controller has booted into safe mode"] = text(yesNo(bitAt(info, 1529, 2)));
    section["Controller has booted into certificate provision mode"] = text(yesNo(bitAt(info, 2381, 1)));
    if (bitAt(info, 2124, 2))
        section["Package Stamp Mismatch"] = text(yesNo(bitAt(info, 2381, 2)));
    return 0;
}

int ITSwCtAlCp::getAdapterOperations(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    const bool pi =
        bitAt(info, kAdapterOperations[kSupportPiRow].byte, kAdapterOperations[kSupportPiRow].bit);
    for (size_t i = 0; i < std::size(kAdapterOperations); ++i) {
        if (!pi && i > kSupportPiRow && i <= kSupportPiRow + kLdpiRows)
            continue;
        const BitRow& row = kAdapterOperations[i];
        section[row.label] = text(yesNo(bitAt(info, row.byte, row.bit)));
    }
    return 0;
}

int ITSwCtAlCp::getHwConfig(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    section["ChipRevision"] = text(" " + textAt(info, offsetof(ZR_CTRL_INFO, chipRevision), 2));
    section["BatteryFRU"] = text("N/A");
    section["Front End Port Count"] = number(info.frontEndPortCount);
    section["Backend Port Count"] = number(info.backEndPortCount);
    section["Serial Debugger"] = text(presence(bitAt(info, 1456, 3)));
    section["NVRAM Size"] = text(sizeText("%uKB", info.nvramSize));
    section["Flash Size"] = text(sizeText("%uMB", info.flashSize));
    section["On Board Memory Size"] = text(sizeText("%uMB", info.memorySize));
    section["On Board Expander"] = text(presence(bitAt(info, 1456, 7)));
    section["Temperature Sensor for ROC"] = text(presence(bitAt(info, 1457, 2)));
    section["Temperature Sensor for Controller"] = text(presence(bitAt(info, 1457, 3)));
    section["Current Size of TierLyn (GB)"] = number(info.currentSscSize);
    section["Current Size of FW Cache (MB)"] = number(info.currentFwCacheSize);
    section["ROC temperature(Degree Celsius)"] = number(info.rocTemperature);
    return 0;
}
