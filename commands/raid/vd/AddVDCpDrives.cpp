// The drive lists of an add-virtual-drive command, one per array in typed
// order (laid out by the controller for enhanced RAID 1E), and the check of
// a typed size against the smallest virtual drive.
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnConfiguredVd.h"
#include "records/mfi/ZrSpanList.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"

namespace {

constexpr int kAllDrives = cur::TOKEN_OBJ_ALL;

bool isShielded(uint16_t state) { return state == 128 || state == 130 || state == 144; }

// The controller's span layout of the drives for an enhanced RAID 1E: the
// new lists, or a status.
int spanLayout(Adapter* adapter, const std::vector<PhysicalDevice*>& drives, AddVDCp::PdLists** out)
{
    auto j = static_cast<uint32_t>(drives.size());
    std::vector<uint8_t> record(zrSpanListSize(j), 0);
    uint32_t size = zrSpanListSize(j), listSize = zrSpanDeviceListSize(j);
    std::memcpy(record.data() + offsetof(ZR_LD_SPAN_LIST, size), &size, sizeof size);
    std::memcpy(record.data() + offsetof(ZR_LD_SPAN_LIST, pdDeviceList.size), &listSize, sizeof listSize);
    std::memcpy(record.data() + offsetof(ZR_LD_SPAN_LIST, pdDeviceList.count), &j, sizeof j);
    for (uint32_t i = 0; i < j; ++i) {
        uint16_t id = 0;
        drives[i]->getDeviceId(&id);
        std::memcpy(record.data() + kZrSpanListHeaderSize + 2 * i, &id, sizeof id);
    }
    int rc = adapter->getLDSpanList(record.data());
    if (rc != 0)
        return rc;
    return AddVDCp::spansOfLayout(record, drives, out);
}

}  // namespace

int AddVDCp::spansOfLayout(const std::vector<uint8_t>& record, const std::vector<PhysicalDevice*>& drives,
                           PdLists** out)
{
    auto j = static_cast<uint32_t>(drives.size());
    if (record.size() < zrSpanListSize(j))
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint32_t spans = 0;
    std::memcpy(&spans, record.data() + offsetof(ZR_LD_SPAN_LIST, spanCount), sizeof spans);
    // The answer must name as many drives as were sent, in at most 8 spans,
    // and only those drives.
    uint32_t named = 0;
    for (uint32_t s = 0; s < spans && s < ZR_SPAN_LIST_MAX_SPANS; ++s)
        named += record[offsetof(ZR_LD_SPAN_LIST, drivesPerSpan) + s];
    if (spans > ZR_SPAN_LIST_MAX_SPANS || named != j) {
        debugLog(2, "AddVDCp: the span layout names %u spans of %u drives for %u drives", spans, named, j);
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
    auto* lists = new AddVDCp::PdLists(4);
    uint32_t index = 0;
    for (uint32_t s = 0; s < spans; ++s) {
        auto* list = new ArrayList<PhysicalDevice*>(4);
        lists->add(list);
        for (uint8_t k = 0; k < record[offsetof(ZR_LD_SPAN_LIST, drivesPerSpan) + s]; ++k, ++index) {
            uint16_t id = 0;
            std::memcpy(&id, record.data() + kZrSpanListHeaderSize + 2 * index, sizeof id);
            PhysicalDevice* found = nullptr;
            for (PhysicalDevice* pd : drives) {
                uint16_t other = 0;
                pd->getDeviceId(&other);
                debugLog(4, "deviceId is %d ldSpanList->pdDeviceList.deviceId[index] is %d", other, id);
                if (other == id)
                    found = pd;
            }
            if (!found) {
                debugLog(2, "AddVDCp: the span layout names device %d, which was not sent", id);
                for (uint16_t i = 0; i < lists->getCount(); ++i)
                    delete lists->get(i);
                delete lists;
                return ZR_STATUS_INVALID_ARGUMENTS;
            }
            list->add(found);
        }
    }
    *out = lists;
    return 0;
}

int AddVDCp::createUserPdList(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::createUserPdList");
    KeyValueListHandle options(cmd);
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (manager)
        manager->getAdapter(&adapter);
    debugLog(4, "Cleaning up the existing UserPdList");
    deleteUserPdLists();
    allSSDs = 0;
    anySSD = 0;
    if (options.countKey(cur::TOKEN_DG) == 0 || !manager)
        return -1;

    userPdListListPtr_ = new PdLists(4);
    int j = 0;
    for (int k = 0; k < dgCount; ++k) {
        auto* list = new ArrayList<PhysicalDevice*>(4);
        int n = pdPerArray;
        if (keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_PD)) == kAllDrives) {
            delete list;
            return fail(-1, Resource::getInstance()->getString(kMsgNoAutoDriveSelection));
        }
        int ssd = 0;
        for (int m = 0; m < n; ++m) {
            KeyValue* slotValue = options.getKeyValue(cur::TOKEN_OBJ_PD, j);
            KeyValue* enclValue = options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, j);
            if (!slotValue || !enclValue)
                break;
            auto slot = static_cast<uint8_t>(keyValueToNumber(slotValue));
            auto enclosure = static_cast<uint16_t>(keyValueToNumber(enclValue));
            debugLog(4, "EnclDevId is %d and Slot number is %d", enclosure, slot);
            EnclSlotId address(enclosure, slot);
            PhysicalDevice* pd = manager->getPd(&address);
            if (!pd)
                break;
            uint8_t media = 0;
            if (pd->getPhyDeviceType(&media) == 0 && media == 1)
                ++ssd;
            uint16_t state = 0;
            pd->getFwState(&state);
            debugLog(4, "PD FW state is %d", state);
            if (isShielded(state)) {
                delete list;
                return fail(-1, Resource::getInstance()->getString(kMsgSomeDrivesUnusable));
            }
            list->add(pd);
            ++j;
        }
        if (static_cast<int>(list->getCount()) != n) {
            debugLog(2, "Mismatch between user given drive count %d and valid drive count %d",
                     list->getCount(), n);
            delete list;
            return ZR_STATUS_NO_SUCH_DEVICE;
        }
        anySSD = anySSD || ssd != 0 ? 1 : 0;
        allSSDs = ssd == n ? 1 : 0;
        userPdListListPtr_->add(list);
    }
    debugLog(4, "Values of anySSD is %d allSSDs is %d", anySSD, allSSDs);
    if ((raidLevel != 1 && raidLevel != 32) || j < 3)
        return 0;

    uint8_t r1e = 0;
    int e = adapter ? adapter->isEnhancedRaid1Esupported(&r1e) : -1;
    debugLog(4, "Values of isEnhRaid1ESupported is %d retCode is %d", r1e, e);
    if (e != 0 || r1e == 0)
        return 0;
    pdPerArray = j;
    dgCount = 1;
    std::vector<PhysicalDevice*> flat;
    for (uint16_t k = 0; k < userPdListListPtr_->getCount(); ++k)
        for (uint16_t m = 0; m < userPdListListPtr_->get(k)->getCount(); ++m)
            flat.push_back(userPdListListPtr_->get(k)->get(m));
    PdLists* laidOut = nullptr;
    e = spanLayout(adapter, flat, &laidOut);
    if (e != 0)
        return e;
    debugLog(4, "Deleting the userPdListListPtr_");
    deleteUserPdLists();
    userPdListListPtr_ = laidOut;
    raidLevel = 1;
    return 0;
}

int AddVDCp::validateUserGivenSize(CpController* controller, CmdObject*, uint64_t size, uint32_t drives,
                                   bool remaining)
{
    debugLog(3, "Enter AddVDCp::validateUserGivenSize, input userGivenSizeInBlock: %lld, numDrives: %d",
             static_cast<long long>(size), drives);
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    int rc = manager ? manager->getAdapter(&adapter) : -1;
    if (rc != 0) {
        debugLog(3, "Exit validateUserGivenSize as getAdapter returned %d", rc);
        return fail(-1, "");
    }
    if (!adapter) {
        debugLog(3, "Exit validateUserGivenSize as ptrAdp is NULL");
        return fail(-1, "");
    }
    uint8_t largest = 0;
    rc = adapter->getMaxStrpSz(&largest);
    if (rc != 0) {
        debugLog(3, "Exit validateUserGivenSize as getMaxStrpSz returned %d", rc);
        return fail(-1, "");
    }
    uint64_t sizeKB = remaining ? size : size / 2;
    debugLog(4, "sizeInKB = %lld, numDrives = %d", static_cast<long long>(sizeKB), drives);
    if (UnConfiguredVd::isGreaterThanMinVdSize(sizeKB, drives, raidLevel, largest,
                                               static_cast<uint8_t>(dgCount)) != 0) {
        std::string term = Resource::getInstance()->getWord(Resource::kVdObj);
        std::string text = "Operation add " + term + " failed due to invalid " + term + " size";
        debugLog(3, "Exit AddVDCp::validateUserGivenSize %s", text.c_str());
        return fail(-1, text);
    }
    debugLog(3, "Exit validateUserGivenSize return value %d", 0);
    return 0;
}
