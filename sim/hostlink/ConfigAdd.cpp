#include "sim/hostlink/ConfigAdd.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/hostlink/VdSecurity.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kLdEpd = 0x04;
constexpr uint8_t kEncryptionFde = 1;

struct Member {
    uint16_t deviceId;
    uint16_t seqNum;
};

struct AddedArray {
    uint16_t ref;
    uint64_t size;
    std::vector<Member> drives;
    // The record repeats an array the controller has.
    bool existing;
};

// An array record of either form: its reference, size and members; the
// drive count it claims.
template <typename Record>
uint32_t readArray(const uint8_t* at, AddedArray* array)
{
    Record record;
    std::memcpy(&record, at, sizeof record);
    array->ref = record.arrayRef;
    array->size = record.size;
    for (uint32_t k = 0; k < record.driveCount && k < kZrMaxArrayDrives; ++k)
        array->drives.push_back({record.drives[k].deviceId, record.drives[k].seqNum});
    return record.driveCount;
}

class ConfigAdd {
public:
    ConfigAdd(json& controller, const uint8_t* data, uint32_t length)
        : controller(controller), data(data), length(length)
    {
        buildCtrlInfo(controller, &info);
    }

    uint32_t check()
    {
        for (uint32_t (ConfigAdd::*step)() :
             {&ConfigAdd::parse, &ConfigAdd::checkDrives, &ConfigAdd::checkInUse, &ConfigAdd::checkAttributes,
              &ConfigAdd::checkSecurity, &ConfigAdd::checkLevels, &ConfigAdd::checkSpace,
              &ConfigAdd::checkLdCount, &ConfigAdd::checkRepeats})
            if (uint32_t status = (this->*step)(); status != ZR_STATUS_OK)
                return status;
        return ZR_STATUS_OK;
    }

    void apply();

private:
    uint32_t parse();
    uint32_t checkDrives();
    uint32_t checkInUse();
    uint32_t checkAttributes();
    uint32_t checkSecurity();
    uint32_t checkLevels();
    uint32_t checkSpace();
    uint32_t checkLdCount();
    uint32_t checkRepeats();

    const AddedArray* arrayOf(uint16_t ref) const
    {
        for (const AddedArray& array : arrays)
            if (array.ref == ref)
                return &array;
        return nullptr;
    }
    // The new arrays' members, then the spares.
    std::vector<Member> newDrives() const
    {
        std::vector<Member> all;
        for (const AddedArray& array : arrays)
            if (!array.existing)
                all.insert(all.end(), array.drives.begin(), array.drives.end());
        for (const ZR_SPARE& spare : spares)
            all.push_back({spare.deviceId, spare.seqNum});
        return all;
    }
    uint8_t topologyLevel(const ZR_LD_PARAMETERS& p) const;
    // The drives of the record's arrays under a virtual drive.
    std::vector<json*> membersOf(const ZR_LD_CONFIG& ld) const
    {
        std::vector<json*> members;
        for (uint8_t s = 0; s < ld.parameters.spanDepth; ++s)
            for (const Member& member : arrayOf(ld.spans[s].arrayRef)->drives)
                if (json* drive = findDrive(controller, member.deviceId))
                    members.push_back(drive);
        return members;
    }

    json& controller;
    const uint8_t* data;
    uint32_t length;
    ZR_CTRL_INFO info;
    std::vector<AddedArray> arrays;
    std::vector<ZR_LD_CONFIG> lds;
    std::vector<ZR_SPARE> spares;
};

uint32_t ConfigAdd::parse()
{
    ZR_CONFIG_DATA header;
    if (!data || length < sizeof header)
        return ZR_STATUS_INVALID_ARGUMENTS;
    std::memcpy(&header, data, sizeof header);
    bool ext = extendedArrays(controller);
    uint32_t arraySize = ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
    uint64_t whole = kZrConfigHeaderSize + uint64_t{header.arrayCount} * header.arraySize +
                     uint64_t{header.logDrvCount} * header.logDrvSize +
                     uint64_t{header.sparesCount} * header.sparesSize;
    if (header.arraySize != arraySize || header.logDrvSize != sizeof(ZR_LD_CONFIG) ||
        header.sparesSize != sizeof(ZR_SPARE) || header.size != whole || header.size > length)
        return ZR_STATUS_INVALID_ARGUMENTS;

    const uint8_t* at = data + kZrConfigHeaderSize;
    for (uint16_t i = 0; i < header.arrayCount; ++i, at += arraySize) {
        AddedArray array{};
        uint32_t count = ext ? readArray<ZR_ARRAY_EXT>(at, &array) : readArray<ZR_ARRAY>(at, &array);
        if (count == 0 || count > kZrMaxArrayDrives || array.size == 0 || arrayOf(array.ref))
            return ZR_STATUS_INVALID_ARGUMENTS;
        array.existing = findArray(controller, array.ref) != nullptr;
        arrays.push_back(std::move(array));
    }
    for (uint16_t i = 0; i < header.logDrvCount; ++i, at += sizeof(ZR_LD_CONFIG)) {
        ZR_LD_CONFIG ld;
        std::memcpy(&ld, at, sizeof ld);
        const ZR_LD_PARAMETERS& p = ld.parameters;
        if (p.spanDepth == 0 || p.spanDepth > kZrMaxSpans || !stripCodeOffered(info, p.stripSize))
            return ZR_STATUS_INVALID_ARGUMENTS;
        std::set<uint16_t> spanned;
        for (uint8_t s = 0; s < p.spanDepth; ++s)
            if (!arrayOf(ld.spans[s].arrayRef) || ld.spans[s].numBlocks == 0 ||
                !spanned.insert(ld.spans[s].arrayRef).second)
                return ZR_STATUS_INVALID_ARGUMENTS;
        lds.push_back(ld);
    }
    // A new array holds a logical drive of the record.
    std::set<uint16_t> used;
    for (const ZR_LD_CONFIG& ld : lds)
        for (uint8_t s = 0; s < ld.parameters.spanDepth; ++s)
            used.insert(ld.spans[s].arrayRef);
    for (const AddedArray& array : arrays)
        if (!array.existing && !used.count(array.ref))
            return ZR_STATUS_INVALID_ARGUMENTS;
    for (uint16_t i = 0; i < header.sparesCount; ++i, at += sizeof(ZR_SPARE)) {
        ZR_SPARE spare;
        std::memcpy(&spare, at, sizeof spare);
        bool dedicated = (spare.spareType & ZR_SPARE_DEDICATED) != 0;
        if (spare.arrayCount > kZrMaxSpareArrays || (dedicated && spare.arrayCount == 0))
            return ZR_STATUS_INVALID_ARGUMENTS;
        std::set<uint16_t> named;
        for (uint8_t r = 0; r < spare.arrayCount; ++r)
            if (!named.insert(spare.arrayRef[r]).second)
                return ZR_STATUS_INVALID_ARGUMENTS;
        spares.push_back(spare);
    }
    return ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkDrives()
{
    for (const Member& member : newDrives()) {
        const json* drive = findDrive(controller, member.deviceId);
        if (member.deviceId == ZR_DEVICE_ID_NONE || !drive)
            return ZR_STATUS_NO_SUCH_DEVICE;
        if (numberAt(*drive, "seqNum") != member.seqNum)
            return ZR_STATUS_CONFIG_STALE;
    }
    return ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkInUse()
{
    std::set<uint16_t> named;
    for (const Member& member : newDrives()) {
        const json& drive = *findDrive(controller, member.deviceId);
        if (!named.insert(member.deviceId).second || inArray(controller, member.deviceId) ||
            spareOf(controller, member.deviceId) || driveState(drive) == DriveState::Jbod ||
            driveState(drive) == DriveState::HotSpare)
            return ZR_STATUS_RESOURCE_IN_USE;
    }
    std::set<uint8_t> targets;
    for (const ZR_LD_CONFIG& ld : lds)
        if (!targets.insert(ld.properties.ldRef.targetId).second ||
            findVd(controller, ld.properties.ldRef.targetId))
            return ZR_STATUS_RESOURCE_IN_USE;
    return ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkAttributes()
{
    for (const Member& member : newDrives()) {
        const json& drive = *findDrive(controller, member.deviceId);
        // Bad, failed, shielded or in any other use.
        if (isForeign(drive) || driveState(drive) != DriveState::UnconfiguredGood)
            return ZR_STATUS_WRONG_ATTRIBUTES;
    }
    // An array counts in blocks of 512 or 4096 bytes only.
    for (const AddedArray& array : arrays)
        for (const Member& member : array.existing ? std::vector<Member>{} : array.drives)
            if (!arrayBlockSizeTaken(driveBlockSize(*findDrive(controller, member.deviceId))))
                return ZR_STATUS_WRONG_ATTRIBUTES;
    for (const ZR_LD_CONFIG& ld : lds) {
        std::vector<json*> members = membersOf(ld);
        for (const json* a : members)
            for (const json* b : members)
                if (uint32_t refused = memberMixRefusal(info, *a, *b))
                    return refused;
    }
    return ZR_STATUS_OK;
}

// A drive made with self-encrypting drive security needs drives and a key
// to secure it with.
uint32_t ConfigAdd::checkSecurity()
{
    for (const ZR_LD_CONFIG& ld : lds)
        if (ld.parameters.encryptionType == kEncryptionFde)
            if (uint32_t refused = securingRefusal(controller, membersOf(ld)))
                return refused;
    return ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkLevels()
{
    for (const ZR_LD_CONFIG& ld : lds) {
        const ZR_LD_PARAMETERS& p = ld.parameters;
        std::vector<size_t> drives;
        for (uint8_t s = 0; s < p.spanDepth; ++s)
            drives.push_back(arrayOf(ld.spans[s].arrayRef)->drives.size());
        if (layoutFault(info, p.prl, p.drivesPerSpan, drives).kind != LayoutFault::None)
            return ZR_STATUS_WRONG_RAID_LEVEL;
    }
    return ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkSpace()
{
    for (const AddedArray& array : arrays) {
        if (array.existing)
            continue;
        for (const Member& member : array.drives)
            if (array.size > coercedBlocks(*findDrive(controller, member.deviceId)))
                return ZR_STATUS_TOO_SMALL;
    }
    // Regions already taken on each array: the controller's drives, then the
    // record's as they are checked.
    struct Region {
        uint16_t ref;
        uint64_t start;
        uint64_t end;
    };
    std::vector<Region> taken;
    for (const std::vector<SpanPlace>& spans : allVdSpans(controller))
        for (const SpanPlace& span : spans)
            taken.push_back({span.arrayRef, span.startBlock, span.startBlock + span.blocks});
    // A span on an array the controller has starts where one of its free
    // regions starts: at block 0 or where another virtual drive ends.
    auto regionStart = [&taken](uint16_t ref, uint64_t block) {
        if (block == 0)
            return true;
        for (const Region& region : taken)
            if (region.ref == ref && region.end == block)
                return true;
        return false;
    };
    for (const ZR_LD_CONFIG& ld : lds)
        for (uint8_t s = 0; s < ld.parameters.spanDepth; ++s) {
            const ZR_SPAN& span = ld.spans[s];
            uint64_t end = span.startBlock + span.numBlocks;
            if (end < span.startBlock || end > arrayOf(span.arrayRef)->size)
                return ZR_STATUS_TOO_SMALL;
            if (arrayOf(span.arrayRef)->existing && !regionStart(span.arrayRef, span.startBlock))
                return ZR_STATUS_TOO_SMALL;
            for (const Region& region : taken)
                if (region.ref == span.arrayRef && span.startBlock < region.end && region.start < end)
                    return ZR_STATUS_TOO_SMALL;
            taken.push_back({span.arrayRef, span.startBlock, end});
        }
    return ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkLdCount()
{
    return listAt(controller, "virtualDrives").size() + lds.size() > info.maxLds ? ZR_STATUS_TOO_MANY_LDS
                                                                                 : ZR_STATUS_OK;
}

uint32_t ConfigAdd::checkRepeats()
{
    for (const AddedArray& array : arrays) {
        if (!array.existing)
            continue;
        const json& stored = *findArray(controller, array.ref);
        const json& members = listAt(stored, "drives");
        if (members.size() != array.drives.size())
            return ZR_STATUS_INVALID_ARRAY;
        for (size_t k = 0; k < members.size(); ++k) {
            uint64_t id = ZR_DEVICE_ID_NONE;
            toNumber(members[k], &id);
            if (!findDrive(controller, id))
                id = ZR_DEVICE_ID_NONE;
            if (id != array.drives[k].deviceId)
                return ZR_STATUS_INVALID_ARRAY;
        }
        if (arrayBlocks(controller, stored) != array.size)
            return ZR_STATUS_INVALID_ARRAY;
    }
    // A reconstruction rewrites its whole array: nothing new goes on it
    // meanwhile.
    for (const AddedArray& array : arrays)
        for (const json& vd : listAt(controller, "virtualDrives"))
            if (array.existing && vdOperationRuns(vd, "recon") && holds(listAt(vd, "arrays"), array.ref))
                return ZR_STATUS_RECON_IN_PROGRESS;
    for (const ZR_SPARE& spare : spares)
        for (uint8_t r = 0; r < spare.arrayCount; ++r)
            if (!arrayOf(spare.arrayRef[r]) && !findArray(controller, spare.arrayRef[r]))
                return ZR_STATUS_INVALID_ARRAY;
    return ZR_STATUS_OK;
}

uint8_t ConfigAdd::topologyLevel(const ZR_LD_PARAMETERS& p) const
{
    bool spanned = p.spanDepth > 1;
    switch (p.prl) {
    case 1:
        return spanned ? 10 : 1;
    case 5:
        return spanned ? 50 : 5;
    case 6:
        return spanned ? 60 : 6;
    case kPrlRaid1E:
        return 17;
    default:
        return p.prl;
    }
}

void ConfigAdd::apply()
{
    // Made when the request came, before any of its events.
    uint32_t created = secondsSince2000(controllerClock(controller));
    StateChanges changes(controller);
    // The virtual drives already on a repeated array keep their places
    // whatever is added, deleted or moved around them later.
    for (json& vd : entryList(controller, "virtualDrives")) {
        std::vector<SpanPlace> spans = vdSpans(controller, vd);
        bool touched = false;
        for (const SpanPlace& span : spans) {
            const AddedArray* array = arrayOf(span.arrayRef);
            touched = touched || (array && array->existing);
        }
        if (touched && !vd.contains("spans"))
            pinSpans(vd, spans);
    }
    json& arrayList = entryList(controller, "arrays");
    for (const AddedArray& array : arrays) {
        if (array.existing)
            continue;
        json members = json::array();
        for (const Member& member : array.drives) {
            members.push_back(member.deviceId);
            changes.setDrive(*findDrive(controller, member.deviceId), DriveState::Online);
        }
        json made = {{"ref", array.ref}, {"drives", members}};
        storeArraySize(made, array.size,
                       driveBlockSize(*findDrive(controller, array.drives.front().deviceId)));
        arrayList.push_back(made);
    }
    json& vdList = entryList(controller, "virtualDrives");
    for (const ZR_LD_CONFIG& ld : lds) {
        const ZR_LD_PARAMETERS& p = ld.parameters;
        json vd = {{"targetId", ld.properties.ldRef.targetId},
                   {"seqNum", ld.properties.ldRef.seqNum},
                   {"raidLevel", topologyLevel(p)}};
        json refs = json::array();
        json places = json::array();
        bool even = true;
        for (uint8_t s = 0; s < p.spanDepth; ++s) {
            const ZR_SPAN& span = ld.spans[s];
            refs.push_back(span.arrayRef);
            places.push_back({{"startBlock", span.startBlock}, {"blocks", span.numBlocks}});
            even =
                even && span.startBlock == ld.spans[0].startBlock && span.numBlocks == ld.spans[0].numBlocks;
        }
        vd["arrays"] = refs;
        if (even) {
            vd["startBlock"] = ld.spans[0].startBlock;
            vd["spanBlocks"] = ld.spans[0].numBlocks;
        } else {
            vd["spans"] = places;
        }
        storeLdProperties(ld.properties, vd);
        vd["stripSizeKB"] = (uint64_t{1} << p.stripSize) / 2;
        vd["created"] = created;
        vd["initState"] = p.initState;
        vd["consistent"] = p.consistent != 0;
        vd["encryption"] = p.encryptionType;
        vd["cacheDriveType"] = p.cacheDriveType;
        vd["protectionInfo"] = p.protectionInfo;
        if (p.flags & kLdEpd)
            vd["epd"] = true;
        if (p.encryptionType == kEncryptionFde)
            secureDrives(controller, membersOf(ld));
        // What the level's keys do not tell.
        ZR_LD_PARAMETERS derived;
        vdList.push_back(vd);
        fillLdParameters(controller, vdList.back(), &derived);
        if (derived.srl != p.srl)
            vdList.back()["srl"] = p.srl;
        if (derived.rlq != p.rlq)
            vdList.back()["rlq"] = p.rlq;
        // Made once its members are online; a secured one is secured as it
        // is made.
        logVdEvent(controller, ZR_EVT_CODE_LD_CREATED, ld.properties.ldRef.targetId);
        if (p.encryptionType == kEncryptionFde)
            logVdEvent(controller, ZR_EVT_CODE_LD_SECURED, ld.properties.ldRef.targetId);
    }
    json& spareList = entryList(controller, "spares");
    for (const ZR_SPARE& spare : spares) {
        bool dedicated = (spare.spareType & ZR_SPARE_DEDICATED) != 0;
        json entry = {{"deviceId", spare.deviceId},
                      {"type", nameOf(dedicated ? SpareType::Dedicated : SpareType::Global)}};
        if (dedicated) {
            json refs = json::array();
            for (uint8_t r = 0; r < spare.arrayCount; ++r)
                refs.push_back(spare.arrayRef[r]);
            entry["arrays"] = refs;
        }
        entry["revertible"] = (spare.spareType & ZR_SPARE_REVERTIBLE) != 0;
        entry["enclAffinity"] = (spare.spareType & ZR_SPARE_ENCL_AFFINITY) != 0;
        spareList.push_back(entry);
        json& drive = *findDrive(controller, spare.deviceId);
        changes.setDrive(drive, DriveState::HotSpare);
        logSpareMade(controller, drive, entry);
    }
}

}  // namespace

LayoutFault layoutFault(const ZR_CTRL_INFO& info, uint8_t prl, uint8_t drivesPerSpan,
                        std::span<const size_t> spanDrives)
{
    LevelLimits limits = levelLimits(info, prl, static_cast<unsigned>(spanDrives.size()));
    if (!limits.supported)
        return {LayoutFault::Level, 0, limits};
    // An enhanced RAID 1E drive may lay its spans out unevenly.
    bool uneven = prl == kPrlRaid1E && drivesPerSpan == 0;
    for (size_t s = 0; s < spanDrives.size(); ++s) {
        size_t n = spanDrives[s];
        if (n < limits.minPerSpan || n > limits.maxPerSpan)
            return {LayoutFault::Count, s, limits};
        if (prl == 1 && n % 2 != 0)
            return {LayoutFault::Odd, s, limits};
        if (!uneven && n != spanDrives[0])
            return {LayoutFault::Uneven, s, limits};
    }
    // The stripes are laid out for the drives per span the record gives.
    for (size_t s = 0; s < spanDrives.size(); ++s)
        if (!uneven && spanDrives[s] != drivesPerSpan)
            return {LayoutFault::Rows, s, limits};
    return {LayoutFault::None, 0, limits};
}

bool stripCodeOffered(const ZR_CTRL_INFO& info, uint8_t code)
{
    return code >= info.stripSizeMin && code <= info.stripSizeMax;
}

uint32_t addConfigRecord(json& controller, const uint8_t* data, uint32_t length)
{
    if (holdsPreservedCache(controller))
        return ZR_STATUS_PRESERVED_CACHE;
    ConfigAdd add(controller, data, length);
    uint32_t status = add.check();
    if (status != ZR_STATUS_OK)
        return status;
    add.apply();
    return ZR_STATUS_OK;
}

uint32_t addConfig(const DcmdCall& call)
{
    uint32_t status = addConfigRecord(call.controller, call.buffer, call.buffer ? call.record.dataLength : 0);
    if (status == ZR_STATUS_OK)
        call.changed();
    return status;
}

}  // namespace sim
