/*
 * Answers the enclosure show command of a RAID controller in one of five forms: a table, full
 * detail, two kinds of status, or the error counters of expander phys. process picks the form from
 * the options, gathers the wanted enclosure ids and builds the reply in the inherited
 * responseData, responseArray and detailedStatus. A failure row added through addFailureRow lets
 * the loop go on to the next enclosure. The counter form needs getTopology to fill the expander
 * map before showPhyErrorCounters reads it. Legend and exit status are settled last, from flags
 * raised on the way.
 */
#include "commands/raid/enclosure/ShowEncInfoCp.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/scsi/SmpFrames.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ShowEncInfoCp);

namespace {

// Compared with the full unsigned value of the first enclosure option, before the ids are narrowed
// to 16 bits.
constexpr unsigned kAllEnclosures = cur::TOKEN_OBJ_ALL;

// A command has one form. When several options are given, All outranks the status forms, and these
// outrank PhyErrorCounters.
enum class Form { Show, All, Status, StatusExtended, PhyErrorCounters };

// Controller 0 and enclosure 252 give "Enclosure /c0/e252 ". The closing space belongs to the key
// under which process stores the block, so whoever looks the block up must keep it.
std::string enclosureHeader(int controller, uint16_t id)
{
    return "Enclosure /c" + std::to_string(controller) + "/e" + std::to_string(id) + " ";
}

}  // namespace

// Both are defined here because enclRecords owns _ZR_PD_INFO records, a type the header only
// declares; destroying them needs the complete type from ZrPdInfo.h.
ShowEncInfoCp::ShowEncInfoCp() = default;
ShowEncInfoCp::~ShowEncInfoCp() = default;

CommandProcessor* ShowEncInfoCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<ShowEncInfoCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ShowEncInfoCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_ENCL_INFO});
}

// Puts the failure into detailedStatus, apart from the reply's data, and raises errorFlag, so that
// process closes with status 1 even if other enclosures were shown. A row here also keeps the
// status legend out of the reply.
void ShowEncInfoCp::addFailureRow(uint16_t enclId, int status, const std::string& message)
{
    json::Object row;
    addCtrlObjStatusRow(static_cast<uint8_t>(getControllerNumber()), static_cast<uint8_t>(enclId), status,
                        message, row, kObjectMemberEnclosure);
    detailedStatus->Insert(row);
    errorFlag = true;
}

std::string ShowEncInfoCp::fwTextOr(int status, const char* fallback)
{
    std::string text = getfwerrordescription(status);
    return text.empty() ? std::string(fallback) : text;
}

// Asks the manager only on the first request for a device and stores the answer whatever its
// status, so a failed query is not repeated and later calls get the same status back. *info is set
// on failure too, so test the returned status before reading the record. The map owns the record,
// which keeps its address until process clears the map.
int ShowEncInfoCp::enclInfo(uint16_t deviceId, RaidManager* manager, const _ZR_PD_INFO** info)
{
    auto it = enclRecords.find(deviceId);
    if (it == enclRecords.end()) {
        CachedInfo cached;
        cached.record = std::make_unique<_ZR_PD_INFO>();
        // A null manager counts as a failed query: -1 is cached beside a record that was only
        // value-initialised.
        cached.status = manager ? manager->getEnclPDInfo(deviceId, cached.record.get()) : -1;
        it = enclRecords.emplace(deviceId, std::move(cached)).first;
    }
    *info = it->second.record.get();
    return it->second.status;
}

// Walks the expander map for the entries of enclId and asks their phys for the error log, adding
// one row for each phy that answers. It returns 0 on all paths, as failures travel as rows and
// errorFlag. phyRows belongs to the caller and grows from one enclosure to the next.
int ShowEncInfoCp::showPhyErrorCounters(ExtEnclEntry* entry, uint16_t enclId, RaidManager* manager,
                                        Adapter* adapter, CpController* controller, json::Array& phyRows)
{
    debugLog(4,
             "Entering ShowEncInfoCp::process processing EnclShow phyerrorcounters eID=%d type=%d subTyp=%d "
             "connIdx=%d",
             enclId, entry->type, entry->subType, entry->connectorIndex);
    // Without a connector, an entry passes only with type 2 and a subType other than 5. Type 2
    // with subType 1 goes on; type 1, or type 2 with subType 5, is refused. With a connector
    // neither field matters.
    if (entry->connectorIndex == ZR_CONNECTOR_NONE && (entry->type != 2 || entry->subType == 5)) {
        addFailureRow(enclId, -1, "Invalid command for requested device type");
        return 0;
    }
    auto record = std::make_unique<ZR_SAS_PHY_CONNECTIONS>();
    std::memset(record.get(), 0, sizeof *record);
    // A failure does not end the method: connectionStatus is kept to choose the text of failure
    // rows below. The record is cleared beforehand because populatePortNumber may read it all the
    // same.
    int connectionStatus = sendDcmd(controller->getController(), ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS,
                                    DcmdMailbox::zero(), record.get(), sizeof *record);
    debugLog(4, "ShwEncCp::process - SASLoopCount:%d", SASLoopCount);
    // The loop goes on after a match, since several map entries can carry the same enclosure, each
    // with its own address and phy count.
    for (uint32_t m = 0; m < SASLoopCount; ++m) {
        const EnclExpanderMapEntry& e = eMapPtr[m];
        debugLog(4, "ShwEncCp::process - eMapPtr[%d].enclId:%d enclId:%d", m, e.enclId, enclId);
        if (e.enclId != enclId)
            continue;
        // kNoPort marks an empty slot, so the request loop can pass over the slots that
        // populatePortNumber leaves untouched.
        uint8_t ports[kEnclosurePorts] = {kNoPort, kNoPort, kNoPort, kNoPort};
        const auto phyCount = static_cast<uint8_t>(e.NumPhys);
        const bool portInSmp = adapter->doesControllerSupportPortNumInSmp() > 0;
        debugLog(3,
                 "ShwEncCp::process - SASAddress:0x%llx NumPhys:%d ZoningEnabled:%d "
                 "ControllerSupportsSMPPortNum:%d",
                 static_cast<unsigned long long>(e.sasAddress), phyCount, e.ZoningEnabled, portInSmp);
        if (phyCount == 0) {
            addFailureRow(enclId, -1, fwTextOr(connectionStatus, "Failed to get Enclosure Phy Information"));
            continue;
        }
        // Port numbers need both zoning on the expander and a controller that supports them in SMP
        // requests. Otherwise each phy gets a single request with port 0 and port flag 0.
        const bool usePorts = e.ZoningEnabled && portInSmp;
        if (usePorts)
            populatePortNumber(e.sasAddress, ports, *record);
        for (int i = 0; i < 4; ++i)
            debugLog(4, "ShwEncInfoCp::process - SASPortNumber[%d]:%d", i, ports[i]);
        PhysicalDevice* pd = manager->getPd(enclId);
        if (!pd) {
            addFailureRow(enclId, connectionStatus,
                          fwTextOr(connectionStatus, "Failed to get Enclosure Physical drive Information"));
            continue;
        }
        for (uint8_t phy = 0; phy < phyCount; ++phy) {
            // With ports {3, 7, 255, 255} slots 0 and 1 are tried and slots 2 and 3 skipped. The
            // first accepted answer ends the tries, so a phy gives at most one counter row.
            for (int k = 0; k < (usePorts ? 4 : 1); ++k) {
                if (usePorts && ports[k] == kNoPort)
                    continue;
                if (usePorts)
                    debugLog(4, "ShwEncInfoCp::process - PhyCnt:%d SASPortNumber:%d", phy, ports[k]);
                uint8_t* raw = nullptr;
                int rc = pd->getPhyEnclErrorCounters(e.sasAddress, phy, &raw, usePorts ? ports[k] : 0,
                                                     usePorts ? 1 : 0);
                // Taking the array over before the first test releases it on each way out of this
                // pass, break and continue included.
                std::unique_ptr<uint8_t[]> response(raw);
                const auto counters = response ? recordAt<SmpReportPhyErrorLogResponse>(response.get())
                                               : SmpReportPhyErrorLogResponse{};
                // The buffer itself is tested as well as the result code, so that the zeros used
                // when no answer came back cannot be printed as counters.
                if (rc == 0 && response && counters.header.functionResult == SMP_RESULT_ACCEPTED) {
                    if (usePorts)
                        debugLog(
                            4,
                            "ShwEncInfoCp::process - Request successful for PhyCnt:%d with SASPortNumber:%d",
                            phy, ports[k]);
                    json::Object row;
                    getPhyErrCntRow(enclId, phy, counters.invalidDwordCount.get(),
                                    counters.runningDisparityErrorCount.get(),
                                    counters.lossOfDwordSynchronizationCount.get(),
                                    counters.phyResetProblemCount.get(), &row);
                    phyRows.Insert(row);
                    rootShowDetails = true;
                    phyLegend = true;
                    break;
                }
                // The request went through but brought no accepted answer: the next port is tried
                // and no failure is recorded.
                if (rc == 0)
                    continue;
                // A failed request marks the command at once, but its row waits for the last slot
                // or the sole request, so one phy does not add a row per port.
                errorFlag = true;
                if (!usePorts || k == 3)
                    addFailureRow(enclId, rc,
                                  fwTextOr(rc, "Failed to get Enclosure Phyerrorcounters Information"));
            }
        }
    }
    return 0;
}

int ShowEncInfoCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ShowEncInfoCp::process");
    // Flags and cached records would otherwise carry over from an earlier run. Clearing the map
    // also ends the life of the records that enclInfo handed out.
    errorFlag = false;
    phyLegend = false;
    enclRecords.clear();
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager)
        return handleOuput(-1, "Memory allocation failed");
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Failed to Communicate with the Controller");
    uint32_t oem = 0;
    // A failing query counts as no OEM.
    if (adapter->getOem(&oem) != 0)
        oem = 0;
    debugLog(4, "Entering ShowEncInfoCp::process oem=%d", oem);

    KeyValueListHandle options(cmd);
    Form form = Form::Show;
    // The first match decides, so the OEM test touches only the status forms: with oem 2, "all"
    // given together with "status" still yields Form::All.
    if (options.countKey(cur::TOKEN_ALL) > 0) {
        form = Form::All;
    } else if (options.countKey(cur::TOKEN_STATUS) > 0) {
        if (oem == 2)
            return handleOuput(-1, "Unsupported command");
        form = options.countKey(cur::TOKEN_EXTENDED) > 0 ? Form::StatusExtended : Form::Status;
    } else if (options.countKey(cur::TOKEN_PHY_ERROR_COUNTERS) > 0) {
        form = Form::PhyErrorCounters;
    } else {
        isEnclShow = true;
    }
    // Only the first enclosure value is tested for "all", and the count is checked before it so
    // that an absent option is not read.
    const int enclosureCount = options.countKey(cur::TOKEN_OBJ_ENCLOSURE);
    const bool allEnclosures =
        enclosureCount > 0 && keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE)) == kAllEnclosures;

    ExtEnclList* list = ExtEnclList::getInstance(controller->getController());
    // load has to precede both counts. The complete count bounds the lookup of each id further
    // down, while the extracted list supplies the ids when "all" was given.
    list->load(controller->getController());
    const uint8_t completeCount = list->getCompleteCount();
    list->extractEnclosureList(controller->getController(), form == Form::PhyErrorCounters ? 1 : 0);
    const uint8_t extractedCount = list->getCount();

    std::vector<uint16_t> ids;
    for (int i = 0; i < enclosureCount; ++i)
        ids.push_back(
            static_cast<uint16_t>(keyValueToUInt(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, i))));
    if (allEnclosures) {
        // The first id is the "all" token cut to 16 bits, not an enclosure, so it goes before the
        // real ids are appended. Having no enclosure at all ends with status 0, as it is no error
        // here.
        ids.erase(ids.begin());
        if (extractedCount == 0)
            return handleOuput(0, "No Enclosure Found!");
        for (uint8_t i = 0; i < extractedCount; ++i) {
            uint16_t id = 0;
            if (list->getEnclDeviceId(i, &id) == 0)
                ids.push_back(id);
        }
    }

    if (form == Form::PhyErrorCounters) {
        debugLog(4, "Entering ShowEncInfoCp::process getting enclosure topology");
        // One walk serves all ids. Its failure ends the command, because the phys are found
        // through the map it builds.
        int rc = getTopology(controller);
        if (rc != 0)
            return handleOuput(rc, "Failed to retrieve Phy Error Counters ");
    }

    const int ctrl = getControllerNumber();
    bool enclosureLegend = false;
    json::Array phyRows;
    for (uint16_t id : ids) {
        ExtEnclEntry* entry = nullptr;
        // The complete list is searched, not the extracted one. There is no early exit, so if two
        // entries share an id the later one is used.
        for (uint8_t i = 0; i < completeCount; ++i) {
            ExtEnclEntry* candidate = nullptr;
            if (list->getCompleteEncl(i, &candidate) == 0 && candidate && candidate->deviceId == id)
                entry = candidate;
        }
        if (!entry) {
            addFailureRow(id, -1, "Enclosure not found");
            continue;
        }
        int rc = 0;
        // In the cases below, a break leads to the checks of rc after the switch, while a continue
        // moves straight to the next enclosure because any failure has already been reported.
        switch (form) {
        case Form::Show: {
            debugLog(4, "Entering ShowEncInfoCp::process processing EnclShow");
            if (allEnclosures) {
                json::Array rows;
                rc = getListOfEncls(controller, &rows);
                for (const json::UnknownElement& row : rows)
                    responseArray->Insert(row);
            } else {
                rc = getEnclArrData(entry, responseArray, manager, controller);
            }
            if (rc == 0 && !responseArray->Empty()) {
                (*responseData)["Properties"] = *responseArray;
                enclosureLegend = true;
            }
            break;
        }
        case Form::All: {
            debugLog(4, "Entering ShowEncInfoCp::process processing EnclShowall");
            // Detail and rows are built in locals and joined to the reply only after both calls
            // succeed, so a failure leaves no half-filled block behind.
            json::Object detail;
            rc = getEnclObjData(entry, &detail, manager, controller);
            if (rc != 0)
                break;
            json::Array rows;
            rc = getEnclArrData(entry, &rows, manager, controller);
            if (rc != 0)
                break;
            if (!rows.Empty())
                enclosureLegend = true;
            detail["Properties"] = rows;
            (*responseData)[enclosureHeader(ctrl, id)] = detail;
            break;
        }
        case Form::Status:
        case Form::StatusExtended: {
            debugLog(4, "Entering ShowEncInfoCp::process processing EnclShow status eID=%d connIdx=%d", id,
                     entry->connectorIndex);
            if (entry->connectorIndex == ZR_CONNECTOR_NONE) {
                addFailureRow(id, -1, "Invalid command for requested device type");
                continue;
            }
            // The nothrow form makes the null test meaningful, and the trailing () zeroes the
            // buffer, so the printers find zeros wherever the page functions wrote nothing.
            std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kSesPageReadLength]());
            if (!buffer)
                return handleOuput(-1, "Memory allocation Failed.");
            const bool extended = form == Form::StatusExtended;
            rc = extended ? GetEnclStatusExFunc(static_cast<uint8_t>(ctrl), id, kSesPageReadLength,
                                                buffer.get(), controller)
                          : GetEnclStatusFunc(static_cast<uint8_t>(ctrl), id, kSesPageReadLength,
                                              buffer.get(), controller);
            if (rc != 0) {
                addFailureRow(id, rc, fwTextOr(rc, "Failed to get Enclosure status Information"));
                continue;
            }
            json::Object document;
            if (extended)
                PrintEnclStatusEx(buffer.get(), document, kSesPageReadLength);
            else
                PrintEnclStatus(buffer.get(), document, kSesPageReadLength);
            // Data that was read but gave nothing to print counts as a failure of this enclosure.
            if (document.Empty())
                addFailureRow(id, -1, "Could not retrieve Extended enclosure status.");
            else
                (*responseData)[enclosureHeader(ctrl, id)] = document;
            continue;
        }
        case Form::PhyErrorCounters:
            showPhyErrorCounters(entry, id, manager, adapter, controller, phyRows);
            // phyRows already holds the rows of earlier enclosures. Without the Clear, two
            // enclosures of 8 rows each would leave 24 rows in responseArray instead of 16.
            responseArray->Clear();
            for (const json::UnknownElement& row : phyRows)
                responseArray->Insert(row);
            if (!phyRows.Empty())
                (*responseData)["Detailed Status"] = phyRows;
            continue;
        }
        // The callee has already added its failure row, so only the flag is raised and the next
        // enclosure gets its turn.
        if (rc == kRowAdded) {
            errorFlag = true;
            continue;
        }
        // A block already printed is the command's; else its status.
        if (rc != 0)
            return rootOutputDone ? rootPrintedStatus : rc;
        // getListOfEncls has listed the enclosures in one call; another pass would insert the same
        // rows again.
        if (form == Form::Show && allEnclosures)
            break;
    }

    // One legend at most is printed, the enclosure legend before the phy one. The status legend
    // appears only if no failure row was added.
    if (enclosureLegend)
        (*responseData)[json::kLegacyMessage] = json::String(getLegend());
    else if (phyLegend)
        (*responseData)[json::kLegacyMessage] = json::String(getPhyErrLegend());
    else if ((form == Form::Status || form == Form::StatusExtended) && detailedStatus->Empty())
        (*responseData)[json::kLegacyMessage] = json::String(getStatusLegend());
    // The exit status is the status printed, which a page failure inside
    // the loop may have printed first.
    handleOuput(errorFlag ? 1 : 0, "");
    return rootPrintedStatus;
}
