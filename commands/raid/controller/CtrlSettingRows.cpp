/*
 * Keeps one table that ties each controller keyword to the Adapter calls that read and change it,
 * and to the texts printed for it. Small templates turn Adapter methods of differing widths into
 * functions of one common signature, so a row can hold them as plain pointers. A caller passes a
 * token to find() for the show half of a row or to findSet() for the set half, then runs the row's
 * read or apply pointer itself. A value that was read goes through valueText() with the row's form
 * to become words. The table is constant, and both lookups return pointers into it, or null when
 * no row has the wanted half.
 */
#include "commands/raid/controller/CtrlSettingRows.h"

#include <cstdio>
#include <iterator>

#include "grammar/Tokens.h"
#include "model/Adapter.h"

namespace ctrl_setting {

namespace {

// Reads an answer of any width into the table's common one; the answer is
// left alone on failure.
template <typename T, int (Adapter::*Get)(T*)>
int readAs(Adapter& adapter, uint32_t& answer)
{
    // The local has the getter's own width because the getter writes through a T*. Handing it the
    // 32-bit answer directly would fill only some of its bytes for the 8- and 16-bit getters.
    T value = 0;
    // Get is a template argument, so each instantiation is bound to one Adapter method and still
    // has the plain signature int(Adapter&, uint32_t&) that a row's read pointer needs.
    int rc = (adapter.*Get)(&value);
    // Zero counts as success. The unsigned value widens without change, so a uint16_t reading of
    // 300 arrives as 300.
    if (rc == 0)
        answer = value;
    // The adapter's code is passed on unchanged. A caller has to test it before using answer,
    // which still holds whatever the caller put there if the read failed.
    return rc;
}

// Gives the LimitMaxRateSATAto3G row its read pointer. It relies on readAs for the widening and
// for leaving answer alone on failure, so both behave as in the rows built with the R macros.
int readLimitSata(Adapter& adapter, uint32_t& answer)
{
    return readAs<uint8_t, &Adapter::getLimitMaxRateSATA3G>(adapter, answer);
}

// Written by hand because getDPMCfg takes two pointers and so does not fit the one-pointer shape
// readAs expects. It keeps the same contract: answer changes only when the return code is 0.
int readDpm(Adapter& adapter, uint32_t& answer)
{
    // Starts at 0 so that the byte has a defined value before the call, as the local in readAs
    // does.
    uint8_t state = 0;
    // Only the state byte is wanted for the DPM row, so the second output pointer is passed as
    // null.
    int rc = adapter.getDPMCfg(&state, nullptr);
    if (rc == 0)
        answer = state;
    // A nonzero code reaches the caller as it is. The DPM row has no failure text of its own and
    // is marked Failure::kDescription, so this code is what remains to explain the failure.
    return rc;
}

// Marks an unused comparison slot. It is 64 bits wide and negative, so it lies outside the range
// of a uint32_t answer. Each slot that holds it also has a null text, and valueText() tests the
// text before it compares.
constexpr int64_t kNone = -1;
// The fields are the format, the first value and its text, the second value and its text, and the
// text for all other values; a third value and text may follow. With a format present the rest is
// ignored. The doubled percent sign prints one, so an answer of 30 becomes "30%". The five rate
// rows share this form.
constexpr ValueText kPercent{"%u%%", kNone, nullptr, kNone, nullptr, nullptr};
// Prints the bare number, for rows such as the spin-up drive count where the reading has no unit.
constexpr ValueText kNumber{"%u", kNone, nullptr, kNone, nullptr, nullptr};
// Differs from kSec only in the wording of the unit. The Spin Up Delay row uses it, so an answer
// of 6 reads "6 second(s)", while a kSec row would print "6 sec". Merging the two would change
// printed output.
constexpr ValueText kSecondsLong{"%u second(s)", kNone, nullptr, kNone, nullptr, nullptr};
constexpr ValueText kSec{"%u sec", kNone, nullptr, kNone, nullptr, nullptr};
// Used for EccBucketLeakRate. It only appends the unit, without any conversion, so an answer of
// 1440 prints as "1440 min". The set half of that row spells the unit out as "minutes".
constexpr ValueText kMin{"%u min", kNone, nullptr, kNone, nullptr, nullptr};
// Only the exact value 1 is ON and every other answer is OFF, so a reading of 2 prints "OFF".
// kSetOn treats that same reading the other way, so the two forms can be exchanged only where the
// answer is sure to be 0 or 1.
constexpr ValueText kOneOn{nullptr, 1, "ON", kNone, nullptr, "OFF"};
// Only 0 is OFF and any nonzero answer is ON, so a reading of 2 prints "ON" here but "OFF" under
// kOneOn.
constexpr ValueText kSetOn{nullptr, 0, "OFF", kNone, nullptr, "ON"};
// A disable bit in the feature's sense.
constexpr ValueText kZeroOn{nullptr, 0, "ON", kNone, nullptr, "OFF"};
// Serves the Cache Flush row, which reads getCacheBypassState just as the Cache By Pass row does.
// One reading is therefore worded twice: 0 is "Enabled" here and "ON" there through kZeroOn, and 1
// is "Disabled" here and "OFF" there. A change to that getter's meaning touches both rows.
constexpr ValueText kCacheFlush{nullptr, 1, "Disabled", kNone, nullptr, "Enabled"};
// Zero stands for ON and 1 for OFF, the reverse of kOneOn. Both values are named explicitly, so
// neither falls through to the text for other values.
constexpr ValueText kLoadBalance{nullptr, 0, "ON", 1, "OFF", ""};
// Inverted like kZeroOn, but it tests for 1 instead of 0. They agree on 0 and 1 and part on
// anything else: an answer of 2 is "ON" here and "OFF" under kZeroOn. The rows with either form
// use SetArgument::kOff in their set half, so the sense of reading and setting has to be changed
// together.
constexpr ValueText kAutoRebuild{nullptr, 1, "OFF", kNone, nullptr, "ON"};
// The middle size is the fallback: 0 gives "Disabled", 2 gives "1GB", and 1 gives "128MB" because
// it matches neither. The set half of the row accepts 0 to 2, the same three codes.
constexpr ValueText kCoercion{nullptr, 0, "Disabled", 2, "1GB", "128MB"};

// Belongs to the LDLimit row. It mirrors the codes on the set side, where the words MAX and
// MAXIMUM carry 0 and the row's otherCode is 1, so a limit stored as 0 reads back as "Max" and one
// stored as 1 as "Default".
constexpr ValueText kZeroMax{nullptr, 0, "Max", kNone, nullptr, "Default"};
// Any nonzero mode prints "NoDevices", so a further mode would need a value slot of its own to be
// told apart.
constexpr ValueText kMaintenance{nullptr, 0, "Normal", kNone, nullptr, "NoDevices"};
// Paired with readIov, which yields only 0 or 1. The fallback "Disabled" therefore stands for 0
// alone.
constexpr ValueText kEnabled{nullptr, 1, "Enabled", kNone, nullptr, "Disabled"};
// The pair after the fallback text is the third value, tested last of the three. These codes match
// kJbodCacheWords: 0 is the default, 1 is on and 2 is off, so setting OFF stores 2 and reads back
// as "Disabled".
constexpr ValueText kJbodCache{nullptr, 0, "Disk's Default", 1, "Enabled", "", 2, "Disabled"};
// The codes have a gap: 0, 1 and 3 are named, and 2 or anything above 3 prints "UNKNOWN". The
// third pair has to stay after the fallback text, since the initializer is positional.
constexpr ValueText kAlarm{nullptr, 0, "OFF", 1, "ON", "UNKNOWN", 3, "ABSENT"};
// Names the codes 0 to 2, which is also the range the set half accepts, so "Unknown" appears only
// for a reading above 2.
constexpr ValueText kRefClock{nullptr, 0, "Default", 1, "Enable", "Unknown", 2, "Disable"};
// Has the same codes as kRefClock but says "Enabled" and "Disabled" where that form says "Enable"
// and "Disable". They stay separate so that each row keeps its own output.
constexpr ValueText kPerst{nullptr, 0, "Default", 1, "Enabled", "Unknown", 2, "Disabled"};

// Bit 0 of the IOV record.
int readIov(Adapter& adapter, uint32_t& answer)
{
    // The call gets the array with no separate length, so the array must be as large as the record
    // that getIOVPrivateInfo fills in. Clearing it first gives any byte that is not written a
    // defined value.
    uint8_t record[32] = {};
    // The call yields a whole record instead of a single value, which is why this row cannot use
    // readAs.
    int rc = adapter.getIOVPrivateInfo(record);
    // The other bits of the first byte are masked off because kEnabled compares with exactly 1. A
    // first byte of 0x03 gives 1 and prints "Enabled"; without the mask it would be 3 and print
    // "Disabled".
    if (rc == 0)
        answer = record[0] & 1;
    // As in the other readers, a failed call returns its code and leaves answer untouched.
    return rc;
}

// Fills the capability slot of rows whose support check is not an info bit. Rows with
// Support::kInfoBit or kInfoBitAfterRead must name a real zr_ctrl_info flag instead. Where such a
// row has a null not-supported text, as for JBOD, it ends its show half with two message
// constants.
constexpr ZrFlag kNoBit{0, 0};
// The cache-flush row keeps its own code, which no show form produces.
constexpr int kCacheFlushCode = 204;

// OFF is 2 here, not 0, because 0 means the disk's default. This setting therefore cannot share
// kOnOffWords: its OFF would select the default. The row takes the word count from std::size, so a
// word added here is counted without a second edit.
constexpr WordCode kJbodCacheWords[] = {{"ON", 1}, {"OFF", 2}, {"DEFAULT", 0}};
// The language's MAXIMUM asks for the maximum as MAX does.
constexpr WordCode kLdLimitWords[] = {{"MAX", 0}, {"MAXIMUM", 0}};
// Used by the ExposeEnclDevice row, which takes its argument as Choice words. The codes go to the
// setter as they stand, ON as 1 and OFF as 0.
constexpr WordCode kOnOffWords[] = {{"ON", 1}, {"OFF", 0}};

// A setter of any width through the table's common argument, which the
// option's check has bounded to the setter's width.
template <typename T, int (Adapter::*Set)(T*)>
int setThrough(Adapter& adapter, uint32_t argument)
{
    // The cast keeps only the low bits, so an unbounded argument would change silently: 300 cast
    // to uint8_t is 44. A row's highest value must therefore fit the width chosen for its apply
    // pointer, as 255 does for 8 bits and 65535 for 16.
    T value = static_cast<T>(argument);
    // The setter receives the address of a local, which is valid only during this call. Its return
    // code goes back unchanged.
    return (adapter.*Set)(&value);
}

// The counterpart of setThrough for setters that take the value itself instead of a pointer. Both
// end up with the signature int(Adapter&, uint32_t), so a row's apply pointer does not reveal
// which kind of setter lies behind it.
template <typename T, int (Adapter::*Set)(T)>
int setWith(Adapter& adapter, uint32_t argument)
{
    // Narrows in the same way as setThrough and so depends on the same earlier range check.
    return (adapter.*Set)(static_cast<T>(argument));
}

// Joins the two halves of a row whose keyword can be both shown and set. The halves stay
// independent: BGI Rate, for instance, may always be shown, yet its set half asks for an info bit.
// A new condition on one side must be added to the other by hand if it should hold for both.
constexpr Setting withSet(Setting show, const SetHalf& set)
{
    // show is a by-value copy, so this changes only the row being built. Any set half it already
    // had is replaced as a whole, not merged field by field.
    show.set = set;
    return show;
}

// A keyword that only the set command has.
constexpr Setting setOnly(int token, const SetHalf& set)
{
    // The empty braces initialize every member, so the show half has defined contents although no
    // row text is given. Only the token and the set half are filled in afterwards.
    Setting s{};
    s.token = token;
    // The set half needs a label, since findSet() takes a row without one to have no set half and
    // passes over it.
    s.set = set;
    return s;
}

// The R macros build a row's read pointer from an Adapter method name. They are macros because a
// member name cannot be passed to a function and still be used in &Adapter::op. The digits must
// match the getter's parameter: R8 accepts only a method taking uint8_t*, and a wrong width fails
// to compile. All nine macros are undefined again right after the table.
#define R8(op) (&readAs<uint8_t, &Adapter::op>)
#define R16(op) (&readAs<uint16_t, &Adapter::op>)
#define R32(op) (&readAs<uint32_t, &Adapter::op>)

// The P macros are for setters that take a pointer, the V macros for those that take the value.
// The member pointer type is part of the template, so choosing the wrong family or width is a
// compile error and not a wrong call at run time.
#define P8(op) (&setThrough<uint8_t, &Adapter::op>)
#define P16(op) (&setThrough<uint16_t, &Adapter::op>)
#define P32(op) (&setThrough<uint32_t, &Adapter::op>)
// Which family applies depends on the setter alone, not on how the setting is read: EccBucketSize
// is read through R8 and set through V8, while BGI Rate pairs R8 with P8.
#define V8(op) (&setWith<uint8_t, &Adapter::op>)
#define V16(op) (&setWith<uint16_t, &Adapter::op>)
#define V32(op) (&setWith<uint32_t, &Adapter::op>)

using S = Support;
using F = Failure;
using A = SetArgument;
using SS = SetSupport;
using V = SetShown;
using W = SetWord;

// Show halves are positional, so a field inserted in the middle of Setting shifts every row, while
// set halves name their fields and must follow SetHalf's declaration order. Texts holding %s or %d
// are formats, so a literal percent sign is doubled. The conversion in valueFormat has to suit
// shown: kText rows use %s, kWord and kByte rows use %d. A missing failure text occurs only with
// Failure::kDescription. The order of rows matters where a token repeats, as TOKEN_ENBL_GHSP does.
const Setting kSettings[] = {
    withSet({cur::TOKEN_BGIRATE, "BGI Rate", S::kAlways, kNoBit, nullptr, R8(getbgiRate), kPercent, F::kFixed,
             "getbgiRate failed", false},
            {.label = "BGI Rate",
             .argument = A::kNumber,
             .highest = 100,
             .rangeText = "Valid range for Background initialization rate is from 0 to 100",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::bgiRateControl,
             .apply = P8(setbgiRate),
             .valueFormat = "%s%%",
             .shown = V::kText,
             .failureText = "setbgiRate failed"}),
    withSet({cur::TOKEN_RECONRATE, "%s", S::kAlways, kNoBit, nullptr, R8(getreconRate), kPercent, F::kNamed,
             "get%s failed", false},
            {.label = "ReconRate",
             .altLabel = "TransRate",
             .argument = A::kNumber,
             .highest = 100,
             .rangeText = "Valid range for %s is from 0 to 100",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::reconRateControl,
             .apply = P8(setreconRate),
             .valueFormat = "%s%%",
             .failure = F::kNamed,
             .failureText = "set%s failed",
             .word = W::kRecon}),
    withSet({cur::TOKEN_SPINUPDRVCNT, "Spin Up Drive Count", S::kAlways, kNoBit, nullptr,
             R8(getspinupDriveCount), kNumber, F::kFixed, "getSpinupDriveCount failed", false},
            {.label = "Spin Up Drive Count",
             .argument = A::kNumber,
             .highest = kSpinUpLimit,
             .rangeText = "Valid range for spinup drive count is from 0 to %d",
             .apply = P8(setspinupDriveCount),
             .valueFormat = "%s",
             .shown = V::kText,
             .failureText = "setspinupDriveCount failed"}),
    withSet({cur::TOKEN_SPINUPDELAY, "Spin Up Delay", S::kAlways, kNoBit, nullptr, R8(getspinupDelay),
             kSecondsLong, F::kFixed, "getspinupDelay failed", false},
            {.label = "Spin Up Delay",
             .argument = A::kNumber,
             .highest = 255,
             .rangeText = "Valid range for Spin up delay is from 0 to 255",
             .apply = P8(setspinupDelay),
             .valueFormat = "%s second(s)",
             .shown = V::kText,
             .failureText = "setspinupDelay failed"}),
    {kCacheFlushCode, "Cache Flush", S::kAlways, kNoBit, nullptr, R32(getCacheBypassState), kCacheFlush,
     F::kFixed, "getCacheBypassState failed", false},
    withSet({cur::TOKEN_ECCBUCKETSIZE, "EccBucketSize", S::kAlways, kNoBit, nullptr, R8(getEccBucketSize),
             kNumber, F::kFixed, "getEccBucketSize failed", false},
            {.label = "EccBucketSize",
             .argument = A::kNumber,
             .highest = 255,
             .rangeText = "Valid range for ECC Bucket size is from 0 to 255",
             .apply = V8(setEccBucketSize),
             .valueFormat = "%s",
             .shown = V::kText,
             .failureText = "Failed to set EccBucketSize"}),
    withSet({cur::TOKEN_ECCBUCKETLEAKRATE, "EccBucketLeakRate", S::kAlways, kNoBit, nullptr,
             R16(getEccBucketLeakRate), kMin, F::kFixed, "getEccBucketLeakRate failed", false},
            {.label = "EccBucketLeakRate",
             .argument = A::kNumber,
             .highest = 65535,
             .rangeText = "Valid range for ECC Bucket Leak is from 0 to 65535",
             .apply = V16(setEccBucketLeakRate),
             .valueFormat = "%d minutes",
             .shown = V::kWord,
             .failureText = "setEccBucketLeakRate failed"}),
    withSet({cur::TOKEN_ABORTCCONERROR, "AbortCCOnError", S::kAlways, kNoBit, nullptr, R8(getAbortCCOnError),
             kOneOn, F::kFixed, "getAbortCCOnError failed", false},
            {.label = "AbortCCOnError",
             .apply = V8(setAbortCCOnError),
             .failureText = "setAbortCCOnError failed"}),
    withSet({cur::TOKEN_ALLOWBOOTWITHPINNEDCACHE, "Boot With Pinned Cache", S::kAlways, kNoBit, nullptr,
             R8(getBootWithPinnedCacheState), kOneOn, F::kFixed, "getBootWithPinnedCacheState failed", false},
            {.label = "Boot With Pinned Cache",
             .apply = V8(setBootWithPinnedCacheState),
             .failureText = "setBootWithPinnedCacheState failed"}),
    withSet({cur::TOKEN_LOADBALANCE, "Load Balance", S::kAlways, kNoBit, nullptr, R32(getLoadBalanceState),
             kLoadBalance, F::kFixed, "getLoadBalanceState failed", false},
            {.label = "Load Balance",
             .apply = P32(setLoadBalanceState),
             .failureText = "setLoadBalanceState failed"}),
    withSet({cur::TOKEN_USEFDEONLYENCRYPT, "Use FDE Only Encrypt", S::kAlways, kNoBit, nullptr,
             R32(getUseFDEOnlyEncrypt), kOneOn, F::kFixed, "getUseFDEOnlyEncrypt failed", false},
            {.label = "Use FDE Only Encrypt",
             .apply = P32(setUseFDEOnlyEncrypt),
             .failureText = "setUseFDEOnlyEncrypt failed"}),
    withSet({cur::TOKEN_REBUILDRATE, "Rebuildrate", S::kAlways, kNoBit, nullptr, R8(getRebuildRate), kPercent,
             F::kFixed, "getRebuildRate failed", false},
            {.label = "Rebuildrate",
             .argument = A::kNumber,
             .highest = 100,
             .rangeText = "Valid range for Rebuild rate is from 0 to 100",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::rebuildRateControl,
             .apply = P8(setRebuildRate),
             .valueFormat = "%d%%",
             .shown = V::kByte,
             .failureText = "setRebuildRate failed"}),
    withSet({cur::TOKEN_PATROLREADRATE, "Patrol Read Rate", S::kAlways, kNoBit, nullptr,
             R8(getpatrolReadRate), kPercent, F::kFixed, "Failed to get Patrol Read Rate", false},
            {.label = "Patrol Read Rate",
             .argument = A::kNumber,
             .highest = 100,
             .rangeText = "Valid range for Patrol read rate is from 0 to 100",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::prRateControl,
             .apply = P8(setpatrolReadRate),
             .valueFormat = "%s%%",
             .shown = V::kText,
             .failureText = "setpatrolReadRate failed"}),
    withSet({cur::TOKEN_LIMIT_SATA_3G, "LimitMaxRateSATAto3G", S::kLimitSata, kNoBit,
             "Controller does not support LimitMaxRateSATAto3G", &readLimitSata, kSetOn, F::kFixed,
             "get LimitMaxRateSATAto3G failed", false},
            {.label = "LimitMaxRateSATAto3G",
             .support = SS::kLimitSata,
             .notSupported = "Controller does not support LimitMaxRateSATAto3G",
             .apply = V8(setLimitMaxRateSATA3G),
             .failureText = "set LimitMaxRateSATAto3G failed"}),
    withSet({cur::TOKEN_CCRATE, "CC Rate", S::kAlways, kNoBit, nullptr, R8(getccRate), kPercent, F::kFixed,
             "getccRate failed", false},
            {.label = "CC Rate",
             .argument = A::kNumber,
             .highest = 100,
             .rangeText = "Valid range for Check Consistency  is from 0 to 100",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::ccRateControl,
             .apply = P8(setccRate),
             .valueFormat = "%s%%",
             .shown = V::kText,
             .failureText = "Failed to set ccRate"}),
    {cur::TOKEN_DPM, "DPM", S::kInfoBit, zr_ctrl_info::dpmSupported, "DPM Feature is not supported", &readDpm,
     kSetOn, F::kDescription, nullptr, false},
    withSet({cur::TOKEN_SGPIOFORCE, "SGPIOFORCE", S::kAlways, kNoBit, nullptr, R8(getForceSGPIO), kSetOn,
             F::kFixed, "SGPIOFORCE failed", false},
            {.label = "SGPIOFORCE ", .apply = P8(setForceSGPIO), .failureText = "SGPIOFORCE failed"}),
    withSet({cur::TOKEN_AUTOREBUILD, "AutoRebuild", S::kAlways, kNoBit, nullptr, R8(getautoRbldState),
             kAutoRebuild, F::kFixed, "getautoRbldState failed", false},
            {.label = "AutoRebuild",
             .argument = A::kOff,
             .apply = P8(setautoRbldState),
             .failureText = "setautoRbldState failed"}),
    {cur::TOKEN_ENBL_GHSP, "EmergencySmarter", S::kInfoBit, zr_ctrl_info::emergencySpares,
     "Controller does not support Emergency Spare", R8(getUseEmergencySparesForSMARTer), kSetOn, F::kFixed,
     "getUseEmergencySparesForSMARTer failed", true},
    withSet({cur::TOKEN_ENBL_GHSP, "EmergencyGHS", S::kAlways, kNoBit, nullptr,
             R8(getUseGlobalSparesForEmergency), kSetOn, F::kFixed, "getUseGlobalSparesForEmergency failed",
             true},
            {.label = "EmergencyGHS",
             .apply = P8(setUseGlobalSparesForEmergency),
             .failureText = "setUseGlobalSparesForEmergency failed"}),
    {cur::TOKEN_ENBL_GHSP, "EmergencyUG", S::kAlways, kNoBit, nullptr, R8(getUseUnconfGoodForEmergency),
     kSetOn, F::kFixed, "getUseUnconfGoodForEmergency failed", false},
    withSet({cur::TOKEN_SMARTPOLLINTERVAL, "SmartPollInterval", S::kAlways, kNoBit, nullptr,
             R16(getpredFailPollInterval), kSec, F::kFixed, "getpredFailPollInterval failed", false},
            {.label = "SmartPollInterval",
             .argument = A::kNumber,
             .highest = 65535,
             .rangeText = "Valid range for SmartPollInterval is from 0 to 65535",
             .apply = P16(setpredFailPollInterval),
             .valueFormat = "%d second(s)",
             .shown = V::kWord,
             .failureText = "setpredFailPollInterval failed"}),
    withSet({cur::TOKEN_OCR, "Online Controller Reset", S::kAlways, kNoBit, nullptr,
             R8(getOnlineCtrlResetState), kZeroOn, F::kFixed, "getOnlineCtrlResetState failed", false},
            {.label = "Online Controller Reset",
             .argument = A::kOff,
             .apply = V8(setOnlineCtrlResetState),
             .failureText = "setOnlineCtrlResetState failed"}),
    {cur::TOKEN_JBOD, "JBOD", S::kInfoBit, zr_ctrl_info::jbodSupported, nullptr, R32(getJBODState), kOneOn,
     F::kFixed, "getJBODState failed", false, kMsgOk, kMsgNoJbodSupport},
    withSet({cur::TOKEN_CACHEBYPASS, "Cache By Pass", S::kAlways, kNoBit, nullptr, R32(getCacheBypassState),
             kZeroOn, F::kFixed, "getCacheBypassState failed", false},
            {.label = "Cache By Pass",
             .argument = A::kOff,
             .apply = P32(setCacheBypassState),
             .failureText = "setCacheBypassState failed"}),
    withSet({cur::TOKEN_PRCORRECTCONFGUREDAREAS, "PR Correct UnConfigured Areas", S::kAlways, kNoBit, nullptr,
             R32(getPrCorrectUncfgdAreas), kOneOn, F::kFixed, "getPrCorrectUncfgdAreas failed", false},
            {.label = "PR Correct UnConfigured Areas",
             .apply = P32(setPrCorrectUncfgdAreas),
             .failureText = "setPrCorrectUncfgdAreas failed"}),
    withSet({cur::TOKEN_MNCQ, "NCQ", S::kAlways, kNoBit, nullptr, R32(getNCQState), kZeroOn, F::kFixed,
             "getNCQState failed", false},
            {.label = "NCQ",
             .argument = A::kOff,
             .apply = V32(setNCQState),
             .failureText = "setNCQState failed"}),
    withSet({cur::TOKEN_MAINTAINPDFAILHISTORY, "maintainPdFailHistory", S::kAlways, kNoBit, nullptr,
             R8(getMaintPDFailHistState), kOneOn, F::kFixed, "getMaintPDFailHistState failed", false},
            {.label = "maintainPdFailHistory",
             .apply = P8(setMaintPDFailHistState),
             .failureText = "setMaintPDFailHistState failed"}),
    withSet({cur::TOKEN_RESTOREHOTSPAREONINSERTION, "restore%sOnInsertion", S::kAlways, kNoBit, nullptr,
             R8(getRestoreHotSpareOnInsertState), kOneOn, F::kFixed, "getRestoreHotSpareOnInsertState failed",
             false},
            {.label = "restore%sOnInsertion",
             .apply = V8(setRestoreHotSpareOnInsertState),
             .failureText = "setRestore%sOnInsertState failed",
             .word = W::kSpare}),
    withSet({cur::TOKEN_BATTERYWARNING, "BatteryWarning", S::kAlways, kNoBit, nullptr,
             R8(getBatteryWarningState), kZeroOn, F::kFixed, "getBatteryWarningState failed", false},
            {.label = "BatteryWarning",
             .argument = A::kOff,
             .apply = V8(setBatteryWarningState),
             .failureText = "setBatteryWarningState failed"}),
    withSet({cur::TOKEN_CACHEFLUSH_INTERVAL, "Cache Flush Interval", S::kAlways, kNoBit, nullptr,
             R8(getcacheFlushInterval), kSec, F::kFixed, "getcacheFlushInterval failed", false},
            {.label = "Cache Flush Interval",
             .argument = A::kNumber,
             .highest = 255,
             .rangeText = "Valid range for Cache flush interval is from 0 to 255",
             .apply = P8(setcacheFlushInterval),
             .valueFormat = "%s",
             .shown = V::kText,
             .failureText = "setcacheFlushInterval failed"}),
    withSet({cur::TOKEN_MCOERCIONMODE, "Coercion Mode", S::kAlways, kNoBit, nullptr, R8(getcoercionMode),
             kCoercion, F::kFixed, "getcoercionMode failed", false},
            {.label = "Coercion Mode",
             .argument = A::kNumber,
             .highest = 2,
             .rangeText = "Valid range for Coercion mode is from 0 to 2",
             .apply = P8(setcoercionMode),
             .valueFormat = "%s",
             .shown = V::kText,
             .failureText = "setcoercionMode failed"}),
    withSet({cur::TOKEN_ACTIVITYFORLOCATE, "Use Disk Activity For Locate", S::kAlways, kNoBit, nullptr,
             R8(isDiskActivityUsedForLocate), kOneOn, F::kFixed, "isDiskActivityUsedForLocate failed", false},
            {.label = "Activity For Locate",
             .apply = V8(setUseDiskActivityForLocate),
             .failureText = "setUseDiskActivityForLocate failed"}),
    withSet({cur::TOKEN_UNMAP, "Scsi Unmap Support", S::kInfoBit, zr_ctrl_info::unmapOnLds,
             "Controller does not support enable/disable Scsi Unmap", R8(getScsiUnmap), kOneOn,
             F::kDescription, "getScsiUnmap failed", false},
            {.label = "Scsi Unmap",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::unmapOnLds,
             .notSupported = "Controller does not support enable/disable Scsi Unmap",
             .apply = V8(setScsiUnmap),
             .failure = F::kDescription,
             .failureText = "setScsiUnmap failed"}),
    withSet({cur::TOKEN_LARGEQDEPTH, "Large Queue Depth", S::kInfoBit, zr_ctrl_info::largeQueueDepth,
             "Controller does not support enable/disable Large Queue Depth", R8(getLargeQDepth), kOneOn,
             F::kFixed, "getLargeQDepth failed", false},
            {.label = "Large Queue Depth",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::largeQueueDepth,
             .notSupported = "Controller does not support enable/disable Large Queue Depth",
             .apply = V8(setLargeQDepth),
             .failureText = "setting Large Queue Depth failed"}),
    withSet({cur::TOKEN_LARGEIOSUPPORT, "Large IO Support", S::kAlways, kNoBit, nullptr,
             R8(getLargeIOSupport), kOneOn, F::kFixed, "getLargeIoSupport failed", false},
            {.label = "Large IO Support",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::largeIo,
             .notSupported = "Controller does not support enable/disable Large IO Support",
             .apply = V8(setLargeIOSupport),
             .failureText = "SetLargeIOSupport failed"}),
    withSet({cur::TOKEN_MAINTENANCE, "Maintenance mode Support", S::kMaintenance, kNoBit,
             "Controller does not support Maintenance mode.", R8(getMaintenanceMode), kMaintenance, F::kFixed,
             "getMaintenanceMode failed", false},
            {.label = "Maintenance Mode",
             .argument = A::kNormal,
             .support = SS::kMaintenance,
             .notSupported = "Controller don't support Maintenance mode",
             .apply = V8(setMaintenanceMode),
             .immediate = true,
             .failureText = "setMaintenanceMode failed"}),
    withSet({cur::TOKEN_HDDTHERMALPOLLINT, "HDD ThermalPollInterval", S::kThermalPoll, kNoBit,
             "Controller does not support ThermalPollInterval", R16(getHDDThermalPollInterval), kSec,
             F::kFixed, "getHDDThermalPollInterval failed", false},
            {.label = "HDD ThermalPollInterval",
             .argument = A::kNumber,
             .lowest = 1,
             .highest = 65535,
             .rangeText = "Valid range for ThermalPollInterval is from 0 to 65535",
             .support = SS::kThermalPoll,
             .notSupported = "Controller does not support ThermalPollInterval",
             .apply = P16(setHDDThermalPollInterval),
             .valueFormat = "%d second(s)",
             .shown = V::kWord,
             .failureText = "setHDDThermalPollInterval failed"}),
    withSet({cur::TOKEN_SSDTHERMALPOLLINT, "SSD ThermalPollInterval", S::kThermalPoll, kNoBit,
             "Controller does not support ThermalPollInterval", R16(getSSDThermalPollInterval), kSec,
             F::kFixed, "getSSDThermalPollInterval failed", false},
            {.label = "SSD ThermalPollInterval",
             .argument = A::kNumber,
             .lowest = 1,
             .highest = 65535,
             .rangeText = "Valid range for SSD ThermalPollInterval is from 0 to 65535",
             .support = SS::kThermalPoll,
             .notSupported = "Controller does not support ThermalPollInterval",
             .apply = P16(setSSDThermalPollInterval),
             .valueFormat = "%d second(s)",
             .shown = V::kWord,
             .failureText = "setSSDThermalPollInterval failed"}),
    {cur::TOKEN_CTRL_IOV, "IOV support Reset NowEx", S::kAlways, kNoBit, nullptr, &readIov, kEnabled,
     F::kFixed, "getIOVPrivateInfo failed", false},
    withSet({cur::TOKEN_IMMEDIATE_IO, "Immediate IO", S::kInfoBit, zr_ctrl_info::immediateIo,
             "Controller does not support enable/disable Legacy ImmeditateIO", R8(getImmediateIO), kZeroOn,
             F::kFixed, "getImmediateIO failed", false},
            {.label = "Immediate IO",
             .argument = A::kOff,
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::immediateIo,
             .notSupported = "Controller does not support enable/disable Legacy ImmeditateIO",
             .apply = V8(setImmediateIO),
             .failureText = "setImmediateIO failed"}),
    withSet({cur::TOKEN_DRIVEACTIVITY_LED, "Drive Activity LED", S::kInfoBit, zr_ctrl_info::driveActivityLed,
             "Controller does not support Drive activity LED setting", R8(getDriveActivityLED), kOneOn,
             F::kFixed, "getDriveActivityLED failed", false},
            {.label = "Drive Activity LED",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::driveActivityLed,
             .notSupported = "Controller does not support Drive activity LED setting",
             .apply = V8(setDriveActivityLED),
             .failureText = "setDriveActivityLED failed"}),
    withSet({cur::TOKEN_SESMONITORING, "SesMonitoring", S::kInfoBit, zr_ctrl_info::disableSesMonitoring,
             "Controller does not support sesMonitoring", R8(getDisableSESMonitoring), kZeroOn, F::kFixed,
             "getDisableSESMonitoring failed", false},
            {.label = "SesMonitoring",
             .argument = A::kOff,
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::disableSesMonitoring,
             .notSupported = "Controller does not support sesMonitoring",
             .apply = V8(setDisableSESMonitoring),
             .failureText = "set SesMonitoring failed"}),
    withSet({cur::TOKEN_SMARTERROR, "failPdOnSmartError", S::kAlways, kNoBit, nullptr,
             R8(getfailPdOnSmartError), kSetOn, F::kFixed, "failPdOnSmartError failed", false},
            {.label = "failPdOnSmartError",
             .apply = P8(setfailPdOnSmartError),
             .failureText = "failPdOnSmartError failed"}),
    withSet({cur::TOKEN_JBODWRITECACHE, "JBOD Write Cache", S::kInfoBit, zr_ctrl_info::pdCacheControl,
             nullptr, R8(getJbodWriteCache), kJbodCache, F::kFixed, "getJbodWriteCache failed", false,
             kMsgJbodWriteCache, kMsgNoJbodWriteCache},
            {.label = "JBOD Write Cache",
             .argument = A::kChoice,
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::pdCacheControl,
             .notSupported = "Controller does not support write cache for JBODs",
             .apply = P8(setJbodWriteCache),
             .failureText = "set JBOD write cache failed",
             .words = kJbodCacheWords,
             .wordCount = std::size(kJbodCacheWords)}),
    {cur::TOKEN_CTRL_ALARM, "Alarm", S::kAlways, kNoBit, nullptr, R8(getalarmState), kAlarm, F::kFixed,
     "getalarmState failed", false},
    withSet({cur::TOKEN_FOREIGNAUTOIMPORT, "ForeignAutoImport", S::kAlways, kNoBit, nullptr,
             R32(getAutoEnhancedImportState), kOneOn, F::kFixed, "getAutoEnhancedImportState failed", false},
            {.label = "ForeignAutoImport",
             .apply = V32(setAutoEnhancedImportState),
             .failureText = "setAutoEnhancedImportState failed"}),
    withSet({cur::TOKEN_CONFIGAUTOBALANCE, "CONFIGAUTOBALANCE", S::kInfoBitAfterRead,
             zr_ctrl_info::autoBalance, "Configuration AutoBalance Not Supported ", R32(getConfigAutoBalance),
             kOneOn, F::kFixed, "getConfigAutoBalance  failed", false},
            {.label = "CONFIGAUTOBALANCE",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::autoBalance,
             .notSupported = "Configuration autobalance is not supported ",
             .apply = V32(setConfigAutoBalance),
             .failureText = "setConfigAutoBalance failed"}),
    withSet({cur::TOKEN_LDRESTRICT, "LDLimit", S::kLdExtension, kNoBit, "Unsupported", R8(getLDRestriction),
             kZeroMax, F::kFixed, "getLDLimit failed", false},
            {.label = "LDLimit",
             .argument = A::kChoice,
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::ldCountExt,
             .notSupported = "Unsupported",
             .apply = V8(setLDRestriction),
             .failureText = "setLDLimit failed",
             .words = kLdLimitWords,
             .wordCount = std::size(kLdLimitWords),
             .otherCode = 1}),
    withSet({cur::TOKEN_ENABLEFLUSHWRITEVERIFY, "Flush Write Verify", S::kInfoBit,
             zr_ctrl_info::cacheFlushWriteVerify, nullptr, R8(getFlushWriteVerify), kOneOn, F::kFixed,
             "get FlushWriteVerify failed", false, kMsgOk, kMsgNoWriteVerifyDuringFlush},
            {.label = "Flush write verify",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::cacheFlushWriteVerify,
             .notSupported = "Controller does not support write verify during cache flush",
             .apply = V8(setFlushWriteVerify),
             .failureText = "set FlushWriteVerify failed"}),
    withSet({cur::TOKEN_SESMULTIPATHCFG, "SesMultiPathCfg", S::kInfoBitAfterRead,
             zr_ctrl_info::sesMultiPathCfg, "SesMultipathConfig Not Supported ", R8(getSesMultiPathCfg),
             kOneOn, F::kFixed, "getSesMultiPathCfg  failed", false},
            {.label = "SesMultiPathCfg",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::sesMultiPathCfg,
             .notSupported = "Controller does not support SesMultiPathCfg config",
             .apply = V8(setMultiPathConfig),
             .failure = F::kDescription,
             .failureText = "setMultiPathConfig failed"}),
    withSet({cur::TOKEN_FIRMWAREDEVICEORDER, "Firmware based device ordering", S::kInfoBit,
             zr_ctrl_info::fwDeviceOrdering, "Controller does not support firmware based device ordering",
             R8(getFirmwareBasedDeviceOrdering), kOneOn, F::kDescription, nullptr, false},
            {.label = "Firmware based device ordering",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::fwDeviceOrdering,
             .notSupported = "Controller does not support enable/disable of firmware based device ordering",
             .apply = V8(setFirmwareBasedDeviceOrdering),
             .failure = F::kDescription}),
    withSet({cur::TOKEN_PARITYREAD_CACHEBYPASS, "Parity Read Cache bypass", S::kInfoBit,
             zr_ctrl_info::parityReadCacheBypass, "Controller does not support Parity Read Cache bypass",
             R8(getParityReadCacheByPass), kOneOn, F::kDescription, nullptr, false},
            {.label = "Parity Read Cache bypass",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::parityReadCacheBypass,
             .notSupported = "Controller does not support Parity Read Cache bypass",
             .apply = V8(setParityReadCacheByPass),
             .failure = F::kDescription}),
    withSet(
        {cur::TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, "Slow array threshold calculation", S::kInfoBit,
         zr_ctrl_info::slowArrayThreshold, "Controller does not support Override Slow array threshold logic",
         R8(getOverRideSlowArrayThreshold), kOneOn, F::kDescription, nullptr, false},
        {.label = "Slow array threshold calculation",
         .support = SS::kInfoBit,
         .infoBit = zr_ctrl_info::slowArrayThreshold,
         .notSupported = "Controller does not support Override Slow array threshold logic",
         .apply = V8(setOverRideSlowArrayThreshold),
         .failure = F::kDescription,
         .forceOn = true}),
    withSet({cur::TOKEN_REFCLOCK, "Reference Clock", S::kInfoBit, zr_ctrl_info::referenceClock,
             "Controller does not support Reference clock setting feature", R8(getReferenceClockSetting),
             kRefClock, F::kDescription, "Failed to get Refclck setting", false},
            {.label = "Reference Clock",
             .argument = A::kNumber,
             .highest = 2,
             .rangeText = "Valid range for reference clock setting is from 0 to 2",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::referenceClock,
             .notSupported = "Controller does not support Reference Clock settings",
             .apply = V8(setReferenceClockSetting),
             .failureText = "Set Reference clock setting failed"}),
    withSet({cur::TOKEN_PERST, "PERST", S::kInfoBit, zr_ctrl_info::perstOverride,
             "Controller does not support PERST Override feature", R8(getPerstSetting), kPerst,
             F::kDescription, "Failed to get PERST", false},
            {.label = "PERST",
             .argument = A::kNumber,
             .highest = 2,
             .rangeText = "Valid range for PERST setting is from 0 to 2",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::perstOverride,
             .notSupported = "Controller does not support PERST Override feature",
             .apply = V8(setPerstSetting),
             .failureText = "Set PERST setting failed"}),
    withSet({cur::TOKEN_CAPTURE_SODPLLOGS, "Capture Start of day PL logs", S::kInfoBit,
             zr_ctrl_info::captureSodPlLogs, "Controller does not support Capture Start of day PL logs",
             R8(getCaptureSodPlLogsSetting), kOneOn, F::kDescription,
             "Failed to get the state of Capture Start of day PL logs", false},
            {.label = "Capture Start of day PL logs",
             .support = SS::kInfoBit,
             .infoBit = zr_ctrl_info::captureSodPlLogs,
             .notSupported = "Controller does not support Capture Start of day PL logs",
             .apply = V8(setCaptureSodPlLogsSetting),
             .failureText = "set Capture Sod PL Logs failed"}),

    setOnly(cur::TOKEN_AUTOBACKPLANE, {.label = "BackPlaneState",
                                       .argument = A::kNumber,
                                       .highest = 3,
                                       .rangeText = "Accetped value are 0,1,2 and 3",
                                       .apply = P8(setautoDetectBackPlaneState),
                                       .shown = V::kNamed,
                                       .failureText = "setautoDetectBackPlaneState failed",
                                       .valueTexts = kBackplaneTexts}),
    setOnly(cur::TOKEN_EXPOSE, {.label = "ExposeEnclDevice",
                                .argument = A::kChoice,
                                .apply = P8(setExposeEnclDevicesState),
                                .failureText = "setExposeEnclDevicesState failed",
                                .words = kOnOffWords,
                                .wordCount = std::size(kOnOffWords)}),
    setOnly(cur::TOKEN_SUPPORTSSDPATROLREAD, {.label = "SUPPORTSSDPATROLREAD ",
                                              .apply = V8(setSSDPatrolReadState),
                                              .failureText = "SUPPORTSSDPATROLREAD failed"}),
    setOnly(cur::TOKEN_ENBL_UG, {.label = "EmergencyUG",
                                 .apply = P8(setUseUnconfGoodForEmergency),
                                 .failureText = "setUseUnconfGoodForEmergency failed"}),
    setOnly(cur::TOKEN_ENBL_SMARTER, {.label = "EmergencySmarter",
                                      .support = SS::kInfoBit,
                                      .infoBit = zr_ctrl_info::emergencySpares,
                                      .notSupported = "Controller doesn't support Emergency Spare",
                                      .apply = P8(setUseEmergencySparesForSMARTer),
                                      .failureText = "setUseEmergencySparesForSMARTer failed"}),
    setOnly(cur::TOKEN_IMPORT, {.label = "PI Import",
                                .argument = A::kOff,
                                .apply = P8(setPreventPIImport),
                                .failureText = "%s Import failed",
                                .word = W::kPi}),
    setOnly(cur::TOKEN_PI, {.label = "Enable PI",
                            .support = SS::kPi,
                            .notSupported = "Controller does not support %s",
                            .apply = P8(setPreventEnablePI),
                            .failureText = "setPreventEnablePI failed",
                            .word = W::kPi}),
};

#undef R8
#undef R16
#undef R32
#undef P8
#undef P16
#undef P32
#undef V8
#undef V16
#undef V32

}  // namespace

// Tries a format first, then up to three exact values in order, and last the fallback text. With
// kAlarm an answer of 3 misses 0 and 1, matches the third pair and gives "ABSENT", while 2 misses
// all three and gives "UNKNOWN".
std::string valueText(const ValueText& form, uint32_t answer)
{
    // A form with a format returns from this block, so its null texts further down are not
    // reached.
    if (form.format) {
        // The longest result of the formats above is "4294967295 second(s)", 20 characters, so
        // there is ample room. snprintf would cut a longer text at 63 characters instead of
        // overrunning the array.
        char text[64];
        // The format comes from the form, so the compiler cannot check it against the argument. It
        // has to contain exactly one conversion, for an unsigned int, with any other percent sign
        // doubled.
        std::snprintf(text, sizeof text, form.format, answer);
        // The returned std::string copies the characters, so nothing refers to the local array
        // after the function ends.
        return text;
    }
    // The text is tested before the value, so an unused slot is skipped whatever number it holds.
    // That matters most for the third pair, which most forms do not list.
    if (form.firstText && answer == form.first)
        return form.firstText;
    if (form.secondText && answer == form.second)
        return form.secondText;
    if (form.thirdText && answer == form.third)
        return form.thirdText;
    // A form without a format must supply this text, because building a std::string from a null
    // pointer is undefined behaviour. The forms above that leave it null all have a format.
    return form.otherText;
}

// Finds what the show command needs for a token. The pointer refers to the static table, so it
// stays valid for the life of the program and the caller must not free it.
const Setting* find(int token)
{
    // The scan runs in table order and stops at the first match. For TOKEN_ENBL_GHSP that is the
    // EmergencySmarter row, with the EmergencyGHS and EmergencyUG rows directly after it. The flag
    // closing their show halves is true, true and false in turn. Keep these rows adjacent and in
    // order, since this function returns only the first.
    for (const Setting& s : kSettings)
        if (s.token == token && s.read)
            return &s;
    // Null covers both an unlisted token and one that can only be set, such as TOKEN_IMPORT, so
    // the caller has to test the result before using it.
    return nullptr;
}

// The same lookup for the set command, returning only the set half. The caller gets no way back to
// the show half, which is why a set half carries its own label, support check and failure text.
const SetHalf* findSet(int token)
{
    // A row without a set label is skipped and the scan goes on, so this can stop at a different
    // row than find() for the same token. TOKEN_ENBL_GHSP yields the EmergencyGHS set half here,
    // because the EmergencySmarter row before it has none. The other two settings are set under
    // their own tokens, TOKEN_ENBL_SMARTER and TOKEN_ENBL_UG.
    for (const Setting& s : kSettings)
        if (s.token == token && s.set.label)
            return &s.set;
    // Reached for unlisted tokens and for those that can only be shown, such as TOKEN_DPM or
    // TOKEN_CTRL_ALARM, so null does not mean the keyword is unknown to the table.
    return nullptr;
}

}  // namespace ctrl_setting
