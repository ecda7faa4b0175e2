// The whole configuration at once: clearing it, saving it to a file with
// the controller properties and the SSD-cache associations, and restoring
// such a file. A restore checks the whole file and matches every drive it
// names before it spins up a drive or sends a change.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ArrayList.h"
#include "base/FileIO.h"
#include "mfi/ConfigView.h"
#include "mfi/MfiData.h"
#include "mfi/RmDataMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "mfi/SavedConfigFile.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/ExpLd.h"

namespace {

// Far beyond any configuration: a larger file is not read.
constexpr uint64_t kMaxSavedConfigLength = 16 * 1024 * 1024;

uint32_t countOf(const std::vector<uint8_t>& list)
{
    uint32_t count = 0;
    if (list.size() >= offsetof(ZR_LD_TARGET_ID_LIST, count) + sizeof count)
        std::memcpy(&count, list.data() + offsetof(ZR_LD_TARGET_ID_LIST, count), sizeof count);
    return count;
}

uint32_t ownSizeOf(const std::vector<uint8_t>& list)
{
    uint32_t size = 0;
    if (list.size() >= sizeof size)
        std::memcpy(&size, list.data(), sizeof size);
    return size;
}

// The whole file, or false when it cannot be read or is far too long.
bool readWhole(const char* path, std::vector<uint8_t>& bytes)
{
    return FileIO::readInputFile(path, kMaxSavedConfigLength, &bytes) == kInputRead;
}

PhysicalDevice* drivePresent(ArrayList<PhysicalDevice*>* pds, uint16_t deviceId)
{
    for (uint32_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(static_cast<uint16_t>(i));
        uint16_t id = ZR_DEVICE_ID_NONE;
        if (pd && pd->getDeviceId(&id) == 0 && id == deviceId)
            return pd;
    }
    return nullptr;
}

// An array entry of the file and the drive that answers it now.
struct MatchedEntry {
    uint32_t array;
    uint32_t row;
    PhysicalDevice* pd;
};

}  // namespace

int RmDataMfi::clearConfiguration(uint8_t force)
{
    RmDataTrace trace("clearConfiguration");
    if (!controller)
        return -1;
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    getSscdTargetIdsList(&list, 0);
    bool listed = false;
    if (list) {
        uint32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const uint8_t*>(list) + offsetof(ZR_LD_TARGET_ID_LIST, count),
                    sizeof count);
        listed = count != 0;
        deleteTargetIdList(list);
    }
    // Asked first; a refusal is reported, the clear still goes.
    int refused = 0;
    if (!listed || force != 0) {
        ExpLd* exposure = HlExpLd::getInstance();
        if (exposure && exposure->checkConfigChange(controller, 0, EXPLD_CHANGE_CLEAR) != 0)
            refused = -2;
    }
    DcmdMfiDpParams clear(ZR_DCMD_CFG_CLEAR, force == 1 ? 1u : 0u, 0, 0, nullptr, 0, 0, 0, 0);
    int rc = controller->execute(&clear);
    if (rc != 0)
        return rc;
    return refused;
}

int RmDataMfi::saveConfiguration(const char* path)
{
    RmDataTrace trace("saveConfiguration");
    if (!path || !controller || !mfiData)
        return -1;
    // Opened before the reads, so that a name that cannot be made sends none.
    FileIO* io = FileIO::getInstance();
    FileHandle* out = io->openReplacing(path);
    if (!out)
        return -1;
    std::vector<uint8_t> file;
    auto build = [&]() -> int {
        ZR_CONFIG_DATA* record = nullptr;
        uint32_t length = 0;
        int rc = readConfig(0, &record, &length);
        if (rc != 0)
            return rc;
        uint32_t configSize = record->size;
        if (configSize < kZrConfigHeaderSize || configSize > length) {
            debugLog(2, "RmDataMfi::saveConfiguration record size %u, %u bytes read", configSize, length);
            return -1;
        }
        uint8_t properties[kZrSavedConfigPropertiesSize] = {};
        DcmdMfiDpParams read(ZR_DCMD_CTRL_GET_PROPERTIES, 0, 0, 0, properties, sizeof properties, 0, 0, 0);
        rc = controller->execute(&read);
        if (rc != 0)
            return rc;
        std::vector<uint8_t> list;
        uint32_t listSize = 0;
        if (mfiData->getSscdTargetIdsList(ZR_SSC_TARGET_IDS_ALL, list) == 0)
            listSize = std::min<uint32_t>(ownSizeOf(list), static_cast<uint32_t>(list.size()));
        file = SavedConfigFile::build(reinterpret_cast<const uint8_t*>(record), configSize, properties,
                                      list.data(), listSize);
        return 0;
    };
    int rc = build();
    if (rc == 0 && io->write(file.data(), static_cast<uint32_t>(file.size()), 1, out) != 1)
        rc = -1;
    if (rc != 0) {
        io->close(out);
        return rc;
    }
    return io->commitReplacing(out) == 0 ? 0 : -1;
}

int RmDataMfi::restoreConfiguration(const char* path)
{
    RmDataTrace trace("restoreConfiguration");
    std::vector<uint8_t> bytes;
    SavedConfigFile saved;
    if (!controller || !readWhole(path, bytes) || saved.parse(bytes) != 0)
        return -1;

    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    manager->initialize();
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    // The array form must be this controller's, and every section, count
    // and span must lie inside the record.
    auto configSize = static_cast<uint32_t>(saved.config.size());
    ConfigView view(saved.config.data(), configSize, adapter->isSupportZrArrayExt());
    if (!view.valid())
        return -1;

    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (getPdList(&pds) != 0 || !pds)
        return -1;
    auto finish = [&](int status) {
        deleteWithElements(pds);
        return status;
    };
    // Every drive the file names must be here before anything is done.
    std::vector<MatchedEntry> entries;
    for (uint32_t a = 0; a < view.arrayCount(); ++a)
        for (uint32_t k = 0; k < view.driveCount(a); ++k) {
            uint16_t id = view.driveDeviceId(a, k);
            if (id == ZR_DEVICE_ID_NONE)
                continue;
            PhysicalDevice* pd = drivePresent(pds, id);
            if (!pd) {
                debugLog(2, "RmDataMfi::restoreConfiguration drive %u of array %u is not present", id, a);
                return finish(-1);
            }
            entries.push_back({a, k, pd});
        }
    std::vector<PhysicalDevice*> spares;
    for (uint32_t s = 0; s < view.spareCount(); ++s) {
        PhysicalDevice* pd = drivePresent(pds, view.spare(s)->deviceId);
        if (!pd) {
            debugLog(2, "RmDataMfi::restoreConfiguration spare %u is not present", view.spare(s)->deviceId);
            return finish(-1);
        }
        spares.push_back(pd);
    }

    for (const MatchedEntry& e : entries) {
        int rc = e.pd->spinUp();
        if (rc != 0)
            return finish(rc);
    }
    for (const MatchedEntry& e : entries) {
        uint16_t seqNum = 0;
        if (e.pd->getSeqNum(&seqNum) != 0)
            return finish(-1);
        view.setDriveSeqNum(e.array, e.row, seqNum);
    }
    for (uint32_t k = 0; k < view.ldCount(); ++k)
        view.ld(k)->properties.ldRef.seqNum = 0;
    for (uint32_t s = 0; s < view.spareCount(); ++s) {
        uint16_t seqNum = 0;
        if (spares[s]->getSeqNum(&seqNum) != 0)
            return finish(-1);
        view.spare(s)->seqNum = seqNum;
    }
    deleteWithElements(pds);

    DcmdMfiDpParams add(ZR_DCMD_CFG_ADD, 0, 0, 0, saved.config.data(), configSize, configSize, 0, 0);
    int rc = controller->execute(&add);
    if (rc != 0)
        return rc;
    ExpLd* exposure = HlExpLd::getInstance();
    if (exposure && exposure->checkConfigChange(controller, 0, EXPLD_CHANGE_COMMIT) != 0)
        return -2;

    uint16_t propertiesSeqNum = 0;
    adapter->getseqNum(&propertiesSeqNum);
    std::memcpy(saved.properties.data(), &propertiesSeqNum, sizeof propertiesSeqNum);
    DcmdMfiDpParams write(ZR_DCMD_CTRL_SET_PROPERTIES, 0, 0, 0, saved.properties.data(),
                          static_cast<uint32_t>(saved.properties.size()), 0, 0, 0);
    rc = controller->execute(&write);
    if (!saved.list.empty() && countOf(saved.list) != 0) {
        // With its own size, so that no association is cut; never past
        // what the file holds.
        auto length = static_cast<uint32_t>(std::min<size_t>(ownSizeOf(saved.list), saved.list.size()));
        DcmdMfiDpParams associate(ZR_DCMD_LD_SET_SSC_TARGET_IDS, ZR_SSC_TARGET_IDS_ALL, 0, 0,
                                  saved.list.data(), static_cast<uint32_t>(saved.list.size()), length, 0, 0);
        rc = controller->execute(&associate);
    }
    return rc;
}
