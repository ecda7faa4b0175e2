/*
 * Serves the controller show of HBAs by reading the controller information once into ctrlInfo and
 * then choosing between a summary and a list of properties. The summary is built in two
 * independent parts, the controller members and the drive table, and a failure in one adds a
 * failure row without stopping the other. Controller members come from the stored record plus
 * separate requests for PCI data, driver data and manufacturing pages. The class's own requests go
 * through sendRequest, which prints a failure text and hands the status back, so callers decide
 * whether a failure matters. process must run first, because it sets ctrlInfo, ctrlInfoRead and
 * kindOf for the steps after it.
 */
#include "commands/hba/controller/ITSwCtPrCp.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/HostClock.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/common/PlatformSecuritySection.h"
#include "commands/hba/controller/ITSwCtAlCp.h"
#include "grammar/Tokens.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mpi/MpiPages.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITSwCtPrCp);

namespace {

// Each code is sent together with a command type: kGetCtrlProp with HL_CTRL_CMD_TYPE,
// kGetPdProgress with HL_PD_CMD_TYPE and kGetPdInLd with kLdCmdType. Code and type have to be
// changed as a pair.
constexpr uint8_t kGetCtrlProp = 1;
constexpr uint8_t kGetPdProgress = 7;
constexpr uint8_t kLdCmdType = 3;
constexpr uint8_t kGetPdInLd = 11;
// Also the number of bytes a caller of getPdInLd must provide at out.
constexpr uint32_t kPdInLdSize = 516;
constexpr uint32_t kPdProgressSize = sizeof(ZR_PD_PROGRESS);

// Manufacturing page 0's board fields, 16 characters each.
constexpr size_t kBoardName = offsetof(MpiManufacturingPage0, boardName);
constexpr size_t kBoardAssembly = offsetof(MpiManufacturingPage0, boardAssembly);
constexpr size_t kBoardTracer = offsetof(MpiManufacturingPage0, boardTracerNumber);
// Taken from boardName and used for all three board fields, which holds only while they are
// equally wide.
constexpr size_t kBoardFieldWidth = sizeof(MpiManufacturingPage0::boardName);

// The summary names a component version by the component's name.
struct ComponentName {
    // Compared with the start of a component's name only; member is the summary member that
    // receives the version.
    const char* prefix;
    const char* member;
};
constexpr ComponentName kComponents[] = {
    {"APP", "FW Version"},
    {"BIOS", "BIOS Version"},
    {"NVDATA", "NVDATA Version"},
    {"FCODE", "FCODE Version"},
};

// Copies instead of casting, since a byte array need not be aligned for the record. bytes must
// hold at least sizeof(ZR_CTRL_INFO) bytes.
ZR_CTRL_INFO infoOf(const uint8_t* bytes)
{
    ZR_CTRL_INFO info;
    std::memcpy(&info, bytes, sizeof info);
    return info;
}

// A request of the class: the library's status, and its failure text printed.
int sendRequest(uint8_t kind, LibCommand& command, const char* failure)
{
    int rc = it_request::send(kind, command);
    if (rc != 0) {
        printMessage(kPrintText, failure);
        printMessage(kPrintText, "Return Code: 0x");
        printMessage(kPrintHex4, rc);
        printMessage(kPrintNewline);
    }
    return rc;
}

}  // namespace

CommandProcessor* ITSwCtPrCp::create(unsigned short kind)
{
    // Static, so the same list is handed to createForKinds on each call.
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITSwCtPrCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITSwCtPrCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_INFO}); }

// With one controller entry, two properties and a nolog option, the size 4 drops to 3 entries and
// 1 controller, which leaves two properties to serve.
void ITSwCtPrCp::countOptions(const KeyValueListHandle& options, uint32_t* entries, uint32_t* controllers)
{
    uint32_t n = options.size();
    if (options.countKey(cur::TOKEN_LOG_FILE) > 0)
        --n;
    if (options.countKey(cur::TOKEN_NOLOG) > 0)
        --n;
    *entries = n;
    *controllers = static_cast<uint32_t>(options.countKey(cur::TOKEN_OBJ_CONTROLLER));
}

int ITSwCtPrCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITSwCtPrCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, &ctrlId);
    kindOf = kind;
    // A failed read does not end the command here: ctrlInfoRead records it, and getBasicCtrlInfo
    // tries the read once more.
    runningStatus = ITUtils::getHlCtrlInfo(kind, ctrlId, ctrlInfo);
    ctrlInfoRead = runningStatus == 0;
    if (!cmd)
        return showSummary(kind, ctrlId);
    KeyValueListHandle options(cmd);
    uint32_t n = 0, k = 0;
    countOptions(options, &n, &k);
    // No entries beyond the controllers means no property was asked for. One controller alone
    // gives 1 <= 1 and the summary; with two properties n is 3 and k is 1, and showProperties gets
    // 1 as first and 3 as end.
    if (n <= k)
        return showSummary(kind, ctrlId);
    return showProperties(kind, ctrlId, options, k, n);
}

void ITSwCtPrCp::addFailureRow(int status, const std::string& text)
{
    // The firmware's own description of the status wins; the caller's text is used only when that
    // description is empty.
    std::string message = getfwerrordescription(status);
    if (message.empty())
        message = text;
    json::Object row;
    addCtrlStatusRow(this, static_cast<uint8_t>(getControllerNumber()), status, message, row);
    // Earlier rows stay: each failure of the command is shown.
    detailedStatus->Insert(row);
    failed = true;
    // Overwritten by each failure. When both parts of the summary fail, it ends up with the drive
    // table's status, the same one showSummary returns.
    lastFailure = status;
}

int ITSwCtPrCp::showSummary(uint8_t kind, uint32_t ctrlId)
{
    debugLog(4, "ITSwCtPrCp::process - Retreiving basic controller info");
    // The result is kept and not returned at once, so that the drive table is still shown when the
    // controller part fails.
    int basic = getBasicCtrlInfo(kind, ctrlId, *responseData);
    if (basic != 0)
        addFailureRow(basic, "Failed to get Ctrl info");
    debugLog(4, "ITSwCtPrCp::process - Retreiving drive information");
    int table = getPdInfoTable(kind, ctrlId);
    if (table != 0)
        addFailureRow(table, "Failed to get PD Info");
    debugLog(3, "Exiting ITSwCtPrCp::process");
    // A summary whose controller part failed fails too, and shows its row.
    return table != 0 ? table : basic;
}

// Fills target step by step, and members written before a failure stay in it. Only manufacturing
// page 0 decides the returned status; a failed PCI or driver request shows through the text
// sendRequest prints.
int ITSwCtPrCp::getBasicCtrlInfo(uint8_t kind, uint32_t ctrlId, json::Object& target)
{
    debugLog(3, "Entering ITSwCtPrCp::getBasicCtrlInfo");
    // The record read at the start of the command serves; it is read again
    // only when there is none.
    if (!ctrlInfoRead)
        ITUtils::getHlCtrlInfo(kind, ctrlId, ctrlInfo);
    const ZR_CTRL_INFO info = infoOf(ctrlInfo);
    time_t now = hostNow();
    struct tm local {};
    localtime_r(&now, &local);

    target["Product Name"] = json::String(printableText(info.productName, sizeof info.productName));
    target["Serial Number"] = json::String(printableText(info.serialNo, sizeof info.serialNo));
    char text[64];
    // The address is written in hex without leading zeros, after a space that belongs to the
    // value.
    std::snprintf(text, sizeof text, " %llx", static_cast<unsigned long long>(info.frontEndPortAddr));
    target["SAS Address"] = json::String(text);

    HlPciInfo pci{};
    getPciInfo(kind, ctrlId, reinterpret_cast<uint8_t*>(&pci));
    // Each part is hexadecimal: bus 59 appears here as 3b, while "Bus Number" below is given the
    // plain number.
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x", pci.domain, pci.bus, pci.device, pci.function);
    target["PCI Address"] = json::String(text);
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions: 0 and 125 give month 01
    // and year 2025.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    target["System Time"] = json::String(text);
    target["FW Package Build"] = json::String(printableText(info.packageVersion, sizeof info.packageVersion));

    // The count comes from the controller, so it is also held to the array's size; a larger count
    // would read past imageComponent.
    for (uint32_t i = 0; i < info.imageComponentCount && i < ZR_MAX_IMAGE_COMPONENTS; ++i) {
        const ZR_IMAGE_COMPONENT& component = info.imageComponent[i];
        // Matching by prefix lets a longer component name, such as one starting with "BIOS", still
        // find its member. A component that matches no prefix is left out, and of two with the
        // same prefix the later one's version stays.
        for (const ComponentName& name : kComponents)
            if (std::strncmp(component.name, name.prefix, std::strlen(name.prefix)) == 0)
                target[name.member] =
                    json::String(printableText(component.version, sizeof component.version));
    }
    // The PSOC fields count only when their own valid bit is set, and the version and part number
    // have separate bits, so either member can appear alone.
    if (testFlag(info, zr_ctrl_info::psocVersionValid)) {
        // Padded to at least four hex digits: 26 becomes "0x001A".
        std::snprintf(text, sizeof text, "0x%04X", info.psocFirmwareVersion);
        target["PSOC FW Version"] = json::String(text);
    }
    if (testFlag(info, zr_ctrl_info::psocPartValid))
        target["PSOC Part Number"] =
            json::String(printableText(info.psocPartNumber, sizeof info.psocPartNumber));

    HlDriverInfo driver{};
    getDriverInfo(kind, ctrlId, reinterpret_cast<uint8_t*>(&driver));
    target["Driver Name"] = json::String(printableText(driver.driverName, sizeof driver.driverName));
    target["Driver Version"] = json::String(printableText(driver.driverVersion, sizeof driver.driverVersion));
    target["Bus Number"] = json::Signed(pci.bus);
    target["Device Number"] = json::Signed(pci.device);
    target["Function Number"] = json::Signed(pci.function);
    target["Domain ID"] = json::Signed(pci.domain);
    target["Vendor Id"] = json::Signed(info.vendorId, json::kSignedHex);
    target["Device Id"] = json::Signed(info.deviceId, json::kSignedHex);
    target["SubVendor Id"] = json::Signed(info.subVendorId, json::kSignedHex);
    target["SubDevice Id"] = json::Signed(info.subDeviceId, json::kSignedHex);

    // From here a failed read returns early, leaving out the board, security protocol and stamp
    // mismatch members.
    uint8_t page0[ITUtils::kMfgPage0Size] = {};
    int rc = ITUtils::GetManufacturingPage0(kind, ctrlId, page0);
    if (rc != 0)
        return rc;
    // Reads a field of page0 by its offset, bounded by the common width because a full field need
    // not end in a NUL.
    auto field = [&](size_t at) {
        return printableText(reinterpret_cast<char*>(page0 + at), kBoardFieldWidth);
    };
    target["Board Name"] = json::String(field(kBoardName));
    // A first byte of zero means an empty field and is shown as "N/A". The board name above has no
    // such substitute.
    target["Board Assembly"] = json::String(page0[kBoardAssembly] ? field(kBoardAssembly) : "N/A");
    target["Board Tracer Number"] = json::String(page0[kBoardTracer] ? field(kBoardTracer) : "N/A");

    // The record read above says what the platform-security check would.
    if (testFlag(info, zr_ctrl_info::platformSecurity)) {
        // Both pages start zeroed. When page 52 cannot be read, securityProtocolText gets a null
        // pointer, which keeps a failed read distinct from a page full of zeros.
        uint8_t page49[kZrPsecPage49Size] = {};
        uint8_t page52[kZrPsecPage52Size] = {};
        ITUtils::GetMfgExtPage49(kind, ctrlId, page49);
        int page52Status = ITUtils::GetMfgExtPage52(kind, ctrlId, page52);
        target["Security Protocol"] =
            json::String(securityProtocolText(page49, page52Status == 0 ? page52 : nullptr));
    } else {
        target["Security Protocol"] = json::String("None");
    }
    if (testFlag(info, zr_ctrl_info::packageStampReporting))
        target["Package Stamp Mismatch"] =
            json::String(testFlag(info, zr_ctrl_info::packageStampMismatch) ? "Yes" : "No");
    debugLog(3, "Exiting ITSwCtPrCp::getBasicCtrlInfo");
    return 0;
}

// out must have room for ITUtils::kPciInfoSize bytes, the length stated in the request.
int ITSwCtPrCp::getPciInfo(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    debugLog(3, "Entering ITSwCtPrCp::getPciInfo");
    LibCommand command =
        libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, ctrlId, out, ITUtils::kPciInfoSize);
    int rc = sendRequest(kind, command, "\nError executing command _GET_PCI_INFO.\n");
    debugLog(3, "Exiting ITSwCtPrCp::getPciInfo");
    return rc;
}

int ITSwCtPrCp::getDriverInfo(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    debugLog(3, "Entering ITSwCtPrCp::getDriverInfo");
    LibCommand command =
        libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, ctrlId, out, ITUtils::kPciInfoSize);
    int rc = sendRequest(kind, command, "\nError executing command _GET_DRIVER_VER.\n");
    debugLog(3, "Exiting ITSwCtPrCp::getDriverInfo");
    return rc;
}

int ITSwCtPrCp::getPdInLd(uint8_t kind, uint32_t ctrlId, uint8_t ld, uint8_t* out)
{
    debugLog(3, "Entering ITSwCtPrCp::getPdInLd");
    LibCommand command = libControllerCommand(kLdCmdType, kGetPdInLd, ctrlId, out, kPdInLdSize);
    // The logical drive travels in the command's fields, not in the buffer: a zeroed
    // LibTargetFields with only ldTargetId set is laid over cmdFields before sending.
    LibTargetFields fields{};
    fields.ldTargetId = ld;
    putRecord(command.cmdFields, fields);
    int rc = sendRequest(kind, command, "\nError executing command _GET_PD_IN_LD.\n");
    debugLog(3, "Exiting ITSwCtPrCp::getPdInLd");
    return rc;
}

int ITSwCtPrCp::getPdProgress(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t* out)
{
    debugLog(3, "Entering ITSwCtPrCp::getPdProgress");
    // Cleared before the request, so old progress data in the caller's buffer cannot be taken for
    // an answer. out must hold a whole ZR_PD_PROGRESS.
    if (out)
        std::memset(out, 0, kPdProgressSize);
    LibCommand command = libControllerCommand(HL_PD_CMD_TYPE, kGetPdProgress, ctrlId, out, kPdProgressSize);
    // The drive is named by its 16-bit device id, written into cmdFields; the put width must stay
    // 16 bits.
    it_request::put<uint16_t>(command.cmdFields, deviceId);
    int rc = sendRequest(kind, command, "\nError executing command _GET_PD_PROGRESS.\n");
    debugLog(3, "Exiting ITSwCtPrCp::getPdProgress");
    return rc;
}

// Clears kCtrlPropSize bytes at out before asking, so out must be at least that large when it is
// not null.
int ITSwCtPrCp::getCalvexCtrlProp(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    if (out)
        std::memset(out, 0, ITUtils::kCtrlPropSize);
    LibCommand command =
        libControllerCommand(HL_CTRL_CMD_TYPE, kGetCtrlProp, ctrlId, out, ITUtils::kCtrlPropSize);
    return sendRequest(kind, command, "\nError executing command _CalvexCtrlProp.\n");
}

// Delegates to the full report's class, so both shows use the same keywords for a mode.
std::string ITSwCtPrCp::modeCodeToKeyword(uint8_t code) { return ITSwCtAlCp::modeCodeToKeyword(code); }
