// New virtual drives of an MFI controller: the configuration record of one
// creation request (new arrays of fresh drives, or a drive group's free
// space) built and added, the cache-policy byte of a request, and the
// spin-up of drives before a configuration.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/ConfigRecordSizes.h"
#include "mfi/ConfigView.h"
#include "mfi/HeldRecords.h"
#include "mfi/MfiData.h"
#include "mfi/RmDataMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnCfgdVdOnFreeSpOnPd.h"
#include "model/UnCfgdVdOnFreshPd.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/ExpLd.h"

namespace {

using namespace raid_level;

constexpr uint8_t kPrl1E = 0x11;
// The firmware's status for a controller that holds its maximum of LDs.
constexpr int kMaxLdsReached = 26;
constexpr uint8_t kCommitFlagRlq1 = 2;

bool isMirror(uint8_t level) { return level == kRaid1 || level == kRaid10; }

// The primary level of the striped and parity levels, spanned or not.
bool parityPrl(uint8_t level, uint8_t* prl)
{
    switch (level) {
    case kRaid0:
    case kRaid00:
        *prl = 0;
        return true;
    case kRaid5:
    case kRaid50:
        *prl = 5;
        return true;
    case kRaid6:
    case kRaid60:
        *prl = 6;
        return true;
    default:
        return false;
    }
}

// One drive entry of an array record.
struct Entry {
    uint16_t deviceId;
    uint16_t seqNum;
    uint16_t fwState;
};

// The record under construction: its header, then arrays of the layout's
// size, one LD record and the spares.
class CfgRecord {
public:
    CfgRecord(std::vector<uint8_t>* bytes, bool ext, uint16_t arrays, uint16_t spares)
        : bytes(*bytes), ext(ext), arrays(arrays)
    {
        uint32_t arraySize = arrayRecordSize();
        uint32_t total = spares * uint32_t{sizeof(ZR_SPARE)} + arrays * arraySize + kZrConfigHeaderSize +
                         uint32_t{sizeof(ZR_LD_CONFIG)};
        debugLog(4, "      creating the config_data sturct for arrays=%d lds=%d spares=%d", arrays, 1,
                 spares);
        this->bytes.assign(total, 0);
        ZR_CONFIG_DATA header{};
        header.size = total;
        header.arrayCount = arrays;
        header.arraySize = static_cast<uint16_t>(arraySize);
        header.logDrvCount = 1;
        header.logDrvSize = sizeof(ZR_LD_CONFIG);
        header.sparesCount = spares;
        header.sparesSize = sizeof(ZR_SPARE);
        std::memcpy(this->bytes.data(), &header, sizeof header);
    }

    uint32_t arrayRecordSize() const { return ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY); }
    uint8_t* arrayAt(uint32_t i) { return bytes.data() + kZrConfigHeaderSize + i * arrayRecordSize(); }

    void putArray(uint32_t i, uint16_t ref, uint64_t size, const std::vector<Entry>& drives)
    {
        if (ext) {
            ZR_ARRAY_EXT a{};
            a.size = size;
            a.driveCount = static_cast<uint16_t>(drives.size());
            a.arrayRef = ref;
            for (size_t k = 0; k < drives.size() && k < kZrMaxArrayDrives; ++k)
                a.drives[k] = ZR_ARRAY_EXT_DRIVE{drives[k].deviceId, drives[k].seqNum, drives[k].fwState, {}};
            std::memcpy(arrayAt(i), &a, sizeof a);
        } else {
            ZR_ARRAY a{};
            a.size = size;
            a.driveCount = static_cast<uint8_t>(drives.size());
            a.arrayRef = ref;
            for (size_t k = 0; k < drives.size() && k < kZrMaxArrayDrives; ++k)
                a.drives[k] = ZR_ARRAY_DRIVE{drives[k].deviceId, drives[k].seqNum, drives[k].fwState, {}};
            std::memcpy(arrayAt(i), &a, sizeof a);
        }
    }
    void putLd(const ZR_LD_CONFIG& ld)
    {
        std::memcpy(bytes.data() + kZrConfigHeaderSize + arrays * arrayRecordSize(), &ld, sizeof ld);
    }
    void putSpare(uint32_t s, const ZR_SPARE& spare)
    {
        std::memcpy(bytes.data() + kZrConfigHeaderSize + arrays * arrayRecordSize() + sizeof(ZR_LD_CONFIG) +
                        s * sizeof(ZR_SPARE),
                    &spare, sizeof spare);
    }

private:
    std::vector<uint8_t>& bytes;
    bool ext;
    uint16_t arrays;
};

// Rounds a block count to the nearest whole strip; half a strip rounds down.
uint64_t roundToStrip(uint64_t r, uint8_t stripCode, uint64_t mask)
{
    uint64_t s = uint64_t{1} << (stripCode % 64);
    return (r & (s - 1)) > s / 2 ? (r & mask) + s : r & mask;
}

// The block size of the list's first drive that answers one; 0 for none.
bool firstBlockSize(ArrayList<PhysicalDevice*>* list, uint16_t* blockSize)
{
    for (uint16_t i = 0; i < list->getCount(); ++i)
        if (list->get(i) && list->get(i)->getBlockSize(blockSize) == 0)
            return true;
    return false;
}

// The properties of the LD record both builders share.
int fillProperties(RmDataMfi* rm, UnConfiguredVd* request, uint8_t targetId, bool ordinary,
                   ZR_LD_PROPERTIES* p)
{
    p->ldRef.targetId = targetId;
    p->ldRef.seqNum = 0;
    const char* name = nullptr;
    if (request->getName(&name) == 0 && name)
        std::strncpy(p->name, name, sizeof p->name - 1);
    uint8_t policy = 0;
    int rc = rm->getCachePolicy(request, &policy);
    if (rc != 0)
        return rc;
    p->defaultCachePolicy = policy;
    p->currentCachePolicy = policy;
    p->accessPolicy = ZR_LD_ACCESS_RW;
    if ((rc = request->getDiskCachePolicy(&p->diskCachePolicy)) != 0)
        return rc;
    uint8_t ldFlag = 0, emulation = 0, unmap = 0, power = 0, bypassSize = 0, bypassMode = 0;
    if ((rc = request->getLdFlag(&ldFlag)) != 0 || (rc = request->getEmulationType(&emulation)) != 0 ||
        (rc = request->getUnmap(&unmap)) != 0 || (rc = request->getPowerPolicy(&power)) != 0 ||
        (rc = request->getCacheBypassSize(&bypassSize, &bypassMode)) != 0)
        return rc;
    uint8_t flags = static_cast<uint8_t>((ldFlag & 1) << 2);
    if (emulation == 0 || emulation == 1)
        flags |= static_cast<uint8_t>(emulation << 3);
    else if (emulation == 2)
        flags |= 1 << 5;
    if (ordinary) {
        flags |= static_cast<uint8_t>((unmap & 1) << 4);
        p->powerPolicy = power;
    }
    p->flags = flags;
    p->cacheBypass = static_cast<uint8_t>((bypassSize & 0x07) << 2 | (bypassMode & 0x07) << 5);
    return 0;
}

// The dedicated revertible spares of the request, on every array of the
// record.
int fillSpares(UnConfiguredVd* request, CfgRecord& record, const std::vector<uint16_t>& refs)
{
    int count = request->getHotSpareCount();
    if (count == 0)
        return 0;
    ArrayList<PhysicalDevice*>* list = nullptr;
    if (request->getHotSpareList(&list) != 0 || !list)
        return -1;
    uint16_t deviceId = 0xFFFF;
    uint16_t seqNum = 0xFFFF;
    for (int s = 0; s < count; ++s) {
        PhysicalDevice* pd = s < list->getCount() ? list->get(static_cast<uint16_t>(s)) : nullptr;
        if (!pd)
            return -1;
        pd->getDeviceId(&deviceId);
        pd->getSeqNum(&seqNum);
        ZR_SPARE spare{};
        spare.deviceId = deviceId;
        spare.seqNum = seqNum;
        spare.spareType = ZR_SPARE_DEDICATED | ZR_SPARE_REVERTIBLE;
        spare.arrayCount = static_cast<uint8_t>(refs.size());
        for (size_t r = 0; r < refs.size() && r < kZrMaxSpareArrays; ++r)
            spare.arrayRef[r] = refs[r];
        record.putSpare(static_cast<uint32_t>(s), spare);
    }
    return 0;
}

// The new virtual drive's id, kept by the request from here on.
int assignTargetId(RmDataMfi* rm, UnConfiguredVd* request, Adapter* adapter, bool freeSpace,
                   uint8_t* targetId)
{
    if (rm->getAvailableTargetId(targetId) != 0) {
        if (!freeSpace)
            return -1;
        uint8_t maximum = 0;
        adapter->getMaxAllowedVd(&maximum);
        return *targetId == maximum ? kMaxLdsReached : -1;
    }
    request->setVdId(new VdIdMfi(*targetId, 0xFFFF));
    return 0;
}

// The parts of the request that the LD parameters of both kinds take.
int fillCommonParameters(UnConfiguredVd* request, ZR_LD_PARAMETERS* p)
{
    int rc = request->getStripSize(&p->stripSize);
    if (rc == 0)
        rc = request->getSecureFlag(&p->encryptionType);
    if (rc == 0)
        rc = request->getSscdType(&p->cacheDriveType);
    p->state = ZR_LD_STATE_OPTIMAL;
    p->initState = 0;
    return rc;
}

}  // namespace

int RmDataMfi::getCachePolicy(UnConfiguredVd* request, uint8_t* out)
{
    RmDataTrace trace("getCachePolicy");
    if (!request || !out)
        return -1;
    // A failed read leaves the record zero: no cache memory.
    ZR_CTRL_INFO info{};
    heldCtrlInfo(controller, &info);
    bool memory = testFlag(info, zr_ctrl_info::cacheMemoryPresent);
    uint8_t readPolicy = 0, writePolicy = 0, io = 0, badBbu = 0;
    int rc = request->getReadPolicy(&readPolicy);
    if (rc == 0)
        rc = request->getWritePolicy(&writePolicy);
    if (rc == 0)
        rc = request->getCachePolicy(&io);
    if (rc == 0)
        rc = request->getWriteCacheBadBBU(&badBbu);
    if (rc != 0)
        return rc;
    uint8_t p = 0;
    auto set = [&p](uint8_t bits, bool on) { p = static_cast<uint8_t>(on ? p | bits : p & ~bits); };
    if (readPolicy == 0 || readPolicy == 1) {
        set(0x04, true);
        set(0x08, readPolicy == 1);
    } else if (readPolicy == 2) {
        set(0x0C, false);
    }
    if (writePolicy == 0)
        set(0x01, memory);
    else if (writePolicy == 1)
        set(0x01, false);
    else if (writePolicy == 3)
        set(0x11, true);
    if (io == 0)
        set(0x60, memory);
    else if (io == 1)
        set(0x60, false);
    if (memory) {
        if (badBbu == 0)
            set(0x10, writePolicy == 3);
        else if (badBbu == 1)
            set(0x10, true);
    }
    *out = p;
    return 0;
}

int RmDataMfi::fillWrCfgStructForFreshPds(UnCfgdVdOnFreshPd* request, std::vector<uint8_t>* out)
{
    if (!request || !out)
        return -1;
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t srl03 = 0;
    int rc = adapter->isSRL03Supported(&srl03);
    if (rc != 0)
        return rc;
    bool calvex = adapter->isCtrlCalvexZephRaid();
    bool ext = adapter->isSupportZrArrayExt();
    if ((rc = readRecordSizes(controller, ext)) != 0)
        return rc;
    uint8_t slicing = 0;
    if ((rc = adapter->isSlicingSupportedWithSpanning(&slicing)) != 0)
        return rc;
    if (slicing && srl03)
        return -1;

    UnCfgdVdOnFreshPd::SpanLists* spans = *request->getSpanPdLists();
    uint8_t level = kNone;
    if (!spans || (rc = request->getRaidLevel(&level)) != 0)
        return spans ? rc : -1;
    // No more spans than an LD record holds, nor drives than an array's.
    uint32_t arrays = spans->getCount();
    if (arrays == 0 || arrays > kZrMaxSpans)
        return -1;
    for (uint32_t i = 0; i < arrays; ++i)
        if (!spans->get(i) || spans->get(i)->getCount() > kZrMaxArrayDrives)
            return -1;
    CfgRecord record(out, ext, static_cast<uint16_t>(arrays),
                     static_cast<uint16_t>(request->getHotSpareCount()));

    ZR_CONFIG_DATA* cached = nullptr;
    uint32_t cachedLength = 0;
    if ((rc = readConfig(0, &cached, &cachedLength)) != 0)
        return rc;
    const ConfigView existing(reinterpret_cast<uint8_t*>(cached), cachedLength);

    uint16_t blockSize = 0;
    uint64_t minSize = 0;
    uint16_t totalDrives = 0;
    bool uneven = false;
    for (uint32_t i = 0; i < arrays; ++i) {
        ArrayList<PhysicalDevice*>* list = spans->get(i);
        uint16_t listBlockSize = 0;
        if (firstBlockSize(list, &listBlockSize))
            blockSize = listBlockSize;
        uint64_t smallest = 0;
        if ((rc = request->getSmallestPdSize(list, &smallest)) != 0)
            return rc;
        minSize = i == 0 ? smallest : std::min(minSize, smallest);
        totalDrives = static_cast<uint16_t>(totalDrives + list->getCount());
        if (i == 1 && list->getCount() != spans->get(0)->getCount())
            uneven = true;
    }
    uint64_t mask = 0;
    request->getPdBlkSzMask(&mask, blockSize);
    uint8_t sscd = 0;
    uint64_t size = 0, max = 0;
    if ((rc = request->getSscdType(&sscd)) != 0 || (rc = request->getSize(&size)) != 0 ||
        (rc = request->getMaxVdSize(&max)) != 0)
        return rc;

    std::vector<uint16_t> refs;
    for (uint32_t i = 0; i < arrays; ++i) {
        ArrayList<PhysicalDevice*>* list = spans->get(i);
        uint64_t arraySize = minSize;
        if (srl03 && (rc = request->getSmallestPdSize(list, &arraySize)) != 0)
            return rc;
        std::vector<Entry> drives;
        for (uint16_t k = 0; k < list->getCount(); ++k) {
            Entry e{0, 0, ZR_PD_STATE_ONLINE};
            if (!list->get(k))
                return -1;
            if ((rc = list->get(k)->getDeviceId(&e.deviceId)) != 0 ||
                (rc = list->get(k)->getSeqNum(&e.seqNum)) != 0)
                return rc;
            drives.push_back(e);
        }
        refs.push_back(existing.freeArrayRef(i));
        record.putArray(i, refs.back(), arraySize & mask, drives);
    }
    uint8_t r1e = 0;
    adapter->isEnhancedRaid1Esupported(&r1e);

    uint8_t targetId = 0;
    if ((rc = assignTargetId(this, request, adapter, false, &targetId)) != 0)
        return rc;
    ZR_LD_CONFIG ld{};
    if ((rc = fillProperties(this, request, targetId, sscd == 0, &ld.properties)) != 0)
        return rc;
    ZR_LD_PARAMETERS& p = ld.parameters;
    ld.properties.noBgi = 0;
    uint8_t dps = static_cast<uint8_t>(spans->get(0)->getCount());
    if (level == kRaid1E) {
        p.prl = kPrl1E;
    } else if (!isMirror(level)) {
        if (!parityPrl(level, &p.prl))
            return -1;
    } else {
        if (r1e && level == kRaid1 && totalDrives >= 3) {
            p.prl = kPrl1E;
            if (uneven)
                dps = 0;
        } else {
            p.prl = dps > 2 ? kPrl1E : 1;
        }
    }
    p.drivesPerSpan = dps;
    uint8_t commitFlag = 0;
    request->getCommitFlag(&commitFlag);
    p.rlq =
        p.prl == 5 || p.prl == 6 ? 3 : (p.prl == kPrl1E && calvex && commitFlag == kCommitFlagRlq1 ? 1 : 0);
    p.srl = (level == kRaid10 || level == kRaid50 || level == kRaid60) && srl03 ? 3 : 0;
    p.spanDepth = static_cast<uint8_t>(arrays);
    if ((rc = fillCommonParameters(request, &p)) != 0)
        return rc;
    uint8_t pi = 0, epd = 0, stripCode = p.stripSize, perSpanFlag = 0;
    if ((rc = request->getProtectionInfo(&pi)) != 0 || (rc = request->getEpdVolume(&epd)) != 0 ||
        (rc = request->getPerSpanSizeFlag(&perSpanFlag)) != 0)
        return rc;
    if (sscd == 0)
        p.protectionInfo = pi;
    p.flags = epd & 1 ? ZR_LD_PROP_NON_SHARED : 0;

    bool spanned = level == kRaid10 || level == kRaid50 || level == kRaid60 || level == kRaid00;
    bool smaller = size < max;
    uint64_t share = spanned && smaller ? size / arrays : 0;
    bool ownSize = (spanned && !smaller) || (calvex && sscd == 1 && perSpanFlag == 1);
    for (uint32_t n = 0; n < arrays; ++n) {
        uint64_t full = minSize & mask;
        if (ownSize) {
            uint64_t own = 0;
            if ((rc = request->getSmallestPdSize(spans->get(n), &own)) != 0)
                return rc;
            if (srl03)
                full = own & mask;
        }
        uint64_t blocks = 0;
        int parity = p.prl == 5 ? 1 : p.prl == 6 ? 2 : 0;
        if (dps <= parity && !(level == kRaid1 && arrays > 1))
            return -1;
        switch (level) {
        case kRaid0:
        case kRaid1E:
            blocks = size / dps;
            break;
        case kRaid1:
            if (arrays == 1)
                blocks = 2 * size / dps;
            else if (totalDrives == 0)
                return -1;
            else
                blocks = roundToStrip(2 * size / totalDrives, stripCode, mask);
            break;
        case kRaid5:
            blocks = size / (dps - 1);
            break;
        case kRaid6:
            blocks = size / (dps - 2);
            break;
        case kRaid10:
            blocks = smaller ? 2 * share / dps : full;
            break;
        case kRaid50:
            blocks = smaller ? share / (dps - 1) : full;
            break;
        case kRaid60:
            blocks = smaller ? share / (dps - 2) : full;
            break;
        case kRaid00:
            blocks = smaller ? share / dps : full;
            break;
        default:
            return -1;
        }
        ld.spans[n] = ZR_SPAN{0, blocks, refs[n], {}};
    }
    record.putLd(ld);
    if ((rc = fillSpares(request, record, refs)) != 0)
        return rc;
    debugLog(3, "Exiting RmDataMfi::fillWrCfgStructForFreshPds");
    return 0;
}

int RmDataMfi::fillWrCfgStructForFreeSpOnPds(UnCfgdVdOnFreeSpOnPd* request, std::vector<uint8_t>* out)
{
    if (!request || !out)
        return -1;
    DiskGroup* group = nullptr;
    ArrayList<Array*>* arrays = nullptr;
    int rc = request->getDiskGroup(&group);
    if (rc != 0 || !group)
        return rc != 0 ? rc : -1;
    rc = group->getArrayList(&arrays);
    if (rc != 0 || !arrays)
        return rc != 0 ? rc : -1;
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t r1e = 0;
    adapter->isEnhancedRaid1Esupported(&r1e);
    bool ext = adapter->isSupportZrArrayExt();
    if ((rc = readRecordSizes(controller, ext)) != 0)
        return rc;
    uint32_t count = arrays->getCount();
    if (count == 0 || count > kZrMaxSpans)
        return -1;
    CfgRecord record(out, ext, static_cast<uint16_t>(count),
                     static_cast<uint16_t>(request->getHotSpareCount()));

    uint16_t blockSize = 0;
    uint8_t raid1Sum = 0;
    bool uneven = false;
    std::vector<uint16_t> refs;
    std::vector<uint32_t> driveCounts;
    for (uint32_t i = 0; i < count; ++i) {
        Array* array = arrays->get(i);
        if (!array)
            return -1;
        uint16_t ref = 0;
        if ((rc = array->getArrayRef(&ref)) != 0)
            return rc;
        ArrayList<VirtualDisk*>* vds = nullptr;
        uint8_t state = ZR_LD_STATE_OPTIMAL;
        if (array->getVdList(&vds) == 0 && vds && vds->getCount() > 0 && vds->get(0) &&
            (rc = vds->get(0)->getState(&state)) != 0)
            return rc;
        uint32_t drives = 0;
        if (state == ZR_LD_STATE_OPTIMAL) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            uint64_t size = 0;
            if ((rc = array->getPdList(&pds)) != 0 || (rc = array->getSize(&size)) != 0)
                return rc;
            if (!pds || pds->getCount() > kZrMaxArrayDrives)
                return -1;
            std::vector<Entry> entries;
            for (uint16_t k = 0; k < pds->getCount(); ++k) {
                Entry e{};
                PhysicalDevice* pd = pds->get(k);
                if (!pd)
                    return -1;
                if ((rc = pd->getDeviceId(&e.deviceId)) != 0 || (rc = pd->getSeqNum(&e.seqNum)) != 0 ||
                    (rc = pd->getFwState(&e.fwState)) != 0 || (rc = pd->getBlockSize(&blockSize)) != 0)
                    return rc;
                entries.push_back(e);
            }
            drives = static_cast<uint8_t>(entries.size());
            record.putArray(i, ref, size, entries);
        } else {
            // A degraded array goes as the controller has it.
            ZR_CONFIG_DATA* cached = nullptr;
            uint32_t length = 0;
            if ((rc = readConfig(0, &cached, &length)) != 0)
                return rc;
            ConfigView view(reinterpret_cast<uint8_t*>(cached), length, ext);
            int found = view.valid() ? view.findArray(ref) : -1;
            if (found < 0)
                return -1;
            std::memcpy(record.arrayAt(i),
                        ext ? static_cast<void*>(view.extendedArray(found)) : view.standardArray(found),
                        record.arrayRecordSize());
            drives = view.driveCount(found);
        }
        if (i == 1 && drives != raid1Sum)
            uneven = true;
        raid1Sum = static_cast<uint8_t>(raid1Sum + drives);
        refs.push_back(ref);
        driveCounts.push_back(drives);
    }
    uint64_t mask = 0;
    request->getPdBlkSzMask(&mask, blockSize);

    uint8_t targetId = 0;
    if ((rc = assignTargetId(this, request, adapter, true, &targetId)) != 0)
        return rc;
    ZR_LD_CONFIG ld{};
    if ((rc = fillProperties(this, request, targetId, true, &ld.properties)) != 0)
        return rc;
    if ((rc = request->getNoBgi(&ld.properties.noBgi)) != 0)
        return rc;
    ZR_LD_PARAMETERS& p = ld.parameters;
    ArrayList<PhysicalDevice*>* firstDrives = nullptr;
    if (arrays->get(0)->getPdList(&firstDrives) != 0 || !firstDrives)
        return -1;
    uint8_t dps = static_cast<uint8_t>(firstDrives->getCount());
    uint8_t level = kNone;
    if ((rc = request->getRaidLevel(&level)) != 0)
        return rc;
    if (!isMirror(level)) {
        if (!parityPrl(level, &p.prl))
            return -1;
    } else {
        if (r1e && raid1Sum >= 3) {
            p.prl = kPrl1E;
            if (uneven)
                dps = 0;
        } else {
            p.prl = dps >= 3 ? kPrl1E : 1;
        }
    }
    p.drivesPerSpan = dps;
    p.rlq = p.prl == 5 || p.prl == 6 ? 3 : 0;
    p.srl = 0;
    p.spanDepth = static_cast<uint8_t>(count);
    if ((rc = fillCommonParameters(request, &p)) != 0 ||
        (rc = request->getProtectionInfo(&p.protectionInfo)) != 0)
        return rc;

    ArraySpaceInfo* region = nullptr;
    if (request->getFreeSpace(&region) != 0 || !region)
        return -1;
    uint64_t size = 0;
    if ((rc = request->getSize(&size)) != 0)
        return rc;
    uint64_t share = size / count;
    for (uint32_t n = 0; n < count; ++n) {
        uint16_t ref = 0;
        if (!arrays->get(n) || (rc = arrays->get(n)->getArrayRef(&ref)) != 0)
            return rc != 0 ? rc : -1;
        int parity = p.prl == 5 ? 1 : p.prl == 6 ? 2 : 0;
        bool byDriveSum = isMirror(level) && r1e && count >= 2;
        if (!byDriveSum && dps <= parity)
            return -1;
        uint64_t blocks = 0;
        if (level == kRaid0 || level == kRaid00)
            blocks = share / dps;
        else if (isMirror(level))
            blocks = byDriveSum ? (raid1Sum == 0 ? 0 : roundToStrip(2 * size / raid1Sum, p.stripSize, mask))
                                : 2 * share / dps;
        else
            blocks = share / (dps - parity);
        if (byDriveSum && raid1Sum == 0)
            return -1;
        ld.spans[n] = ZR_SPAN{region->getStartBlock(), blocks, ref, {}};
    }
    record.putLd(ld);
    if ((rc = fillSpares(request, record, refs)) != 0)
        return rc;
    debugLog(3, "Exiting RmDataMfi::fillWrCfgStructForFreeSpOnPds");
    return 0;
}

namespace {

// Sends the built record, asking the controller to reuse a target id when
// the request says so.
int sendConfigAdd(Controller* controller, std::vector<uint8_t>& record, uint8_t reuse, const char* where)
{
    uint8_t mailbox[12] = {};
    mailbox[ZR_CFG_ADD_MAILBOX_REUSE] = reuse ? 1 : 0;
    debugLog(3, "Entering RmDataMfi::commitConfig on %s mbox.b[1] :%d", where,
             mailbox[ZR_CFG_ADD_MAILBOX_REUSE]);
    uint32_t word0 = 0;
    std::memcpy(&word0, mailbox, sizeof word0);
    auto size = static_cast<uint32_t>(record.size());
    DcmdMfiDpParams add(ZR_DCMD_CFG_ADD, word0, 0, 0, record.data(), size, size, 0, 0);
    return controller ? controller->execute(&add) : -1;
}

// -2 when the host's exposure check refuses the added configuration.
int exposureAfterAdd(Controller* controller)
{
    uint8_t number =
        controller && controller->getControllerId() ? controller->getControllerId()->getIndex() : 0;
    ExpLd* exposure = HlExpLd::getInstance(number);
    return exposure && exposure->checkConfigChange(controller, 0, EXPLD_CHANGE_COMMIT) != 0 ? -2 : 0;
}

// Validates the request, builds its record and adds it; the exposure check
// follows an add that is offered to the host.
template <typename Request, typename Build>
int commitRequest(Controller* controller, Request* request, Build build, const char* where, bool offered)
{
    debugLog(3, "Entering RmDataMfi::commitConfig on %s", where);
    if (!request)
        return -1;
    uint8_t valid = 0;
    int rc = request->validate(&valid);
    if (rc != 0)
        return rc;
    if (!valid)
        return -1;
    std::vector<uint8_t> record;
    if ((rc = build(&record)) != 0)
        return rc;
    uint8_t reuse = 0;
    request->getReuseTargetId(&reuse);
    rc = sendConfigAdd(controller, record, reuse, where);
    if (rc == 0 && offered)
        rc = exposureAfterAdd(controller);
    debugLog(3, "Exiting RmDataMfi::commitConfig on %s", where);
    return rc;
}

}  // namespace

int RmDataMfi::commitConfig(UnCfgdVdOnFreshPd* request)
{
    // A cache drive is never offered to the host.
    uint8_t sscd = 0;
    if (request)
        request->getSscdType(&sscd);
    return commitRequest(
        controller, request,
        [&](std::vector<uint8_t>* record) { return fillWrCfgStructForFreshPds(request, record); },
        "a fresh PD", sscd == 0);
}

int RmDataMfi::commitConfig(UnCfgdVdOnFreeSpOnPd* request)
{
    return commitRequest(
        controller, request,
        [&](std::vector<uint8_t>* record) { return fillWrCfgStructForFreeSpOnPds(request, record); },
        "free space", true);
}

int RmDataMfi::SpinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* spans, uint32_t* spunUp, uint32_t* total)
{
    RmDataTrace trace("SpinUpPds");
    if (pendingSpinUp_.empty()) {
        ZR_CTRL_INFO info{};
        int rc = heldCtrlInfo(controller, &info);
        if (rc != 0)
            return rc;
        if (!testFlag(info, zr_ctrl_info::spinUpBeforeConfig))
            return 0;
        std::vector<uint16_t> gathered;
        for (uint16_t s = 0; spans && s < spans->getCount(); ++s) {
            ArrayList<PhysicalDevice*>* list = spans->get(s);
            for (uint16_t k = 0; list && k < list->getCount(); ++k) {
                PhysicalDevice* pd = list->get(k);
                uint16_t power = 0, deviceId = 0;
                if (!pd)
                    return -1;
                if ((rc = pd->getPDPowerState(&power)) != 0)
                    return rc;
                if (power == 0)
                    continue;
                if ((rc = pd->getDeviceId(&deviceId)) != 0)
                    return rc;
                gathered.push_back(deviceId);
            }
        }
        pendingSpinUp_ = gathered;
        if (total)
            *total = static_cast<uint32_t>(gathered.size());
    }
    if (pendingSpinUp_.empty())
        return 0;
    if (!mfiData)
        return -1;
    int rc = mfiData->SpinUpPds(static_cast<uint32_t>(pendingSpinUp_.size()), pendingSpinUp_.data(), spunUp);
    // A refused spin-up keeps the drives for the next call.
    if (rc == 0)
        pendingSpinUp_.clear();
    return rc;
}
