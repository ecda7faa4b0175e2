// The SSD-cache virtual drive (add vd tierlyn): the controller's checks, the
// cache drive on new arrays of SSDs, kept from the host and sized within the
// controller's SSD-cache limit, then the virtual drives it is to cache, one
// detailed-status row each.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "base/SizeFormat.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "commands/raid/vd/FreshPdCreation.h"
#include "grammar/Tokens.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnCfgdVdOnFreshPd.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"

namespace {

using namespace cur;

constexpr int kAllVds = TOKEN_OBJ_ALL;
// Stands for no cache drive found; it is also passed on as the cache id if the list holds none.
constexpr uint8_t kNoVd = 255;
constexpr int kGigabytes = 2;
constexpr uint32_t kMaxRowDrives = 32;

std::string protectionTerm() { return Resource::getInstance()->getWord(Resource::kObjPi); }

// The drive must not be null, and the target id is cut to 8 bits.
uint8_t targetIdOf(VirtualDisk* vd)
{
    return static_cast<uint8_t>(static_cast<VdId*>(vd->getId())->getTargetId());
}

}  // namespace

// Without write-back only level 0 is allowed. With it, level 1 is allowed too, and level 5 if the
// controller supports RAID 5 for the cache; level 6 is refused either way.
bool AddVDCp::isSscLevelAllowed(uint8_t level, uint8_t writeBack, uint8_t raid5)
{
    if (writeBack != 1)
        return level == 0;
    return level == 0 || level == 1 || (level == 5 && raid5 == 1);
}

// All sizes but currentGb are in blocks; currentGb is only tested for 0. With 1000 possible on the
// drives, a limit of 1500 and 800 configured, the result is min(1000, 700) = 700. The test against
// the limit must come before the subtraction, which is unsigned and would wrap to a huge size. On
// -1, *size is left alone.
int AddVDCp::sscSize(uint64_t maxVdSize, uint64_t maxSsc, bool extended, uint16_t currentGb,
                     uint64_t configured, uint64_t* size)
{
    if (!extended) {
        *size = maxVdSize;
        return 0;
    }
    // Nothing is configured yet, so the whole limit is open: 2000 possible with a limit of 1500
    // gives 1500.
    if (currentGb == 0) {
        *size = std::min(maxVdSize, maxSsc);
        return 0;
    }
    if (configured == 0) {
        *size = maxVdSize;
        return 0;
    }
    // Nothing is left of the controller's limit.
    if (configured >= maxSsc)
        return -1;
    *size = std::min(maxVdSize, maxSsc - configured);
    return 0;
}

// Empty texts become a dash so that no column is blank, and message is ignored when status is 0.
void AddVDCp::addVdPropRow(uint8_t vd, const std::string& property, const std::string& value, int status,
                           const std::string& message, json::Object& row)
{
    row[Resource::getInstance()->getWord(Resource::kVdObj)] = json::Signed(vd);
    row["Property"] = json::String(property.empty() ? "-" : property);
    row["Value"] = json::String(value.empty() ? "-" : value);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    row["ErrCd"] = json::Signed(status);
    row["ErrMsg"] = json::String(status != 0 ? message : "-");
}

// Creates the cache drive first and joins virtual drives to it afterwards. A failure in the
// joining part therefore leaves the new cache drive in place, so a non-zero return does not mean
// that nothing changed. It relies on writePolicy, raidLevel and allSSDs having been set.
int AddVDCp::processtl(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::processtl");
    KeyValueListHandle options(cmd);
    rootShowDetails = true;
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return fail(-1, "");
    uint8_t supported = 0, full = 0;
    adapter->checkSSCSizeLimit(&supported, &full);
    if (!supported)
        return fail(-1, "Tierlyn is not supported");
    if (full)
        return fail(-1, "Maximum Tierlyn size is already configured");
    uint8_t pi = 0;
    if (int rc = adapter->isPISupported(&pi); rc != 0)
        return fail(rc, "");
    if (options.countKey(TOKEN_PI) > 0 && !pi)
        return fail(-1, "Controller does not support " + protectionTerm() + ".");
    if (options.countKey(TOKEN_DG) == 0)
        return -1;
    uint8_t writeBack = 0;
    adapter->isSSCWriteBackEnabled(&writeBack);
    // Policy 0 is write-back. It gets this far on a controller without write-back only when the
    // command asked for it, as the default chosen from the options would be write-through.
    if (writePolicy == 0 && writeBack != 1)
        return fail(-1, "Tierlyn doesn't support WriteBack Mode");
    if (allSSDs != 1)
        return fail(-1, "Some of the PDs specified are not SSD");
    DiskGroup* group = nullptr;
    int rc = manager->getDgFromPds(userPdListListPtr_, &group, 255);
    debugLog(4, "getDgFromPds returns %d", rc);
    if (rc != 0)
        return fail(-1, "");
    // The question whether a new configuration is allowed is put only when the drives lead to no
    // existing drive group.
    if (!group) {
        uint8_t allowed = 0, piIneligible = 0;
        rc = manager->configAllowed(&allowed, &piIneligible);
        debugLog(4, "configAllowed returns %d", rc);
        if (rc != 0)
            return fail(rc, "");
        if (!allowed)
            return fail(ZR_STATUS_RESOURCE_IN_USE, "Configuration not allowed");
    }
    int r = configSSSCD(controller, cmd);
    debugLog(4, "configSSSCD returns %d", r);
    if (r == -2)
        return fail(-2, "Failed while adding config to OS");
    if (r != 0)
        return fail(r, "");
    // Naming no virtual drive is valid: the cache drive alone was wanted. fail serves as the
    // ordinary exit here, with code 0.
    if (options.countKey(TOKEN_OBJ_VD) == 0)
        return fail(0, "");

    debugLog(3, "Initializing RAID Manager");
    // Runs between the commit and the reading of the list, because the search for cacheId below
    // expects to find the new cache drive in it.
    manager->initialize();
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return fail(-1, "");
    debugLog(3, "Sorting VD List");
    manager->sortVdList(vds);
    uint8_t count = 0;
    manager->getVdCount(&count);
    if (keyValueToNumber(options.getKeyValue(TOKEN_OBJ_VD)) == kAllVds) {
        // The drives to join are taken before the first join: a join reads
        // the configuration anew, and the list's drives read the one before.
        std::vector<uint8_t> targets;
        // Both bounds are needed, as count comes from a separate call and need not match the list.
        // Cache drives are skipped, since they cannot be joined to themselves.
        for (uint16_t i = 0; i < count && i < vds->getCount(); ++i)
            if (!vds->get(i)->isVdSSCD())
                targets.push_back(targetIdOf(vds->get(i)));
        // Stops at the first failure and writes no rows, unlike the loop over named drives below;
        // drives joined before it are not taken out again.
        for (uint8_t target : targets) {
            int s = associateVDToCachePool(controller, target);
            debugLog(4, "associateVDToCachePool returns %d", s);
            if (s != 0)
                return fail(s, "");
        }
        return fail(0, "");
    }
    uint8_t cacheId = kNoVd;
    // Ends at the first cache drive in sorted order.
    for (uint16_t i = 0; i < vds->getCount() && cacheId == kNoVd; ++i)
        if (vds->get(i)->isVdSSCD())
            cacheId = targetIdOf(vds->get(i));
    // The first failure is the command's; every drive still gets its row.
    int firstFailure = 0;
    for (int k = 0; k < options.countKey(TOKEN_OBJ_VD); ++k) {
        auto n = static_cast<uint8_t>(keyValueToNumber(options.getKeyValue(TOKEN_OBJ_VD, k)));
        int s = enblDsblSSDCaching(n, true, controller, cacheId);
        debugLog(4, "enblDsblSSDCaching returns %d", s);
        std::string message;
        // description is read straight after the call, before the next pass can change it.
        if (s != 0)
            message = description->empty() ? "Failed to enable SSD caching" : *description;
        json::Object row;
        addVdPropRow(n, "SSDCaching", "On", s, message, row);
        detailedStatus->Insert(row);
        // With statuses 0, 5 and 7 there are three rows, and the command returns 5.
        if (firstFailure == 0)
            firstFailure = s;
    }
    return fail(firstFailure, "");
}

// Expects the checks of processtl to have passed. Size, strip and spare options are not used here:
// the size follows from the drives and the controller's limit. The result of commitConfig is
// returned as it is, so that processtl can tell -2 from the rest.
int AddVDCp::configSSSCD(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::configSSSCD");
    KeyValueListHandle options(cmd);
    if (options.countKey(TOKEN_DG) == 0 || !userPdListListPtr_)
        return fail(-1, "");
    Controller* target = controller->getController();
    RaidManager* manager = RaidManager::getInstance(target);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return fail(-1, "");
    uint16_t maxGb = 0, currentGb = 0;
    adapter->getMaxConfigurableSSCSize(&maxGb);
    adapter->getCurrentSSCSize(&currentGb);
    debugLog(4, "currSscSize is %d maxSscSize is %d", currentGb, maxGb);
    uint64_t maxBlocks = 0;
    // The limit comes in gigabytes and is turned into blocks here, to be comparable with
    // getMaxVdSize in sscSize.
    sizeToBlocks(kGigabytes, maxGb, 0, false, maxBlocks);
    uint8_t writeBack = 0, raid5 = 0;
    adapter->isSSCWriteBackEnabled(&writeBack);
    adapter->isSSCSupportRaid5(&raid5);

    int n = keyValueToNumber(options.getKeyValue(TOKEN_DG));
    uint8_t minPd = 0, maxPd = 0;
    int rc = adapter->getMinPdPerSpan(&minPd, raidLevel);
    debugLog(4, "getMinPdPerSpan returns %d minPdPerSpan is %d", rc, minPd);
    if (rc != 0)
        return rc;
    rc = adapter->getMaxPdPerSpan(&maxPd, raidLevel);
    debugLog(4, "getMaxPdPerSpan returns %d maxPdPerSpan is %d", rc, maxPd);
    if (rc != 0)
        return rc;
    // n is signed, so a negative count is refused as well, and what passes fits the 8 bits of
    // setNumPds.
    if (n < minPd || n > maxPd)
        return fail(-1, "Cannot create configuration with " + std::to_string(n) + " drive(s)");

    delete unCfgdVdOnFreshPd;
    unCfgdVdOnFreshPd = nullptr;
    FreshPdCreation made(unCfgdVdOnFreshPd);
    unCfgdVdOnFreshPd = UnCfgdVdOnFreshPd::create(target);
    UnCfgdVdOnFreshPd* request = unCfgdVdOnFreshPd;
    if (!request)
        return fail(-1, Resource::getInstance()->getString(kMsgAddVdFailed));
    request->getCandidatePdList(nullptr);
    if (!isSscLevelAllowed(raidLevel, writeBack, raid5))
        return fail(-1, "Unsupported RAID level");
    request->setRaidLevel(raidLevel);
    request->setWritePolicy(writePolicy);
    request->setNumPds(static_cast<uint8_t>(n));
    made.spans = new UnCfgdVdOnFreshPd::SpanLists(1);
    *request->getSpanPdLists() = made.spans;

    bool wantPi = options.countKey(TOKEN_PI) > 0;
    for (uint16_t k = 0; k < userPdListListPtr_->getCount(); ++k) {
        ArrayList<PhysicalDevice*>* user = userPdListListPtr_->get(k);
        if (user->getCount() > kMaxRowDrives)
            return fail(-1, "Can't Configure more than Max Row Size");
        auto span = std::make_unique<ArrayList<PhysicalDevice*>>(static_cast<uint16_t>(user->getCount()));
        for (uint16_t m = 0; m < user->getCount(); ++m) {
            PhysicalDevice* pd = user->get(m);
            uint16_t secured = 0;
            pd->getPDSecuredState(&secured);
            // Leaves only the inner loop. The short span then ends the outer loop too, so a bad
            // drive in the second of three arrays leaves one span of three, and the count test
            // after the loops refuses the command. The unfinished span is freed by its unique_ptr.
            if (request->isDriveMixAllowed(pd) != 1 || request->canAddPd(pd) != 1)
                break;
            span->add(pd);
        }
        if (span->getCount() < user->getCount())
            break;
        // Every drive of the span, not only the last one handled.
        for (uint16_t m = 0; wantPi && m < span->getCount(); ++m) {
            uint16_t eligible = 0;
            if (span->get(m)->isPDPIEligibile(&eligible) != 0)
                return fail(-1, "");
            if (eligible == 0)
                return fail(-1, "PD Doesn't support " + protectionTerm() + ".");
        }
        made.spans->add(span.release());
    }
    if (made.spans->getCount() < userPdListListPtr_->getCount())
        return fail(-1, "Some of the specified drives cannot be used for configuration");
    if (KeyValue* name = options.getKeyValue(TOKEN_NAME))
        request->setName(name->getValueCStr());

    uint64_t maxVdSize = 0;
    request->getMaxVdSize(&maxVdSize);
    uint64_t configured = 0;
    bool extended = adapter->isSupportExtendedSSCSize();
    // The configured size is read only in the case where sscSize looks at it; otherwise it stays
    // 0. A failed read must stop here, because 0 would be taken as nothing configured.
    if (extended && currentGb != 0 && adapter->getCurrentConfigSSCSize(&configured) != 0)
        return fail(-1, "Not able to read config information");
    uint64_t size = 0;
    if (sscSize(maxVdSize, maxBlocks, extended, currentGb, configured, &size) != 0)
        return fail(-1, "Maximum Tierlyn size is already configured");
    request->setSize(size);
    uint64_t valid = 0;
    request->getVdSize(&valid);
    request->setSize(valid);
    // Kept from the host: the SSD-cache drive.
    request->setSscdType(1);
    if ((rc = applyReuseTargetId(adapter, request, cmd)) != 0)
        return rc;

    int c = manager->commitConfig(request);
    debugLog(4, "commitConfig returns %d", c);
    made.releaseSpans();
    VdIdMfi* id = nullptr;
    request->getVdId(&id);
    // The id itself is not needed, only the fact that there is one, so it is deleted at once. A
    // missing id outranks the result of the commit.
    bool gotId = id != nullptr;
    delete id;
    if (!gotId)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, "");
    return c;
}
