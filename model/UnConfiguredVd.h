// One request to create a virtual drive: its RAID level, strip, policies,
// name, size and flags, and where it goes. UnCfgdVdOnFreshPd puts it on new
// arrays of unconfigured drives, one drive list per span;
// UnCfgdVdOnFreeSpOnPd on a free region of a drive group. The kinds'
// factories fill the controller's defaults; the RAID manager's commitConfig
// builds and sends the configuration of a filled request.
#pragma once

#include <cstdint>

#include "model/ModelTypes.h"

class ArraySpaceInfo;
class VdIdMfi;

// RAID level codes of a request.
namespace raid_level {
constexpr uint8_t kNone = 255;
constexpr uint8_t kRaid0 = 0;
constexpr uint8_t kRaid1 = 1;
constexpr uint8_t kRaid5 = 5;
constexpr uint8_t kRaid6 = 6;
constexpr uint8_t kRaid1E = 17;
constexpr uint8_t kRaid10 = 32;
constexpr uint8_t kRaid50 = 33;
constexpr uint8_t kRaid60 = 34;
// Sized like RAID 1.
constexpr uint8_t kRaid35 = 35;
constexpr uint8_t kRaid00 = 36;
}  // namespace raid_level

class UnConfiguredVd {
public:
    static constexpr size_t kNameSize = 16;

    UnConfiguredVd(Controller* controller, uint8_t stripSize, uint8_t ioPolicy, uint8_t writePolicy,
                   uint8_t readPolicy, uint8_t writeCacheBadBbu, uint8_t ldFlag);
    UnConfiguredVd(const UnConfiguredVd&) = delete;
    UnConfiguredVd& operator=(const UnConfiguredVd&) = delete;

    // The levels the request's drives can form: a new list for the caller.
    virtual int getAllowedRaidLevels(ArrayList<unsigned char>** out, uint8_t ssdOnly) = 0;
    // The size the controller makes of the requested one.
    virtual int getVdSize(uint64_t* out) = 0;
    // 1 when the request may be committed.
    virtual int validate(uint8_t* valid) = 0;
    virtual ~UnConfiguredVd();

    int getName(const char** out);
    int getRaidLevel(uint8_t* out);
    int getStripSize(uint8_t* out);
    int getSecureFlag(uint8_t* out);
    // The I/O policy.
    int getCachePolicy(uint8_t* out);
    int getReadPolicy(uint8_t* out);
    int getWritePolicy(uint8_t* out);
    int getWriteCacheBadBBU(uint8_t* out);
    int getSize(uint64_t* out);
    int getSscdType(uint8_t* out);
    int getPerSpanSizeFlag(uint8_t* out);
    int getCommitFlag(uint8_t* out);
    int getDiskCachePolicy(uint8_t* out);
    int getEmulationType(uint8_t* out);
    int getCacheBypassSize(uint8_t* size, uint8_t* mode);
    int getVdId(VdIdMfi** out);
    int getPowerPolicy(uint8_t* out);
    int getUnmap(uint8_t* out);
    int getProtectionInfo(uint8_t* out);
    int getLdFlag(uint8_t* out);
    int getNoBgi(uint8_t* out);
    int getEpdVolume(uint8_t* out);
    int getReuseTargetId(uint8_t* out);
    // The request's own list of dedicated spares, for the caller to fill.
    int getHotSpareList(ArrayList<PhysicalDevice*>** out);
    int getHotSpareCount() const { return hotSpareCount; }

    // A controller of OEM 2 writes back at once.
    int setRaidLevel(uint8_t level);
    int setStripSize(uint8_t value);
    int setSecureFlag(uint8_t value);
    int setCachePolicy(uint8_t value);
    int setReadPolicy(uint8_t value);
    int setWritePolicy(uint8_t value);
    int setDiskCachePolicy(uint8_t value);
    int setCacheBypassSize(uint8_t size, uint8_t mode);
    int setEmulationType(uint8_t value);
    int setWriteCacheBadBBU(uint8_t value);
    int setSize(uint64_t value);
    int setSscdType(uint8_t value);
    int setPerSpanSizeFlag(uint8_t value);
    int setCommitFlag();
    int setPowerPolicy(uint8_t value);
    int setUnmap(uint8_t value);
    int setProtectionInfo(uint8_t value);
    int setLdFlag(uint8_t value);
    int setNoBgi(uint8_t value);
    int setEpdVolume(uint8_t value);
    int setHotSpareCount(uint8_t value);
    int setReuseTargetId(uint8_t value);
    // -1 for a name of more than 15 characters, which leaves the old one.
    int setName(const char* text);
    // The request keeps the id, and does not free it.
    int setVdId(VdIdMfi* id);

    // The block counts of drives of blockSize bytes, aligned down to whole
    // strips (of 4096-byte blocks on such drives).
    int getPdBlkSzMask(uint64_t* mask, uint16_t blockSize);
    int getValidStripSizes(ArrayList<unsigned char>** out);
    int getValidWritePolicies(ArrayList<unsigned char>** out);
    int getValidReadPolicies(ArrayList<unsigned char>** out);
    int getValidCachePolicies(ArrayList<unsigned char>** out);
    int isDrivePairMixAllowed(PhysicalDevice* a, PhysicalDevice* b);

    // 0 when sizeKB holds one strip on every data drive: the smallest
    // virtual drive of the level.
    static int isGreaterThanMinVdSize(uint64_t sizeKB, uint32_t drives, uint8_t level, uint32_t stripCode,
                                      uint8_t spanDepth);
    // The strip of a code in KB; all ones for a code outside 0 to 13.
    static int getStripeSize(uint32_t code, uint32_t* kb);

protected:
    // The manager and adapter of the request's controller; -1 without them.
    int getAdapter(Adapter** out) const;

    ArrayList<PhysicalDevice*>* hotSpareList;
    Controller* controller;
    uint64_t size = 0;
    uint8_t raidLevel = raid_level::kNone;
    uint8_t stripSize;
    uint8_t protectionInfo = 0;
    uint8_t ioPolicy;
    uint8_t readPolicy;
    uint8_t writePolicy;
    uint8_t writeCacheBadBbu;
    uint8_t diskCachePolicy = 0;
    uint8_t emulationType = 0;
    uint8_t cacheBypassSize = 0;
    uint8_t cacheBypassMode = 0;
    char name[kNameSize] = {};
    VdIdMfi* vdId = nullptr;
    uint8_t secureFlag = 0;
    uint8_t powerPolicy = 0;
    uint8_t sscdType = 0;
    uint8_t commitFlag = 0;
    uint8_t ldFlag;
    uint8_t perSpanSizeFlag = 0;
    uint8_t noBgi = 0;
    uint8_t epdVolume = 0;
    uint8_t unmap = 0;
    uint8_t hotSpareCount = 0;
    uint8_t reuseTargetId = 0;
};

// The controller defaults both factories read; false when one cannot be read
// or the controller supports both slicing with spanning and SRL 03.
struct VdDefaults {
    uint8_t stripSize = 0;
    uint8_t ioPolicy = 0;
    uint8_t readPolicy = 0;
    uint8_t writePolicy = 0;
    uint8_t writeCacheBadBbu = 0;
};
bool readVdDefaults(Controller* controller, VdDefaults* out);

// What a span of drives gives a virtual drive of the level from perDrive
// blocks on each: all of them for RAID 0, 00 and 1E, half for the mirrors,
// all but one or two for parity. False for another level, or one that
// leaves the span no drive for data.
bool spanCapacity(uint8_t level, uint32_t drives, uint64_t perDrive, uint64_t* out);
// The part of a requested size one span of drives takes: the share over its
// data drives (twice the share over the drives for the mirrors), aligned down
// by mask, times the data drives. False likewise.
bool alignedSpanShare(uint8_t level, uint32_t drives, uint64_t share, uint64_t mask, uint64_t* out);
