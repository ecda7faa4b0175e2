// The property path of the HBA controller show: one or more rows per
// property keyword, in the order typed, under "Controller Properties".
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITSwCtPrCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"
#include "transport/ControllerTypes.h"

using it_request::get;

namespace {

// What a property tells the loop besides its rows.
constexpr int kGoOn = 0;
constexpr int kStop = 1;
constexpr int kUnsupported = 2;

constexpr size_t kMfgPage5SasAddress =
    offsetof(MpiManufacturingPage5, phy) + offsetof(MpiManufacturing5Phy, wwid);
constexpr size_t kBoardFieldWidth = sizeof(MpiManufacturingPage0::boardName);

struct BoardField {
    int key;
    size_t offset;
    const char* row;
    const char* notProgrammed;
    const char* log;
};
constexpr BoardField kBoardFields[] = {
    {cur::TOKEN_TRACERNUMBER, offsetof(MpiManufacturingPage0, boardTracerNumber), "Tracer Number",
     "Tracer Number is not programmed on this controller.",
     "ITSwCtPrCp::process - Retreiving MAN Page 0 to display tracer number"},
    {cur::TOKEN_BOARDNAME, offsetof(MpiManufacturingPage0, boardName), "Board Name",
     "Board Name is not programmed on this controller.",
     "ITSwCtPrCp::process - Retreiving MAN Page 0 to display board name"},
    {cur::TOKEN_ASSEMBLYNUMBER, offsetof(MpiManufacturingPage0, boardAssembly), "Assembly Number",
     "Assembly Number is not programmed on this controller.",
     "ITSwCtPrCp::process - Retreiving MAN Page 0 to display assembly number"},
};

// The two settings in PCIe IO unit page 1's control flags.
struct PcieFlag {
    int key;
    unsigned shift;
    const char* enabledText;
    const char* disabledText;
    const char* row;
    const char* failure;
    const char* readLog;
    const char* flagsLog;
};
constexpr PcieFlag kPcieFlags[] = {
    {cur::TOKEN_REFCLOCK, MPI_PCIEIOUNIT1_REFCLK_SHIFT, "Enable", "Disable", "Reference Clock",
     "Failed to get Reference Clock",
     "ITSwCtPrCp::process - Retreiving PcieIoUnitPage1 to display Reference Clock",
     "ITSwCtPrCp::process - PcieIoUnitPage1->ControlFlags: 0x%02x"},
    {cur::TOKEN_PERST, MPI_PCIEIOUNIT1_PERST_SHIFT, "Enabled", "Disabled", "PERST", "Failed to get PERST",
     "ITSwCtPrCp::process - Retrieving PcieIoUnitPage1 to display PERST",
     "ITSwCtPrCp::process PERST - PcieIoUnitPage1->ControlFlags: 0x%02x"},
};

std::string kilobytes(uint32_t size)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d KB", static_cast<int>(size));
    return text;
}

}  // namespace

void ITSwCtPrCp::addPropertyRow(const std::string& name, const std::string& value)
{
    json::Object row;
    addCtrlPropRow(this, static_cast<uint8_t>(getControllerNumber()), 0, name, value, row);
    detailedStatus->Insert(row);
}

int ITSwCtPrCp::showProperties(uint8_t kind, uint32_t ctrlId, const KeyValueListHandle& options,
                               uint32_t first, uint32_t end)
{
    for (uint32_t i = first; i < end; ++i) {
        KeyValue* option = options.at(i);
        switch (showProperty(kind, ctrlId, option ? option->getKey() : 0)) {
        case kUnsupported:
            return handleOuput(-1, "Un-supported Command");
        case kStop:
            // Not silent: the block the root prints carries the library's text.
            *description = ITUtils::retrieveHLErrorString(runningStatus);
            return runningStatus;
        default:
            break;
        }
    }
    if (!detailedStatus->Empty())
        (*responseData)["Controller Properties"] = *detailedStatus;
    handleOuput(failed ? 1 : 0, std::string());
    debugLog(3, "Exiting ITSwCtPrCp::process");
    // The exit code agrees with the printed status.
    return failed ? lastFailure : 0;
}

int ITSwCtPrCp::showProperty(uint8_t kind, uint32_t ctrlId, int key)
{
    switch (key) {
    case cur::TOKEN_SASADD: {
        debugLog(4, "ITSwCtPrCp::process - Retreiving MAN Page 5 to display sas address");
        uint8_t page5[ITUtils::kMfgPage5Size] = {};
        runningStatus = ITUtils::GetManufacturingPage5(kind, ctrlId, page5);
        if (runningStatus != 0) {
            // A refused page is a failure, not an address never programmed.
            addFailureRow(runningStatus, "Failed to get SAS Address");
            return kGoOn;
        }
        char text[24];
        std::snprintf(text, sizeof text, " %llx",
                      static_cast<unsigned long long>(get<uint64_t>(page5 + kMfgPage5SasAddress)));
        addPropertyRow("SAS Address", text);
        return kGoOn;
    }
    case cur::TOKEN_TRACERNUMBER:
    case cur::TOKEN_BOARDNAME:
    case cur::TOKEN_ASSEMBLYNUMBER:
        return showBoardField(kind, ctrlId, key);
    case cur::TOKEN_BOOTDRIVE: {
        std::string path;
        bool found = false;
        bootFailureText.clear();
        runningStatus = findReqBootDrive(kind, ctrlId, &path, &found);
        if (runningStatus != 0)
            addFailureRow(runningStatus,
                          bootFailureText.empty() ? "Failed to get boot device" : bootFailureText);
        // A boot drive that a cut device list left out is not said to be
        // missing: the command says the list is incomplete.
        else if (found || rootListCut == 0)
            addPropertyRow("BootDrive", found ? path : "No Boot Drive");
        return kGoOn;
    }
    case cur::TOKEN_HTB: {
        if (kindOf == CTRL_TYPE_HL_IR3)
            return kUnsupported;
        uint32_t maxSize = 0, minSize = 0, decSize = 0;
        runningStatus = ITUtils::getHTBInfo(kind, ctrlId, &maxSize, &minSize, &decSize);
        if (runningStatus == -1) {
            addFailureRow(runningStatus, "man page 11 is not supported.");
        } else if (runningStatus != 0) {
            addFailureRow(runningStatus, "Failed to get Host Trace Buffer parameters");
        } else if (maxSize == 0) {
            addPropertyRow("Host Trace Buffer", "Disabled");
        } else {
            addPropertyRow("Host Trace Buffer Maximum Size", kilobytes(maxSize));
            addPropertyRow("Host Trace Buffer Minimum Size", kilobytes(minSize));
            addPropertyRow("Host Trace Buffer Decrement Size", kilobytes(decSize));
        }
        return kGoOn;
    }
    case cur::TOKEN_TEMPERATURE: {
        ZR_CTRL_INFO info;
        std::memcpy(&info, ctrlInfo, sizeof info);
        const bool roc = testFlag(info, zr_ctrl_info::rocTempSensorPresent);
        const bool board = testFlag(info, zr_ctrl_info::ctrlTempSensorPresent);
        if (!roc && !board) {
            json::Object row;
            addCtrlStatusRow(this, static_cast<uint8_t>(getControllerNumber()), -1,
                             "Controller does not have temperature sensors", row);
            detailedStatus->Insert(row);
            failed = true;
            lastFailure = -1;
            return kGoOn;
        }
        if (roc)
            addPropertyRow("ROC temperature(Degree Celsius)", std::to_string(info.rocTemperature));
        if (board)
            addPropertyRow("Ctrl temperature(Degree Celsius)", std::to_string(info.ctrlTemperature));
        return kGoOn;
    }
    case cur::TOKEN_REFCLOCK:
    case cur::TOKEN_PERST:
        return showPcieFlag(kind, ctrlId, key);
    default:
        return kUnsupported;
    }
}

int ITSwCtPrCp::showBoardField(uint8_t kind, uint32_t ctrlId, int key)
{
    const BoardField* field = nullptr;
    for (const BoardField& f : kBoardFields)
        if (f.key == key)
            field = &f;
    debugLog(4, "%s", field->log);
    uint8_t page0[ITUtils::kMfgPage0Size] = {};
    runningStatus = ITUtils::GetManufacturingPage0(kind, ctrlId, page0);
    if (runningStatus != 0)
        return kStop;
    const char* text = reinterpret_cast<const char*>(page0 + field->offset);
    addPropertyRow(field->row, text[0] ? printableText(text, kBoardFieldWidth) : field->notProgrammed);
    return kGoOn;
}

int ITSwCtPrCp::showPcieFlag(uint8_t kind, uint32_t ctrlId, int key)
{
    const PcieFlag& flag = key == cur::TOKEN_REFCLOCK ? kPcieFlags[0] : kPcieFlags[1];
    debugLog(4, "%s", flag.readLog);
    uint8_t* page = nullptr;
    runningStatus = ITUtils::getPcieIoUnitPage1(kind, ctrlId, &page);
    std::unique_ptr<uint8_t[]> owned(page);
    if (runningStatus != 0) {
        addFailureRow(runningStatus, flag.failure);
        return kGoOn;
    }
    const uint16_t flags = get<uint16_t>(page + offsetof(MpiPcieIoUnitPage1, controlFlags));
    debugLog(4, flag.flagsLog, flags);
    const unsigned value = flags >> flag.shift & MPI_PCIEIOUNIT1_SETTING_MASK;
    addPropertyRow(flag.row, value == 0                                  ? "Default"
                             : value == MPI_PCIEIOUNIT1_SETTING_ENABLED  ? flag.enabledText
                             : value == MPI_PCIEIOUNIT1_SETTING_DISABLED ? flag.disabledText
                                                                         : "Unknown");
    return kGoOn;
}
