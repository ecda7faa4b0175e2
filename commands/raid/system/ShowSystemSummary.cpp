// The system summary and overview: the host's information, one row per RAID
// controller with its legend and one per HBA, and for show all the drives
// that need attention on each RAID controller.
#include <cstddef>
#include <cstring>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CtError.h"
#include "commands/common/FirstVd.h"
#include "commands/common/HbaChipNames.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/raid/system/ShowSystemCp.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mpi/HlLibRecords.h"
#include "records/mpi/MpiPages.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"
#include "transport/HostlinkItDp.h"
#include "transport/SystemVmware.h"

namespace {

constexpr uint8_t kLibraryVersion = 12;

// The power-saving areas: unconfigured drives enabled (A), spin-down of hot
// spares disabled (B), virtual drives supported (C).
struct SpinDownRow {
    // The b flag is true when spin-down of hot spares is disabled, the reverse sense of the other
    // two, where true adds a digit to the text.
    bool a, b, c;
    const char* text;
};
// Digit 1 stands for a set, 2 for b clear and 3 for c set. The eight rows cover each combination
// of the three flags once, so a changed row must not leave a gap or a double.
constexpr SpinDownRow kSpinDown[] = {
    {false, true, false, "-"},   {true, true, false, "1"},    {false, false, false, "2"},
    {false, true, true, "3"},    {true, false, false, "1&2"}, {true, true, true, "1&3"},
    {false, false, true, "2&3"}, {true, false, true, "All"},
};

struct HealthText {
    int status;
    const char* text;
};
// healthText searches this table, and GetCtrlInfo takes a value missing here for an error code. A
// new health state needs a row, or its controller is reported as failed.
constexpr HealthText kHealth[] = {{0, "Opt"}, {1, "NdAtn"}, {2, "Safe"}, {3, "CertProv"}, {15, "Fld"}};

struct StateText {
    uint32_t state;
    const char* text;
};
// Several states share the text "Dgd". The values 8 to 254 have no row, and the "BBU" field is
// then left out.
constexpr StateText kBatteryStates[] = {
    {0, "Msng"}, {1, "Opt"}, {2, "Fld"}, {3, "Dgd"},     {4, "NdAtn"},
    {5, "Dgd"},  {6, "Dgd"}, {7, "Dgd"}, {255, "Unkwn"},
};

// The second index picks the wording: 0 for the normal mode, 1 when ctrlMode3 is set. Both columns
// need a text in each row, since getSystemLegend prints one column from top to bottom.
const char* const kLegend[][2] = {
    {"Ctl=Controller Index|DGs=Drive groups|VDs=Virtual drives|Fld=Failed",
     "Ctl=Adapter Index|DGs=Arrays|VDs=Virtual drives/Logical drives|Fld=Failed"},
    {"PDs=Physical drives|DNOpt=Array NotOptimal|VNOpt=VD NotOptimal|Opt=Optimal",
     "PDs=Physical drives|DNOpt=Array NotOptimal|VNOpt=LD NotOptimal|Opt=Optimal"},
    {"Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Unkwn=Unknown",
     "Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Chrg=Charging|MsngCbl=Missing Cable"},
    {"sPR=Scheduled Patrol Read|DS=DudevaDedado|EHS=Emergency Spare Drive",
     "Unkwn=Unknown|sPR=Scheduled Patrol Read|DS=DudevaDedado|EHS=Emergency Spare Drive"},
    {"Y=Yes|N=No|BBU=Battery backup unit/DK", "Y=Yes|N=No|BBU=Energy Pack"},
    {"Hlth=Health|Safe=Safe-mode boot|CertProv-Certificate Provision mode",
     "Hlth=Health|Safe=Safe-mode boot|CertProv-Certificate Provision mode"},
    {"Chrg=Charging | MsngCbl=Cable Failure", "Chrg=Charging | MsngCbl=Cable Failure"},
};

// The battery status bits, first match wins.
struct StatusBit {
    unsigned byte;
    unsigned bit;
    const char* text;
};
// The order is a priority: a record with both bits 0 and 3 set in byte 8 reads "Msng", not "Chrg".
constexpr StatusBit kBatteryBits[] = {
    {8, 0, "Msng"}, {8, 3, "Chrg"}, {9, 1, "Fld"}, {9, 2, "Fld"}, {10, 3, "MsngCbl"},
};

// Removes spaces only, not tabs, and cuts after the removal, so the 89 characters kept are all
// printed ones or tabs and the like. "AB 12 8i" becomes "AB128i".
std::string withoutBlanks(const std::string& name)
{
    std::string joined;
    for (char c : name)
        if (c != ' ')
            joined += c;
    return joined.substr(0, 89);
}

// Gives 0 when the controller has no domain object, so callers need no null check of their own.
uint32_t familyOf(CpController* controller)
{
    Controller* c = controller->getController();
    return c ? c->getControllerId()->getFamily() : 0;
}

bool isHbaFamily(CpController* controller)
{
    uint32_t family = familyOf(controller);
    return family == CTRL_FAMILY_HOSTLINK_IT || family == CTRL_FAMILY_HOSTLINK_IT2;
}

// Device text as it is printed: up to its NUL, unprintable bytes blank.
std::string printable(const char* text, size_t width)
{
    // The field may fill its whole width without a NUL, so the length is bounded by width.
    std::string out(text, strnlen(text, width));
    // Bytes from 0x20 to 0x7E stay; each other byte becomes one blank, so the length does not
    // change and a two-byte UTF-8 character turns into two blanks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = ' ';
    return out;
}

// A controller without a domain object also reads as index 0.
uint8_t indexOf(CpController* controller)
{
    Controller* c = controller->getController();
    return c ? c->getControllerId()->getIndex() : 0;
}

// The "BBU" text; none where the state has no text.
const char* batteryText(Adapter* adapter, bool present, int* status)
{
    // In this mode the text comes from the status record's bits, and status is never written: a
    // record that cannot be read shows as "Msng" instead of failing the row.
    if (commandSettings().ctrlMode3) {
        if (!present)
            return "N/A";
        uint8_t record[64] = {};
        if (adapter->getBbuStatus(record) != 0)
            return "Msng";
        return ShowSystemCp::batteryBitsText(record);
    }
    if (!present)
        return "N/A";
    uint32_t state = 1;
    *status = adapter->getBatteryState(&state);
    // A null text has two meanings that the caller tells apart by status: nonzero is a failed
    // read, zero is a state without a text.
    if (*status != 0)
        return nullptr;
    return ShowSystemCp::batteryStateText(state);
}

}  // namespace

// hotSpareOff is compared inverted because the table's b means disabled. The arguments true, true,
// false look for a set, b clear and c clear, and give "1&2".
const char* ShowSystemCp::spinDownText(bool unconfiguredOn, bool hotSpareOff, bool vdsSupported)
{
    for (const SpinDownRow& r : kSpinDown)
        if (r.a == unconfiguredOn && r.b == !hotSpareOff && r.c == vdsSupported)
            return r.text;
    return "-";
}

// Null tells GetCtrlInfo that the status is not a health at all.
const char* ShowSystemCp::healthText(int status)
{
    for (const HealthText& h : kHealth)
        if (h.status == status)
            return h.text;
    return nullptr;
}

const char* ShowSystemCp::batteryStateText(uint32_t state)
{
    for (const StateText& row : kBatteryStates)
        if (row.state == state)
            return row.text;
    return nullptr;
}

// The record must have at least 11 bytes, since the table reads up to byte 10. With none of the
// listed bits set the battery counts as optimal.
const char* ShowSystemCp::batteryBitsText(const uint8_t* record)
{
    for (const StatusBit& row : kBatteryBits)
        if (record[row.byte] & (1u << row.bit))
            return row.text;
    return "Opt";
}

std::string ShowSystemCp::getSystemLegend()
{
    const int set = commandSettings().ctrlMode3 ? 1 : 0;
    std::string text;
    for (const auto& line : kLegend) {
        // The separator goes before each line but the first, so the legend does not end in a line
        // break.
        if (!text.empty())
            text += "\n";
        text += line[set];
    }
    return text;
}

// Replaces text only when the request succeeds; with no provider or a failed request the caller's
// string stays as it was.
int ShowSystemCp::getHLITVersion(std::string& text)
{
    HostlinkItDp* provider = getHostlinkItDp(CTRL_FAMILY_HOSTLINK_IT);
    if (!provider)
        return -1;
    // The command holds a pointer to this record, so it must live until processLibCommand returns.
    // It starts zeroed.
    HL_LIB_VERSION_LONG_S answer{};
    LibCommand command{};
    command.cmdType = HL_SYSTEM_CMD_TYPE;
    command.cmd = kLibraryVersion;
    command.dataSize = sizeof answer;
    command.data = &answer;
    auto rc = static_cast<int>(provider->processLibCommand(&command));
    if (rc == 0) {
        text.clear();
        // The pieces are joined without a separator, each read up to its NUL or to the end of its
        // field.
        for (const auto& piece : answer.piece)
            text += std::string(piece, strnlen(piece, sizeof piece));
    }
    debugLog(4, "Entering ShowSystemCp::getHLITVersion = %s", text.c_str());
    return rc;
}

// The second HBA library family has no provider here.
int ShowSystemCp::getHLIR3Version(std::string&) { return -1; }

// The result is that of the host name and, after it, of the operating system's name. The library
// versions are optional: when they cannot be read their keys are missing and the result does not
// change.
int ShowSystemCp::getBasicSystemInfo(uint8_t count, json::Object& host)
{
    host["Number of Controllers"] = json::Signed(count);
    char name[256] = {};
    int rc = SystemVmware::getInstance()->getHostName(name, sizeof name);
    // The operating system is asked for only once the host name is known, so rc keeps the first
    // failure.
    if (rc == 0) {
        host["Host Name"] = json::String(name);
        char os[256] = {};
        rc = SystemVmware::getInstance()->getOsName(os, sizeof os);
        if (rc == 0)
            host["Operating System "] = json::String(os);
    }
    std::string version;
    if (getHLITVersion(version) == 0)
        host["HostLink IT Version"] = json::String(version);
    if (getHLIR3Version(version) == 0)
        host["HostLink IR3 Version"] = json::String(version);
    return rc;
}

// Fills the row step by step and returns at the first failed read. The row is then incomplete, and
// GetBasicCtrlInfo does not insert it.
int ShowSystemCp::GetCtrlInfo(CpController* controller, json::Object& row)
{
    debugLog(3, "Entering ShowSystemCp::GetCtrlInfo");
    Controller* domain = controller->getController();
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager)
        return -1;
    ArrayList<DiskGroup*>* groups = nullptr;
    Adapter* adapter = nullptr;
    if (manager->getDiskGroupList(&groups) != 0 || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    row["Ctl"] = json::Signed(indexOf(controller));
    std::string name;
    int rc = adapter->getProductName(name);
    if (rc != 0)
        return rc;
    row["Model"] = json::String(withoutBlanks(name));
    uint8_t ports = 0;
    if ((rc = adapter->getPortCount(&ports)) != 0)
        return rc;
    row["Ports"] = json::Signed(ports);
    uint16_t pds = 0;
    if ((rc = manager->getPdCount(&pds)) != 0)
        return rc;
    // Groups whose first virtual disk is an EPD volume are counted here and taken off both "DGs"
    // and "VDs" below. With 4 groups, 5 virtual disks and one such group the row shows 3 and 4.
    long epds = 0;
    long notOptimal = 0;
    // The manager may succeed without giving a list, which counts as no groups.
    const uint16_t groupCount = groups ? groups->getCount() : 0;
    for (uint16_t i = 0; i < groupCount; ++i) {
        DiskGroup* group = groups->get(i);
        if (!group)
            continue;
        // Starts as optimal, so a group whose state cannot be read is not counted in "DNOpt".
        uint8_t optimal = 1;
        if (group->areAllVdsOptimal(&optimal) == 0 && !optimal)
            ++notOptimal;
        VirtualDisk* vd = firstVdOfGroup(group, &rc);
        debugLog(4, "getArrayList returns %d", rc);
        if (rc != 0)
            return rc;
        if (vd && vd->isVolumeEPD())
            ++epds;
    }
    row["PDs"] = json::Signed(pds);
    row["DGs"] = json::Signed(groupCount - epds);
    row["DNOpt"] = json::Signed(notOptimal);
    uint16_t vds = 0;
    if ((rc = adapter->getVdCount(&vds)) != 0)
        return rc;
    row["VDs"] = json::Signed(vds - epds);
    uint16_t nonOptimal = 0;
    if ((rc = manager->getNonOptVdCount(&nonOptimal)) != 0)
        return rc;
    row["VNOpt"] = json::Signed(nonOptimal);
    // Read before the presence is known, and in both modes: a failure here ends the row even where
    // the text will come from the status record.
    uint32_t state = 1;
    if ((rc = adapter->getBatteryState(&state)) != 0)
        return rc;
    // Starts at zero and the call's result is not checked, so a battery shows as present only when
    // the adapter says so.
    uint8_t present = 0;
    adapter->isBBUPresent(&present);
    // rc is 0 at this point, and the check after the call relies on that, since batteryText leaves
    // it alone on several of its paths.
    const char* battery = batteryText(adapter, present != 0, &rc);
    if (rc != 0)
        return rc;
    if (battery)
        row["BBU"] = json::String(battery);
    // Only mode 2 is off; every other mode counts as a scheduled patrol read.
    row["sPR"] = json::String(adapter->getPrMode() == 2 ? "Off" : "On");
    uint32_t a = 0;
    uint32_t b = 0;
    uint8_t c = 0;
    if ((rc = adapter->getEnableSpinDnUnconfState(&a)) != 0 ||
        (rc = adapter->getDisableSpinDnHSState(&b)) != 0 || (rc = adapter->isPsSupportedOnVDs(&c)) != 0)
        return rc;
    // The adapter reports b as a disable setting, so zero means that hot spares may spin down and
    // is passed as true.
    row["DS"] = json::String(spinDownText(a != 0, b == 0, c != 0));
    uint8_t emergency = 0;
    if ((rc = adapter->isSupportEmergencySpares(&emergency)) != 0)
        return rc;
    row["EHS"] = json::String(emergency == 1 ? "Y" : "N");
    // A health outside the table is the status of a failed read, not a health.
    const int health = manager->getControllerStatus();
    // A value without a text goes back to the caller as the error code, so the row is dropped and
    // the status shows that code.
    const char* text = healthText(health);
    if (!text)
        return health;
    row["Hlth"] = json::String(text);
    return 0;
}

// record must have room for an HlPciInfo, since that size is given to the library. A family
// without a provider gives -1.
int ShowSystemCp::getITPciInfo(uint32_t family, uint32_t ctrlId, uint8_t* record)
{
    HostlinkItDp* provider = getHostlinkItDp(family);
    if (!provider)
        return -1;
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, ctrlId, record,
                                              static_cast<uint32_t>(sizeof(HlPciInfo)));
    auto rc = static_cast<int>(provider->processLibCommand(&command));
    if (rc != 0)
        debugLog(4, "Entering ShowSystemCp::getITPciInfo Error executing command _GET_PCI_INFO.");
    return rc;
}

int ShowSystemCp::GetITCtrlInfo(uint32_t family, CpController* controller, json::Object& row)
{
    debugLog(3, "Entering ShowSystemCp::GetITCtrlInfo");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(controller->getController(), &kind, &ctrlId);
    const auto hbaKind = static_cast<uint8_t>(family);
    // Both records start zeroed and the results of the two reads below are ignored. After a failed
    // read the row still appears, with zero ids and an empty model.
    ZR_CTRL_INFO info{};
    uint8_t page5[ITUtils::kMfgPage5Size] = {};
    ITUtils::getHlCtrlInfo(hbaKind, ctrlId, &info);
    ITUtils::GetManufacturingPage5(hbaKind, ctrlId, page5);
    row["Ctl"] = json::Signed(indexOf(controller));
    row["Model"] = json::String(printable(info.productName, sizeof info.productName));
    // The device id alone does not settle the name; the phy count from manufacturing page 5 is
    // passed as well.
    const HbaChipName chip =
        hbaChipName(info.deviceId, it_request::get<MpiManufacturingPage5>(page5).numPhys);
    // The text starts with two blanks, one from the format and one put before the name, and takes
    // at most three characters of the revision. A chip named X with revision B0 gives "  X(B0)";
    // longer text is cut to fit the buffer.
    char adapterType[64];
    std::snprintf(adapterType, sizeof adapterType, " %s(%.3s)", (" " + std::string(chip.name)).c_str(),
                  printable(info.chipRevision, sizeof info.chipRevision).c_str());
    row["AdapterType"] = json::String(adapterType);
    row["VendId"] = json::Signed(info.vendorId, json::kSignedHex);
    row["DevId"] = json::Signed(info.deviceId, json::kSignedHex);
    row["SubVendId"] = json::Signed(info.subVendorId, json::kSignedHex);
    row["SubDevId"] = json::Signed(info.subDeviceId, json::kSignedHex);
    HlPciInfo pci{};
    // The result is ignored; after a failure the address is built from the zeroed record.
    getITPciInfo(family, ctrlId, reinterpret_cast<uint8_t*>(&pci));
    char address[48];
    // Four hex fields of at least two digits each: domain 0, bus 0x3B, device 0 and function 0
    // give "00:3b:00:00".
    std::snprintf(address, sizeof address, "%02x:%02x:%02x:%02x", pci.domain, pci.bus, pci.device,
                  pci.function);
    row["PCI Address"] = json::String(address);
    return 0;
}

// Adds at most one row. raidMark, set by the caller just before the call, selects the RAID row;
// otherwise kind must be one of the two HBA kinds. A kind that is neither adds nothing and returns
// 0.
int ShowSystemCp::GetBasicCtrlInfo(int kind, CpController* controller, json::Array& rows)
{
    debugLog(3, "ShowSystemCp::GetBasicCtrlInfo raidMark=%d kind=%d", raidMark ? 1 : 0, kind);
    json::Object row;
    int rc = 0;
    if (raidMark) {
        // The mark is good for one call. It is cleared before the row is read, so a failed RAID
        // controller cannot make the next HBA be read as a RAID one.
        raidMark = false;
        rc = GetCtrlInfo(controller, row);
        if (rc != 0)
            return rc;
    } else if (kind == CTRL_TYPE_HL_IT || kind == CTRL_TYPE_HL_IR3) {
        rc = GetITCtrlInfo(static_cast<uint32_t>(kind), controller, row);
        if (rc != 0)
            return rc;
    }
    if (!row.Empty())
        rows.Insert(row);
    debugLog(3, "Entering ShowSystemCp::GetBasicCtrlInfo - Exiting - retVal:%d", rc);
    return rc;
}

// A failure to read the host does not stop the listing: its description is kept and goes into the
// status of each controller that follows. The value returned belongs to the controller handled
// last, or to the host when none was handled.
int ShowSystemCp::ShowSystemSummary(uint8_t count)
{
    debugLog(3, "Entering ShowSystemCp::ShowSystemSummary");
    json::Object status;
    json::Object host;
    json::Object response;
    const json::Object none;
    json::Array raidRows;
    json::Array hbaRows;
    std::string description;
    CtError* error = CtError::getInstance();
    getHeadline(status);
    int r = getBasicSystemInfo(count, host);
    if (r != 0) {
        description = getfwerrordescription(r);
        if (description.empty())
            description = "Failed to get Information from Host";
    } else if (count == 0) {
        // With no controllers and a readable host the document is just the host's information,
        // with no legend or tables.
        error->fillStatus(0, description, none, status);
        printOutput(status, host);
        return 0;
    }
    response.appendMembers(host);
    // Without a controller the host's failure is the status.
    int last = r;
    // A count of zero gets here only with r nonzero, because the successful case has already
    // returned.
    if (count == 0)
        error->fillStatus(r, description, none, status);
    for (uint16_t i = 0; ctrlList_ && i < ctrlList_->getCount(); ++i) {
        CpController* controller = ctrlList_->get(i);
        if (!controller)
            continue;
        if (controller->getKind() == CTRL_TYPE_ZR_HWR) {
            // Must be set again for each RAID controller, since GetBasicCtrlInfo clears it.
            raidMark = true;
            last = GetBasicCtrlInfo(CTRL_TYPE_ZR_HWR, controller, raidRows);
            error->fillStatus(last, description, none, status);
            response["System Overview"] = raidRows;
        } else if (isHbaFamily(controller)) {
            last = GetBasicCtrlInfo(static_cast<int>(familyOf(controller)), controller, hbaRows);
            error->fillStatus(last, description, none, status);
            response["IT System Overview"] = hbaRows;
        }
    }
    // The legend explains the columns of the RAID rows, so a host with only HBAs gets none here.
    if (!raidRows.Empty())
        response[json::kLegacyMessage] = json::String(getSystemLegend());
    printOutput(status, response);
    return last;
}

// Orders by enclosure first and by slot within the same enclosure. A missing drive or a failed
// read gives 0, so such a pair has no order of its own.
int ShowSystemCp::compareNaPdsByEnclSlot(DriveSortKey& x, DriveSortKey& y)
{
    uint16_t enclosureX = 0;
    uint16_t enclosureY = 0;
    if (!x.drive() || !y.drive() || x.enclosure(&enclosureX) != 0 || y.enclosure(&enclosureY) != 0)
        return 0;
    if (enclosureX != enclosureY)
        return enclosureX < enclosureY ? -1 : 1;
    uint8_t slotX = 0;
    uint8_t slotY = 0;
    if (x.slot(&slotX) != 0 || y.slot(&slotY) != 0)
        return 0;
    // Both slots widen to int before the subtraction, so it cannot wrap: slots 3 and 10 give -7.
    return slotX - slotY;
}

int ShowSystemCp::getNAPdsOfController(CpController* controller, json::Array& rows)
{
    Controller* domain = controller->getController();
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager)
        return -1;
    HeldPdList drives;
    int rc = manager->getPdList(&drives);
    if (rc != 0)
        return rc;
    if (!drives)
        return -1;
    // Sorted before the filter below, so the rows come out in enclosure and slot order.
    sortDrives(*drives, compareNaPdsByEnclSlot);
    for (uint16_t i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* pd = drives->get(i);
        // Reset for each drive and only the value 1 counts, so a drive whose answer cannot be read
        // is passed over.
        uint8_t attention = 0;
        if (!pd)
            continue;
        pd->doesItNdAttn(&attention);
        if (attention != 1)
            continue;
        // ShwSystemOverview takes the drive legend from this drive, and a null naPd_ tells it that
        // no drive needed attention.
        naPd_ = pd;
        json::Object row;
        pd->PdInfo(row);
        rows.Insert(row);
    }
    return 0;
}

// Asks the RAID controllers only and stops at the first that fails, returning its code. Entries of
// the controllers before it stay in target.
int ShowSystemCp::GetNAPdInfo(json::Object& target)
{
    debugLog(3, "ShowSystemCp::GetNAPdInfo Entering");
    for (uint16_t i = 0; ctrlList_ && i < ctrlList_->getCount(); ++i) {
        CpController* controller = ctrlList_->get(i);
        if (!controller || controller->getKind() != CTRL_TYPE_ZR_HWR)
            continue;
        json::Array rows;
        debugLog(3, "ShowSystemCp::GetNAPdInfo - getting the drives of controller %d", indexOf(controller));
        int result = getNAPdsOfController(controller, rows);
        debugLog(3, "ShowSystemCp::GetNAPdInfo - got the drives of controller %d: %d", indexOf(controller),
                 result);
        if (result != 0) {
            debugLog(3, "ShowSystemCp::GetNAPdInfo - Failed - Exiting with retCode:%d", result);
            return result;
        }
        // A controller without such drives gets no key at all; the others appear as "Controller
        // 0", "Controller 1" and so on by index.
        if (!rows.Empty())
            target["Controller " + std::to_string(indexOf(controller))] = rows;
    }
    debugLog(3, "ShowSystemCp::GetNAPdInfo - Exiting with retCode:%d", 0);
    return 0;
}

int ShowSystemCp::ShwSystemOverview(uint8_t count)
{
    debugLog(3, "Entering ShowSystemCp::ShwSystemOverview");
    std::string description;
    json::Object status;
    const json::Object none;
    json::Object response;
    json::Object attention;
    json::Array raidRows;
    json::Array hbaRows;
    bool raidSeen = false;
    CtError* error = CtError::getInstance();
    getHeadline(status);
    // The host's information is written into the root's responseData here, not into a local object
    // as in ShowSystemSummary.
    json::Object& host = *responseData;
    int r = getBasicSystemInfo(count, host);
    debugLog(3, "ShowSystemCp::ShwSystemOverview - Getting BasicSystemInfo retCode:%d Count:%d", r, count);
    int last = r;
    if (r != 0) {
        description = getfwerrordescription(r);
        if (description.empty())
            description = "Failed to get Host Info";
        error->fillStatus(r, description, none, status);
        // The host's failure is already in the status; the text is cleared so that it does not
        // appear in the controllers' statuses below.
        description.clear();
    } else if (count == 0) {
        error->fillStatus(0, description, none, status);
        printOutput(status, host);
        return 0;
    }
    response.appendMembers(host);
    // Without a list there is nothing to walk, so the document ends with the host's information
    // and its result.
    if (!ctrlList_) {
        error->fillStatus(r, description, none, status);
        printOutput(status, host);
        return r;
    }
    int code = 0;
    for (uint16_t i = 0; i < ctrlList_->getCount(); ++i) {
        CpController* controller = ctrlList_->get(i);
        if (!controller)
            continue;
        if (controller->getKind() == CTRL_TYPE_ZR_HWR) {
            // Set even when the row fails, so the drives are still asked for below.
            raidSeen = true;
            raidMark = true;
            code = GetBasicCtrlInfo(CTRL_TYPE_ZR_HWR, controller, raidRows);
            error->fillStatus(code, description, none, status);
            response["System Overview"] = raidRows;
        } else if (isHbaFamily(controller)) {
            code = GetBasicCtrlInfo(static_cast<int>(familyOf(controller)), controller, hbaRows);
            error->fillStatus(code, description, none, status);
            response["IT System Overview"] = hbaRows;
        }
        last = code;
    }
    // The loop has already filled the status without a text. This description reaches the document
    // only through the fillStatus call of the RAID branch.
    if (code != 0) {
        description = getfwerrordescription(code);
        if (description.empty())
            description = "Failed to get Controller Information";
    }
    if (raidSeen) {
        int n = GetNAPdInfo(attention);
        // The text from the drive list replaces the controllers' one; when the drive list
        // succeeds, the earlier description stays.
        if (n != 0) {
            description = getfwerrordescription(n);
            if (description.empty())
                description =
                    commandSettings().ctrlMode3 ? "Failed to get Drive Info" : "Failed to get PD Info";
        }
        error->fillStatus(n, description, none, status);
        last = n;
        if (!raidRows.Empty()) {
            response["System Overview"] = raidRows;
            response[json::kLegacyMessage] = json::String(getSystemLegend());
        }
        // The drive legend goes under the same key and so replaces the system legend set just
        // above. Without drives that need attention the system legend remains.
        if (!attention.Empty() && naPd_) {
            response["Need Attention"] = attention;
            response[json::kLegacyMessage] = json::String(naPd_->getPdLegend());
        }
    } else if (!hbaRows.Empty()) {
        response["IT System Overview"] = hbaRows;
        response[json::kLegacyMessage] = json::String(getSystemLegend());
    }
    printOutput(status, response);
    return last;
}
