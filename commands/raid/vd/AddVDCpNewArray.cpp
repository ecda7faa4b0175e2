// A virtual drive on new arrays of unconfigured drives: one creation request
// filled from the command's options and drive lists, checked against the
// controller and committed; and the dedicated spares it gets.
#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "commands/raid/vd/FreshPdCreation.h"
#include "grammar/Tokens.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnCfgdVdOnFreshPd.h"
#include "records/mfi/ZrConfig.h"
#include "transport/Controller.h"

namespace {

using namespace cur;

// As a strip code this means none was chosen: getPropertiesFromKeyval leaves it for strip values
// 0, -1 and 65535, and cfgOnNewArray then does not touch the request's own strip size.
constexpr uint8_t kNoStrip = 255;
constexpr int kNoRoom = 13;

// A null list contains nothing, so both level checks below refuse the level when no list came
// back.
bool listed(ArrayList<unsigned char>* list, uint8_t value)
{
    for (uint16_t i = 0; list && i < list->getCount(); ++i)
        if (list->get(i) == value)
            return true;
    return false;
}

std::string protectionTerm() { return Resource::getInstance()->getWord(Resource::kObjPi); }

}  // namespace

// Reads raidLevel, stripSize, stripSizeStatus and the policy members as getPropertiesFromKeyval
// left them, so that has to run first on the same command. *newVdId is written only after the
// commit: an earlier return leaves it as the caller set it, and after the commit it may be null. A
// caller that passes null for newVdId gets no id and no cache join.
int AddVDCp::cfgOnNewArray(CpController* controller, VdIdMfi** newVdId, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::cfgOnNewArray");
    KeyValueListHandle options(cmd);
    auto has = [&options](int key) { return options.countKey(key) > 0; };
    Controller* target = controller->getController();
    RaidManager* manager = RaidManager::getInstance(target);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter || !userPdListListPtr_ ||
        userPdListListPtr_->getCount() == 0)
        return fail(-1, "");
    // The member may still hold the request of the previous virtual drive of this command. It is
    // deleted and cleared before create runs, so a return in between leaves null there and not a
    // dangling pointer.
    delete unCfgdVdOnFreshPd;
    unCfgdVdOnFreshPd = nullptr;
    FreshPdCreation made(unCfgdVdOnFreshPd);

    int rc = adapter->getSupportedRaidLevels(&made.supported);
    if (rc != 0)
        return fail(rc, "");
    uint8_t pi = 0;
    if ((rc = adapter->isPISupported(&pi)) != 0)
        return fail(rc, "");
    if (has(TOKEN_PI) && !pi)
        return fail(-1, "Controller does not support " + protectionTerm() + ".");
    // Levels are compared as codes, not as typed: RAID 10 is looked up as 32 and RAID 50 as 33.
    // This list says what the controller can do at all; the formable list further down says what
    // this request can be built as.
    if (!made.supported || !listed(made.supported, raidLevel))
        return fail(30, "Un-supported RAID level.");
    // The first array's size stands for all of them in the span limits below, since
    // getPropertiesFromKeyval refuses a command whose TOKEN_DG counts differ.
    uint32_t n = userPdListListPtr_->get(0)->getCount();

    unCfgdVdOnFreshPd = UnCfgdVdOnFreshPd::create(target);
    UnCfgdVdOnFreshPd* request = unCfgdVdOnFreshPd;
    if (!request)
        return fail(-1, "Cannot create configuration with current raid settings.");
    request->getCandidatePdList(nullptr);
    rc = request->getAllowedRaidLevels(&made.formable, 0);
    // An error counts only when no list came with it. With a list present the list decides, and
    // success without a list ends in status 30 just below.
    if (rc != 0 && !made.formable)
        return fail(rc, "");
    if (!made.formable)
        return fail(30, "");
    if (!listed(made.formable, raidLevel)) {
        handleOuput(-1, "Operation not possible for the RAID level/Drives specified.");
        return -1;
    }
    request->setRaidLevel(raidLevel);
    uint8_t minPd = 0, maxPd = 0;
    rc = adapter->getMinPdPerSpan(&minPd, raidLevel);
    debugLog(4, "getMinPdPerSpan return code is %d minPdPerSpan is %d for raidlevel %d ", rc, minPd,
             raidLevel);
    if (rc != 0)
        return fail(rc, "");
    rc = adapter->getMaxPdPerSpan(&maxPd, raidLevel);
    debugLog(4, "getMaxPdPerSpan return code is %d maxPdPerSpan is %d for raidlevel %d ", rc, maxPd,
             raidLevel);
    if (rc != 0)
        return fail(rc, "");
    // Both limits are inclusive: with minPd 3 and maxPd 32, arrays of 3 and of 32 drives pass, 2
    // and 33 are refused.
    if (n > maxPd || n < minPd)
        return fail(-1, "Cannot create configuration with " + std::to_string(n) + " drive(s)");

    // The cast loses nothing, because n was just held to maxPd, which is itself an 8-bit value.
    request->setNumPds(static_cast<uint8_t>(n));
    // The request and made point to the same list from here on, so each span added through
    // made.spans in the loop is at once part of the request.
    made.spans = new UnCfgdVdOnFreshPd::SpanLists(1);
    *request->getSpanPdLists() = made.spans;
    bool sed = has(TOKEN_SED);
    for (uint16_t k = 0; k < userPdListListPtr_->getCount(); ++k) {
        ArrayList<PhysicalDevice*>* user = userPdListListPtr_->get(k);
        auto* span = new ArrayList<PhysicalDevice*>(static_cast<uint16_t>(user->getCount()));
        // Holds the unfinished span for the many returns in the drive loop, which would otherwise
        // leak it. Ownership passes on with release() once all drives of the array are in.
        std::unique_ptr<ArrayList<PhysicalDevice*>> pending(span);
        // The reference block size is taken anew from the first drive of each array, and the other
        // drives of that array must match it. An empty array keeps 0 and skips the loop.
        uint16_t first = 0;
        if (user->getCount() > 0)
            user->get(0)->getBlockSize(&first);
        for (uint16_t m = 0; m < user->getCount(); ++m) {
            PhysicalDevice* pd = user->get(m);
            uint16_t secured = 0, blockSize = 0;
            pd->getPDSecuredState(&secured);
            pd->getBlockSize(&blockSize);
            if (blockSize != first)
                return fail(-1, "Cannot create configuration with drives of different block size.");
            if (has(TOKEN_PI)) {
                // Starts at 0, so a drive counts as not eligible unless the call says otherwise;
                // its return code is not looked at.
                uint16_t eligible = 0;
                pd->isPDPIEligibile(&eligible);
                if (eligible == 0)
                    return fail(-1, "One or more drives are not " + protectionTerm() + " capable.");
            }
            if (request->isDriveMixAllowed(pd) != 1 || request->canAddPd(pd) != 1)
                return fail(-1, "Invalid PDs specified");
            // A secured drive needs one of two options. TOKEN_SED also sets the request's secure
            // flag further down; TOKEN_FORCE lets the drive in but leaves that flag 0.
            if (secured == 1 && !sed && !has(TOKEN_FORCE))
                return fail(-1, Resource::getInstance()->getString(kMsgSedDriveNeedsForce));
            span->add(pd);
        }
        made.spans->add(pending.release());
    }

    // Comes after the loop so that a command refused over one of its drives returns before any
    // drive is spun up.
    rc = SpinUpDrives(userPdListListPtr_);
    debugLog(4, "SpinUpDrives return code is %d", rc);
    if (rc != 0)
        return rc;
    // The strip size was judged while the options were parsed, but the verdict was only stored. A
    // strip of 48 KB, for example, is not a power of two and arrives here as status 3.
    if (stripSizeStatus != 0)
        return fail(stripSizeStatus, "Un-supported strip size");
    // There is at least one span, as the list of arrays was checked for being empty and each pass
    // adds one, so the index cannot wrap below 0. The block size found here, or 0 for an empty
    // span, serves the size arithmetic and the spare check.
    ArrayList<PhysicalDevice*>* last = made.spans->get(static_cast<uint16_t>(made.spans->getCount() - 1));
    uint16_t vb = 0;
    if (last->getCount() > 0)
        last->get(0)->getBlockSize(&vb);

    if (stripSize != kNoStrip)
        request->setStripSize(stripSize);
    request->setWritePolicy(writePolicy);
    request->setReadPolicy(readPolicy);
    request->setCachePolicy(ioPolicy);
    request->setWriteCacheBadBBU(writeCacheBadBbu);
    request->setDiskCachePolicy(pdCachePolicy);
    if (KeyValue* name = options.getKeyValue(TOKEN_NAME, vdNameIndex))
        request->setName(name->getValueCStr());
    // Advances even when no name was found, so the third virtual drive of a command looks for the
    // third name whatever the first two had.
    ++vdNameIndex;
    request->setLdFlag(exclusiveAccess);

    uint8_t blockSsdCache = 0;
    if ((rc = adapter->isBlockSSDWriteCacheChange(&blockSsdCache)) != 0)
        return fail(rc, "Failed to get the Controller properties.");
    // Has to follow the earlier setDiskCachePolicy call, because it replaces the policy that call
    // took from the command or the controller's default.
    if (oemId != 7 && oemId != 9 && blockSsdCache == 1 && anySSD == 1)
        request->setDiskCachePolicy(ZR_LD_DISK_CACHE_UNCHANGED);
    request->setSecureFlag(sed ? 1 : 0);

    uint64_t max = 0;
    if (request->getMaxVdSize(&max) != 0)
        return fail(-1, "Invalid number of drives specified");
    uint64_t size = max;
    if (KeyValue* given = options.getKeyValue(TOKEN_SIZE)) {
        // size stays at max here, counted in the drives' own blocks, while the option is rewritten
        // in 512-byte blocks: a max of 1000 on 4096-byte drives is stored as 1000 * 8 = 8000.
        if (strcasecmp(given->getValueCStr(), "REMAINING") == 0) {
            // Later steps read the option as a number of 512-byte blocks,
            // as every other size value is.
            given->setValue(std::to_string(vb != 0 ? max * (vb / 512) : max));
        } else {
            size = std::strtoull(given->getValueCStr(), nullptr, 10);
            // The option counts 512-byte blocks and the request counts the drives' own. 80007 on
            // 4096-byte drives becomes 80007 / 8 = 10000, the rest being dropped. An unknown block
            // size of 0 must skip this, or the division would be by zero.
            if (vb != 0)
                size /= vb / 512;
            if (max < size)
                return fail(kNoRoom, "Insufficient space.");
        }
    }
    // The size is set twice on purpose: the request gets the wanted size, getVdSize answers with
    // the one that is valid for it, and that value replaces the first before the commit.
    request->setSize(size);
    uint64_t valid = 0;
    if ((rc = request->getVdSize(&valid)) != 0)
        return fail(rc, "");
    debugLog(4, "VdSize user given is %d and valid VdSize is %d", static_cast<int>(size),
             static_cast<int>(valid));
    request->setSize(valid);

    if ((rc = applyDriveOptions(target, adapter, request, cmd,
                                "Controller does not support ForceEmulation on Drives ")) != 0)
        return rc;
    if ((rc = applySparesAndReuse(controller, adapter, request, cmd, vb)) != 0)
        return rc;

    int c = manager->commitConfig(request);
    debugLog(4, "commitConfig returns %d", c);
    made.releaseSpans();
    VdIdMfi* id = nullptr;
    request->getVdId(&id);
    // The caller owns the id; without a caller nobody needs it.
    if (newVdId)
        *newVdId = id;
    else
        delete id;
    // A caller that asked for an id and got none is told status 3, whatever commitConfig returned.
    // This return also guarantees that id is not null where the cache join reads it.
    if (newVdId && !id)
        return updateStatus(3, "", true, false);
    // The join needs a committed drive, so it waits for c == 0. A result of -3 therefore means
    // that the virtual drive was created but did not join the cache pool.
    if (c == 0 && newVdId && has(TOKEN_CACHEVD)) {
        int joined = associateVDToCachePool(controller, static_cast<uint8_t>(id->getTargetId()));
        debugLog(4, "associateVDToCachePool returns %d", joined);
        if (joined != 0)
            c = -3;
    }
    return updateStatus(c, "", true, false);
}

// Appends the spares to dedicatedHspList, which applySparesAndReuse must have pointed at the
// request's list beforehand. Without a positive spare count it returns 0 and changes nothing. The
// first unusable drive ends the command, even if earlier ones were already added.
int AddVDCp::validatenCreateSpareList(CpController* controller, CmdObject* cmd, uint16_t blockSize)
{
    debugLog(3, "Entering AddVDCp::validatenCreateSpareList");
    KeyValueListHandle options(cmd);
    int k = keyValueToNumber(options.getKeyValue(TOKEN_HOTSPARE));
    if (k <= 0)
        return 0;
    if (!dedicatedHspList)
        return fail(-1, "");
    // A count other than 0 also tells applySparesAndReuse that the spares are spoken for, so later
    // virtual drives of the same command get none.
    dedicatedHspCount = static_cast<uint8_t>(k);
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Resource* resource = Resource::getInstance();
    // With totalPdCount 6 and two spares, positions 6 and 7 of the drive and enclosure options are
    // read; positions 0 to 5 are the drives of the arrays.
    for (int i = 0; i < k; ++i) {
        // The spares follow the drives of the arrays; fewer drives than
        // spares name no drive.
        KeyValue* slot = options.getKeyValue(TOKEN_OBJ_PD, totalPdCount + i);
        KeyValue* enclosure = options.getKeyValue(TOKEN_OBJ_ENCLOSURE, totalPdCount + i);
        PhysicalDevice* pd = nullptr;
        if (slot && enclosure && manager) {
            EnclSlotId address(static_cast<uint16_t>(keyValueToNumber(enclosure)),
                               static_cast<uint8_t>(keyValueToNumber(slot)));
            pd = manager->getPd(&address);
        }
        if (!pd)
            return fail(-1, "Invalid PDs specified");
        uint8_t configurable = 0;
        if (pd->isConfigurable(&configurable) != 0 || configurable != 1)
            return fail(-1, resource->getString(kMsgSomeDrivesUnusable));
        uint16_t size = 0;
        pd->getBlockSize(&size);
        // A spare must have the block size of the virtual drive it is to protect, which the caller
        // passes in.
        if (size != blockSize) {
            debugLog(4, "blockSizeOfPd is %d blockSizeOfVd is %d", size, blockSize);
            return fail(-1, resource->getString(kMsgBlockSizeDriveCannotBeSpare));
        }
        dedicatedHspList->add(pd);
    }
    return 0;
}
