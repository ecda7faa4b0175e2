// The supported-operation sections of the controller report and its key
// management section: "Yes" or "No" from the capability bits of the
// controller information, row by row from their tables.
#include <cstdio>
#include <iterator>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/ShowAllRows.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtrlInfoFields.h"

using show_all::text;
using show_all::yesNo;

namespace {

#define AO(index, bit) SHOW_ALL_INFO_BIT(adapterOperations, index, bit)
#define AO2(index, bit) SHOW_ALL_INFO_BIT(adapterOperations2, index, bit)
#define AO3(index, bit) SHOW_ALL_INFO_BIT(adapterOperations3, index, bit)
#define AO4(index, bit) SHOW_ALL_INFO_BIT(adapterOperations4, index, bit)
#define EXT(index, bit) SHOW_ALL_INFO_BIT(adapterOperationExt, index, bit)
#define LDO(index, bit) SHOW_ALL_INFO_BIT(ldOperations, index, bit)
#define PDO(index, bit) SHOW_ALL_INFO_BIT(pdOperations, index, bit)

// How a row of the adapter operations is named and valued.
enum class OpName : uint8_t {
    kPlain,
    kRate,     // "%s Rate": the terminology word with OEM 3, else "Reconstruct"
    kBattery,  // the battery word itself
    kSpare,    // the format with the spare word
    kSpare2,   // the format with the second spare word
    kJbod,     // "Support SystemPD" with OEM 2
};

enum class OpValue : uint8_t {
    kBit,
    kBattery,    // "Yes" with battery hardware, else "NA"
    kClearBit,   // "No" when the bit is set
    kYes,        // always "Yes"
    kChunkSize,  // "%d KB" of the chunk-size byte
    kModeMask,   // "No" when the bit of the download-mode byte is set
};

struct OpRow {
    const char* name;
    OpName naming;
    OpValue value;
    // The bit the value reads; for kModeMask the bit of the mode byte.
    ZrFlag bit;
    // The row is present only when this bit is set.
    bool conditional;
    ZrFlag condition;
};

constexpr ZrFlag kNone{0, 0};

constexpr OpRow plain(const char* name, ZrFlag bit)
{
    return {name, OpName::kPlain, OpValue::kBit, bit, false, kNone};
}
constexpr OpRow named(const char* name, OpName naming, ZrFlag bit)
{
    return {name, naming, OpValue::kBit, bit, false, kNone};
}
constexpr OpRow when(const char* name, OpValue value, ZrFlag bit, ZrFlag condition)
{
    return {name, OpName::kPlain, value, bit, true, condition};
}

constexpr ZrFlag kPi = AO2(0, 0);
constexpr ZrFlag kSnapdump = EXT(1, 0);
constexpr ZrFlag kModeInfo = EXT(6, 2);

constexpr OpRow kAdapterOperations[] = {
    plain("Rebuild Rate", AO(0, 0)),
    plain("CC Rate", AO(0, 1)),
    plain("BGI Rate ", AO(0, 2)),
    named("%s Rate", OpName::kRate, AO(0, 3)),
    plain("Patrol Read Rate", AO(0, 4)),
    plain("Alarm Control", AO(0, 5)),
    plain("Cluster Support", AO(0, 6)),
    {"", OpName::kBattery, OpValue::kBattery, kNone, false, kNone},
    plain("Spanning", AO(1, 0)),
    named("Dedicated %s", OpName::kSpare, AO(1, 1)),
    named("Revertible %ss", OpName::kSpare, AO(1, 2)),
    plain("Foreign Config Import", AO(1, 3)),
    plain("Self Diagnostic", AO(1, 4)),
    plain("Allow Mixed Redundancy on Array", AO(1, 5)),
    named("Global %ss", OpName::kSpare, AO(1, 6)),
    plain("Deny SCSI Passthrough", AO(1, 7)),
    plain("Deny SMP Passthrough", AO(2, 0)),
    plain("Deny STP Passthrough", AO(2, 1)),
    plain("Support more than 8 Phys", AO(2, 2)),
    plain("FW and Event Time in GMT", AO(2, 3)),
    plain("Support Enhanced Foreign Import", AO(2, 4)),
    plain("Support Enclosure Enumeration", AO(2, 5)),
    plain("Support Allowed Operations", AO(2, 6)),
    plain("Abort CC on Error", AO(2, 7)),
    plain("Support Multipath", AO(3, 0)),
    plain("Support Odd & Even Drive count in RAID1E", AO(3, 1)),
    plain("Support Security", AO(3, 2)),
    plain("Support Config Page Model", AO(3, 3)),
    plain("Support the OCE without adding drives", AO(3, 4)),
    plain("Support EKM", AO(3, 5)),
    plain("Snapshot Enabled", AO(3, 6)),
    plain("Support PI", kPi),
    when("Support LDPI Type1", OpValue::kBit, AO2(0, 1), kPi),
    when("Support LDPI Type2", OpValue::kBit, AO2(0, 2), kPi),
    when("Support LDPI Type3", OpValue::kBit, AO2(0, 3), kPi),
    plain("Support Ld BBM Info", AO2(0, 4)),
    plain("Support Shield State", AO2(0, 5)),
    plain("Block SSD Write Disk Cache Change", AO2(0, 6)),
    plain("Support Suspend Resume BG ops", AO2(0, 7)),
    plain("Support Emergency Spares", AO2(1, 0)),
    plain("Support Set Link Speed", AO2(1, 1)),
    named("Support JBOD", OpName::kJbod, AO2(1, 3)),
    plain("Support Perf Tuning", AO2(1, 5)),
    plain("Support SSD PatrolRead", AO2(1, 6)),
    plain("Real Time Scheduler", AO2(1, 7)),
    plain("Support Reset Now", AO2(2, 0)),
    plain("Support Emulated Drives", AO2(2, 1)),
    plain("Headless Mode", AO2(2, 2)),
    named("Dedicated %ss Limited", OpName::kSpare2, AO2(2, 3)),
    plain("Point In Time Progress", AO2(2, 5)),
    plain("Extended LD", AO3(0, 5)),
    plain("Support Uneven span ", AO2(2, 4)),
    plain("Support Config Auto Balance", AO2(3, 0)),
    plain("Support Maintenance Mode", AO2(3, 5)),
    plain("Support Diagnostic results", AO2(3, 6)),
    plain("Support Ext Enclosure", AO2(3, 4)),
    plain("Support Sesmonitoring", AO3(2, 0)),
    plain("Support SecurityonJBOD", AO3(2, 2)),
    plain("Support ForceFlash", AO3(1, 7)),
    plain("Support DisableImmediateIO", AO3(0, 3)),
    plain("Support LargeIOSupport", AO3(3, 6)),
    plain("Support DrvActivityLEDSetting", AO3(1, 5)),
    plain("Support FlushWriteVerify", AO3(3, 3)),
    plain("Support CPLDUpdate", AO3(2, 5)),
    plain("Support ForceTo512e", AO3(1, 2)),
    plain("Support discardCacheDuringLDDelete", AO3(2, 3)),
    plain("Support JBOD Write cache", AO3(2, 6)),
    plain("Support Large QD Support", AO3(3, 4)),
    plain("Support Ctrl Info Extended", AO4(0, 0)),
    plain("Support AES Encryption Algorithm", AO4(0, 2)),
    plain("Support Encrypted MFC", AO4(0, 3)),
    plain("Support Snapdump", kSnapdump),
    plain("Support Force Personality Change", EXT(1, 2)),
    plain("Support Dual Fw Image", AO4(1, 1)),
    plain("Support PSOC Update", EXT(1, 3)),
    plain("Support Secure Boot", EXT(1, 4)),
    plain("Support Debug Queue", AO3(1, 0)),
    plain("Support Least Latency Mode", EXT(1, 7)),
    plain("Support OnDemand Snapdump", EXT(1, 5)),
    plain("Support Clear Snapdump", EXT(1, 6)),
    when("Support FW Triggered Snapdump", OpValue::kClearBit, EXT(2, 4), kSnapdump),
    plain("Support PHY current speed", EXT(3, 0)),
    plain("Support Lane current speed", EXT(3, 1)),
    plain("Support NVMe Width", EXT(3, 2)),
    plain("Support Lane DeviceType", EXT(3, 3)),
    plain("Support Extended Drive performance Monitoring", EXT(3, 4)),
    plain("Support NVMe Repair", EXT(3, 5)),
    plain("Support Platform Security", EXT(3, 6)),
    plain("Support None Mode Params", EXT(3, 7)),
    plain("Support Extended Controller Property", EXT(4, 3)),
    plain("Support Smart Poll Interval for DirectAttached", EXT(4, 1)),
    plain("Support Write Journal Pinning", EXT(4, 5)),
    plain("Support SMP Passthru with Port Number", EXT(4, 4)),
    plain("Support SnapDump Preboot Trace Buffer Toggle", EXT(4, 0)),
    plain("Support Parity Read Cache Bypass", EXT(4, 7)),
    plain("Support NVMe Init Error Device ConnectorIndex", EXT(4, 6)),
    plain("Support VolatileKey", EXT(5, 4)),
    plain("Support PSOC Part Information", EXT(5, 5)),
    plain("Support Slow array threshold calculation", EXT(5, 6)),
    plain("Support PCIe Reference Clock override", EXT(5, 7)),
    when("Support Target ID Reuse", OpValue::kYes, kNone, EXT(6, 0)),
    plain("Support PCIe PERST override", EXT(6, 1)),
    plain("Support Drive FW Download Mask", kModeInfo),
    when("Support Drive FW Download Mode-5", OpValue::kModeMask, zr_ctrl_info::pdFwMode5Unsupported,
         kModeInfo),
    when("Support Drive FW Download Mode-7", OpValue::kModeMask, zr_ctrl_info::pdFwMode7Unsupported,
         kModeInfo),
    when("Support Drive FW Download Mode-E", OpValue::kModeMask, zr_ctrl_info::pdFwModeEUnsupported,
         kModeInfo),
    when("Supported Drive FW Download Chunk Size", OpValue::kChunkSize, kNone, EXT(6, 3)),
    plain("Support Start of day PL log capture", EXT(6, 4)),
    plain("Support Drive Unrecovered Medium Error Count", EXT(6, 5)),
};
static_assert(std::size(kAdapterOperations) == 109);

constexpr show_all::FlagRow kPdOperations[] = {
    {"Force Online", PDO(0, 0)},
    {"Force Offline", PDO(0, 1)},
    {"Force Rebuild", PDO(0, 2)},
    {"Deny Force Failed", PDO(0, 3)},
    {"Deny Force Good/Bad", PDO(0, 4)},
    {"Deny Missing Replace", PDO(0, 5)},
    {"Deny Clear", PDO(0, 6)},
    {"Deny Locate", PDO(0, 7)},
    {"Support Power State", PDO(1, 0)},
    {"Set Power State For Cfg", PDO(1, 1)},
    {"Support T10 Power State", PDO(1, 2)},
    {"Support Temperature", PDO(1, 3)},
    {"NCQ", PDO(1, 6)},
    {"Support Max Rate SATA", PDO(1, 7)},
    {"Support Degraded Media", PDO(2, 0)},
    {"Support Parallel FW Update", PDO(2, 1)},
    {"Support Drive Crypto Erase", PDO(2, 2)},
    {"Support SSD Wear Gauge", PDO(2, 4)},
    {"Support Sanitize", PDO(2, 3)},
    {"Support Extended Sanitize", PDO(2, 6)},
};
static_assert(std::size(kPdOperations) == 20);

// The sixth row is named by the terminology word and stands apart.
constexpr show_all::FlagRow kVdOperationsHead[] = {
    {"Read Policy", LDO(0, 0)},   {"Write Policy", LDO(0, 1)},      {"IO Policy", LDO(0, 2)},
    {"Access Policy", LDO(0, 3)}, {"Disk Cache Policy", LDO(0, 4)},
};
constexpr ZrFlag kVdReconstruction = LDO(0, 5);
constexpr show_all::FlagRow kVdOperationsTail[] = {
    {"Deny Locate", LDO(0, 6)},
    {"Deny CC", LDO(0, 7)},
    {"Allow Ctrl Encryption", LDO(1, 0)},
    {"Enable LDBBM", LDO(1, 1)},
    {"Support Rapidor", LDO(1, 2)},
    {"Performance Metrics", LDO(1, 3)},
    {"Power Savings", LDO(1, 4)},
    {"Support Powersave Max With Cache", LDO(1, 5)},
    {"Support Breakmirror", LDO(1, 6)},
    {"Support SSC WriteBack", LDO(1, 7)},
    {"Support SSC Association", LDO(2, 0)},
    {"Support VD Hide", LDO(2, 5)},
    {"Support VD Cachebypass", AO3(2, 1)},
    {"Support VD discardCacheDuringLDDelete", AO3(2, 3)},
    {"Support VD Scsi Unmap", LDO(2, 4)},
};
static_assert(std::size(kVdOperationsHead) + 1 + std::size(kVdOperationsTail) == 21);

constexpr uint32_t kOemTwo = 2;
constexpr uint32_t kOemThree = 3;
// The lock-key binding of a key server.
constexpr uint8_t kBindingKeyServer = 4;
constexpr uint8_t kBootAgentBits = 0x11;

}  // namespace

int AdapterDataMfi::getShowSupportedAdpOperations(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowSupportedAdpOperations");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    uint32_t oem = 0;
    rc = getOem(&oem);
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    Resource* words = Resource::getInstance();
    char scratch[show_all::kScratchSize];
    for (const OpRow& row : kAdapterOperations) {
        if (row.conditional && !testFlag(info, row.condition))
            continue;
        std::fill(std::begin(scratch), std::end(scratch), '\0');
        const char* name = row.name;
        switch (row.naming) {
        case OpName::kPlain:
            break;
        case OpName::kRate:
            std::snprintf(scratch, sizeof scratch, row.name,
                          oem == kOemThree ? words->getWord(Resource::kReconObj) : "Reconstruct");
            name = scratch;
            break;
        case OpName::kBattery:
            name = words->getWord(Resource::kObjBbu);
            break;
        case OpName::kSpare:
        case OpName::kSpare2:
            std::snprintf(
                scratch, sizeof scratch, row.name,
                words->getWord(row.naming == OpName::kSpare ? Resource::kObjSpare : Resource::kObjSpare2));
            name = scratch;
            break;
        case OpName::kJbod:
            name = oem == kOemTwo ? "Support SystemPD" : row.name;
            break;
        }
        std::string value;
        switch (row.value) {
        case OpValue::kBit:
            value = yesNo(info, row.bit);
            break;
        case OpValue::kBattery:
            value = isBatteryHWPresent() ? "Yes" : "NA";
            break;
        case OpValue::kClearBit:
        case OpValue::kModeMask:
            value = testFlag(info, row.bit) ? "No" : "Yes";
            break;
        case OpValue::kYes:
            value = "Yes";
            break;
        case OpValue::kChunkSize: {
            char size[show_all::kScratchSize] = {};
            std::snprintf(size, sizeof size, "%u KB", unsigned{info.pdFwDownloadChunkSize});
            value = size;
            break;
        }
        }
        section[name] = text(value);
    }
    return 0;
}

int AdapterDataMfi::getShowSupportedPDOperations(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowSupportedPDOperations");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    show_all::addFlagRows(section, *ctrlInfo, std::begin(kPdOperations), std::end(kPdOperations));
    debugLog(3, "Exiting AdapterDataMfi::getShowSupportedPDOperations retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getShowSupportedVDOperations(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowSupportedVDOperations");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    show_all::addFlagRows(section, info, std::begin(kVdOperationsHead), std::end(kVdOperationsHead));
    section[Resource::getInstance()->getWord(Resource::kReconObj)] = text(yesNo(info, kVdReconstruction));
    show_all::addFlagRows(section, info, std::begin(kVdOperationsTail), std::end(kVdOperationsTail));
    debugLog(3, "Exiting AdapterDataMfi::getShowSupportedVDOperations retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getSecureEKMSDetails(json::Object& section)
{
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const bool capable = testFlag(info, zr_ctrl_info::ekmSupported);
    section["Capability"] = text(capable ? "Supported" : "Not Supported");
    if (!capable)
        return 0;
    rc = getBIOSData();
    if (rc != 0)
        return rc;
    const uint8_t status = biosData->ekmStatus;
    section["Boot Agent"] = text((status & kBootAgentBits) != 0 ? "Available" : "Not Available");
    section["Configured"] = text(yesNo(info.lockKeyBinding == kBindingKeyServer));
    debugLog(3, "Exiting AdapterDataMfi::getSecureEKMSDetails retcode = %d %lx", 0,
             static_cast<unsigned long>(status));
    return 0;
}
