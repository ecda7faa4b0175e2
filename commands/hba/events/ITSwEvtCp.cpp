#include "commands/hba/events/ITSwEvtCp.h"

#include <cstring>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/mpi/MpiPages.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITSwEvtCp);

using it_request::get;

namespace {

// Options of the RAID controllers' event command.
constexpr int kRefusedKeys[] = {cur::TOKEN_CCINCON, cur::TOKEN_FILTER, cur::TOKEN_HARD,
                                cur::TOKEN_EVENTLOG_INFO, cur::TOKEN_FILEPATH};
constexpr uint8_t kSasCounters = 4;
constexpr uint8_t kPcieCounters = 5;

const char* const kSasCounterNames[MPI_SAS_IO_UNIT_PAGE250_COUNTERS] = {
    "Power Performance Change Counter",
    "SAS Device Status Change Event Counter",
    "SAS Discovery Event Counter",
    "SAS Initiator Status Change Event Counter",
    "SAS Initiator Table Overflow Event Counter",
    "SAS Topology Change List Event Counter",
    "Enclosure Device Status Change Event Counter",
    "SAS Phy Event Counter",
    "SAS Discovery Error Event Counter",
};
const char* const kPcieCounterNames[MPI_PCIE_IO_UNIT_PAGE250_COUNTERS] = {
    "PCIe Device Status Change Event Counter",
    "PCIe topology Change List Event Counter",
    "PCIe Link Event Counter",
};

// The rows of the counters a page's flags mark valid.
json::Array counterRows(const uint8_t* page, const char* const* names, uint32_t count)
{
    json::Array rows;
    const uint16_t valid = get<uint16_t>(page + offsetof(MpiIoUnitPage250, validCounters));
    for (uint32_t n = 0; n < count; ++n) {
        if (!(valid >> n & 1))
            continue;
        json::Object row;
        ITSwEvtCp::addCounterRow(names[n], get<uint32_t>(page + offsetof(MpiIoUnitPage250, counter) + 4 * n),
                                 row);
        rows.Insert(row);
    }
    return rows;
}

}  // namespace

CommandProcessor* ITSwEvtCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITSwEvtCp>(kind, kinds, {CTRL_TYPE_HL_IT});
}

ArrayList<unsigned short>* ITSwEvtCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_EVNT_INFO});
}

void ITSwEvtCp::addCounterRow(const std::string& name, uint32_t value, json::Object& row)
{
    row.Clear();
    row["Ctrl_Prop"] = json::String(name);
    // A count: every value of its 32 bits shows as it is.
    row["Value"] = json::Unsigned(value, json::kUnsignedInteger);
}

int ITSwEvtCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITSwEvtCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    const uint8_t number = domain ? domain->getControllerId()->getIndex() : 0;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(domain, &kind, &ctrlId);
    KeyValueListHandle options(cmd);
    for (int key : kRefusedKeys)
        if (options.countKey(key) > 0)
            return handleOuput(-1, "Un-supported Command");
    const bool events = options.countKey(cur::TOKEN_EVENTS) > 0;
    const bool hasType = options.countKey(cur::TOKEN_RAID_TYPE) > 0;
    if (events && hasType)
        return handleOuput(-1, "Un-supported Command");
    const int type = hasType ? keyValueToInt(options.getKeyValue(cur::TOKEN_RAID_TYPE)) : 0;
    const int commandId = cmd->getCommandId();
    debugLog(4, "ITSwEvtCp::process operation=%d evtType=%d", commandId, type);
    const bool sas = type == 0 || type == cur::TOKEN_SAS;
    const bool pcie = type == 0 || type == cur::TOKEN_PCIE;

    std::string method;
    int status = 0;
    if (commandId == cur::TOKEN_DELETE) {
        if (events) {
            method = "Delete Events";
            status = ITUtils::hlCtrlDeleteEvents(kind, ctrlId);
        } else {
            method = "Delete Event Counters";
            // Both resets are sent; the first that fails decides.
            if (sas)
                status = ITUtils::hlCtrlDeleteEventCounters(controller, kSasCounters, 0);
            if (pcie) {
                int second = ITUtils::hlCtrlDeleteEventCounters(controller, kPcieCounters, 0);
                if (status == 0)
                    status = second;
            }
        }
        debugLog(4, "ITSwEvtCp::process status=%d", status);
    } else if (commandId == cur::TOKEN_SHOW) {
        if (events) {
            // The listing is text whatever the command asked for, and it is
            // the result: standard output, also in a run with a J word.
            setOutputFormat(kOutputText);
            commandSettings().jsonRequested = false;
            method = "Show Events";
            status = ITUtils::displayCtrlEvents(kind, ctrlId);
        } else {
            method = "Show Event Counters";
            status = showEventCounters(kind, ctrlId, type);
        }
    } else {
        return handleOuput(0, std::string());
    }

    json::Object row;
    if (status != 0) {
        addCtrlMethodStatusRow(number, status, method, ITUtils::retrieveHLErrorString(status), row);
        detailedStatus->Insert(row);
    } else if (commandId == cur::TOKEN_DELETE) {
        addCtrlMethodStatusRow(number, 0, method, method, row);
        json::Array rows;
        rows.Insert(row);
        (*responseData)["Controller Properties"] = rows;
    }
    return handleOuput(status != 0 ? 1 : 0, std::string());
}

int ITSwEvtCp::showEventCounters(uint8_t kind, uint32_t ctrlId, int type)
{
    int status = 0;
    if (type == 0 || type == cur::TOKEN_SAS) {
        uint8_t page[MPI_SAS_IO_UNIT_PAGE250_SIZE] = {};
        // A refused SAS page is reported; the PCIe counters are still shown.
        status = GetConfigSasIoUnitPage250(kind, ctrlId, page);
        if (status == 0) {
            json::Array rows = counterRows(page, kSasCounterNames, MPI_SAS_IO_UNIT_PAGE250_COUNTERS);
            if (!rows.Empty())
                (*responseData)["SAS Event Counters"] = rows;
        }
    }
    if (type != 0 && type != cur::TOKEN_PCIE)
        return status;
    uint8_t page[MPI_PCIE_IO_UNIT_PAGE250_SIZE] = {};
    int rc = GetConfigPcieIoUnitPage250(kind, ctrlId, page);
    if (rc != 0)
        return status != 0 ? status : rc;
    json::Array rows = counterRows(page, kPcieCounterNames, MPI_PCIE_IO_UNIT_PAGE250_COUNTERS);
    if (!rows.Empty())
        (*responseData)["PCIe Event Counters"] = rows;
    return status;
}
