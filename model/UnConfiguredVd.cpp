#include "model/UnConfiguredVd.h"

#include <cstring>

#include "base/DebugLog.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"

namespace {

constexpr uint32_t kNoStripe = 0xFFFFFFFF;
constexpr uint8_t kOemWriteBack = 2;
constexpr uint8_t kWriteBack = 0;

}  // namespace

UnConfiguredVd::UnConfiguredVd(Controller* controller, uint8_t stripSize, uint8_t ioPolicy,
                               uint8_t writePolicy, uint8_t readPolicy, uint8_t writeCacheBadBbu,
                               uint8_t ldFlag)
    : hotSpareList(new ArrayList<PhysicalDevice*>(1)), controller(controller), stripSize(stripSize),
      ioPolicy(ioPolicy), readPolicy(readPolicy), writePolicy(writePolicy),
      writeCacheBadBbu(writeCacheBadBbu), ldFlag(ldFlag)
{
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0 || adapter->getDefaultDiskCachePolicy(&diskCachePolicy) != 0)
        diskCachePolicy = ZR_LD_DISK_CACHE_UNCHANGED;
}

UnConfiguredVd::~UnConfiguredVd() { delete hotSpareList; }

int UnConfiguredVd::getAdapter(Adapter** out) const
{
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    *out = adapter;
    return 0;
}

namespace {

template <typename T>
int give(T* out, T value)
{
    if (!out)
        return -1;
    *out = value;
    return 0;
}

}  // namespace

int UnConfiguredVd::getName(const char** out) { return give<const char*>(out, name); }
int UnConfiguredVd::getRaidLevel(uint8_t* out) { return give(out, raidLevel); }
int UnConfiguredVd::getStripSize(uint8_t* out) { return give(out, stripSize); }
int UnConfiguredVd::getSecureFlag(uint8_t* out) { return give(out, secureFlag); }
int UnConfiguredVd::getCachePolicy(uint8_t* out) { return give(out, ioPolicy); }
int UnConfiguredVd::getReadPolicy(uint8_t* out) { return give(out, readPolicy); }
int UnConfiguredVd::getWritePolicy(uint8_t* out) { return give(out, writePolicy); }
int UnConfiguredVd::getWriteCacheBadBBU(uint8_t* out) { return give(out, writeCacheBadBbu); }
int UnConfiguredVd::getSize(uint64_t* out) { return give(out, size); }
int UnConfiguredVd::getSscdType(uint8_t* out) { return give(out, sscdType); }
int UnConfiguredVd::getPerSpanSizeFlag(uint8_t* out) { return give(out, perSpanSizeFlag); }
int UnConfiguredVd::getCommitFlag(uint8_t* out) { return give(out, commitFlag); }
int UnConfiguredVd::getDiskCachePolicy(uint8_t* out) { return give(out, diskCachePolicy); }
int UnConfiguredVd::getEmulationType(uint8_t* out) { return give(out, emulationType); }
int UnConfiguredVd::getVdId(VdIdMfi** out) { return give(out, vdId); }
int UnConfiguredVd::getPowerPolicy(uint8_t* out) { return give(out, powerPolicy); }
int UnConfiguredVd::getUnmap(uint8_t* out) { return give(out, unmap); }
int UnConfiguredVd::getProtectionInfo(uint8_t* out) { return give(out, protectionInfo); }
int UnConfiguredVd::getLdFlag(uint8_t* out) { return give(out, ldFlag); }
int UnConfiguredVd::getNoBgi(uint8_t* out) { return give(out, noBgi); }
int UnConfiguredVd::getEpdVolume(uint8_t* out) { return give(out, epdVolume); }
int UnConfiguredVd::getReuseTargetId(uint8_t* out) { return give(out, reuseTargetId); }
int UnConfiguredVd::getHotSpareList(ArrayList<PhysicalDevice*>** out) { return give(out, hotSpareList); }

int UnConfiguredVd::getCacheBypassSize(uint8_t* sizeOut, uint8_t* modeOut)
{
    if (!sizeOut || !modeOut)
        return -1;
    *sizeOut = cacheBypassSize;
    *modeOut = cacheBypassMode;
    return 0;
}

int UnConfiguredVd::setRaidLevel(uint8_t level)
{
    raidLevel = level;
    Adapter* adapter = nullptr;
    uint32_t oem = 0;
    if (getAdapter(&adapter) == 0 && adapter->getOem(&oem) == 0 && oem == kOemWriteBack)
        writePolicy = kWriteBack;
    return 0;
}

// clang-format off
int UnConfiguredVd::setStripSize(uint8_t value) { stripSize = value; return 0; }
int UnConfiguredVd::setSecureFlag(uint8_t value) { secureFlag = value; return 0; }
int UnConfiguredVd::setCachePolicy(uint8_t value) { ioPolicy = value; return 0; }
int UnConfiguredVd::setReadPolicy(uint8_t value) { readPolicy = value; return 0; }
int UnConfiguredVd::setWritePolicy(uint8_t value) { writePolicy = value; return 0; }
int UnConfiguredVd::setDiskCachePolicy(uint8_t value) { diskCachePolicy = value; return 0; }
int UnConfiguredVd::setEmulationType(uint8_t value) { emulationType = value; return 0; }
int UnConfiguredVd::setWriteCacheBadBBU(uint8_t value) { writeCacheBadBbu = value; return 0; }
int UnConfiguredVd::setSize(uint64_t value) { size = value; return 0; }
int UnConfiguredVd::setSscdType(uint8_t value) { sscdType = value; return 0; }
int UnConfiguredVd::setPerSpanSizeFlag(uint8_t value) { perSpanSizeFlag = value; return 0; }
int UnConfiguredVd::setCommitFlag() { commitFlag = 2; return 0; }
int UnConfiguredVd::setPowerPolicy(uint8_t value) { powerPolicy = value; return 0; }
int UnConfiguredVd::setUnmap(uint8_t value) { unmap = value; return 0; }
int UnConfiguredVd::setProtectionInfo(uint8_t value) { protectionInfo = value; return 0; }
int UnConfiguredVd::setLdFlag(uint8_t value) { ldFlag = value; return 0; }
int UnConfiguredVd::setNoBgi(uint8_t value) { noBgi = value; return 0; }
int UnConfiguredVd::setEpdVolume(uint8_t value) { epdVolume = value; return 0; }
int UnConfiguredVd::setHotSpareCount(uint8_t value) { hotSpareCount = value; return 0; }
int UnConfiguredVd::setReuseTargetId(uint8_t value) { reuseTargetId = value; return 0; }
// clang-format on

int UnConfiguredVd::setCacheBypassSize(uint8_t sizeValue, uint8_t modeValue)
{
    cacheBypassSize = sizeValue;
    cacheBypassMode = modeValue;
    return 0;
}

int UnConfiguredVd::setName(const char* text)
{
    if (!text || std::strlen(text) > kNameSize - 1)
        return -1;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text, std::strlen(text));
    return 0;
}

int UnConfiguredVd::setVdId(VdIdMfi* id)
{
    if (!id)
        return -1;
    vdId = id;
    return 0;
}

int UnConfiguredVd::getPdBlkSzMask(uint64_t* mask, uint16_t blockSize)
{
    if (!mask)
        return -1;
    uint64_t value = ~uint64_t{0} << (stripSize % 64);
    if (blockSize == 4096) {
        // The strip in 4096-byte blocks, less one; unsigned, as the strip of
        // a code below 3 is less than one such block.
        uint32_t stripeBlocks = (uint32_t{1} << (stripSize % 32)) / (4096 / 512) - 1;
        uint64_t before = value;
        value |= ~uint64_t{stripeBlocks};
        debugLog(4, "getPdBlkSzMask Mask before:%llx stripeSizeInBlks:%d sectorSize:%d stripeMask:%llx",
                 static_cast<unsigned long long>(before), stripeBlocks, blockSize,
                 static_cast<unsigned long long>(value));
    }
    debugLog(4, "getPdBlkSzMask mask:%llx", static_cast<unsigned long long>(value));
    *mask = value;
    return 0;
}

int UnConfiguredVd::getValidStripSizes(ArrayList<unsigned char>** out)
{
    Adapter* adapter = nullptr;
    return getAdapter(&adapter) != 0 ? -1 : adapter->getValidStrpSzLst(out);
}

int UnConfiguredVd::getValidWritePolicies(ArrayList<unsigned char>** out)
{
    Adapter* adapter = nullptr;
    return getAdapter(&adapter) != 0 ? -1 : adapter->getValidWrPolicyLst(out);
}

int UnConfiguredVd::getValidReadPolicies(ArrayList<unsigned char>** out)
{
    Adapter* adapter = nullptr;
    return getAdapter(&adapter) != 0 ? -1 : adapter->getValidRdPolicyLst(out);
}

int UnConfiguredVd::getValidCachePolicies(ArrayList<unsigned char>** out)
{
    Adapter* adapter = nullptr;
    return getAdapter(&adapter) != 0 ? -1 : adapter->getValidCachePolicy(out);
}

int UnConfiguredVd::isDrivePairMixAllowed(PhysicalDevice* a, PhysicalDevice* b)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    return manager ? manager->isDriveMixAllowed(a, b) : 0;
}

int UnConfiguredVd::getStripeSize(uint32_t code, uint32_t* kb)
{
    uint32_t value = kNoStripe;
    if (code == 0)
        value = 0;
    else if (code <= 13)
        value = uint32_t{1} << (code - 1);
    debugLog(4, "inputStripeSizeEnum: %d, outputStripeSizeInKB: %d", code, static_cast<int>(value));
    if (kb)
        *kb = value;
    return 0;
}

int UnConfiguredVd::isGreaterThanMinVdSize(uint64_t sizeKB, uint32_t drives, uint8_t level,
                                           uint32_t stripCode, uint8_t spanDepth)
{
    uint32_t stripKB = 0;
    getStripeSize(stripCode, &stripKB);
    if (stripKB == kNoStripe) {
        debugLog(4, "Invalid StripeSize.");
        return -1;
    }
    // A strip of 512 bytes: count in half kilobytes.
    if (stripKB == 0) {
        sizeKB *= 2;
        stripKB = 1;
    }
    int64_t data = drives;
    switch (level) {
    case raid_level::kRaid1:
    case raid_level::kRaid10:
        data = drives / 2;
        break;
    case raid_level::kRaid5:
    case raid_level::kRaid50:
        data = int64_t{drives} - spanDepth;
        break;
    case raid_level::kRaid6:
    case raid_level::kRaid60:
        data = int64_t{drives} - 2 * int64_t{spanDepth};
        break;
    default:
        break;
    }
    if (data < 0)
        data = 0;
    debugLog(4, "SizeInKB: %d, stripeSizeInKB: %d, nDataDrives: %d, spanDepth: %d, nRaidLevel: %d",
             static_cast<int>(sizeKB), stripKB, static_cast<int>(data), spanDepth, level);
    if (sizeKB >= uint64_t{stripKB} * static_cast<uint64_t>(data)) {
        debugLog(3, "Exit UnConfiguredVd::isGreaterThanMinVdSize return true");
        return 0;
    }
    debugLog(3, "Exit UnConfiguredVd::isGreaterThanMinVdSize return false");
    return -1;
}

bool readVdDefaults(Controller* controller, VdDefaults* out)
{
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return false;
    uint8_t slicing = 0;
    uint8_t srl03 = 0;
    if (adapter->getDefaultStrpSz(&out->stripSize) != 0 ||
        adapter->getDefaultCachePolicy(&out->ioPolicy) != 0 ||
        adapter->getDefaultRdPolicy(&out->readPolicy) != 0 ||
        adapter->getDefaultWrPolicy(&out->writePolicy) != 0 ||
        adapter->getDefaultWriteCacheBadBBU(&out->writeCacheBadBbu) != 0 ||
        adapter->isSlicingSupportedWithSpanning(&slicing) != 0 || adapter->isSRL03Supported(&srl03) != 0)
        return false;
    return !(slicing && srl03);
}

namespace {

// Drives of a span kept for parity; -1 for a mirror, -2 for another level.
int parityDrives(uint8_t level)
{
    switch (level) {
    case raid_level::kRaid0:
    case raid_level::kRaid1E:
    case raid_level::kRaid00:
        return 0;
    case raid_level::kRaid1:
    case raid_level::kRaid10:
    case raid_level::kRaid35:
        return -1;
    case raid_level::kRaid5:
    case raid_level::kRaid50:
        return 1;
    case raid_level::kRaid6:
    case raid_level::kRaid60:
        return 2;
    default:
        return -2;
    }
}

}  // namespace

bool spanCapacity(uint8_t level, uint32_t drives, uint64_t perDrive, uint64_t* out)
{
    int parity = parityDrives(level);
    if (parity == -2 || drives == 0 || (parity > 0 && drives <= static_cast<uint32_t>(parity)))
        return false;
    *out = parity == -1 ? drives * perDrive / 2 : (drives - parity) * perDrive;
    return true;
}

bool alignedSpanShare(uint8_t level, uint32_t drives, uint64_t share, uint64_t mask, uint64_t* out)
{
    int parity = parityDrives(level);
    // RAID 1E is sized whole, never by a share.
    if (parity == -2 || level == raid_level::kRaid1E || level == raid_level::kRaid35 || drives == 0 ||
        (parity > 0 && drives <= static_cast<uint32_t>(parity)))
        return false;
    if (parity == -1) {
        uint64_t perDrive = share * 2 / drives & mask;
        *out = drives * perDrive / 2;
        return true;
    }
    uint32_t data = drives - parity;
    *out = data * (share / data & mask);
    return true;
}
