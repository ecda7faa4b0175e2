// The status, high-availability and hardware sections of the controller
// report.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "mfi/NvCacheFlash.h"
#include "mfi/ShowAllRows.h"
#include "model/ModelTypes.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPersonality.h"

using show_all::text;
using show_all::yesNo;

namespace {

struct StatusName {
    int code;
    const char* text;
};

constexpr StatusName kControllerStatus[] = {
    {kControllerStatusOptimal, "Optimal"},    {kControllerStatusNeedsAttention, "Needs Attention"},
    {kControllerStatusSafeMode, "Safe-Mode"}, {kControllerStatusCertProvision, "Certificate provision Mode"},
    {kControllerStatusFailed, "Failed"},
};

const char* controllerStatusText(int code)
{
    for (const StatusName& entry : kControllerStatus)
        if (entry.code == code)
            return entry.text;
    return "Unknown";
}

// The status rows after the personality of the battery: one bit each.
constexpr show_all::FlagRow kStatusFlags[] = {
    {"Lock Key Assigned", zr_ctrl_info::lockKeyAssigned},
    {"Failed to get lock key on bootup", zr_ctrl_info::lockKeyFailed},
    {"Lock key has not been backed up", zr_ctrl_info::lockKeyNotBackedUp},
    {"Bios was not detected during boot", zr_ctrl_info::biosNotDetected},
    {"Controller must be rebooted to complete security operation", zr_ctrl_info::rebootForSecurity},
    {"A rollback operation is in progress", zr_ctrl_info::rollbackInProgress},
    {"SSC Policy is WB", zr_ctrl_info::sscPolicyWriteBack},
    {"Controller has booted into safe mode", zr_ctrl_info::safeModeBoot},
    {"Controller shutdown required", zr_ctrl_info::shutdownRequired},
    {"Controller has booted into certificate provision mode", zr_ctrl_info::certificateProvision},
};

// Personality words by bit; the JBOD word has its OEM 2 form.
constexpr const char* kPersonalityWords[] = {"RAID-Mode ", "HBA-Mode ", "SDS-Mode ", "JBOD-Mode "};
constexpr const char* kPersonalityWordOem2 = "eHBA-MODE";
constexpr uint32_t kOemTwo = 2;

// The reasons a peer is incompatible, in the order they are listed.
constexpr show_all::FlagRow kIncompatibleReasons[] = {
    {"Hardware Incompatible", zr_ctrl_info::peerHwIncompatible},
    {"FW Level Mismatch", zr_ctrl_info::peerFwMismatch},
    {"Controller Property Mismatch", zr_ctrl_info::peerPropsMismatch},
    {"Cluster is Passive", zr_ctrl_info::clusterPassive},
    {"Security key mismatch between controllers", zr_ctrl_info::peerKeyMismatch},
};

// Bytes up to 0x0F show with a leading 0, 0xFF shows nothing.
std::string domainIdText(const uint8_t (&id)[16])
{
    std::string out;
    for (uint8_t byte : id) {
        if (byte == 0xFF)
            continue;
        char piece[4];
        std::snprintf(piece, sizeof piece, byte <= 0x0F ? "0%x" : "%x", byte);
        out += piece;
    }
    return out;
}

// Alarm states by code; a failed read is "Unknown", a state outside the
// table keeps the first text.
constexpr const char* kAlarmStates[] = {"Disable", "On", "Silent", "Absent"};

std::string presence(const ZR_CTRL_INFO& info, ZrFlag flag)
{
    return testFlag(info, flag) ? "Present" : "Absent";
}

// The hardware rows that tell only whether a part is fitted.
constexpr show_all::FlagRow kFittedParts[] = {
    {"TPM", zr_ctrl_info::tpmPresent},
    {"On Board Expander", zr_ctrl_info::expanderPresent},
    {"Temperature Sensor for ROC", zr_ctrl_info::rocTempSensorPresent},
    {"Temperature Sensor for Controller", zr_ctrl_info::ctrlTempSensorPresent},
    {"Upgradable CPLD", zr_ctrl_info::upgradableCpld},
    {"Upgradable PSOC", zr_ctrl_info::upgradablePsoc},
};

}  // namespace

int AdapterDataMfi::getShowStatus(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowStatus");
    RaidManager* manager = RaidManager::getInstance(controller);
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    uint32_t oem = 0;
    getOem(&oem);
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const bool set3 = commandSettings().ctrlMode3;

    section["Controller Status"] =
        text(controllerStatusText(manager ? manager->getControllerStatus() : kControllerStatusUnknown));
    section["Memory Correctable Errors"] = json::Signed(info.memCorrectableErrorCount);
    section["Memory Uncorrectable Errors"] = json::Signed(info.memUncorrectableErrorCount);
    section["ECC Bucket Count"] = json::Signed(info.eccBucketCount);
    section["Any Offline VD Cache Preserved"] = text(yesNo(info, zr_ctrl_info::preservedCache));
    char name[show_all::kScratchSize] = {};
    std::snprintf(name, sizeof name, "%s Status", Resource::getInstance()->getWord(Resource::kObjBbu));
    if (getBatteryInfo() == 0)
        section[name] = json::Signed(static_cast<long>(bbuStatus->fwStatus));
    else
        section[name] = text("NA");
    section["PD Firmware Download in progress"] = text(yesNo(info, zr_ctrl_info::pdFwDownloadInProgress));
    section[set3 ? "Support Drive Firmware Download" : "Support PD Firmware Download"] = text("Yes");
    show_all::addFlagRows(section, info, std::begin(kStatusFlags), std::end(kStatusFlags));

    rc = 0;
    if (readZrField(&info, mfi_fields::personalityChangeSupport) != 0) {
        ZR_PERSONALITY_INFO personality{};
        rc = getPersonality(reinterpret_cast<uint8_t*>(&personality));
        if (rc == 0) {
            std::string words;
            for (unsigned bit = 0; bit < std::size(kPersonalityWords); ++bit)
                if (personality.current >> bit & 1)
                    words += bit == 3 && oem == kOemTwo ? kPersonalityWordOem2 : kPersonalityWords[bit];
            section["Current Personality"] = text(words);
        }
    }
    debugLog(3, "Exiting AdapterDataMfi::getShowStatus retcode = %d", rc);
    return rc;
}

int AdapterDataMfi::getShowClusterInfo(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowClusterInfo");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const uint8_t nodes = info.maxHaNodes;
    section["Topology Type"] = text(nodes > 1 ? "Server Storage Cluster" : "None");
    if (nodes > 1) {
        section["Domain Id"] = text(domainIdText(info.haDomainId));
        const bool present = testFlag(info, zr_ctrl_info::peerPresent);
        const bool incompatible = testFlag(info, zr_ctrl_info::peerIncompatible);
        section["Peer Controller Status"] = text(present && incompatible ? "Incompatible"
                                                 : present               ? "Active"
                                                                         : "Inactive");
        section["Maximum Controller Nodes"] = json::Signed(nodes);
        if (testFlag(info, zr_ctrl_info::exclusiveLdNotSupported)) {
            if (testFlag(info, zr_ctrl_info::autoBalance))
                section["ConfigAutoBalance"] = text(
                    readZrField(info.properties, zr_ctlr_prop::configAutoBalance) ? "Enable" : "Disable");
            else
                section["Configuration Auto Balance"] = text("Not supported");
        }
        json::Array reasons;
        json::Object entry;
        for (const show_all::FlagRow& reason : kIncompatibleReasons) {
            if (!testFlag(info, reason.flag))
                continue;
            entry["Details"] = text(reason.name);
            reasons.Insert(entry);
        }
        if (reasons.Empty())
            section["Incompatible Details"] = text("None");
        else
            section["Incompatible Details"] = reasons;
    }
    section["Cluster Permitted"] = text(nodes != 0 ? "Yes" : "No");
    section["Cluster Active"] = text(info.clusterActive != 0 ? "Yes" : "No");
    debugLog(3, "Exiting AdapterDataMfi::getShowClusterInfo retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getShowHwConfig(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowHwConfig");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const bool set3 = commandSettings().ctrlMode3;
    const bool battery = testFlag(info, zr_ctrl_info::bbuPresent);
    char value[show_all::kScratchSize] = {};

    std::snprintf(value, sizeof value, " %.2s", info.chipRevision);
    section["ChipRevision"] = text(printableText(value, sizeof value));
    std::string fru = "N/A";
    if (testFlag(info, zr_ctrl_info::bbuFruReadable)) {
        char record[32] = {};
        if (sendDcmd(controller, ZR_DCMD_MFC_MFG_2_GET, DcmdMailbox::zero(), record, sizeof record,
                     sizeof record) == 0 &&
            record[0] != 0)
            fru = printableText(record, sizeof record);
    }
    section["BatteryFRU"] = text(fru);
    section["Front End Port Count"] = json::Signed(info.frontEndPortCount);
    section["Backend Port Count"] = json::Signed(info.backEndPortCount);
    if (set3) {
        bool fitted = battery && getBatteryInfo() == 0 && (bbuStatus->fwStatus & ZR_BBU_PACK_MISSING) == 0;
        section["Energy Pack"] = text(fitted ? "Present" : "Absent");
    } else {
        section["BBU"] = text(battery ? "Present" : "Absent");
    }
    uint8_t alarm = 1;
    const bool alarmRead = getalarmState(&alarm) == 0;
    section["Alarm"] = text(!alarmRead                        ? "Unknown"
                            : alarm < std::size(kAlarmStates) ? kAlarmStates[alarm]
                                                              : "On");
    section["Serial Debugger"] = text(presence(info, zr_ctrl_info::serialDebuggerPresent));
    std::snprintf(value, sizeof value, "%dKB", info.nvramSize);
    section["NVRAM Size"] = text(value);
    std::snprintf(value, sizeof value, "%dMB", info.flashSize);
    section["Flash Size"] = text(value);
    std::snprintf(value, sizeof value, "%dMB", info.memorySize);
    section["On Board Memory Size"] = text(value);

    uint64_t badBlocks = 0;
    uint64_t flashKiB = 0;
    std::string flash = "NA";
    if (adpFlashErase(&badBlocks, false, &flashKiB) == 0 && battery)
        flash = formatNvCacheFlashSize(flashKiB);
    section["DuraKeep Flash Size"] = text(flash);
    for (const show_all::FlagRow& part : kFittedParts)
        section[part.name] = text(presence(info, part.flag));

    uint64_t sscBlocks = 0;
    getCurrentConfigSSCSize(&sscBlocks);
    if (sscBlocks == 0) {
        section["Current Size of TierLyn (GB)"] = json::Signed(info.currentSscSize);
    } else {
        std::string size;
        formatSizeKB(sscBlocks / 2, size);
        section["Current Size of TierLyn (GB)"] = text(size);
    }
    section["Current Size of FW Cache (MB)"] = json::Signed(info.currentFwCacheSize);
    if (testFlag(info, zr_ctrl_info::rocTempSensorPresent))
        section["ROC temperature(Degree Celsius)"] = json::Signed(info.rocTemperature);
    if (testFlag(info, zr_ctrl_info::ctrlTempSensorPresent))
        section["Ctrl temperature(Degree Celsius)"] = json::Signed(info.ctrlTemperature);
    debugLog(3, "Exiting AdapterDataMfi::getShowHwConfig");
    return 0;
}
