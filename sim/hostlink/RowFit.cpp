#include "sim/hostlink/RowFit.h"

#include <optional>
#include <string>

#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/VdSecurity.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Drive kinds as the mix flags name them: SAS or not, HDD or SSD.
bool isSsd(const json& drive) { return driveMedia(drive) == DriveMedia::Ssd; }
bool isSas(const json& drive) { return driveInterface(drive) == DriveInterface::Sas; }

}  // namespace

uint32_t memberMixRefusal(const ZR_CTRL_INFO& info, const json& a, const json& b)
{
    if (driveBlockSize(a) != driveBlockSize(b))
        return ZR_STATUS_BLOCK_SIZE_MISMATCH;
    bool ssd = isSsd(a);
    if (ssd != isSsd(b))
        return testFlag(info, zr_ctrl_info::allowHddSsdMix) ? ZR_STATUS_OK : ZR_STATUS_WRONG_ATTRIBUTES;
    bool mixAllowed = testFlag(info, ssd ? zr_ctrl_info::allowSsdMixInLd : zr_ctrl_info::allowMixInLd);
    return isSas(a) != isSas(b) && !mixAllowed ? ZR_STATUS_WRONG_ATTRIBUTES : ZR_STATUS_OK;
}

uint32_t rowFitRefusal(const json& controller, const json& drive, const json& array)
{
    // Another block size is told first, then the size, then the kind. The
    // array keeps the block size it was made with, also while none of its
    // members is there to tell it.
    std::optional<uint64_t> blockSize = arrayBlockSize(controller, array);
    if (blockSize && *blockSize != driveBlockSize(drive))
        return ZR_STATUS_BLOCK_SIZE_MISMATCH;
    ZR_CTRL_INFO info;
    buildCtrlInfo(controller, &info);
    uint32_t kind = ZR_STATUS_OK;
    for (const json& row : listAt(array, "drives")) {
        uint64_t id = 0;
        const json* member = toNumber(row, &id) ? findDrive(controller, id) : nullptr;
        if (!member || member == &drive)
            continue;
        uint32_t refused = memberMixRefusal(info, drive, *member);
        if (refused == ZR_STATUS_BLOCK_SIZE_MISMATCH)
            return refused;
        if (kind == ZR_STATUS_OK)
            kind = refused;
    }
    // Of one block size, so blocks compare as bytes do.
    if (coercedBlocks(drive) < arrayBlocks(controller, array))
        return ZR_STATUS_TOO_SMALL;
    if (kind != ZR_STATUS_OK)
        return kind;
    // A secured array keeps its data secured on every member.
    return holdsSecuredVd(controller, numberAt(array, "ref", ~uint64_t{0})) ? unsecurableRefusal(drive)
                                                                            : ZR_STATUS_OK;
}

}  // namespace sim
