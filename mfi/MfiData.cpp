/*
 * Keeps one object per controller that caches the lists and the configuration read by DCMD, and
 * builds the record that creates a virtual disk. Slot lookups and the search for a free target id
 * use the cached drive list and configuration without loading them: addVd relies on earlier
 * getZrPdList and getZrCfgData calls, CreateSvd on the latter. Both creators fill wrCfgData, which
 * sendWrConfig sends and empties. The drive, volume and configuration getters hand out pointers
 * into the caches, which clearCache makes invalid.
 */
#include "mfi/MfiData.h"

#include <algorithm>
#include <cstring>

#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "mfi/ConfigView.h"
#include "mfi/HeldRecords.h"
#include "mfi/VdIdMfi.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/SystemVmware.h"

namespace {

// Slots below count have been used at some time. Releasing one sets it to null without lowering
// count, so a walk over the table has to skip null entries.
struct Instances {
    MfiData* entries[MfiData::kMaxInstances] = {};
    uint8_t count = 0;
};

Instances& instances()
{
    static Instances table;
    return table;
}

// A firmware count above this is taken as garbage, not as a size to allocate.
constexpr uint32_t kMaxListEntries = 2048;
// Caps each of the three counts in a configuration header before they are multiplied into a read
// size.
constexpr uint32_t kMaxConfigRecords = 256;

// Copies the value out, so the offset needs no alignment. A value that does not fit wholly inside
// the buffer reads as zero.
template <typename T>
T readAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Unlike readAt this checks no bounds: the caller has to have sized the buffer to hold the value
// at that offset.
template <typename T>
void writeAt(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The index is not checked and has to be below pdCount. That bound is enough because readPdList
// cuts the stored count to the number of entries it allocated.
const ZR_PD_ADDRESS* pdEntry(const std::vector<uint8_t>& list, uint32_t i)
{
    return reinterpret_cast<const ZR_PD_ADDRESS*>(list.data() + kZrPdListHeaderSize +
                                                  i * sizeof(ZR_PD_ADDRESS));
}

// The count is the second 32-bit word, after the list's size. A list that was not loaded counts as
// zero drives, so a lookup on it finds nothing.
uint32_t pdCount(const std::vector<uint8_t>& list) { return list.empty() ? 0 : readAt<uint32_t>(list, 4); }

// Where an array record's drive entries and fields lie, by its form.
struct ArrayForm {
    bool extended;
    uint32_t size() const { return extended ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY); }
    uint32_t entrySize() const { return extended ? sizeof(ZR_ARRAY_EXT_DRIVE) : sizeof(ZR_ARRAY_DRIVE); }
    // The extended form holds a 16-bit count and the plain form an 8-bit one, so writing the wrong
    // width would spill into a neighbouring field or leave half the count unset. Callers keep n
    // within kZrMaxArrayDrives.
    void setDriveCount(uint8_t* a, uint32_t n) const
    {
        if (extended) {
            uint16_t count = static_cast<uint16_t>(n);
            std::memcpy(a + offsetof(ZR_ARRAY_EXT, driveCount), &count, sizeof count);
        } else {
            a[offsetof(ZR_ARRAY, driveCount)] = static_cast<uint8_t>(n);
        }
    }
    void setRef(uint8_t* a, uint16_t ref) const
    {
        std::memcpy(a + (extended ? offsetof(ZR_ARRAY_EXT, arrayRef) : offsetof(ZR_ARRAY, arrayRef)), &ref,
                    sizeof ref);
    }
    // Only the distance between entries depends on the form; the offsets inside an entry are
    // shared. The fields are copied bytewise because the record is a plain byte buffer.
    void setDrive(uint8_t* a, uint32_t k, uint16_t device, uint16_t seq, uint16_t state) const
    {
        // Both forms of an array's drive begin alike.
        static_assert(offsetof(ZR_ARRAY_DRIVE, seqNum) == offsetof(ZR_ARRAY_EXT_DRIVE, seqNum));
        static_assert(offsetof(ZR_ARRAY_DRIVE, fwState) == offsetof(ZR_ARRAY_EXT_DRIVE, fwState));
        uint8_t* entry = a + offsetof(ZR_ARRAY, drives) + k * entrySize();
        std::memcpy(entry + offsetof(ZR_ARRAY_DRIVE, deviceId), &device, sizeof device);
        std::memcpy(entry + offsetof(ZR_ARRAY_DRIVE, seqNum), &seq, sizeof seq);
        std::memcpy(entry + offsetof(ZR_ARRAY_DRIVE, fwState), &state, sizeof state);
    }
};

}  // namespace

// Looks for the controller's own entry first, then reuses a slot freed by release, and only then
// extends the table. Searching in another order could give one controller two objects with
// separate caches. Returns null when the table is full.
MfiData* MfiData::getInstance(Controller* controller)
{
    Instances& t = instances();
    for (int i = 0; i < t.count; ++i)
        if (t.entries[i] && t.entries[i]->controller == controller)
            return t.entries[i];
    for (int i = 0; i < t.count; ++i)
        if (!t.entries[i])
            return t.entries[i] = new MfiData(controller);
    if (t.count >= kMaxInstances) {
        debugLog(2, "MfiData::getInstance no room for a controller beyond %d", kMaxInstances);
        return nullptr;
    }
    return t.entries[t.count++] = new MfiData(controller);
}

// Destroys the object and its caches, so pointers obtained from its list getters end here as well.
// Returns -1 if the controller has no entry.
int MfiData::release(Controller* controller)
{
    Instances& t = instances();
    for (int i = 0; i < t.count; ++i)
        if (t.entries[i] && t.entries[i]->controller == controller) {
            delete t.entries[i];
            t.entries[i] = nullptr;
            return 0;
        }
    return -1;
}

// Empty vectors are the sign for "not loaded", so the next getter call reads from the controller
// again. Until the configuration is reloaded, isTargetIdAlreadyUsed reports each id as taken and
// no new virtual disk can be built.
int MfiData::clearCache()
{
    usedIdList.clear();
    pdList.clear();
    ldList.clear();
    systemPdList.clear();
    cfgData.clear();
    wrCfgData.clear();
    return 0;
}

// First pass of a two-pass read: a small buffer is enough to learn the count, which the caller
// then uses to size the full read. A count above kMaxListEntries is refused with -1, so the size
// computed from it stays bounded.
int MfiData::probeCount(uint32_t opcode, uint32_t mbox0, uint8_t* first, uint32_t size, const char* name,
                        uint32_t* count)
{
    DcmdMfiDpParams probe(opcode, mbox0, 0, 0, first, size, 0, 0, 0);
    int rc = controller->execute(&probe);
    if (rc != 0)
        return rc;
    // The drive and target id lists begin alike: their size, then the count.
    static_assert(offsetof(ZR_LD_TARGET_ID_LIST, count) == offsetof(ZR_PD_LIST, count));
    *count = recordAt<ZR_PD_LIST>(first).count;
    if (*count > kMaxListEntries) {
        debugLog(2, "MfiData::%s count %u is not a list", name, *count);
        return -1;
    }
    return 0;
}

// Returns at once if the list is loaded. Otherwise it probes for the count, reads into a local
// buffer of exactly that many entries, and stores the buffer only on success, so a failed read
// leaves the cache empty and the next call tries again.
int MfiData::readPdList(uint32_t opcode, std::vector<uint8_t>& list, const char* name)
{
    if (!list.empty())
        return 0;
    if (!controller)
        return -1;
    uint8_t first[kZrPdListFirstPassSize] = {};
    uint32_t count = 0;
    int rc = probeCount(opcode, 0, first, sizeof first, name, &count);
    if (rc != 0)
        return rc;
    uint32_t size = kZrPdListHeaderSize + count * static_cast<uint32_t>(sizeof(ZR_PD_ADDRESS));
    // Even with no drives the buffer holds the header, so an empty answer is cached too and is not
    // asked for again.
    std::vector<uint8_t> buffer(size, 0);
    DcmdMfiDpParams read(opcode, 0, 0, 0, buffer.data(), size, size, 0, 0);
    rc = controller->execute(&read);
    if (rc != 0)
        return rc;
    // A second answer with more entries than the buffer holds is cut to it.
    if (readAt<uint32_t>(buffer, 4) > count) {
        debugLog(2, "MfiData::%s answer lists %u drives, %u fit", name, readAt<uint32_t>(buffer, 4), count);
        writeAt<uint32_t>(buffer, 4, count);
    }
    list = std::move(buffer);
    return 0;
}

int MfiData::getZrPdList(ZR_PD_LIST** out)
{
    debugLog(3, "Entering MfiData::getZrPdList");
    int rc = readPdList(ZR_DCMD_PD_GET_LIST, pdList, "getZrPdList");
    if (rc != 0)
        return rc;
    *out = reinterpret_cast<ZR_PD_LIST*>(pdList.data());
    debugLog(3, "Exiting MfiData::getZrPdList, PD count = %d", pdCount(pdList));
    return 0;
}

int MfiData::getZrSystemPdList(ZR_PD_LIST** out)
{
    debugLog(3, "Entering MfiData::getZrSystemPdList");
    int rc = readPdList(ZR_DCMD_PD_GET_SYSTEM_LIST, systemPdList, "getZrSystemPdList");
    if (rc != 0) {
        debugLog(3, "Exiting MfiData::getZrSystemPdList retCode = %d", rc);
        return rc;
    }
    *out = reinterpret_cast<ZR_PD_LIST*>(systemPdList.data());
    debugLog(3, "Exiting MfiData::getZrSystemPdList PD count = %d,  retCode = %d", pdCount(systemPdList), rc);
    return 0;
}

// The volume list has a fixed size, so one read is enough. Its count is the first word, not the
// second as in the drive list, and is cut to 256 so that walking the list by its count stays
// within the entries.
int MfiData::getZrLdList(ZR_LD_LIST** out)
{
    debugLog(3, "Entering MfiData::getZrLdList");
    if (ldList.empty()) {
        if (!controller)
            return -1;
        std::vector<uint8_t> buffer(sizeof(ZR_LD_LIST), 0);
        DcmdMfiDpParams read(ZR_DCMD_LD_GET_LIST, 0, 0, 0, buffer.data(), sizeof(ZR_LD_LIST), 0, 0, 0);
        int rc = controller->execute(&read);
        if (rc != 0)
            return rc;
        if (readAt<uint32_t>(buffer, 0) > 256) {
            debugLog(2, "MfiData::getZrLdList answer lists %u drives, 256 fit", readAt<uint32_t>(buffer, 0));
            writeAt<uint32_t>(buffer, 0, 256);
        }
        ldList = std::move(buffer);
    }
    *out = reinterpret_cast<ZR_LD_LIST*>(ldList.data());
    debugLog(3, "Exiting MfiData::getZrLdList Ld count = %d", readAt<uint32_t>(ldList, 0));
    return 0;
}

// Not cached: each call reads afresh into a new zeroed array that the caller owns and has to free
// with delete[]. On failure the array is freed here and the output pointer is left alone.
int MfiData::getZrEnclList(uint8_t** out)
{
    debugLog(3, "Entering MfiData::getZrEnclList");
    if (!controller)
        return -1;
    auto* buffer = new uint8_t[sizeof(ZR_ENCL_LIST)]();
    DcmdMfiDpParams read(ZR_DCMD_ENCL_GET_LIST, 0, 0, 0, buffer, sizeof(ZR_ENCL_LIST), 0, 0, 0);
    int rc = controller->execute(&read);
    if (rc != 0) {
        delete[] buffer;
        return rc;
    }
    *out = buffer;
    debugLog(3, "Exiting MfiData::getZrEnclList");
    return 0;
}

// Reads the first kZrConfigReadSize bytes of the configuration. The null check on the controller
// also covers readArrayForm and getZrCfgData, which go through here.
int MfiData::readConfigHeader(std::vector<uint8_t>& header)
{
    if (!controller)
        return -1;
    header.assign(kZrConfigReadSize, 0);
    DcmdMfiDpParams read(ZR_DCMD_CFG_READ, 0, 0, 0, header.data(), kZrConfigReadSize, 0, 0, 0);
    return controller->execute(&read);
}

// Learns from a fresh read, not from cfgData, which of the two array forms the controller uses, so
// that a new record is written in the same form. Any other size gives -1, even when no array
// exists yet.
int MfiData::readArrayForm(uint16_t* arraySize)
{
    std::vector<uint8_t> header;
    int rc = readConfigHeader(header);
    if (rc != 0)
        return rc;
    *arraySize = readAt<uint16_t>(header, offsetof(ZR_CONFIG_DATA, arraySize));
    return *arraySize == sizeof(ZR_ARRAY) || *arraySize == sizeof(ZR_ARRAY_EXT) ? 0 : -1;
}

// Serves the cached record unless refresh is non-zero. Otherwise it reads the header, checks its
// counts and sizes, reads again with a larger buffer if needed, and caches the result only after
// ConfigView accepts it.
int MfiData::getZrCfgData(ZR_CONFIG_DATA** out, uint8_t refresh)
{
    debugLog(3, "Entering MfiData::getZrCfgData");
    if (!cfgData.empty() && refresh == 0) {
        *out = reinterpret_cast<ZR_CONFIG_DATA*>(cfgData.data());
        return 0;
    }
    // Dropped before the read, so a failed refresh leaves no stale configuration behind. Pointers
    // from earlier calls are invalid from here on.
    cfgData.clear();
    std::vector<uint8_t> header;
    int rc = readConfigHeader(header);
    if (rc != 0) {
        // Not an empty configuration: the caller learns the refusal.
        debugLog(2, "MfiData::getZrCfgData configuration read refused with %d", rc);
        return rc;
    }
    ZR_CONFIG_DATA h;
    std::memcpy(&h, header.data(), sizeof h);
    // An element size is compared only where its count is non-zero, so an empty section may report
    // any size. The limits on the counts keep the allocation below within reason.
    if ((h.arrayCount && h.arraySize != sizeof(ZR_ARRAY) && h.arraySize != sizeof(ZR_ARRAY_EXT)) ||
        (h.logDrvCount && h.logDrvSize != sizeof(ZR_LD_CONFIG)) ||
        (h.sparesCount && h.sparesSize != sizeof(ZR_SPARE)) || h.arrayCount > kMaxConfigRecords ||
        h.logDrvCount > kMaxConfigRecords || h.sparesCount > kMaxConfigRecords) {
        debugLog(2, "MfiData::getZrCfgData header %u/%u %u/%u %u/%u is no configuration", h.arrayCount,
                 h.arraySize, h.logDrvCount, h.logDrvSize, h.sparesCount, h.sparesSize);
        return -1;
    }
    std::vector<uint8_t> record;
    // With no volumes and at most one spare the first read is used as the whole record, which
    // saves the second command.
    if (h.logDrvCount == 0 && h.sparesCount <= 1) {
        record = std::move(header);
    } else {
        uint32_t size;
        if (h.logDrvCount == 0)
            size = kZrConfigHeaderSize + h.arraySize + h.logDrvSize + uint32_t{h.sparesSize} * h.sparesCount;
        else
            size = kZrConfigHeaderSize + uint32_t{h.arraySize} * h.arrayCount +
                   uint32_t{h.logDrvSize} * h.logDrvCount + uint32_t{h.sparesSize} * h.sparesCount;
        record.assign(size, 0);
        DcmdMfiDpParams read(ZR_DCMD_CFG_READ, 0, 0, 0, record.data(), size, size, 0, 0);
        rc = controller->execute(&read);
        if (rc != 0)
            return rc;
    }
    // The header checks alone do not show that the sections lie inside the buffer. Code that later
    // walks cfgData through a ConfigView depends on this test.
    if (!ConfigView(record.data(), static_cast<uint32_t>(record.size())).valid()) {
        debugLog(2, "MfiData::getZrCfgData the configuration record does not hold its sections");
        return -1;
    }
    cfgData = std::move(record);
    ZR_CONFIG_DATA* cached = reinterpret_cast<ZR_CONFIG_DATA*>(cfgData.data());
    debugLog(3, "Logical drive count = %d, Spare count = %d", cached->logDrvCount, cached->sparesCount);
    *out = cached;
    return 0;
}

// Sends the ids in one variable-length record and then blocks for five seconds, even when the
// command fails. A count of zero succeeds at once without sleeping and leaves outCount untouched.
int MfiData::SpinUpPds(uint32_t count, const uint16_t* ids, uint32_t* outCount)
{
    debugLog(3, "Entering MfiData::SpinUpPds");
    if (count == 0)
        return 0;
    if (!controller || !ids || count > kMaxListEntries)
        return -1;
    // Each id takes two bytes after the fixed part, so three ids give sizeof(ZR_SPINUP_LIST) + 6.
    uint32_t size = sizeof(ZR_SPINUP_LIST) + 2 * count;
    std::vector<uint8_t> record(size, 0);
    writeAt<uint32_t>(record, 0, size);
    writeAt<uint32_t>(record, 4, count);
    for (uint32_t i = 0; i < count; ++i)
        writeAt<uint16_t>(record, sizeof(ZR_SPINUP_LIST) + 2 * i, ids[i]);
    DcmdMfiDpParams request(ZR_DCMD_PD_SPIN_UP, 0, 0, 0, record.data(), size, size, 0, 0);
    int rc = controller->execute(&request);
    // The drives need the time, whatever the answer.
    SystemVmware::getInstance()->sleepSeconds(5);
    if (rc != 0)
        return rc;
    // Taken from the same record after the command, so it is the requested count unless the
    // controller wrote another one there.
    if (outCount)
        *outCount = readAt<uint32_t>(record, 4);
    debugLog(3, "Exiting MfiData::SpinUpPds");
    return 0;
}

// Searches only the cached drive list and does not load it, so before getZrPdList has succeeded
// the answer is -1. SCSI device type 0 is a direct-access block device; entries of other types,
// such as enclosures, are passed over even if their address matches.
int MfiData::getDeviceIdFromEnclSlotId(uint16_t enclosure, uint8_t slot)
{
    for (uint32_t i = 0; i < pdCount(pdList); ++i) {
        const ZR_PD_ADDRESS* e = pdEntry(pdList, i);
        if (e->enclDeviceId == enclosure && e->slotNumber == slot && e->scsiDevType == 0)
            return e->deviceId;
    }
    return -1;
}

// Returns 1 when the drive in the slot belongs to an array of the cached configuration, and then
// leaves that array's index in foundArrayIndex for addVd and fillWrConfigStruct. On 0, which also
// covers an unknown slot, foundArrayIndex keeps its former value and must not be relied on.
int MfiData::isDeviceAlreadyConfigured(uint16_t enclosure, uint8_t slot)
{
    int device = getDeviceIdFromEnclSlotId(enclosure, slot);
    if (device < 0)
        return 0;
    ConfigView view(cfgData.data(), static_cast<uint32_t>(cfgData.size()));
    for (uint32_t i = 0; i < view.arrayCount(); ++i)
        for (uint32_t k = 0; k < view.driveCount(i); ++k)
            if (view.driveDeviceId(i, k) == device) {
                foundArrayIndex = static_cast<uint16_t>(i);
                return 1;
            }
    return 0;
}

// Builds a mask that rounds a block count down to a multiple of 2 to the power stripCode. Code 7
// clears the low seven bits, so 1000 becomes 896. The modulo keeps the shift below the 64-bit
// width, where it would be undefined.
int MfiData::getPdBlkSzMask(uint8_t stripCode, uint64_t* mask)
{
    *mask = ~uint64_t{0} << (stripCode % 64);
    return 0;
}

// The buffer has the full size of the DCMD's answer and starts zeroed. Callers pick single fields
// out of it by offset or copy the leading ZR_CTRL_INFO.
int MfiData::readCtrlInfo(std::vector<uint8_t>& info)
{
    info.assign(ZR_DCMD_CTRL_GET_INFO_SIZE, 0);
    return heldCtrlInfo(controller, reinterpret_cast<ZR_CTRL_INFO*>(info.data()));
}

// Returns the lowest id below the controller's volume limit that passes all three tests, or -1 if
// none does.
int MfiData::getAvailableTargetId(uint8_t* targetId)
{
    debugLog(3, "Entering MfiData::getAvailableTargetId");
    std::vector<uint8_t> info;
    int rc = readCtrlInfo(info);
    if (rc != 0)
        return rc;
    uint32_t maximum = info[offsetof(ZR_CTRL_INFO, maxLds)];
    for (uint32_t id = 0; id < maximum; ++id) {
        uint8_t candidate = static_cast<uint8_t>(id);
        // The order puts the lookup in the cached configuration first; the pinned test may send
        // commands for each candidate, so it runs last and only for ids that passed the others.
        if (isTargetIdAlreadyUsed(candidate) == 0 && isTargetIdAlreadyUsedOnAnotherNode(candidate) == 0 &&
            isTargetIdPinned(candidate) == 0) {
            *targetId = candidate;
            return 0;
        }
    }
    return -1;
}

// Answers 1 in doubt: an unloaded or invalid configuration counts as "used", so a new volume
// cannot take the id of an existing one that was merely not seen.
int MfiData::isTargetIdAlreadyUsed(uint8_t targetId)
{
    // Without a configuration nothing says the id is free.
    if (cfgData.empty())
        return 1;
    ConfigView view(cfgData.data(), static_cast<uint32_t>(cfgData.size()));
    return !view.valid() || view.hasTargetId(targetId) ? 1 : 0;
}

// Probes for the count and then reads the full list into a buffer sized from it. On success the
// stored count never exceeds the bytes after the header, so a search by count stays inside the
// buffer.
int MfiData::readTargetIdList(uint32_t opcode, uint8_t mbox0, std::vector<uint8_t>& list)
{
    if (!controller)
        return -1;
    uint8_t first[sizeof(ZR_LD_TARGET_ID_LIST)] = {};
    uint32_t count = 0;
    int rc = probeCount(opcode, mbox0, first, sizeof first, "readTargetIdList", &count);
    if (rc != 0)
        return rc;
    // At least as large as the fixed record, because callers view the bytes as a
    // ZR_LD_TARGET_ID_LIST. A small count would otherwise give too short a buffer: one entry
    // yields only 16 bytes.
    uint32_t size = std::max<uint32_t>(count * 16, sizeof first);
    list.assign(size, 0);
    // The probe's answer is already complete when it lists nothing, so it is handed back without a
    // second command.
    if (count == 0) {
        std::memcpy(list.data(), first, sizeof first);
        return 0;
    }
    DcmdMfiDpParams read(opcode, mbox0, 0, 0, list.data(), size, size, 0, 0);
    rc = controller->execute(&read);
    if (rc != 0)
        return rc;
    uint32_t fits = size - kZrTargetIdListHeaderSize;
    if (readAt<uint32_t>(list, 4) > fits)
        writeAt<uint32_t>(list, 4, fits);
    return 0;
}

int MfiData::isTargetIdAlreadyUsedOnAnotherNode(uint8_t targetId)
{
    std::vector<uint8_t> info;
    if (readCtrlInfo(info) != 0)
        return 0;
    // With one node at most there is no other node to hold ids, so the query is skipped.
    if (info[offsetof(ZR_CTRL_INFO, maxHaNodes)] <= 1)
        return 0;
    // The list is kept for the following candidates. An answer with no ids is not stored, so in
    // that case the query goes out again on the next call.
    if (usedIdList.empty()) {
        std::vector<uint8_t> list;
        int rc = readTargetIdList(ZR_DCMD_LD_TARGET_ID_QUERY, kTargetIdQueryOtherNode, list);
        if (!list.empty() && readAt<uint32_t>(list, 4) != 0)
            usedIdList = std::move(list);
        if (rc != 0 || usedIdList.empty())
            return 0;
    }
    // The count was cut to the buffer when the list was read.
    return targetIdListHolds(reinterpret_cast<const ZR_LD_TARGET_ID_LIST*>(usedIdList.data()), targetId) ? 1
                                                                                                         : 0;
}

// Pinned ids are looked up only if the controller information has the snapshotEnabled flag. The
// list is fetched anew on each call and freed before returning.
int MfiData::isTargetIdPinned(uint8_t targetId)
{
    std::vector<uint8_t> info;
    readCtrlInfo(info);
    ZR_CTRL_INFO record;
    std::memcpy(&record, info.data(), sizeof record);
    if (!testFlag(record, zr_ctrl_info::snapshotEnabled))
        return 0;
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    // If the list cannot be read the id counts as pinned, so that getAvailableTargetId does not
    // hand out an id whose state is unknown.
    if (getPinnedTargetIdsList(&list) != 0)
        return 1;
    int pinned = targetIdListHolds(list, targetId) ? 1 : 0;
    deleteTargetIdList(list);
    return pinned;
}

// Copies the list into a new array that the caller owns and releases with deleteTargetIdList, as
// isTargetIdPinned does. The output pointer is set only on success.
int MfiData::handOutTargetIdList(uint32_t opcode, uint8_t mbox0, ZR_LD_TARGET_ID_LIST** out)
{
    std::vector<uint8_t> list;
    int rc = readTargetIdList(opcode, mbox0, list);
    if (rc != 0)
        return rc;
    auto* copy = new uint8_t[list.size()];
    std::memcpy(copy, list.data(), list.size());
    *out = reinterpret_cast<ZR_LD_TARGET_ID_LIST*>(copy);
    return 0;
}

int MfiData::getPinnedTargetIdsList(ZR_LD_TARGET_ID_LIST** out)
{
    debugLog(3, "Entering MfiData::getPinnedTargetIdsList");
    return handOutTargetIdList(ZR_DCMD_LD_TARGET_ID_QUERY, kTargetIdQueryPinned, out);
}

int MfiData::getSscdTargetIdsList(uint8_t targetId, ZR_LD_TARGET_ID_LIST** out)
{
    debugLog(3, "Entering MfiData::getSscdTargetIdsList targetId=%d", targetId);
    return handOutTargetIdList(ZR_DCMD_LD_GET_SSC_TARGET_IDS, targetId, out);
}

// Same query as the overload above, but the caller's vector holds the memory, so there is nothing
// to free.
int MfiData::getSscdTargetIdsList(uint8_t targetId, std::vector<uint8_t>& list)
{
    debugLog(3, "Entering MfiData::getSscdTargetIdsList targetId=%d", targetId);
    return readTargetIdList(ZR_DCMD_LD_GET_SSC_TARGET_IDS, targetId, list);
}

// Maps the request's settings to cache policy bits. A value not tested here leaves its bits clear.
// For example writePolicy 0, readPolicy 1, ioPolicy 1 and badBbuWriteCache 0 give 0x01 | 0x0C =
// 0x0D.
int MfiData::fillPolicies(AddVdParams* request, uint8_t* policy, uint8_t* strip)
{
    *strip = request->stripSize;
    uint8_t p = 0;
    if (request->writePolicy == 0)
        p |= 0x01;
    if (request->readPolicy == 0)
        p |= 0x04;
    else if (request->readPolicy == 1)
        p |= 0x0C;
    if (request->ioPolicy == 0)
        p |= 0x60;
    if (request->badBbuWriteCache == 1)
        p |= 0x10;
    *policy = p;
    return 0;
}

// Sends the record built by one of the two fill methods; its total size is read back from the
// record's first field. The buffer is emptied whatever the answer, but only after the command,
// which uses its memory, has run.
int MfiData::sendWrConfig()
{
    uint32_t size = readAt<uint32_t>(wrCfgData, 0);
    DcmdMfiDpParams add(ZR_DCMD_CFG_ADD, 0, 0, 0, wrCfgData.data(), static_cast<uint32_t>(wrCfgData.size()),
                        size, 0, 0);
    int rc = controller ? controller->execute(&add) : -1;
    wrCfgData.clear();
    return rc;
}

// Creates a volume on a single array. It first finds out whether a requested drive already belongs
// to an array, because then the new volume goes onto that array, and sets driveConfigured,
// foundArrayIndex and smallestDriveSize, which fillWrConfigStruct reads.
int MfiData::addVd(AddVdParams* request)
{
    debugLog(3, "Entering MfiData::addVd");
    if (!request || !request->drives)
        return -1;
    if (request->drives->getCount() > kZrMaxArrayDrives) {
        debugLog(2, "MfiData::addVd %u drives do not fit an array", request->drives->getCount());
        return -1;
    }
    driveConfigured = 0;
    for (uint32_t i = 0; i < request->drives->getCount(); ++i) {
        EnclSlotId* slot = request->drives->get(static_cast<uint16_t>(i));
        uint16_t enclosure = slot->getEnclId();
        uint8_t number = static_cast<uint8_t>(slot->getSlotId());
        if (isDeviceAlreadyConfigured(enclosure, number) == 1) {
            driveConfigured = 1;
            break;
        }
        int device = getDeviceIdFromEnclSlotId(enclosure, number);
        _ZR_PD_INFO info{};
        DcmdMfiDpParams read(ZR_DCMD_PD_GET_INFO, static_cast<uint16_t>(device), 0, 0, &info, sizeof info, 0,
                             0, 0);
        // The device test comes first, so a slot that was not found, whose -1 was narrowed to 16
        // bits above, never leads to a command.
        if (device >= 0 && controller && controller->execute(&read) == 0)
            if (i == 0 || info.coercedSize < smallestDriveSize)
                smallestDriveSize = info.coercedSize;
    }
    // An existing array keeps its own size; this replaces any minimum gathered from drives looked
    // at before the configured one.
    if (driveConfigured) {
        ConfigView view(cfgData.data(), static_cast<uint32_t>(cfgData.size()));
        smallestDriveSize = view.arraySize(foundArrayIndex);
    }
    int rc = fillWrConfigStruct(request, request->diskCachePolicy);
    if (rc != 0) {
        wrCfgData.clear();
        return rc;
    }
    return sendWrConfig();
}

// Writes a header, one array and one volume into wrCfgData, in that order. On failure the buffer
// may be partly filled, and addVd then clears it.
int MfiData::fillWrConfigStruct(AddVdParams* request, uint8_t diskCache)
{
    uint32_t n = request->drives ? request->drives->getCount() : 0;
    if (n == 0 || n > kZrMaxArrayDrives)
        return -1;
    uint16_t arraySize = 0;
    // This fails for a null controller, so the later calls through controller in this method need
    // no check of their own.
    int rc = readArrayForm(&arraySize);
    if (rc != 0)
        return rc;
    uint64_t mask = 0;
    getPdBlkSzMask(request->stripSize, &mask);
    uint64_t perDrive;
    // Turns the volume size into blocks per drive. With four drives and a size of 3000, level 0
    // gives 750, level 1 gives 1500, level 5 gives 1000 and level 6 gives 1500. The minimum drive
    // counts for levels 5 and 6 keep the divisor above zero.
    switch (request->raidLevel) {
    case 0:
        perDrive = request->size / n;
        break;
    case 1:
        perDrive = 2 * request->size / n;
        break;
    case 5:
        if (n < 2)
            return -1;
        perDrive = request->size / (n - 1);
        break;
    case 6:
        if (n < 3)
            return -1;
        perDrive = request->size / (n - 2);
        break;
    default:
        return -1;
    }
    perDrive &= mask;

    ArrayForm form{arraySize == sizeof(ZR_ARRAY_EXT)};
    uint32_t size = kZrConfigHeaderSize + arraySize + sizeof(ZR_LD_CONFIG);
    wrCfgData.assign(size, 0);
    ZR_CONFIG_DATA h{};
    h.size = size;
    h.arrayCount = 1;
    h.arraySize = arraySize;
    h.logDrvCount = 1;
    h.logDrvSize = sizeof(ZR_LD_CONFIG);
    h.sparesCount = 0;
    h.sparesSize = sizeof(ZR_SPARE);
    std::memcpy(wrCfgData.data(), &h, sizeof h);

    ConfigView cached(cfgData.data(), static_cast<uint32_t>(cfgData.size()));
    uint8_t* array = wrCfgData.data() + kZrConfigHeaderSize;
    std::memcpy(array, &smallestDriveSize, sizeof smallestDriveSize);
    form.setDriveCount(array, n);
    // A volume on an existing array has to carry that array's reference; a new array takes the
    // first unused one. The same value goes into the span below, which ties the volume to the
    // array.
    uint16_t arrayRef = driveConfigured ? cached.arrayRef(foundArrayIndex) : cached.freeArrayRef(0);
    form.setRef(array, arrayRef);
    for (uint32_t i = 0; i < n; ++i) {
        EnclSlotId* slot = request->drives->get(static_cast<uint16_t>(i));
        int device = getDeviceIdFromEnclSlotId(slot->getEnclId(), static_cast<uint8_t>(slot->getSlotId()));
        if (device < 0) {
            form.setDrive(array, i, cached.driveDeviceId(foundArrayIndex, i),
                          cached.driveSeqNum(foundArrayIndex, i), 0);
            continue;
        }
        _ZR_PD_INFO info{};
        DcmdMfiDpParams read(ZR_DCMD_PD_GET_INFO, static_cast<uint16_t>(device), 0, 0, &info, sizeof info, 0,
                             0, 0);
        rc = controller->execute(&read);
        if (rc != 0)
            return rc;
        // Drives of an existing array are written with the state the controller just reported,
        // while drives of a new array are declared online. The sequence number comes from the same
        // fresh read.
        form.setDrive(array, i, static_cast<uint16_t>(device), info.seqNum,
                      driveConfigured ? info.fwState : ZR_PD_STATE_ONLINE);
    }

    uint8_t targetId = 0;
    if (getAvailableTargetId(&targetId) != 0)
        return -1;
    // Set before the record is sent, so the caller finds an id here even if the controller then
    // refuses the configuration.
    request->newVdId = new VdIdMfi(targetId, 0xFFFF);
    ZR_LD_CONFIG ld{};
    ld.properties.ldRef.targetId = targetId;
    uint8_t policy = 0;
    uint8_t strip = 0;
    fillPolicies(request, &policy, &strip);
    ld.properties.defaultCachePolicy = policy;
    ld.properties.currentCachePolicy = policy;
    ld.properties.diskCachePolicy = diskCache;
    ld.properties.powerPolicy = request->powerPolicy;
    ld.properties.currentPowerSavings = request->powerPolicy;
    ld.properties.noBgi = request->noBgi;
    // Bit 2 carries nonShared, bit 3 an emulation type of 0 or 1, and bit 5 stands for type 2.
    // Thus nonShared 1 with type 1 gives 0x0C; a type above 2 sets neither emulation bit.
    ld.properties.flags = static_cast<uint8_t>((request->nonShared & 1) << 2);
    if (request->emulationType <= 1)
        ld.properties.flags |= static_cast<uint8_t>(request->emulationType << 3);
    else if (request->emulationType == 2)
        ld.properties.flags |= 1 << 5;
    // Level 1 on more than two drives is sent as 0x11; on two drives it stays 1.
    ld.parameters.prl = request->raidLevel == 1 && n > 2 ? 0x11 : request->raidLevel;
    ld.parameters.rlq = request->raidLevel == 5 || request->raidLevel == 6 ? 3 : 0;
    ld.parameters.stripSize = strip;
    ld.parameters.drivesPerSpan = static_cast<uint8_t>(n);
    ld.parameters.spanDepth = 1;
    ld.parameters.state = 3;
    ld.parameters.encryptionType = request->encryptionType;
    ld.parameters.cacheDriveType = request->sscdType;
    ld.parameters.protectionInfo = static_cast<uint8_t>(request->protectionInfo);
    ld.spans[0].startBlock = request->startBlock;
    ld.spans[0].numBlocks = perDrive;
    ld.spans[0].arrayRef = arrayRef;
    std::memcpy(wrCfgData.data() + kZrConfigHeaderSize + arraySize, &ld, sizeof ld);
    debugLog(3, "vd PRL = %d, Target ID = %d", request->raidLevel, targetId);
    return 0;
}

// Creates a volume over several spans, each with an array of its own. It checks the spans and
// records the smallest coerced drive size of each in spanSmallestSize, which
// fillWrConfigStructForSpan needs before it runs.
int MfiData::CreateSvd(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                       AddVdParams* request)
{
    debugLog(3, "Entering MfiData::CreateSvd");
    if (!vdTemplate || !spans || !request || spans->getCount() == 0)
        return -1;
    // Checked ahead of the loop because the span number indexes spanSmallestSize there and the
    // volume's span table later.
    if (spans->getCount() > kZrMaxSpans) {
        debugLog(2, "MfiData::CreateSvd %u spans do not fit an LD", spans->getCount());
        return -1;
    }
    for (uint32_t i = 0; i < spans->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(static_cast<uint16_t>(i));
        if (!span || span->getCount() == 0 || span->getCount() > kZrMaxArrayDrives)
            return -1;
        for (uint32_t k = 0; k < span->getCount(); ++k) {
            uint64_t size = 0;
            int rc = span->get(static_cast<uint16_t>(k))->getCoercedSize(&size);
            if (rc != 0)
                return rc;
            if (k == 0 || size < spanSmallestSize[i])
                spanSmallestSize[i] = size;
        }
    }
    int rc = fillWrConfigStructForSpan(vdTemplate, spans, request, request->diskCachePolicy);
    if (rc != 0) {
        wrCfgData.clear();
        return rc;
    }
    return sendWrConfig();
}

// Writes a header, one array per span and then one volume into wrCfgData. Level, strip size,
// encryption and cache policies come from the template, the remaining settings from the request.
int MfiData::fillWrConfigStructForSpan(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                                       AddVdParams* request, uint8_t diskCache)
{
    uint32_t s = spans->getCount();
    if (s == 0 || s > kZrMaxSpans)
        return -1;
    std::vector<uint8_t> info;
    int rc = readCtrlInfo(info);
    if (rc != 0)
        return rc;
    ZR_CTRL_INFO ctrl;
    std::memcpy(&ctrl, info.data(), sizeof ctrl);
    bool unevenSupported = testFlag(ctrl, zr_ctrl_info::enhancedRaid1e);
    uint16_t arraySize = 0;
    rc = readArrayForm(&arraySize);
    if (rc != 0)
        return rc;
    ArrayForm form{arraySize == sizeof(ZR_ARRAY_EXT)};

    uint32_t size = kZrConfigHeaderSize + s * arraySize + sizeof(ZR_LD_CONFIG);
    wrCfgData.assign(size, 0);
    ZR_CONFIG_DATA h{};
    h.size = size;
    h.arrayCount = static_cast<uint16_t>(s);
    h.arraySize = arraySize;
    h.logDrvCount = 1;
    h.logDrvSize = sizeof(ZR_LD_CONFIG);
    h.sparesSize = sizeof(ZR_SPARE);
    std::memcpy(wrCfgData.data(), &h, sizeof h);

    // The smallest drive of all spans sets the size of every array, so each span can offer the
    // same number of blocks per drive.
    uint64_t smallest = spanSmallestSize[0];
    for (uint32_t i = 1; i < s; ++i)
        smallest = std::min(smallest, spanSmallestSize[i]);
    // A size of zero, or one not below maxSize, means "use everything": the spans then take the
    // full masked array size and the calculation by level is skipped.
    bool sizeGiven = request->size != 0 && request->size < request->maxSize;
    uint64_t perSpan = sizeGiven ? request->size / s : 0;
    uint8_t strip = 0;
    rc = vdTemplate->getStripeSize(&strip);
    if (rc != 0)
        return rc;
    uint64_t mask = 0;
    getPdBlkSzMask(strip, &mask);

    ConfigView cached(cfgData.data(), static_cast<uint32_t>(cfgData.size()));
    uint32_t largest = 0;
    uint32_t total = 0;
    bool uneven = false;
    uint32_t firstCount = spans->get(0)->getCount();
    for (uint32_t i = 0; i < s; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(static_cast<uint16_t>(i));
        uint32_t n = span->getCount();
        uint8_t* array = wrCfgData.data() + kZrConfigHeaderSize + i * arraySize;
        // Asks for the i-th unused reference, so that the new arrays get different ones although
        // none of them is in the cached configuration yet.
        form.setRef(array, cached.freeArrayRef(i));
        form.setDriveCount(array, n);
        uint64_t arrayBlocks = smallest & mask;
        std::memcpy(array, &arrayBlocks, sizeof arrayBlocks);
        largest = std::max(largest, n);
        total += n;
        uneven = uneven || n != firstCount;
        for (uint32_t j = 0; j < n; ++j) {
            uint16_t device = 0;
            rc = span->get(static_cast<uint16_t>(j))->getDeviceId(&device);
            if (rc != 0)
                return rc;
            _ZR_PD_INFO pd{};
            DcmdMfiDpParams read(ZR_DCMD_PD_GET_INFO, device, 0, 0, &pd, sizeof pd, 0, 0, 0);
            rc = controller->execute(&read);
            if (rc != 0)
                return rc;
            form.setDrive(array, j, device, pd.seqNum, ZR_PD_STATE_ONLINE);
        }
    }

    uint8_t targetId = 0;
    if (getAvailableTargetId(&targetId) != 0)
        return -1;
    // The chosen id is also written back to the template, provided its id object is of the MFI
    // kind.
    if (auto* id = dynamic_cast<VdIdMfi*>(vdTemplate->getId()))
        id->setTargetId(targetId);
    ZR_LD_CONFIG ld{};
    ld.properties.ldRef.targetId = targetId;
    uint8_t current = 0;
    uint8_t defaults = 0;
    uint8_t encryption = 0;
    uint8_t prl = 0;
    // The chain stops at the first getter that fails, and rc then holds that getter's status.
    if ((rc = vdTemplate->getCurrentCachePolicy(&current)) != 0 ||
        (rc = vdTemplate->getDefaultCachePolicy(&defaults)) != 0 ||
        (rc = vdTemplate->getEncryptionType(&encryption)) != 0 || (rc = vdTemplate->getPrl(&prl)) != 0)
        return rc;
    // Here the current policy is replaced by the extended default, so the template's own current
    // policy is dropped.
    if (request->ioPolicy == 0) {
        defaults |= 0x60;
        current = defaults;
    }
    ld.properties.currentCachePolicy = current;
    ld.properties.defaultCachePolicy = defaults;
    ld.properties.diskCachePolicy = diskCache;
    ld.properties.noBgi = request->noBgi;
    ld.properties.flags = static_cast<uint8_t>((request->nonShared & 1) << 2);
    if (request->emulationType <= 1)
        ld.properties.flags |= static_cast<uint8_t>(request->emulationType << 3);
    else if (request->emulationType == 2)
        ld.properties.flags |= 1 << 5;
    ld.parameters.stripSize = strip;
    ld.parameters.encryptionType = encryption;
    ld.parameters.cacheDriveType = request->sscdType;
    ld.parameters.protectionInfo = static_cast<uint8_t>(request->protectionInfo);
    ld.parameters.state = 3;
    uint32_t drivesPerSpan = firstCount;
    ld.parameters.drivesPerSpan = static_cast<uint8_t>(drivesPerSpan);
    ld.parameters.spanDepth = static_cast<uint8_t>(s);
    // The largest span decides: one span with more than two drives is enough to turn level 1 into
    // 0x11 for the whole volume.
    if (prl == 1 && largest > 2)
        prl = 0x11;
    ld.parameters.prl = prl;
    ld.parameters.rlq = prl == 5 || prl == 6 ? 3 : 0;
    for (uint32_t l = 0; l < s; ++l) {
        ZR_SPAN& span = ld.spans[l];
        // Has to be the same call with the same index as for the arrays above. As cfgData does not
        // change in between, it returns the same reference and span l points at array l.
        span.arrayRef = cached.freeArrayRef(l);
        span.startBlock = 0;
        if (!sizeGiven) {
            span.numBlocks = smallest & mask;
            continue;
        }
        switch (prl) {
        case 0:
            span.numBlocks = perSpan / drivesPerSpan;
            break;
        case 1:
        case 0x11:
            // Divides by the drives of all spans instead of one span's share. For a size of 12000
            // on spans of four and two drives this gives 12000 * 2 / 6 = 4000 blocks per drive,
            // and drivesPerSpan is set to 0 because no single number fits both spans.
            if (unevenSupported && prl == 0x11 && total > 2) {
                span.numBlocks = request->size * 2 / total;
                if (uneven)
                    ld.parameters.drivesPerSpan = 0;
            } else {
                span.numBlocks = perSpan * 2 / drivesPerSpan;
            }
            break;
        case 5:
            // One drive would make the divisor zero. With four drives per span, two spans and a
            // size of 12000, each span carries 6000 and each drive 6000 / 3 = 2000 blocks.
            if (drivesPerSpan < 2)
                return -1;
            span.numBlocks = perSpan / (drivesPerSpan - 1);
            break;
        case 6:
            if (drivesPerSpan < 3)
                return -1;
            span.numBlocks = perSpan / (drivesPerSpan - 2);
            break;
        default:
            printMessage(kPrintText, "\nRaid level not of span type");
            return -1;
        }
    }
    // Copied last, because the loop above may still change drivesPerSpan. The volume follows the
    // last array, so its offset grows with the number of spans.
    std::memcpy(wrCfgData.data() + kZrConfigHeaderSize + s * arraySize, &ld, sizeof ld);
    debugLog(3, "vd PRL = %d, Target ID = %d", prl, targetId);
    return 0;
}
