// The enclosure table rows, an enclosure's detail object, the PHY error
// counter row and the legends under these tables.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CtrlResultRows.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "mfi/ExtEnclList.h"
#include "mfi/OemIdentity.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/scsi/ScsiData.h"

namespace {

// The setting is read at each call and not cached, so the table rows, the detail object and the
// legends follow one switch.
bool oemMode() { return commandSettings().ctrlMode3; }

// Both ends of the range count: 8 and 12 match, 7 and 13 do not. The port name choices further
// down repeat the range without the type test, so a new subtype has to be added there as well.
bool isUbm(const ExtEnclEntry& e) { return e.type == 2 && e.subType >= 8 && e.subType <= 12; }
bool isCarrier(const ExtEnclEntry& e) { return e.type == 4 && (e.subType == 1 || e.subType == 4); }
// A missing connector index is not enough by itself; type 3 or subtype 5 or 6 must go with it. A
// type 2 entry of subtype 0 without an index still goes through the connector lookup when
// enumeration is supported.
bool noConnectorText(const ExtEnclEntry& e)
{
    return e.connectorIndex == ZR_CONNECTOR_NONE && (e.type == 3 || e.subType == 5 || e.subType == 6);
}

// The result points to a string literal, so the caller neither frees nor changes it. Type decides
// first and subtype refines it: type 4 with subtype 2 gives "Unknown", while type 2 with subtype 2
// gives "SES".
const char* enclosureTypeText(const ExtEnclEntry& e)
{
    switch (e.type) {
    case 1:
        return "SAFTE";
    case 2:
        return isUbm(e) ? "Direct UBM Basic Backplane" : "SES";
    case 3:
        return "SGPIO";
    case 4:
        return e.subType == 1 ? "Sensing Sled" : e.subType == 4 ? "Ladle" : "Unknown";
    default:
        return "Unknown";
    }
}

std::string hex64(uint64_t value)
{
    // The prefix, 16 digits and the terminator take 19 bytes, so 24 are enough. Leading zeros are
    // kept: 0x5000 prints as 0x0000000000005000.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

// Characters of a fixed field, those that cannot be printed as blanks.
std::string fieldText(const uint8_t* bytes, size_t width, bool stopAtNul)
{
    std::string text;
    for (size_t i = 0; i < width; ++i) {
        // Without stopAtNul a zero byte turns into a blank like other unprintable bytes, so the
        // text is exactly width characters long. With it, the text ends before the first zero
        // byte.
        if (stopAtNul && bytes[i] == 0)
            break;
        text += std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : ' ';
    }
    return text;
}

}  // namespace

// Both the table and the detail object start here. A result of 0 means that adapter, pd and
// partner are all set. -1 means the controller could not be reached and the error is already
// printed; kRowAdded means that the failure already has its own row. Callers pass both codes on
// without printing more.
int ShowEncInfoCp::enclosureDevice(uint16_t enclId, RaidManager* manager, const char* noDrive,
                                   Adapter** adapter, PhysicalDevice** pd, uint16_t* partner)
{
    if (manager->getAdapter(adapter) != 0 || !*adapter) {
        handleOuput(-1, "Failed to Communicate with the Controller.");
        return -1;
    }
    *pd = manager->getPd(enclId);
    // A missing device concerns this one enclosure, so it becomes a failure row and the listing
    // can go on to the next entry.
    if (!*pd) {
        addFailureRow(enclId, -1, noDrive);
        return kRowAdded;
    }
    // No partner also when the query fails.
    if ((*pd)->getEnclPartnerDevId(partner) != 0)
        *partner = ZR_DEVICE_ID_NONE;
    return 0;
}

int ShowEncInfoCp::getListOfEncls(CpController* controller, json::Array* rows)
{
    debugLog(3, "Entering ShowEncInfoCp::getListOfEncls");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (!manager) {
        handleOuput(-1, "Memory allocation failed.");
        return -1;
    }
    ExtEnclList* list = ExtEnclList::getInstance(controller->getController());
    uint8_t count = list->getCount();
    for (uint8_t i = 0; i < count; ++i) {
        // Reset for each index, so an entry that the list does not deliver is skipped instead of
        // reusing the pointer of the one before.
        ExtEnclEntry* entry = nullptr;
        if (list->getEncl(i, &entry) != 0 || !entry)
            continue;
        int rc = getEnclArrData(entry, rows, manager, controller);
        // kRowAdded counts as handled, because the enclosure already shows up as a failure row.
        // Other nonzero codes end the listing at once, and the rows inserted so far stay in the
        // array.
        if (rc != 0 && rc != kRowAdded)
            return rc;
    }
    return 0;
}

// Builds one table row in three steps: device lookup, port text, then the counts taken from the
// list entry. The row is inserted last, so an early return never leaves a half-filled row behind.
int ShowEncInfoCp::getEnclArrData(ExtEnclEntry* entry, json::Array* rows, RaidManager* manager,
                                  CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::getEnclArrData");
    const uint16_t id = entry->deviceId;
    Adapter* adapter = nullptr;
    PhysicalDevice* pd = nullptr;
    uint16_t partner = ZR_DEVICE_ID_NONE;
    if (int rc =
            enclosureDevice(id, manager, "Failed to get Physical drive Information", &adapter, &pd, &partner))
        return rc;
    uint8_t enumeration = 0;
    if (adapter->isEnclEnumSupported(&enumeration) != 0) {
        handleOuput(-1, "Failed to get Connector Information");
        return -1;
    }
    std::string port;
    // The port can be worked out only if the controller supports enclosure enumeration. A failed
    // query ends the command above, whereas an answer other than 1 just gives "Unavailable".
    if (enumeration != 1) {
        port = "Unavailable";
    } else {
        if (!oemMode()) {
            // Outside the OEM mode the enclosure's own device id leads to the connector text,
            // whatever the subtype is.
            getEnclConnectorText(id, entry->subType, partner, port, manager);
        } else if (entry->subType >= 8 && entry->subType <= 12) {
            // A port name that cannot be read shows as "-" here and the row is still printed.
            // getEnclObjData treats the same failure as an error of the whole request.
            if (getEnclosurePortName(static_cast<uint8_t>(getControllerNumber()), id, port, controller) != 0)
                port = "-";
        } else {
            // In the OEM mode the connector is looked up through a drive in the enclosure and not
            // through the enclosure itself. The first drive that reports this enclosure id is
            // enough; if none does, the port text stays empty.
            HeldPdList pds;
            int rc = manager->getPdList(&pds);
            if (rc != 0)
                return rc;
            for (uint32_t i = 0; pds && i < pds->getCount(); ++i) {
                PhysicalDevice* drive = pds->get(static_cast<uint16_t>(i));
                uint16_t driveId = 0;
                uint16_t enclosure = 0;
                // A device that cannot name its enclosure or its own id is passed over, so one bad
                // drive does not spoil the search.
                if (!drive || drive->getEnclDeviceId(&enclosure) != 0 || drive->getDeviceId(&driveId) != 0)
                    continue;
                // The list can hold the enclosure's own device too, so an entry with the
                // enclosure's id is not taken as a drive in it.
                if (enclosure == id && driveId != id) {
                    getEnclConnectorText(driveId, entry->subType, partner, port, manager);
                    break;
                }
            }
        }
        // The two overrides depend on their order. An entry of subtype 5 without a connector index
        // first gets "-", and if it is reached over several paths the next test replaces that with
        // "Multipath".
        if (noConnectorText(*entry))
            port = "-";
        // Subtypes 1, 4 and 8 to 12 keep the port found above even when the device has several
        // paths.
        const uint8_t sub = entry->subType;
        if (sub != 1 && sub != 4 && !(sub >= 8 && sub <= 12) && isEnclDeviceInMultiPath(id, manager))
            port = "Multipath";
    }
    const _ZR_PD_INFO* info = nullptr;
    int rc = enclInfo(id, manager, &info);
    if (rc != 0) {
        addFailureRow(id, rc, fwTextOr(rc, "Failed to get Enclosure Physical drive Information"));
        return kRowAdded;
    }
    // For carriers and UBM backplanes Slots holds the slot number from the drive information.
    // Carriers show the entry's slot count separately as SlotBP; the other enclosures show it
    // directly as Slots.
    const bool carrierOrUbm = isCarrier(*entry) || isUbm(*entry);
    json::Object row;
    row["EID"] = json::Signed(id);
    row["State"] = json::String(entry->fault ? "Fault" : "OK");
    row["Slots"] = json::Signed(carrierOrUbm ? info->slotNumber : entry->slotCount);
    if (isCarrier(*entry))
        row["SlotBP"] = json::Signed(entry->slotCount);
    row["PD"] = json::Signed(entry->driveCount);
    row["PS"] = json::Signed(entry->powerSupplyCount);
    row["Fans"] = json::Signed(entry->fanCount);
    row["TSs"] = json::Signed(entry->temperatureSensorCount);
    row["Alms"] = json::Signed(entry->alarmCount);
    row["SIM"] = json::Signed(entry->simCount);
    row["Port#"] = json::String(port);
    // Carriers and UBM backplanes get no ProdID or VendorSpecific; the detail object likewise
    // shows their inquiry data as a single name.
    if (!carrierOrUbm) {
        EnclInquiryText text{};
        getInquiryData(info, &text);
        row["ProdID"] = json::String(text.product);
        row["VendorSpecific"] = json::String(text.vendorSpecific);
    }
    rows->Insert(row);
    return 0;
}

// Collects everything in local objects and writes to detail only at the end, so a failure on the
// way leaves the caller's object unchanged.
int ShowEncInfoCp::getEnclObjData(ExtEnclEntry* entry, json::Object* detail, RaidManager* manager,
                                  CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::getEnclObjData");
    const uint16_t id = entry->deviceId;
    Adapter* adapter = nullptr;
    PhysicalDevice* pd = nullptr;
    uint16_t partner = ZR_DEVICE_ID_NONE;
    int rc =
        enclosureDevice(id, manager, "Failed to get Physical Drive Information", &adapter, &pd, &partner);
    if (rc != 0)
        return rc;
    const _ZR_PD_INFO* info = nullptr;
    rc = enclInfo(id, manager, &info);
    if (rc != 0) {
        addFailureRow(id, rc, fwTextOr(rc, "Failed to get Enclosure Physical drive Information"));
        return kRowAdded;
    }
    uint8_t enumeration = 0;
    if (adapter->isEnclEnumSupported(&enumeration) != 0) {
        handleOuput(-1, "Enclosure enumeration is not supported");
        return -1;
    }
    const bool carrierOrUbm = isCarrier(*entry) || isUbm(*entry);
    std::string position = "Unavailable";
    std::string connector = "Unavailable";
    // Without enumeration support both texts stay "Unavailable" and no connector query is sent.
    if (enumeration == 1) {
        position = std::to_string(entry->position);
        connector.clear();
        // This test comes before the subtype range, so a type 3 entry of subtype 8 without a
        // connector index gives "N/A" and is not asked for a port name.
        if (noConnectorText(*entry)) {
            connector = "N/A";
        } else if (entry->subType >= 8 && entry->subType <= 12) {
            if (getEnclosurePortName(static_cast<uint8_t>(getControllerNumber()), id, connector,
                                     controller) != 0) {
                handleOuput(-1, "Failed to get enclosure port name.");
                return -1;
            }
        } else {
            getEnclConnectorText(id, entry->subType, partner, connector, manager);
        }
    }
    std::string location;
    uint16_t box = 0;
    // Box and location are printed only for carriers and UBM backplanes, so the extra queries are
    // spared for the rest. An unreadable box number becomes 0.
    if (carrierOrUbm) {
        location = "INTERNAL";
        if (pd->getAssociatedDeviceId(&box) != 0)
            box = 0;
        PhysicalDevice* again = manager->getPd(id);
        if (!again)
            return -1;
        uint8_t connectorLocation = 0;
        // If the query fails, INTERNAL from above stays. If it succeeds with a value that is none
        // of the three known ones, the location is an empty string.
        if (again->getEnclosureConnectorLocation(&connectorLocation) == 0)
            location = connectorLocation == ZR_CONNECTOR_LOCATION_OTHER      ? "UNKNOWN"
                       : connectorLocation == ZR_CONNECTOR_LOCATION_INTERNAL ? "INTERNAL"
                       : connectorLocation == ZR_CONNECTOR_LOCATION_EXTERNAL ? "EXTERNAL"
                                                                             : "";
    }

    json::Object information;
    information["Device ID"] = json::Signed(id);
    // Subtype 2 shows its position under another key and gets no connector, box or location
    // member.
    if (entry->subType == 2) {
        information["Chassis slot ID"] = json::String(position);
    } else {
        information["Position"] = json::String(position);
        if (carrierOrUbm) {
            information["Port Number"] = json::String(connector);
            information["Box"] = json::Signed(box);
            information["Location"] = json::String(location);
        } else {
            information["Connector Name"] = json::String(connector);
        }
    }
    information["Enclosure Type"] = json::String(enclosureTypeText(*entry));
    information["Status"] = json::String(entry->fault ? "Faulty" : "OK");

    // The buffers start zeroed, so fields that the query leaves alone read as zero bytes and not
    // as leftovers from the stack.
    uint8_t isOem = 0;
    uint8_t fru[kEnclosureSerialSize] = {};
    uint8_t field3[3] = {};
    uint8_t serial[8] = {};
    uint8_t esm[6] = {};
    uint32_t zoning = 0;
    int vestra = pd->checkifVESTRAEnclosure(&isOem, fru, field3, serial, esm, &zoning);
    // Both the flag and a zero result are needed before the four fields are used. These fields
    // have a fixed width and no terminator, so zero bytes inside them print as blanks.
    if (isOem && vestra == 0) {
        uint8_t zone[4];
        // The zoning word holds characters, not a number. Copying it keeps the bytes in memory
        // order: 'A', 'B', 'C', 0 prints as "ABC" and one blank.
        std::memcpy(zone, &zoning, sizeof zone);
        information["FRU Part Number"] = json::String(fieldText(fru, 8, false));
        information["Enclosure Serial Number"] = json::String(fieldText(serial, 8, false));
        information["ESM Serial Number"] = json::String(fieldText(esm, 6, false));
        information["Enclosure Zoning Mode"] = json::String(fieldText(zone, 4, false));
    } else if (carrierOrUbm) {
        // The zeroed buffer tells whether a serial number came back: if the first byte is still
        // zero, the member is left out.
        char unitSerial[256] = {};
        pd->getVPDPage80SNo(unitSerial);
        if (unitSerial[0])
            information["Enclosure Serial Number"] = json::String(unitSerial);
    } else {
        // When the query succeeds for an enclosure without the OEM flag, the serial number is read
        // from the fru buffer, up to its first zero byte. That is why the part number is "N/A"
        // beside it.
        information["FRU Part Number"] = json::String("N/A");
        information["Enclosure Serial Number"] =
            json::String(vestra != 0 ? std::string("N/A") : fieldText(fru, kEnclosureSerialSize - 1, true));
        information["Enclosure Zoning Mode"] = json::String("N/A");
    }
    if (partner == ZR_DEVICE_ID_NONE)
        information["Partner Device ID"] = json::String("Unavailable");
    else
        information["Partner Device ID"] = json::Signed(partner);

    uint8_t expander = 0;
    if (adapter->isExpanderPresent(&expander) != 0)
        expander = 0;
    // The order of the tests matters. An entry with a connector but no fans and no power supplies
    // is an expander if the adapter reports one. An entry without a connector index is a
    // backplane, except in the OEM mode, where it stays "Enclosure".
    const char* deviceType = "Enclosure";
    if (expander && entry->fanCount == 0 && entry->powerSupplyCount == 0 &&
        entry->connectorIndex != ZR_CONNECTOR_NONE)
        deviceType = "Expander";
    else if (entry->connectorIndex == ZR_CONNECTOR_NONE && !oemMode())
        deviceType = "Backplane";
    information["Device Type"] = json::String(deviceType);

    // The id is stored with its highest byte first, at bytes 216 to 223 of the record. Shifting
    // byte by byte gives the right number on any host: 50 00 00 00 00 00 00 01 becomes
    // 0x5000000000000001.
    const uint8_t* record = reinterpret_cast<const uint8_t*>(info);
    uint64_t logicalId = 0;
    for (int i = 0; i < 8; ++i)
        logicalId = logicalId << 8 | record[216 + i];
    information["EnclLogicalID"] = json::String(hex64(logicalId));

    // The version query takes an 8-bit device id. Without the last test id 0x101 would be cut to 1
    // and the query would name another device.
    if (entry->type == 2 && entry->subType != 5 && entry->subType != 7 &&
        entry->connectorIndex != ZR_CONNECTOR_NONE && id <= 0xFF) {
        uint8_t version[16] = {};
        // The version is optional: a failed query or an answer that psocVersionText does not
        // accept only leaves the member out.
        if (pd->getExpanderPsocVersion(static_cast<uint8_t>(id), version) == 0) {
            std::string text = psocVersionText(version);
            if (!text.empty())
                information["PSOC Version"] = json::String(text);
        }
    }

    json::Object inquiry;
    if (carrierOrUbm) {
        inquiry["Name"] = json::String(fieldText(info->inquiryData, sizeof info->inquiryData, true));
    } else {
        EnclInquiryText text{};
        getInquiryData(info, &text);
        inquiry["Vendor Identification"] = json::String(text.vendor);
        inquiry["Product Identification"] = json::String(text.product);
        inquiry["Product Revision Level"] = json::String(text.revision);
    }

    json::Array paths;
    // At most the first two path addresses are listed, even if pathCount is higher. With no path
    // at all the EnclSasAddress member is not created.
    for (uint8_t i = 0; i < 2 && i < info->pathCount; ++i) {
        json::Object path;
        path["Index"] = json::Signed(i);
        path["SAS address"] = json::String(hex64(info->pathSasAddr[i]));
        paths.Insert(path);
    }

    (*detail)["Information"] = information;
    (*detail)["Inquiry Data"] = inquiry;
    if (!paths.Empty())
        (*detail)["EnclSasAddress"] = paths;
    return 0;
}

// Returns an empty string unless signature and structure version 1.0 match. Each byte prints as a
// decimal number without padding: part bytes 1, 2, 3, major bytes 0, 4 and minor 7 give
// "123.04.7".
std::string ShowEncInfoCp::psocVersionText(const uint8_t* answer)
{
    const auto version = recordAt<PsocVersionBuffer>(answer);
    if (version.signature != PSOC_VERSION_SIGNATURE || version.structureMajor != 1 ||
        version.structureMinor != 0)
        return {};
    std::string part;
    for (uint8_t digit : version.partNumber)
        part += std::to_string(digit);
    std::string major;
    for (uint8_t digit : version.majorVersion)
        major += std::to_string(digit);
    return part + "." + major + "." + std::to_string(version.minorVersion);
}

// Cuts the fixed columns out of the standard SCSI inquiry data: vendor from byte 8, product from
// 16, revision from 32 and the vendor specific part from 36. Each target needs room for its width
// plus a terminator.
int ShowEncInfoCp::getInquiryData(const _ZR_PD_INFO* info, EnclInquiryText* text)
{
    struct Field {
        char* target;
        size_t from;
        size_t width;
    };
    const Field fields[] = {{text->vendor, 8, 8},
                            {text->product, 16, 16},
                            {text->revision, 32, 4},
                            {text->vendorSpecific, 36, 20}};
    for (const Field& f : fields) {
        // The widest field has 20 characters, so 32 zeroed bytes always leave a terminator for the
        // trimming. Zero bytes in the data become blanks first, so they do not cut the text short
        // in the middle.
        char value[32] = {};
        for (size_t i = 0; i < f.width; ++i) {
            uint8_t c = info->inquiryData[f.from + i];
            value[i] = std::isprint(c) ? static_cast<char>(c) : ' ';
        }
        trimInquiryText(value);
        // The whole width is copied, including the terminator that trimming set. The extra
        // terminator behind it covers a field that fills its width.
        std::memcpy(f.target, value, f.width);
        f.target[f.width] = '\0';
    }
    return 0;
}

// Removes blanks at the end only: "ABC  " becomes "ABC" and leading blanks stay. A text that is
// empty or all blank becomes one blank, so the buffer must hold at least two bytes.
void ShowEncInfoCp::trimInquiryText(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        --n;
    if (n == 0) {
        text[0] = ' ';
        text[1] = '\0';
        return;
    }
    text[n] = '\0';
}

// The keys must match those explained by getPhyErrLegend. The braces around the counters forbid
// narrowing, so the code does not compile where long is too small for an unsigned 32-bit count.
void ShowEncInfoCp::getPhyErrCntRow(uint16_t enclId, int phy, uint32_t invalidDword, uint32_t disparity,
                                    uint32_t lossOfSync, uint32_t resetProblem, json::Object* row)
{
    // Widened without sign, so all 32 bits set read as 4294967295.
    (*row)["EID"] = json::Signed(long{enclId});
    (*row)["PNO"] = json::Signed(phy);
    (*row)["InDwdCnt"] = json::Signed(long{invalidDword});
    (*row)["RnDiErCnt"] = json::Signed(long{disparity});
    (*row)["LsDwSyCnt"] = json::Signed(long{lossOfSync});
    (*row)["PRstPrbCnt"] = json::Signed(long{resetProblem});
}

// Explains the keys that getEnclArrData writes; a key renamed there has to be renamed in both
// texts here. The Slot and SlotBP explanations appear only in the OEM mode.
std::string ShowEncInfoCp::getLegend()
{
    if (oemMode())
        return "Slot=Bay Count | SlotBP=Bays On Port | EID=Enclosure Device ID\n"
               "PD=Drive Count | PS=Power Supply Count| SIM=SIM Count\n"
               "TSs=Temperature Sensor Count |  Alms=Alarm Count | ProdID=Product ID\n";
    return "EID=Enclosure Device ID | PD=Physical drive count | PS=Power Supply count\n"
           "TSs=Temperature sensor count | Alms=Alarm count | SIM=SIM Count | ProdID=Product ID\n";
}

std::string ShowEncInfoCp::getPhyErrLegend()
{
    if (oemMode())
        return "Slot=Bay Count | EID=Enclosure Device ID | PNO=Phy Number |InDwdCnt=Invalid Dword Count\n"
               "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system Count\n"
               "PRstPrbCnt=Phy reset prob Count\n";
    return "EID=Enclosure Device ID | PNO=Phy Number | InDwdCnt=Invalid Dword count\n"
           "RnDiErCnt=Running Disparity Error Count | LsDwSyCnt=Loss of Dword system count\n"
           "PRstPrbCnt=Phy reset prob count\n";
}

std::string ShowEncInfoCp::getStatusLegend()
{
    return "Slot=Slot Index | Temperature=Temperature in Degree Celsius\n";
}
