// The controller's extended enclosure list, read whole.
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/RmDataMfi.h"
#include "records/mfi/ZrEnclList.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// An extended list larger than this is refused rather than allocated.
constexpr uint64_t kMaxExtEnclListSize = 1u << 20;

}  // namespace

// Two reads: the head gives the size, then the whole list, sized in full.
int RmDataMfi::getZrExtEnclList(uint8_t** list)
{
    debugLog(3, "Entering RmDataMfi::getZrExtEnclList");
    if (!controller)
        return -1;
    if (!extEnclList_.empty()) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[extEnclList_.size()]);
        std::memcpy(copy.get(), extEnclList_.data(), extEnclList_.size());
        *list = copy.release();
        return 0;
    }
    uint8_t head[kExtEnclListFirstRead] = {};
    DcmdMfiDpParams first(ZR_DCMD_ENCL_GET_LIST, 1, 0, 0, head, sizeof head, sizeof head, 0, 0);
    int rc = controller->execute(&first);
    if (rc != 0) {
        debugLog(3, "Exiting RmDataMfi::getZrExtEnclList retCode = %d", rc);
        return rc;
    }
    uint32_t size = 0;
    std::memcpy(&size, head, sizeof size);
    uint64_t total = uint64_t{size} + sizeof(ZR_EXT_ENCL_LIST_HEAD);
    if (total > kMaxExtEnclListSize) {
        debugLog(3, "Exiting RmDataMfi::getZrExtEnclList retCode = -1 for a size of %u", size);
        return -1;
    }
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[total]());
    DcmdMfiDpParams second(ZR_DCMD_ENCL_GET_LIST, 1, 0, 0, buffer.get(), static_cast<uint32_t>(total),
                           static_cast<uint32_t>(total), 0, 0);
    rc = controller->execute(&second);
    debugLog(3, "Exiting RmDataMfi::getZrExtEnclList retCode = %d", rc);
    if (rc != 0)
        return rc;
    // Readers walk the list by its own size: never past what was read.
    uint32_t answered = 0;
    std::memcpy(&answered, buffer.get(), sizeof answered);
    if (answered > size)
        std::memcpy(buffer.get(), &size, sizeof size);
    extEnclList_.assign(buffer.get(), buffer.get() + total);
    *list = buffer.release();
    return 0;
}
