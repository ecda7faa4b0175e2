// The last steps of the HBA controller report: the enclosure rows and the
// detailed report of every drive, in enclosure and slot order.
#include <cstring>
#include <memory>
#include <vector>

#include "cli/CpController.h"
#include "commands/hba/common/HbaDriveTable.h"
#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"
#include "records/mfi/ZrLists.h"

using namespace hba_report;

int ITSwCtAlCp::getEnclosureInfo(uint8_t family, uint32_t ctrlId, json::Object& target)
{
    ExtEnclEntry* list = nullptr;
    uint32_t count = 0;
    int rc = ITUtils::GetCLIEnclListFunc(family, ctrlId, &list, &count, 1);
    // The list handed back belongs to this method from here on. Taking it over before the status
    // is checked frees it on every return, including the early ones.
    std::unique_ptr<ExtEnclEntry[]> owned(list);
    if (rc != 0)
        return rc;
    ZR_CTRL_INFO info{};
    // Nothing is read from the information; the request only decides whether the section is built
    // at all.
    rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;

    json::Array rows;
    for (uint32_t i = 0; i < count && list; ++i) {
        const ExtEnclEntry& e = list[i];
        json::Object row;
        row["EID"] = number(e.deviceId);
        row["State"] = text(e.fault != 0 ? "Fault" : "OK");
        row["Slots"] = number(e.slotCount);
        row["PD"] = number(e.driveCount);
        row["PS"] = number(e.powerSupplyCount);
        row["Fans"] = number(e.fanCount);
        row["TSs"] = number(e.temperatureSensorCount);
        row["Alms"] = number(e.alarmCount);
        row["SIM"] = number(e.simCount);
        _ZR_PD_INFO pd{};
        // An enclosure that does not answer keeps its row with dashes in the two inquiry columns,
        // so one failure does not cost the others theirs.
        if (ITUtils::getPdInfo(family, ctrlId, e.deviceId, &pd, true) != 0) {
            row["ProdID"] = text("-");
            row["VendorSpecific"] = text("-");
        } else {
            InquiryStrings inquiry{};
            ITUtils::GetInquiryData(pd, &inquiry);
            row["ProdID"] = text(printableText(inquiry.product, sizeof inquiry.product));
            row["VendorSpecific"] =
                text(printableText(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific));
        }
        rows.Insert(std::move(row));
    }
    // Without rows the key is not added, so target stays as it was.
    if (!rows.Empty())
        target["Enclosure Information"] = std::move(rows);
    return 0;
}

int ITSwCtAlCp::buildSortedPdList(const uint8_t* list)
{
    sortedPds = sortedDriveTable(list);
    return 0;
}

int ITSwCtAlCp::getDriveInfo(uint8_t family, uint32_t ctrlId, json::Object& drives, CpController* controller)
{
    // Cleared before the first request, so that after a failed list request hasDriveInformation()
    // does not answer for an earlier run.
    driveInfoFound = 0;
    std::vector<uint8_t> list(ITUtils::kPdListSize, 0);
    int rc = ITUtils::GetPdList(family, ctrlId, list.data());
    if (rc != 0)
        return rc;
    // The report lists the enclosures and the drives of this list.
    noteListCut(list.data());
    uint32_t count = 0;
    std::memcpy(&count, list.data() + offsetof(ZR_PD_LIST, count), sizeof count);
    sortedPds.clear();
    if (count != 0)
        buildSortedPdList(list.data());
    ITUtils::resetPdInfoCache();
    // A null controller is allowed; the drive details then get a null domain object.
    Controller* domain = controller ? controller->getController() : nullptr;
    // The order of sortedPds becomes the order of the drives in the report.
    for (const HbaDriveEntry& pd : sortedPds)
        ITUtils::hlPdInfoDetail(domain, drives, pd.device);
    if (!drives.Empty())
        driveInfoFound = 1;
    // The entries are needed only while the details are gathered: sortedDrives() is empty again
    // once this method has returned.
    sortedPds.clear();
    return 0;
}
