// The model object of one array: its drives, virtual drives, dedicated spares
// and drive group, its size through ArrayData, and the layout of its blocks
// as regions taken by virtual drives or free. ArrayHmg is the one concrete
// array.
#pragma once

#include "model/ElementData.h"
#include "model/ModelTypes.h"

class DiskGroup;

// One region of an array, in blocks per member drive; the virtual drive that
// takes it, none for free space.
class ArraySpaceInfo {
public:
    ArraySpaceInfo(uint64_t start, uint64_t blocks, VirtualDisk* vd) : start(start), blocks(blocks), vd(vd) {}
    virtual ~ArraySpaceInfo() = default;
    uint64_t getStartBlock() const { return start; }
    uint64_t getNumBlocks() const { return blocks; }
    VirtualDisk* getVd() const { return vd; }
    int isEqual(const ArraySpaceInfo* other) const
    {
        return other && other->start == start && other->blocks == blocks ? 1 : 0;
    }

private:
    uint64_t start;
    uint64_t blocks;
    VirtualDisk* vd;
};

using RegionList = ArrayList<ArraySpaceInfo*>;

class Array : public RaidElement {
public:
    Array(RaidElementData* data, Controller* controller);
    ~Array() override;

    virtual int isHomogeneous() = 0;
    virtual int isRedundant(uint8_t* redundant) = 0;

    int setDiskGroup(DiskGroup* group);
    int addPd(PhysicalDevice* pd);
    int addVd(VirtualDisk* vd);
    int addSpare(Spare* spare);
    int getPdList(ArrayList<PhysicalDevice*>** out);
    int getVdList(ArrayList<VirtualDisk*>** out);
    int getSpareList(ArrayList<Spare*>** out);
    int getDiskGroup(DiskGroup** out);
    int getSize(uint64_t* size);
    int getArrayRef(uint16_t* ref);
    int getMaxLdPerArray(uint8_t* count);
    int isNewArray(uint8_t* isNew);

    int getSmallestPdSize(uint64_t* size);
    int expandArray();
    int doesContainFrnCfg(uint8_t* foreign);
    int areAllVdsOptimal(uint8_t* optimal);
    // The regions in block order; the new list is the caller's.
    int getSpaceUsageInfo(RegionList** out);
    // The free regions only; 13 when there is none.
    int getFreeSpaceList(RegionList** out);

protected:
    ArrayData* arrayData;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    DiskGroup* group = nullptr;
    ArrayList<Spare*>* spares = nullptr;
};

class ArrayHmg : public Array {
public:
    using Array::Array;
    static RaidElement* create(RaidElementData* data, Controller* controller);

    int isHomogeneous() override { return 1; }
    int isRedundant(uint8_t* redundant) override;
    // The capacity a new virtual drive of the array's level gets from a region.
    int getUsableSize(ArraySpaceInfo* region, uint64_t* size);
};

// Deletes a region list and its regions; none does nothing.
void deleteRegionList(RegionList* list);
