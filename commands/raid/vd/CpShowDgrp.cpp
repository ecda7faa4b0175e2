/*
 * Shows drive groups as a topology table, with separate views for mirrored groups and for TierLyn
 * groups. process reads the options, builds the list of shown groups once and hands it to the
 * chosen view; a group's number is its position in that list, so each view must walk it in
 * unchanged order. Rows for the user collect in responseData, rows about single group numbers in
 * detailedStatus, and updateStatus sets the closing text. The free space for show all comes from a
 * CpShowFreeSpc object that is created for its rows alone and not run as a command.
 */
#include "commands/raid/vd/CpShowDgrp.h"

#include <memory>
#include <utility>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/DriveOrder.h"
#include "commands/raid/vd/CpShowFreeSpc.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CpShowDgrp);

namespace {

constexpr int kAllValue = cur::TOKEN_OBJ_ALL;
constexpr int kTextOutput = 2;

// Looks at the first group value alone and compares it with the number that stands for all. A
// command without a group value gives false.
bool allGroups(KeyValueListHandle& options)
{
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_DG);
    return first && keyValueToNumber(first) == kAllValue;
}

// Numbers the command gives that name no drive group, each with its row.
bool reportMissingGroups(KeyValueListHandle& options, uint32_t groups, json::Array& detailed)
{
    bool missing = false;
    // The word all names no number that could be missing, so it gives no rows and no failure.
    if (allGroups(options))
        return false;
    for (int i = 0; i < options.countKey(cur::TOKEN_OBJ_DG); ++i) {
        int number = keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_DG, i));
        // With 3 groups the numbers 0 to 2 pass, and 3 or a negative one gets a row. A missing
        // number given twice gets two rows.
        if (number >= 0 && static_cast<uint32_t>(number) < groups)
            continue;
        json::Object row;
        row["DG"] = json::Signed(number);
        row["Status"] = json::String("Not found");
        detailed.Insert(row);
        missing = true;
    }
    return missing;
}

// A name the row lacks gives a default element, so callers can copy columns from a drive's row
// without testing for each one first.
json::UnknownElement memberOf(const json::Object& row, const char* name)
{
    json::Object::iterator it = row.Find(name);
    return it == row.End() ? json::UnknownElement() : it->element;
}

// The first virtual drive of the group's first array, none when it has none.
VirtualDisk* firstVdOf(DiskGroup* group, int* status)
{
    // Status and pointer answer two questions. A group whose arrays cannot be read, or that has
    // none, gives a non-zero status, and both callers stop there. A null drive with status 0 means
    // only that the first array gave no virtual drive, and the callers go on to the next group.
    ArrayList<Array*>* arrays = nullptr;
    *status = group->getArrayList(&arrays);
    if (*status != 0 || !arrays || arrays->getCount() == 0 || !arrays->get(0)) {
        if (*status == 0)
            *status = -1;
        return nullptr;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (arrays->get(0)->getVdList(&vds) != 0 || !vds || vds->getCount() == 0)
        return nullptr;
    return vds->get(0);
}

// Any non-zero status stays non-zero in the low byte it is returned as.
int lowByte(int status)
{
    // A plain cut to eight bits would turn 256 into 0 and so into success; it becomes 255 instead.
    // -1 also gives 255, and 5 stays 5.
    int low = status & 0xFF;
    return low == 0 && status != 0 ? 0xFF : low;
}

}  // namespace

CommandProcessor* CpShowDgrp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<CpShowDgrp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CpShowDgrp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_SHOW_DG}); }

int CpShowDgrp::updateStatus(int status, std::string message)
{
    Resource* resource = Resource::getInstance();
    const std::string succeeded = resource->getString(kMsgShowDgSucceeded);
    const std::string failed = resource->getString(kMsgShowDgFailed);
    return setStatusFor(status, std::move(message), succeeded, failed);
}

// Takes the spares from the manager and not from the groups, so these rows do not depend on which
// groups the command names.
void CpShowDgrp::addGlobalSpareRows(RaidManager* manager, json::Array& topology)
{
    ArrayList<Spare*>* spares = nullptr;
    if (manager->getSpareList(&spares) != 0 || !spares)
        return;
    // One row object serves all spares. Columns that the loop does not write, such as DG and Arr,
    // keep their - in each row. A column that differs between drives must be set in every pass, or
    // it would show the value of the spare before.
    json::Object row;
    for (const char* column : {"DG", "Arr", "Row", "EID:Slot", "DID", "Type", "State", "BT", "Size", "PDC",
                               "PI", "SED", "DS3", "FSpace"})
        row[column] = json::String("-");
    row["TR"] = json::String("N");
    for (uint32_t i = 0; i < spares->getCount(); ++i) {
        Spare* spare = spares->get(static_cast<uint16_t>(i));
        PhysicalDevice* pd = nullptr;
        uint16_t enclosure = 0;
        uint8_t slot = 0;
        // Enclosure and slot are read here only as a test: a spare without a readable place is
        // left out, while the column itself comes from PdInfo.
        if (!spare || spare->getPd(&pd) != 0 || !pd || pd->getEnclDeviceId(&enclosure) != 0 ||
            pd->getSlotNumber(&slot) != 0)
            continue;
        json::Object drive;
        if (pd->PdInfo(drive) != 0)
            continue;
        row["EID:Slot"] = memberOf(drive, "EID:Slt");
        row["Type"] = json::String("DRIVE");
        row["Row"] = json::String("-");
        row["DID"] = memberOf(drive, "DID");
        row["FSpace"] = json::String("-");
        row["State"] = memberOf(drive, "State");
        row["Size"] = memberOf(drive, "Size");
        row["TR"] = json::String(pd->isPDdisabledForRemoval() ? "Y" : "N");
        topology.Insert(row);
    }
}

void CpShowDgrp::addShowAllLists(RaidManager* manager, KeyValueListHandle& options, uint32_t oem, int kind,
                                 json::Object& response)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    json::Array vdRows;
    if (manager->getVdList(&vds) == 0 && vds) {
        for (uint32_t i = 0; i < vds->getCount(); ++i) {
            VirtualDisk* vd = vds->get(static_cast<uint16_t>(i));
            json::Object row;
            if (vd && isVdInGivenDgList(vd, options) && !vd->isVolumeEPD() && vd->getVdInfo(row) == 0)
                vdRows.Insert(std::move(row));
        }
        if (!vdRows.Empty()) {
            // Taken before the move below, after which the array's size can no longer be relied
            // on. The two drive lists further down do the same.
            auto vdCount = vdRows.Size();
            response["VD LIST"] = std::move(vdRows);
            response[json::kLegacyMessage] = json::String(vds->get(0)->getVdLegend(static_cast<int>(oem)));
            response["Total VD Count"] = json::Signed(vdCount);
        }
    }

    HeldPdList drives;
    if (manager->getPdList(&drives) == 0 && drives && drives->getCount() > 0) {
        // A copy, so the manager's own list keeps its order.
        ArrayList<PhysicalDevice*> sorted(drives->getCount());
        for (uint32_t i = 0; i < drives->getCount(); ++i)
            sorted.add(drives->get(static_cast<uint16_t>(i)));
        sortDrives(sorted, compareDrivesByEnclSlot);
        json::Array groupRows;
        json::Array unconfiguredRows;
        for (uint32_t i = 0; i < sorted.getCount(); ++i) {
            PhysicalDevice* pd = sorted.get(static_cast<uint16_t>(i));
            json::Object row;
            uint32_t epd = 0;
            uint16_t state = 0;
            uint8_t type = 0xFF;
            // A drive is listed only when each query succeeds: a failed read drops it just as
            // being an EPD, a hot spare, a system drive or a device type other than 0 does.
            if (!pd || pd->PdInfo(row) != 0 || pd->isPdEpd(&epd) != 0 || epd != 0 ||
                pd->getFwState(&state) != 0 || state == ZR_PD_STATE_HOT_SPARE ||
                state == ZR_PD_STATE_SYSTEM || pd->getDeviceType(&type) != 0 || type != 0)
                continue;
            (isPdInGivenDgList(pd, options) ? groupRows : unconfiguredRows).Insert(std::move(row));
        }
        const std::string legend = sorted.get(0)->getPdLegend();
        if (!groupRows.Empty()) {
            auto groupCount = groupRows.Size();
            response["DG Drive LIST"] = std::move(groupRows);
            response[json::kLegacyMessage] = json::String(legend);
            response["Total Drive Count"] = json::Signed(groupCount);
        }
        // When single groups are named, a drive of some other group also lands in
        // unconfiguredRows: for group 0, a member of group 1 fails isPdInGivenDgList. The rows can
        // therefore be shown as unconfigured only when all groups were asked for, and are dropped
        // otherwise.
        if (!unconfiguredRows.Empty() && allGroups(options)) {
            auto unconfiguredCount = unconfiguredRows.Size();
            response["UN-CONFIGURED DRIVE LIST"] = std::move(unconfiguredRows);
            response[json::kLegacyMessage] = json::String(legend);
            response["Unconfigured Drive Count"] = json::Signed(unconfiguredCount);
        }
    }

    // The factory returns a base pointer, owned here until the method ends. If it gives nothing
    // for this kind, the cast yields null and the response has no free-space part.
    std::unique_ptr<CommandProcessor> created(CpShowFreeSpc::create(static_cast<unsigned short>(kind)));
    auto* freeSpace = dynamic_cast<CpShowFreeSpc*>(created.get());
    if (!freeSpace)
        return;
    json::Array freeRows;
    int count = freeSpace->getFreeSpaceForDgs(manager, freeRows, options);
    if (!freeRows.Empty()) {
        response["FREE SPACE DETAILS"] = std::move(freeRows);
        response[json::kLegacyMessage] = json::String(CpShowFreeSpc::getLegend());
        response["Total Free Slots"] = json::Signed(count);
    }
}

int CpShowDgrp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CpShowDgrp::process");
    if (!cmd || !controller)
        return updateStatus(255, std::string());
    const int kind = controller->getKind();
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager)
        return updateStatus(255, std::string());
    Adapter* adapter = nullptr;
    uint32_t oem = 0;
    if (manager->getAdapter(&adapter) == 0 && adapter)
        adapter->getOem(&oem);
    rootRaidManager = manager;
    rootCpController = controller;

    KeyValueListHandle options(cmd);
    const bool tierlyn = options.countKey(cur::TOKEN_TIERLYN) > 0;
    const bool showAll = options.countKey(cur::TOKEN_ALL) > 0;
    const bool all = allGroups(options);
    // The TierLyn view covers all groups and has no show-all lists, so naming group 2 or adding
    // show all ends the command with 255.
    if (tierlyn && (!all || showAll))
        return updateStatus(255, std::string());

    ArrayList<DiskGroup*> shown(4);
    DiskGroup::getShownList(manager, &shown);
    // This view and the mirror view can return -1 or another non-zero status, so both results pass
    // through lowByte: -1 leaves here as 255.
    if (tierlyn)
        return lowByte(process_tl(controller, shown));
    if (options.countKey(cur::TOKEN_MIRROR) > 0)
        return lowByte(process_mirror(controller, options, shown));

    json::Object response;
    json::Array topology;
    for (uint32_t j = 0; j < shown.getCount(); ++j)
        if (all || isDgInGivenDgList(static_cast<int>(j), options))
            shown.get(static_cast<uint16_t>(j))->getTopology(topology, static_cast<uint8_t>(j), 0, 0, 0);
    // A number without a group does not stop the view: the groups that exist are still shown, and
    // the status becomes -1 at the end.
    const bool notFound = reportMissingGroups(options, shown.getCount(), *detailedStatus);
    // A single spare makes the topology non-empty, so the not-found text below appears only when
    // no group gave rows and no spare could be listed.
    addGlobalSpareRows(manager, topology);
    if (!topology.Empty()) {
        response["TOPOLOGY"] = std::move(topology);
        response[json::kLegacyMessage] = json::String(DiskGroup::getTopologyLegend());
    } else if (getOutputFormat() == kTextOutput) {
        response[json::kLegacyMessage] = json::String(Resource::getInstance()->getString(kMsgDgNotFound));
    }
    if (showAll)
        addShowAllLists(manager, options, oem, kind, response);
    // An empty response is not stored, so with nothing to show a format other than text gets no
    // response data from this view.
    if (!response.Empty())
        (*responseData)[json::kResponseData] = std::move(response);
    if (notFound)
        return updateStatus(-1, Resource::getInstance()->getString(kMsgSomeDgsMissing));
    return updateStatus(0, std::string());
}

// Selects groups as the plain view does, then keeps those whose first virtual drive reports
// isJoinMirrorSet. One selected group without it is enough for a closing status of -1, yet the
// rows of the others are still shown.
int CpShowDgrp::process_mirror(CpController* controller, KeyValueListHandle& options,
                               ArrayList<DiskGroup*>& shown)
{
    debugLog(3, "Entering CpShowDgrp::process_mirror");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager)
        return updateStatus(255, std::string());
    Adapter* adapter = nullptr;
    uint8_t supported = 0;
    if (manager->getAdapter(&adapter) != 0 || !adapter || adapter->isBreakMirrorSupported(&supported) != 0 ||
        supported != 1)
        return updateStatus(-1, "Mirroring feature is not supported");
    const bool all = allGroups(options);
    // A missing number sets the flag from the start, so it leads to the same closing status as a
    // group without a mirror.
    bool notMirrored = reportMissingGroups(options, shown.getCount(), *detailedStatus);
    json::Array mirrors;
    for (uint32_t j = 0; j < shown.getCount(); ++j) {
        DiskGroup* group = shown.get(static_cast<uint16_t>(j));
        uint8_t foreign = 0;
        group->doesContainFrnCfg(&foreign);
        if (!all && !isDgInGivenDgList(static_cast<int>(j), options))
            continue;
        int status = 0;
        VirtualDisk* vd = firstVdOf(group, &status);
        // An unreadable group ends the whole view: rows collected so far are not stored, and
        // process turns the -1 into 255.
        if (status != 0)
            return -1;
        // A group whose first array holds no virtual drive has no mirror.
        if (!vd || !vd->isJoinMirrorSet()) {
            notMirrored = true;
            continue;
        }
        json::Object vdRow;
        vd->getVdInfo(vdRow);
        json::Object row;
        row["DG"] = json::Signed(j);
        row["EID:Slot"] = json::String("-");
        row["DID"] = json::String("-");
        row["Type"] = memberOf(vdRow, "TYPE");
        row["State"] = json::String(foreign ? "Frgn" : "-");
        row["Size"] = json::String("-");
        ArrayList<Array*>* arrays = nullptr;
        group->getArrayList(&arrays);
        for (uint32_t a = 0; a < arrays->getCount(); ++a) {
            Array* array = arrays->get(static_cast<uint16_t>(a));
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (!array)
                return -1;
            if (array->getPdList(&pds) != 0 || !pds)
                continue;
            for (uint32_t d = 0; d < pds->getCount(); ++d) {
                PhysicalDevice* pd = pds->get(static_cast<uint16_t>(d));
                uint8_t missing = 0;
                json::Object drive;
                // Only a successful answer of 1 marks a drive as missing; when that query fails,
                // PdInfo decides whether the drive is used.
                if (!pd || (pd->isPdMissing(&missing) == 0 && missing == 1) || pd->PdInfo(drive) != 0)
                    continue;
                row["EID:Slot"] = memberOf(drive, "EID:Slt");
                row["DID"] = memberOf(drive, "DID");
                row["Size"] = memberOf(drive, "Size");
            }
        }
        mirrors.Insert(row);
    }
    // Unlike in the plain view, this object is stored even when it stays empty.
    json::Object response;
    if (!mirrors.Empty()) {
        response["TOPOLOGY"] = mirrors;
        response[json::kLegacyMessage] = json::String(DiskGroup::getTopologyLegend());
    } else if (getOutputFormat() == kTextOutput) {
        response[json::kLegacyMessage] = json::String(
            commandSettings().ctrlMode3 ? "No mirrored Arrays found" : "No mirrored diskgroups found");
    }
    (*responseData)[json::kResponseData] = response;
    if (notMirrored)
        return updateStatus(-1, "Some of the mentioned drive groups doesn't have mirror");
    return updateStatus(0, std::string());
}

// Makes two passes: over the groups, where the first virtual drive decides whether a group belongs
// here, and then over the manager's virtual drives for those being cached. Finding nothing still
// counts as success.
int CpShowDgrp::process_tl(CpController* controller, ArrayList<DiskGroup*>& shown)
{
    debugLog(3, "Entering CpShowDgrp::process_tl");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager)
        return updateStatus(255, std::string());
    json::Array cacheGroups;
    long groups = 0;
    for (uint32_t n = 0; n < shown.getCount(); ++n) {
        DiskGroup* group = shown.get(static_cast<uint16_t>(n));
        int status = 0;
        VirtualDisk* vd = firstVdOf(group, &status);
        if (status != 0)
            return status;
        if (vd && vd->isVdSSCD()) {
            group->getTopology(cacheGroups, static_cast<uint8_t>(n), 1, 0, 0);
            // Counts groups, so the total does not depend on how many rows getTopology appends.
            ++groups;
        }
    }
    json::Array cached;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) == 0 && vds)
        for (uint32_t i = 0; i < vds->getCount(); ++i) {
            VirtualDisk* vd = vds->get(static_cast<uint16_t>(i));
            auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
            uint8_t caching = 0;
            json::Object row;
            if (id && manager->getSSDCachingStatus(static_cast<uint8_t>(id->getTargetId()), &caching) == 0 &&
                caching == 1 && vd->getVdInfo(row) == 0)
                cached.Insert(row);
        }
    json::Object response;
    // Cached drives are shown only next to cache groups: without such a group their rows are
    // dropped, and text output gets the sentence below. With groups but no cached drive, the list
    // is left out and the total reads 0.
    if (!cacheGroups.Empty()) {
        response["Tier Lyn Virtual Drives"] = cacheGroups;
        response["Total Tier Lyn Virtual Drives"] = json::Signed(groups);
        if (!cached.Empty())
            response["Cached Virtual Drives"] = cached;
        response["Total Cached Drives"] = json::Signed(cached.Size());
    } else if (getOutputFormat() == kTextOutput) {
        response[json::kLegacyMessage] = json::String("Couldn't find any tierlyn configuration");
    }
    if (!response.Empty())
        (*responseData)[json::kResponseData] = response;
    return updateStatus(0, std::string());
}
