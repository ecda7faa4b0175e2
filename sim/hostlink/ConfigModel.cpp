#include "sim/hostlink/ConfigModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "sim/hostlink/CacheProtection.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

// A mirror keeps each block twice, whether over an even or (RAID 1E) an odd
// number of drives.
uint64_t spanDataBlocks(uint64_t level, uint64_t n, uint64_t blocks)
{
    switch (level) {
    case 0:
        return n * blocks;
    case 1:
    case 10:
    case 17:
        return n * blocks / 2;
    case 5:
    case 50:
        return n > 1 ? (n - 1) * blocks : 0;
    case 6:
    case 60:
        return n > 2 ? (n - 2) * blocks : 0;
    default:
        return 0;
    }
}

namespace {

// Metadata reserve at the end of each drive, and the coercion unit: 1 MiB.
constexpr uint64_t kReservedBlocks = 262144;
constexpr uint64_t kCoercionBlocks = 2048;

const json* findBy(const json& list, const char* key, uint64_t value)
{
    for (const json& entry : list)
        if (entry.is_object() && entry.contains(key) && numberAt(entry, key, ~uint64_t{0}) == value)
            return &entry;
    return nullptr;
}

uint64_t raidLevel(const json& vd) { return numberAt(vd, "raidLevel"); }

// The rows of the first span's array that a reconstruction under way adds
// (those after its "rows"): they belong to the array from its start, but
// the drive's layout takes them only at its end.
uint32_t joiningRows(const json& vd, const json& array)
{
    auto target = vd.find("reconTarget");
    if (target == vd.end() || !target->is_object() || numberAt(*target, "kind") != 1 ||
        !target->contains("rows"))
        return 0;
    uint64_t rows = listAt(array, "drives").size();
    uint64_t kept = numberAt(*target, "rows");
    return rows > kept ? static_cast<uint32_t>(rows - kept) : 0;
}

// Members a span may lose and still hold its data.
uint32_t tolerance(uint64_t level)
{
    switch (level) {
    case 1:
    case 10:
    case 17:
    case 5:
    case 50:
        return 1;
    case 6:
    case 60:
        return 2;
    default:
        return 0;
    }
}

// A member that no drive has, or whose drive has failed, went offline or
// is rebuilding.
bool memberLost(const json& controller, const json& member)
{
    uint64_t id = 0;
    if (!toNumber(member, &id))
        return true;
    const json* drive = findDrive(controller, id);
    if (!drive)
        return true;
    DriveState state = driveState(*drive);
    return state == DriveState::UnconfiguredBad || state == DriveState::Offline ||
           state == DriveState::Failed || state == DriveState::Rebuild;
}

uint8_t policyByte(const json& cache)
{
    return static_cast<uint8_t>(namedCode(cache, "write", kWritePolicyNames, 0) |
                                namedCode(cache, "read", kReadPolicyNames, 0) |
                                namedCode(cache, "io", kIoPolicyNames, 0));
}

// Seconds from 2000-01-01 00:00:00 UTC of a "YYYY-MM-DD HH:MM:SS" text, or
// a number of such seconds.
uint32_t creationSeconds(const json& vd)
{
    auto it = vd.find("created");
    if (it == vd.end())
        return 0;
    if (Integer n; parseInteger(*it, &n))
        return numberOf<uint32_t>(*it, "created");
    if (!it->is_string())
        return 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(it->get_ref<const std::string&>().c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi,
                    &s) != 6)
        return 0;
    // A date the record cannot hold stands for none.
    if (y < 2000 || y > 2135 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 60)
        return 0;
    // Days from the civil date (proleptic Gregorian), then from 2000-01-01.
    y -= mo <= 2;
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = static_cast<long>(era) * 146097 + doe - 719468 - 10957;
    long total = days * 86400 + h * 3600 + mi * 60 + s;
    return total > 0 ? static_cast<uint32_t>(total) : 0;
}

}  // namespace

uint8_t stripCode(const json& vd)
{
    uint64_t blocks = numberAt(vd, "stripSizeKB", 64) * 2;
    uint8_t code = 0;
    while (code < 31 && (uint64_t{1} << (code + 1)) <= blocks)
        ++code;
    return code;
}

uint8_t primaryLevel(const json& vd)
{
    uint64_t level = raidLevel(vd);
    return static_cast<uint8_t>(level == 10 ? 1 : level == 50 ? 5 : level == 60 ? 6 : level);
}

uint8_t vdAccess(const json& vd)
{
    return static_cast<uint8_t>(namedCodeOrNumber(vd, "access", kAccessNames, ZR_LD_ACCESS_RW, 0, 0xFF));
}

bool flagSet(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    return numberAt(object, key) != 0;
}

uint64_t arrayBlocks(const json& controller, const json& array)
{
    uint64_t stored = 0;
    if (array.contains("sizeBlocks") && toNumber(array["sizeBlocks"], &stored))
        return stored;
    uint64_t smallest = 0;
    bool any = false;
    for (const json& member : listAt(array, "drives")) {
        uint64_t id = 0;
        if (!toNumber(member, &id))
            continue;
        const json* drive = findDrive(controller, id);
        if (!drive)
            continue;
        uint64_t blocks = coercedBlocks(*drive);
        smallest = any ? std::min(smallest, blocks) : blocks;
        any = true;
    }
    return smallest;
}

bool arrayMeasured(const json& controller, const json& array)
{
    if (array.contains("sizeBlocks"))
        return true;
    for (const json& member : listAt(array, "drives"))
        if (uint64_t id = 0; toNumber(member, &id) && findDrive(controller, id))
            return true;
    return false;
}

uint64_t driveBlockSize(const json& drive)
{
    uint64_t bytes = numberAt(drive, "blockSize", 512);
    return bytes != 0 ? bytes : 512;
}

std::optional<uint64_t> arrayBlockSize(const json& controller, const json& array)
{
    if (array.contains("blockSize"))
        return numberAt(array, "blockSize");
    for (const json& member : listAt(array, "drives"))
        if (uint64_t id = 0; toNumber(member, &id))
            if (const json* drive = findDrive(controller, id))
                return driveBlockSize(*drive);
    return std::nullopt;
}

bool arrayBlockSizeTaken(uint64_t bytes) { return bytes == 512 || bytes == 4096; }

void storeArraySize(json& array, uint64_t blocks, std::optional<uint64_t> blockSize)
{
    array["sizeBlocks"] = blocks;
    storeArrayBlockSize(array, blockSize);
}

void storeArrayBlockSize(json& array, std::optional<uint64_t> blockSize)
{
    // Drives of another block size (a topology's) keep telling theirs.
    if (blockSize && arrayBlockSizeTaken(*blockSize) && !array.contains("blockSize"))
        array["blockSize"] = *blockSize;
}

bool fixArraySizes(json& controller)
{
    bool stored = false;
    auto fix = [&](json& config) {
        auto list = config.find("arrays");
        if (list == config.end() || !list->is_array())
            return;
        for (json& array : *list) {
            if (!array.is_object() || (array.contains("sizeBlocks") && array.contains("blockSize")))
                continue;
            // An array with no member present has nothing to measure.
            if (!arrayMeasured(controller, array))
                continue;
            if (!array.contains("sizeBlocks")) {
                storeArraySize(array, arrayBlocks(controller, array), arrayBlockSize(controller, array));
                stored = true;
            } else {
                storeArrayBlockSize(array, arrayBlockSize(controller, array));
                stored = stored || array.contains("blockSize");
            }
        }
    };
    fix(controller);
    auto foreign = controller.find("foreignConfigs");
    if (foreign != controller.end() && foreign->is_array())
        for (json& config : *foreign)
            if (config.is_object())
                fix(config);
    return stored;
}

uint64_t vdBlockSize(const json& controller, const json& vd)
{
    for (const json& ref : listAt(vd, "arrays"))
        if (uint64_t number = 0; toNumber(ref, &number))
            if (const json* array = findArray(controller, number))
                if (std::optional<uint64_t> bytes = arrayBlockSize(controller, *array))
                    return *bytes;
    return 512;
}

bool inArray(const json& controller, uint64_t deviceId)
{
    for (const json& array : listAt(controller, "arrays"))
        for (const json& member : listAt(array, "drives")) {
            uint64_t id = 0;
            if (toNumber(member, &id) && id == deviceId)
                return true;
        }
    return false;
}

const json* spareOf(const json& controller, uint64_t deviceId)
{
    return findBy(listAt(controller, "spares"), "deviceId", deviceId);
}

bool isForeign(const json& drive) { return flagSet(drive, "foreign"); }

bool lockedByForeignKey(const json& drive)
{
    auto security = drive.find("security");
    return security != drive.end() && security->is_object() && security->value("locked", false) &&
           security->value("foreignLocked", false);
}

bool isFreeDrive(const json& controller, const json& drive)
{
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    return driveState(drive) == DriveState::UnconfiguredGood && !isForeign(drive) &&
           !inArray(controller, id) && !spareOf(controller, id);
}

void dropSpare(json& controller, uint64_t deviceId)
{
    auto spares = controller.find("spares");
    if (spares == controller.end() || !spares->is_array())
        return;
    for (size_t i = 0; i < spares->size(); ++i)
        if (numberAt((*spares)[i], "deviceId", ZR_DEVICE_ID_NONE) == deviceId) {
            spares->erase(i);
            return;
        }
}

const json* findArray(const json& controller, uint64_t ref)
{
    return findBy(listAt(controller, "arrays"), "ref", ref);
}

json* findArray(json& controller, uint64_t ref)
{
    return const_cast<json*>(findArray(static_cast<const json&>(controller), ref));
}

const json* findVd(const json& controller, uint64_t targetId)
{
    return findBy(listAt(controller, "virtualDrives"), "targetId", targetId);
}

json* findVd(json& controller, uint64_t targetId)
{
    return const_cast<json*>(findVd(static_cast<const json&>(controller), targetId));
}

uint8_t enclosureIndex(const json& controller, uint64_t deviceId)
{
    const json& list = listAt(controller, "enclosures");
    for (size_t i = 0; i < list.size() && i < 0xFF; ++i)
        if (numberAt(list[i], "deviceId", ZR_DEVICE_ID_NONE) == deviceId)
            return static_cast<uint8_t>(i);
    return 0xFF;
}

uint64_t nonCoercedBlocks(const json& drive)
{
    uint64_t raw = numberAt(drive, "sizeBlocks");
    return raw > kReservedBlocks ? raw - kReservedBlocks : 0;
}

uint64_t coercedBlocks(const json& drive)
{
    return nonCoercedBlocks(drive) / kCoercionBlocks * kCoercionBlocks;
}

bool extendedArrays(const json& controller)
{
    bool ext = false;
    bool ext2 = false;
    for (const json& flag : listAt(controller, "flags")) {
        ext = ext || flag == "zrArrayExt";
        ext2 = ext2 || flag == "zrArrayExt2";
    }
    return ext && ext2;
}

bool holdsPreservedCache(const json& controller) { return !listAt(controller, "pinnedTargetIds").empty(); }

namespace {

// The spans of the virtual drives in list order, up to and with `last`
// (all when null). Spans without a given start follow the spans of earlier
// virtual drives on the same array, so one walk places them all.
std::vector<std::vector<SpanPlace>> spansUpTo(const json& controller, const json& config, const json* last)
{
    std::vector<std::vector<SpanPlace>> all;
    std::map<uint64_t, uint64_t> used;
    // The arrays by reference, the first of each, as findArray finds them.
    std::map<uint64_t, const json*> arrays;
    for (const json& array : listAt(config, "arrays"))
        if (uint64_t ref = 0; array.is_object() && array.contains("ref") && toNumber(array["ref"], &ref))
            arrays.emplace(ref, &array);
    for (const json& entry : listAt(config, "virtualDrives")) {
        std::vector<SpanPlace>& spans = all.emplace_back();
        const json& places = listAt(entry, "spans");
        for (const json& refValue : listAt(entry, "arrays")) {
            if (spans.size() == kZrMaxSpans)
                continue;
            uint16_t ref = numberOf<uint16_t>(refValue, "arrays");
            auto found = arrays.find(ref);
            const json* array = found != arrays.end() ? found->second : nullptr;
            uint64_t size = array ? arrayBlocks(controller, *array) : 0;
            // A span's own place comes before the drive's common one.
            const json* place = spans.size() < places.size() && places[spans.size()].is_object()
                                    ? &places[spans.size()]
                                    : nullptr;
            uint64_t start = numberAt(entry, "startBlock", used[ref]);
            if (place)
                start = numberAt(*place, "startBlock", start);
            uint64_t blocks = numberAt(entry, "spanBlocks", size > start ? size - start : 0);
            if (place)
                blocks = numberAt(*place, "blocks", blocks);
            used[ref] = start + blocks;
            uint32_t drives = array ? static_cast<uint32_t>(listAt(*array, "drives").size()) : 0;
            if (spans.empty() && array)
                drives -= std::min(drives, joiningRows(entry, *array));
            spans.push_back({ref, start, blocks, drives});
        }
        if (&entry == last)
            break;
    }
    return all;
}

}  // namespace

std::vector<std::vector<SpanPlace>> allVdSpans(const json& controller)
{
    return spansUpTo(controller, controller, nullptr);
}

std::vector<std::vector<SpanPlace>> allVdSpans(const json& controller, const json& config)
{
    return spansUpTo(controller, config, nullptr);
}

std::vector<SpanPlace> vdSpans(const json& controller, const json& vd)
{
    std::vector<std::vector<SpanPlace>> all = spansUpTo(controller, controller, &vd);
    const json& list = listAt(controller, "virtualDrives");
    if (all.empty() || &list[all.size() - 1] != &vd)
        return {};
    return std::move(all.back());
}

uint64_t blocksAfterSpan(const json& controller, const json& vd, const SpanPlace& span)
{
    const json* array = findArray(controller, span.arrayRef);
    uint64_t limit = array ? arrayBlocks(controller, *array) : 0;
    uint64_t end = span.startBlock + span.blocks;
    const json& list = listAt(controller, "virtualDrives");
    std::vector<std::vector<SpanPlace>> all = allVdSpans(controller);
    for (size_t v = 0; v < all.size(); ++v) {
        if (&list[v] == &vd)
            continue;
        for (const SpanPlace& theirs : all[v])
            if (theirs.arrayRef == span.arrayRef && theirs.startBlock >= end)
                limit = std::min(limit, theirs.startBlock);
    }
    return limit > end ? limit - end : 0;
}

uint64_t expansionBlocks(const json& controller, const json& vd, const SpanPlace& span, uint64_t percentage)
{
    return blocksAfterSpan(controller, vd, span) * percentage / 100;
}

void pinSpans(json& vd, const std::vector<SpanPlace>& spans)
{
    if (spans.empty())
        return;
    bool even = true;
    json places = json::array();
    for (const SpanPlace& span : spans) {
        even = even && span.startBlock == spans[0].startBlock && span.blocks == spans[0].blocks;
        places.push_back({{"startBlock", span.startBlock}, {"blocks", span.blocks}});
    }
    if (even) {
        vd.erase("spans");
        vd["startBlock"] = spans[0].startBlock;
        vd["spanBlocks"] = spans[0].blocks;
    } else {
        vd["spans"] = places;
    }
}

bool vdOperationPaused(const json& vd, const std::string& name)
{
    const json& progress = vd.value("progress", json::object());
    const json& paused = listAt(progress, "paused");
    return std::any_of(paused.begin(), paused.end(), [&](const json& n) { return n == name; });
}

bool vdOperationRuns(const json& vd, const std::string& name)
{
    const json& progress = vd.value("progress", json::object());
    return (progress.is_object() && progress.contains(name)) || vdOperationPaused(vd, name);
}

VdState worseVdState(VdState a, VdState b) { return vdStateRank(a) >= vdStateRank(b) ? a : b; }

VdState vdState(const json& controller, const json& vd)
{
    uint32_t allowed = tolerance(raidLevel(vd));
    VdState worst = givenVdState(vd).value_or(VdState::Optimal);
    for (const json& refValue : listAt(vd, "arrays")) {
        uint64_t ref = 0;
        const json* array = toNumber(refValue, &ref) ? findArray(controller, ref) : nullptr;
        if (!array)
            continue;
        uint32_t lost = 0;
        for (const json& member : listAt(*array, "drives"))
            if (memberLost(controller, member))
                ++lost;
        VdState span = lost == 0         ? VdState::Optimal
                       : lost > allowed  ? VdState::Offline
                       : lost == allowed ? VdState::Degraded
                                         : VdState::PartiallyDegraded;
        worst = worseVdState(worst, span);
    }
    return worst;
}

bool anyVdOn(const json& controller, uint64_t arrayRef, const std::function<bool(const json& vd)>& test)
{
    const json& vds = listAt(controller, "virtualDrives");
    return std::any_of(vds.begin(), vds.end(),
                       [&](const json& vd) { return holds(listAt(vd, "arrays"), arrayRef) && test(vd); });
}

bool rebuildable(const json& controller, uint64_t arrayRef)
{
    return anyVdOn(controller, arrayRef, [&](const json& vd) {
        return raidLevel(vd) != 0 && vdState(controller, vd) != VdState::Offline;
    });
}

bool memberRebuildable(const json& controller, uint64_t deviceId)
{
    for (const json& array : listAt(controller, "arrays"))
        for (const json& member : listAt(array, "drives"))
            if (uint64_t id = 0; toNumber(member, &id) && id == deviceId &&
                                 rebuildable(controller, numberAt(array, "ref", ~uint64_t{0})))
                return true;
    return false;
}

bool readableArray(const json& controller, uint64_t arrayRef)
{
    return !anyVdOn(controller, arrayRef,
                    [&](const json& vd) { return vdState(controller, vd) == VdState::Offline; });
}

uint64_t vdSizeBlocks(const json& controller, const json& vd)
{
    uint64_t size = 0;
    for (const SpanPlace& span : vdSpans(controller, vd))
        size += spanDataBlocks(raidLevel(vd), span.drives, span.blocks);
    return size;
}

uint64_t cacheVdBlocks(const json& controller)
{
    uint64_t total = 0;
    for (const json& vd : listAt(controller, "virtualDrives")) {
        if (numberAt(vd, "cacheDriveType") == 0)
            continue;
        // Counted in 512-byte blocks.
        uint64_t blockSize = vdBlockSize(controller, vd);
        total += vdSizeBlocks(controller, vd) * (blockSize / 512 != 0 ? blockSize / 512 : 1);
    }
    return total;
}

uint8_t vdCachePolicy(const json& vd) { return policyByte(vd.value("cache", json::object())); }

void fillLdProperties(const json& controller, const json& vd, ZR_LD_PROPERTIES* p)
{
    std::memset(p, 0, sizeof *p);
    p->ldRef.targetId = numberAt<uint8_t>(vd, "targetId");
    p->ldRef.seqNum = numberAt<uint16_t>(vd, "seqNum");
    std::string name = textAt(vd, "name");
    std::memcpy(p->name, name.data(), std::min(name.size(), sizeof p->name));
    const json& cache = vd.value("cache", json::object());
    p->defaultCachePolicy = policyByte(cache);
    p->currentCachePolicy =
        cachePolicyInForce(vd, p->defaultCachePolicy, protectsCache(moduleCondition(controller)));
    p->accessPolicy = vdAccess(vd);
    p->diskCachePolicy =
        static_cast<uint8_t>(namedCode(cache, "disk", kDiskCacheNames, ZR_LD_DISK_CACHE_UNCHANGED));
    p->noBgi = flagSet(vd, "noBgi") ? 1 : 0;
    p->flags = numberAt<uint8_t>(vd, "propertyFlags");
    p->powerPolicy = numberAt<uint8_t>(vd, "powerPolicy");
    p->cacheBypass = numberAt<uint8_t>(vd, "cacheBypass");
}

void storeLdProperties(const ZR_LD_PROPERTIES& p, json& vd)
{
    vd["name"] = std::string(p.name, strnlen(p.name, sizeof p.name));
    json& cache = vd["cache"];
    if (!cache.is_object())
        cache = json::object();
    const uint8_t policy = p.defaultCachePolicy;
    // Write back alone, or always; an adaptive read ahead holds the read
    // ahead bit; any other disk cache policy is off.
    uint8_t write = (policy & ZR_LD_CACHE_WRITE_BACK) == 0 ? 0 : policy & ZR_LD_CACHE_WRITE_BITS;
    uint8_t read = (policy & ZR_LD_CACHE_READ_ADAPTIVE) == ZR_LD_CACHE_READ_ADAPTIVE
                       ? ZR_LD_CACHE_READ_ADAPTIVE
                       : policy & ZR_LD_CACHE_READ_AHEAD;
    uint8_t disk =
        p.diskCachePolicy == ZR_LD_DISK_CACHE_UNCHANGED || p.diskCachePolicy == ZR_LD_DISK_CACHE_ENABLED
            ? p.diskCachePolicy
            : ZR_LD_DISK_CACHE_DISABLED;
    cache["write"] = nameOfCode(kWritePolicyNames, write);
    cache["read"] = nameOfCode(kReadPolicyNames, read);
    cache["io"] =
        nameOfCode(kIoPolicyNames,
                   (policy & ZR_LD_CACHE_CACHED_IO) == ZR_LD_CACHE_CACHED_IO ? ZR_LD_CACHE_CACHED_IO : 0);
    cache["disk"] = nameOfCode(kDiskCacheNames, disk);
    if (const char* access = nameOfCode(kAccessNames, p.accessPolicy))
        vd["access"] = access;
    else
        vd["access"] = p.accessPolicy;
    vd["noBgi"] = p.noBgi != 0;
    vd["propertyFlags"] = p.flags;
    vd["powerPolicy"] = p.powerPolicy;
    vd["cacheBypass"] = p.cacheBypass;
}

void fillLdParameters(const json& controller, const json& vd, ZR_LD_PARAMETERS* p)
{
    std::memset(p, 0, sizeof *p);
    uint64_t level = raidLevel(vd);
    bool spanned = level == 10 || level == 50 || level == 60;
    p->prl = primaryLevel(vd);
    p->rlq = numberAt<uint8_t>(vd, "rlq", p->prl == 5 || p->prl == 6 ? 3 : 0);
    p->srl = numberAt<uint8_t>(vd, "srl", spanned ? 3 : 0);
    p->stripSize = stripCode(vd);
    std::vector<SpanPlace> spans = vdSpans(controller, vd);
    p->spanDepth = static_cast<uint8_t>(spans.size());
    uint32_t perSpan = spans.empty() ? 0 : spans[0].drives;
    for (const SpanPlace& span : spans)
        if (span.drives != perSpan)
            perSpan = 0;
    p->drivesPerSpan = static_cast<uint8_t>(perSpan);
    p->state = static_cast<uint8_t>(vdState(controller, vd));
    p->initState = numberAt<uint8_t>(vd, "initState");
    p->consistent = vd.contains("consistent") ? (flagSet(vd, "consistent") ? 1 : 0) : 1;
    p->encryptionType = numberAt<uint8_t>(vd, "encryption");
    p->snapshot = numberAt<uint8_t>(vd, "snapshot");
    p->cacheDriveType = numberAt<uint8_t>(vd, "cacheDriveType");
    p->notReadyForOs = flagSet(vd, "notReadyForOs") ? 1 : 0;
    p->protectionInfo = numberAt<uint8_t>(vd, "protectionInfo");
    p->currentAccessPolicy = vdAccess(vd);
    p->flags = static_cast<uint8_t>((flagSet(vd, "calvex") ? 0x01 : 0) | (flagSet(vd, "epd") ? 0x04 : 0));
    const json blocks = vd.value("badBlocks", json::object());
    p->badBlockStatus = numberAt(blocks, "corrected") || numberAt(blocks, "uncorrected") ? 1 : 0;
}

std::vector<uint8_t> buildConfigRecord(const json& controller)
{
    bool ext = extendedArrays(controller);
    const json& arrays = listAt(controller, "arrays");
    const json& vds = listAt(controller, "virtualDrives");
    // A spare whose drive left is in no answer while it is away.
    std::vector<const json*> spares;
    for (const json& spare : listAt(controller, "spares"))
        if (findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE)))
            spares.push_back(&spare);
    uint32_t arraySize = ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
    uint32_t size = kZrConfigHeaderSize + arraySize * static_cast<uint32_t>(arrays.size()) +
                    sizeof(ZR_LD_CONFIG) * static_cast<uint32_t>(vds.size()) +
                    sizeof(ZR_SPARE) * static_cast<uint32_t>(spares.size());
    std::vector<uint8_t> record(size, 0);
    ZR_CONFIG_DATA header{};
    header.size = size;
    header.arrayCount = static_cast<uint16_t>(arrays.size());
    header.arraySize = static_cast<uint16_t>(arraySize);
    header.logDrvCount = static_cast<uint16_t>(vds.size());
    header.logDrvSize = sizeof(ZR_LD_CONFIG);
    header.sparesCount = static_cast<uint16_t>(spares.size());
    header.sparesSize = sizeof(ZR_SPARE);
    header.sscSize = cacheVdBlocks(controller);
    std::memcpy(record.data(), &header, sizeof header);

    uint8_t* at = record.data() + kZrConfigHeaderSize;
    for (const json& array : arrays) {
        const json& members = listAt(array, "drives");
        auto count = static_cast<uint32_t>(std::min<size_t>(members.size(), kZrMaxArrayDrives));
        uint64_t blocks = arrayBlocks(controller, array);
        auto ref = numberAt<uint16_t>(array, "ref");
        for (uint32_t k = 0; k < count; ++k) {
            uint64_t id = ZR_DEVICE_ID_NONE;
            toNumber(members[k], &id);
            const json* drive = findDrive(controller, id);
            uint16_t device = drive ? static_cast<uint16_t>(id) : ZR_DEVICE_ID_NONE;
            uint16_t seq = drive ? numberAt<uint16_t>(*drive, "seqNum") : 0;
            uint16_t state = drive ? static_cast<uint16_t>(driveState(*drive)) : 0;
            if (ext) {
                auto* a = reinterpret_cast<ZR_ARRAY_EXT*>(at);
                a->drives[k] = ZR_ARRAY_EXT_DRIVE{device, seq, state, {}};
            } else {
                auto* a = reinterpret_cast<ZR_ARRAY*>(at);
                a->drives[k] = ZR_ARRAY_DRIVE{device, seq, state, {}};
            }
        }
        if (ext) {
            auto* a = reinterpret_cast<ZR_ARRAY_EXT*>(at);
            a->size = blocks;
            a->driveCount = static_cast<uint16_t>(count);
            a->arrayRef = ref;
        } else {
            auto* a = reinterpret_cast<ZR_ARRAY*>(at);
            a->size = blocks;
            a->driveCount = static_cast<uint8_t>(count);
            a->arrayRef = ref;
        }
        at += arraySize;
    }
    std::vector<std::vector<SpanPlace>> allSpans = allVdSpans(controller);
    for (size_t v = 0; v < vds.size(); ++v) {
        const json& vd = vds[v];
        auto* ld = reinterpret_cast<ZR_LD_CONFIG*>(at);
        fillLdProperties(controller, vd, &ld->properties);
        fillLdParameters(controller, vd, &ld->parameters);
        const std::vector<SpanPlace>& spans = allSpans[v];
        for (size_t j = 0; j < spans.size(); ++j)
            ld->spans[j] = ZR_SPAN{spans[j].startBlock, spans[j].blocks, spans[j].arrayRef, {}};
        at += sizeof(ZR_LD_CONFIG);
    }
    for (const json* listed : spares) {
        const json& entry = *listed;
        auto* spare = reinterpret_cast<ZR_SPARE*>(at);
        uint16_t id = numberAt<uint16_t>(entry, "deviceId", ZR_DEVICE_ID_NONE);
        spare->deviceId = id;
        if (const json* drive = findDrive(controller, id))
            spare->seqNum = numberAt<uint16_t>(*drive, "seqNum");
        spare->spareType =
            static_cast<uint8_t>((spareType(entry) == SpareType::Dedicated ? ZR_SPARE_DEDICATED : 0) |
                                 (flagSet(entry, "revertible") ? ZR_SPARE_REVERTIBLE : 0) |
                                 (flagSet(entry, "enclAffinity") ? ZR_SPARE_ENCL_AFFINITY : 0));
        const json& refs = listAt(entry, "arrays");
        auto count = static_cast<uint8_t>(std::min<size_t>(refs.size(), kZrMaxSpareArrays));
        spare->arrayCount = count;
        for (uint8_t r = 0; r < count; ++r) {
            spare->arrayRef[r] = numberOf<uint16_t>(refs[r], "arrays");
        }
        at += sizeof(ZR_SPARE);
    }
    return record;
}

uint32_t vdCreationSeconds(const json& vd) { return creationSeconds(vd); }

}  // namespace sim
