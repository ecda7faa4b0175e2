// The RAID levels, drive and span counts, strip sizes and cache policies a
// new virtual drive may have, from the controller information and the
// manufacturing defaults.
#include <initializer_list>
#include <iterator>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/AdapterDataMfiQueries.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrMfcData.h"

namespace {

// RAID level codes.
constexpr uint8_t kRaid0 = 0, kRaid1 = 1, kRaid5 = 5, kRaid6 = 6, kRaid17 = 17;
// The spanned levels and RAID 1E have codes that differ from their names: RAID 10 is code 32, not
// 10.
constexpr uint8_t kRaid10 = 32, kRaid50 = 33, kRaid60 = 34, kRaid1E = 35, kRaid00 = 36;

// Cache-policy codes.
constexpr uint8_t kWriteBack = 0, kWriteThrough = 1, kAlwaysWriteBack = 3;
constexpr uint8_t kReadAhead = 0, kNoReadAhead = 2;
constexpr uint8_t kCached = 0, kDirect = 1;

// The level list in its order: a level when its flag is set, or, for
// RAID 00, when its refusal flag is clear.
struct LevelRow {
    // The bit of the controller information that decides about this level.
    ZrFlag flag;
    // Compared with the flag's state: the level is listed when the two differ. With raid5 set and
    // whenClear false it is listed; with noRaid00 set and whenClear true it is not.
    bool whenClear;
    uint8_t level;
};
constexpr LevelRow kLevels[] = {
    {zr_ctrl_info::raid0, false, kRaid0},    {zr_ctrl_info::raid1, false, kRaid1},
    {zr_ctrl_info::raid5, false, kRaid5},    {zr_ctrl_info::raid6, false, kRaid6},
    {zr_ctrl_info::noRaid00, true, kRaid00}, {zr_ctrl_info::raid10, false, kRaid10},
    {zr_ctrl_info::raid50, false, kRaid50},  {zr_ctrl_info::raid60, false, kRaid60},
};

// The drive-count entries per level: bits 0-3 the minimum, 4-15 the
// maximum; the tenth entry serves RAID 10 with PRL 11 on OEM 2.
constexpr unsigned kEntryRaid10Prl11 = 9;
// An entry of 0x0204 gives a minimum of 4 here and, shifted right by four bits, a maximum of 0x20
// = 32 from entryMax.
constexpr unsigned entryMin(uint16_t entry) { return entry & 0x0F; }
constexpr unsigned entryMax(uint16_t entry) { return entry >> 4; }

// How getMinPdPerSpan finds a level's minimum; a level without a row is refused there.
struct MinRow {
    uint8_t level;
    // Index into pdsPerLevel. The entries do not follow the order of the level codes: RAID 17 has
    // entry 3 and RAID 6 entry 4.
    uint8_t entry;
    // Spanned levels count the drives of one span.
    bool halve;
    // OEM 2 asks for four.
    bool fourOnOem2;
};
constexpr MinRow kMinRows[] = {
    {kRaid0, 0, false, false},  {kRaid00, 0, false, false}, {kRaid1, 1, false, false},
    {kRaid5, 2, false, false},  {kRaid6, 4, false, true},   {kRaid17, 3, false, false},
    {kRaid10, 5, true, false},  {kRaid50, 6, true, false},  {kRaid60, 7, true, true},
    {kRaid1E, 8, false, false},
};

// Where getMaxPdPerSpan takes a level's maximum from; each value has its own case in the switch
// there.
enum class MaxFrom : uint8_t {
    Entry,
    // The RAID 1E entry with PRL 11.
    EntryOrPrl11,
    // Info byte 1340, the drives of a span.
    SpanDrives,
    // With PRL 11 on OEM 2 the tenth entry over the span count.
    Raid10,
};
struct MaxRow {
    uint8_t level;
    MaxFrom from;
    // Read for Entry and EntryOrPrl11 only; the rows of the other sources carry a 0 that is not
    // used.
    uint8_t entry;
};
constexpr MaxRow kMaxRows[] = {
    {kRaid0, MaxFrom::Entry, 0},   {kRaid00, MaxFrom::Entry, 0},      {kRaid1, MaxFrom::EntryOrPrl11, 1},
    {kRaid5, MaxFrom::Entry, 2},   {kRaid6, MaxFrom::Entry, 4},       {kRaid17, MaxFrom::Entry, 3},
    {kRaid10, MaxFrom::Raid10, 0}, {kRaid50, MaxFrom::SpanDrives, 0}, {kRaid60, MaxFrom::SpanDrives, 0},
    {kRaid1E, MaxFrom::Entry, 8},
};
// With PRL 11 a RAID 1 drive takes its maximum from this RAID 1E entry instead of its own.
constexpr uint8_t kEntryRaid1E = 8;

// Taking the array by reference lets the compiler deduce its length, so a row added to a table is
// searched without further change. A level without a row gives null, which callers must test.
template <typename Row, size_t N>
const Row* rowOf(const Row (&rows)[N], uint8_t level)
{
    for (const Row& row : rows)
        if (row.level == level)
            return &row;
    return nullptr;
}

// A new list of the codes, handed to the caller.
int newList(ArrayList<unsigned char>** out, std::initializer_list<unsigned char> codes)
{
    if (!out)
        return -1;
    // Allocated only once out is known to be usable; the caller owns the list from then on.
    auto* list = new ArrayList<unsigned char>(4);
    for (unsigned char code : codes)
        list->add(code);
    *out = list;
    return 0;
}

}  // namespace

// Passes the table the macros for the three forms of read: status with an output pointer, bool,
// and int that carries value or status.
MFI_RAID_LEVEL_READS(MFI_DEFINE_STATUS, MFI_DEFINE_ANSWER, MFI_DEFINE_INT_ANSWER)

int AdapterDataMfi::isSlicingSupportedWithSpanning(uint8_t* supported)
{
    // The answer is a constant 1 and needs no request, so a null pointer is the only way to fail.
    if (!supported)
        return -1;
    *supported = 1;
    return 0;
}

int AdapterDataMfi::getDefaultWrPolicy(uint8_t* policy)
{
    debugLog(3, "Entering AdapterDataMfi::getDefaultWrPolicy");
    if (!policy)
        return -1;
    // mfcData may be read only after this has succeeded; the other default-policy reads keep the
    // same order.
    int rc = getMFCdata();
    if (rc != 0)
        return rc;
    // The manufacturing codes swap write back and write through.
    static constexpr uint8_t kFromMfc[] = {kWriteThrough, kWriteBack, 2};
    // The code is an index into the table, so it is checked against the table's size first. Code 0
    // gives write through, 1 write back and 2 stays 2; from 3 on the call fails and the output
    // keeps its old value.
    uint8_t code = mfcData->defaultWritePolicy;
    if (code >= std::size(kFromMfc))
        return -1;
    *policy = kFromMfc[code];
    return 0;
}

int AdapterDataMfi::getDefaultRdPolicy(uint8_t* policy)
{
    debugLog(3, "Entering AdapterDataMfi::getDefaultRdPolicy");
    if (!policy)
        return -1;
    int rc = getMFCdata();
    if (rc != 0)
        return rc;
    // Codes 1 and 2 both become read ahead, so the caller cannot tell them apart; code 0 becomes
    // no read ahead.
    static constexpr uint8_t kFromMfc[] = {kNoReadAhead, kReadAhead, kReadAhead};
    uint8_t code = mfcData->defaultReadPolicy;
    if (code >= std::size(kFromMfc)) {
        // The raw byte is left in the output.
        *policy = code;
        return -1;
    }
    *policy = kFromMfc[code];
    return 0;
}

// Only the code 1 means cached. Every other value, even one out of range, gives direct, so unlike
// the write and read defaults this one refuses no code.
int AdapterDataMfi::getDefaultCachePolicy(uint8_t* policy)
{
    debugLog(3, "Entering AdapterDataMfi::getDefaultCachePolicy");
    if (!policy)
        return -1;
    int rc = getMFCdata();
    if (rc != 0)
        return rc;
    *policy = mfcData->defaultIoPolicy == 1 ? kCached : kDirect;
    return 0;
}

int AdapterDataMfi::getDefaultWriteCacheBadBBU(uint8_t* value)
{
    debugLog(3, "Entering AdapterDataMfi::getDefaultWriteCacheBadBBU");
    if (!value)
        return -1;
    int rc = getMFCdata();
    if (rc != 0)
        return rc;
    uint8_t code = mfcData->defaultWriteCacheBadBbu;
    // Only 0 and 1 are passed on; a larger byte fails and leaves the output untouched.
    if (code > 1)
        return -1;
    *value = code;
    return 0;
}

// The default depends on the OEM number alone: 6, 7 and 9 get the disk cache disabled, the others
// get it left unchanged. No manufacturing data is read.
int AdapterDataMfi::getDefaultDiskCachePolicy(uint8_t* policy)
{
    debugLog(3, "Entering AdapterDataMfi::getDefaultDiskCachePolicy");
    if (!policy)
        return -1;
    uint32_t oem = 0;
    int rc = getOem(&oem);
    if (rc != 0)
        return rc;
    *policy = oem == 6 || oem == 7 || oem == 9 ? ZR_LD_DISK_CACHE_DISABLED : ZR_LD_DISK_CACHE_UNCHANGED;
    return 0;
}

int AdapterDataMfi::getSupportedRaidLevels(ArrayList<unsigned char>** levels)
{
    debugLog(3, "Entering AdapterDataMfi::getSupportedRaidLevels");
    if (!levels)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    // Filled in the order of kLevels, which puts RAID 00 between 6 and 10. The caller owns the
    // list; it is empty when no level qualifies.
    auto* list = new ArrayList<unsigned char>(4);
    for (const LevelRow& row : kLevels)
        if (testFlag(*ctrlInfo, row.flag) != row.whenClear)
            list->add(row.level);
    *levels = list;
    return 0;
}

// Needs no controller data, so it may be called before any fetch. RAID 1 and RAID 1E are not
// counted here; getMaxSpanCount treats RAID 1 separately.
bool AdapterDataMfi::isMultiSpanRaidLevel(uint8_t level)
{
    return level == kRaid10 || level == kRaid50 || level == kRaid60 || level == kRaid00;
}

// The level's entry gives the minimum; for RAID 10, 50 and 60 it is halved to get the drives of
// one span, matching the two spans getMinSpanCount asks for. A minimum of 6 for RAID 50 thus
// answers 3.
int AdapterDataMfi::getMinPdPerSpan(uint8_t* count, uint8_t level)
{
    debugLog(3, "Entering AdapterDataMfi::getMinPdPerSpan");
    if (!count)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const MinRow* row = rowOf(kMinRows, level);
    if (!row)
        return -1;
    unsigned minimum = entryMin(ctrlInfo->pdsPerLevel[row->entry]);
    *count = static_cast<uint8_t>(row->halve ? minimum / 2 : minimum);
    uint32_t oem = 0;
    // The OEM number is asked for only for RAID 6 and 60. If that read fails, the count taken from
    // the entry stands and the call still succeeds.
    if (row->fourOnOem2 && getOem(&oem) == 0 && oem == 2)
        *count = 4;
    return 0;
}

int AdapterDataMfi::getMaxPdPerSpan(uint8_t* count, uint8_t level)
{
    debugLog(3, "Entering AdapterDataMfi::getMaxPdPerSpan");
    if (!count)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    // PRL 11 and the OEM number only refine the result, so a failed read counts as "not supported"
    // or OEM 0 instead of failing the call.
    uint8_t prl11 = 0;
    if (isPRL11Supported(&prl11) != 0)
        prl11 = 0;
    uint32_t oem = 0;
    if (getOem(&oem) != 0)
        oem = 0;
    const MaxRow* row = rowOf(kMaxRows, level);
    if (!row)
        return -1;
    const uint16_t* entries = ctrlInfo->pdsPerLevel;
    unsigned maximum = 0;
    switch (row->from) {
    case MaxFrom::Entry:
        maximum = entryMax(entries[row->entry]);
        break;
    case MaxFrom::EntryOrPrl11:
        maximum = entryMax(entries[prl11 ? kEntryRaid1E : row->entry]);
        break;
    case MaxFrom::SpanDrives:
        maximum = ctrlInfo->maxDrivesPerSpan;
        break;
    // With PRL 11 on OEM 2 an entry maximum of 32 and 8 spans give 32 / 8 = 4 drives a span,
    // rounded down where it does not divide evenly. Otherwise the maximum is the same one that
    // RAID 50 and 60 use.
    case MaxFrom::Raid10:
        if (prl11 && oem == 2) {
            // A span count of 0 would divide by zero: the entry's maximum.
            maximum = entryMax(entries[kEntryRaid10Prl11]);
            if (ctrlInfo->maxSpans != 0)
                maximum /= ctrlInfo->maxSpans;
        } else {
            maximum = ctrlInfo->maxDrivesPerSpan;
        }
        break;
    }
    *count = static_cast<uint8_t>(maximum);
    return 0;
}

// Decided from the level code alone, without a fetch; an unknown code counts as a single-span
// level and gives 1.
int AdapterDataMfi::getMinSpanCount(uint8_t* count, uint8_t level)
{
    if (!count)
        return -1;
    *count = isMultiSpanRaidLevel(level) ? 2 : 1;
    return 0;
}

int AdapterDataMfi::getMaxSpanCount(uint8_t* count, uint8_t level)
{
    debugLog(3, "Entering AdapterDataMfi::getMaxSpanCount");
    if (!count)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *count = isMultiSpanRaidLevel(level) ? ctrlInfo->maxSpans : 1;
    // RAID 1 is not a multi-span level for isMultiSpanRaidLevel, so the 1 just stored is replaced
    // when the controller has the enhanced RAID 1E flag.
    if (level == kRaid1 && testFlag(*ctrlInfo, zr_ctrl_info::enhancedRaid1e))
        *count = ctrlInfo->maxSpans;
    return 0;
}

int AdapterDataMfi::getValidStrpSzLst(ArrayList<unsigned char>** codes)
{
    debugLog(3, "Entering AdapterDataMfi::getValidStrpSzLst");
    if (!codes)
        return -1;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    auto* list = new ArrayList<unsigned char>(4);
    // The counter is wider than the one-byte limits, so the loop also ends when the maximum is
    // 255. Both ends are included: limits of 3 and 6 list 3, 4, 5 and 6. A minimum above the
    // maximum gives an empty list.
    for (unsigned code = ctrlInfo->stripSizeMin; code <= ctrlInfo->stripSizeMax; ++code)
        list->add(static_cast<unsigned char>(code));
    *codes = list;
    return 0;
}

// A fixed list that does not ask the controller; getValidWrPolicyLstChng is the one that depends
// on the battery.
int AdapterDataMfi::getValidWrPolicyLst(ArrayList<unsigned char>** policies)
{
    return newList(policies, {kWriteThrough, kWriteBack});
}

int AdapterDataMfi::getValidRdPolicyLst(ArrayList<unsigned char>** policies)
{
    return newList(policies, {kNoReadAhead, kReadAhead});
}

int AdapterDataMfi::getValidCachePolicy(ArrayList<unsigned char>** policies)
{
    return newList(policies, {kDirect, kCached});
}

int AdapterDataMfi::getPartitionsInDDF(uint8_t* count)
{
    // A partition count of 0 is taken as not given, and the limit of virtual drives per array
    // answers instead.
    return infoAnswer(*this, "getPartitionsInDDF", count, [](const ZR_CTRL_INFO& info) {
        return info.partitionsInDdf != 0 ? info.partitionsInDdf : info.maxLdsPerArray;
    });
}

// A level needs two flags: the one for this use and the general one for the level. A failed fetch
// answers false, the same as an unsupported level.
bool AdapterDataMfi::getSupportedRaidLevelsForBV(uint8_t level)
{
    debugLog(3, "Entering AdapterDataMfi::getSupportedRaidLevelsForBV");
    if (getCtlrInfo() != 0)
        return false;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    switch (level) {
    case kRaid0:
        // RAID 0 has a refusal flag where the other three have a permission flag, hence the
        // negation.
        return !testFlag(info, zr_ctrl_info::bvNoRaid0) && testFlag(info, zr_ctrl_info::raid0);
    case kRaid1:
        return testFlag(info, zr_ctrl_info::bvRaid1) && testFlag(info, zr_ctrl_info::raid1);
    case kRaid5:
        return testFlag(info, zr_ctrl_info::bvRaid5) && testFlag(info, zr_ctrl_info::raid5);
    case kRaid1E:
        return testFlag(info, zr_ctrl_info::bvRaid1e) && testFlag(info, zr_ctrl_info::raid1e);
    default:
        return false;
    }
}

int AdapterDataMfi::getWrPolicyDefaultChng(uint8_t* policy)
{
    debugLog(3, "Entering AdapterDataMfi::getWrPolicyDefaultChng");
    if (!policy)
        return -1;
    int rc = getMFCdata();
    if (rc != 0)
        return rc;
    uint8_t battery = 0;
    rc = getCtrlInfoBbu(&battery);
    if (rc != 0)
        return rc;
    // These are raw manufacturing codes, where 0 is write through and 1 write back, the reverse of
    // the policy codes stored below. Code 1 with badBattery 0 gives write back with a battery and
    // write through without; code 1 with badBattery 1 gives always write back.
    uint8_t write = mfcData->defaultWritePolicy;
    uint8_t badBattery = mfcData->defaultWriteCacheBadBbu;
    if (write == 0)
        *policy = kWriteThrough;
    else if (write == 1 && badBattery == 0)
        *policy = battery ? kWriteBack : kWriteThrough;
    else
        *policy = kAlwaysWriteBack;
    return 0;
}

int AdapterDataMfi::getValidWrPolicyLstChng(ArrayList<unsigned char>** policies)
{
    debugLog(3, "Entering AdapterDataMfi::getValidWrPolicyLstChng");
    if (!policies)
        return -1;
    uint8_t battery = 0, defaultPolicy = 0, badBattery = 0;
    // The reads run in turn and the first failure ends the call before a list exists. A
    // manufacturing code that one of the two default reads refuses therefore also gives no list.
    int rc = getCtrlInfoBbu(&battery);
    if (rc == 0)
        rc = getDefaultWrPolicy(&defaultPolicy);
    if (rc == 0)
        rc = getDefaultWriteCacheBadBBU(&badBattery);
    if (rc != 0)
        return rc;
    // The status of the next call is not looked at; the 0 set here stands for "not changeable" if
    // the call stores nothing.
    uint8_t changeable = 0;
    isWritePolicy(&changeable);
    auto* list = new ArrayList<unsigned char>(4);
    list->add(kWriteThrough);
    // Both write-back policies need a battery and a changeable policy; without either, write
    // through is the only choice.
    if (battery == 1 && changeable == 1) {
        list->add(kWriteBack);
        list->add(kAlwaysWriteBack);
    }
    *policies = list;
    return 0;
}
