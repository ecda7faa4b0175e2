/*
 * Compares the record sizes in the header of the held configuration with the layout a new record
 * is built in. The header comes from the snapshot when that has one, otherwise from a read sent to
 * the controller. The status of a failed read goes back to the caller unchanged, while a size that
 * does not match gives -1.
 */
#include "mfi/ConfigRecordSizes.h"

#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/MfiData.h"
#include "records/mfi/ZrConfig.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// The sizes are the controller's own: the configuration the snapshot holds
// gives them as a read would.
int readHeader(Controller* controller, ZR_CONFIG_DATA* header)
{
    MfiData* data = controller ? MfiData::getInstance(controller) : nullptr;
    ZR_CONFIG_DATA* held = nullptr;
    if (data && data->getZrCfgDataLength() >= sizeof *header && data->getZrCfgData(&held, 0) == 0 && held) {
        std::memcpy(header, held, sizeof *header);
        return 0;
    }
    std::vector<uint8_t> head(kZrConfigReadSize, 0);
    DcmdMfiDpParams read(ZR_DCMD_CFG_READ, 0, 0, 0, head.data(), kZrConfigReadSize, kZrConfigReadSize, 0, 0);
    int rc = controller ? controller->execute(&read) : -1;
    // On any other status the header stays unset, so readRecordSizes returns before looking at it.
    if (rc == 0)
        std::memcpy(header, head.data(), sizeof *header);
    return rc;
}

}  // namespace

int readRecordSizes(Controller* controller, bool ext)
{
    ZR_CONFIG_DATA header;
    if (int rc = readHeader(controller, &header); rc != 0)
        return rc;
    uint16_t arraySize = ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
    // With ext the expected array size is 544: a header giving 288 is refused, one giving 0
    // passes.
    auto differs = [](uint16_t given, uint16_t size) { return given != 0 && given != size; };
    if (differs(header.arraySize, arraySize) || differs(header.logDrvSize, sizeof(ZR_LD_CONFIG)) ||
        differs(header.sparesSize, sizeof(ZR_SPARE))) {
        debugLog(2, "RmDataMfi: the configuration's record sizes %d, %d, %d are not %d, 256, 40",
                 header.arraySize, header.logDrvSize, header.sparesSize, arraySize);
        return -1;
    }
    return 0;
}
