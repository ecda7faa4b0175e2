// An ATA command to a drive of an HBA, carried as the HBA library's SATA
// pass-through record: owns the record and copies a read's answer back into
// the caller's data buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "records/hostlink/LibCommand.h"
#include "transport/HostlinkItDpParams.h"

class HbaStpParams : public HostlinkItDpParams {
public:
    // The record layout: target, direction, STP flags, the FIS, its length,
    // the data length, then the data at 40 + FIS length.
    HbaStpParams(uint32_t libCtrlId, uint8_t target, const uint8_t* fis, uint32_t fisLength,
                 uint32_t dataLength, uint8_t* data, uint8_t direction, uint32_t stpFlags);

    // After the request: a read's data into the caller's buffer.
    void copyAnswer();

private:
    LibCommand command;
    std::vector<uint8_t> record;
    uint8_t* callerData;
    uint32_t fisLength;
    uint32_t dataLength;
    uint8_t direction;
};
