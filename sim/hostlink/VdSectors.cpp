// SCSI READ(10) to a virtual drive: the blocks of the sector image its
// "image" names. Images are made, not stored: "blank" (every block zero),
// "mbr" (an MBR with one type-0x07 partition from LBA 2048 to the end),
// "mbr-boot" (the same partition marked bootable) and "gpt-efi" (a
// protective MBR and a GPT whose only entry is an EFI system partition).
#include "sim/hostlink/VdSectors.h"

#include <algorithm>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/mfi/ZrPartitionTable.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/ScsiCdb.h"
#include "sim/devices/PassThruRequest.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint8_t kScsiRead10 = 0x28;
constexpr uint8_t kGood = 0;
constexpr uint8_t kCheckCondition = 2;
constexpr uint64_t kPartitionStart = 2048;
constexpr uint64_t kEntriesLba = 2;
constexpr uint32_t kEntryCount = 128;
constexpr uint64_t kEfiPartitionBlocks = 204800;

template <typename T>
void put(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// One MBR partition entry and the signature.
void mbr(uint8_t* block, uint8_t boot, uint8_t type, uint64_t start, uint64_t count)
{
    uint8_t* entry = block + kMbrEntriesOffset;
    entry[kMbrEntryBoot] = boot;
    entry[kMbrEntryType] = type;
    put<uint32_t>(entry + kMbrEntryStart, static_cast<uint32_t>(start));
    // The entry holds a 32-bit block count, so a larger drive is given 0xFFFFFFFF instead of a
    // wrapped value.
    put<uint32_t>(entry + kMbrEntryCountOffset, static_cast<uint32_t>(std::min<uint64_t>(count, 0xFFFFFFFF)));
    block[kMbrSignatureOffset] = 0x55;
    block[kMbrSignatureOffset + 1] = 0xAA;
}

// Fills the primary header for block 1. The backup header's place is the last block, size - 1.
void gptHeader(uint8_t* block, uint64_t size)
{
    std::memcpy(block, kGptSignature, sizeof kGptSignature);
    put<uint32_t>(block + offsetof(GptHeader, revision), 0x00010000);
    put<uint32_t>(block + offsetof(GptHeader, headerSize), 92);
    put<uint64_t>(block + offsetof(GptHeader, currentLba), 1);
    put<uint64_t>(block + offsetof(GptHeader, backupLba), size - 1);
    put<uint64_t>(block + offsetof(GptHeader, firstUsableLba), kPartitionStart);
    // Leaves the last 33 blocks out of the usable range: one for the backup header and 32 for its
    // entry array, as 128 entries of 128 bytes fill 32 blocks of 512 bytes.
    put<uint64_t>(block + offsetof(GptHeader, lastUsableLba), size - 34);
    put<uint64_t>(block + kGptEntriesLbaOffset, kEntriesLba);
    put<uint32_t>(block + kGptEntryCountOffset, kEntryCount);
    put<uint32_t>(block + kGptEntrySizeOffset, kGptEntrySize);
}

// The block of the image at lba, blockSize bytes.
void imageBlock(SectorImage image, uint64_t lba, uint32_t blockSize, uint64_t size, uint8_t* out)
{
    // Cleared first because the branches below write only the bytes that differ from zero; a blank
    // image, or a block no branch handles, is finished here.
    std::memset(out, 0, blockSize);
    if (image == SectorImage::Mbr || image == SectorImage::MbrBoot) {
        if (lba == 0)
            mbr(out, image == SectorImage::MbrBoot ? kMbrBootable : 0x00, kMbrTypeNtfs, kPartitionStart,
                size - kPartitionStart);
        return;
    }
    if (image != SectorImage::GptEfi)
        return;
    if (lba == 0) {
        // The protective entry spans everything after block 0, so it starts at 1 and counts size -
        // 1 blocks.
        mbr(out, 0x00, kMbrTypeProtectiveGpt, 1, size - 1);
        return;
    }
    if (lba == 1) {
        gptHeader(out, size);
        return;
    }
    // The first entry lies at the start of the entry array.
    if (lba == kEntriesLba) {
        std::memcpy(out, kGptTypeEfiSystem, sizeof kGptTypeEfiSystem);
        put<uint64_t>(out + offsetof(GptEntry, uniqueGuid), 0x5A5246494C453031ull);
        put<uint64_t>(out + kGptEntryFirstLba, kPartitionStart);
        // The last block is inclusive: 2048 + 204800 - 1 = 206847.
        put<uint64_t>(out + kGptEntryLastLba, kPartitionStart + kEfiPartitionBlocks - 1);
    }
}

}  // namespace

// Decodes the request, finds the drive, checks the command and its range, and only then writes
// data, so a refused read leaves the caller's buffer untouched. Apart from a request that cannot
// be decoded, each outcome goes through finish, which puts the SCSI status and the returned length
// into the caller's record.
uint32_t serveVdScsi(LibCommand& cmd, json& controller)
{
    ScsiRequest request{};
    if (!decodeScsi(cmd, &request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto* base = reinterpret_cast<uint8_t*>(request.header);
    const uint32_t asked = request.dataLength;
    uint32_t returned = 0;
    // Captures returned by reference: it is still 0 on each refusal, and must be set before the
    // final call for the length to be reported.
    auto finish = [&](uint8_t scsiStatus, uint32_t status) {
        base[offsetof(HlScsiRecord, scsiStatus)] = scsiStatus;
        std::memcpy(base + offsetof(HlScsiRecord, dataLength), &returned, sizeof returned);
        return status;
    };
    const json* vd = findVd(controller, request.header->targetId);
    if (!vd)
        return finish(kCheckCondition, ZR_STATUS_NO_SUCH_DEVICE);
    const uint8_t* cdb = request.header->cdb;
    // The length is tested first, since the opcode, address and count are read from the ten bytes
    // of the command.
    if (request.header->cdbLength < 10 || cdb[0] != kScsiRead10)
        return finish(kCheckCondition, ZR_STATUS_INVALID_COMMAND);
    const auto blockSize = static_cast<uint32_t>(vdBlockSize(controller, *vd));
    const uint64_t size = vdSizeBlocks(controller, *vd);
    const uint64_t lba = recordAt<ScsiReadWrite10Cdb>(cdb).logicalBlockAddress.get();
    const uint32_t count = recordAt<ScsiReadWrite10Cdb>(cdb).transferLength.get();
    const uint64_t bytes = uint64_t{count} * blockSize;
    // The sums are made in 64 bits, so an address near the 32-bit limit cannot wrap past the size
    // test. With 512-byte blocks, a count of 8 needs 4096 bytes of room. A count of 0 needs no
    // buffer and succeeds with length 0.
    if (lba + count > size || bytes > asked || (bytes && !request.data))
        return finish(kCheckCondition, ZR_STATUS_DEVICE_ERROR);
    const SectorImage image = sectorImage(*vd);
    for (uint32_t i = 0; i < count; ++i)
        imageBlock(image, lba + i, blockSize, size, request.data + uint64_t{i} * blockSize);
    returned = static_cast<uint32_t>(bytes);
    return finish(kGood, ZR_STATUS_OK);
}

}  // namespace sim
