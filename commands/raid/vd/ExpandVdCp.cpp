/*
 * Grows virtual drives online into the free space of their arrays, or shows how far each could
 * grow. process checks that the controller supports this and reads the drive count, then runs
 * process_show or process_expand, which rely on the manager and count it has set. Both walk the
 * drives and their spans and measure the last free region plus, through spanGrowth, what an array
 * expansion could add. Trouble with a single drive goes through errorRow, which lets the other
 * drives continue but makes the final status -1.
 */
#include "commands/raid/vd/ExpandVdCp.h"

#include <cstdlib>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/SizeFormat.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/Span.h"
#include "model/VirtualDisk.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ExpandVdCp);

namespace {

const char* const kShowLegend =
    "OCE - Online Capacity Expansion | WithArrExp - With Array Expansion \n VD=Virtual Drive | NoArrExp - "
    "Without Array Expansion\n";
const char* const kShowLegendAlt =
    "OCE - Online Capacity Expansion | WithArrExp - With Array Expansion \n VD=Virtual Drive/Logical Drive | "
    "NoArrExp - Without Array Expansion\n";
const char* const kExpandLegend =
    "VD=Virtual Drive/Logical Drive | Size - Current VD size | FreSpc - Freespace available before "
    "expansion\nReqSize - Requested Size | %FreSpc - Requested expansion size in % of available free "
    "space\nAbsUsrSz - User size rounded to nearest % | NoArrExp - Without Array Expansion\n";

uint8_t targetOf(VirtualDisk* vd)
{
    return static_cast<uint8_t>(static_cast<VdId*>(vd->getId())->getTargetId());
}

struct SpanMeasure {
    bool skip = false;
    RegionList* regions = nullptr;
    int listStatus = 0;
};

}  // namespace

CommandProcessor* ExpandVdCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<ExpandVdCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ExpandVdCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_VD_EXPANSION}); }

// A block size of 0 counts as 512, so 1000 blocks give 500. With 4096 bytes each block counts as 4
// KB, so 1000 blocks give 4000.
uint64_t ExpandVdCp::KB(uint64_t blocks, uint16_t bs)
{
    if (bs == 0 || bs == 512)
        return blocks / 2;
    return static_cast<uint64_t>(bs / 1024) * blocks;
}

// Multiplies the unused part of each drive by the number of drives that hold data at this level.
// With level 5, 4 drives, a smallest drive of 1000 blocks and 600 used per drive, that is 3 * 400
// = 1200. A level without a case returns false and leaves growth untouched.
bool ExpandVdCp::arrayGrowth(uint8_t level, uint32_t drives, uint64_t smallest, uint64_t perDrive,
                             uint64_t* growth)
{
    uint64_t data = 0;
    switch (level) {
    case 0:
        data = drives;
        break;
    case 1:
        data = drives / 2;
        break;
    case 5:
        // Guarded because the count is unsigned: 0 - 1 would wrap to a huge number of drives.
        // Level 6 needs the same for 2.
        data = drives > 1 ? drives - 1 : 0;
        break;
    case 6:
        data = drives > 2 ? drives - 2 : 0;
        break;
    default:
        return false;
    }
    *growth = smallest > perDrive ? data * (smallest - perDrive) : 0;
    return true;
}

// Returns 1 with the room in growth, 0 when there is none and -1 for a level arrayGrowth has no
// case for. Both callers end the command on -1.
int ExpandVdCp::spanGrowth(VirtualDisk* vd, Array* array, uint64_t* growth)
{
    *growth = 0;
    uint64_t perDrive = 0;
    uint64_t smallest = 0;
    array->getSize(&perDrive);
    array->getSmallestPdSize(&smallest);
    // Leaves before the level is read, so an unknown level gives -1 only when there is room to
    // grow. Both sizes start at 0, so if neither call sets them there is no room either.
    if (perDrive >= smallest)
        return 0;
    uint8_t level = 0;
    uint8_t drives = 0;
    vd->getPrl(&level);
    vd->getNumDrivesPerSpan(&drives);
    return arrayGrowth(level, drives, smallest, perDrive, growth) ? 1 : -1;
}

// Rounds up, so that the share is not smaller than the request: 250 of 1000 is 25, 251 is 26 and 1
// is 1. The available size a must not be 0, which process_expand tests before the call.
uint8_t ExpandVdCp::percentage(uint64_t q, uint64_t a)
{
    uint64_t p = q * 100 / a;
    if (p > 100)
        p = 100;
    // At 100 nothing is added, which keeps the result in range: 999 of 1000 goes from 99 to 100,
    // while 1500 of 1000 was capped above and stays.
    if (p <= 99 && q * 100 % a != 0)
        ++p;
    return static_cast<uint8_t>(p);
}

std::string ExpandVdCp::sizeText(uint64_t kb) const
{
    if (kb == 0)
        return "-";
    std::string text;
    if (commandSettings().ctrlMode3)
        formatSizeKiB(kb, text);
    else
        formatSizeKB(kb, text);
    return text;
}

// For a failure the firmware's text wins over the caller's, which is used only when the firmware
// has none; the standard sentence comes last. A success keeps the caller's text if there is one.
int ExpandVdCp::setExpansionStatus(int status, std::string text)
{
    if (status == 0) {
        if (text.empty())
            text = "expansion operation succeeded";
    } else {
        std::string firmware = getfwerrordescription(status);
        if (!firmware.empty())
            text = firmware;
        else if (text.empty())
            text = "expansion operation failed";
    }
    setStatusText(status, text);
    return status;
}

// The regions are gone afterwards, so a caller must first copy what it needs from them.
int ExpandVdCp::deleteArrSpInfoList(RegionList* list)
{
    debugLog(3, "Entering ExpandVdCp::deleteArrSpInfoList");
    deleteRegionList(list);
    return 0;
}

bool ExpandVdCp::selected(VirtualDisk* vd, KeyValueListHandle& options, bool all)
{
    return all || isVdInUsrList(vd, options) != 0;
}

// Writes into the caller's row and sets failed, which stays set for the rest of the command: one
// bad drive is enough for a final -1.
void ExpandVdCp::errorRow(json::Object& row, const std::string& status)
{
    row["Status"] = json::String(status);
    detailedStatus->Insert(row);
    failed = true;
}

void ExpandVdCp::notFoundRows(KeyValueListHandle& options, bool all)
{
    if (all)
        return;
    for (int i = 0; i < options.countKey(cur::TOKEN_OBJ_VD); ++i) {
        unsigned number = keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_VD, i));
        // The range is tested before the cast, since 256 would otherwise become 0 and be looked up
        // as drive 0.
        if (number <= 255 && manager->isTargetIdUsed(static_cast<uint8_t>(number), 0) == 1)
            continue;
        json::Object row;
        row["VD"] = json::Signed(number);
        errorRow(row, "Not Found");
    }
}

int ExpandVdCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ExpandVdCp::process");
    // A null controller or command gives a null manager, so these cases end in the same failure
    // below.
    manager = controller && cmd ? RaidManager::getInstance(controller->getController()) : nullptr;
    rootRaidManager = manager;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return -1;
    }
    KeyValueListHandle options(cmd);
    bool showing = options.countKey(cur::TOKEN_SHOW) > 0;
    debugLog(3, showing ? "Entering ExpandVdCp::process_show" : "Entering ExpandVdCp::process_expand");
    if (showing)
        rootShowDetails = true;
    uint8_t supported = 0;
    adapter->isOCEwithNoDriveAdditionSupported(&supported);
    if (!supported)
        return setExpansionStatus(-1, "Online Capacity Expansion without adding drives is not supported");
    int rc = manager->getVdCount(&vdCount);
    if (rc != 0) {
        std::string text = getfwerrordescription(rc);
        handleOuput(-1, text.empty() ? "Get VD Count Failed" : text);
        return -1;
    }
    return showing ? process_show(options) : process_expand(options);
}

int ExpandVdCp::process_show(KeyValueListHandle& options)
{
    debugLog(4, "ExpandVdCp::process_show - LD Count:%d", vdCount);
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_VD);
    bool all = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    // Only all succeeds here without drives. With named numbers the method goes on, so that
    // notFoundRows can report each of them.
    if (all && vdCount == 0)
        return setExpansionStatus(0, "No VDs have been configured");
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return setExpansionStatus(-1, "None");
    json::Array table;
    for (uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (!vd)
            continue;
        uint8_t t = targetOf(vd);
        json::Object row;
        row["VD"] = json::Signed(t);
        row["Size"] = json::String("-");
        row["OCE"] = json::String("-");
        row["NoArrExp"] = json::String("-");
        row["WithArrExp"] = json::String("-");
        row["Status"] = json::String("-");
        json::Object error;
        error["VD"] = json::Signed(t);
        json::Object info;
        vd->getVdInfo(info);
        // An EPD volume is an error only when the command names its number; with all it is passed
        // over in silence.
        if (vd->isVolumeEPD()) {
            if (!all && isVdInUsrList(vd, options))
                errorRow(error, "Invalid VD number");
            continue;
        }
        if (info.Find("Size") != info.End())
            row["Size"] = info["Size"];
        if (!selected(vd, options, all))
            continue;
        uint8_t valid = 0;
        vd->isVdValidToStartRecon(&valid);
        if (valid != 1) {
            row["OCE"] = json::String("N");
            table.Insert(row);
            continue;
        }
        ArrayList<Span*>* spans = nullptr;
        if (vd->getSpanList(&spans) != 0 || !spans)
            continue;
        for (uint16_t s = 0; s < spans->getCount(); ++s) {
            Span* span = spans->get(s);
            Array* array = nullptr;
            if (!span || span->getArray(&array) != 0 || !array)
                continue;
            uint64_t start = 0;
            uint64_t count = 0;
            span->getStartBlock(&start);
            span->getNumBlocks(&count);
            RegionList* regions = nullptr;
            // A failed read is handled like a missing list: k below is then 0 and no free space is
            // measured, but growth of the array is still worked out.
            if (array->getFreeSpaceList(&regions) != 0) {
                deleteArrSpInfoList(regions);
                regions = nullptr;
            }
            // Looks for a free region at or past the end of the span. A span of 500 blocks from
            // 1000 ends at 1500, so a region at 1500 counts and one at 200 does not.
            bool after = false;
            for (uint16_t r = 0; regions && r < regions->getCount(); ++r)
                if (regions->get(r)->getStartBlock() >= start + count)
                    after = true;
            // For a span at block 0 the search does not matter, since whatever is free lies behind
            // it. Without a list the result is false.
            after = regions && (after || start == 0);
            if (!after)
                row["OCE"] = json::String("N");
            uint8_t isNew = 0;
            // Each way out of this pass from here on must release regions first.
            if (array->isNewArray(&isNew) != 0 || isNew) {
                deleteArrSpInfoList(regions);
                continue;
            }
            uint16_t bs = 0;
            vd->getBlockSizeOfVd(&bs);
            auto* homogeneous = static_cast<ArrayHmg*>(array);
            uint64_t last = 0;
            bool usable = true;
            uint16_t k = regions ? regions->getCount() : 0;
            if ((k == 1 && after) || k >= 2) {
                usable = homogeneous->getUsableSize(regions->get(static_cast<uint16_t>(k - 1)), &last) == 0;
                if (usable) {
                    row["OCE"] = json::String("Y");
                    row["NoArrExp"] = json::String(sizeText(KB(last, bs)));
                }
            }
            deleteArrSpInfoList(regions);
            if (!usable)
                continue;
            uint64_t growth = 0;
            int room = spanGrowth(vd, array, &growth);
            if (room < 0)
                return -1;
            if (room > 0) {
                // Free space and array growth together: 2000 free blocks and 1200 of growth give
                // 3200 blocks, which is 1600 KB at 512 bytes.
                row["WithArrExp"] = json::String(sizeText(KB(last + growth, bs)));
                row["OCE"] = json::String("Y");
            }
            table.Insert(row);
        }
    }
    notFoundRows(options, all);
    if (table.Size() > 0) {
        (*responseData)["EXPANSION INFORMATION"] = table;
        (*responseData)["Legacy Message"] =
            json::String(commandSettings().ctrlMode3 ? kShowLegendAlt : kShowLegend);
    }
    // The table has been stored by now, so the drives that could be measured are shown even if
    // others failed.
    if (failed)
        return setExpansionStatus(-1, "None");
    debugLog(3, "Exiting ExpandVdCp::process_show");
    return setExpansionStatus(0, vdCount != 0 && table.Size() == 0 ? "No VDs have been configured" : "None");
}

// Handles each span in order: measure the space, test the request, expand the array if asked, then
// start the reconstruction with a percentage. The size tests come before expandArray, so a request
// that cannot fit leaves the array as it is.
int ExpandVdCp::process_expand(KeyValueListHandle& options)
{
    if (vdCount == 0)
        return setExpansionStatus(-1, "Controller has no VD");
    KeyValue* sizeOption = options.getKeyValue(cur::TOKEN_SIZE);
    // The value counts 512-byte blocks, whatever the drive's own block size is. Text that does not
    // start with a number parses as 0 and is refused below like a real zero.
    uint64_t r0 = sizeOption ? std::strtoull(sizeOption->getValueCStr(), nullptr, 10) : 0;
    if (r0 == 0)
        return setExpansionStatus(-1, "Online Capacity Expansion with size zero is not needed");
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_VD);
    bool all = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    bool growArray = options.countKey(cur::TOKEN_EXPANDARRAY) > 0;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return setExpansionStatus(-1, "");
    json::Array table;
    for (uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (!vd)
            continue;
        uint8_t t = targetOf(vd);
        json::Object error;
        error["VD"] = json::Signed(t);
        if (vd->isVolumeEPD()) {
            if (!all && isVdInUsrList(vd, options))
                errorRow(error, "Invalid VD number");
            continue;
        }
        if (!selected(vd, options, all))
            continue;
        json::Object info;
        vd->getVdInfo(info);
        uint8_t valid = 0;
        vd->isVdValidToStartRecon(&valid);
        uint16_t bs = 0;
        vd->getBlockSizeOfVd(&bs);
        // A block size below 512 bytes cannot hold the request's blocks.
        if (valid != 1 || (bs != 0 && bs < 512)) {
            errorRow(error, "Expansion not possible");
            continue;
        }
        ArrayList<Span*>* spans = nullptr;
        if (vd->getSpanList(&spans) != 0 || !spans)
            continue;
        for (uint16_t s = 0; s < spans->getCount(); ++s) {
            json::Object row;
            row["VD"] = json::Signed(t);
            row["Size"] = json::String("-");
            if (info.Find("Size") != info.End())
                row["Size"] = info["Size"];
            row["FreSpc"] = json::String("-");
            row["ReqSize"] = json::String(sizeText(r0 / 2));
            row["AbsUsrSz"] = json::String("-");
            row["%FreSpc"] = json::String("-");
            row["NewSize"] = json::String("-");
            row["Status"] = json::String("-");
            Span* span = spans->get(s);
            Array* array = nullptr;
            if (!span || span->getArray(&array) != 0 || !array)
                continue;
            uint8_t isNew = 0;
            int rc = array->isNewArray(&isNew);
            if (rc != 0)
                return rc;
            if (isNew)
                continue;
            RegionList* regions = nullptr;
            rc = array->getFreeSpaceList(&regions);
            // Status 13 ends the work on this drive only when no array expansion was asked for.
            // Otherwise, and for other failures, the span goes on without a free region, and
            // growth alone can provide the space.
            if (rc == 13 && !growArray) {
                deleteArrSpInfoList(regions);
                errorRow(error, "OCE Not possible");
                // Leaves the spans of this drive only; the next drive is still handled.
                break;
            }
            if (rc != 0) {
                deleteArrSpInfoList(regions);
                regions = nullptr;
            }
            auto* homogeneous = static_cast<ArrayHmg*>(array);
            uint64_t last = 0;
            uint16_t k = regions ? regions->getCount() : 0;
            bool usable = true;
            if (k >= 1) {
                usable = homogeneous->getUsableSize(regions->get(static_cast<uint16_t>(k - 1)), &last) == 0;
                if (usable)
                    row["NoArrExp"] = json::String(sizeText(KB(last, bs)));
            }
            deleteArrSpInfoList(regions);
            if (!usable)
                continue;
            uint64_t growth = 0;
            if (spanGrowth(vd, array, &growth) < 0)
                return -1;
            // Turns the request into the drive's own blocks: 8192 blocks of 512 bytes are 1024
            // blocks of 4096. The earlier test on bs keeps the divisor from being 0.
            uint64_t q = bs != 0 ? r0 / (bs / 512) : r0;
            // With last 1000 and growth 500, a request of 1200 without the expand option is told
            // that expanding the array would help, and 1600 is refused with or without it.
            if (q > last) {
                if (!growArray && q <= last + growth) {
                    errorRow(error, "Insufficient Space, expand array to get the additional space");
                    break;
                }
                if (q > last + growth) {
                    errorRow(error, "Insufficient Space");
                    break;
                }
            }
            uint64_t available = last;
            if (growArray) {
                if (array->expandArray() != 0) {
                    errorRow(error, "Array Expansion Failed");
                    break;
                }
                // The percentage is taken of the space that exists after the expansion, so the
                // growth must be included from here on.
                available = last + growth;
            }
            // Keeps percentage from dividing by 0. q is 0 for a request smaller than one drive
            // block: 4 blocks of 512 bytes against 4096-byte blocks give 4 / 8 = 0.
            if (available == 0 || q == 0) {
                errorRow(error, "Insufficient Space");
                break;
            }
            uint8_t level = 0;
            vd->getPrl(&level);
            ArrayList<PhysicalDevice*>* drives = nullptr;
            if (array->getPdList(&drives) != 0 || !drives)
                break;
            uint8_t p = percentage(q, available);
            rc = vd->startRecons(level, 0, drives, p);
            if (rc != 0) {
                errorRow(error, getfwerrordescription(rc));
                break;
            }
            uint64_t data = 0;
            vd->getVdDataSize(&data);
            // Computed from the rounded percentage and not from the request: 251 of 1000 became 26
            // percent, so 260 blocks are shown and added to the data size.
            uint64_t grown = p * available / 100;
            row["FreSpc"] = json::String(sizeText(KB(available, bs)));
            row["%FreSpc"] = json::Signed(p);
            row["AbsUsrSz"] = json::String(sizeText(KB(grown, bs)));
            row["NewSize"] = json::String(sizeText(KB(data + grown, bs)));
            table.Insert(row);
        }
    }
    notFoundRows(options, all);
    if (table.Size() > 0) {
        (*responseData)["EXPANSION RESULT"] = table;
        (*responseData)["Legacy Message"] = json::String(kExpandLegend);
    } else if (commandSettings().ctrlMode3) {
        (*responseData)["Legacy Message"] = json::String("DG=Array|VD=Logical Drive|Size=Current LD size");
    }
    if (failed)
        return setExpansionStatus(-1, "");
    debugLog(3, "Exiting ExpandVdCp::process_expand");
    return setExpansionStatus(0, "");
}
