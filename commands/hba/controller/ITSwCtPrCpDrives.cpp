// The drive table of the HBA controller summary and the search for the
// requested boot drive: the drive list sorted by enclosure and slot, one row
// per drive, and the drive that BIOS page 2 names.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITSwCtPrCp.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/MpiPages.h"

using it_request::get;

namespace {

// Used by both page 2 readers: the drive table passes it to handleOuput, and the boot drive search
// leaves it in bootFailureText.
constexpr char kBiosPage2Failure[] = "Failed to retreive Config Page BIOS 2.";

}  // namespace

// Copies the three values out, so the page buffer may go away afterwards. id and slot are read
// whatever the form is; matches decides how they are to be understood.
ITSwCtPrCp::BootMatch::BootMatch(const uint8_t* page)
    : form(page[offsetof(MpiBiosPage2, reqBootDeviceForm)]),
      id(get<uint64_t>(page + offsetof(MpiBiosPage2, requestedBootDevice) + offsetof(MpiBootDevice, id))),
      slot(get<uint16_t>(page + offsetof(MpiBiosPage2, requestedBootDevice) + offsetof(MpiBootDevice, slot)))
{
}

// The same id is a drive's SAS address in one form and an enclosure's logical id in the other. In
// the second form the slot must agree too, as slot 4 exists in more than one enclosure.
bool ITSwCtPrCp::BootMatch::matches(const SortedPdEntry& entry) const
{
    switch (form) {
    case MPI_BIOS_BOOT_FORM_SAS_WWID:
        return entry.sasAddress == id;
    case MPI_BIOS_BOOT_FORM_ENCLOSURE_SLOT:
        return entry.enclosureLogicalId == id && entry.slot == slot;
    default:
        return false;
    }
}

bool ITSwCtPrCp::BootMatch::namesDrive() const
{
    // Must list the same forms as matches. For any other form no entry can match.
    return form == MPI_BIOS_BOOT_FORM_SAS_WWID || form == MPI_BIOS_BOOT_FORM_ENCLOSURE_SLOT;
}

std::string ITSwCtPrCp::drivePath(const SortedPdEntry& entry) const
{
    // Large enough for the longest numbers. Controller 0, enclosure 252 and slot 3 give
    // "/c0/e252/s3", or "/c0/s3" when there is no enclosure.
    char path[48];
    if (entry.enclosureIdCopy == ZR_DEVICE_ID_NONE)
        std::snprintf(path, sizeof path, "/c%d/s%d", getControllerNumber(), entry.slot);
    else
        std::snprintf(path, sizeof path, "/c%d/e%d/s%d", getControllerNumber(), entry.enclosureId,
                      entry.slot);
    return path;
}

std::string ITSwCtPrCp::getPdLegend() { return ITUtils::getPdLegend(); }

int ITSwCtPrCp::createSortedPdData(const uint8_t* list)
{
    debugLog(3, "Entering ITSwCtPrCp::createSortedPdData");
    // The count in the list is capped at kPdListEntries, so the loop stays inside a buffer of
    // kPdListSize bytes even if the library reports more.
    const uint32_t count =
        std::min(get<uint32_t>(list + offsetof(ZR_PD_LIST, count)), ITUtils::kPdListEntries);
    sortedPds.clear();
    for (uint32_t i = 0; i < count; ++i) {
        ZR_PD_ADDRESS address;
        // Addresses follow the list header back to back; each is copied out because its position
        // in the byte buffer need not be aligned.
        std::memcpy(&address, list + sizeof(ZR_PD_LIST) + sizeof address * i, sizeof address);
        // The closing 0 is the enclosure's logical id, unknown until hlGetPdInfo supplies it for
        // the drive.
        sortedPds.push_back({address.enclDeviceId, address.slotNumber, address.deviceId, address.sasAddr[0],
                             address.enclDeviceId, 0});
    }
    // Drives of equal enclosure and slot keep their list order.
    std::stable_sort(sortedPds.begin(), sortedPds.end(), [](const SortedPdEntry& a, const SortedPdEntry& b) {
        // Enclosure first, then slot: (252,5), (65535,0), (252,1) becomes (252,1), (252,5),
        // (65535,0). Drives without an enclosure carry 65535 and so come last.
        return a.enclosureId != b.enclosureId ? a.enclosureId < b.enclosureId : a.slot < b.slot;
    });
    debugLog(3, "Exiting ITSwCtPrCp::createSortedPdData");
    return 0;
}

int ITSwCtPrCp::getPdInfoTable(uint8_t kind, uint32_t ctrlId)
{
    debugLog(3, "Entering ITSwCtPrCp::getPdInfoTable");
    std::vector<uint8_t> list(ITUtils::kPdListSize, 0);
    int rc = ITUtils::GetPdList(kind, ctrlId, list.data());
    if (rc != 0)
        return rc;
    noteListCut(list.data());
    // The uncapped count. It is shown as "Physical Drives" when the list holds no enclosures; with
    // 10 entries of which 2 are enclosures, the 8 rows are counted instead.
    const uint32_t count = get<uint32_t>(list.data() + offsetof(ZR_PD_LIST, count));
    sortedPds.clear();
    if (count != 0)
        createSortedPdData(list.data());
    // Every drive of the table is read afresh.
    ArrayList<_ZR_PD_INFO>* cache = ITUtils::pdInfoCache();
    // Goes from the last index down, so a removal does not shift the entries still to be removed.
    for (int i = cache->getCount() - 1; i >= 0; --i)
        cache->remove(static_cast<uint16_t>(i));

    uint8_t page[ITUtils::kBiosPage2Size] = {};
    rc = ITUtils::getBiosPage2(kind, ctrlId, page);
    // Without page 2 no drive is read and no table is shown, although the drive list itself was
    // fetched.
    if (rc != 0) {
        sortedPds.clear();
        return handleOuput(rc, kBiosPage2Failure);
    }
    const BootMatch match(page);
    std::string bootDrive = "Not Set";
    json::Array rows;
    // A drive that cannot be read is skipped and the rest are still listed. The status of the last
    // such drive is returned, so a table can be shown and the call still report a failure.
    int tableStatus = 0;
    uint32_t enclosures = 0;
    for (SortedPdEntry& entry : sortedPds) {
        json::Object row;
        bool isEnclosure = false;
        uint64_t logicalId = 0;
        int status = ITUtils::hlGetPdInfo(kind, ctrlId, entry.deviceId, row, &isEnclosure, &logicalId);
        if (status != 0) {
            tableStatus = status;
            continue;
        }
        // Has to precede matches, which compares this id when the page names the drive by
        // enclosure and slot.
        entry.enclosureLogicalId = logicalId;
        if (match.matches(entry))
            bootDrive = drivePath(entry);
        if (isEnclosure)
            ++enclosures;
        else if (!row.Empty())
            rows.Insert(row);
    }
    // With no rows nothing is added to the response, not even "Requested Boot Drive".
    if (!rows.Empty()) {
        (*responseData)["Physical Drives"] = json::Signed(enclosures ? rows.Size() : count);
        (*responseData)["PD LIST"] = rows;
        (*responseData)[json::kLegacyMessage] = json::String(getPdLegend());
        (*responseData)["Requested Boot Drive"] = json::String(bootDrive);
    }
    // The sorted list lasts only for the call, so sortedPdData is empty once the table is done.
    sortedPds.clear();
    debugLog(3, "Exiting ITSwCtPrCp::getPdInfoTable");
    return tableStatus;
}

// Answers only for a boot drive named by SAS address. A drive named by enclosure and slot gives
// -1, like a failed page read, and leaves result unwritten.
int ITSwCtPrCp::getReqBootDrive(uint8_t kind, uint32_t ctrlId, uint64_t* result)
{
    debugLog(3, "Entering ITSwCtPrCp::getReqBootDrive");
    uint8_t page[ITUtils::kBiosPage2Size] = {};
    if (ITUtils::getBiosPage2(kind, ctrlId, page) != 0 ||
        page[offsetof(MpiBiosPage2, reqBootDeviceForm)] != MPI_BIOS_BOOT_FORM_SAS_WWID)
        return -1;
    if (result)
        *result =
            get<uint64_t>(page + offsetof(MpiBiosPage2, requestedBootDevice) + offsetof(MpiBootDevice, id));
    debugLog(3, "Exiting ITSwCtPrCp::getReqBootDrive");
    return 0;
}

// Unlike the drive table it keeps the drive-information cache.
int ITSwCtPrCp::findReqBootDrive(uint8_t kind, uint32_t ctrlId, std::string* path, bool* found)
{
    // The caller must set *found to false beforehand: it is only ever set to true here, and it is
    // read again after the loop.
    std::vector<uint8_t> list(ITUtils::kPdListSize, 0);
    int rc = ITUtils::GetPdList(kind, ctrlId, list.data());
    if (rc != 0)
        return rc;
    sortedPds.clear();
    if (get<uint32_t>(list.data() + offsetof(ZR_PD_LIST, count)) != 0)
        createSortedPdData(list.data());
    uint8_t page[ITUtils::kBiosPage2Size] = {};
    rc = ITUtils::getBiosPage2(kind, ctrlId, page);
    if (rc != 0) {
        // The property's own failure row: the properties after it are still served.
        sortedPds.clear();
        bootFailureText = kBiosPage2Failure;
        return rc;
    }
    const BootMatch match(page);
    for (SortedPdEntry& entry : sortedPds) {
        json::Object row;
        uint64_t logicalId = 0;
        rc = ITUtils::hlGetPdInfo(kind, ctrlId, entry.deviceId, row, nullptr, &logicalId);
        // Unlike the table, the search stops at the first drive it cannot read. A match from an
        // earlier drive may already be in path and found, so the status has to be checked first.
        if (rc != 0) {
            sortedPds.clear();
            return rc;
        }
        entry.enclosureLogicalId = logicalId;
        if (match.matches(entry)) {
            *found = true;
            *path = drivePath(entry);
        }
    }
    sortedPds.clear();
    // The boot drive may be one the list left out.
    if (!*found && match.namesDrive())
        noteListCut(list.data());
    debugLog(3, "Exiting ITSwCtPrCp::getPdInfoTable");
    return 0;
}
