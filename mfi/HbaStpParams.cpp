/*
 * Packs a fixed header, the FIS and the data into one buffer and hands its address to the library
 * command. Once the request has run, copyAnswer takes a read's data from the same offset, header
 * plus FIS length.
 */
#include "mfi/HbaStpParams.h"

#include <algorithm>
#include <cstring>

#include "records/hostlink/HlRecords.h"

HbaStpParams::HbaStpParams(uint32_t libCtrlId, uint8_t target, const uint8_t* fis, uint32_t fisLen,
                           uint32_t dataLen, uint8_t* data, uint8_t dir, uint32_t stpFlags)
    : HostlinkItDpParams(&command), callerData(data), fisLength(std::min(fisLen, HL_STP_FIS_MAX)),
      dataLength(dataLen), direction(dir)
{
    // Sized once, before the command is given its address; a later resize could move the buffer.
    // Capping the FIS length keeps the copy below inside the header's field.
    record.assign(fisLength + dataLength + HL_STP_EXTRA, 0);
    HlStpRecord header{};
    header.targetId = target;
    header.direction = static_cast<uint8_t>(direction & 3);
    header.stpFlags = stpFlags;
    std::memcpy(header.fis, fis, fisLength);
    header.fisLength = fisLength;
    header.dataLength = dataLength;
    std::memcpy(record.data(), &header, sizeof header);
    if (directionWrites(direction) && data && dataLength)
        std::memcpy(record.data() + sizeof header + fisLength, data, dataLength);
    command = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_STP, libCtrlId, record.data(),
                                   static_cast<uint32_t>(record.size()));
    setData(data);
}

void HbaStpParams::copyAnswer()
{
    if (callerData && dataLength && (direction & HL_DIR_READ))
        std::memcpy(callerData, record.data() + sizeof(HlStpRecord) + fisLength, dataLength);
}
