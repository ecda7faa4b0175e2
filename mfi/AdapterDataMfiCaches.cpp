// Preserved cache, SSD caching and the configured SSD-cache size: the
// preserved-cache bit maps and their discard, the SSD-cache associations of
// a cache drive, the force flush and its status.
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "mfi/MfiData.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrLists.h"

namespace {

// The second read of the associations takes 16 bytes per id.
constexpr uint32_t kSscListBytesPerId = 16;

}  // namespace

int AdapterDataMfi::showSSCDFlush(json::Array& rows)
{
    debugLog(3, "Entering AdapterDataMfi::showSSCDFlush");
    ZR_SSC_FLUSH_STATUS status{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_SSC_FLUSH_STATUS, DcmdMailbox::zero(), &status, sizeof status,
                      sizeof status);
    if (rc == 0) {
        json::Object row;
        row["ForceFlushCount"] = json::Signed(static_cast<int32_t>(status.forceFlushCount));
        row["CurrentDirtyWindows"] = json::Signed(static_cast<int32_t>(status.currentDirtyWindows));
        rows.Insert(row);
    }
    return rc;
}

int AdapterDataMfi::preservedCacheBits(const char* name, uint8_t* bits, uint32_t size)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    if (!bits)
        return -1;
    return sendDcmd(controller, ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, DcmdMailbox::byte0(1), bits, size, size);
}

int AdapterDataMfi::getPreservedCacheVDBits(uint8_t* bits)
{
    return preservedCacheBits("getPreservedCacheVDBits", bits, ZR_PRESERVED_CACHE_BITS_SIZE);
}

int AdapterDataMfi::getPreservedCacheVDBitsExt(uint8_t* bits)
{
    return preservedCacheBits("getPreservedCacheVDBitsExt", bits, ZR_PRESERVED_CACHE_BITS_EXT_SIZE);
}

int AdapterDataMfi::clearPreservedCacheData(uint8_t targetId)
{
    debugLog(3, "Entering AdapterDataMfi::clearPreservedCacheData");
    DcmdMailbox mailbox;
    mailbox.set8(0, targetId).set8(1, 1).set8(2, 1);
    return sendDcmd(controller, ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, mailbox, nullptr, 0);
}

// The count sizes the second read, so it is checked first; the list handed
// out never counts more ids than its bytes hold.
int AdapterDataMfi::getSscdTargetIds(ZR_LD_TARGET_ID_LIST** list, uint8_t targetId)
{
    debugLog(3, "Entering AdapterDataMfi::getSscdTargetIds");
    if (!list)
        return -1;
    DcmdMailbox mailbox;
    mailbox.set8(0, targetId).set8(4, 1);
    ZR_LD_TARGET_ID_LIST first{};
    int rc = sendDcmd(controller, ZR_DCMD_LD_GET_SSC_TARGET_IDS, mailbox, &first, sizeof first, sizeof first);
    if (rc != 0)
        return rc;
    if (first.count == 0) {
        auto* copy = new uint8_t[sizeof first];
        std::memcpy(copy, &first, sizeof first);
        *list = reinterpret_cast<ZR_LD_TARGET_ID_LIST*>(copy);
        return 0;
    }
    if (first.count > kZrMaxTargetIds) {
        debugLog(2, "AdapterDataMfi::getSscdTargetIds count %u is more than there are target ids",
                 first.count);
        return -1;
    }
    uint32_t size = first.count * kSscListBytesPerId;
    auto bytes = std::make_unique<uint8_t[]>(size);
    std::memset(bytes.get(), 0, size);
    rc = sendDcmd(controller, ZR_DCMD_LD_GET_SSC_TARGET_IDS, mailbox, bytes.get(), size, size);
    if (rc != 0)
        return rc;
    uint32_t count = 0;
    std::memcpy(&count, bytes.get() + offsetof(ZR_LD_TARGET_ID_LIST, count), sizeof count);
    if (count > size - kZrTargetIdListHeaderSize) {
        debugLog(2, "AdapterDataMfi::getSscdTargetIds answer counts %u ids in %u bytes", count, size);
        return -1;
    }
    *list = reinterpret_cast<ZR_LD_TARGET_ID_LIST*>(bytes.release());
    return 0;
}

int AdapterDataMfi::setSscdTargetIds(ZR_LD_TARGET_ID_LIST* list)
{
    debugLog(3, "Entering AdapterDataMfi::setSscdTargetIds");
    if (!list)
        return -1;
    // The list's own size names what is sent; it must hold its ids.
    uint32_t size = list->size;
    if (list->count > kZrMaxTargetIds || size < kZrTargetIdListHeaderSize + list->count)
        return -1;
    return sendDcmd(controller, ZR_DCMD_LD_SET_SSC_TARGET_IDS, DcmdMailbox::byte0(ZR_SSC_TARGET_IDS_ALL),
                    list, size, size);
}

int AdapterDataMfi::sscForceFlush(bool flag, uint8_t value)
{
    debugLog(3, "Entering AdapterDataMfi::sscForceFlush");
    DcmdMailbox mailbox;
    mailbox.set8(0, flag ? ZR_SSC_FLUSH_FORCE : ZR_SSC_FLUSH_FORCE_OFF).set8(1, value);
    return sendDcmd(controller, ZR_DCMD_CTRL_CACHE_FLUSH, mailbox, nullptr, 0);
}

int AdapterDataMfi::getCurrentConfigSSCSize(uint64_t* size)
{
    debugLog(3, "Entering AdapterDataMfi::getCurrentConfigSSCSize");
    if (!size)
        return -1;
    *size = 0;
    // The configuration the command holds already answers it.
    MfiData* data = controller ? MfiData::getInstance(controller) : nullptr;
    ZR_CONFIG_DATA* held = nullptr;
    if (data && data->getZrCfgDataLength() >= kZrConfigHeaderSize && data->getZrCfgData(&held, 0) == 0 &&
        held) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(held);
        std::memcpy(size, bytes + offsetof(ZR_CONFIG_DATA, sscSize), sizeof *size);
        return 0;
    }
    uint8_t config[kZrConfigReadSize] = {};
    int rc =
        sendDcmd(controller, ZR_DCMD_CFG_READ, DcmdMailbox::byte0(1), config, sizeof config, sizeof config);
    if (rc == 0)
        std::memcpy(size, config + offsetof(ZR_CONFIG_DATA, sscSize), sizeof *size);
    return rc;
}
