#include "commands/raid/controller/SwAliLogCp.h"

#include <cctype>
#include <cstring>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/HostClock.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/controller/AliLogPrint.h"
#include "commands/raid/controller/TtyLogRead.h"
#include "commands/raid/module/SwBbuCp.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "mfi/OemIdentity.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtlrProp.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/SystemVmware.h"

PROCESSOR_BINDING(SwAliLogCp);

using namespace alilog;

namespace {

constexpr const char* kProcVersion = "/proc/version";
constexpr const char* kDriverVersionFile = "/sys/bus/pci/drivers/zephraid_sas/version";
constexpr const char* kDriverName = "zephraid_sas";
constexpr const char* kHardwareQuery = "/bin/vim-cmd";
// The query prints the whole hardware description; more is not read.
constexpr size_t kQueryOutputLimit = 1 << 20;
constexpr size_t kOsVersionLimit = 100;
// A line as the report reads one: at most 254 characters with its end.
constexpr size_t kLineLimit = 253;
constexpr size_t kMemoryOffset = 16;
constexpr size_t kMemoryLength = 15;
constexpr size_t kProcessorOffset = 24;

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The part of a line from offset, at most length characters, cut at stop.
std::string cutField(const std::string& line, size_t offset, size_t length, char stop)
{
    std::string field = offset < line.size() ? line.substr(offset, length) : std::string();
    size_t at = field.find(stop);
    if (at != std::string::npos)
        field.resize(at);
    return printableText(field.c_str(), field.size());
}

}  // namespace

CommandProcessor* SwAliLogCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(4);
    return createForKinds<SwAliLogCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SwAliLogCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_NX_ALILOG});
}

bool SwAliLogCp::queryLine(const std::string& output, const char* needle, bool anyCase, std::string* line)
{
    std::string wanted = anyCase ? lower(needle) : needle;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string candidate = output.substr(start, end - start);
        if ((anyCase ? lower(candidate) : candidate).find(wanted) != std::string::npos) {
            *line = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string SwAliLogCp::osVersionLine(System& system, const char* label)
{
    debugLog(3, "Entering SwAliLogCp::GetOSVersion ");
    std::string text;
    if (system.readHostFile(kProcVersion, kOsVersionLimit, &text) != 0)
        return std::string();
    size_t cut = text.find('(');
    if (cut != std::string::npos)
        text.resize(cut);
    text = printableText(text.c_str(), text.size());
    debugLog(4, "SwAliLogCp::GetOSVersion =%s", text.c_str());
    return textf("%-20s%s\n", label, text.c_str());
}

std::string SwAliLogCp::hardwareQuery(System& system)
{
    std::string output;
    if (system.runHostProgram({kHardwareQuery, "hostsvc/hosthardware"}, kQueryOutputLimit, &output) < 0)
        return std::string();
    return output;
}

std::string SwAliLogCp::memoryLine(const std::string& query)
{
    debugLog(3, "Entering SwAliLogCp::GetMemInfo ");
    std::string line;
    if (!queryLine(query, "memorySize", true, &line))
        return std::string();
    return textf("%-20s%s KB\n",
                 "Physical Memory:", cutField(line, kMemoryOffset, kMemoryLength, ',').c_str());
}

std::string SwAliLogCp::processorLine(const std::string& query)
{
    debugLog(3, "Entering SwAliLogCp::GetProcessorInfo ");
    std::string line;
    if (!queryLine(query, "description", false, &line))
        return std::string();
    return textf("%-20s%s", "Processor:", cutField(line, kProcessorOffset, kLineLimit, '"').c_str());
}

std::string SwAliLogCp::driverLines(System& system)
{
    debugLog(3, "Entering SwAliLogCp::GetDrvInfo ");
    std::string text;
    if (system.readHostFile(kDriverVersionFile, kLineLimit, &text) != 0)
        return std::string();
    size_t end = text.find('\n');
    // The line without its last character, its end.
    if (end != std::string::npos)
        text.resize(end + 1);
    if (!text.empty())
        text.pop_back();
    return std::string("Driver Name:        ") + kDriverName + "\n" +
           "Driver Version:     " + printableText(text.c_str(), text.size());
}

std::string SwAliLogCp::dateTimeLine(const std::tm& local)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int hour = local.tm_hour;
    const char* marker = hour >= 12 ? "PM" : "AM";
    if (hour > 12)
        hour -= 12;
    else if (hour == 0)
        hour = 12;
    std::string stamp =
        textf("%.3s %.3s%3d %.2d:%.2d:%.2d", kDays[(local.tm_wday % 7 + 7) % 7],
              kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, hour, local.tm_min, local.tm_sec);
    return textf("%-20s%.19s %s\n", "Date/Time:", stamp.c_str(), marker);
}

std::string SwAliLogCp::raidLevelList(uint8_t low, uint8_t high)
{
    std::string list;
    auto add = [&list](bool present, const char* item) {
        if (!present)
            return;
        if (!list.empty())
            list += " ";
        list += item;
    };
    add(low & 0x01, "0");
    add(low & 0x02, "1");
    add(low & 0x04, "5");
    add(low & 0x08, "1E");
    add(low & 0x10, "6");
    add(!(high & 0x02), "00");
    add(low & 0x20, "10");
    add(low & 0x40, "50");
    add(low & 0x80, "60");
    add(high & 0x04, "PRL 11");
    add(high & 0x08, "PRL 11 with spanning");
    add(high & 0x01, "SRL 3 supported");
    return list.empty() ? "NONE" : list;
}

std::string SwAliLogCp::domainIdText(const uint8_t* id, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (id[i] == 0xFF)
            continue;
        text += textf(id[i] < 16 ? "0%x" : "%x", id[i]);
    }
    return text;
}

std::string SwAliLogCp::boardText(const ZR_CTRL_INFO& info)
{
    for (const OemBoard& board : kOemBoards)
        if (board.key == info.subVendorId)
            return board.model;
    return printableText(info.productName, sizeof info.productName);
}

std::string SwAliLogCp::deviceInterfaceText(const ZR_CTRL_INFO& info)
{
    if (info.maxPciLinkSpeed != 0) {
        static const char* const kPcie[] = {"PCIe-2.5GT/s", "PCIe-5GT/s", "PCIe-8GT/s", "PCIe-16GT/s"};
        return info.maxPciLinkSpeed <= 4 ? kPcie[info.maxPciLinkSpeed - 1] : "UNKNOWN";
    }
    static const struct {
        uint8_t bit;
        const char* text;
    } kInterfaces[] = {{0x80, "SAS-22.5G"}, {0x20, "SAS-12G"}, {0x10, "SAS-6G"},    {0x02, "SAS-3G"},
                       {0x40, "SATA-6G"},   {0x08, "SATA-3G"}, {0x04, "SATA-1-5G"}, {0x01, "SPI"}};
    for (const auto& row : kInterfaces)
        if (info.deviceInterface & row.bit)
            return row.text;
    return "UNKNOWN";
}

int SwAliLogCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwAliLogCp::process ");
    Controller* domain = controller ? controller->getController() : nullptr;
    manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager)
        return handleOuput(-1, "Failed to get RAID Manager Instance.");
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Failed to communicate with the adapter.");

    if (!ctrlMode3) {
        bbuStatus = {};
        if (sendDcmd(domain, ZR_DCMD_BBU_GET_STATUS, DcmdMailbox::zero(), &bbuStatus, sizeof bbuStatus,
                     sizeof bbuStatus) != 0)
            bbuStatus = {};
    }
    int rc = sendDcmd(domain, ZR_DCMD_CTRL_GET_INFO, DcmdMailbox::zero(), &ctrlInfo, sizeof ctrlInfo,
                      sizeof ctrlInfo);
    if (rc != 0) {
        std::memset(&ctrlInfo, 0, sizeof ctrlInfo);
        handleOuput(rc, "Failed to get ALILog Information.");
        return rc;
    }
    bbuDesign = {};
    if (sendDcmd(domain, ZR_DCMD_BBU_GET_DESIGN_INFO, DcmdMailbox::zero(), &bbuDesign, sizeof bbuDesign,
                 sizeof bbuDesign) != 0)
        bbuDesign = {};
    rc = print(controller, cmd->getControllerNumber());
    // The block follows the report; a log file that could not be opened or
    // written fails the command even when the report itself was whole.
    handleOuput(rc, "");
    return rootPrintedStatus != 0 ? rootPrintedStatus : rc;
}

void SwAliLogCp::printHostFacts()
{
    System& system = *SystemVmware::getInstance();
    std::string query = hardwareQuery(system);
    put(osVersionLine(system, "Operating System:"));
    put(memoryLine(query));
    put(osVersionLine(system, "Operating Version:"));
    put(driverLines(system));
    newline();
    put(processorLine(query));
    newline();
    newline();
}

int SwAliLogCp::print(CpController* controller, uint8_t number)
{
    debugLog(3, "Entering SwAliLogCp::print ");
    printText(
        "\n      SAS RAID Management Tool Command Line Utilities \n"
        "     ===================================================");
    newline();
    newline();
    printMessage(kPrintAdapterNumber, number);
    std::time_t now = hostNow();
    std::tm local{};
    localtime_r(&now, &local);
    put(dateTimeLine(local));
    printHostFacts();
    printSummary();
    printHighAvailability();
    newline();
    put("Controller Properties\n");
    put("---------------------\n");
    printProperties();
    newline();
    newline();
    if (!ctrlMode3)
        printBattery();
    newline();
    newline();

    int rc = PrintPDInfo(controller, number);
    if (rc != 0)
        return rc;
    newline();
    rc = PrintLDInfo(controller, number);
    if (rc != 0)
        return rc;
    newline();
    rc = PrintEventDetails(controller, number);
    if (rc != 0)
        return rc;
    printTermLog(controller, number);
    newline();
    newline();
    now = hostNow();
    localtime_r(&now, &local);
    put(dateTimeLine(local));
    newline();
    newline();
    return 0;
}

void SwAliLogCp::printSummary()
{
    const ZR_CTRL_INFO& info = ctrlInfo;
    std::string product = printableText(info.productName, sizeof info.productName);
    put("     RAID Controller ");
    put(product);
    put(" Information \n");
    put("     =======================================================\n\n");
    putAs(kPrintLeft20, "RAID Type:");
    put(textf("%-25s\n", boardText(info).c_str()));

    newline();
    putAs(kPrintLeft20, "Host Intr:");
    const char* host = "UNKNOWN";
    static const struct {
        uint8_t bit;
        const char* text;
    } kHosts[] = {{0x01, "PCIX"}, {0x02, "PCIE"}, {0x04, "iSCSI"}, {0x08, "SAS-3G"}};
    for (const auto& row : kHosts)
        if (info.hostInterface & row.bit) {
            host = row.text;
            break;
        }
    putAs(kPrintLeft25, host);
    newline();
    putAs(kPrintLeft20, "Device Intr:");
    put(deviceInterfaceText(info));
    newline();
    putAs(kPrintLeft20, "Port Count:");
    putAs(kPrintLeft25, textf("%-25d", info.backEndPortCount));
    newline();
    putAs(kPrintLeft20, "Serial #");
    putAs(kPrintLeftAny, printableText(info.serialNo, sizeof info.serialNo));
    uint32_t components = info.imageComponentCount < ZR_MAX_IMAGE_COMPONENTS ? info.imageComponentCount
                                                                             : ZR_MAX_IMAGE_COMPONENTS;
    for (uint32_t i = 0; i < components; ++i) {
        const ZR_IMAGE_COMPONENT& c = info.imageComponent[i];
        newline();
        putAs(kPrintLeft25, textf("%-4s %-15s%-25s", printableText(c.name, sizeof c.name).c_str(),
                                  "Version:", printableText(c.version, sizeof c.version).c_str()));
    }
    newline();
    putAs(kPrintLeft20, "NVRAM Size:");
    putAs(kPrintLeft25, textf("%d KB", info.nvramSize));
    newline();
    putAs(kPrintLeft20, "RAID Level:");
    put(raidLevelList(info.raidLevels, info.raidLevelsExt));
    newline();
    putAs(kPrintLeft20, "Cache Size:");
    putAs(kPrintLeft25, textf("%d MB", info.memorySize));
    newline();
    putAs(kPrintLeft20, "Flash Size:");
    putAs(kPrintLeft20, textf("%d MB", info.flashSize));
    newline();
    putAs(kPrintLeft25, textf("%-20s%-25d", "RCV Error:", info.memCorrectableErrorCount));
    newline();
    putAs(kPrintLeft20, textf("%-20s%d\n", "Un-RCV Error:", info.memUncorrectableErrorCount));
}

void SwAliLogCp::printHighAvailability()
{
    const ZR_CTRL_INFO& info = ctrlInfo;
    const std::string blanks(16, ' ');
    put(blanks);
    put("High Availability Properties\n");
    put(blanks);
    printMessage(kPrintShortRule);
    putAs(kPrintLeft20, "Topology Type:");
    putAs(kPrintLeft20, info.maxHaNodes > 1 ? "Server Storage Cluster" : "None");
    newline();
    if (info.maxHaNodes <= 1) {
        putAs(kPrintLeft20, "Support Cluster:");
        putAs(kPrintLeft25, info.maxHaNodes ? "Yes" : "No");
        newline();
        putAs(kPrintLeft20, "Cluster Mode:");
        putAs(kPrintLeft20, info.clusterActive ? "Active" : "Inactive");
        newline();
        return;
    }
    uint8_t peer = info.clusterStatus[0];
    const char* status = !(peer & 0x01) ? "Inactive" : (peer & 0x02) ? "Incompatible" : "Active";
    put("Domain Id                    : ");
    put(domainIdText(info.haDomainId, sizeof info.haDomainId));
    newline();
    put("Peer Controller Status       : ");
    put(status);
    newline();
    put("Mamimum Controller Nodes      : ");
    putNumber(info.maxHaNodes);
    newline();
    put("Incompatible Details          :\n");
    static const struct {
        int byte;
        uint8_t bit;
        const char* text;
    } kDetails[] = {{0, 0x04, "Hardware Incompatibility.\n"},
                    {0, 0x08, "FW Level Mismatch.\n"},
                    {0, 0x10, "Controller Property Mismatch.\n"},
                    {0, 0x40, "Cluster is Passive.\n"},
                    {1, 0x01, "Security key mismatch between controllers.\n"}};
    bool any = false;
    for (const auto& row : kDetails)
        if (info.clusterStatus[row.byte] & row.bit) {
            put(row.text);
            newline();
            any = true;
        }
    if (!any) {
        put("None.\n");
        newline();
    }
}

void SwAliLogCp::printProperties()
{
    ZR_CTLR_PROP p;
    static_assert(sizeof p == sizeof ctrlInfo.properties);
    std::memcpy(&p, ctrlInfo.properties, sizeof p);
    bool first = true;
    auto label = [&first](const char* name) {
        put(textf(first ? "%-46s: " : "\n%-46s: ", name));
        first = false;
    };
    auto number = [&label](const char* name, uint8_t value) {
        label(name);
        putNumber(value);
    };
    auto flag = [&label](const char* name, bool value, const char* yes, const char* no) {
        label(name);
        put(value ? yes : no);
    };
    number("Rebuild Rate", p.rebuildRate);
    number("Patrol Read Rate", p.patrolReadRate);
    number("Back Ground Initialization(BGI) Rate", p.bgiRate);
    number("Consistency Check(CC) Rate", p.ccRate);
    number("Reconstruction Rate", p.reconRate);
    number("Maximum # of drives to spin up at one time", p.spinupDriveCount);
    number("# of seconds to delay among spinup groups", p.spinupDelay);
    if (ctrlInfo.maxHaNodes <= 1)
        flag("Cluster Enable", p.clusterEnable != 0, "TRUE", "FALSE");
    label("Drive capacity coercion mode");
    put(p.coercionMode == 0 ? "None" : p.coercionMode == 2 ? "1GB" : "128MB");
    flag("Alarm Enable", p.alarmEnable != 0, "TRUE", "FALSE");
    flag("Disable AutoRebuild", p.autoRbld != 0, "TRUE", "FALSE");
    flag("Disable Battery Warning", p.batteryWarning != 0, "TRUE", "FALSE");
    flag("Restore Hotspare on Insertion", p.restoreHotSpareOnInsert != 0, "YES", "NO");
    flag("Expose Enclosure Devices", p.exposeEnclDevices != 0, "YES", "NO");
}

void SwAliLogCp::printBattery()
{
    const ZR_BBU_STATUS& s = bbuStatus;
    const ZR_BBU_GAS_GAUGE_DETAIL& gauge = s.detail.gasGauge;
    auto label = [](const char* name) { put(textf("\n%-46s", name)); };
    put("BBU Properties\n");
    put("--------------");
    uint8_t type = s.batteryType;
    label("BBU Battery Type:");
    if (type <= 4 || (type == 5 && s.batterySubType == 0))
        put(SwBbuCp::kStatusModelNames[type]);
    else
        // The name and the bytes after it, to the record's end.
        put(printableText(
            reinterpret_cast<const char*>(&bbuDesign) + offsetof(ZR_BBU_DESIGN_INFO, deviceName),
            sizeof bbuDesign - offsetof(ZR_BBU_DESIGN_INFO, deviceName)));
    if (type == 0)
        return;
    label("BBU Voltage:");
    put(textf("%d mV", s.voltage));
    label("BBU Current:");
    put(textf("%d mA", s.current));
    label("BBU Temperature:");
    put(textf("%d C", s.temperature));
    label("EPWR Relative State Of Charge:");
    put(textf("%d ", gauge.relativeStateOfCharge));
    label("EPWR Charging Current:");
    put(textf("%d mA", gauge.chargingCurrent));
    label("EPWR Absolute State Of Charge:");
    put(textf("%d", gauge.absoluteStateOfCharge));
    newline();
    newline();
    put("BBU Firmware Status\n");
    put("-------------------");
    auto status = [&label](const char* name, const char* value) {
        label(name);
        putAs(kPrintLeft10, value);
    };
    status("voltageLow:", s.fwStatus & ZR_BBU_VOLTAGE_LOW ? "Low" : "OK");
    status("temperatureHigh", s.fwStatus & ZR_BBU_TEMPERATURE_HIGH ? "High" : "OK");
    status("learnCycleRequested:", s.fwStatus & ZR_BBU_LEARN_REQUESTED ? "Yes" : "No");
    status("learnCycleActive:", s.fwStatus & ZR_BBU_LEARN_ACTIVE ? "Yes" : "No");
    status("learnCycleFailed", s.fwStatus & ZR_BBU_LEARN_FAILED ? "Failed" : "OK");
    status("learnCycleTimeout:", s.fwStatus & ZR_BBU_LEARN_TIMEOUT ? "Yes" : "No");
}

void SwAliLogCp::printTermLog(CpController* controller, uint8_t number)
{
    newline();
    newline();
    put("                              Online History");
    put("\n                            ===============");
    for (int i = 0; i < 4; ++i)
        newline();
    printMessage(kPrintTermLogHeader, number);
    newline();
    Controller* domain = controller ? controller->getController() : nullptr;
    int rc = readTermLog(
        domain, [](const char* chunk) { put(printableLines(chunk, sizeof(ZR_TTY_LOG_CHUNK::text))); });
    if (rc != 0)
        printMessage(kPrintTermLogReadFailed);
}
