// The request of one new virtual drive for MfiData's adds: its RAID level,
// policies and size, and the drives it goes on.
#pragma once

#include <cstdint>

#include "base/ArrayList.h"

class EnclSlotId;
class VdIdMfi;

struct AddVdParams {
    // 0, 1, 5 or 6.
    uint8_t raidLevel = 0;
    uint8_t stripSize = 0;
    // 0 read ahead, 1 adaptive, else none.
    uint8_t readPolicy = 2;
    // 0 write back, else write through.
    uint8_t writePolicy = 1;
    // 0 cached, else direct.
    uint8_t ioPolicy = 1;
    uint8_t diskCachePolicy = 0;
    // 1: write back also with a bad battery.
    uint8_t badBbuWriteCache = 0;
    uint8_t powerPolicy = 0;
    uint8_t encryptionType = 0;
    uint32_t protectionInfo = 0;
    uint8_t sscdType = 0;
    uint8_t nonShared = 0;
    uint8_t noBgi = 0;
    // 0 or 1 the emulation bit, 2 force emulation.
    uint8_t emulationType = 0;
    uint64_t startBlock = 0;
    // Blocks.
    uint64_t size = 0;
    // A size below it is taken as requested.
    uint64_t maxSize = 0;
    ArrayList<EnclSlotId*>* drives = nullptr;
    // The new drive's id, made for the caller.
    VdIdMfi* newVdId = nullptr;
};
