/*
 * Shows virtual disks of a RAID controller that are presented as EPDs or JBODs, as a table, as
 * detailed information, or as their SCSI unmap setting. process reads the options, validates the
 * list, then visits either each listed disk or the numbers given. A disk that cannot be shown
 * usually gets a status row and the visits go on. Rows collect in results and enter the response
 * after the loop, except the detailed form, which writes to the response directly. One failed
 * flag, once set, decides the exit status.
 */
#include "commands/raid/drive/ShowEpdInfoCp.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ShowEpdInfoCp);

namespace {

// A missing disk or id reads as 0, the same as target id 0, so the search in process tests the
// pointer before comparing.
uint8_t targetIdOf(VirtualDisk* vd)
{
    auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    return id ? static_cast<uint8_t>(id->getTargetId()) : 0;
}

}  // namespace

CommandProcessor* ShowEpdInfoCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<ShowEpdInfoCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ShowEpdInfoCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_EPD_INFO});
}

int ShowEpdInfoCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ShowEpdInfoCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager)
        return handleOuput(-1, "Failed to get Raid Manager instance.");
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Failed communicating with adapter.");
    if (!cmd)
        return handleOuput(-1, "Dynamic Cast failed.");

    KeyValueListHandle options(cmd);
    // The options may come in any order, so they are all read before anything is decided. If both
    // all and unmap are given, the detailed form is tested first and wins.
    bool jbodWording = false, detailed = false, unmap = false;
    std::vector<int> numbers;
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        if (kv->getKey() == cur::TOKEN_OBJ_JBOD)
            jbodWording = true;
        else if (kv->getKey() == cur::TOKEN_ALL)
            detailed = true;
        else if (kv->getKey() == cur::TOKEN_UNMAP)
            unmap = true;
        else if (kv->getKey() == cur::TOKEN_OBJ_EPD && kv->getValue() != "706")
            numbers.push_back(std::atoi(kv->getValueCStr()));
    }
    // Both wordings share one path through the code; this flag picks the labels and is passed on
    // to the helpers.
    const bool epdWording = !jbodWording;
    const std::string word = jbodWording ? "JBOD" : "EPD";

    uint8_t count = 0;
    int status = manager->getVdCount(&count);
    if (status != 0) {
        std::string text = getfwerrordescription(status);
        handleOuput(status, text.empty() ? "Show Operation failed" : text);
        return -1;
    }
    bool asVd = false, all = false;
    // Prints its own message on failure, so the status already printed is returned instead of
    // printing again.
    if (validateVDorEPDList(controller, options, "Show", &asVd, &all) == -1)
        return printedStatus();
    // With all, the number of visits is the controller's disk count; otherwise it is the count of
    // numbers given, and a number given twice is shown twice.
    uint32_t visits = all ? count : static_cast<uint32_t>(numbers.size());
    debugLog(4, "ShowEpdInfoCp::process userldCount=%d allLDorEPD=%d", visits, all);

    ArrayList<VirtualDisk*>* list = nullptr;
    if (manager->getVdList(&list) != 0 || !list) {
        handleOuput(-1, "Show " + word + " Operation failed");
        return -1;
    }
    // Must come before the loop, since with all the disks are visited in list order.
    manager->sortVdList(list);

    bool failed = false;
    std::string description;
    json::Array results;
    json::Object row;
    json::Object tableRow;
    std::string legend;
    // Adds one detailed status entry and starts row afresh, so nothing from the previous disk
    // remains in it. A non-zero code sets failed, which is not reset by later disks.
    auto statusRow = [&](int number, const std::string& operation, int code, const std::string& message) {
        row = json::Object();
        crtDtldStatusForLdOp(number, operation, code, message, row, false, epdWording);
        detailedStatus->Insert(row);
        if (code != 0)
            failed = true;
    };
    // Gives the firmware's text for the code, or the fallback when there is none, so a failure is
    // not reported with an empty message.
    auto firmwareText = [&](int code, const std::string& fallback) {
        std::string text = getfwerrordescription(code);
        return text.empty() ? fallback : text;
    };

    for (uint32_t visit = 0; visit < visits; ++visit) {
        // With all, visit 2 takes the target id of the third list entry. The count came from a
        // separate call, so the index is checked against the list's own size.
        int number = all ? (visit < list->size() ? targetIdOf(list->getAt(static_cast<uint16_t>(visit))) : -1)
                         : numbers[visit];
        // The range test comes before the cast to 8 bits; without it 256 would become 0 and name
        // another disk.
        if (!all &&
            (number < 0 || number > 255 || manager->isTargetIdUsed(static_cast<uint8_t>(number), 0) != 1)) {
            statusRow(number, "-", -1, "Invalid " + word + " number");
            description.clear();
            continue;
        }
        debugLog(4, "ShowEpdInfoCp::process processing ldnumber=%d", number);
        VirtualDisk* vd = nullptr;
        // The number is a target id, not a position in the list, so the disk has to be searched
        // for.
        for (uint16_t i = 0; i < list->size(); ++i)
            if (list->getAt(i) && targetIdOf(list->getAt(i)) == number)
                vd = list->getAt(i);
        if (!vd)
            return -1;
        // With all, disks of the other kind are passed over without failing the command. A disk
        // asked for by number makes it fail.
        if (validateIsVDorEPD(vd, false, "", all, number, epdWording) != 0) {
            if (!all) {
                failed = true;
                description.clear();
            }
            continue;
        }
        if (detailed) {
            // Fills the response itself, so this form adds nothing to results and gets a status
            // row on failure alone.
            status = vd->getJbodDetldInfo(*responseData);
            if (status != 0) {
                statusRow(number, "show", status, firmwareText(status, "Failed to get Jbod information"));
                description.clear();
            }
            continue;
        }
        if (unmap) {
            uint8_t supported = 0;
            status = adapter->isUnmapVDSupported(&supported);
            if (status != 0)
                return status;
            if (!supported) {
                statusRow(number, "Show", -1, "SCSI Unmap not supported.");
                description.clear();
                continue;
            }
            uint8_t enabled = 0;
            status = adapter->getScsiUnmap(&enabled);
            if (status != 0) {
                statusRow(number, "Show", status,
                          firmwareText(status, "Failed to get controller Unmap Configuration."));
                description.clear();
                continue;
            }
            uint8_t own = 0;
            status = vd->getScsiUnmapConfig(&own);
            if (status != 0) {
                statusRow(number, "Show", status,
                          firmwareText(status, "Failed to set SCSI Unmap Information."));
                description.clear();
                continue;
            }
            row = json::Object();
            row["JBOD"] = json::Signed(number);
            // The controller's setting comes first: when it is off the answer is "N/A" whatever
            // the disk says. With it on, the disk's own flag gives "Yes" or "No".
            row["Unmap Enabled"] = json::String(!enabled ? "N/A" : own ? "Yes" : "No");
            // Has to come before statusRow, which clears row and refills it with the status
            // fields.
            results.Insert(row);
            statusRow(number, "Show", 0, "");
            continue;
        }
        tableRow = json::Object();
        status = vd->EpdInfo(tableRow);
        debugLog(4, "ShowEpdInfoCp::process getting EPD info data ret=%d", status);
        // Overwritten at each disk; the table carries a single legend, the one from the last disk
        // read.
        legend = vd->getEpdLegend(epdWording ? 1 : 0);
        if (status != 0) {
            std::string text = firmwareText(status, "Failed to get " + word + " information");
            statusRow(number, "show", status, text);
            // Kept for the closing message. A later failure replaces or clears it, while a later
            // success leaves it in place.
            description = text;
            continue;
        }
        // Safe ahead of the insert because the table form keeps its data in tableRow, which
        // statusRow does not touch.
        statusRow(number, "Show", 0, "");
        results.Insert(tableRow);
    }

    // The exit status follows the printed one.
    if (detailed)
        return handleOuput(failed ? 1 : 0, std::string());
    // Without rows no table heading is added, and the outcome is told by the detailed status and
    // the closing message.
    if (unmap && !results.Empty())
        (*responseData)[epdWording ? "EPD Operation Status" : "JBOD Operation Status"] = results;
    if (!unmap && !results.Empty()) {
        (*responseData)[epdWording ? "Emulated Physical Drives" : "JBOD List"] = results;
        (*responseData)["Legacy Message"] = json::String(legend);
    }
    // Any failed disk makes the code 1, even when others were shown: two good disks and one
    // invalid number give two table rows and a status of 1.
    return handleOuput(failed ? 1 : 0, description);
}
