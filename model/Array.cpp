/*
 * Turns the links between an array and its drives, virtual drives and spares into answers about
 * size, redundancy and block use. The add methods must run first, since each list stays null until
 * something is added and several queries then return -1. Queries about recorded properties go
 * through isNewArray, which also shields them from absent data. The block layout comes from
 * getSpaceUsageInfo, which sorts the virtual drives by start and has footprintOf size each one;
 * getFreeSpaceList then filters that layout. Results are 0 for success and another code for
 * failure, with the answer passed back through a pointer.
 */
#include "model/Array.h"

#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"

namespace {

// A drive whose missing answer cannot be read counts as missing.
bool isPresent(PhysicalDevice* pd)
{
    uint8_t missing = 1;
    pd->isPdMissing(&missing);
    return missing != 1;
}

// Start blocks ascending; an absent drive or a failed read compares as equal.
int compareVdStartBlock(const void* a, const void* b)
{
    VirtualDisk* first = *static_cast<VirtualDisk* const*>(a);
    VirtualDisk* second = *static_cast<VirtualDisk* const*>(b);
    uint64_t x = 0;
    uint64_t y = 0;
    if (!first || !second || first->getStartBlock(&x) != 0 || second->getStartBlock(&y) != 0)
        return 0;
    return x < y ? -1 : 1;
}

}  // namespace

void deleteRegionList(RegionList* list) { deleteWithElements(list); }

// The downcast is unchecked, so data must really be an ArrayData or null; isNewArray handles the
// null case.
Array::Array(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), arrayData(static_cast<ArrayData*>(data))
{
}

// Unlinks both sides before the lists go, because spares and drives can outlive the array. The
// list objects belong to the array, but the elements and the drive group do not.
Array::~Array()
{
    for (uint32_t i = 0; spares && i < spares->getCount(); ++i) {
        ArrayList<Array*>* served = nullptr;
        Spare* spare = spares->get(static_cast<uint16_t>(i));
        if (!spare || spare->getArrayList(&served) != 0)
            continue;
        for (uint32_t k = 0; k < served->getCount(); ++k)
            if (served->get(static_cast<uint16_t>(k)) == this) {
                // Removal changes the list being walked, so the loop stops at once instead of
                // going on with an outdated index and count.
                served->remove(static_cast<uint16_t>(k));
                break;
            }
    }
    // A drive that still points at this array must not keep a dangling link.
    for (uint32_t i = 0; pds && i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(static_cast<uint16_t>(i));
        Array* linked = nullptr;
        if (pd && pd->getArray(&linked) == 0 && linked == this)
            pd->setArray(nullptr);
    }
    delete spares;
    delete vds;
    delete pds;
}

// Without data no object is built, so the caller must be ready for null.
RaidElement* ArrayHmg::create(RaidElementData* data, Controller* controller)
{
    return data ? new ArrayHmg(data, controller) : nullptr;
}

int Array::setDiskGroup(DiskGroup* g)
{
    group = g;
    return 0;
}

int Array::addPd(PhysicalDevice* pd)
{
    // The list is created by the first add, so a null list means that no drive was ever linked;
    // getPdList reports that as -1.
    if (!pds)
        pds = new ArrayList<PhysicalDevice*>(4);
    pds->add(pd);
    return 0;
}

int Array::addVd(VirtualDisk* vd)
{
    if (!vds)
        vds = new ArrayList<VirtualDisk*>(4);
    vds->add(vd);
    return 0;
}

int Array::addSpare(Spare* spare)
{
    if (!spares)
        spares = new ArrayList<Spare*>(4);
    spares->add(spare);
    return 0;
}

// Returns -1 when there is no data. Callers that stop on a nonzero result can therefore use
// arrayData afterwards without a null check of their own.
int Array::isNewArray(uint8_t* isNew) { return arrayData ? arrayData->isNewArray(isNew) : -1; }

// Hands out the array's own list, not a copy, so the caller must not delete it. A new array gives
// -1 even if drives have been added.
int Array::getPdList(ArrayList<PhysicalDevice*>** out)
{
    uint8_t isNew = 0;
    int rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    if (isNew || !pds)
        return -1;
    *out = pds;
    return 0;
}

int Array::getVdList(ArrayList<VirtualDisk*>** out)
{
    if (!vds)
        return -1;
    *out = vds;
    return 0;
}

// Unlike the drive and virtual drive lists, having no spares is a success here: the result is 0
// and the pointer is null, so callers must test it.
int Array::getSpareList(ArrayList<Spare*>** out)
{
    *out = spares;
    return 0;
}

int Array::getDiskGroup(DiskGroup** out)
{
    if (!group)
        return -1;
    *out = group;
    return 0;
}

int Array::getSize(uint64_t* size)
{
    uint8_t isNew = 0;
    int rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    return isNew ? -1 : arrayData->getSize(size);
}

int Array::getArrayRef(uint16_t* ref)
{
    uint8_t isNew = 0;
    int rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    return isNew ? -1 : arrayData->getArrayRef(ref);
}

int Array::getMaxLdPerArray(uint8_t* count)
{
    uint8_t isNew = 0;
    int rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    return isNew ? -1 : arrayData->getMaxLdPerArray(count);
}

// Absent drives are skipped, while a failed size read ends the search and leaves the output unset.
// With present drives of 500 and 450 blocks and an absent one of 400, the result is 450.
int Array::getSmallestPdSize(uint64_t* size)
{
    ArrayList<PhysicalDevice*>* list = nullptr;
    int rc = getPdList(&list);
    if (rc != 0)
        return rc;
    uint64_t smallest = 0;
    for (uint32_t i = 0; i < list->getCount(); ++i) {
        PhysicalDevice* pd = list->get(static_cast<uint16_t>(i));
        if (!pd || !isPresent(pd))
            continue;
        uint64_t coerced = 0;
        rc = pd->getCoercedSize(&coerced);
        if (rc != 0)
            return rc;
        // Zero stands for "nothing found yet", so the first present drive is taken whatever its
        // size.
        if (smallest == 0 || coerced < smallest)
            smallest = coerced;
    }
    *size = smallest;
    return 0;
}

// Success from getSmallestPdSize implies that isNewArray succeeded, so arrayData is not null here.
int Array::expandArray()
{
    uint64_t size = 0;
    int rc = getSmallestPdSize(&size);
    if (rc != 0)
        return rc;
    return arrayData->setSize(&size);
}

int Array::doesContainFrnCfg(uint8_t* foreign)
{
    ArrayList<PhysicalDevice*>* list = nullptr;
    int rc = getPdList(&list);
    if (rc != 0)
        return rc;
    for (uint32_t i = 0; i < list->getCount(); ++i) {
        PhysicalDevice* pd = list->get(static_cast<uint16_t>(i));
        if (!pd || !isPresent(pd))
            continue;
        uint8_t flag = 0;
        rc = pd->doesPdContainFrnCfg(&flag);
        if (rc != 0)
            return rc;
        if (flag == 1) {
            *foreign = 1;
            return 0;
        }
    }
    // Spares are searched after the member drives, without a presence test, and a failed read on
    // one does not stop the search as it does for a member.
    for (uint32_t i = 0; spares && i < spares->getCount(); ++i) {
        PhysicalDevice* pd = nullptr;
        Spare* spare = spares->get(static_cast<uint16_t>(i));
        if (!spare || spare->getPd(&pd) != 0 || !pd)
            continue;
        uint8_t flag = 0;
        rc = pd->doesPdContainFrnCfg(&flag);
        if (rc == 0 && flag == 1) {
            *foreign = 1;
            return 0;
        }
    }
    *foreign = 0;
    return rc;
}

// State 3 is the one accepted as optimal. A read that fails and leaves the state at 0 therefore
// yields "not optimal" along with the error code. An array without virtual drives counts as
// optimal.
int Array::areAllVdsOptimal(uint8_t* optimal)
{
    int rc = 0;
    for (uint32_t i = 0; vds && i < vds->getCount(); ++i) {
        uint8_t state = 0;
        rc = vds->get(static_cast<uint16_t>(i))->getState(&state);
        if (state != 3) {
            *optimal = 0;
            return rc;
        }
    }
    *optimal = 1;
    return rc;
}

namespace {

// Blocks per drive that a virtual drive takes on its array; -1 when it
// cannot be worked out.
int footprintOf(VirtualDisk* vd, uint64_t dataSize, uint8_t enhancedR1e, uint8_t srl03, uint64_t arraySize,
                uint64_t* footprint)
{
    uint8_t level = 0;
    uint8_t depth = 0;
    if (vd->getPrl(&level) != 0 || vd->getSpanDepth(&depth) != 0 || depth == 0)
        return -1;
    // In this case the virtual drive is taken to fill the whole array, so no per-drive division is
    // needed.
    if (depth > 1 && srl03) {
        *footprint = arraySize;
        return 0;
    }
    // The general path divides by spans, then by the drives that hold data. 1200 blocks at level 5
    // over 2 spans of 4 drives give 600 per span, then 600 / 3 = 200 per drive.
    uint64_t perSpan = dataSize / depth;
    uint8_t drives = 0;
    if (vd->getNumDrivesPerSpan(&drives) != 0)
        return -1;
    uint64_t divisor = 0;
    switch (level) {
    case 0:
        divisor = drives;
        break;
    case 1:
        // Counts the drives of every span's array, so spans of unequal width are covered: 1200
        // blocks over arrays of 4 and 2 drives give 1200 * 2 / 6 = 400.
        if (enhancedR1e && depth != 1) {
            ArrayList<Span*>* spans = nullptr;
            int rc = vd->getSpanList(&spans);
            if (rc != 0)
                return rc;
            uint64_t total = 0;
            for (uint32_t i = 0; spans && i < spans->getCount(); ++i) {
                Array* array = nullptr;
                ArrayList<PhysicalDevice*>* pds = nullptr;
                Span* span = spans->get(static_cast<uint16_t>(i));
                if (!span)
                    return -1;
                rc = span->getArray(&array);
                if (rc != 0)
                    return rc;
                rc = array->getPdList(&pds);
                if (rc != 0)
                    return rc;
                total += pds->getCount();
            }
            if (total == 0)
                return -1;
            *footprint = dataSize * 2 / total;
            return 0;
        }
        // Doubling before dividing keeps odd drive counts exact: 900 blocks on 3 drives take 900 *
        // 2 / 3 = 600 on each.
        if (drives == 0)
            return -1;
        *footprint = perSpan * 2 / drives;
        return 0;
    case 5:
        // The subtraction is unsigned and would wrap to a huge divisor for 0 drives; a zero
        // divisor is rejected after the switch instead.
        divisor = drives >= 1 ? drives - 1u : 0u;
        break;
    case 6:
        divisor = drives >= 2 ? drives - 2u : 0u;
        break;
    default:
        return -1;
    }
    if (divisor == 0)
        return -1;
    *footprint = perSpan / divisor;
    return 0;
}

}  // namespace

int Array::getSpaceUsageInfo(RegionList** out)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t enhancedR1e = 0;
    int rc = adapter->isEnhancedRaid1Esupported(&enhancedR1e);
    if (rc != 0)
        return rc;
    uint8_t srl03 = 1;
    rc = adapter->isSRL03Supported(&srl03);
    if (rc != 0)
        return rc;
    uint8_t isNew = 0;
    rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    if (isNew || !vds)
        return -1;

    // Such a lone virtual drive is reported as a single region of its data size, with no free
    // space before or after it. getFreeSpaceList then returns 13 for the array.
    if (vds->getCount() == 1) {
        VirtualDisk* vd = vds->get(0);
        uint8_t srl = 0;
        if (vd->getSrl(&srl) != 0)
            return -1;
        if (srl == 3 && !enhancedR1e) {
            uint64_t start = 0;
            if (vd->getStartBlock(&start) != 0)
                return -1;
            uint64_t dataSize = 0;
            vd->getVdDataSize(&dataSize);
            RegionList* one = new RegionList(4);
            one->add(new ArraySpaceInfo(start, dataSize, vd));
            *out = one;
            return 0;
        }
    }

    // Sorts a copy, because isRedundant and getUsableSize read the first entry of vds and
    // reordering it could change their answer.
    ArrayList<VirtualDisk*> sorted(4);
    for (uint32_t i = 0; i < vds->getCount(); ++i)
        sorted.add(vds->get(static_cast<uint16_t>(i)));
    sorted.sort(compareVdStartBlock);

    uint64_t arraySize = 0;
    rc = getSize(&arraySize);
    if (rc != 0)
        return rc;
    // Position is the first block not yet described. In an array of 1000 blocks, virtual drives at
    // 0 taking 300 and at 500 taking 200 give: 0 to 300 taken, 300 to 500 free, 500 to 700 taken,
    // 700 to 1000 free.
    uint64_t position = 0;
    RegionList* result = new RegionList(4);
    for (uint32_t i = 0; i < sorted.getCount(); ++i) {
        VirtualDisk* vd = sorted.get(static_cast<uint16_t>(i));
        uint64_t start = 0;
        uint64_t dataSize = 0;
        uint64_t footprint = 0;
        int failed = !vd || vd->getStartBlock(&start) != 0 || vd->getVdDataSize(&dataSize) != 0 ? -1 : 0;
        if (failed == 0)
            failed = footprintOf(vd, dataSize, enhancedR1e, srl03, arraySize, &footprint);
        // One unreadable virtual drive makes the whole layout unusable, so the partial list is
        // deleted and the caller's pointer stays untouched.
        if (failed != 0) {
            deleteRegionList(result);
            return failed;
        }
        // The test keeps empty gaps out of the list and the unsigned subtraction from wrapping.
        if (position < start) {
            result->add(new ArraySpaceInfo(position, start - position, nullptr));
            position = start;
        }
        result->add(new ArraySpaceInfo(position, footprint, vd));
        position += footprint;
    }
    if (position < arraySize)
        result->add(new ArraySpaceInfo(position, arraySize - position, nullptr));
    *out = result;
    return 0;
}

int Array::getFreeSpaceList(RegionList** out)
{
    uint8_t isNew = 0;
    int rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    if (isNew)
        return -1;
    RegionList* layout = nullptr;
    rc = getSpaceUsageInfo(&layout);
    if (rc != 0)
        return rc;
    // Free regions move to the new list and taken ones are deleted, so every region has one owner
    // and only the emptied list object remains to be deleted below.
    RegionList* free = new RegionList(4);
    for (uint32_t i = 0; i < layout->getCount(); ++i) {
        ArraySpaceInfo* region = layout->get(static_cast<uint16_t>(i));
        if (region->getVd())
            delete region;
        else
            free->add(region);
    }
    delete layout;
    if (free->getCount() == 0) {
        delete free;
        return 13;
    }
    *out = free;
    return 0;
}

// The first virtual drive's level stands for the whole array, so with none there is no answer and
// the result is -1.
int ArrayHmg::isRedundant(uint8_t* redundant)
{
    if (!vds || vds->getCount() == 0)
        return -1;
    uint8_t level = 0;
    int rc = vds->get(0)->getPrl(&level);
    if (rc != 0)
        return rc;
    *redundant = level == 1 || level == 5 || level == 6 ? 1 : 0;
    return 0;
}

// Reverses the division in footprintOf, going from blocks per drive to capacity. A region of 200
// blocks on 4 drives gives 800 at level 0, 400 at level 1, 600 at level 5 and 400 at level 6.
int ArrayHmg::getUsableSize(ArraySpaceInfo* region, uint64_t* size)
{
    uint8_t isNew = 0;
    int rc = isNewArray(&isNew);
    if (rc != 0)
        return rc;
    if (isNew || !vds || vds->getCount() == 0 || !region)
        return -1;
    uint8_t level = 0;
    rc = vds->get(0)->getPrl(&level);
    if (rc != 0)
        return rc;
    // Counts every linked drive, present or not, so a missing member does not change the capacity.
    uint64_t n = pds ? pds->getCount() : 0;
    uint64_t b = region->getNumBlocks();
    switch (level) {
    case 0:
        *size = b * n;
        return 0;
    case 1:
        *size = b * n / 2;
        return 0;
    case 5:
        // n is unsigned, so without this check an array with no drives would wrap to an enormous
        // size.
        if (n < 1)
            return -1;
        *size = b * (n - 1);
        return 0;
    case 6:
        if (n < 2)
            return -1;
        *size = b * (n - 2);
        return 0;
    default:
        return -1;
    }
}
