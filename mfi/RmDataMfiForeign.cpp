// Foreign configurations: their count, the model graph of one or all of
// them, their import and their clearing, and the foreign drives that belong
// to no foreign array.
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/ConfigView.h"
#include "mfi/DcmdRequest.h"
#include "mfi/RmDataMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "model/Array.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "records/mfi/ZrConfig.h"
#include "transport/ExpLd.h"

namespace {

// No controller describes a configuration anywhere near this large; a
// header that claims more is not believed.
constexpr uint64_t kMaxForeignRecord = 16u << 20;

// The whole record's length from the head's counts and record sizes; 0 when
// the sizes are not those of any record form.
uint64_t foreignRecordLength(const ZR_CONFIG_DATA& head)
{
    if (head.arrayCount && head.arraySize != sizeof(ZR_ARRAY) && head.arraySize != sizeof(ZR_ARRAY_EXT))
        return 0;
    if ((head.logDrvCount && head.logDrvSize != sizeof(ZR_LD_CONFIG)) ||
        (head.sparesCount && head.sparesSize != sizeof(ZR_SPARE)))
        return 0;
    return kZrConfigHeaderSize + uint64_t{head.arrayCount} * head.arraySize +
           uint64_t{head.logDrvCount} * head.logDrvSize + uint64_t{head.sparesCount} * head.sparesSize;
}

}  // namespace

int RmDataMfi::getFrnCfgCount(uint8_t* status)
{
    RmDataTrace trace("getFrnCfgCount");
    uint8_t answer[ZR_FOREIGN_SCAN_SIZE] = {};
    int rc = sendDcmd(controller, ZR_DCMD_CFG_FOREIGN_SCAN, DcmdMailbox::zero(), answer, sizeof answer);
    // The whole status decides: a failure whose low byte is 0 is no count.
    if (status)
        *status = static_cast<uint8_t>(rc == 0 ? 0 : (rc & 0xFF) != 0 ? rc & 0xFF : 0xFF);
    if (rc != 0)
        return -1;
    uint32_t count = 0;
    std::memcpy(&count, answer, sizeof count);
    return static_cast<int>(count);
}

int RmDataMfi::getFrnRmCfg(RmCfg** out, uint8_t index, uint8_t mode)
{
    RmDataTrace trace("getFrnRmCfg");
    bool extended = false;
    if (!out || arrayLayout(&extended) != 0)
        return -1;
    uint32_t opcode = mode ? ZR_DCMD_CFG_FOREIGN_READ_AFTER_IMPORT : ZR_DCMD_CFG_FOREIGN_READ;
    uint8_t head[ZR_FOREIGN_READ_HEAD_SIZE] = {};
    int rc = sendDcmd(controller, opcode, DcmdMailbox::byte0(index), head, sizeof head);
    if (rc != 0)
        return rc;
    ZR_CONFIG_DATA header;
    std::memcpy(&header, head, sizeof header);
    uint64_t length = foreignRecordLength(header);
    if (length < kZrConfigHeaderSize || length > kMaxForeignRecord) {
        debugLog(2,
                 "RmDataMfi::getFrnRmCfg foreign record header refused (%u arrays of %u, %u LDs of %u, %u "
                 "spares of %u)",
                 header.arrayCount, header.arraySize, header.logDrvCount, header.logDrvSize,
                 header.sparesCount, header.sparesSize);
        return -1;
    }
    auto size = static_cast<uint32_t>(length);
    std::unique_ptr<uint8_t[]> record(new uint8_t[size]);
    std::memset(record.get(), 0, size);
    rc = sendDcmd(controller, opcode, DcmdMailbox::byte0(index), record.get(), size, size);
    if (rc != 0)
        return rc;
    // The second answer's counts are walked only as far as its buffer goes.
    RmCfg* cfg = nullptr;
    rc = createRmCfg(reinterpret_cast<ZR_CONFIG_DATA*>(record.get()), size, &cfg, 1);
    if (rc != 0 || !cfg) {
        delete cfg;
        return rc != 0 ? rc : -1;
    }
    cfg->setForeign(1);
    cfg->setConfigData(record.release());
    *out = cfg;
    return 0;
}

int RmDataMfi::importFrnCfg(uint8_t index)
{
    RmDataTrace trace("importFrnCfg");
    int rc = sendDcmd(controller, ZR_DCMD_CFG_FOREIGN_IMPORT, DcmdMailbox::byte0(index), nullptr, 0);
    if (rc != 0)
        return rc;
    // Imported already; only the drives' exposure to the host failed.
    if (HlExpLd::getInstance()->checkConfigChange(controller, 0, 0) != 0)
        return -2;
    return 0;
}

int RmDataMfi::clearFrnCfg(uint8_t index)
{
    RmDataTrace trace("clearFrnCfg");
    if (index != ZR_FOREIGN_ALL && static_cast<int>(index) >= getFrnCfgCount(nullptr))
        return -1;
    return sendDcmd(controller, ZR_DCMD_CFG_FOREIGN_CLEAR, DcmdMailbox::byte0(index), nullptr, 0);
}

int RmDataMfi::getOrphanPdList(ArrayList<PhysicalDevice*>* list)
{
    debugLog(3, "Enetring RmDataMfi::getOrphanPdList");
    if (!list)
        return -1;
    if (!pdListPtr_ || pdListPtr_->getCount() == 0) {
        deletePdCache();
        if (getPdList(&pdListPtr_) != 0 || !pdListPtr_ || pdListPtr_->getCount() == 0)
            return -1;
    }
    RmCfg* cfg = nullptr;
    int rc = getFrnRmCfg(&cfg, ZR_FOREIGN_ALL, 1);
    if (rc != 0)
        return rc;
    std::unique_ptr<RmCfg> graph(cfg);
    ArrayList<Array*>* arrays = graph->getArrayList();
    ArrayList<PhysicalDevice*>* cache = pdListPtr_;
    for (uint32_t i = 0; arrays && i < cache->getCount(); ++i) {
        PhysicalDevice* pd = cache->get(static_cast<uint16_t>(i));
        if (!pd || !pd->isForeign() || !pd->isForeignSupported())
            continue;
        uint16_t id = 0;
        bool inArray = false;
        for (uint32_t a = 0; !inArray && a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* members = nullptr;
            Array* array = arrays->get(static_cast<uint16_t>(a));
            if (!array || array->getPdList(&members) != 0 || !members || pd->getDeviceId(&id) != 0)
                continue;
            for (uint32_t m = 0; m < members->getCount(); ++m) {
                uint16_t other = 0;
                PhysicalDevice* member = members->get(static_cast<uint16_t>(m));
                if (member && member->getDeviceId(&other) == 0 && other == id) {
                    inArray = true;
                    break;
                }
            }
        }
        if (!inArray)
            list->add(pd);
    }
    return 0;
}
