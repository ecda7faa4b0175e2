/*
 * Lists the free regions of drive groups with their usable sizes. getfreespace reads a single
 * group and numbers its rows from 0. Its two callers, one for all groups and one for the groups a
 * command names, collect those rows in a scratch array and renumber them from 1 through
 * appendNumbered, so that IDs run on across groups. process shows all groups and ignores the
 * command's options.
 */
#include "commands/raid/vd/CpShowFreeSpc.h"

#include <utility>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/SizeFormat.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CpShowFreeSpc);

namespace {

constexpr int kAllValue = cur::TOKEN_OBJ_ALL;

// Appends the group's rows to rows with the running id.
void appendNumbered(const json::Array& scratch, json::Array& rows, long& running)
{
    // running belongs to the caller and goes on between calls: a first group with 2 rows takes 1
    // and 2, the next starts at 3. The ID from getfreespace is replaced in a copy, so scratch is
    // unchanged.
    for (const json::UnknownElement& element : scratch) {
        const json::Object& source = element;
        json::Object row = source;
        row["ID"] = json::Signed(running++);
        rows.Insert(row);
    }
}

}  // namespace

CommandProcessor* CpShowFreeSpc::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<CpShowFreeSpc>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CpShowFreeSpc::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_FREESPACE});
}

std::string CpShowFreeSpc::getLegend()
{
    if (commandSettings().ctrlMode3)
        return "ID=Index|DG=Array |AftrVD=Identify Freespace After LD \n";
    return "ID=Index|DG=Drive Group|AftrVD=Identify Freespace After VD \n";
}

int CpShowFreeSpc::updateStatus(int status, std::string message)
{
    return setStatusFor(status, std::move(message), "Show Freespace Succeeded", "Show Freespace Failed");
}

// Walks the regions of the group's first array, which stands for all its arrays. A region held by
// a virtual drive gives no row; its target id is kept for the free region after it. On one array
// with 512-byte blocks, drive 3 followed by 1000 free blocks gives one row with AftrVD 3 and 500
// KiB.
int CpShowFreeSpc::getfreespace(RaidManager* manager, json::Array& rows, uint32_t dgNumber)
{
    debugLog(3, "Entering CpShowFreeSpc::getfreespace");
    ArrayList<DiskGroup*> shown(4);
    DiskGroup::getShownList(manager, &shown);
    debugLog(4, "CpShowFreeSpc::getfreespace DGList Count=%d", shown.getCount());
    ArrayList<Array*>* arrays = nullptr;
    // The range must be tested before the cut to 16 bits, or 65536 would name group 0.
    if (dgNumber >= shown.getCount() || !shown.get(static_cast<uint16_t>(dgNumber)) ||
        shown.get(static_cast<uint16_t>(dgNumber))->getArrayList(&arrays) != 0 || arrays->getCount() == 0)
        return -1;
    json::Object row;
    row["ID"] = json::Signed(0);
    row["DG"] = json::Signed(0);
    row["AftrVD"] = json::String("-");
    row["Size"] = json::String("0 GB");

    auto* first = dynamic_cast<ArrayHmg*>(arrays->get(0));
    RegionList* regions = nullptr;
    int rc = first ? first->getSpaceUsageInfo(&regions) : -1;
    debugLog(4, "CpShowFreeSpc::getfreespace - getSpaceUsageInfo retCode=%d", rc);
    if (rc != 0 || !regions)
        return -1;
    // Stays 0 when the first array has no virtual drive to ask, and 0 is treated as 512 below.
    uint16_t blockSize = 0;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (first->getVdList(&vds) == 0 && vds && vds->getCount() > 0 && vds->get(0))
        vds->get(0)->getBlockSizeOfVd(&blockSize);
    debugLog(4, "CpShowFreeSpc::getfreespace - ArraySpaceInfoList count=%d", regions->getCount());
    int count = 0;
    for (uint32_t i = 0; i < regions->getCount(); ++i) {
        ArraySpaceInfo* region = regions->get(static_cast<uint16_t>(i));
        uint64_t usable = 0;
        if (first->getUsableSize(region, &usable) != 0)
            continue;
        debugLog(4, "CpShowFreeSpc::getfreespace - spanFreeSpaceBlocks=%llu  for index=%d",
                 static_cast<unsigned long long>(usable), i);
        if (VirtualDisk* vd = region->getVd()) {
            auto* id = static_cast<VdId*>(vd->getId());
            row["AftrVD"] = json::Signed(id ? id->getTargetId() : 0);
            continue;
        }
        // usable is for one array, so 1000 blocks on 2 arrays make 2000.
        uint64_t blocks = arrays->getCount() * usable;
        if (blocks != 0) {
            // Blocks of 512 bytes are halved: 2000 give 1000 KiB. For other sizes the division
            // comes first, so 2048 blocks of 4096 bytes give 4096 * 2 = 8192 KiB.
            uint64_t kib = blockSize == 0 || blockSize == 512 ? blocks / 2 : blockSize * (blocks / 1024);
            row["Size"] = json::String(sizeTextForTerminology(kib));
            row["ID"] = json::Signed(count);
            row["DG"] = json::Signed(dgNumber);
            rows.Insert(row);
            ++count;
        }
        // Reset after each free region, even one of size 0, so a second free region in a row shows
        // - and not the drive before the first.
        row["AftrVD"] = json::String("-");
    }
    deleteRegionList(regions);
    debugLog(3, "Exiting CpShowFreeSpc::getfreespace");
    return count;
}

int CpShowFreeSpc::getallfreespace(RaidManager* manager, json::Array& rows)
{
    debugLog(3, "Entering CpShowFreeSpc::getallfreespace");
    ArrayList<DiskGroup*> shown(4);
    DiskGroup::getShownList(manager, &shown);
    debugLog(4, "CpShowFreeSpc::getallfreespace DGList Count=%d", shown.getCount());
    // Holds the next ID: after 3 rows it is 4, and 3 is returned.
    long running = 1;
    for (uint32_t g = 0; g < shown.getCount(); ++g) {
        json::Array scratch;
        // An unreadable group (-1) and a full one (0) are treated alike: neither adds rows, and
        // the next group follows.
        if (getfreespace(manager, scratch, g) > 0)
            appendNumbered(scratch, rows, running);
    }
    debugLog(4, "CpShowFreeSpc::getallfreespace Freespace count=%ld", running - 1);
    debugLog(3, "Exiting CpShowFreeSpc::getallfreespace");
    return static_cast<int>(running - 1);
}

int CpShowFreeSpc::getFreeSpaceForDgs(RaidManager* manager, json::Array& rows, KeyValueListHandle& options)
{
    debugLog(3, "Entering CpShowFreeSpc::getFreeSpaceForDgs");
    int given = options.countKey(cur::TOKEN_OBJ_DG);
    if (given == 0)
        return 0;
    if (keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_DG)) == kAllValue)
        return getallfreespace(manager, rows);
    long running = 1;
    for (int i = 0; i < given; ++i) {
        int number = keyValueToNumber(options.getKeyValue(cur::TOKEN_OBJ_DG, i));
        json::Array scratch;
        // A number without a group adds nothing and is not reported here. A group given twice has
        // its rows twice, under new IDs.
        if (number >= 0 && getfreespace(manager, scratch, static_cast<uint32_t>(number)) > 0)
            appendNumbered(scratch, rows, running);
    }
    debugLog(3, "Exiting CpShowFreeSpc::getFreeSpaceForDgs");
    return static_cast<int>(running - 1);
}

int CpShowFreeSpc::process(CpController* controller, CmdObject*)
{
    debugLog(3, "Entering CpShowFreeSpc::process");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager)
        return updateStatus(255, std::string());
    rootRaidManager = manager;
    rootCpController = controller;
    json::Array rows;
    int count = getallfreespace(manager, rows);
    debugLog(4, "CpShowFreeSpc::process Count=%d", count);
    // Having no free space is not a failure: it is reported with status 0.
    if (count > 0) {
        json::Object response;
        response["FREE SPACE DETAILS"] = rows;
        response["Total Slot Count"] = json::Signed(count);
        response[json::kLegacyMessage] = json::String(getLegend());
        (*responseData)[json::kResponseData] = response;
    } else {
        handleOuput(0, "No FreeSpace found");
    }
    debugLog(3, "Exiting CpShowFreeSpc::process");
    return 0;
}
