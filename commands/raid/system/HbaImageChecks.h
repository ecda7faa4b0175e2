// The tests the HBA image readers make of a header in an image file: the
// signature sets, the IT test, the signed-image marker, and the walk along a
// chain of extended images, which a file cannot turn into an endless loop.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/common/FlashSignatures.h"
#include "commands/raid/system/ImageBytes.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"

namespace hba_image {

constexpr uint32_t kHeaderSize = sizeof(FwMpi2ImageHeader);
// Steps of an extended-image chain before the walk gives up.
constexpr uint32_t kChainSteps = 64;

// The image header at offset passes the IT test: its Signature0, masked, is 0
// or 1.
inline bool itTest(const ImageBytes& image, uint64_t offset)
{
    return image.holds(offset, kHeaderSize) &&
           (image.u32(offset + offsetof(FwMpi2ImageHeader, signature0)) & FW_MPI2_64BIT_MASK) <= 1;
}

inline bool mpiSet(const ImageBytes& image, uint64_t offset)
{
    return image.holds(offset, kHeaderSize) && image.u32(offset + 4) == FW_MPI2_SIGNATURE0_BITS &&
           image.u32(offset + 8) == FW_MPI2_SIGNATURE1_BITS &&
           image.u32(offset + 12) == FW_MPI2_SIGNATURE2_BITS;
}

inline bool sas3Set(const ImageBytes& image, uint64_t offset)
{
    return image.holds(offset, kHeaderSize) && image.u32(offset) == FW_MPI2_SIGNATURE &&
           image.u32(offset + 4) == FW_MPI2_SIGNATURE0 && image.u32(offset + 8) == FW_MPI2_SIGNATURE1 &&
           image.u32(offset + 12) == FW_MPI2_SIGNATURE2;
}

inline bool signedAt(const ImageBytes& image, uint64_t offset)
{
    return image.holds(offset, 4) && image.u32(offset) == kSignedImageMarker;
}

// Visits the extended images of a chain from first, each next one at base
// plus the offset its predecessor names, until visit answers true (then the
// walk answers true), the chain ends (a next offset of 0), a header leaves
// the file, an offset repeats or the steps run out.
template <typename Visit>
bool walkExtChain(const ImageBytes& image, uint64_t base, uint64_t first, Visit visit)
{
    std::vector<uint64_t> seen;
    uint64_t at = first;
    for (uint32_t step = 0; step < kChainSteps; ++step) {
        if (!image.holds(at, sizeof(FwExtImageHeader)))
            return false;
        for (uint64_t earlier : seen)
            if (earlier == at)
                return false;
        seen.push_back(at);
        if (visit(at))
            return true;
        uint32_t next = image.u32(at + offsetof(FwExtImageHeader, nextImageHeaderOffset));
        if (next == 0)
            return false;
        at = base + next;
    }
    return false;
}

}  // namespace hba_image
