// The controller summary's tables: drive-group topology, missing drives,
// virtual drives, EPD and JBOD drives, drives, enclosures and battery.
#include <memory>
#include <utility>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/SizeFormat.h"
#include "cli/CpController.h"
#include "commands/common/DriveOrder.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "commands/raid/module/SwBbuCp.h"
#include "mfi/ConfigView.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

namespace {

// A sorted copy of the manager's drive list, so its own order stays.
int sortedDrives(RaidManager* manager, ArrayList<PhysicalDevice*>& sorted)
{
    HeldPdList drives;
    int rc = manager->getPdList(&drives);
    if (rc != 0)
        return rc;
    // A call that succeeds without handing over a list counts as an error, so callers can tell it
    // from a controller with no drives.
    if (!drives)
        return -1;
    for (uint16_t i = 0; i < drives->getCount(); ++i)
        sorted.add(drives->get(i));
    // The tables built from this copy thus list drives in the order compareDrivesByEnclSlot sets.
    sortDrives(sorted, compareDrivesByEnclSlot);
    return 0;
}

// The rows of the drives a fill takes (it answers false for the others),
// each added when not empty; the number of drives taken.
template <typename Fill>
int driveRows(ArrayList<PhysicalDevice*>& drives, json::Array& rows, Fill fill)
{
    // A drive that is taken but leaves its row empty is still counted, so the count can exceed the
    // number of rows. With three drives taken and one empty row, the answer is 3 and two rows are
    // added.
    int count = 0;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        json::Object row;
        if (!pd || !fill(pd, row))
            continue;
        if (!row.Empty())
            rows.Insert(row);
        ++count;
    }
    return count;
}

// The bytes the held configuration takes, as its reader sized it.
uint32_t configLength(const ZR_CONFIG_DATA& h)
{
    // The header plus size times count for each of the three sections. Arrays of 100 bytes times
    // 3, logical drives of 200 times 2 and one spare of 40 add 740 bytes to the header. The sizes
    // are widened first so that the products are unsigned 32-bit.
    return kZrConfigHeaderSize + uint32_t{h.arraySize} * h.arrayCount +
           uint32_t{h.logDrvSize} * h.logDrvCount + uint32_t{h.sparesSize} * h.sparesCount;
}

}  // namespace

void SwCtPrCp::addTable(const char* countName, long count, const char* listName, json::Array&& rows,
                        const std::string& legend)
{
    // With no rows neither the count nor the list is written, even if the count is not zero.
    if (rows.Empty())
        return;
    json::Object& response = *responseData;
    response[countName] = json::Signed(count);
    response[listName] = std::move(rows);
    // Tables share this one key for their legends, so an empty legend must leave what is there
    // untouched.
    if (!legend.empty())
        response[json::kLegacyMessage] = json::String(legend);
}

int SwCtPrCp::getDGInfo(RaidManager* manager)
{
    debugLog(3, "Entering SwCtPrCp::getDGInfo");
    ArrayList<DiskGroup*>* groups = nullptr;
    int rc = manager->getDiskGroupList(&groups);
    if (rc != 0)
        return rc;
    // No groups is a normal state: success, and no table.
    if (!groups || groups->getCount() == 0)
        return 0;
    json::Array rows;
    uint8_t number = 0;
    int status = 0;
    for (uint16_t i = 0; i < groups->getCount(); ++i) {
        DiskGroup* group = groups->get(i);
        if (!group)
            continue;
        // Only numbered groups are shown, under the number commands take.
        ArrayList<Array*>* arrays = nullptr;
        // Overwritten on each pass, so the method returns the status of the last group that is not
        // null.
        status = group->getArrayList(&arrays);
        // The number moves on only for numbered groups. With three groups, the middle one
        // unnumbered, the rows carry 0 and 1 and the count below is 2.
        if (group->isNumbered())
            group->getTopology(rows, number++, 0, 0, 0);
    }
    addTable(commandSettings().ctrlMode3 ? "Arrays" : "Drive Groups", number, "TOPOLOGY", std::move(rows),
             DiskGroup::getTopologyLegend());
    return status;
}

// Finds missing drives from the stored configuration, not from the drive list: an array slot whose
// device id is ZR_DEVICE_ID_NONE has no drive.
int SwCtPrCp::getMissingDrvTable(RaidManager* manager)
{
    debugLog(3, "Entering SwCtPrCp::getMissingDrvTable");
    ZR_CONFIG_DATA* config = nullptr;
    int rc = manager->getZrCfgData(&config);
    // A null configuration after a successful call becomes -1, so the view below is never built on
    // a null pointer.
    if (rc != 0 || !config)
        return rc != 0 ? rc : -1;
    // The array form the controller names; a form the record does not have
    // is an error, not a guess.
    ConfigView view(reinterpret_cast<uint8_t*>(config), configLength(*config),
                    adapter->isSupportZrArrayExt());
    if (!view.valid()) {
        debugLog(2, "SwCtPrCp::getMissingDrvTable the configuration's array form is not readable");
        return -1;
    }
    json::Array rows;
    for (uint32_t a = 0; a < view.arrayCount(); ++a)
        for (uint32_t k = 0; k < view.driveCount(a); ++k) {
            if (view.driveDeviceId(a, k) != ZR_DEVICE_ID_NONE)
                continue;
            std::string size;
            // The helper takes kilobytes, so the halving treats the array size as 512-byte blocks:
            // 2097152 blocks become 1048576 KB.
            formatSizeKB(view.arraySize(a) / 2, size);
            json::Object row;
            row["Array"] = json::Signed(a);
            row["Row"] = json::Signed(k);
            row["Size"] = json::String(size);
            rows.Insert(row);
        }
    debugLog(4, "SwCtPrCp::getMissingDrvTable total missing PDs=%d", static_cast<int>(rows.Size()));
    // Reading the size next to the move is sound: the parameter is an rvalue reference, so the
    // rows are moved out only inside addTable, after all arguments are evaluated.
    addTable("Missing Drives Count", rows.Size(), "Missing Drives", std::move(rows), std::string());
    return 0;
}

int SwCtPrCp::getVDInfoTable(RaidManager* manager)
{
    debugLog(3, "Entering SwCtPrCp::getVDInfoTable");
    ArrayList<VirtualDisk*>* vds = nullptr;
    int rc = manager->getVdList(&vds);
    if (rc != 0)
        return rc;
    if (!vds || vds->getCount() == 0)
        return 0;
    // No copy is made here as there is for drives: the list the manager handed out is passed to
    // the sort itself.
    manager->sortVdList(vds);
    json::Array rows;
    int count = 0;
    int status = 0;
    for (uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        // EPD volumes are left out of both the rows and the count; getEPDInfoTable shows them
        // through their drives.
        if (!vd || vd->isVolumeEPD())
            continue;
        json::Object row;
        // The last disk shown decides the returned status; a failure on an earlier one does not
        // stop the table.
        status = vd->getVdInfo(row);
        if (!row.Empty())
            rows.Insert(row);
        ++count;
    }
    debugLog(4, "SwCtPrCp::getVDInfoTable processed total VDs=%d", count);
    if (!rows.Empty())
        addTable("Virtual Drives", count, "VD LIST", std::move(rows), vds->get(0)->getVdLegend(0));
    return status;
}

int SwCtPrCp::getEPDInfoTable(RaidManager* manager, bool epdMode)
{
    debugLog(3, "Entering SwCtPrCp::getEPDInfoTable ");
    ArrayList<PhysicalDevice*> drives(8);
    int rc = sortedDrives(manager, drives);
    if (rc != 0)
        return rc;
    json::Array rows;
    int count = driveRows(drives, rows, [](PhysicalDevice* pd, json::Object& row) {
        uint32_t epd = 0;
        pd->isPdEpd(&epd);
        VirtualDisk* vd = nullptr;
        // The volume is looked up only for a drive flagged as EPD. The row is filled from the
        // volume, not the drive, so a drive without one is neither shown nor counted.
        if (epd == 0 || pd->getPdVdConfig(&vd) != 0 || !vd)
            return false;
        vd->EpdInfo(row);
        return true;
    });
    debugLog(4, "SwCtPrCp::getEPDInfoTable processed total EPDs=%d", count);
    if (!rows.Empty())
        addTable(epdMode ? "Emulated Physical Drives" : "JBOD Drives", count,
                 epdMode ? "EPD LIST" : "JBOD LIST", std::move(rows), drives.get(0)->getJbodLegend());
    return 0;
}

// Has to run after getEPDInfoTable when both are shown: this method merges with rows already
// there, while the other assigns its list and would replace these.
int SwCtPrCp::getJbodInfoTable(RaidManager* manager)
{
    ArrayList<PhysicalDevice*> drives(8);
    int rc = sortedDrives(manager, drives);
    if (rc != 0)
        return rc;
    json::Array rows;
    int count = driveRows(drives, rows, [](PhysicalDevice* pd, json::Object& row) {
        uint16_t state = 0;
        pd->getFwState(&state);
        if (state != ZR_PD_STATE_SYSTEM)
            return false;
        pd->PdInfo(row);
        return true;
    });
    if (rows.Empty())
        return 0;
    // Outside EPD mode the EPD rows stand under these names already: the JBOD
    // rows join them and the count adds up, so that no drive drops out.
    const json::Object& response = *responseData;
    auto heldList = response.Find("JBOD LIST");
    auto heldCount = response.Find("JBOD Drives");
    // Both the list and the count must be there to merge; otherwise the table is written afresh.
    if (heldList != response.end() && heldCount != response.end()) {
        const json::Array& held = heldList->element;
        const json::Signed& heldNumber = heldCount->element;
        // The held rows are copied before addTable assigns to the same key. Two held EPD rows and
        // three JBOD rows give a list of five, EPD rows first, and a count of 2 + 3 = 5.
        json::Array joined = held;
        for (const json::UnknownElement& row : rows)
            joined.Insert(row);
        addTable("JBOD Drives", heldNumber.Value() + count, "JBOD LIST", std::move(joined),
                 drives.get(0)->getJbodLegend());
        return 0;
    }
    addTable("JBOD Drives", count, "JBOD LIST", std::move(rows), drives.get(0)->getJbodLegend());
    return 0;
}

int SwCtPrCp::getPDInfoTable(RaidManager* manager, bool pdListAlways)
{
    debugLog(3, "Entering SwCtPrCp::getPDInfoTable");
    ArrayList<PhysicalDevice*> drives(8);
    int rc = sortedDrives(manager, drives);
    if (rc != 0)
        return rc;
    debugLog(4, "SwCtPrCp::getPDInfoTable procesing total PDs=%d", drives.getCount());
    json::Array rows;
    driveRows(drives, rows, [](PhysicalDevice* pd, json::Object& row) {
        pd->PdInfo(row);
        return true;
    });
    uint16_t count = 0;
    // The count shown is the manager's own, not the number of rows built above, so the two can
    // differ.
    manager->getPdCount(&count);
    if (!rows.Empty())
        addTable("Physical Drives", count,
                 commandSettings().ctrlMode3 && !pdListAlways ? "Drive LIST" : "PD LIST", std::move(rows),
                 drives.get(0)->getPdLegend());
    return 0;
}

// The enclosure processor's rows and legend; rows it cannot read are left
// out, so the table never fails.
int SwCtPrCp::getEncInfoTable(CpController* controller)
{
    debugLog(3, "Entering SwCtPrCp::getEncInfoTable");
    Controller* target = controller->getController();
    ExtEnclList* list = ExtEnclList::getInstance(target);
    // The list is filled first, since the count read next comes from the same object.
    list->extractEnclosureList(target, 0);
    const uint8_t count = list->getCount();
    std::unique_ptr<CommandProcessor> borrowed(
        ShowEncInfoCp::create(static_cast<unsigned short>(controller->getKind())));
    // The cast gives null both when no processor was made and when it is of another type; either
    // way the table is skipped with success.
    auto* enclosures = dynamic_cast<ShowEncInfoCp*>(borrowed.get());
    if (!enclosures)
        return 0;
    json::Array rows;
    enclosures->getListOfEncls(controller, &rows);
    // The count comes from the enclosure list and the rows from the processor. They are stored
    // directly, not through addTable, and only when there are rows.
    if (!rows.Empty()) {
        (*responseData)["Enclosures"] = json::Signed(count);
        (*responseData)["Enclosure LIST"] = rows;
        (*responseData)[json::kLegacyMessage] = json::String(enclosures->getLegend());
    }
    return 0;
}

// The battery members come with the battery processor; until then the table
// adds nothing.
int SwCtPrCp::getBBUInfoTable(CpController* controller)
{
    debugLog(3, "Entering SwCtPrCp::getBBUInfoTable");
    std::unique_ptr<CommandProcessor> made(SwBbuCp::create(CTRL_TYPE_ZR_HWR));
    auto* module = static_cast<SwBbuCp*>(made.get());
    // The handler gets the response object itself and writes its own entries, so addTable takes no
    // part here.
    int result = module ? module->handleBbuShowInfo(controller, *responseData) : -1;
    // No module, or firmware that does not know the request, is no failure.
    return result == ZR_STATUS_HW_ABSENT || result == ZR_STATUS_NOT_SUPPORTED ? 0 : result;
}
