/*
 * Turns an add-VD command into creation steps on a RAID controller and reports one status for the
 * whole command. process reads the options into members, hands the EPD and TierLyn forms to their
 * own methods, and passes the rest to createVirtualDrives. That method tests the controller's
 * abilities, then looks for a drive group holding the typed drives. If there is none, the first
 * virtual drive goes on new arrays, and later ones go on the free space this leaves. The drive
 * lists in userPdListListPtr_ and the group found from them hold for one creation only, so both
 * are built again before the next.
 */
#include "commands/raid/vd/AddVDCp.h"

#include <strings.h>

#include <cstdlib>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/Tokens.h"
#include "mfi/HeldRecords.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnCfgdVdOnFreeSpOnPd.h"
#include "model/UnCfgdVdOnFreshPd.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(AddVDCp);

namespace {

// The IT families, which have no virtual drives.
constexpr uint32_t kItFamily = 15;
constexpr uint32_t kItFamily2 = 16;
// Stands for no after-VD given; chooseFreeRegion reads the same value as a request for the first
// free region.
constexpr uint8_t kNoVd = 255;

// The command status of a failing drive-group search, by its status.
constexpr int kDgStatusMap[] = {0, 11, 38, 3, 3, 11, 3, 3, 3, 9, 3, 13, 13};

// The status is used as an index into the 13-entry table, so 2 gives 38 and 11 gives 13. A status
// outside 0 to 12, such as -1 or 13, gives -1.
int mappedDgStatus(int status)
{
    return status >= 0 && status < static_cast<int>(std::size(kDgStatusMap)) ? kDgStatusMap[status] : -1;
}

// A size option's value: 512-byte blocks, or REMAINING.
bool isRemaining(const KeyValue* kv) { return kv && strcasecmp(kv->getValueCStr(), "REMAINING") == 0; }
// Reads leading decimal digits only. A missing option or a word such as REMAINING gives 0, so
// callers that accept REMAINING ask isRemaining first.
uint64_t sizeValue(const KeyValue* kv) { return kv ? std::strtoull(kv->getValueCStr(), nullptr, 10) : 0; }

const char* vdTerm() { return Resource::getInstance()->getWord(Resource::kVdObj); }

}  // namespace

CommandProcessor* AddVDCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<AddVDCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* AddVDCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_ADD_VD}); }

AddVDCp::~AddVDCp()
{
    deleteUserPdLists();
    delete unCfgdVdOnFreeSp;
    delete unCfgdVdOnFreshPd;
}

// Frees the outer list and the inner lists but not the PhysicalDevice objects they point to. The
// pointer is cleared so that a second call, or the destructor after it, finds nothing to free.
void AddVDCp::deleteUserPdLists()
{
    if (!userPdListListPtr_)
        return;
    for (uint16_t i = 0; i < userPdListListPtr_->getCount(); ++i)
        delete userPdListListPtr_->get(i);
    delete userPdListListPtr_;
    userPdListListPtr_ = nullptr;
}

int AddVDCp::updateStatus(int status, std::string message, bool isVd, bool isEpd)
{
    // A given message of a failure keeps its place after the firmware's text.
    if (status != 0 && !message.empty()) {
        std::string firmware = getfwerrordescription(status);
        setStatusText(status, firmware.empty() ? message : firmware + ", " + message);
        return status;
    }
    Resource* resource = Resource::getInstance();
    // isVd is looked at before isEpd, and with both false the JBOD texts are used.
    std::string succeeded = resource->getString(isVd    ? kMsgAddVdSucceeded
                                                : isEpd ? kMsgAddEpdSucceeded
                                                        : kMsgAddJbodSucceeded);
    std::string failed = resource->getString(isVd    ? kMsgAddVdFailed
                                             : isEpd ? kMsgAddEpdFailed
                                                     : kMsgAddJbodFailed);
    return setStatusFor(status, std::move(message), succeeded, failed);
}

bool AddVDCp::isWrPolicyListChecked(CpController* controller)
{
    // A failed read leaves the record zero: checked.
    ZR_CTRL_INFO info{};
    heldCtrlInfo(controller ? controller->getController() : nullptr, &info);
    // False only when one of the two device ids comes together with this sub-vendor id; either
    // match alone still returns true.
    return !((info.deviceId == 0x005B || info.deviceId == 0x002F) && info.subVendorId == 0xBA7A);
}

// Sizes come in 512-byte blocks, so halving gives KB: 2048 blocks are shown as 1024 KB. The row is
// marked Failed for any status but 0, which includes -2 and -3, where the virtual drive does
// exist.
void AddVDCp::addResultRow(uint64_t sizeBlocks, int status, bool onNewArrays)
{
    std::string size;
    if (commandSettings().ctrlMode3)
        formatSizeKiB(sizeBlocks / 2, size);
    else
        formatSizeKB(sizeBlocks / 2, size);
    json::Object row;
    row[vdTerm()] = json::String(size);
    row["ErrCd"] = json::Signed(status);
    row["Status"] = json::String(status == 0 ? "Success" : "Failed");
    std::string text = "None";
    if (status != 0) {
        // The firmware's text wins. Only when it is empty does -2 get its own wording, which
        // depends on the creation path, and any other status the general failure text.
        text = getfwerrordescription(status);
        if (text.empty())
            text = status == -2 ? (onNewArrays ? "Failed while adding the configuration to OS"
                                               : "Failed exposing to OS")
                                : Resource::getInstance()->getString(kMsgAddVdFailed);
    }
    row["Description"] = json::String(text);
    detailedStatus->Insert(row);
}

int AddVDCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::process");
    Controller* target = controller ? controller->getController() : nullptr;
    // Without a controller or its id the family is 0, so the command passes the IT test and is
    // refused further down for want of a manager.
    uint32_t family = target && target->getControllerId() ? target->getControllerId()->getFamily() : 0;
    if (family == kItFamily || family == kItFamily2)
        return fail(-1, "Unsupported command for IT controller");
    KeyValueListHandle options(cmd);
    if (!GivenPdsValid(options))
        return fail(-1, "Invalid PDs specified");
    debugLog(3, "Initializing RAID Manager");
    RaidManager* manager = target ? RaidManager::getInstance(target) : nullptr;
    Adapter* adapter = nullptr;
    if (manager) {
        manager->initialize();
        manager->getAdapter(&adapter);
    }
    if (adapter)
        adapter->getOem(&oemId);
    int rc = getPropertiesFromKeyval(cmd, controller);
    if (rc != 0)
        return rc;
    // The EPD form leaves before createUserPdList, so its method must find its drives itself and
    // cannot count on userPdListListPtr_.
    if (options.countKey(cur::TOKEN_OBJ_EPD) > 0)
        return processEPDEach(controller, cmd);
    if (options.countKey(cur::TOKEN_EACH) == 0) {
        rc = createUserPdList(controller, cmd);
        debugLog(4, "createUserPdList returns %d", rc);
        if (rc != 0)
            return fail(rc, "");
    }
    // SSDs take a strip of 64 KB unless one is given.
    if (options.countKey(cur::TOKEN_STRPSZ) == 0 && allSSDs == 1 && commandSettings().ctrlMode3)
        stripSize = 7;
    if (options.countKey(cur::TOKEN_TIERLYN) > 0) {
        rc = processtl(controller, cmd);
        debugLog(4, "processtl returns %d", rc);
        return rc;
    }
    // createVirtualDrives uses the controller, the manager and the adapter without testing them
    // and relies on this check. A manager here also proves that controller and target are not
    // null.
    if (!manager || !adapter)
        return fail(-1, "");
    return createVirtualDrives(controller, cmd);
}

// Must be called from process after the options are read and the manager is initialized. The
// checks run before the first creation, so a refusal by one of them leaves the configuration
// unchanged.
int AddVDCp::createVirtualDrives(CpController* controller, CmdObject* cmd)
{
    KeyValueListHandle options(cmd);
    Controller* target = controller->getController();
    RaidManager* manager = RaidManager::getInstance(target);
    Adapter* adapter = nullptr;
    manager->getAdapter(&adapter);
    uint8_t vdCount = 0;
    if (manager->getVdCount(&vdCount) != 0) {
        debugLog(2, "getVdCount failed");
        return fail(-1, "");
    }
    uint8_t r1e = 0;
    int rc = adapter->isEnhancedRaid1Esupported(&r1e);
    debugLog(4, "isEnhancedRaid1Esupported returns %d", rc);
    if (rc != 0)
        return fail(rc, "");
    uint8_t pi = 0;
    rc = adapter->isPISupported(&pi);
    debugLog(4, "isPISupported returns %d", rc);
    if (rc != 0)
        return fail(rc, "");
    if (options.countKey(cur::TOKEN_PI) > 0 && pi == 0)
        return fail(-1, std::string("Controller does not support ") +
                            Resource::getInstance()->getWord(Resource::kObjPi) + ".");
    // Levels above 9 need at least two drive groups. The one exception is a typed level of 10 on a
    // controller with enhanced RAID 1E: with one group, a pdCount of 4 passes and 3 ends with
    // status 30.
    if (raidLevel > 9 && dgCount <= 1 &&
        !(r1e && keyValueToNumber(options.getKeyValue(cur::TOKEN_RAID_TYPE)) == 10 && pdCount > 3))
        return fail(30, "Cannot create configuration with 1 span");
    bool sized = options.countKey(cur::TOKEN_SIZE) > 0;
    if (sized && dgCount >= 2) {
        // The call's status is not looked at; if it leaves the flag untouched, the starting 0
        // means slicing is refused.
        uint8_t slicing = 0;
        adapter->isSlicingSupportedWithSpanning(&slicing);
        if (!slicing)
            return fail(3, "Slicing not allowed");
    }
    if (allSSDs && (powerSavePolicy == 2 || powerSavePolicy == 6))
        return fail(-1, "Invalid power savings level input");
    uint8_t manual = 0, tierlyn = 0, full = 0;
    adapter->isManualSSCAssociation(&manual);
    adapter->checkSSCSizeLimit(&tierlyn, &full);
    if (options.countKey(cur::TOKEN_CACHEVD) > 0) {
        if (!tierlyn)
            return fail(-1, "Controller has no Tierlyn support");
        if (manual != 1)
            return fail(-1, "Controller doesn't support manual Tierlyn Association");
    }
    // The each form must leave before the group search, because process built no drive lists for
    // it.
    if (options.countKey(cur::TOKEN_EACH) > 0)
        return processR0each(controller, cmd);

    // The list is filled by the adapter and deleted here. A null or empty list matches no strip
    // size, so the command is refused.
    ArrayList<unsigned char>* strips = nullptr;
    adapter->getValidStrpSzLst(&strips);
    bool stripListed = false;
    for (uint16_t i = 0; strips && i < strips->getCount(); ++i)
        stripListed = stripListed || strips->get(i) == stripSize;
    delete strips;
    if (!stripListed) {
        stripSizeStatus = 3;
        return fail(-1, "Controller Doesn't support the given Strip size\n");
    }

    // Level 1 or 32 with more than two drives per array asks for the 1E layout where the
    // controller has it: level 1 with 4 drives gives 1, with 2 drives 0. The loop below passes the
    // same value to its later searches.
    uint8_t r1eLayout = r1e && (raidLevel == 1 || raidLevel == 32) && pdPerArray > 2 ? 1 : 0;
    DiskGroup* group = nullptr;
    // Success with group still null means the drives belong to no group yet, which selects the
    // new-array path below.
    rc = manager->getDgFromPds(userPdListListPtr_, &group, r1eLayout);
    debugLog(4, "getDgFromPds returns %d", rc);
    if (rc != 0)
        return fail(mappedDgStatus(rc), "");

    int sizeCount = options.countKey(cur::TOKEN_SIZE);
    // The size of VD j: REMAINING takes the group's free space.
    auto givenSize = [&](int j, uint64_t* size, bool* remaining) -> int {
        // Returns 0 or a status whose description is already set, so callers pass it on as it is.
        // group is captured by reference: after a new search, REMAINING is measured on the group
        // just found.
        KeyValue* kv = options.getKeyValue(cur::TOKEN_SIZE, j);
        *remaining = isRemaining(kv);
        if (!*remaining) {
            *size = sizeValue(kv);
            return 0;
        }
        // REMAINING has no free space to measure while the drives are in no group, so it cannot be
        // the size of the first virtual drive on fresh drives.
        if (!group) {
            debugLog(3, "Exit AddVdCp::process %s",
                     Resource::getInstance()->getString(kMsgFirstVdSizeCannotBeRemaining));
            return fail(-1, Resource::getInstance()->getString(kMsgFirstVdSizeCannotBeRemaining));
        }
        uint64_t available = group->getTotalFreeSpace();
        debugLog(4, "AddVDCp::process vdSizeAvailable: %lld ", static_cast<long long>(available));
        if (!userPdListListPtr_ || userPdListListPtr_->getCount() == 0 || !userPdListListPtr_->get(0)) {
            debugLog(3, "Exit AddVDCp::process  ptrUserPdList is NULL Exiting");
            return fail(-1, "");
        }
        ArrayList<PhysicalDevice*>* first = userPdListListPtr_->get(0);
        if (first->getCount() == 0 || !first->get(0)) {
            debugLog(3, "Exit AddVDCp::process ptrPhysicalDevice is NULL Exiting");
            return fail(-1, "");
        }
        // The free space is scaled from the drive's own blocks to 512-byte ones: with 4096-byte
        // blocks, 1000 become 4096 / 512 * 1000 = 8000. The whole-number division comes first, so
        // 520 counts as 1 and 4160 as 8. A block size of 0 leaves the figure unscaled.
        uint16_t blockSize = 0;
        first->get(0)->getBlockSize(&blockSize);
        *size = blockSize != 0 ? uint64_t{blockSize} / 512 * available : available;
        debugLog(4, "AddVDCp::process %s calculated givenSize: %lld, blockSize: %d ",
                 j == 0 ? "first" : "second", static_cast<long long>(*size), blockSize);
        return 0;
    };
    if (sized) {
        uint64_t size = 0;
        bool remaining = false;
        // Only the first size is checked before anything is created; each later one is checked in
        // its own pass, when the space left is known.
        if ((rc = givenSize(0, &size, &remaining)) != 0)
            return rc;
        debugLog(4, "AddVDCp::process first givenSize: %lld", static_cast<long long>(size));
        // The minimum counts the drives of the arrays, not the spares.
        if (validateUserGivenSize(controller, cmd, size, static_cast<uint32_t>(totalPdCount), remaining) !=
            0) {
            debugLog(3, "Exit AddVDCp::process as user given size validation failed");
            return fail(-1, "");
        }
    }
    uint8_t afterVd = kNoVd;
    if (options.countKey(cur::TOKEN_AFTERLD) > 0) {
        // A target id past its byte names no other virtual drive.
        const int after = keyValueToInt(options.getKeyValue(cur::TOKEN_AFTERLD));
        if (after < 0 || after > 0xFF)
            return fail(-1, kInvalidObjectRange);
        afterVd = static_cast<uint8_t>(after);
    }
    VdIdMfi* newVdId = nullptr;
    int result = 0;
    int start = 0;
    if (!group) {
        uint8_t allowed = 0, piIneligible = 0;
        rc = manager->configAllowed(&allowed, &piIneligible);
        debugLog(4, "configAllowed returns %d", rc);
        if (rc != 0)
            return fail(rc, "");
        if (!allowed)
            return fail(11, "Configuration not allowed");
        int c = cfgOnNewArray(controller, &newVdId, cmd);
        debugLog(4, "cfgOnNewArray returns %d", c);
        if (sized)
            addResultRow(sizeValue(options.getKeyValue(cur::TOKEN_SIZE)), c, true);
        // -2 and -3 mean the virtual drive was created, so the remaining sizes are still worked
        // through; any other failure ends the command.
        if (c != 0 && c != -2 && c != -3) {
            delete newVdId;
            return fail(c, "");
        }
        // -3 is reported to the user as -1, while -2 is kept. Starting at 1 keeps the loop from
        // creating the first size a second time.
        result = c == -3 ? -1 : c;
        start = 1;
    }
    // Without sizes one virtual drive is made. Two sizes on fresh drives give index 0 on new
    // arrays and one pass for index 1; on an existing group both are made in the loop.
    int count = sized ? sizeCount : 1;
    for (int j = start; j < count; ++j) {
        uint64_t size = 0;
        bool remaining = false;
        if (j > 0) {
            // The previous creation changed the configuration, so the manager reads it again
            // before the drive lists and the group are rebuilt from it.
            debugLog(3, "Initializing RAID Manager");
            manager->initialize();
            // Each further virtual drive goes behind the one just made: with 3 typed and 5
            // created, the next is placed after 5. Keeping 3 would make chooseFreeRegion answer
            // kNoRegionAfterVd, as 5 now follows it.
            if (newVdId && afterVd != kNoVd) {
                HeldVd made;
                if (manager->getVd(newVdId, &made) == 0 && made)
                    afterVd = static_cast<uint8_t>(static_cast<VdId*>(made->getId())->getTargetId());
            }
            rc = createUserPdList(controller, cmd);
            debugLog(4, "createUserPdList returns %d", rc);
            if (rc != 0) {
                delete newVdId;
                return fail(rc, "");
            }
            group = nullptr;
            if ((rc = manager->getDgFromPds(userPdListListPtr_, &group, r1eLayout)) != 0) {
                delete newVdId;
                return fail(mappedDgStatus(rc), "");
            }
            if (sized) {
                if ((rc = givenSize(j, &size, &remaining)) != 0) {
                    delete newVdId;
                    return rc;
                }
                debugLog(4, "Enter AddVDCp::process givenSize: %lld for index: %d",
                         static_cast<long long>(size), j);
                int r = validateUserGivenSize(controller, cmd, size, static_cast<uint32_t>(totalPdCount),
                                              remaining);
                // The row carries the check's own status while the command ends with -1. Virtual
                // drives made in earlier passes are not removed.
                if (r != 0) {
                    debugLog(3, "Exit AddVDCp::process as user given size validation failed");
                    json::Object row;
                    std::string text;
                    formatSizeKB(size / 2, text);
                    row[vdTerm()] = json::String(text);
                    row["ErrCd"] = json::Signed(r);
                    row["Status"] = json::String("Failed due to invalid size");
                    detailedStatus->Insert(row);
                    delete newVdId;
                    return fail(-1, "");
                }
            }
        } else if (sized) {
            size = sizeValue(options.getKeyValue(cur::TOKEN_SIZE));
        }
        uint8_t allowed = 0;
        int s = manager->configAllowedOnDg(group, &allowed);
        debugLog(4, "configAllowedOnDg returns %d", s);
        // -1 is taken as a group without free space and gets its own text; other failures are
        // shown with the firmware's description.
        if (s == -1) {
            delete newVdId;
            return fail(-1, std::string("No free space left on ") +
                                Resource::getInstance()->getWord(Resource::kDgObj));
        }
        if (s != 0) {
            json::Object row;
            std::string text;
            formatSizeKB(size / 2, text);
            row[vdTerm()] = json::String(text);
            row["ErrCd"] = json::Signed(s);
            row["Status"] = json::String("Failed");
            row["Description"] = json::String(getfwerrordescription(s));
            detailedStatus->Insert(row);
            delete newVdId;
            return fail(s, "");
        }
        // The old id is freed only here, after the after-VD step above has used it, and cleared so
        // that an early return cannot free it twice.
        delete newVdId;
        newVdId = nullptr;
        int c = cfgOnFreeSpace(controller, group, &newVdId, j, afterVd, cmd);
        debugLog(4, "cfgOnFreeSpace returns %d", c);
        if (sized)
            addResultRow(size, c, false);
        if (c != 0 && c != -2 && c != -3) {
            delete newVdId;
            return fail(c, "");
        }
        // An earlier failure is not hidden by a later success.
        if (result == 0)
            result = c == -3 ? -1 : c;
    }
    delete newVdId;
    // The empty message lets updateStatus choose the success text for 0, or keep the description a
    // creation path has set for -2 or -1.
    return updateStatus(result, "", true, false);
}
