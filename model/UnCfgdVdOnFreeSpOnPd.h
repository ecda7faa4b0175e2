// A request for a virtual drive on the free space of a drive group: the
// group's arrays carry it, each span starting where the chosen free region
// of the first array starts. Its level follows the group's first virtual
// drive.
#pragma once

#include "model/UnConfiguredVd.h"

class UnCfgdVdOnFreeSpOnPd : public UnConfiguredVd {
public:
    // The controller's defaults and the group's encryption; none without a
    // controller or group, or when the defaults cannot be read.
    static UnCfgdVdOnFreeSpOnPd* create(Controller* controller, DiskGroup* group);

    UnCfgdVdOnFreeSpOnPd(Controller* controller, DiskGroup* group, uint8_t stripSize, uint8_t ioPolicy,
                         uint8_t writePolicy, uint8_t readPolicy, uint8_t writeCacheBadBbu, uint8_t ldFlag);
    ~UnCfgdVdOnFreeSpOnPd() override = default;

    // The one level the group allows; it becomes the request's.
    int getAllowedRaidLevels(ArrayList<unsigned char>** out, uint8_t ssdOnly) override;
    int getVdSize(uint64_t* out) override;
    int validate(uint8_t* valid) override;

    // The usable size of the chosen region over the group's arrays.
    int getMaxVdSize(uint64_t* out);
    // The free regions of the group's first array: a new list for the caller.
    int getFreeSpaceList(ArrayList<ArraySpaceInfo*>** out);
    // The region stays the caller's.
    int setFreeSpace(ArraySpaceInfo* region);
    int getFreeSpace(ArraySpaceInfo** out);
    int getDiskGroup(DiskGroup** out);
    int getArrayEncryptionType(uint8_t* out);
    // 0 when the group's first array has a virtual drive, else -1.
    int hasVd();
    // The caller compares the secure flag with its security option.
    int isSecurityMatchRequired() { return 1; }
    int getSizeCheckOverride(uint8_t* out);
    int setSizeCheckOverride(uint8_t value);

private:
    // The group's arrays; -1 without a group or arrays.
    int arrays(ArrayList<Array*>** out);
    // The strip mask of the group's drives: the block size of the first
    // drive that answers in each array, the last array's counting.
    int groupMask(ArrayList<Array*>* list, uint64_t* mask);

    DiskGroup* diskGroup;
    ArraySpaceInfo* freeSpace = nullptr;
    uint8_t sizeCheckOverride = 0;
};
