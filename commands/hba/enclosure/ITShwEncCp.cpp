#include "commands/hba/enclosure/ITShwEncCp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "mfi/ExtEnclList.h"
#include "records/RecordBytes.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/ScsiData.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITShwEncCp);

namespace {

constexpr uint8_t kTypeSafte = 1;
constexpr uint8_t kTypeSes = 2;
constexpr uint8_t kTypeSgpio = 3;
constexpr uint8_t kSubTypeChassisSlot = 2;
constexpr uint8_t kEnclConfigCommand = 0;
constexpr uint32_t kEnclConfigSize = 2048;

std::string fixed(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Non-printable bytes as blanks, trailing blanks cut; blanks only give one.
std::string inquiryText(const uint8_t* bytes, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : ' ';
    ITUtils::trimTrailingSpaces(text);
    return text;
}

std::string hex64(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

const char* typeName(uint8_t type)
{
    switch (type) {
    case kTypeSafte:
        return "SAFTE";
    case kTypeSes:
        return "SES";
    case kTypeSgpio:
        return "SGPIO";
    default:
        return "Unknown";
    }
}

}  // namespace

ITShwEncCp::~ITShwEncCp() { delete[] enclosures; }

CommandProcessor* ITShwEncCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITShwEncCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITShwEncCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_ENCL_INFO});
}

std::string ITShwEncCp::getLegend()
{
    return "EID-Enclosure Device ID |PD-Physical drive count |PS-Power Supply count\n"
           "TSs-Temperature sensor count |Alms-Alarm count |SIM-SIM Count| ProdID=Product ID \n";
}

std::string ITShwEncCp::getPhyErrorLegend()
{
    return "EID - Enclosure Device PNO-Phy Number |InDwdCnt-Invalid dword count |\n"
           "RnDiErCnt-Running Disparity Error count |LsDwSyCnt-Loss of dword system count |\n"
           "PRstPrbCnt-Phy reset prob count\n";
}

int ITShwEncCp::GetEnclConfigInfo(uint8_t kind, uint16_t deviceId, uint32_t ctrlId)
{
    debugLog(3, "Entering ITShwEncCp::GetEnclConfigInfo");
    std::vector<uint8_t> buffer(kEnclConfigSize, 0);
    LibCommand command =
        libControllerCommand(HL_ENCL_CMD_TYPE, kEnclConfigCommand, ctrlId, buffer.data(), kEnclConfigSize);
    it_request::put<uint16_t>(command.cmdFields, deviceId);
    int rc = it_request::send(kind, command);
    if (rc != 0)
        handleOuput(rc, "Failed to get GetEnclConfigInfo.");
    return rc;
}

bool ITShwEncCp::psocVersionText(const uint8_t* block, std::string* text)
{
    const auto version = recordAt<PsocVersionBuffer>(block);
    if (version.signature != PSOC_VERSION_SIGNATURE || version.structureMajor != 1 ||
        version.structureMinor != 0)
        return false;
    // Each digit byte holds one decimal digit; anything else would spill out
    // of its part, so the version is not shown.
    auto digits = [](const uint8_t* from, size_t n, std::string* out) {
        for (size_t i = 0; i < n; ++i) {
            if (from[i] > 9)
                return false;
            *out += static_cast<char>('0' + from[i]);
        }
        return true;
    };
    std::string first;
    std::string second;
    if (!digits(version.partNumber, sizeof version.partNumber, &first) ||
        !digits(version.majorVersion, sizeof version.majorVersion, &second))
        return false;
    *text = first + "." + second + "." + std::to_string(version.minorVersion);
    return true;
}

json::Object ITShwEncCp::informationPart(const ExtEnclEntry& entry, const _ZR_PD_INFO& device,
                                         const uint8_t* ctrlInfo, const std::string& serial,
                                         const std::string* psoc)
{
    json::Object info;
    info["Device ID"] = json::Signed(entry.deviceId);
    const char* positionName = entry.subType == kSubTypeChassisSlot ? "Chassis slot ID" : "Position";
    info[positionName] =
        json::String(testFlag(ctrlInfo, zr_ctrl_info::enclosureEnumeration) ? std::to_string(entry.position)
                                                                            : std::string("Unavailable"));
    info["Enclosure Type"] = json::String(typeName(entry.type));
    info["Status"] = json::String(entry.fault ? "Faulty" : "OK");
    info["FRU Part Number"] = json::String("N/A");
    info["Enclosure Serial Number"] = json::String(serial);
    info["ESM Serial Number"] = json::String("N/A");
    info["Enclosure Zoning Mode"] = json::String("N/A");
    if (device.enclPartnerDevId == ZR_DEVICE_ID_NONE)
        info["Partner Device ID"] = json::String("Unavailable");
    else
        info["Partner Device ID"] = json::Signed(device.enclPartnerDevId);
    const char* deviceType = "Enclosure";
    if (testFlag(ctrlInfo, zr_ctrl_info::expanderPresent) && entry.powerSupplyCount == 0 &&
        entry.fanCount == 0 && entry.type != kTypeSgpio)
        deviceType = "Expander";
    else if (entry.connectorIndex == ZR_CONNECTOR_NONE)
        deviceType = "Backplane";
    info["Device Type"] = json::String(deviceType);
    if (psoc)
        info["PSOC Version"] = json::String(*psoc);
    info["EnclLogicalID"] = json::String(hex64(device.enclosureLogicalId));
    return info;
}

json::Object ITShwEncCp::inquiryPart(const _ZR_PD_INFO& device)
{
    json::Object inquiry;
    const ScsiInquiryData data = zrPdInquiry(device);
    inquiry["Vendor Identification"] =
        json::String(inquiryText(data.vendorIdentification, sizeof data.vendorIdentification));
    inquiry["Product Identification"] =
        json::String(inquiryText(data.productIdentification, sizeof data.productIdentification));
    inquiry["Product Revision Level"] =
        json::String(inquiryText(data.productRevisionLevel, sizeof data.productRevisionLevel));
    return inquiry;
}

json::Array ITShwEncCp::sasAddressPart(const _ZR_PD_INFO& device)
{
    json::Array paths;
    for (int i = 0; i < device.pathCount && i < 2; ++i) {
        json::Object path;
        path["Index"] = json::Signed(i);
        path["SAS address"] = json::String(hex64(device.pathSasAddr[i]));
        paths.Insert(path);
    }
    return paths;
}

void ITShwEncCp::addEnclosureRow(uint8_t kind, uint32_t ctrlId, uint32_t index, json::Object& row)
{
    const ExtEnclEntry& e = enclosures[index];
    row["EID"] = json::Signed(e.deviceId);
    row["State"] = json::String(e.fault ? "Fault" : "OK");
    row["Slots"] = json::Signed(e.slotCount);
    row["PD"] = json::Signed(e.driveCount);
    row["PS"] = json::Signed(e.powerSupplyCount);
    row["Fans"] = json::Signed(e.fanCount);
    row["TSs"] = json::Signed(e.temperatureSensorCount);
    row["Alms"] = json::Signed(e.alarmCount);
    row["SIM"] = json::Signed(e.simCount);
    _ZR_PD_INFO device{};
    if (ITUtils::getPdInfo(kind, ctrlId, e.deviceId, &device, true) != 0) {
        row["ProdID"] = json::String("-");
        row["VendorSpecific"] = json::String("-");
        return;
    }
    InquiryStrings inquiry{};
    ITUtils::GetInquiryData(device, &inquiry);
    row["ProdID"] = json::String(fixed(inquiry.product, sizeof inquiry.product));
    row["VendorSpecific"] = json::String(fixed(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific));
}

int ITShwEncCp::formEnclosureInformation(uint8_t kind, uint32_t ctrlId, uint32_t index,
                                         json::Object& enclosure)
{
    const ExtEnclEntry& e = enclosures[index];
    std::vector<uint8_t> ctrlInfo(ITUtils::kCtrlInfoSize, 0);
    int rc = ITUtils::getHlCtrlInfo(kind, ctrlId, ctrlInfo.data());
    if (rc != 0)
        return rc;
    _ZR_PD_INFO device{};
    rc = ITUtils::getPdInfo(kind, ctrlId, e.deviceId, &device, true);
    if (rc != 0)
        return rc;
    char serial[256] = "N/A";
    ITUtils::getEnclSerialNum(ctrlId, kind, e.deviceId, reinterpret_cast<uint8_t*>(serial));
    serial[sizeof serial - 1] = '\0';
    std::string psoc;
    bool showPsoc = false;
    if (e.type == kTypeSes && e.subType != 5 && e.subType != 7 && e.connectorIndex != ZR_CONNECTOR_NONE) {
        uint8_t block[16] = {};
        showPsoc = ITUtils::getExpanderPsocVersion(ctrlId, kind, e.deviceId, block) == 0 &&
                   psocVersionText(block, &psoc);
    }
    enclosure["Information"] =
        informationPart(e, device, ctrlInfo.data(), serial, showPsoc ? &psoc : nullptr);
    enclosure["Inquiry Data"] = inquiryPart(device);
    json::Array paths = sasAddressPart(device);
    if (!paths.Empty())
        enclosure["EnclSasAddress"] = paths;
    return 0;
}

int ITShwEncCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITShwEncCp::process");
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_STATUS) > 0 || options.countKey(cur::TOKEN_PHY_ERROR_COUNTERS) > 0) {
        handleOuput(-1, "Un-supported command");
        return -1;
    }
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    const bool detailed = options.countKey(cur::TOKEN_ALL) > 0;
    std::vector<uint16_t> given;
    for (int i = 0, n = options.countKey(cur::TOKEN_OBJ_ENCLOSURE); i < n; ++i)
        given.push_back(static_cast<uint16_t>(
            std::strtoul(options.getKeyValue(cur::TOKEN_OBJ_ENCLOSURE, i)->getValueCStr(), nullptr, 10)));

    std::vector<uint8_t> ctrlInfo(ITUtils::kCtrlInfoSize, 0);
    int rc = ITUtils::getHlCtrlInfo(kind, ctrlId, ctrlInfo.data());
    if (rc != 0)
        return rc;
    const bool all = !given.empty() && given.front() == cur::TOKEN_OBJ_ALL;
    rc = ITUtils::GetCLIEnclListFunc(kind, ctrlId, &enclosures, &enclosureCount, 1);
    if (rc != 0)
        return handleOuput(rc, "Failed to get enclosure information");
    const auto number = static_cast<uint8_t>(getControllerNumber());
    // Every answer lists enclosures and counts their drives; one the list
    // left out is not said to be missing.
    const bool cut = noteListCut(kind, ctrlId);
    if (enclosureCount == 0) {
        if (cut)
            return -1;
        json::Object row;
        addCtrlObjStatusRow(number, 0, -1, "Enclosure not found", row, "EID");
        detailedStatus->Insert(row);
        return -1;
    }

    std::vector<uint32_t> shown;
    bool missing = false;
    if (all) {
        for (uint32_t i = 0; i < enclosureCount; ++i)
            shown.push_back(i);
    } else {
        for (uint16_t id : given) {
            uint32_t i = 0;
            while (i < enclosureCount && enclosures[i].deviceId != id)
                ++i;
            if (i < enclosureCount) {
                shown.push_back(i);
                continue;
            }
            missing = true;
            if (cut)
                continue;
            // The row keeps the id's low eight bits.
            json::Object row;
            addCtrlObjStatusRow(number, static_cast<uint8_t>(id), -1, "Enclosure  not found", row, "EID");
            detailedStatus->Insert(row);
        }
    }
    json::Array summary;
    for (uint32_t i : shown) {
        json::Object row;
        if (!detailed) {
            addEnclosureRow(kind, ctrlId, i, row);
            summary.Insert(row);
            continue;
        }
        json::Object enclosure;
        formEnclosureInformation(kind, ctrlId, i, enclosure);
        addEnclosureRow(kind, ctrlId, i, row);
        json::Array properties;
        properties.Insert(row);
        enclosure["Properties"] = properties;
        char name[48];
        std::snprintf(name, sizeof name, "Enclosure /c%d/e%d ", getControllerNumber(),
                      enclosures[i].deviceId);
        (*responseData)[name] = enclosure;
    }
    if (!summary.Empty())
        (*responseData)["Properties"] = summary;
    (*responseData)["Legacy Message"] = json::String(getLegend());
    debugLog(3, "Exiting ITShwEncCp::process");
    return missing ? -1 : 0;
}
