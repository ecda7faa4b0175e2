// The LD family's answers: the LD list, the target-id queries (pinned ids,
// ids used on the peer node), the GUID list, LD information, stored
// properties, progress, allowed operations and SSD-cache target ids.
#include "sim/hostlink/LdAnswers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Every operation allowed: byte 3 bit 0, set, would say a full
// initialisation is not.
constexpr uint64_t kAllAllowed = 0xFEFFFFFF;
// Byte 2 bit 0 of the basic word.
constexpr uint32_t kJoinMirrorAllowed = 1u << 16;

struct ProgressKind {
    const char* key;
    uint8_t bit;
    uint16_t ZR_LD_PROGRESS::*progress;
    uint16_t ZR_LD_PROGRESS::*seconds;
};

// An erase reports in the consistency check's fields.
constexpr ProgressKind kProgress[] = {
    {"cc", kLdOpCc, &ZR_LD_PROGRESS::ccProgress, &ZR_LD_PROGRESS::ccSeconds},
    {"bgi", kLdOpBgi, &ZR_LD_PROGRESS::bgiProgress, &ZR_LD_PROGRESS::bgiSeconds},
    {"init", kLdOpInit, &ZR_LD_PROGRESS::initProgress, &ZR_LD_PROGRESS::initSeconds},
    {"recon", kLdOpRecon, &ZR_LD_PROGRESS::reconProgress, &ZR_LD_PROGRESS::reconSeconds},
    {"erase", kLdOpErase, &ZR_LD_PROGRESS::ccProgress, &ZR_LD_PROGRESS::ccSeconds},
};

void fillProgress(const json& entry, const ProgressKind& kind, ZR_LD_PROGRESS* progress)
{
    progress->*kind.progress = operationFraction(entry);
    progress->*kind.seconds = operationSeconds(entry);
}

// The drive's GUID: its "guid" (24 bytes, hex), else one of its ids.
void fillGuid(const json& controller, const json& vd, uint8_t* guid)
{
    std::string given = textAt(vd, "guid");
    if (!given.empty()) {
        fromHex(given, guid, 24);
        return;
    }
    uint64_t words[3] = {0x5A52000000000000ull | numberAt(controller, "id") << 32 | numberAt(vd, "targetId"),
                         numberAt(vd, "seqNum"), vdCreationSeconds(vd)};
    std::memcpy(guid, words, 24);
}

// A ZR_LD_TARGET_ID_LIST of the ids at key; the first pass reads its header.
std::vector<uint8_t> targetIdList(const json& object, const char* key)
{
    const json& ids = listAt(object, key);
    auto count = static_cast<uint32_t>(ids.size());
    uint32_t size = kZrTargetIdListHeaderSize + count;
    std::vector<uint8_t> bytes(std::max<size_t>(size, sizeof(ZR_LD_TARGET_ID_LIST)), 0);
    std::memcpy(bytes.data() + offsetof(ZR_LD_TARGET_ID_LIST, size), &size, sizeof size);
    std::memcpy(bytes.data() + offsetof(ZR_LD_TARGET_ID_LIST, count), &count, sizeof count);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[kZrTargetIdListHeaderSize + i] = numberOf<uint8_t>(ids[i], key);
    }
    return bytes;
}

// The virtual drive of mailbox byte 0, or null.
json* vdOf(const DcmdCall& call) { return findVd(call.controller, call.mbox(0)); }

uint32_t ldGetList(const DcmdCall& call)
{
    ZR_LD_LIST list{};
    for (const json& vd : listAt(call.controller, "virtualDrives")) {
        if (list.count == std::size(list.entries))
            break;
        ZR_LD_LIST_ENTRY& e = list.entries[list.count++];
        e.targetId = numberAt<uint8_t>(vd, "targetId");
        e.seqNum = numberAt<uint16_t>(vd, "seqNum");
        e.state = static_cast<uint8_t>(vdState(call.controller, vd));
        e.size = vdSizeBlocks(call.controller, vd);
    }
    return answerWith(call, &list, sizeof list);
}

// Query type 0: the ids of the virtual drives; 1: the pinned ids; 2: the
// ids the peer node uses; others list nothing.
uint32_t ldTargetIdQuery(const DcmdCall& call)
{
    uint8_t type = call.mbox(0);
    if (type == 0) {
        json vds = {{"ids", json::array()}};
        for (const json& vd : listAt(call.controller, "virtualDrives"))
            vds["ids"].push_back(numberAt(vd, "targetId"));
        std::vector<uint8_t> list = targetIdList(vds, "ids");
        return answerWith(call, list.data(), list.size());
    }
    const char* key = type == kTargetIdQueryPinned      ? "pinnedTargetIds"
                      : type == kTargetIdQueryOtherNode ? "peerTargetIds"
                                                        : "";
    std::vector<uint8_t> list = targetIdList(call.controller, key);
    return answerWith(call, list.data(), list.size());
}

// Every virtual drive's GUID; the first pass of 40 bytes learns the size.
uint32_t ldListQuery(const DcmdCall& call)
{
    const json& vds = listAt(call.controller, "virtualDrives");
    std::vector<uint8_t> list(sizeof(ZR_LD_GUID_LIST) + vds.size() * sizeof(ZR_LD_GUID_ENTRY), 0);
    auto size = static_cast<uint32_t>(list.size());
    auto count = static_cast<uint32_t>(vds.size());
    std::memcpy(list.data() + offsetof(ZR_LD_GUID_LIST, size), &size, sizeof size);
    std::memcpy(list.data() + offsetof(ZR_LD_GUID_LIST, count), &count, sizeof count);
    for (size_t i = 0; i < vds.size(); ++i) {
        ZR_LD_GUID_ENTRY entry{};
        entry.targetId = numberAt<uint8_t>(vds[i], "targetId");
        fillGuid(call.controller, vds[i], entry.guid);
        std::memcpy(list.data() + sizeof(ZR_LD_GUID_LIST) + i * sizeof entry, &entry, sizeof entry);
    }
    return answerWith(call, list.data(), list.size());
}

void fillLdProgress(const json& vd, ZR_LD_PROGRESS* progress);

uint32_t ldGetInfo(const DcmdCall& call)
{
    const json* vd = vdOf(call);
    if (!vd)
        return ZR_STATUS_NO_SUCH_DEVICE;
    ZR_LD_INFO info{};
    fillLdProperties(call.controller, *vd, &info.properties);
    fillLdParameters(call.controller, *vd, &info.parameters);
    info.size = vdSizeBlocks(call.controller, *vd);
    std::vector<SpanPlace> spans = vdSpans(call.controller, *vd);
    for (size_t k = 0; k < spans.size() && k < 8; ++k) {
        info.spans[k].startBlock = spans[k].startBlock;
        info.spans[k].numBlocks = spans[k].blocks;
        info.spans[k].arrayRef = spans[k].arrayRef;
    }
    fillLdProgress(*vd, &info.progress);
    info.flags = numberAt<uint8_t>(*vd, "infoFlags", 0x01);
    // An NAA 6 name: the controller's SAS address, the creation time, then
    // the drive's reference.
    const json& mfc = call.controller.value("mfc", json::object());
    uint64_t naa = 0x6000000000000000ull | (numberAt(mfc, "sasAddress") & 0x0FFFFFFFFFFFFFFFull);
    uint32_t created = vdCreationSeconds(*vd);
    uint32_t reference = numberAt<uint32_t>(*vd, "targetId") << 16 | numberAt<uint16_t>(*vd, "seqNum");
    info.scsiNaaId.name.set(naa);
    info.scsiNaaId.created.set(created);
    info.scsiNaaId.reference.set(reference);
    return answerWith(call, &info, sizeof info);
}

uint32_t ldSetProperties(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* vd = vdByReference(call, &status);
    if (!vd)
        return status;
    if (!call.buffer || call.record.dataLength < sizeof(ZR_LD_PROPERTIES))
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_LD_PROPERTIES properties;
    std::memcpy(&properties, call.buffer, sizeof properties);
    ZR_LD_PROPERTIES before;
    fillLdProperties(call.controller, *vd, &before);
    storeLdProperties(properties, *vd);
    // The policy in force follows the new one, as the module allows.
    (*vd)["cache"].erase("currentWrite");
    ZR_LD_PROPERTIES after;
    fillLdProperties(call.controller, *vd, &after);
    logLdPropertiesChange(call.controller, before, after);
    call.changed();
    return ZR_STATUS_OK;
}

// The properties with the policies in force (byte 23).
uint32_t ldGetProperties(const DcmdCall& call)
{
    const json* vd = vdOf(call);
    if (!vd)
        return ZR_STATUS_NO_SUCH_DEVICE;
    ZR_LD_PROPERTIES properties;
    fillLdProperties(call.controller, *vd, &properties);
    return answerWith(call, &properties, sizeof properties);
}

// "progress": {"cc": ..., ...} marks the operations running, "paused" the
// names of those paused; a paused name without its own entry is paused and
// not running.
void fillLdProgress(const json& vd, ZR_LD_PROGRESS* progress)
{
    *progress = ZR_LD_PROGRESS{};
    const json& running = vd.value("progress", json::object());
    for (const ProgressKind& kind : kProgress) {
        if (!running.is_object() || !running.contains(kind.key))
            continue;
        progress->active |= kind.bit;
        fillProgress(running[kind.key], kind, progress);
    }
    // A paused operation is no longer active; it keeps its progress. An
    // entry marked stillActive keeps both bits, the record the show all
    // view names "(paused)".
    for (const json& name : listAt(running, "paused"))
        for (const ProgressKind& kind : kProgress)
            if (name == kind.key) {
                progress->paused |= kind.bit;
                const json& entry = running.value(kind.key, json());
                if (!(entry.is_object() && entry.value("stillActive", false)))
                    progress->active &= static_cast<uint8_t>(~kind.bit);
            }
}

uint32_t ldGetProgress(const DcmdCall& call)
{
    const json* vd = vdOf(call);
    if (!vd)
        return ZR_STATUS_NO_SUCH_DEVICE;
    ZR_LD_PROGRESS progress{};
    fillLdProgress(*vd, &progress);
    return answerWith(call, &progress, sizeof progress);
}

// The basic word, then the extension: as many bytes as asked for.
uint32_t ldGetAllowedOps(const DcmdCall& call)
{
    const json* vd = vdOf(call);
    if (!vd)
        return ZR_STATUS_NO_SUCH_DEVICE;
    auto basic = numberAt<uint32_t>(*vd, "allowedOps", kAllAllowed);
    // A join is allowed only while a broken-off half waits.
    basic = vd->contains("brokenMirror") ? basic | kJoinMirrorAllowed : basic & ~kJoinMirrorAllowed;
    auto extension = numberAt<uint32_t>(*vd, "allowedOpsExt", kAllAllowed);
    uint8_t ops[kZrLdAllowedOpsExtSize];
    std::memcpy(ops, &basic, sizeof basic);
    std::memcpy(ops + sizeof basic, &extension, sizeof extension);
    return answerWith(call, ops, sizeof ops);
}

// A cache drive lists the drives it serves; another drive lists itself when
// a cache drive serves it.
uint32_t ldGetSscTargetIds(const DcmdCall& call)
{
    // 255: the associations of every cache drive, as their write sets them.
    if (call.mbox(0) == ZR_SSC_TARGET_IDS_ALL) {
        json all = {{"ids", json::array()}};
        for (const json& vd : listAt(call.controller, "virtualDrives"))
            if (numberAt(vd, "cacheDriveType") != 0)
                for (const json& id : listAt(vd, "sscTargetIds"))
                    if (std::find(all["ids"].begin(), all["ids"].end(), id) == all["ids"].end())
                        all["ids"].push_back(id);
        std::vector<uint8_t> list = targetIdList(all, "ids");
        return answerWith(call, list.data(), list.size());
    }
    const json* vd = vdOf(call);
    if (!vd)
        return ZR_STATUS_NO_SUCH_DEVICE;
    if (numberAt(*vd, "cacheDriveType") == 0) {
        json self = json::object();
        self["sscTargetIds"] = json::array();
        for (const json& other : listAt(call.controller, "virtualDrives"))
            for (const json& id : listAt(other, "sscTargetIds"))
                if (numberAt(other, "cacheDriveType") != 0 && id == (*vd)["targetId"] &&
                    self["sscTargetIds"].empty())
                    self["sscTargetIds"].push_back(id);
        std::vector<uint8_t> list = targetIdList(self, "sscTargetIds");
        return answerWith(call, list.data(), list.size());
    }
    std::vector<uint8_t> list = targetIdList(*vd, "sscTargetIds");
    return answerWith(call, list.data(), list.size());
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_LD_GET_LIST, ldGetList},
    {ZR_DCMD_LD_TARGET_ID_QUERY, ldTargetIdQuery},
    {ZR_DCMD_LD_LIST_QUERY, ldListQuery},
    {ZR_DCMD_LD_GET_INFO, ldGetInfo},
    {ZR_DCMD_LD_GET_PROPERTIES, ldGetProperties},
    {ZR_DCMD_LD_SET_PROPERTIES, ldSetProperties},
    {ZR_DCMD_LD_GET_PROGRESS, ldGetProgress},
    {ZR_DCMD_LD_GET_ALLOWED_OPS, ldGetAllowedOps},
    {ZR_DCMD_LD_GET_SSC_TARGET_IDS, ldGetSscTargetIds},
};

}  // namespace

json* vdByReference(const DcmdCall& call, uint32_t* status)
{
    json* vd = vdOf(call);
    if (!vd) {
        *status = ZR_STATUS_NO_SUCH_DEVICE;
        return nullptr;
    }
    if (numberAt(*vd, "seqNum") != (call.mboxWord(0) >> 16)) {
        *status = ZR_STATUS_CONFIG_STALE;
        return nullptr;
    }
    *status = ZR_STATUS_OK;
    return vd;
}

DcmdRoutes ldRoutes() { return kRoutes; }

}  // namespace sim
