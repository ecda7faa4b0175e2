#include "mfi/ConfigRecordSizes.h"

#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "records/mfi/ZrConfig.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

int readRecordSizes(Controller* controller, bool ext)
{
    std::vector<uint8_t> head(kZrConfigReadSize, 0);
    DcmdMfiDpParams read(ZR_DCMD_CFG_READ, 0, 0, 0, head.data(), kZrConfigReadSize, kZrConfigReadSize, 0, 0);
    int rc = controller ? controller->execute(&read) : -1;
    if (rc != 0)
        return rc;
    ZR_CONFIG_DATA header;
    std::memcpy(&header, head.data(), sizeof header);
    uint16_t arraySize = ext ? sizeof(ZR_ARRAY_EXT) : sizeof(ZR_ARRAY);
    auto differs = [](uint16_t given, uint16_t size) { return given != 0 && given != size; };
    if (differs(header.arraySize, arraySize) || differs(header.logDrvSize, sizeof(ZR_LD_CONFIG)) ||
        differs(header.sparesSize, sizeof(ZR_SPARE))) {
        debugLog(2, "RmDataMfi: the configuration's record sizes %d, %d, %d are not %d, 256, 40",
                 header.arraySize, header.logDrvSize, header.sparesSize, arraySize);
        return -1;
    }
    return 0;
}
