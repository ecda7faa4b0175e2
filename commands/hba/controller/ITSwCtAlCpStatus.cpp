// The "Status", "Supported Adapter Operations" and "HwCfg" sections of the
// HBA controller report: fields and capability bits of the controller
// information, one row each.
#include <cstdio>
#include <iterator>

#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"

using namespace hba_report;

namespace {

// The label doubles as the member name in the section, so each row needs a label of its own to
// keep its own member.
struct BitRow {
    const char* label;
    ZrFlag flag;
};

// Rows are addressed by position as well as walked: getAdapterOperations finds "Support PI" and
// the rows tied to it by index. A row added or removed above "Support PI" moves them and needs
// kSupportPiRow changed with it.
constexpr BitRow kAdapterOperations[] = {
    {"Alarm Control", zr_ctrl_info::alarmControl},
    {"Cluster Support", zr_ctrl_info::clusterSupport},
    {"Self Diagnostic", zr_ctrl_info::selfDiagnostics},
    {"Deny SCSI Passthrough", zr_ctrl_info::denyScsiPassthrough},
    {"Deny SMP Passthrough", zr_ctrl_info::denySmpPassthrough},
    {"Deny STP Passthrough", zr_ctrl_info::denyStpPassthrough},
    {"Support more than 8 Phys", zr_ctrl_info::moreThan8Phys},
    {"FW and Event Time in GMT", zr_ctrl_info::fwTimeInGmt},
    {"Support Enclosure Enumeration", zr_ctrl_info::enclosureEnumeration},
    {"Support Allowed Operations", zr_ctrl_info::allowedOpsValidation},
    {"Support Multipath", zr_ctrl_info::multipath},
    {"Support Security", zr_ctrl_info::securitySupported},
    {"Support Config Page Model", zr_ctrl_info::secondGeneration},
    {"Support the OCE without adding drives", zr_ctrl_info::expansionWithoutDrives},
    {"support EKM", zr_ctrl_info::ekmSupported},
    {"Snapshot Enabled", zr_ctrl_info::snapshotEnabled},
    {"Support PI", zr_ctrl_info::piSupported},
    // The three LDPI rows exist only beside "Support PI" "Yes".
    {"Support LDPI Type1", zr_ctrl_info::ldpiType1},
    {"Support LDPI Type2", zr_ctrl_info::ldpiType2},
    {"Support LDPI Type3", zr_ctrl_info::ldpiType3},
    {"Support Shield State", zr_ctrl_info::shieldState},
    {"Support Set Link Speed", zr_ctrl_info::linkSpeedSetting},
    {"Support JBOD", zr_ctrl_info::jbodSupported},
    {"Real Time Scheduler", zr_ctrl_info::realTimeScheduler},
    {"Support Reset Now", zr_ctrl_info::onlineFwUpdate},
    {"Support Emulated Drives", zr_ctrl_info::emulatedDrives},
    {"Support Secure Boot", zr_ctrl_info::secureBoot},
    {"Support Platform Security", zr_ctrl_info::platformSecurity},
    {"Support Package Stamp Mismatch Reporting", zr_ctrl_info::packageStampReporting},
    {"Support PSOC Update", zr_ctrl_info::psocUpdate},
    {"Support PSOC Part Information", zr_ctrl_info::psocPartValid},
    {"Support PSOC Version Information", zr_ctrl_info::psocVersionValid},
};
// Counted from 0: "Alarm Control" is row 0 and "Support PI" row 16, so the LDPI rows that depend
// on it are 17, 18 and 19.
constexpr size_t kSupportPiRow = 16;
constexpr size_t kLdpiRows = 3;

const char* yesNo(bool on) { return on ? "Yes" : "No"; }
const char* presence(bool on) { return on ? "Present" : "Absent"; }

// format must hold exactly one unsigned conversion. The longest text of the present callers, ten
// digits and a two-letter unit, fits the 32 bytes; snprintf would cut a longer one.
std::string sizeText(const char* format, unsigned value)
{
    char out[32];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

}  // namespace

// Reads the record afresh. On a failed read the status goes back to the caller and section is left
// untouched, so no row is ever built from a zeroed record.
int ITSwCtAlCp::getStatusInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    // A fixed text, not a field of the record: reaching this line means the controller answered
    // the read.
    section["Controller Status"] = text("OK");
    section["Memory Correctable Errors"] = number(info.memCorrectableErrorCount);
    section["Memory Uncorrectable Errors"] = number(info.memUncorrectableErrorCount);
    section["Bios was not detected during boot"] = text(yesNo(testFlag(info, zr_ctrl_info::biosNotDetected)));
    section["Controller has booted into safe mode"] = text(yesNo(testFlag(info, zr_ctrl_info::safeModeBoot)));
    section["Controller has booted into certificate provision mode"] =
        text(yesNo(testFlag(info, zr_ctrl_info::certificateProvision)));
    // The mismatch bit is shown only when the controller says it reports mismatches. Otherwise the
    // row is absent, which differs from a "No".
    if (testFlag(info, zr_ctrl_info::packageStampReporting))
        section["Package Stamp Mismatch"] = text(yesNo(testFlag(info, zr_ctrl_info::packageStampMismatch)));
    return 0;
}

int ITSwCtAlCp::getAdapterOperations(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    // Taken from the table's own row, so the test that hides the LDPI rows and the printed
    // "Support PI" value use the same flag.
    const bool pi = testFlag(info, kAdapterOperations[kSupportPiRow].flag);
    for (size_t i = 0; i < std::size(kAdapterOperations); ++i) {
        // Without PI support rows 17 to 19 are passed over and row 20, "Support Shield State", is
        // the next one written. Row 16 itself is kept and says "No".
        if (!pi && i > kSupportPiRow && i <= kSupportPiRow + kLdpiRows)
            continue;
        const BitRow& row = kAdapterOperations[i];
        section[row.label] = text(yesNo(testFlag(info, row.flag)));
    }
    return 0;
}

int ITSwCtAlCp::getHwConfig(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    // The field is read as at most two characters, with no need for a NUL inside it. The leading
    // space is part of the value, so an empty field gives a single space.
    section["ChipRevision"] = text(" " + textAt(info, offsetof(ZR_CTRL_INFO, chipRevision), 2));
    // A constant: no field of the record is consulted for it.
    section["BatteryFRU"] = text("N/A");
    section["Front End Port Count"] = number(info.frontEndPortCount);
    section["Backend Port Count"] = number(info.backEndPortCount);
    section["Serial Debugger"] = text(presence(testFlag(info, zr_ctrl_info::serialDebuggerPresent)));
    // The unit is only appended, never converted: an nvramSize of 32 becomes "32KB", while the
    // flash and memory sizes below are labelled as MB.
    section["NVRAM Size"] = text(sizeText("%uKB", info.nvramSize));
    section["Flash Size"] = text(sizeText("%uMB", info.flashSize));
    section["On Board Memory Size"] = text(sizeText("%uMB", info.memorySize));
    section["On Board Expander"] = text(presence(testFlag(info, zr_ctrl_info::expanderPresent)));
    section["Temperature Sensor for ROC"] =
        text(presence(testFlag(info, zr_ctrl_info::rocTempSensorPresent)));
    section["Temperature Sensor for Controller"] =
        text(presence(testFlag(info, zr_ctrl_info::ctrlTempSensorPresent)));
    section["Current Size of TierLyn (GB)"] = number(info.currentSscSize);
    section["Current Size of FW Cache (MB)"] = number(info.currentFwCacheSize);
    section["ROC temperature(Degree Celsius)"] = number(info.rocTemperature);
    return 0;
}
