#include "model/UnCfgdVdOnFreeSpOnPd.h"

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"

namespace {

bool isMirror(uint8_t level) { return level == raid_level::kRaid1 || level == raid_level::kRaid10; }

// The levels a drive group's free space takes: those of its first virtual
// drive, spanned or not.
bool isFreeSpaceLevel(uint8_t level)
{
    switch (level) {
    case raid_level::kRaid0:
    case raid_level::kRaid00:
    case raid_level::kRaid1:
    case raid_level::kRaid10:
    case raid_level::kRaid5:
    case raid_level::kRaid50:
    case raid_level::kRaid6:
    case raid_level::kRaid60:
        return true;
    default:
        return false;
    }
}

// The array's first virtual drive; none when it has none.
VirtualDisk* firstVd(Array* array)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!array || array->getVdList(&vds) != 0 || !vds || vds->getCount() == 0)
        return nullptr;
    return vds->get(0);
}

uint32_t driveCount(Array* array)
{
    ArrayList<PhysicalDevice*>* pds = nullptr;
    return array && array->getPdList(&pds) == 0 && pds ? pds->getCount() : 0;
}

}  // namespace

UnCfgdVdOnFreeSpOnPd* UnCfgdVdOnFreeSpOnPd::create(Controller* controller, DiskGroup* group)
{
    VdDefaults d;
    if (!controller || !group || !readVdDefaults(controller, &d))
        return nullptr;
    auto* request = new UnCfgdVdOnFreeSpOnPd(controller, group, d.stripSize, d.ioPolicy, d.writePolicy,
                                             d.readPolicy, d.writeCacheBadBbu, 0);
    uint8_t encryption = 0;
    if (request->getArrayEncryptionType(&encryption) == 0)
        request->setSecureFlag(encryption);
    return request;
}

UnCfgdVdOnFreeSpOnPd::UnCfgdVdOnFreeSpOnPd(Controller* controller, DiskGroup* group, uint8_t stripSize,
                                           uint8_t ioPolicy, uint8_t writePolicy, uint8_t readPolicy,
                                           uint8_t writeCacheBadBbu, uint8_t ldFlag)
    : UnConfiguredVd(controller, stripSize, ioPolicy, writePolicy, readPolicy, writeCacheBadBbu, ldFlag),
      diskGroup(group)
{
}

int UnCfgdVdOnFreeSpOnPd::arrays(ArrayList<Array*>** out)
{
    ArrayList<Array*>* list = nullptr;
    if (!diskGroup || diskGroup->getArrayList(&list) != 0 || !list || list->getCount() == 0 || !list->get(0))
        return -1;
    *out = list;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::groupMask(ArrayList<Array*>* list, uint64_t* mask)
{
    uint16_t blockSize = 0;
    for (uint16_t a = 0; a < list->getCount(); ++a) {
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (!list->get(a) || list->get(a)->getPdList(&pds) != 0 || !pds)
            continue;
        for (uint16_t i = 0; i < pds->getCount(); ++i)
            if (pds->get(i) && pds->get(i)->getBlockSize(&blockSize) == 0)
                break;
    }
    return getPdBlkSzMask(mask, blockSize);
}

int UnCfgdVdOnFreeSpOnPd::getAllowedRaidLevels(ArrayList<unsigned char>** out, uint8_t /*ssdOnly*/)
{
    ArrayList<Array*>* list = nullptr;
    if (!out || arrays(&list) != 0 || list->get(0)->isHomogeneous() != 1)
        return -1;
    VirtualDisk* vd = firstVd(list->get(0));
    if (!vd)
        return -1;
    uint8_t prl = 0, depth = 0;
    int rc = vd->getPrl(&prl);
    if (rc == 0)
        rc = vd->getSpanDepth(&depth);
    if (rc != 0)
        return rc;
    uint8_t level = raid_level::kNone;
    switch (prl) {
    case 0:
        level = depth == 1 ? raid_level::kRaid0 : raid_level::kRaid00;
        break;
    case 1: {
        Adapter* adapter = nullptr;
        uint8_t r1e = 0;
        if (getAdapter(&adapter) == 0 && adapter->isEnhancedRaid1Esupported(&r1e) != 0)
            r1e = 0;
        level = depth == 1 || r1e ? raid_level::kRaid1 : raid_level::kRaid10;
        break;
    }
    case 5:
        level = depth == 1 ? raid_level::kRaid5 : raid_level::kRaid50;
        break;
    case 6:
        level = depth == 1 ? raid_level::kRaid6 : raid_level::kRaid60;
        break;
    default:
        return -1;
    }
    raidLevel = level;
    auto* levels = new ArrayList<unsigned char>(1);
    levels->add(level);
    *out = levels;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getMaxVdSize(uint64_t* out)
{
    ArrayList<Array*>* list = nullptr;
    if (!out || !freeSpace || !isFreeSpaceLevel(raidLevel) || arrays(&list) != 0)
        return -1;
    uint64_t mask = 0;
    groupMask(list, &mask);
    uint64_t region = freeSpace->getNumBlocks() & mask;
    uint64_t sum = 0;
    for (uint16_t a = 0; a < list->getCount(); ++a) {
        uint64_t part = 0;
        if (!spanCapacity(raidLevel, driveCount(list->get(a)), region, &part))
            return -1;
        sum += part;
    }
    *out = sum;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getVdSize(uint64_t* out)
{
    if (!out || raidLevel == raid_level::kNone)
        return -1;
    uint64_t max = 0;
    int rc = getMaxVdSize(&max);
    if (rc != 0)
        return rc;
    if (size == max) {
        *out = max;
        return 0;
    }
    ArrayList<Array*>* list = nullptr;
    if (arrays(&list) != 0)
        return -1;
    uint64_t mask = 0;
    groupMask(list, &mask);
    Adapter* adapter = nullptr;
    uint8_t r1e = 0;
    if (getAdapter(&adapter) == 0 && adapter->isEnhancedRaid1Esupported(&r1e) != 0)
        r1e = 0;
    uint32_t n = list->getCount();
    uint64_t perArray = size / n;
    uint32_t total = 0;
    for (uint32_t a = 0; a < n; ++a)
        total += driveCount(list->get(a));
    uint64_t sum = 0;
    for (uint32_t a = 0; a < n; ++a) {
        uint32_t d = driveCount(list->get(a));
        uint64_t part = 0;
        if (isMirror(raidLevel) && r1e && !(n == 1 && total < 3)) {
            if (d == 0 || total == 0)
                return -1;
            uint64_t perDrive = size * 2 / total & mask;
            part = d * perDrive / 2;
        } else if (!alignedSpanShare(raidLevel, d, perArray, mask, &part)) {
            return -1;
        }
        sum += part;
    }
    *out = sum;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::validate(uint8_t* valid)
{
    if (!valid)
        return -1;
    *valid = 0;
    uint64_t max = 0;
    int rc = getMaxVdSize(&max);
    if (rc != 0)
        return rc;
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0)
        return -1;
    if (!(adapter->isCtrlCalvexZephRaid() && sizeCheckOverride) && (size == 0 || size > max))
        return -1;
    uint64_t aligned = 0;
    if (getVdSize(&aligned) != 0 || aligned != size)
        return -1;
    uint8_t slicing = 0;
    if (adapter->isSlicingSupportedWithSpanning(&slicing) != 0 ||
        (adapter->isMultiSpanRaidLevel(raidLevel) && !slicing))
        return -1;
    *valid = 1;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFreeSpaceList(ArrayList<ArraySpaceInfo*>** out)
{
    ArrayList<Array*>* list = nullptr;
    if (!out || arrays(&list) != 0)
        return -1;
    auto* first = dynamic_cast<ArrayHmg*>(list->get(0));
    if (!first)
        return -1;
    RegionList* regions = nullptr;
    int rc = first->getFreeSpaceList(&regions);
    if (rc != 0)
        return rc;
    for (uint16_t i = 0; regions && i < regions->getCount(); ++i) {
        uint64_t usable = 0;
        if (!regions->get(i))
            rc = -1;
        else
            rc = first->getUsableSize(regions->get(i), &usable);
        if (rc != 0) {
            deleteRegionList(regions);
            return rc;
        }
    }
    *out = regions;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::setFreeSpace(ArraySpaceInfo* region)
{
    if (!region)
        return -1;
    freeSpace = region;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFreeSpace(ArraySpaceInfo** out)
{
    if (!out)
        return -1;
    *out = freeSpace;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getDiskGroup(DiskGroup** out)
{
    if (!out)
        return -1;
    *out = diskGroup;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getArrayEncryptionType(uint8_t* out)
{
    ArrayList<Array*>* list = nullptr;
    if (!out || arrays(&list) != 0 || list->get(0)->isHomogeneous() != 1)
        return -1;
    VirtualDisk* vd = firstVd(list->get(0));
    return vd ? vd->getEncryptionType(out) : -1;
}

int UnCfgdVdOnFreeSpOnPd::hasVd()
{
    ArrayList<Array*>* list = nullptr;
    return arrays(&list) == 0 && firstVd(list->get(0)) ? 0 : -1;
}

int UnCfgdVdOnFreeSpOnPd::getSizeCheckOverride(uint8_t* out)
{
    if (!out)
        return -1;
    *out = sizeCheckOverride;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::setSizeCheckOverride(uint8_t value)
{
    sizeCheckOverride = value;
    return 0;
}
