#include "commands/raid/vd/CpDelVD.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CpDelVD);

namespace {

// The drive holds an operating system or a file system and force was not
// given; never shown (its row reads -1).
constexpr int kOsPresent = 3333;
// Deleted, but not released by the operating system.
constexpr int kNotReleased = -2;
// The snapshot query answered busy.
constexpr int kBusy = 250;
constexpr int kMaxTargetId = 255;

// The resource text of the kind: VD, EPD or JBOD.
ResourceText byKind(bool isVd, bool isNotJbod, ResourceText vd, ResourceText epd, ResourceText jbod)
{
    return isVd ? vd : isNotJbod ? epd : jbod;
}

const char* kindKey(bool isVd, bool isNotJbod) { return isVd ? "VD" : isNotJbod ? "EPD" : "JBOD"; }

std::string text(ResourceText n) { return Resource::getInstance()->getString(n); }

}  // namespace

CommandProcessor* CpDelVD::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<CpDelVD>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CpDelVD::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_DEL_VD}); }

std::string CpDelVD::getLegend() { return "VD=Virtual Drive/Logical Drive\n "; }

int CpDelVD::updateStatus(int status, std::string message, bool isVd, bool isNotJbod)
{
    setStatusFor(
        status, std::move(message),
        text(byKind(isVd, isNotJbod, kMsgDeleteVdSucceeded, kMsgDeleteEpdSucceeded, kMsgDeleteJbodSucceeded)),
        text(byKind(isVd, isNotJbod, kMsgDeleteVdFailed, kMsgDeleteEpdFailed, kMsgDeleteJbodFailed)));
    std::string described = *description;
    handleOuput(status, described);
    return status;
}

int CpDelVD::process_vall(KeyValueListHandle& options)
{
    debugLog(3, "Entering CpDelVD::process_vall");
    RaidManager* manager = rootRaidManager;
    uint8_t count = 0;
    if (manager->getVdCount(&count) != 0) {
        debugLog(2, "getVdCount failed");
        return updateStatus(-1, std::string(), true, true);
    }
    debugLog(4, "logDrvCnt is %d", count);
    bool force = options.countKey(cur::TOKEN_FORCE) > 0;
    if (count != 0) {
        int rc = manager->isAnyVDhasOS();
        if (rc == ZR_STATUS_NO_SUCH_DEVICE)
            return updateStatus(ZR_STATUS_NO_SUCH_DEVICE, text(kMsgDeleteVdFailed), true, true);
        if (rc != 0 && !force)
            return updateStatus(-1, text(kMsgVdHasOsFs), true, true);
    }
    int rc = manager->clearConfiguration(force ? 1 : 0);
    debugLog(4, "clearConfiguration return value is %d", rc);
    if (rc == kNotReleased) {
        // Cleared, but the operating system kept hold of a drive: as a
        // single delete reports it, a failure.
        std::string message = std::string("Failed disassociating ") +
                              Resource::getInstance()->getWord(Resource::kVdObj) + " from OS";
        return updateStatus(kNotReleased, message, true, true);
    }
    if (rc == ZR_STATUS_CACHE_IN_USE) {
        (*responseData)[json::kLegacyMessage] = json::String("Please use 'force' option");
        return updateStatus(ZR_STATUS_CACHE_IN_USE, std::string(), true, true);
    }
    if (rc == 0)
        return updateStatus(0, "Configuration cleared successfully", true, true);
    return updateStatus(rc, std::string(), true, true);
}

int CpDelVD::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CpDelVD::process");
    KeyValueListHandle options(cmd);
    bool isVd = options.countKey(cur::TOKEN_OBJ_VD) > 0;
    bool isNotJbod = options.countKey(cur::TOKEN_OBJ_JBOD) == 0;
    debugLog(4, "Initializing RAID Manager");
    RaidManager* manager = rootRaidManager;
    if (!manager)
        return -1;
    manager->initialize();
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    if (options.countKey(cur::TOKEN_CONFIG) > 0)
        return process_vall(options);

    bool isAll = false;
    if (validateVDorEPDList(controller, options, "Delete", &isVd, &isAll) == -1)
        return printedStatus();
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return updateStatus(-1, std::string(), true, true);
    manager->sortVdList(vds);

    const int numberKey = isVd ? cur::TOKEN_OBJ_VD : cur::TOKEN_OBJ_EPD;
    const int given = options.countKey(numberKey);
    const int count = isAll ? static_cast<int>(vds->getCount()) : given;
    debugLog(4, "logDrvCnt is %d", count);
    // Several drives named, or all: a drive that needs another option gets a
    // row and the others go on; one named drive ends the command.
    const bool several = isAll || given > 1;
    const bool tierlyn = options.countKey(cur::TOKEN_TIERLYN) > 0;
    const bool force = options.countKey(cur::TOKEN_FORCE) > 0;
    const bool discard = options.countKey(cur::TOKEN_DISCARDCACHE) > 0;
    const char* key = kindKey(isVd, isNotJbod);
    std::vector<int> handled;
    bool failed = false;

    for (int i = 0; i < count; ++i) {
        json::Object row;
        int number = 0;
        if (isAll) {
            VirtualDisk* listed = vds->get(static_cast<uint16_t>(i));
            auto* id = listed ? static_cast<VdId*>(listed->getId()) : nullptr;
            number = id ? id->getTargetId() & 0xFF : -1;
        } else {
            number = keyValueToNumber(options.getKeyValue(numberKey, i));
            if (std::find(handled.begin(), handled.end(), number) != handled.end())
                continue;
            handled.push_back(number);
        }
        // A number the request's byte cannot carry names no drive.
        bool known = number >= 0 && number <= kMaxTargetId &&
                     manager->isTargetIdUsed(static_cast<uint8_t>(number), 0) != 0;
        VdIdMfi vdId(static_cast<uint16_t>(number), 0xFFFF);
        HeldVd vd;
        if (known && (manager->getVd(&vdId, &vd) != 0 || !vd))
            known = false;
        if (!known) {
            failed = true;
            crtDtldStatusForLdOp(number, "Delete", -1,
                                 text(isVd        ? kMsgInvalidVdNumber
                                      : isNotJbod ? kMsgInvalidEpdNumber
                                                  : kMsgInvalidJbodNumber),
                                 row, isVd, false);
            detailedStatus->Insert(row);
            continue;
        }
        if (validateIsVDorEPD(vd.get(), isVd, "Delete", isAll, number, isNotJbod) == -1) {
            if (!isAll)
                failed = true;
            continue;
        }
        row[key] = json::Signed(number);
        row["Operation"] = json::String("Delete");
        row["Status"] = json::String("Failed");
        row["ErrCd"] = json::Signed(0);
        row["ErrMsg"] = json::String("-");
        auto failRow = [&](int code, const std::string& message) {
            row["ErrCd"] = json::Signed(code);
            row["ErrMsg"] = json::String(message);
            detailedStatus->Insert(row);
            failed = true;
        };

        int snapshot = vd->isSnapshotEnabled();
        if (snapshot == 1) {
            failRow(-1, "Snapshot is Enabled");
            continue;
        }
        if (snapshot == kBusy) {
            failRow(-1, "Command failed by OS");
            break;
        }
        if (snapshot != 0) {
            failRow(snapshot, getfwerrordescription(snapshot));
            continue;
        }
        bool isSscd = vd->isVdSSCD();
        debugLog(4, "isSSCDld is set to %d", isSscd);
        uint8_t supported = 0;
        bool tlSupported = adapter->isSSCSupported(&supported) == 0 && supported != 0;

        if (tierlyn && force)
            return updateStatus(-1, "'force' option is not supported", true, true);
        if (tierlyn) {
            ZR_LD_TARGET_ID_LIST* list = nullptr;
            int rc = adapter->getSscdTargetIds(&list, static_cast<uint8_t>(number));
            debugLog(4, "getSscdTargetIds returns %d", rc);
            deleteTargetIdList(list);
            if (rc != 0)
                return updateStatus(1, std::string(), true, true);
            if (!tlSupported)
                return updateStatus(-1, "TierLyn is not supported", true, true);
            if (!isSscd) {
                if (!several)
                    return updateStatus(-1, text(kMsgVdNotTierlyn), true, true);
                failRow(-1, text(kMsgVdNotTierlyn));
                continue;
            }
            if (discard)
                return updateStatus(-1, text(kMsgDiscardCacheNotOnTierlyn), true, true);
        } else if (tlSupported && isSscd) {
            if (!several)
                return updateStatus(-1, "option tl|tierlyn missing", true, true);
            failRow(-1, "option tl|tierlyn missing");
            continue;
        }
        if (discard) {
            uint8_t canDiscard = 0;
            if (adapter->isDiscardcacheSupported(&canDiscard) != 0 || canDiscard == 0)
                return updateStatus(-1, text(kMsgDiscardCacheNotSupported), isVd, isNotJbod);
        }

        int rc = 0;
        if (force)
            rc = manager->deleteVd(vd.get(), isSscd, 1, discard);
        else
            rc = vd->isOsPresent() != 0 ? kOsPresent : manager->deleteVd(vd.get(), isSscd, 0, discard);
        debugLog(4, "deleteVd return value is %d", rc);

        std::string firmware = getfwerrordescription(rc);
        if (rc == 0 && isSscd) {
            row["ErrMsg"] =
                json::String(ctrlMode3 ? "Disassociation may take some time and TLLD will be deleted Later."
                                       : "Disassociation may take some time and TLVD will be deleted Later.");
        } else if (rc == 0) {
            row["Status"] = json::String("Success");
        } else if (rc == kOsPresent) {
            row["ErrMsg"] =
                json::String(text(byKind(isVd, isNotJbod, kMsgVdHasOsFs, kMsgEpdHasOsFs, kMsgJbodHasOsFs)));
            rc = -1;
        } else if (!firmware.empty()) {
            row["ErrMsg"] = json::String(firmware);
        } else if (rc == kNotReleased) {
            row["ErrMsg"] = json::String(std::string("Failed disassociating ") +
                                         Resource::getInstance()->getWord(Resource::kVdObj) + " from OS");
        } else {
            row["ErrMsg"] = json::String(
                text(byKind(isVd, isNotJbod, kMsgDeleteVdFailed, kMsgDeleteEpdFailed, kMsgDeleteJbodFailed)));
        }
        row["ErrCd"] = json::Signed(rc);
        detailedStatus->Insert(row);
        if (rc != 0)
            failed = true;
    }

    if (failed && ctrlMode3)
        (*responseData)[json::kLegacyMessage] = json::String(getLegend());
    return updateStatus(failed ? -1 : 0, std::string(), isVd, isNotJbod);
}
