// One configuration of a controller as model objects: drive groups, arrays,
// virtual drives and global spares, with the raw record of a foreign
// configuration. It owns all of them, the dedicated spares of its arrays
// included; the drives belong to the RAID data object's drive cache.
#pragma once

#include <cstdint>

#include "model/ModelTypes.h"

class RmCfg {
public:
    RmCfg() = default;
    virtual ~RmCfg();

    RmCfg(const RmCfg&) = delete;
    RmCfg& operator=(const RmCfg&) = delete;

    ArrayList<DiskGroup*>* getDiskGroupList() const { return groups; }
    ArrayList<Array*>* getArrayList() const { return arrays; }
    ArrayList<VirtualDisk*>* getVdList() const { return vds; }
    ArrayList<Spare*>* getSpareList() const { return spares; }

    int setDiskGroupList(ArrayList<DiskGroup*>* list);
    int setArrayList(ArrayList<Array*>* list);
    int setVdList(ArrayList<VirtualDisk*>* list);
    int setSpareList(ArrayList<Spare*>* list);
    int addArray(Array* array);
    int addVd(VirtualDisk* vd);
    int setConfigData(uint8_t* record);
    uint8_t* getConfigData() const { return configData; }
    int setForeign(int32_t flag);
    int32_t isForeign() const { return foreign; }
    // The deleted virtual drive stays listed until the snapshot is rebuilt.
    int onVdDeleted(VirtualDisk* vd, uint8_t a, uint8_t b, uint8_t c);

private:
    ArrayList<DiskGroup*>* groups = nullptr;
    ArrayList<Array*>* arrays = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    ArrayList<Spare*>* spares = nullptr;
    uint8_t* configData = nullptr;
    int32_t foreign = 0;
};
