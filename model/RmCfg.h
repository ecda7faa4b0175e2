// One configuration of a controller as model objects: drive groups, arrays,
// virtual drives and global spares, with the raw record of a foreign
// configuration. It owns all of them, the dedicated spares of its arrays
// included; the drives belong to the RAID data object's drive cache.
#pragma once

#include <cstdint>
#include <unordered_map>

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

    // Where each drive stands in this configuration (drive group as the drive
    // views number it, span, arm), from one walk of the groups: asking it per
    // drive would walk every array once per drive. A change to the lists
    // forgets it.
    struct DriveLayout {
        uint8_t group = 0;
        uint8_t span = 0;
        uint8_t arm = 0;
        uint8_t valid = 1;
    };
    struct DriveLayouts {
        bool built = false;
        // The walk's result where it stopped early: drives it did not reach
        // get it instead of a place.
        int stopped = 0;
        // The place of a drive the walk did not find.
        DriveLayout absent;
        std::unordered_map<uint16_t, DriveLayout> found;
    };
    DriveLayouts& driveLayouts() { return layouts; }

private:
    ArrayList<DiskGroup*>* groups = nullptr;
    ArrayList<Array*>* arrays = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    ArrayList<Spare*>* spares = nullptr;
    uint8_t* configData = nullptr;
    int32_t foreign = 0;
    DriveLayouts layouts;
};
