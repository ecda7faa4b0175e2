// The automatic configuration: the controller's unconfigured good drives
// put into new arrays of equal drives, pass by pass, and one new logical
// drive on each array, built into a configuration record the caller sizes
// with getAutoConfigSize, then sent as one configuration add.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/ConfigRecordSizes.h"
#include "mfi/ConfigView.h"
#include "mfi/MfiData.h"
#include "mfi/RmDataMfi.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// Drive-table states.
constexpr uint8_t kFree = 0x00;
// Marks drives in an online state as well as drives placed in this record; selection looks for
// kFree, so both kinds are passed over.
constexpr uint8_t kTaken = 0x18;
constexpr uint8_t kUnusable = 0xFF;
// The drive tables hold device ids 0 to 255, the arrays of one record 32.
constexpr size_t kTableSize = 256;
constexpr uint32_t kMostArrays = 32;
constexpr uint8_t kMediaSsd = 1;
constexpr uint8_t kAllSsdPowerPolicy = 0xFE;

uint8_t* bytesOf(ZR_CONFIG_DATA* record) { return reinterpret_cast<uint8_t*>(record); }

// The record being built, in the array layout of the controller.
struct AutoRecord {
    // The caller's buffer, neither allocated nor freed here.
    ZR_CONFIG_DATA* record;
    bool ext;

    uint32_t arraySize() const { return ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY); }
    // Arrays are packed straight after the header, so the address depends on the index and layout
    // but not on arrayCount. That lets AddToArray fill the slot just past the counted arrays
    // before it is counted.
    uint8_t* array(uint32_t i) const { return bytesOf(record) + kZrConfigHeaderSize + i * arraySize(); }
    uint32_t driveCount(uint32_t i) const
    {
        // The count is two bytes wide in the extended layout and one byte in the other, so the two
        // need separate reads. The copy avoids a direct 16-bit read at an address worked out from
        // byte offsets.
        if (ext) {
            uint16_t n = 0;
            std::memcpy(&n, array(i) + offsetof(ZR_ARRAY_EXT, driveCount), sizeof n);
            return n;
        }
        return array(i)[offsetof(ZR_ARRAY, driveCount)];
    }
    uint64_t arrayBlocks(uint32_t i) const
    {
        // The size is the first field of an array record in both layouts, so no choice of layout
        // is needed.
        uint64_t size = 0;
        std::memcpy(&size, array(i), sizeof size);
        return size;
    }
    uint16_t arrayRef(uint32_t i) const
    {
        uint16_t ref = 0;
        std::memcpy(&ref, array(i) + (ext ? offsetof(ZR_ARRAY_EXT, arrayRef) : offsetof(ZR_ARRAY, arrayRef)),
                    sizeof ref);
        return ref;
    }
    uint16_t driveId(uint32_t i, uint32_t k) const
    {
        // The device id leads each drive entry in both layouts, so the start of entry k is the id
        // itself.
        uint16_t id = 0;
        std::memcpy(&id,
                    array(i) + (ext ? offsetof(ZR_ARRAY_EXT, drives) + k * sizeof(ZR_ARRAY_EXT_DRIVE)
                                    : offsetof(ZR_ARRAY, drives) + k * sizeof(ZR_ARRAY_DRIVE)),
                    sizeof id);
        return id;
    }
    // LDs follow the last counted array, so this address moves whenever arrayCount changes: with
    // two arrays counted, ld(0) lies where array(2) would begin. Every array must therefore be
    // counted before the first LD is written, or a later array would overwrite it.
    ZR_LD_CONFIG* ld(uint32_t i) const
    {
        return reinterpret_cast<ZR_LD_CONFIG*>(bytesOf(record) + kZrConfigHeaderSize +
                                               record->arrayCount * arraySize() + i * sizeof(ZR_LD_CONFIG));
    }
};

// The arrays and LDs a record of the controller can hold.
void recordLimits(const ZR_CTRL_INFO& info, uint32_t* arrays, uint32_t* lds)
{
    *arrays = std::min<uint32_t>(info.maxArrays, kMostArrays);
    *lds = std::min<uint32_t>(info.maxLds, *arrays);
}

// Gives the status of the command, or -1 without a controller; info is to be used only after a 0.
int readInfo(Controller* controller, ZR_CTRL_INFO* info)
{
    DcmdMfiDpParams read(ZR_DCMD_CTRL_GET_INFO, 0, 0, 0, info, sizeof *info, sizeof *info, 0, 0);
    return controller ? controller->execute(&read) : -1;
}

// What a drive of the list brings to a selection.
struct Candidate {
    PhysicalDevice* pd = nullptr;
    uint16_t id = 0;
    uint64_t size = 0;
    uint8_t media = 0;
    uint8_t interfaceCode = 0;
    uint16_t fde = 0;
    uint16_t pi = 0;
    bool foreign = false;
};

// The mix rules of the controller for one more drive of a selection.
bool mixAllowed(const ZR_CTRL_INFO& info, const std::vector<const Candidate*>& chosen, const Candidate& d)
{
    // The first chosen drive sets the standard for the rest, so the selection must not be empty
    // here.
    const Candidate& first = *chosen.front();
    bool hddMix = testFlag(info, zr_ctrl_info::allowMixInLd);
    bool ssdMix = testFlag(info, zr_ctrl_info::allowSsdMixInLd);
    // With media kept apart, the newcomer must match the first drive's medium, and then only that
    // medium's own flag decides whether interfaces may differ.
    if (!testFlag(info, zr_ctrl_info::allowHddSsdMix)) {
        if (d.media != first.media)
            return false;
        bool interfaceMix = first.media == kMediaSsd ? ssdMix : hddMix;
        return interfaceMix || d.interfaceCode == first.interfaceCode;
    }
    // Media may mix but each medium must keep to one interface. The first drive may be of the
    // other medium, so all chosen drives are compared: after a hard disk on interface A and an SSD
    // on B, another SSD on A is refused because of the second drive.
    if (!hddMix && !ssdMix) {
        for (const Candidate* c : chosen)
            if (c->media == d.media && c->interfaceCode != d.interfaceCode)
                return false;
        return true;
    }
    // Only SSDs are free in their interface here; another drive has to share the first drive's
    // interface, whatever medium that first drive has.
    if (ssdMix && !hddMix)
        return d.media == kMediaSsd || d.interfaceCode == first.interfaceCode;
    if (hddMix && !ssdMix)
        return d.media != kMediaSsd || d.interfaceCode == first.interfaceCode;
    return true;
}

}  // namespace

int RmDataMfi::getAutoConfigSize(uint32_t* bytes)
{
    // The adapter is needed because its array layout decides the size of each array record, and
    // the builder must find room for the same layout.
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!bytes || !manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    ZR_CTRL_INFO info{};
    if (int rc = readInfo(controller, &info); rc != 0)
        return rc;
    // These are the limits AddToArray and createAutoConfig also use, which keeps the buffer large
    // enough for what they write. A controller with 128 arrays and 64 LDs gives 32 and 32; one
    // with 16 and 8 gives 16 and 8.
    uint32_t arrays = 0, lds = 0;
    recordLimits(info, &arrays, &lds);
    uint32_t arraySize = adapter->isSupportZrArrayExt() ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
    *bytes = kZrConfigHeaderSize + arrays * arraySize + lds * sizeof(ZR_LD_CONFIG);
    return 0;
}

// Fills the slot after the last counted array but leaves arrayCount alone; the caller raises it
// when the result is positive. A result of 0 means the selection was refused and the slot is
// blank, a negative one that an argument, the manager or the adapter was lacking.
int RmDataMfi::AddToArray(ZR_CONFIG_DATA* record, ZR_CTRL_INFO* info, uint8_t* table, uint8_t* selection,
                          uint8_t count, uint8_t* sizesDiffer)
{
    debugLog(3, "Entering RmDataMfi::AddToArray");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!record || !info || !table || !selection || !sizesDiffer || !manager ||
        manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    AutoRecord r{record, adapter->isSupportZrArrayExt()};
    // Read before anything is written, so a failing status leaves the record and the drive table
    // as they were.
    ZR_CONFIG_DATA* cached = nullptr;
    if (int rc = mfiData->getZrCfgData(&cached, 0); rc != 0)
        return rc;
    uint32_t mostArrays = 0, mostLds = 0;
    recordLimits(*info, &mostArrays, &mostLds);
    uint32_t index = record->arrayCount;
    if (index >= mostArrays)
        return 0;
    uint8_t* at = r.array(index);
    std::memset(at, 0, r.arraySize());
    *sizesDiffer = 0;
    // The drives asked for plus those in the record's earlier arrays, fixed before the loop
    // starts.
    uint32_t total = count;
    for (uint32_t i = 0; i < index; ++i)
        total += r.driveCount(i);

    std::vector<uint16_t> placed;
    // Zero means that no drive has set the array's size yet.
    uint64_t size = 0;
    // Gives up the whole array: the slot is blanked and the drives already placed become free
    // again in the table. It returns 0, so the caller sees a refused selection and not an error.
    auto undo = [&]() {
        std::memset(at, 0, r.arraySize());
        for (uint16_t id : placed)
            table[id] = kFree;
        return 0;
    };
    for (uint8_t s = 0; s < count; ++s) {
        PhysicalDevice* pd = getPd(selection[s]);
        uint16_t id = 0, state = 0, seq = 0;
        uint64_t coerced = 0;
        if (!pd || pd->getDeviceId(&id) != 0 || pd->getFwState(&state) != 0 || pd->getSeqNum(&seq) != 0 ||
            pd->getCoercedSize(&coerced) != 0)
            return undo();
        // As total does not change in the loop, the limit refuses a whole selection, not its tail.
        // With 30 drives in earlier arrays, 4 selected and a limit of 32, all four entries are
        // marked, nothing is placed and the method returns 0.
        if (total > info->maxPdsInAllArrays) {
            selection[s] = kUnusable;
            continue;
        }
        // The drive is checked again because the table was filled earlier. A drive named twice in
        // the selection finds itself taken on its second turn, which also gives up the array.
        if (state != ZR_PD_STATE_UNCONFIGURED_GOOD || id >= kTableSize || table[id] != kFree)
            return undo();
        // An array record has room for this many drive entries; one more would be written past
        // them.
        if (placed.size() >= kZrMaxArrayDrives)
            return undo();
        size_t k = placed.size();
        if (r.ext) {
            // The entry already carries the state the drive is to have in the new configuration,
            // not its present unconfigured one.
            ZR_ARRAY_EXT_DRIVE e{id, seq, ZR_PD_STATE_ONLINE, {}};
            std::memcpy(at + offsetof(ZR_ARRAY_EXT, drives) + k * sizeof e, &e, sizeof e);
        } else {
            ZR_ARRAY_DRIVE e{id, seq, ZR_PD_STATE_ONLINE, {}};
            std::memcpy(at + offsetof(ZR_ARRAY, drives) + k * sizeof e, &e, sizeof e);
        }
        // The array can use no more of each drive than its smallest member offers. Sizes of 1000,
        // 900 and 950 blocks give 1000, then 900, then still 900, with sizesDiffer set to 1.
        if (size == 0) {
            size = coerced;
        } else if (coerced != size) {
            size = std::min(size, coerced);
            *sizesDiffer = 1;
        }
        std::memcpy(at, &size, sizeof size);
        table[id] = kTaken;
        placed.push_back(id);
    }
    // An array here carries a single span, so the span limit bounds the whole array.
    if (placed.size() > info->maxDrivesPerSpan)
        return undo();
    if (placed.empty())
        return 0;
    // The record's arrays before this one took the lowest references the
    // controller leaves free, in order; this one takes the next.
    const ConfigView view(reinterpret_cast<uint8_t*>(cached), mfiData->getZrCfgDataLength(), r.ext);
    const uint16_t ref = view.freeArrayRef(index);
    auto n = static_cast<uint16_t>(placed.size());
    // The count and the reference are written last, once the number of placed drives is final; a
    // blank slot thus reads as an array of no drives.
    if (r.ext) {
        std::memcpy(at + offsetof(ZR_ARRAY_EXT, driveCount), &n, sizeof n);
        std::memcpy(at + offsetof(ZR_ARRAY_EXT, arrayRef), &ref, sizeof ref);
    } else {
        at[offsetof(ZR_ARRAY, driveCount)] = static_cast<uint8_t>(n);
        std::memcpy(at + offsetof(ZR_ARRAY, arrayRef), &ref, sizeof ref);
    }
    debugLog(3, "Exiting RmDataMfi::AddToArray");
    return n;
}

// LD number i always sits on array number i, so logDrvCount is also the index of the array to look
// at. Call this before AddLogicalDrive, which raises that count and so moves on to the next array.
int RmDataMfi::GetNextLdParams(ZR_CONFIG_DATA* record, ZR_CTRL_INFO* info, uint8_t* level,
                               uint64_t* raid0Size, uint64_t* redundantSize)
{
    debugLog(3, "Entering RmDataMfi::GetNextLdParams");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!record || !info || !level || !raid0Size || !redundantSize || !manager ||
        manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    AutoRecord r{record, adapter->isSupportZrArrayExt()};
    uint32_t index = record->logDrvCount;
    // Every array already has its LD.
    if (index >= record->arrayCount)
        return -1;
    uint64_t drives = r.driveCount(index);
    uint64_t size = r.arrayBlocks(index);
    *level = 0;
    *raid0Size = drives * size;
    *redundantSize = 0;
    // RAID 6 is preferred to RAID 5 once there are three drives. Five drives of 1000 blocks give
    // 5000 for RAID 0 and 3000 for RAID 6, or 4000 if only RAID 5 is supported; two drives give
    // RAID 1 with 1000. A single drive, or three and more without parity support, keeps level 0
    // and a redundant size of 0.
    if (drives == 2) {
        *level = 1;
        *redundantSize = size;
    } else if (drives > 2 && testFlag(*info, zr_ctrl_info::raid6)) {
        *level = 6;
        *redundantSize = (drives - 2) * size;
    } else if (drives > 2 && testFlag(*info, zr_ctrl_info::raid5)) {
        *level = 5;
        *redundantSize = (drives - 1) * size;
    }
    // Target ids are one byte, hence the bound of 256. Any nonzero answer from either query counts
    // as taken.
    for (uint32_t id = 0; id < info->maxLds && id < 256; ++id) {
        bool taken =
            isTargetIdAlreadyUsed(static_cast<uint8_t>(id), 0) || isTargetIdPinned(static_cast<uint8_t>(id));
        // The controller does not yet know the LDs being built, so ids given out earlier in this
        // record have to be checked here, or two LDs would share one.
        for (uint32_t l = 0; l < record->logDrvCount && !taken; ++l)
            taken = r.ld(l)->properties.ldRef.targetId == id;
        if (!taken) {
            debugLog(3, "Exiting RmDataMfi::GetNextLdParams");
            return static_cast<int>(id);
        }
    }
    // The level and sizes have been filled in by now; this result says only that no target id is
    // free.
    return -1;
}

// Size is the usable capacity of the LD as GetNextLdParams reports it for the level given, not the
// space used on each drive.
int RmDataMfi::AddLogicalDrive(ZR_CONFIG_DATA* record, uint8_t targetId, uint8_t level, uint8_t drives,
                               uint8_t stripCode, uint8_t access, uint8_t cachePolicy, uint8_t diskCache,
                               uint8_t noBgi, uint64_t size, uint8_t encryption, uint8_t powerPolicy,
                               uint8_t pi)
{
    debugLog(3, "Entering RmDataMfi::AddLogicalDrive");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!record || !manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    AutoRecord r{record, adapter->isSupportZrArrayExt()};
    uint32_t index = record->logDrvCount;
    // Zero drives are refused because the size is divided by the drive count below.
    if (index >= record->arrayCount || drives == 0)
        return -1;
    // Zeroed first, so fields not set below go to the controller as 0.
    ZR_LD_CONFIG ld{};
    ld.properties.ldRef.targetId = targetId;
    ld.properties.ldRef.seqNum = 0;
    ld.properties.defaultCachePolicy = cachePolicy;
    ld.properties.currentCachePolicy = cachePolicy;
    ld.properties.accessPolicy = access;
    ld.properties.diskCachePolicy = diskCache;
    ld.properties.noBgi = noBgi;
    ld.properties.powerPolicy = powerPolicy;
    ZR_LD_PARAMETERS& p = ld.parameters;
    p.prl = level;
    p.rlq = level == 5 || level == 6 ? 3 : 0;
    p.srl = 0;
    p.stripSize = stripCode;
    p.drivesPerSpan = drives;
    // The LD has one span over one array, so spans[0] is the only entry filled.
    p.spanDepth = 1;
    p.state = 3;
    p.encryptionType = encryption;
    p.protectionInfo = pi;
    // The span holds the blocks used on each drive, so the data capacity is divided by the number
    // of data drives: 3000 blocks at level 5 on four drives make 1000. At level 1 the size is one
    // drive's already and stays as it is.
    uint64_t blocks = size;
    if (level == 0)
        blocks = size / drives;
    else if (level == 5 && drives > 1)
        blocks = size / (drives - 1);
    else if (level == 6 && drives > 2)
        blocks = size / (drives - 2);
    // Rounds down to whole strips of 2 to the power of stripCode blocks: with code 7 a strip is
    // 128 blocks and 1000 becomes 896. The cap of 63 keeps the shift within the width of the
    // 64-bit value.
    blocks &= ~((uint64_t{1} << std::min<uint8_t>(stripCode, 63)) - 1);
    // The span names its array by reference and not by index, so AddToArray must have set the
    // reference before.
    ld.spans[0] = ZR_SPAN{0, blocks, r.arrayRef(index), {}};
    std::memcpy(r.ld(index), &ld, sizeof ld);
    record->logDrvCount = static_cast<uint16_t>(index + 1);
    debugLog(3, "Exiting RmDataMfi::AddLogicalDrive");
    return 0;
}

// Works in three stages: classify the drives in a table, build arrays pass by pass, then put one
// LD on each array in order. The record's counts must be 0 on entry, as they serve as the running
// indexes. It stays the caller's on every return, failing ones too.
int RmDataMfi::createAutoConfig(ZR_CONFIG_DATA* record, uint8_t redundant, uint8_t secure,
                                uint8_t protectionInfo)
{
    debugLog(3, "Entering RmDataMfi::createAutoConfig");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!record || !manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    bool ext = adapter->isSupportZrArrayExt();
    AutoRecord r{record, ext};
    ZR_CTRL_INFO info{};
    if (int rc = readInfo(controller, &info); rc != 0)
        return rc & 0xFF;
    uint8_t vdCount = 0;
    getVdCount(&vdCount);
    uint32_t mostArrays = 0, mostLds = 0;
    recordLimits(info, &mostArrays, &mostLds);
    record->arraySize = static_cast<uint16_t>(r.arraySize());
    record->logDrvSize = sizeof(ZR_LD_CONFIG);

    // The list and its drive objects belong to this method once read and are freed together, so
    // every return after the read has to release them.
    ArrayList<PhysicalDevice*>* list = nullptr;
    if (getPdList(&list) != 0 || !list)
        return -1;
    std::vector<Candidate> drives;
    uint8_t table[kTableSize];
    // Ids that no listed drive has stay unusable, so only a drive seen below can become free.
    std::memset(table, kUnusable, sizeof table);
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        Candidate c;
        c.pd = list->get(i);
        uint16_t enclosure = 0, state = 0;
        uint8_t foreign = 0;
        if (!c.pd || c.pd->getDeviceId(&c.id) != 0)
            continue;
        c.pd->getEnclDeviceId(&enclosure);
        c.pd->getFwState(&state);
        c.pd->getCoercedSize(&c.size);
        c.pd->getPhyDeviceType(&c.media);
        c.pd->getDeviceInterface(&c.interfaceCode);
        c.pd->getPDfdeState(&c.fde);
        c.pd->getPDPIType(&c.pi);
        c.pd->doesPdContainFrnCfg(&foreign);
        c.foreign = foreign != 0;
        // Ids beyond the tables are never selected.
        if (c.id >= kTableSize)
            continue;
        // An entry whose device id equals its enclosure's id is never selected, whatever its
        // state. Apart from that only unconfigured good drives are free.
        table[c.id] = c.id == enclosure                        ? kUnusable
                      : state == ZR_PD_STATE_UNCONFIGURED_GOOD ? kFree
                      : state == ZR_PD_STATE_ONLINE            ? kTaken
                                                               : kUnusable;
        // The passes keep pointers into this vector, so it must not grow after this loop.
        drives.push_back(c);
    }

    // The properties copy in the controller information.
    bool secureBySupport = readZrField(info.properties, zr_ctlr_prop::useFdeOnly) != 0;
    bool piBySupport = readZrField(info.properties, zr_ctlr_prop::enablePI) != 0;
    bool raid5 = testFlag(info, zr_ctrl_info::raid5);
    bool raid6 = testFlag(info, zr_ctrl_info::raid6);
    // Each array's security and protection choice is kept by array index until its LD is made,
    // since the array record has no place filled with them.
    uint8_t arraySecure[kMostArrays] = {};
    uint8_t arrayPi[kMostArrays] = {};
    bool repeat = true;
    // Each pass builds at most one array. Another follows when a free drive did not fit or a
    // mirror pair was closed early. The loop ends because the drives a pass chose do not stay
    // free: they end up taken or unusable.
    while (repeat && record->arrayCount < mostArrays) {
        repeat = false;
        std::vector<const Candidate*> chosen;
        uint8_t passSecure = 0, passPi = 0;
        for (const Candidate& d : drives) {
            if (!d.foreign && table[d.id] == kFree) {
                // The first free drive sets the terms of this pass; later drives are measured
                // against it.
                if (chosen.empty()) {
                    // A request of 1 is granted only if the first drive's fde state is not 0.
                    // Other request values become 0 when the property is set and are passed
                    // through when it is not.
                    passSecure = secureBySupport ? (secure == 1 && d.fde != 0 ? 1 : 0)
                                                 : (secure == 1 && d.fde == 0 ? 0 : secure);
                    passPi = piBySupport ? (protectionInfo != 0 && d.pi != 0 ? protectionInfo : 0)
                                         : (protectionInfo != 0 && d.pi == 0 ? 0 : protectionInfo);
                    chosen.push_back(&d);
                } else {
                    // Drives must match the first in size exactly. When security is asked for but
                    // this pass lacks it, capable drives are kept out so that a later pass can
                    // build a secure array from them; protection information is handled the same
                    // way.
                    bool fits =
                        d.size == chosen.front()->size && mixAllowed(info, chosen, d) &&
                        (passSecure != 1 || d.fde != 0) && (secure != 1 || passSecure == 1 || d.fde == 0) &&
                        (passPi == 0 || d.pi != 0) && (protectionInfo == 0 || passPi != 0 || d.pi == 0);
                    if (fits)
                        chosen.push_back(&d);
                    else
                        repeat = true;
                }
            }
            if (chosen.size() >= info.maxDrivesPerSpan && info.maxDrivesPerSpan != 0)
                break;
            // Without RAID 5 or 6 a mirror of two is the only redundant choice, so the array
            // closes at a pair. Six equal drives make three arrays in three passes, and a fourth
            // pass finds nothing and ends the loop.
            if (redundant && chosen.size() == 2 && !raid5 && !raid6) {
                repeat = true;
                break;
            }
        }
        if (chosen.size() >= (redundant ? 2u : 1u)) {
            uint8_t selection[kZrMaxArrayDrives] = {};
            // The cut keeps the selection within its buffer; the ids fit one byte because drives
            // beyond the table were left out.
            auto count = static_cast<uint8_t>(std::min<size_t>(chosen.size(), kZrMaxArrayDrives));
            for (uint8_t s = 0; s < count; ++s)
                selection[s] = static_cast<uint8_t>(chosen[s]->id);
            uint8_t differ = 0;
            int placed = AddToArray(record, &info, table, selection, count, &differ);
            // The choices are stored under the old count, which is the new array's index, before
            // the count goes up. An error from AddToArray is treated like a refusal, and the
            // passes go on.
            if (placed > 0) {
                arraySecure[record->arrayCount] = passSecure;
                arrayPi[record->arrayCount] = passPi;
                record->arrayCount = static_cast<uint16_t>(record->arrayCount + 1);
            }
            // Drives a refused or cut selection left behind would be chosen
            // again in every pass.
            for (const Candidate* c : chosen)
                if (table[c->id] == kFree)
                    table[c->id] = kUnusable;
        } else if (redundant && chosen.size() == 1) {
            // A lone drive cannot be made redundant. Left free, it would be first again in the
            // next pass and keep setting the terms for the others.
            table[chosen.front()->id] = kUnusable;
        }
    }

    int added = 0;
    // Also keeps the subtraction below from going under zero.
    if (vdCount >= info.maxLds) {
        deleteWithElements(list);
        return -1;
    }
    // For example, 64 possible LDs with 60 in use leave room for 4, even if the record could hold
    // 32.
    uint32_t room = std::min<uint32_t>(info.maxLds - vdCount, mostLds);
    // Starts only now that arrayCount is final, as the place of each LD depends on it.
    // AddLogicalDrive advances logDrvCount and with it the array handled next.
    for (uint32_t done = 0; done < room && record->logDrvCount < record->arrayCount; ++done) {
        uint32_t a = record->logDrvCount;
        // Kept only if each drive of the array is found and reports SSD media; one that does not
        // brings in the controller's default policy.
        uint8_t power = kAllSsdPowerPolicy;
        uint32_t n = r.driveCount(a);
        for (uint32_t k = 0; k < n; ++k) {
            PhysicalDevice* pd = getPd(r.driveId(a, k));
            uint8_t media = 0;
            if (!pd || pd->getPhyDeviceType(&media) != 0 || media != kMediaSsd)
                power = static_cast<uint8_t>(readZrField(info.properties, zr_ctlr_prop::defaultLdPsPolicy));
        }
        uint8_t level = 0;
        uint64_t raid0Size = 0, redundantSize = 0;
        int targetId = GetNextLdParams(record, &info, &level, &raid0Size, &redundantSize);
        // Without a free target id no later LD gets one either.
        if (targetId < 0 || raid0Size == 0)
            break;
        uint8_t readPolicy = 0, writePolicy = 0, badBbu = 0, strip = 0;
        adapter->getDefaultRdPolicy(&readPolicy);
        adapter->getDefaultWrPolicy(&writePolicy);
        adapter->getDefaultWriteCacheBadBBU(&badBbu);
        adapter->getDefaultStrpSz(&strip);
        // The adapter gives the converted codes: read 0 ahead, 1 adaptive,
        // 2 none; write 0 back, 1 through, 3 always back.
        uint8_t readPart = readPolicy == 0   ? ZR_LD_CACHE_READ_AHEAD
                           : readPolicy == 1 ? ZR_LD_CACHE_READ_ADAPTIVE
                                             : 0;
        bool battery = testFlag(info, zr_ctrl_info::bbuPresent);
        // Stays 0, write-through, when write-back is the default but there is neither a battery
        // nor the bad-battery setting.
        uint8_t writePart = 0;
        if (writePolicy == 0 && (battery || badBbu))
            writePart = badBbu ? ZR_LD_CACHE_WRITE_BITS : ZR_LD_CACHE_WRITE_BACK;
        else if (writePolicy == 3)
            writePart = ZR_LD_CACHE_WRITE_BITS;
        auto cache = static_cast<uint8_t>((writePart & 0x13) | (readPart & ZR_LD_CACHE_READ_ADAPTIVE));
        // An array the redundant mode cannot protect gets no LD; the LDs
        // follow the arrays one by one, so the walk ends there.
        if (redundant && level == 0)
            break;
        // Without the redundant mode the level found is ignored and the LD is RAID 0 over the full
        // size, so four drives of 1000 blocks give 4000 even where RAID 6 is supported.
        if (AddLogicalDrive(record, static_cast<uint8_t>(targetId), redundant ? level : 0,
                            static_cast<uint8_t>(n), strip, ZR_LD_ACCESS_RW, cache, ZR_LD_DISK_CACHE_DISABLED,
                            0, redundant ? redundantSize : raid0Size, arraySecure[a], power, arrayPi[a]) != 0)
            break;
        ++added;
    }
    deleteWithElements(list);

    // The records were written in the controller's layout; other sizes in
    // its configuration would misplace every one.
    if (int rc = readRecordSizes(controller, ext); rc != 0)
        return rc > 0 ? rc & 0xFF : rc;
    record->arraySize = static_cast<uint16_t>(r.arraySize());
    record->logDrvSize = sizeof(ZR_LD_CONFIG);
    record->sparesSize = sizeof(ZR_SPARE);
    // Counts only the arrays and LDs really built, so it can be smaller than the buffer;
    // commitAutoConfig sends exactly this many bytes.
    record->size = record->sparesCount * record->sparesSize + record->arrayCount * record->arraySize +
                   kZrConfigHeaderSize + record->logDrvCount * record->logDrvSize;
    debugLog(3, "Exiting RmDataMfi::createAutoConfig");
    // Arrays alone are not a success: without at least one LD the result is -1.
    return added > 0 ? 0 : -1;
}

// Takes over the record: it is freed whether or not the command succeeds, and the caller must not
// touch it afterwards.
int RmDataMfi::commitAutoConfig(ZR_CONFIG_DATA* record)
{
    debugLog(3, "Entering RmDataMfi::commitAutoConfig");
    if (!record)
        return -1;
    // Depends on createAutoConfig having succeeded, since it sets the size as its last step.
    uint32_t size = record->size;
    DcmdMfiDpParams add(ZR_DCMD_CFG_ADD, 0, 0, 0, record, size, size, 0, 0);
    int rc = controller ? controller->execute(&add) : -1;
    // Freed as the byte array it was allocated as, and only after the command that reads from it
    // has returned.
    delete[] reinterpret_cast<uint8_t*>(record);
    debugLog(3, "Exiting RmDataMfi::commitAutoConfig");
    return rc;
}
