// The images in a simulated IT controller's flash, built from its topology
// entry: the firmware (generic component or MPI 2 layout), the option-ROM
// area (x86 BIOS, EFI and FCode images) and the whole flash.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/it/ItAdapter.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

// The size of an image type the flash holds, none for another type, and
// the bytes from offset on (at most length of them) into piece.
std::optional<uint32_t> readFlashImage(const Adapter& adapter, const StateFile& state, uint8_t imageType,
                                       uint32_t offset, uint32_t length, std::vector<uint8_t>* piece);

}  // namespace sim::it
