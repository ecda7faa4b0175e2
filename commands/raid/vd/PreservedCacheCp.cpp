#include "commands/raid/vd/PreservedCacheCp.h"

#include <cstdio>
#include <cstring>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrConfig.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(PreservedCacheCp);

namespace {

constexpr uint8_t kEpdPersonality = 5;

VirtualDisk* vdOfTarget(ArrayList<VirtualDisk*>* vds, uint32_t targetId)
{
    for (uint16_t i = 0; vds && i < vds->getCount(); ++i) {
        auto* id = vds->get(i) ? static_cast<VdId*>(vds->get(i)->getId()) : nullptr;
        if (id && static_cast<uint8_t>(id->getTargetId()) == targetId)
            return vds->get(i);
    }
    return nullptr;
}

const char* stateText(uint8_t state)
{
    switch (state) {
    case 0:
        return "Offline";
    case 1:
        return "Partially Degraded";
    case 2:
        return "Degraded";
    default:
        return "Optimal";
    }
}

bool blocked(VirtualDisk* vd)
{
    uint8_t policy = 0;
    uint8_t status = 0;
    vd->getCurrentAccessPolicy(&policy);
    vd->getAccessPolicyStatus(&status);
    debugLog(4,
             "PreservedCacheCp::process processing delete for CurrentAccessPolicy=%d, AcessPolicyStatus=%d",
             policy, status);
    return policy == ZR_LD_ACCESS_BLOCKED || status == ZR_LD_ACCESS_STATUS_BLOCKED;
}

}  // namespace

CommandProcessor* PreservedCacheCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<PreservedCacheCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* PreservedCacheCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_PRESERVED_CACHE});
}

void PreservedCacheCp::setBitmaps(uint64_t bits, const uint8_t* extendedBits, bool isExtended)
{
    bitmap = bits;
    if (extendedBits)
        std::memcpy(extendedBitmap, extendedBits, sizeof extendedBitmap);
    extended = isExtended;
}

int PreservedCacheCp::getPrsrvdCacheBitmap(Adapter* adapter)
{
    debugLog(3, "Entering PreservedCacheCp::getPrsrvdCacheBitmap");
    if (adapter->isLDExtensionSupported()) {
        debugLog(4, " PreservedCacheCp::getPrsrvdCacheBitmap procesing the ld bitmap extension");
        extended = true;
        return adapter->getPreservedCacheVDBitsExt(extendedBitmap);
    }
    extended = false;
    uint8_t bytes[8] = {};
    int rc = adapter->getPreservedCacheVDBits(bytes);
    std::memcpy(&bitmap, bytes, sizeof bitmap);
    return rc;
}

bool PreservedCacheCp::isPrsrvdCacheEmpty() const
{
    debugLog(3, "Entering PreservedCacheCp::isPrsrvdCacheEmpty");
    if (!extended)
        return bitmap == 0;
    for (uint8_t byte : extendedBitmap)
        if (byte != 0)
            return false;
    return true;
}

bool PreservedCacheCp::isLDinBitMap(uint32_t targetId) const
{
    debugLog(3, "Entering PreservedCacheCp::isLDinBitMap processing for ldid=%d", targetId);
    if (extended)
        return targetId < 256 && (extendedBitmap[targetId / 8] >> (targetId % 8) & 1) != 0;
    return targetId < 64 && (bitmap >> targetId & 1) != 0;
}

void PreservedCacheCp::failRow(uint8_t targetId, int code, const std::string& message)
{
    json::Object row;
    addCtrlObjStatusRow(static_cast<uint8_t>(getControllerNumber()), targetId, code, message, row,
                        kObjectMemberVd);
    detailedStatus->Insert(row);
    failedAny = true;
}

int PreservedCacheCp::show(Adapter* adapter, ArrayList<VirtualDisk*>* vds)
{
    bool epd = false;
    uint8_t personality = 0;
    if (adapter->getsupportPersonalityChange(&personality) == 0 && personality == 1) {
        ZR_AUTO_CONFIG_PARAMS params{};
        if (adapter->getAutoConfigParam(reinterpret_cast<uint8_t*>(&params), 0, 0, 0) == 0)
            epd = params.behaviour == kEpdPersonality;
    }
    debugLog(4, "PreservedCacheCp::process isEPD=%d subtoken=%d", epd, cur::TOKEN_SHOW);
    uint8_t writeBack = 0;
    adapter->isSSCWriteBackEnabled(&writeBack);
    std::string key = epd ? "VD/EPD" : vdWord;
    for (uint32_t t = 0; t < 256; ++t) {
        if (!isLDinBitMap(t))
            continue;
        debugLog(4, "PreservedCacheCp::process preserved cache present for ld=%d", t);
        json::Object row;
        row[key] = json::Signed(t);
        VirtualDisk* vd = vdOfTarget(vds, t);
        if (vd) {
            uint64_t size = 0;
            uint16_t bs = 0;
            uint8_t state = 0;
            vd->getVdDataSize(&size);
            vd->getBlockSizeOfVd(&bs);
            vd->getState(&state);
            uint64_t kb = bs == 0 || bs == 512 ? size / 2 : static_cast<uint64_t>(bs / 1024) * size;
            std::string text;
            if (commandSettings().ctrlMode3)
                formatSizeKiB(kb, text);
            else
                formatSizeKB(kb, text);
            debugLog(4, "PreservedCacheCp::process ld=%d state=%d size=%s", t, state, text.c_str());
            row["Size"] = json::String(text);
            row["State"] = json::String(writeBack ? stateText(state) : "Offline");
        } else {
            row["Size"] = json::String("-");
            row["State"] = json::String("Missing");
        }
        responseArray->Insert(row);
    }
    if (commandSettings().ctrlMode3) {
        (*responseData)["VD Status"] = *responseArray;
        (*responseData)["Legacy Message"] = json::String(getLegendText());
    }
    handleOuput(0, "");
    return 0;
}

// Every selected id is tried; the block is printed once at the end, Failure
// when any id failed, so a later failure never hides behind an earlier
// success.
int PreservedCacheCp::remove(KeyValueListHandle& options)
{
    RaidManager* manager = rootRaidManager;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds) {
        handleOuput(-1, "Show Vd failed");
        return -1;
    }
    manager->sortVdList(vds);
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_VD);
    bool allIds = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    uint32_t n = allIds ? 256 : static_cast<uint32_t>(options.countKey(cur::TOKEN_OBJ_VD));
    bool force = options.countKey(cur::TOKEN_FORCE) > 0;
    int result = 0;
    std::string lastSuccess;
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t given =
            allIds ? k : keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_VD, static_cast<int>(k)));
        auto t = static_cast<uint8_t>(given);
        if (!isLDinBitMap(given)) {
            if (!allIds)
                failRow(t, -1, vdDetWord + " doesn't have Preserved Cache Data.");
            continue;
        }
        debugLog(4, "PreservedCacheCp::process processing delete for ld=%d ", t);
        VirtualDisk* vd = vdOfTarget(vds, t);
        if (vd) {
            uint8_t policy = 0;
            uint8_t status = 0;
            vd->getCurrentAccessPolicy(&policy);
            vd->getAccessPolicyStatus(&status);
            if (policy == ZR_LD_ACCESS_BLOCKED && status == ZR_LD_ACCESS_STATUS_BLOCKED) {
                result = vd->setRemoveBlockedAccess(allIds ? 1 : 0);
                if (result != 0) {
                    failRow(t, -1, "Remove Blocked access failed");
                    continue;
                }
                vd->fetchLdProperties();
            }
        }
        if (vd && blocked(vd)) {
            failRow(t, -1, "Remove Blocked access failed");
            continue;
        }
        Adapter* adapter = nullptr;
        manager->getAdapter(&adapter);
        result = adapter->clearPreservedCacheData(t);
        if (result != 0) {
            failRow(t, -1, vdDetWord + " preserved Cache Data Not Cleared.");
            continue;
        }
        lastSuccess = vdDetWord + " preserved Cache Data Cleared.";
        if (!vd || !force)
            continue;
        uint8_t state = 0;
        vd->getState(&state);
        debugLog(4, "PreservedCacheCp::process processing delete for clearPrsrvdCache=%d, VdState=%d", 1,
                 state);
        if (state != 0)
            continue;
        int s = manager->deleteVd(vd, vd->isVdSSCD() ? 1 : 0, 0, 0);
        if (s != 0)
            failRow(t, s, "Deletion of offline " + vdWord + " failed.");
        else
            lastSuccess = "Preserved cache data cleared and offline " + vdWord + " deleted.";
    }
    if (failedAny && commandSettings().ctrlMode3)
        (*responseData)["Legacy Message"] = json::String(getLegendText());
    handleOuput(failedAny ? 1 : 0, failedAny ? "" : lastSuccess);
    return failedAny ? (result != 0 ? result : 1) : 0;
}

int PreservedCacheCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering PreservedCacheCp::process");
    vdWord = Resource::getInstance()->getWord(Resource::kVdObj);
    vdDetWord = Resource::getInstance()->getWord(Resource::kVdDetObj);
    RaidManager* manager =
        controller && cmd ? RaidManager::getInstance(controller->getController()) : nullptr;
    rootRaidManager = manager;
    if (!manager) {
        handleOuput(-1, "Memory Allocation Failed.");
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return -1;
    }
    if (getPrsrvdCacheBitmap(adapter) != 0) {
        handleOuput(-1, "Failed to get preserved cache info.");
        return -1;
    }
    if (isPrsrvdCacheEmpty()) {
        char message[200];
        std::snprintf(message, sizeof message, "No %s has Preserved Cache Data.", vdDetWord.c_str());
        handleOuput(0, message);
        return 0;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds) {
        handleOuput(-1, "Could not get list of " + vdWord + "'s.");
        return -1;
    }
    KeyValueListHandle options(cmd);
    if (cmd->getCommandId() == cur::TOKEN_SHOW)
        return show(adapter, vds);
    if (cmd->getCommandId() == cur::TOKEN_DELETE)
        return remove(options);
    handleOuput(0, "");
    return 0;
}
