// A virtual drive's drives, block size and emulation, its sectors read with
// SCSI READ(10), and the partition scan that tells whether it holds a boot
// partition or a user partition (an operating system or file system).
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/VdDataMfi.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrPartitionTable.h"
#include "records/scsi/ScsiCdb.h"
#include "transport/Controller.h"
#include "transport/DcdbMfiDpParams.h"

namespace {

constexpr uint8_t kScsiRead10 = 0x28;
constexpr uint32_t kSenseSize = 32;
// The first blocks are read into a buffer of this size.
constexpr uint32_t kSectorBufferSize = 4096;
// The partition-entry array is read no further than this.
constexpr uint32_t kMaxEntryArrayBytes = 65536;
constexpr uint64_t kRead10MaxLba = 0xFFFFFFFFull;

// memcpy lets a field start at any offset, where a cast pointer could be misaligned. Nothing
// checks bounds, so the caller must keep offset plus sizeof(T) within its buffer.
template <typename T>
T readAt(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

bool isMissing(PhysicalDevice* pd)
{
    // Starts at 1 so that a drive whose query succeeds without setting it still counts as missing.
    uint8_t missing = 1;
    return !pd || pd->isPdMissing(&missing) != 0 || missing == 1;
}

}  // namespace

int VdDataMfi::drivesOfLd(ArrayList<PhysicalDevice*>* drives)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    return manager->getPdListInLd(drives, targetId());
}

int VdDataMfi::getBlockSizeOfVd(uint16_t* bytes)
{
    ArrayList<PhysicalDevice*> drives(32);
    *bytes = 0;
    drivesOfLd(&drives);
    // The first drive that is not missing decides for the whole virtual drive. If there is none,
    // *bytes stays 0 and the call still returns 0, so callers must handle a size of 0.
    for (uint32_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(static_cast<uint16_t>(i));
        if (isMissing(pd))
            continue;
        int rc = pd->getBlockSize(bytes);
        if (rc != 0)
            return rc;
        break;
    }
    debugLog(4, "VdDataMfi::getBlockSizeOfVd ID=%d blockSize=%d", targetId(), *bytes);
    return 0;
}

// Takes the first non-zero size and passes over drives that are missing, fail to answer or report
// 0. A failed lookup of the drives returns before *emulated is written.
int VdDataMfi::isVdEmulated(uint16_t* emulated)
{
    ArrayList<PhysicalDevice*> drives(32);
    int rc = drivesOfLd(&drives);
    if (rc != 0)
        return rc;
    *emulated = 0;
    for (uint32_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(static_cast<uint16_t>(i));
        uint16_t value = 0;
        if (!isMissing(pd) && pd->getEmulatedBlockSize(&value) == 0 && value != 0) {
            *emulated = value;
            break;
        }
    }
    return 0;
}

int VdDataMfi::readVdSectors(uint8_t* buffer, uint64_t firstLba, uint32_t blocks)
{
    uint16_t blockSize = 0;
    getBlockSizeOfVd(&blockSize);
    if (blockSize == 0)
        blockSize = 512;
    if (!buffer || !controller || (!info && getZrLdInfo() != 0) || !info)
        return -1;
    // With size 1000, firstLba 999 and one block pass (999 + 1 is not above 1000), while two
    // blocks are refused. Size 0 is tested first because size - 1 would wrap to the largest value.
    uint64_t size = info->size;
    // READ(10) addresses 32-bit LBAs; a block beyond the drive or that range
    // is not read.
    if (size == 0 || firstLba > size - 1 || firstLba + blocks > size || blockSize % 512 != 0 ||
        (blocks != 0 && firstLba + blocks - 1 > kRead10MaxLba))
        return -1;
    uint64_t lba = firstLba;
    uint8_t* at = buffer;
    // Each command moves one block, so lba and at advance together: with 4096-byte blocks the
    // third lands at offset 8192. A failure part way leaves the earlier blocks in buffer.
    for (uint32_t i = 0; i < blocks; ++i) {
        ScsiReadWrite10Cdb read10{};
        read10.operationCode = kScsiRead10;
        read10.logicalBlockAddress.set(lba);
        read10.transferLength.set(1);
        uint8_t cdb[sizeof read10];
        putRecord(cdb, read10);
        uint8_t sense[kSenseSize] = {};
        DcdbMfiDpParams read(MFI_CMD_LD_SCSI_IO, targetId(), 0, sizeof cdb, cdb, blockSize, at, HL_DIR_READ,
                             kSenseSize, sense, 0, 0);
        int rc = controller->execute(&read);
        if (rc != 0) {
            debugLog(3, "VdDataMfi::readVdSectors ID=%d lba=%llu retCode=%d", targetId(),
                     static_cast<unsigned long long>(lba), rc);
            return rc;
        }
        ++lba;
        at += blockSize;
    }
    return 0;
}

// Leaves its result in the two flags, cleared first so that nothing survives from an earlier scan.
// A non-zero return means the block size or the drive's record could not be had or used; an
// unreadable sector or a signature that does not match ends the scan with 0 and the flags found so
// far.
int VdDataMfi::scanPartitions()
{
    hasBootPartition = 0;
    hasUserPartition = 0;
    uint16_t blockSize = 0;
    int rc = getBlockSizeOfVd(&blockSize);
    if (rc != 0)
        return rc;
    if (blockSize == 0)
        blockSize = 512;
    // A sector that does not fit the first-blocks buffer, or no whole number
    // of 512 bytes, cannot be scanned: the answer is unknown, not "none".
    if (blockSize > kSectorBufferSize || blockSize % 512 != 0) {
        // This has to come before the reads: readVdSectors refuses 520-byte blocks too, but its
        // failure would end the scan with 0. A size of 4096 passes, 8192 does not.
        debugLog(2, "VdDataMfi::scanPartitions ID=%d block size %d cannot be scanned", targetId(), blockSize);
        return -1;
    }
    // The size of the record already read will do.
    rc = info ? 0 : getZrLdInfo();
    if (rc != 0 && !info)
        return rc;
    const uint64_t size = info->size;

    auto sector = std::make_unique<uint8_t[]>(kSectorBufferSize);
    std::memset(sector.get(), 0, kSectorBufferSize);
    if (readVdSectors(sector.get(), 0, 1) != 0)
        return 0;
    // The log shows the two bytes before the signature.
    constexpr uint32_t kBeforeSignature = kMbrSignatureOffset - 2;
    debugLog(3, "VdDataMfi::scanPartitions ID=%d Sec0[508]=%d, Sec0[509]=%d", targetId(),
             sector[kBeforeSignature], sector[kBeforeSignature + 1]);
    if (sector[kMbrSignatureOffset] != 0x55 || sector[kMbrSignatureOffset + 1] != 0xAA)
        return 0;
    bool gpt = false;
    for (uint32_t i = 0; i < kMbrEntryCount; ++i) {
        const uint8_t* entry = sector.get() + kMbrEntriesOffset + kMbrEntrySize * i;
        if (entry[kMbrEntryType] == kMbrTypeProtectiveGpt) {
            gpt = true;
            break;
        }
        // A count of 0 marks an unused entry, and a start at or past the drive's end is ignored.
        // The boot mark counts only for an entry that passes both tests.
        if (readAt<uint32_t>(entry, kMbrEntryStart) < size &&
            readAt<uint32_t>(entry, kMbrEntryCountOffset) != 0) {
            hasUserPartition = 1;
            if (entry[kMbrEntryBoot] == kMbrBootable)
                hasBootPartition = 1;
        }
    }
    debugLog(3, "VdDataMfi::scanPartitions _hasUserPartition=%d, _hasBootPartition=%d hasGPT=%d\n",
             hasUserPartition, hasBootPartition, gpt ? 1 : 0);
    if (!gpt)
        return 0;

    // The GPT header sits in block 1. It overwrites the MBR in the buffer, whose entries are no
    // longer needed.
    if (readVdSectors(sector.get(), 1, 1) != 0 ||
        std::memcmp(sector.get(), kGptSignature, sizeof kGptSignature) != 0)
        return 0;
    uint32_t entries = readAt<uint32_t>(sector.get(), kGptEntryCountOffset);
    uint64_t entryLba = readAt<uint64_t>(sector.get(), kGptEntriesLbaOffset);
    // Widened before the multiplication, so a huge entry count from the disk cannot wrap 32 bits
    // and slip under the cap.
    uint64_t arrayBytes = uint64_t{entries} * kGptEntrySize;
    if (arrayBytes > kMaxEntryArrayBytes)
        arrayBytes = kMaxEntryArrayBytes;
    // Rounds up to whole blocks: 65536 bytes at 1536 per block give 43, so bytesRead becomes
    // 66048, a little over the cap.
    auto blocks = static_cast<uint32_t>((arrayBytes + blockSize - 1) / blockSize);
    if (blocks == 0)
        return 0;
    uint32_t bytesRead = blocks * blockSize;
    auto table = std::make_unique<uint8_t[]>(bytesRead);
    std::memset(table.get(), 0, bytesRead);
    // entryLba comes from the disk; readVdSectors checks it against the drive's size before it
    // sends a command.
    if (readVdSectors(table.get(), entryLba, blocks) != 0)
        return 0;
    // entries is not capped along with arrayBytes, so the second test stops the loop at the last
    // entry lying whole in the table.
    for (uint32_t i = 0; i < entries && (uint64_t{i} + 1) * kGptEntrySize <= bytesRead; ++i) {
        const uint8_t* entry = table.get() + uint64_t{i} * kGptEntrySize;
        if (std::memcmp(entry, kGptTypeMicrosoftReserved, sizeof kGptTypeMicrosoftReserved) == 0)
            continue;
        if (std::memcmp(entry, kGptTypeEfiSystem, sizeof kGptTypeEfiSystem) == 0) {
            hasBootPartition = 1;
            continue;
        }
        uint64_t first = readAt<uint64_t>(entry, kGptEntryFirstLba);
        uint64_t last = readAt<uint64_t>(entry, kGptEntryLastLba);
        // An unused entry, with first and last both 0, fails last > first.
        if (last > first && first < size && last < size)
            hasUserPartition = 1;
    }
    return 0;
}

int VdDataMfi::hasPartitions()
{
    // Only the boot flag is returned, as 0 or 1, unless the scan gives an error code. Each call
    // reads the disk again.
    int rc = scanPartitions();
    return rc != 0 ? rc : hasBootPartition;
}

int VdDataMfi::hasOs()
{
    int rc = scanPartitions();
    return rc != 0 ? rc : hasUserPartition;
}

int VdDataMfi::isOsPresent() { return hasOs(); }
