// The capabilities, scheduled-tasks and secure-boot sections of the
// controller report.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "base/ControllerTime.h"
#include "base/DebugLog.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/ShowAllRows.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrSchedules.h"

using show_all::text;
using show_all::yesNo;

namespace {

const char* allowed(uint8_t value) { return value != 0 ? "Allowed" : "Not Allowed"; }

// Items joined by ", ".
void appendItem(std::string& list, const char* item)
{
    if (!list.empty())
        list += ", ";
    list += item;
}

struct LevelItem {
    ZrFlag bit;
    const char* name;
};

constexpr LevelItem kDriveKinds[] = {
    {zr_ctrl_info::sasDrives, "SAS"},
    {zr_ctrl_info::sataDrives, "SATA"},
    {SHOW_ALL_INFO_BIT(adapterOperationExt, 0, 4), "NVMe"},
};

constexpr uint32_t kOemTwo = 2;
constexpr uint8_t kOemSasDisableByte = 2;

// The OEM names of the scheduled-tasks section, ids 1 to 10.
constexpr const char* kOemNames[] = {"Maker", "OEM-2", "OEM-3", "OEM-4", "OEM-5",
                                     "OEM-6", "OEM-7", "OEM-8", "OEM-9", "OEM-10"};

const char* oemName(uint32_t id)
{
    return id >= 1 && id <= std::size(kOemNames) ? kOemNames[id - 1] : "Unknown";
}

std::string hoursText(uint32_t seconds)
{
    char out[show_all::kScratchSize] = {};
    std::snprintf(out, sizeof out, "%u hrs", seconds / 3600);
    return out;
}

// A launch time to the hour, as the schedules keep it.
std::string launchText(const struct tm& at)
{
    char out[show_all::kScratchSize] = {};
    std::snprintf(out, sizeof out, "%02d/%02d/%02d, %02d:00:00", at.tm_mon + 1, at.tm_mday, at.tm_year + 1900,
                  at.tm_hour);
    return out;
}

uint32_t read32(const std::vector<uint8_t>& record, size_t offset)
{
    uint32_t value = 0;
    if (offset + sizeof value <= record.size())
        std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

constexpr show_all::FlagRow kSecureBootRows[] = {
    {"Secure Boot Enabled", zr_ctrl_info::secureBootEnabled},
    {"Controller in Soft Secure Mode", zr_ctrl_info::softSecureMode},
    {"Controller in Hard Secure Mode", zr_ctrl_info::hardSecureMode},
    {"Key Update Pending", zr_ctrl_info::keyUpdatePending},
};

}  // namespace

int AdapterDataMfi::getShowCapabilities(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowCapabilities");
    int rc = getMfcDataAndCtrlInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    // A failed OEM read counts as OEM 0 without SAS disabled.
    const uint8_t* oemRecord = nullptr;
    uint8_t oem = 0;
    uint8_t sasDisable = 0;
    if (getOemAnswer(&oemRecord) == 0) {
        oem = oemRecord[0];
        sasDisable = oemRecord[kOemSasDisableByte];
    }

    std::string drives;
    for (const LevelItem& kind : kDriveKinds)
        if (testFlag(info, kind.bit))
            appendItem(drives, kind.name);
    section["Supported Drives"] = text(drives.empty() ? "NONE" : drives);

    const ZR_MFC_DATA& mfc = *mfcData;
    std::string levels;
    if (testFlag(info, zr_ctrl_info::raid0))
        appendItem(levels, "RAID0");
    if (testFlag(info, zr_ctrl_info::raid1))
        appendItem(levels, mfc.treatR1EAsR10 == 0 && testFlag(info, zr_ctrl_info::prl11)
                               ? "RAID1(2 or more drives)"
                               : "RAID1");
    if (testFlag(info, zr_ctrl_info::raid5))
        appendItem(levels, "RAID5");
    if (testFlag(info, zr_ctrl_info::raid1e))
        appendItem(levels, "RAID1E");
    if (testFlag(info, zr_ctrl_info::raid6))
        appendItem(levels, "RAID6");
    if (!testFlag(info, zr_ctrl_info::noRaid00))
        appendItem(levels, "RAID00");
    if (testFlag(info, zr_ctrl_info::raid10))
        appendItem(levels, testFlag(info, zr_ctrl_info::prl11Spanned) ? "RAID10(2 or more drives per span)"
                                                                      : "RAID10");
    if (testFlag(info, zr_ctrl_info::raid50))
        appendItem(levels, "RAID50");
    if (testFlag(info, zr_ctrl_info::raid60))
        appendItem(levels, "RAID60");
    section["RAID Level Supported"] = text(levels);
    section[oem == kOemTwo ? "Enable SystemPD" : "Enable JBOD"] =
        text(yesNo(readZrField(info.properties, zr_ctlr_prop::jbod) != 0));

    rc = getMFCdata();
    if (rc != 0)
        return rc;
    section["Mix in Enclosure"] = text(allowed(mfc.allowMixInEnclosure));
    section["Mix of SAS/SATA of HDD type in VD"] = text(allowed(mfc.allowSasSataHddMixInLd));
    section["Mix of SAS/SATA of SSD type in VD"] = text(allowed(mfc.allowSasSataSsdMixInLd));
    section["Mix of SSD/HDD in VD"] = text(allowed(mfc.allowSsdHddMixInLd));
    section["SAS Disable"] = text(yesNo(sasDisable != 0));
    section["Max Arms Per VD"] = json::Signed(info.maxDrivesPerSpan);
    section["Max Spans Per VD"] = json::Signed(info.maxSpans);
    section["Max Arrays"] = json::Signed(info.maxArrays);
    section["Max VD per array"] = json::Signed(info.maxLdsPerArray);
    section["Max Number of VDs"] = json::Signed(info.maxLds);
    section["Max Parallel Commands"] = json::Signed(info.maxConcurrentCmds);
    section["Max SGE Count"] = json::Signed(info.maxSgeCount);
    char transfer[show_all::kScratchSize] = {};
    std::snprintf(transfer, sizeof transfer, "%u sectors", info.maxRequestSize);
    section["Max Data Transfer Size"] = text(transfer);
    section["Max Strips PerIO"] = json::Signed(info.maxStripsPerIo);
    section["Max Configurable TierLyn Size(GB)"] = json::Signed(info.maxConfigurableSscSize);
    section["Max Transportable DGs"] = json::Signed(info.transportReadySupport);
    section["Enable Snapdump"] = text(yesNo(readZrField(info.properties, zr_ctlr_prop::snapDump) != 0));
    section["Enable SCSI Unmap"] =
        text(yesNo(readZrField(info.properties, zr_ctlr_prop::unmapDisabled) == 0));
    section["Read cache bypass enabled for Parity RAID LDs"] =
        text(yesNo(readZrField(info.properties, zr_ctlr_prop::parityReadCacheBypass) != 0));
    debugLog(3, "Exiting AdapterDataMfi::getShowCapabilities retCode = %d", 0);
    section["FDE Drive Mix Support"] = text(yesNo(info, SHOW_ALL_INFO_BIT(adapterOperationExt, 1, 1)));
    return 0;
}

int AdapterDataMfi::getShowNextSchdTask(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowNextSchdTask");
    uint32_t oem = 0;
    int rc = getOem(&oem);
    if (rc != 0)
        return rc;
    struct tm ccStart {};
    rc = getCcSchedStartTime(&ccStart);
    if (rc != 0)
        return rc;
    uint32_t period = 0;
    getCcSchedExecDelay(&period);
    section["Consistency Check Reoccurrence"] =
        text(period == ZR_SCHED_CONTINUOUS ? "Continuous" : hoursText(period));
    uint8_t mode = 0;
    rc = getCcSchedMode(&mode);
    if (rc != 0)
        return rc;
    section["Next Consistency check launch"] = text(mode == 0 ? std::string("NA") : launchText(ccStart));

    rc = getPrProperties();
    if (rc != 0)
        return rc;
    const bool prExt = prProperties.size() == sizeof(ZR_PR_PROPERTIES_EXT);
    const uint32_t prNext = read32(prProperties, prExt ? offsetof(ZR_PR_PROPERTIES_EXT, nextStart)
                                                       : offsetof(ZR_PR_PROPERTIES, nextStart));
    const uint32_t prPeriod = read32(prProperties, prExt ? offsetof(ZR_PR_PROPERTIES_EXT, frequency)
                                                         : offsetof(ZR_PR_PROPERTIES, frequency));
    struct tm prStart {};
    controllerStampToTm(prNext, &prStart);
    section["Patrol Read Reoccurrence"] = text(prPeriod == ZR_SCHED_CONTINUOUS ? std::string("Continuous")
                                               : prPeriod == 0                 ? std::string("Unknown")
                                                                               : hoursText(prPeriod));
    section["Next Patrol Read launch"] = text(launchText(prStart));

    // The battery properties are fetched until a fetch succeeds.
    section["Battery learn Reoccurrence"] =
        text(getBBUProperties() == 0 ? hoursText(bbuProperties->autoLearnPeriod) : std::string("NA"));
    std::string nextLearn = "NA";
    if (getBBUProperties() == 0) {
        struct tm learn {};
        controllerStampToTm(bbuProperties->nextLearnTime, &learn);
        char out[show_all::kScratchSize] = {};
        std::snprintf(out, sizeof out, "%02d/%02d/%02d, %02d:%02d:%02d", learn.tm_mon + 1, learn.tm_mday,
                      learn.tm_year + 1900, learn.tm_hour, learn.tm_min, learn.tm_sec);
        nextLearn = out;
    }
    if (oem != kOemTwo)
        section["Next Battery Learn"] = text(nextLearn);
    section["OEMID"] = text(oemName(oem));
    debugLog(3, "Exiting AdapterDataMfi::getShowNextSchdTask retCode = %d", 0);
    return 0;
}

int AdapterDataMfi::getSecureBootDetails(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getSecureBootDetails");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    show_all::addFlagRows(section, info, std::begin(kSecureBootRows), std::end(kSecureBootRows));
    section["Remaining Secure Boot Key Slots"] = json::Signed(info.secureBootKeySlots);
    debugLog(3, "Exiting AdapterDataMfi::getSecureBootDetails retCode = %d", 0);
    return 0;
}
