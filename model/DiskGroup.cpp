/*
 * Answers for one drive group by walking its list of arrays and combining what each array, its
 * virtual drives and its physical drives report. The size methods build on one another: the
 * smallest configured array gives each array's usable size, and those give the group's. Properties
 * of the virtual drive are read from a single array's first one, which stands for the whole group.
 * getTopology draws on all of this to write the table from the group row down to the spares. The
 * list is made by the first addArray, so until then the methods answer with an error, zero, null
 * or an empty result.
 */
#include "model/DiskGroup.h"

#include <cstring>

#include "base/CommandSettings.h"
#include "base/SizeFormat.h"
#include "json/Json.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"

namespace {

// Stands for "no size found yet" in the searches for a minimum, since every real size compares
// below it.
constexpr uint64_t kAllOnes = ~uint64_t{0};

// The status of isNewArray is dropped here: if the query writes nothing, the array counts as
// configured.
uint8_t newByte(Array* array)
{
    uint8_t isNew = 0;
    array->isNewArray(&isNew);
    return isNew;
}

// The preset decides what a drive counts as when its query writes nothing: 1 makes it missing, 0
// makes it present.
bool isMissing(PhysicalDevice* pd, uint8_t preset)
{
    uint8_t missing = preset;
    pd->isPdMissing(&missing);
    return missing == 1;
}

// A member of a row another builder filled; null when it has none.
json::UnknownElement memberOf(const json::Object& row, const char* name)
{
    json::Object::iterator it = row.Find(name);
    return it == row.End() ? json::UnknownElement() : it->element;
}

uint32_t firstWord(const uint8_t* record)
{
    // Copied rather than read through a cast pointer, because a byte buffer need not be aligned
    // for a 32-bit read.
    uint32_t word = 0;
    std::memcpy(&word, record, sizeof word);
    return word;
}

// A policy that is neither of the two named codes reads as "dsbl".
const char* pdcText(uint8_t policy)
{
    return policy == ZR_LD_DISK_CACHE_UNCHANGED ? "dflt"
           : policy == ZR_LD_DISK_CACHE_ENABLED ? "enbl"
                                                : "dsbl";
}

// Blocks of blockSize bytes as KiB.
uint64_t toKiB(uint64_t blocks, uint16_t blockSize)
{
    // A block size of 0 means no drive supplied one, and it is treated as 512: 2000 blocks give
    // 1000 KiB.
    if (blockSize == 0 || blockSize == 512)
        return blocks / 2;
    // The division comes first and is in whole KiB: 4096-byte blocks give a factor of 4, so 1000
    // blocks are 4000 KiB.
    return static_cast<uint64_t>(blockSize / 1024) * blocks;
}

std::string sizeText(uint64_t kib, bool kibUnits)
{
    std::string text;
    if (kibUnits)
        formatSizeKiB(kib, text);
    else
        formatSizeKB(kib, text);
    return text;
}

}  // namespace

const char* ds3Text(uint8_t policy)
{
    switch (policy) {
    case 1:
        return "auto";
    case 2:
        return "max";
    case 6:
        return "maxnchc";
    case 254:
        return "none";
    default:
        return "dflt";
    }
}

DiskGroup::~DiskGroup() { delete arrays; }

RaidElement* DiskGroup::create(RaidElementData* data, Controller* controller)
{
    return new DiskGroup(data, controller);
}

int DiskGroup::addArray(Array* a)
{
    if (!arrays)
        arrays = new ArrayList<Array*>(4);
    arrays->add(a);
    return 0;
}

// Lends the group's own list, which the destructor deletes, so the caller must neither free it nor
// keep it longer than the group. Without a list, *out is left untouched.
int DiskGroup::getArrayList(ArrayList<Array*>** out)
{
    if (!arrays)
        return -1;
    *out = arrays;
    return 0;
}

uint16_t DiskGroup::getArrayCount() { return arrays ? arrays->getCount() : 0; }

// Gives null for a missing list or an index past the end, so callers need only one check. The
// range is tested before the index is narrowed to 16 bits; otherwise 65536 would wrap to 0 and
// return the first array.
Array* DiskGroup::arrayAt(uint32_t index)
{
    return arrays && index < arrays->getCount() ? arrays->get(static_cast<uint16_t>(index)) : nullptr;
}

// An index without an array also answers 0, the same as a configured array.
uint8_t DiskGroup::isArrayNew(uint32_t index)
{
    Array* array = arrayAt(index);
    return array ? newByte(array) : 0;
}

// Arrays that are new or whose size cannot be read take no part. If none is left the result is all
// ones, not 0, so a caller has to expect that value.
uint64_t DiskGroup::getSmallestArraySize()
{
    uint64_t smallest = kAllOnes;
    for (uint32_t k = 0; k < getArrayCount(); ++k) {
        Array* array = arrayAt(k);
        uint64_t size = 0;
        if (array && newByte(array) == 0 && array->getSize(&size) == 0 && size < smallest)
            smallest = size;
    }
    return smallest;
}

uint64_t DiskGroup::getArrayUsableSize(uint32_t index)
{
    Array* array = arrayAt(index);
    if (!array)
        return 0;
    // Level 255 matches no case below, so an array without a virtual drive ends up with size 0.
    uint8_t level = 255;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (array->getVdList(&vds) == 0 && vds->getCount() > 0)
        vds->get(0)->getPrl(&level);
    // The array's own size only has to be readable; the result is computed from the group's
    // smallest size instead.
    uint64_t size = 0;
    if (array->getSize(&size) != 0)
        return 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    uint64_t n = array->getPdList(&pds) == 0 ? pds->getCount() : 0;
    uint64_t m = getSmallestArraySize();
    // Takes off what redundancy costs at each level. With n = 4 drives and m = 1000 blocks, level
    // 0 gives 4000, level 1 gives 2000, level 5 gives 3000 and level 6 gives 2000.
    switch (level) {
    case 0:
        return n * m;
    case 1:
        // The halving is done first and rounds down, so five drives count as two pairs.
        return n / 2 * m;
    case 5:
        // n is unsigned, so without the test an empty array would wrap to a huge count; level 6
        // guards its two drives likewise.
        return n >= 1 ? (n - 1) * m : 0;
    case 6:
        return n >= 2 ? (n - 2) * m : 0;
    default:
        return 0;
    }
}

// Each span contributes only as much as the smallest one. Arrays of 3000 and 2500 usable blocks
// make a group of 5000. A configured array that reports 0 makes the whole group 0.
uint64_t DiskGroup::getUsableSize()
{
    uint64_t smallest = kAllOnes;
    for (uint32_t k = 0; k < getArrayCount(); ++k)
        if (isArrayNew(k) == 0) {
            uint64_t usable = getArrayUsableSize(k);
            if (usable < smallest)
                smallest = usable;
        }
    // No configured array has no size, rather than all ones times the count.
    if (smallest == kAllOnes)
        return 0;
    // The factor is the count of all arrays. New ones were left out of the search for the minimum
    // but do count here.
    return smallest * getArrayCount();
}

uint64_t DiskGroup::getArrayFreeSpace(uint32_t index)
{
    // Free regions are offered by ArrayHmg only. The cast gives null for another kind of array and
    // for an index without one, and both count as no free space.
    ArrayHmg* array = dynamic_cast<ArrayHmg*>(arrayAt(index));
    RegionList* free = nullptr;
    if (!array || array->getFreeSpaceList(&free) != 0)
        return 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < free->getCount(); ++i) {
        uint64_t usable = 0;
        // A region whose usable size cannot be read is left out of the sum, and the others still
        // count.
        if (array->getUsableSize(free->get(static_cast<uint16_t>(i)), &usable) == 0)
            total += usable;
    }
    // The region list is this method's to free once it has been summed.
    deleteRegionList(free);
    return total;
}

uint64_t DiskGroup::getTotalFreeSpace()
{
    uint64_t total = 0;
    for (uint32_t k = 0; k < getArrayCount(); ++k)
        total += getArrayFreeSpace(k);
    return total;
}

bool DiskGroup::isEpdGroup()
{
    Array* first = arrayAt(0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!first || first->getVdList(&vds) != 0 || !vds || vds->getCount() == 0 || !vds->get(0))
        return false;
    return vds->get(0)->isVolumeEPD();
}

// This is not the plain negation of isEpdGroup: for a group whose first array has no virtual
// drive, both return false.
bool DiskGroup::isNumbered()
{
    ArrayList<Array*>* list = nullptr;
    if (getArrayList(&list) != 0)
        return false;
    Array* first = arrayAt(0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!first || first->getVdList(&vds) != 0 || !vds || vds->getCount() == 0 || !vds->get(0))
        return false;
    return !vds->get(0)->isVolumeEPD();
}

// Adds to whatever the caller's list already holds, so pass an empty one if positions are to serve
// as group numbers.
int DiskGroup::getShownList(RaidManager* manager, ArrayList<DiskGroup*>* shown)
{
    ArrayList<DiskGroup*>* groups = nullptr;
    if (!manager || !shown)
        return -1;
    int rc = manager->getDiskGroupList(&groups);
    // A list that is null despite a good status is reported as -1, so a return of 0 means the
    // groups were really walked.
    if (rc != 0 || !groups)
        return rc != 0 ? rc : -1;
    for (uint32_t g = 0; g < groups->getCount(); ++g) {
        DiskGroup* group = groups->get(static_cast<uint16_t>(g));
        // Groups passed over here use up no number: if the second of three is not numbered, the
        // third gets position 1.
        if (group && group->isNumbered())
            shown->add(group);
    }
    return 0;
}

// Stops at the first array that holds a foreign configuration. The answer is written only when the
// return value is 0, and a list with no such array gives 0.
int DiskGroup::doesContainFrnCfg(uint8_t* foreign)
{
    if (!arrays)
        return -1;
    for (uint32_t k = 0; k < arrays->getCount(); ++k) {
        Array* array = arrays->get(static_cast<uint16_t>(k));
        if (!array)
            return -1;
        uint8_t isNew = 0;
        int rc = array->isNewArray(&isNew);
        if (rc != 0)
            return rc;
        // A new array is not asked, so it can neither set the flag nor fail the call.
        if (isNew == 1)
            continue;
        uint8_t flag = 0;
        rc = array->doesContainFrnCfg(&flag);
        if (rc != 0)
            return rc;
        if (flag == 1) {
            *foreign = 1;
            return 0;
        }
    }
    *foreign = 0;
    return 0;
}

// One array that is not optimal settles the answer, and later arrays are not asked. An empty list
// counts as optimal, and on an error the output stays unwritten.
int DiskGroup::areAllVdsOptimal(uint8_t* optimal)
{
    if (!arrays)
        return -1;
    for (uint32_t k = 0; k < arrays->getCount(); ++k) {
        Array* array = arrays->get(static_cast<uint16_t>(k));
        if (!array)
            return -1;
        uint8_t flag = 0;
        int rc = array->areAllVdsOptimal(&flag);
        if (rc != 0)
            return rc;
        if (flag == 0) {
            *optimal = 0;
            return 0;
        }
    }
    *optimal = 1;
    return 0;
}

std::string DiskGroup::getSpanCountText()
{
    if (!arrays)
        return std::string();
    return "Number of Spans: " + std::to_string(arrays->getCount()) + "\n";
}

// Writes nothing unless a configured array with a virtual drive can be found. Rows go out in a
// fixed order: the group, then each array followed by its drives, then the spares. The order
// matters because all rows share one object.
void DiskGroup::getTopology(json::Array& rows, uint8_t number, uint8_t cacheOnly, int, uint8_t foreign)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter || !arrays)
        return;
    uint8_t enhancedR1e = 0;
    adapter->isEnhancedRaid1Esupported(&enhancedR1e);

    // The first array that is not new supplies the virtual drive and the block size for the whole
    // table.
    Array* reference = nullptr;
    for (uint32_t k = 0; k < arrays->getCount() && !reference; ++k) {
        Array* array = arrays->get(static_cast<uint16_t>(k));
        if (array && newByte(array) == 0)
            reference = array;
    }
    ArrayList<VirtualDisk*>* refVds = nullptr;
    if (!reference || reference->getVdList(&refVds) != 0 || refVds->getCount() == 0)
        return;
    VirtualDisk* vd = refVds->get(0);
    // With cacheOnly set, a group whose virtual drive does not answer isVdSSCD is left out. Groups
    // of EPD volumes are left out either way.
    if (!vd || (cacheOnly && !vd->isVdSSCD()) || vd->isVolumeEPD())
        return;

    json::Object vdRow;
    vd->getVdInfo(vdRow);
    // The statuses of these queries are not looked at, so zero is what remains when one writes
    // nothing: "N" for PI and SED, "dflt" for DS3.
    uint8_t pi = 0, encryption = 0, power = 0, diskCache = 0, access = 0, level = 0;
    vd->getDsblPIInfo(&pi);
    vd->getEncryptionType(&encryption);
    vd->getPowerPolicy(&power);
    vd->getDiskCachePolicy(&diskCache);
    vd->getCurrentAccessPolicy(&access);
    uint8_t progress[kLdProgressSize] = {};
    vd->getVdProgress(progress);
    vd->getPrl(&level);

    uint16_t blockSize = 0;
    ArrayList<PhysicalDevice*>* refPds = nullptr;
    if (reference->getPdList(&refPds) == 0)
        for (uint32_t i = 0; i < refPds->getCount(); ++i) {
            PhysicalDevice* pd = refPds->get(static_cast<uint16_t>(i));
            // With the preset 1, a drive that cannot say whether it is present is passed over. If
            // no drive qualifies, the block size stays 0 and toKiB assumes 512.
            if (pd && !isMissing(pd, 1)) {
                pd->getBlockSize(&blockSize);
                break;
            }
        }
    const bool kibUnits = commandSettings().ctrlMode3;
    const std::string groupSize = sizeText(toKiB(getUsableSize(), blockSize), kibUnits);
    std::string smallestSize;
    formatSizeKB(toKiB(getSmallestArraySize(), blockSize), smallestSize);
    const std::string pdc = pdcText(diskCache);
    const std::string piText = pi != 0 ? "Y" : "N";
    const std::string sed = encryption != 0 ? "Y" : "N";
    const std::string ds3 = ds3Text(power);
    const std::string tr = access == ZR_LD_ACCESS_TRANSPORT_READY ? "Y" : "N";
    const std::string bt = firstWord(progress) != 0 ? "Y" : "N";
    const std::string levelText = "RAID" + std::to_string(level);
    // In this mode the spans are shown as one array: a single array row numbered 0 with the
    // group's size, and drives numbered straight through.
    const bool r1eMode = enhancedR1e != 0 && level == 1;

    // One row object for all rows: columns a row does not set keep the
    // previous row's value.
    json::Object row;
    row["DG"] = json::Signed(number);
    row["Arr"] = json::String("-");
    row["Row"] = json::String("-");
    row["EID:Slot"] = json::String("-");
    row["DID"] = json::String("-");
    row["Type"] = memberOf(vdRow, "TYPE");
    // The caller's foreign flag overrides the state the virtual drive reports.
    row["State"] = foreign ? json::UnknownElement(json::String("Frgn")) : memberOf(vdRow, "State");
    row["BT"] = json::String(bt);
    row["Size"] = json::String(groupSize);
    row["PDC"] = json::String(pdc);
    row["PI"] = json::String(piText);
    row["SED"] = json::String(sed);
    row["DS3"] = json::String(ds3);
    row["FSpace"] = json::String(getTotalFreeSpace() != 0 ? "Y" : "N");
    row["TR"] = json::String(tr);
    rows.Insert(row);

    std::string size = groupSize;
    // Counts drive positions across all arrays. Two arrays of two drives get rows 0, 1, 2, 3 in
    // the merged mode, and 0, 1, 0, 1 otherwise.
    uint32_t running = 0;
    for (uint32_t k = 0; k < arrays->getCount(); ++k) {
        Array* array = arrays->get(static_cast<uint16_t>(k));
        if (!array)
            continue;
        row["Type"] = json::String(levelText);
        row["Arr"] = json::Signed(r1eMode ? 0 : static_cast<long>(k));
        if (!r1eMode)
            size = sizeText(toKiB(getArrayUsableSize(k), blockSize), kibUnits);
        row["EID:Slot"] = json::String("-");
        row["DID"] = json::String("-");
        row["Row"] = json::String("-");
        row["FSpace"] = json::String(getArrayFreeSpace(k) != 0 ? "Y" : "N");
        row["Size"] = json::String(size);
        uint8_t optimal = 0;
        array->areAllVdsOptimal(&optimal);
        uint8_t isNew = 0;
        int status = array->isNewArray(&isNew);
        // The first match wins: a new array shows "Misng" even in a foreign group, and "Optl" or
        // "Dgrd" appears only when neither applies. If the optimal query writes nothing, the array
        // shows as degraded.
        if (status == 0)
            row["State"] = json::String(isNew ? "Misng" : foreign ? "Frgn" : optimal ? "Optl" : "Dgrd");
        if (!r1eMode || k == 0)
            rows.Insert(row);

        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (status == 0 && !isNew && array->getPdList(&pds) == 0) {
            // Both counters advance in the loop header, so a drive skipped by continue still uses
            // up its row number.
            for (uint32_t c = 0; c < pds->getCount(); ++c, ++running) {
                PhysicalDevice* pd = pds->get(static_cast<uint16_t>(c));
                if (!pd)
                    continue;
                json::Signed rowIndex(static_cast<long>(r1eMode ? running : c));
                // The preset is 0 here, so a drive that cannot answer is treated as present and
                // PdInfo decides whether it gets a row.
                if (isMissing(pd, 0)) {
                    row["EID:Slot"] = json::String("-");
                    row["Type"] = json::String("DRIVE");
                    row["Row"] = rowIndex;
                    row["DID"] = json::String("-");
                    row["FSpace"] = json::String("-");
                    row["State"] = json::String("Msng");
                    // A missing drive has no size of its own to show, so the smallest array size
                    // stands in for it.
                    row["Size"] = json::String(smallestSize);
                    for (const char* column : {"PDC", "PI", "SED", "DS3", "BT"})
                        row[column] = json::String("-");
                    rows.Insert(row);
                    continue;
                }
                json::Object pdRow;
                if (pd->PdInfo(pdRow) != 0)
                    continue;
                uint8_t pdProgress[kPdProgressSize] = {};
                pd->getProgress(pdProgress);
                uint8_t pdForeign = 0;
                status = pd->doesPdContainFrnCfg(&pdForeign);
                row["EID:Slot"] = memberOf(pdRow, "EID:Slt");
                row["Type"] = json::String("DRIVE");
                row["Row"] = rowIndex;
                row["DID"] = memberOf(pdRow, "DID");
                row["FSpace"] = json::String("-");
                // A drive's foreign state comes from its own query, not from the flag the caller
                // passed for the group.
                row["State"] =
                    pdForeign ? json::UnknownElement(json::String("Frgn")) : memberOf(pdRow, "State");
                row["Size"] = memberOf(pdRow, "Size");
                // These columns have to be set again, because a missing drive before this one may
                // have left dashes in the shared row.
                row["PDC"] = json::String(pdc);
                row["PI"] = json::String(piText);
                row["SED"] = json::String(sed);
                row["DS3"] = json::String(ds3);
                row["BT"] = json::String(firstWord(pdProgress) != 0 ? "Y" : "N");
                rows.Insert(row);
            }
        }
        if (status != 0)
            return;
    }

    // Clears what the last array or drive row left behind, since spares belong to no array row and
    // show none of these values.
    for (const char* column : {"PI", "SED", "DS3", "Arr", "BT"})
        row[column] = json::String("-");
    // Spares are read from the first array alone, so one that serves several arrays is not listed
    // repeatedly.
    Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
    ArrayList<Spare*>* spares = nullptr;
    if (!first || first->getSpareList(&spares) != 0 || !spares)
        return;
    for (uint32_t i = 0; i < spares->getCount(); ++i) {
        Spare* spare = spares->get(static_cast<uint16_t>(i));
        PhysicalDevice* pd = nullptr;
        if (!spare || spare->getPd(&pd) != 0 || !pd)
            continue;
        bool missing = isMissing(pd, 0);
        int disabled = pd->isPDdisabledForRemoval();
        if (missing) {
            row["EID:Slot"] = json::String("-");
            row["DID"] = json::String("-");
            row["State"] = json::String("Msng");
            row["Size"] = json::String("-");
        } else {
            json::Object pdRow;
            if (pd->PdInfo(pdRow) != 0)
                continue;
            row["EID:Slot"] = memberOf(pdRow, "EID:Slt");
            row["DID"] = memberOf(pdRow, "DID");
            // Unlike the member drives, a spare is marked foreign by the caller's flag; otherwise
            // it shows "DHS".
            row["State"] = json::String(foreign ? "Frgn" : "DHS");
            row["Size"] = memberOf(pdRow, "Size");
        }
        row["Type"] = json::String("DRIVE");
        row["Row"] = json::String("-");
        row["FSpace"] = json::String("-");
        for (const char* column : {"PDC", "PI", "SED", "DS3"})
            row[column] = json::String("-");
        // For spares this column reports whether the drive is disabled for removal, not the
        // virtual drive's access policy.
        row["TR"] = json::String(disabled != 0 ? "Y" : "N");
        rows.Insert(row);
    }
}

// Follows the same ctrlMode3 setting that picks the size units in getTopology, so table and legend
// match within one command.
std::string DiskGroup::getTopologyLegend()
{
    if (commandSettings().ctrlMode3)
        return "DG=Array|VD=Logical Drive|Slot=Drive Bay No|Span=Span Index|Row=Row Index|EID=Enclosure "
               "Device ID\n"
               "DID=Device ID|Type=Physical Drive or RAID "
               "Type|Onln=Online|Rbld=Rebuild|Optl=Optimal|Dgrd=Degraded\n"
               "Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
               "PDC=Drive Cache|PI=Data Integrity Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
               "DS3=Dudeva Dedado 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
               "TR=Transport Ready\n";
    return "DG=Disk Group Index|Arr=Array Index|Row=Row Index|EID=Enclosure Device ID\n"
           "DID=Device ID|Type=Drive or RAID Type|Onln=Online|Rbld=Rebuild|Optl=Optimal\n"
           "Dgrd=Degraded|Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
           "PDC=PD Cache|PI=Protection Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
           "DS3=Dudeva Dedado 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
           "TR=Transport Ready\n";
}
