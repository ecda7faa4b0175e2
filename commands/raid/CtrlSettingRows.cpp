/*
 * Maps a grammar token to the setting it shows: each row of one constant table holds the label,
 * the support condition, the reader that asks the adapter, the form of the value text and the
 * wording of a failure. The readers share one signature, so the width of the adapter's own getter
 * stays hidden behind a uint32_t answer. A caller gets a row from find, calls the row's reader,
 * and hands the answer with the row's form to valueText. The table is constant, so lookups share
 * no changing state.
 */
#include "commands/raid/CtrlSettingRows.h"

#include <cstdio>

#include "grammar/Tokens.h"
#include "model/Adapter.h"

namespace ctrl_setting {

namespace {

// Reads an answer of any width into the table's common one; the answer is
// left alone on failure.
template <typename T, int (Adapter::*Get)(T*)>
int readAs(Adapter& adapter, uint32_t& answer)
{
    // The getter writes to a variable of its own width, which is then widened. Passing the
    // uint32_t straight to a uint8_t getter would not compile, and with a cast it would fill just
    // one of the four bytes.
    T value = 0;
    int rc = (adapter.*Get)(&value);
    if (rc == 0)
        answer = value;
    return rc;
}

int readLimitSata(Adapter& adapter, uint32_t& answer)
{
    return readAs<uint8_t, &Adapter::getLimitMaxRateSATA3G>(adapter, answer);
}

// getDPMCfg takes a second output argument, so it does not fit the getter signature of readAs and
// needs this wrapper. Null is passed for that second output, and answer stays untouched unless the
// call returns 0.
int readDpm(Adapter& adapter, uint32_t& answer)
{
    uint8_t state = 0;
    int rc = adapter.getDPMCfg(&state, nullptr);
    if (rc == 0)
        answer = state;
    return rc;
}

// Fills a match slot that a form does not use. The text beside it is null in these forms, and
// valueText tests that text before it compares, so this value never selects anything.
constexpr int64_t kNone = -1;
// The members are the printf format, the first value and its text, the second value and its text,
// and the text for other values. With a format the rest is ignored: 30 becomes "30%".
constexpr ValueText kPercent{"%u%%", kNone, nullptr, kNone, nullptr, nullptr};
constexpr ValueText kNumber{"%u", kNone, nullptr, kNone, nullptr, nullptr};
constexpr ValueText kSecondsLong{"%u second(s)", kNone, nullptr, kNone, nullptr, nullptr};
constexpr ValueText kSec{"%u sec", kNone, nullptr, kNone, nullptr, nullptr};
constexpr ValueText kMin{"%u min", kNone, nullptr, kNone, nullptr, nullptr};
// Only 1 reads as ON here, while kSetOn below takes any non-zero answer as ON. An answer of 2 is
// therefore "OFF" in this form and "ON" in the next, so the two are not interchangeable.
constexpr ValueText kOneOn{nullptr, 1, "ON", kNone, nullptr, "OFF"};
constexpr ValueText kSetOn{nullptr, 0, "OFF", kNone, nullptr, "ON"};
// A disable bit in the feature's sense.
constexpr ValueText kZeroOn{nullptr, 0, "ON", kNone, nullptr, "OFF"};
// The Cache Flush row and the Cache By Pass row read the same getter, getCacheBypassState, through
// different forms: an answer of 1 gives "Disabled" in this one and "OFF" in kZeroOn.
constexpr ValueText kCacheFlush{nullptr, 1, "Disabled", kNone, nullptr, "Enabled"};
// Both known values are spelled out, so an answer such as 2 gives an empty text and not a wrong
// state.
constexpr ValueText kLoadBalance{nullptr, 0, "ON", 1, "OFF", ""};
constexpr ValueText kAutoRebuild{nullptr, 1, "OFF", kNone, nullptr, "ON"};
// 0 is "Disabled" and 2 is "1GB"; every other answer, 1 as well as 3, falls through to "128MB".
constexpr ValueText kCoercion{nullptr, 0, "Disabled", 2, "1GB", "128MB"};

// Placeholder for rows whose support condition is not kInfoBit; the kInfoBit rows name a real flag
// here.
constexpr ZrFlag kNoBit{0, 0};
// The cache-flush row keeps its own code, which no show form produces.
constexpr int kCacheFlushCode = 204;

// Each macro yields the address of a readAs instance for one getter. The width in the name has to
// match the getter's parameter type, otherwise the template argument does not compile. They are
// undefined again after the table.
#define R8(op) (&readAs<uint8_t, &Adapter::op>)
#define R16(op) (&readAs<uint16_t, &Adapter::op>)
#define R32(op) (&readAs<uint32_t, &Adapter::op>)

using S = Support;
using F = Failure;

// Row order matters where a token repeats: TOKEN_ENBL_GHSP has three adjacent rows, find returns
// the first, and the closing flag is true on the rows that are followed by another of the same
// token. Some labels and failure texts contain %s and have to be filled in before printing. The
// unsupported text can be null even on a row with a support bit (JBOD), and so can the failure
// text (DPM).
const Setting kSettings[] = {
    {cur::TOKEN_BGIRATE, "BGI Rate", S::kAlways, kNoBit, nullptr, R8(getbgiRate), kPercent, F::kFixed,
     "getbgiRate failed", false},
    {cur::TOKEN_RECONRATE, "%s", S::kAlways, kNoBit, nullptr, R8(getreconRate), kPercent, F::kNamed,
     "get%s failed", false},
    {cur::TOKEN_SPINUPDRVCNT, "Spin Up Drive Count", S::kAlways, kNoBit, nullptr, R8(getspinupDriveCount),
     kNumber, F::kFixed, "getSpinupDriveCount failed", false},
    {cur::TOKEN_SPINUPDELAY, "Spin Up Delay", S::kAlways, kNoBit, nullptr, R8(getspinupDelay), kSecondsLong,
     F::kFixed, "getspinupDelay failed", false},
    {kCacheFlushCode, "Cache Flush", S::kAlways, kNoBit, nullptr, R32(getCacheBypassState), kCacheFlush,
     F::kFixed, "getCacheBypassState failed", false},
    {cur::TOKEN_ECCBUCKETSIZE, "EccBucketSize", S::kAlways, kNoBit, nullptr, R8(getEccBucketSize), kNumber,
     F::kFixed, "getEccBucketSize failed", false},
    {cur::TOKEN_ECCBUCKETLEAKRATE, "EccBucketLeakRate", S::kAlways, kNoBit, nullptr,
     R16(getEccBucketLeakRate), kMin, F::kFixed, "getEccBucketLeakRate failed", false},
    {cur::TOKEN_ABORTCCONERROR, "AbortCCOnError", S::kAlways, kNoBit, nullptr, R8(getAbortCCOnError), kOneOn,
     F::kFixed, "getAbortCCOnError failed", false},
    {cur::TOKEN_ALLOWBOOTWITHPINNEDCACHE, "Boot With Pinned Cache", S::kAlways, kNoBit, nullptr,
     R8(getBootWithPinnedCacheState), kOneOn, F::kFixed, "getBootWithPinnedCacheState failed", false},
    {cur::TOKEN_LOADBALANCE, "Load Balance", S::kAlways, kNoBit, nullptr, R32(getLoadBalanceState),
     kLoadBalance, F::kFixed, "getLoadBalanceState failed", false},
    {cur::TOKEN_USEFDEONLYENCRYPT, "Use FDE Only Encrypt", S::kAlways, kNoBit, nullptr,
     R32(getUseFDEOnlyEncrypt), kOneOn, F::kFixed, "getUseFDEOnlyEncrypt failed", false},
    {cur::TOKEN_REBUILDRATE, "Rebuildrate", S::kAlways, kNoBit, nullptr, R8(getRebuildRate), kPercent,
     F::kFixed, "getRebuildRate failed", false},
    {cur::TOKEN_PATROLREADRATE, "Patrol Read Rate", S::kAlways, kNoBit, nullptr, R8(getpatrolReadRate),
     kPercent, F::kFixed, "Failed to get Patrol Read Rate", false},
    {cur::TOKEN_LIMIT_SATA_3G, "LimitMaxRateSATAto3G", S::kLimitSata, kNoBit,
     "Controller does not support LimitMaxRateSATAto3G", &readLimitSata, kSetOn, F::kFixed,
     "get LimitMaxRateSATAto3G failed", false},
    {cur::TOKEN_CCRATE, "CC Rate", S::kAlways, kNoBit, nullptr, R8(getccRate), kPercent, F::kFixed,
     "getccRate failed", false},
    {cur::TOKEN_DPM, "DPM", S::kInfoBit, zr_ctrl_info::dpmSupported, "DPM Feature is not supported", &readDpm,
     kSetOn, F::kDescription, nullptr, false},
    {cur::TOKEN_SGPIOFORCE, "SGPIOFORCE", S::kAlways, kNoBit, nullptr, R8(getForceSGPIO), kSetOn, F::kFixed,
     "SGPIOFORCE failed", false},
    {cur::TOKEN_AUTOREBUILD, "AutoRebuild", S::kAlways, kNoBit, nullptr, R8(getautoRbldState), kAutoRebuild,
     F::kFixed, "getautoRbldState failed", false},
    {cur::TOKEN_ENBL_GHSP, "EmergencySmarter", S::kInfoBit, zr_ctrl_info::emergencySpares,
     "Controller does not support Emergency Spare", R8(getUseEmergencySparesForSMARTer), kSetOn, F::kFixed,
     "getUseEmergencySparesForSMARTer failed", true},
    {cur::TOKEN_ENBL_GHSP, "EmergencyGHS", S::kAlways, kNoBit, nullptr, R8(getUseGlobalSparesForEmergency),
     kSetOn, F::kFixed, "getUseGlobalSparesForEmergency failed", true},
    {cur::TOKEN_ENBL_GHSP, "EmergencyUG", S::kAlways, kNoBit, nullptr, R8(getUseUnconfGoodForEmergency),
     kSetOn, F::kFixed, "getUseUnconfGoodForEmergency failed", false},
    {cur::TOKEN_SMARTPOLLINTERVAL, "SmartPollInterval", S::kAlways, kNoBit, nullptr,
     R16(getpredFailPollInterval), kSec, F::kFixed, "getpredFailPollInterval failed", false},
    {cur::TOKEN_OCR, "Online Controller Reset", S::kAlways, kNoBit, nullptr, R8(getOnlineCtrlResetState),
     kZeroOn, F::kFixed, "getOnlineCtrlResetState failed", false},
    {cur::TOKEN_JBOD, "JBOD", S::kInfoBit, zr_ctrl_info::jbodSupported, nullptr, R32(getJBODState), kOneOn,
     F::kFixed, "getJBODState failed", false},
    {cur::TOKEN_CACHEBYPASS, "Cache By Pass", S::kAlways, kNoBit, nullptr, R32(getCacheBypassState), kZeroOn,
     F::kFixed, "getCacheBypassState failed", false},
    {cur::TOKEN_PRCORRECTCONFGUREDAREAS, "PR Correct UnConfigured Areas", S::kAlways, kNoBit, nullptr,
     R32(getPrCorrectUncfgdAreas), kOneOn, F::kFixed, "getPrCorrectUncfgdAreas failed", false},
    {cur::TOKEN_MNCQ, "NCQ", S::kAlways, kNoBit, nullptr, R32(getNCQState), kZeroOn, F::kFixed,
     "getNCQState failed", false},
    {cur::TOKEN_MAINTAINPDFAILHISTORY, "maintainPdFailHistory", S::kAlways, kNoBit, nullptr,
     R8(getMaintPDFailHistState), kOneOn, F::kFixed, "getMaintPDFailHistState failed", false},
    {cur::TOKEN_RESTOREHOTSPAREONINSERTION, "restore%sOnInsertion", S::kAlways, kNoBit, nullptr,
     R8(getRestoreHotSpareOnInsertState), kOneOn, F::kFixed, "getRestoreHotSpareOnInsertState failed", false},
    {cur::TOKEN_BATTERYWARNING, "BatteryWarning", S::kAlways, kNoBit, nullptr, R8(getBatteryWarningState),
     kZeroOn, F::kFixed, "getBatteryWarningState failed", false},
    {cur::TOKEN_CACHEFLUSH_INTERVAL, "Cache Flush Interval", S::kAlways, kNoBit, nullptr,
     R8(getcacheFlushInterval), kSec, F::kFixed, "getcacheFlushInterval failed", false},
    {cur::TOKEN_MCOERCIONMODE, "Coercion Mode", S::kAlways, kNoBit, nullptr, R8(getcoercionMode), kCoercion,
     F::kFixed, "getcoercionMode failed", false},
    {cur::TOKEN_ACTIVITYFORLOCATE, "Use Disk Activity For Locate", S::kAlways, kNoBit, nullptr,
     R8(isDiskActivityUsedForLocate), kOneOn, F::kFixed, "isDiskActivityUsedForLocate failed", false},
    {cur::TOKEN_UNMAP, "Scsi Unmap Support", S::kInfoBit, zr_ctrl_info::unmapOnLds,
     "Controller does not support enable/disable Scsi Unmap", R8(getScsiUnmap), kOneOn, F::kDescription,
     "getScsiUnmap failed", false},
};

#undef R8
#undef R16
#undef R32

}  // namespace

// A format takes precedence; without one the first and the second value are tried in turn, and
// otherText covers the rest.
std::string valueText(const ValueText& form, uint32_t answer)
{
    if (form.format) {
        // The longest text the present formats can give is "4294967295 second(s)", 20 characters
        // and the terminator. A new format must consume exactly one unsigned value, and snprintf
        // cuts what exceeds the buffer.
        char text[64];
        std::snprintf(text, sizeof text, form.format, answer);
        return text;
    }
    if (form.firstText && answer == form.first)
        return form.firstText;
    if (form.secondText && answer == form.second)
        return form.secondText;
    // A form without a format needs a non-null otherText, because building a std::string from null
    // is undefined. That is why kLoadBalance holds "" and not nullptr.
    return form.otherText;
}

// Returns the first row with the token, or null if there is none, so callers must test the result.
// The pointer refers to the static table and must not be freed.
const Setting* find(int token)
{
    for (const Setting& s : kSettings)
        if (s.token == token)
            return &s;
    return nullptr;
}

}  // namespace ctrl_setting
