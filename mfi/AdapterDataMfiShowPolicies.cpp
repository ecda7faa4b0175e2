// The policies, boot and defaults sections of the controller report, from
// the cached controller information, properties, manufacturing defaults and
// BIOS settings.
#include <cstdio>
#include <iterator>
#include <string>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/ShowAllRows.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrMfcData.h"

using show_all::text;
using show_all::yesNo;

namespace {

const char* onOff(bool on) { return on ? "On" : "Off"; }

// A byte's text: the entry of a matching code, else the fallback.
struct CodeText {
    int code;
    const char* text;
};

template <size_t N>
const char* codeText(const CodeText (&table)[N], int code, const char* fallback)
{
    for (const CodeText& entry : table)
        if (entry.code == code)
            return entry.text;
    return fallback;
}

constexpr CodeText kPolicyCoercion[] = {{1, "128MB"}, {2, "1GB"}};
constexpr CodeText kBackplane[] = {
    {1, "disable auto detect SGPIO"}, {2, "disable i2c SEP auto detect"}, {3, "disable both auto detect"}};
constexpr CodeText kSpinDown[] = {{1, "Internal Only"}, {2, "external only"}, {3, "all"}};
constexpr CodeText kWritePolicy[] = {{0, "WT"}, {2, "Adaptive"}};
constexpr CodeText kReadPolicy[] = {{0, "No Read Ahead"}, {2, "Adaptive"}};
constexpr CodeText kDefaultCoercion[] = {{1, "128 MB"}, {2, "1 GB"}};
constexpr CodeText kCertification[] = {{1, "Allow"}, {2, "Warn & Allow"}};
constexpr CodeText kSmartMode[] = {{1, "Disable"}, {2, "Mode 2"}};
constexpr CodeText kBreakMirror[] = {{0, "supported for all redundant RAID levels"},
                                     {1, "single span R1"},
                                     {2, "all R1 and R10 combinations"}};

// A manufacturing-default row that reads "Yes" only for the value 1.
struct OneRow {
    const char* name;
    const char* set3Name;
    uint8_t ZR_MFC_DATA::*member;
};

constexpr OneRow kDefaultsOneRows[] = {
    {"Expose Enclosure Devices", nullptr, &ZR_MFC_DATA::exposeEnclosureDevices},
    {"Maintain PD Fail History", "Maintain Drive Fail History", &ZR_MFC_DATA::maintainPdFailHistory},
    {"Zero Based Enclosure Enumeration", nullptr, &ZR_MFC_DATA::zeroBasedEnclosureEnumeration},
    {"Disable Puncturing", nullptr, &ZR_MFC_DATA::disablePuncturing},
    {"EnableLDBBM", nullptr, &ZR_MFC_DATA::enableLdBbm},
};
constexpr OneRow kDefaultsLedRows[] = {
    {"Enable LED Header", nullptr, &ZR_MFC_DATA::enableLedHeader},
    {"LED Show Drive Activity", nullptr, &ZR_MFC_DATA::ledShowsDriveActivity},
    {"Dirty LED Shows Drive Activity", nullptr, &ZR_MFC_DATA::dirtyLedShowsDriveActivity},
    {"EnableCrashDump", nullptr, &ZR_MFC_DATA::enableCrashDump},
    {"Disable Online Controller Reset", nullptr, &ZR_MFC_DATA::onlineCtrlResetDisabled},
    {"Treat Single span R1E as R10", nullptr, &ZR_MFC_DATA::treatR1EAsR10},
};

void addOneRows(json::Object& section, const ZR_MFC_DATA& mfc, const OneRow* begin, const OneRow* end,
                bool set3)
{
    for (const OneRow* row = begin; row != end; ++row)
        section[set3 && row->set3Name ? row->set3Name : row->name] = text(yesNo(mfc.*row->member == 1));
}

// Rate rows: the firmware's rate bit tells whether the row is shown.
struct RateRow {
    const char* name;
    uint8_t ZR_CTLR_PROP::*member;
    ZrFlag shown;
};

constexpr ZrFlag kReconRateBit = zr_ctrl_info::reconRateControl;
constexpr RateRow kRateRows[] = {
    {"Rebuild Rate", &ZR_CTLR_PROP::rebuildRate, zr_ctrl_info::rebuildRateControl},
    {"PR Rate", &ZR_CTLR_PROP::patrolReadRate, zr_ctrl_info::prRateControl},
    {"BGI Rate", &ZR_CTLR_PROP::bgiRate, zr_ctrl_info::bgiRateControl},
    {"Check Consistency Rate", &ZR_CTLR_PROP::ccRate, zr_ctrl_info::ccRateControl},
};
constexpr const char* kDefaultRate = "30%";

// The largest strip exponent whose size the row can print.
constexpr unsigned kMaxStripExponent = 31;

}  // namespace

std::string show_all::stripSizeText(uint8_t exponent)
{
    if (exponent == 0)
        return "512Bytes";
    if (exponent > kMaxStripExponent)
        return "Unknown";
    std::string out;
    formatSizeKB(uint64_t{1} << (exponent - 1), out);
    return out;
}

int AdapterDataMfi::getMfcDataAndCtrlInfo()
{
    int rc = getMFCdata();
    return rc != 0 ? rc : getCtlrInfo();
}

void AdapterDataMfi::addPolicyRow(const char* policy, const char* current, const char* defaultValue,
                                  json::Object& row)
{
    row["Policy"] = text(policy);
    row["Current"] = text(current);
    row["Default"] = text(defaultValue);
}

int AdapterDataMfi::getShowPolicies(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowPolicies");
    int rc = getCtlrInfo();
    if (rc == 0)
        rc = getZrCtlrProp();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const ZR_CTLR_PROP& prop = *ctlrProp;
    Resource* words = Resource::getInstance();
    json::Array table;
    json::Object row;
    char value[show_all::kScratchSize];
    char name[show_all::kScratchSize];
    auto add = [&](const char* policy, const char* defaultValue) {
        addPolicyRow(policy, value, defaultValue, row);
        table.Insert(row);
    };

    std::snprintf(value, sizeof value, "%d sec", prop.predFailPollInterval);
    add("Predictive Fail Poll Interval", "");
    std::snprintf(value, sizeof value, "%d", prop.intThrottleCount);
    add("Interrupt Throttle Active Count", "");
    std::snprintf(value, sizeof value, "%d us", prop.intThrottleTimeUs);
    add("Interrupt Throttle Completion", "");
    for (const RateRow& rate : kRateRows) {
        if (!testFlag(info, rate.shown))
            continue;
        std::snprintf(value, sizeof value, "%d %%", prop.*rate.member);
        add(rate.name, kDefaultRate);
    }
    if (testFlag(info, kReconRateBit)) {
        std::snprintf(name, sizeof name, "%s Rate", words->getWord(Resource::kReconObj));
        std::snprintf(value, sizeof value, "%d %%", prop.reconRate);
        add(name, kDefaultRate);
    }
    std::snprintf(value, sizeof value, "%ds", prop.cacheFlushInterval);
    add("Cache Flush Interval", "");
    if (testFlag(info, zr_ctrl_info::predFailTimeSetting)) {
        std::snprintf(value, sizeof value, "%d sec", info.smartPollIntervalDirectAttached);
        add("SmartPoll Interval for DirectAttached", "");
    }
    if (!table.Empty())
        section["Policies Table"] = table;

    section["Flush Time(Default)"] = text("4s");
    section["Drive Coercion Mode"] = text(codeText(kPolicyCoercion, prop.coercionMode, "none"));
    section["Auto Rebuild"] = text(onOff(prop.autoRbld == 0));
    section["Battery Warning"] = text(onOff(prop.batteryWarning == 0));
    section["ECC Bucket Size"] = json::Signed(prop.eccBucketSize);
    section["ECC Bucket Leak Rate (hrs)"] = json::Signed(prop.eccBucketLeakRate / 60);
    std::snprintf(name, sizeof name, "Restore %s on Insertion", words->getWord(Resource::kObjSpare));
    section[name] = text(onOff(prop.restoreHotSpareOnInsert != 0));
    section["Expose Enclosure Devices"] = text(onOff(prop.exposeEnclDevices != 0));
    section[commandSettings().ctrlMode3 ? "Maintain Drive Fail History" : "Maintain PD Fail History"] =
        text(onOff(prop.maintainPdFailHistory != 0));
    section["Reorder Host Requests"] = text(onOff(prop.reserved27 == 0));
    section["Auto detect BackPlane"] = text(codeText(kBackplane, prop.autoDetectBackplane, "SGPIO/i2c SEP"));
    section["Load Balance Mode"] = text(prop.loadBalanceMode == 0 ? "Auto" : "None");

    rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    section["Security Key Assigned"] = text(onOff(testFlag(info, zr_ctrl_info::lockKeyAssigned)));
    section["Disable Online Controller Reset"] =
        text(onOff(readZrField(&prop, zr_ctlr_prop::onlineCtrlReset)));
    section["Use drive activity for locate"] =
        text(onOff(readZrField(&prop, zr_ctlr_prop::diskActivityForLocate)));
    debugLog(3, "Exiting AdapterDataMfi::getShowPolicies retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getShowBoot(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowBoot");
    int rc = getMfcDataAndCtrlInfo();
    if (rc != 0)
        return rc;
    const ZR_MFC_DATA& mfc = *mfcData;
    section["BIOS Enumerate VDs"] = json::Signed(mfc.biosEnumerateLds);
    rc = getBIOSData();
    if (rc != 0)
        return rc;
    const ZR_BIOS_DATA& bios = *biosData;
    section["Stop BIOS on Error"] = text(onOff(bios.bootErrorMode == 0));
    section["Delay during POST"] = json::Signed(mfc.postDelay);
    section["Spin Down Mode"] = text(codeText(kSpinDown, mfc.spinDownMode, "None"));
    section["Enable Ctrl-R"] = text(yesNo(mfc.ctrlRDisabled == 0));
    section["Enable Pavisor"] = text(yesNo(mfc.pavisorEnabled != 0));
    section["Enable PreBoot CLI"] = text(yesNo(mfc.prebootCliDisabled == 0));
    section["Enable BIOS"] = text(yesNo(bios.biosDisabled == 0));
    rc = getZrCtlrProp();
    if (rc != 0)
        return rc;
    const ZR_CTLR_PROP& prop = *ctlrProp;
    section["Max Drives to Spinup at One Time"] = json::Signed(prop.spinupDriveCount);
    section["Maximum number of direct attached drives to spin up in 1 min"] =
        json::Signed(ctrlInfo->pdSpinUpPerMinute);
    section["Delay Among Spinup Groups (sec)"] = json::Signed(prop.spinupDelay);
    section["Allow Boot with Preserved Cache"] =
        text(onOff(readZrField(&prop, zr_ctlr_prop::bootWithPinnedCache)));
    debugLog(3, "Exiting AdapterDataMfi::getShowBoot retCode = %d", 0);
    return 0;
}

int AdapterDataMfi::getShowDefaults(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowDefaults");
    int rc = getMfcDataAndCtrlInfo();
    if (rc != 0)
        return rc;
    const ZR_MFC_DATA& mfc = *mfcData;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const bool set3 = commandSettings().ctrlMode3;
    section["Phy Polarity"] = json::Signed(mfc.phyPolarity);
    section["Phy PolaritySplit"] = json::Signed(mfc.phyPolaritySplit);
    section["Strip Size"] = text(show_all::stripSizeText(mfc.defaultStripSize));
    section["Write Policy"] = text(codeText(kWritePolicy, mfc.defaultWritePolicy, "WB"));
    section["Read Policy"] = text(codeText(kReadPolicy, mfc.defaultReadPolicy, "RA"));
    section["Cache When BBU Bad"] = text(onOff(mfc.defaultWriteCacheBadBbu != 0));
    section["Cached IO"] = text(onOff(mfc.defaultIoPolicy != 0));
    rc = getZrCtlrProp();
    if (rc != 0)
        return rc;
    const ZR_CTLR_PROP& prop = *ctlrProp;

    const char* powerSave = "Controller Defined";
    switch (prop.defaultLdPsPolicy) {
    case 1:
    case 5:
        powerSave = "Automatic";
        break;
    case 2:
        powerSave = "Maximum with caching";
        break;
    case 6:
        powerSave =
            testFlag(info, zr_ctrl_info::maxPowerSaveWithCache) ? "Maximum without caching" : "Maximum";
        break;
    case 255:
        powerSave = "None";
        break;
    default:
        break;
    }
    section["VD PowerSave Policy"] = text(powerSave);
    section["Default spin down time (mins)"] = json::Signed(prop.spinDownTime);
    section["Coercion Mode"] = text(codeText(kDefaultCoercion, mfc.coercionMode, "None"));
    const uint8_t zcr = mfc.zcrConfig;
    section["ZCR Config"] = text(zcr == 1 ? "RADIOS" : zcr >= 16 && zcr <= 31 ? "IDSEL" : "Unknown");
    section["Max Chained Enclosures"] = json::Signed(mfc.maxChainedEnclosures);
    section[set3 ? "Direct Drive Mapping" : "Direct PD Mapping"] = text(yesNo(mfc.directPdMapping == 1));
    char name[show_all::kScratchSize] = {};
    std::snprintf(name, sizeof name, "Restore %s on Insertion",
                  Resource::getInstance()->getWord(Resource::kObjSpare));
    section[name] = text(yesNo(mfc.restoreHotSpareOnInsertion == 1));
    addOneRows(section, mfc, std::begin(kDefaultsOneRows), std::end(kDefaultsOneRows), set3);
    section["DisableHII"] = text(yesNo(readZrField(&mfc, zr_mfc_data::hiiDisabled) != 0));
    section["Un-Certified Hard Disk Drives"] =
        text(codeText(kCertification, mfc.certificationPolicy, "Block"));
    section["SMART Mode"] = text(codeText(kSmartMode, mfc.smartMode, "Mode 6"));
    addOneRows(section, mfc, std::begin(kDefaultsLedRows), std::end(kDefaultsLedRows), set3);
    section["Power Saving option"] = text(mfc.powerSaving == 0xFF ? "Disabled" : "Enabled");
    section[set3 ? "Serial Log In Flash" : "TTY Log In Flash"] =
        text(yesNo(readZrField(&mfc, zr_mfc_data::ttyLogInFlash) != 0));
    section["Auto Enhanced Import"] = text(yesNo(readZrField(&mfc, zr_mfc_data::autoEnhancedImport) != 0));
    const int mirror = static_cast<int>(readZrField(&mfc, zr_mfc_data::breakMirrorSupport));
    section["BreakMirror RAID Support"] =
        text(!testFlag(info, zr_ctrl_info::breakMirror) ? "No" : codeText(kBreakMirror, mirror, "N/A"));
    section["Disable Join Mirror"] = text(yesNo(readZrField(&mfc, zr_mfc_data::noJoinMirror) != 0));
    section["Enable Shield State"] = text(yesNo(readZrField(&mfc, zr_mfc_data::shieldState) != 0));
    char detect[show_all::kScratchSize] = {};
    std::snprintf(detect, sizeof detect, "%d sec", mfc.cmeDetectTime == 0 ? 60 : mfc.cmeDetectTime);
    section["Time taken to detect CME"] = text(detect);
    debugLog(3, "Exiting AdapterDataMfi::getShowDefaults retCode = %d", 0);
    return 0;
}
