// The detailed report of one drive behind an HBA: the requests it rests on,
// its table row and legend, and the State and Device attributes sections.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "base/PrintableText.h"
#include "commands/hba/common/DriveDetail.h"
#include "commands/hba/common/ITUtils.h"
#include "mfi/DriveSizeText.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdDetailText.h"
#include "mfi/PdIdMfi.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/NvmeData.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

using namespace drive_detail;

namespace {

constexpr uint8_t kSubTypeIom = 3;
constexpr size_t kConnectorNameSize = 40;
constexpr size_t kWwnSize = 512;
constexpr uint32_t kBbmSupported = 1u;

json::String text(const std::string& value) { return json::String(value); }

// Printable bytes only; the others are left out.
std::string printableOnly(const uint8_t* bytes, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] >= 0x20 && bytes[i] <= 0x7E)
            out += static_cast<char>(bytes[i]);
    return out;
}

// The size of n sectors, then " [0x%llx Sectors]".
std::string sizeText(uint64_t sectors, uint16_t blockSize)
{
    char count[40];
    std::snprintf(count, sizeof count, " [0x%llx Sectors]", static_cast<unsigned long long>(sectors));
    return formatDriveSize(sectors, blockSize) + count;
}

json::Object stateSection(const _ZR_PD_INFO& pd)
{
    json::Object s;
    s["Shield Counter"] = text("N/A");
    s["Media Error Count"] = text("N/A");
    s["Other Error Count"] = text("N/A");
    if (pd.bbmErrorCount & kBbmSupported)
        s["BBM Error Count"] = json::Signed(pd.bbmErrorCount >> 1);
    s["Predictive Failure Count"] = text("N/A");
    s["S.M.A.R.T alert flagged by drive"] = text("N/A");
    return s;
}

json::Object attributesSection(const Context& ctx)
{
    const _ZR_PD_INFO& pd = *ctx.pd;
    const ScsiInquiryData inquiry = zrPdInquiry(pd);
    json::Object a;
    a["Manufacturer Id"] =
        text(storedDeviceText(inquiry.vendorIdentification, sizeof inquiry.vendorIdentification));

    const std::string product =
        printableBytes(inquiry.productIdentification, sizeof inquiry.productIdentification);
    int ataStatus = -1;
    uint8_t ata[ITUtils::kAtaStringsSize] = {};
    const auto nvme = ctx.nvmeOk ? recordAt<NvmeIdentifyController>(ctx.nvme) : NvmeIdentifyController{};
    if (ctx.intf == INTF_TYPE_SAS || ctx.intf == INTF_TYPE_NVME || pd.satBridgeExists) {
        a["Model Number"] =
            text(ctx.nvmeOk ? printableBytes(nvme.modelNumber, sizeof nvme.modelNumber) : product);
    } else if (ctx.intf == INTF_TYPE_SATA) {
        ataStatus = ITUtils::getAtaIdentifyStrings(ctx.kind, static_cast<int>(ctx.ctrlId), INTF_TYPE_SATA,
                                                   pd.deviceId, ata);
        const auto texts = recordAt<AtaIdentityTexts>(ata);
        a["Model Number"] = text(
            ataStatus == 0 ? trimTrailingBlanks(printableBytes(texts.modelNumber, sizeof texts.modelNumber))
                           : product);
    }
    a["NAND Vendor"] = text("NA");
    a["SN"] =
        text(ctx.nvmeOk ? printableOnly(nvme.serialNumber, sizeof nvme.serialNumber) : serialNumber(ctx));

    std::vector<char> wwn(kWwnSize, '\0');
    ITUtils::getWWN(ctx.controller, wwn.data(), ctx.lun, pd);
    wwn.back() = '\0';
    a["WWN"] = text(wwn[0] ? std::string(wwn.data()) : "NA");

    std::string firmware;
    if (ctx.nvmeOk)
        firmware = printableOnly(nvme.firmwareRevision, sizeof nvme.firmwareRevision);
    else if (ataStatus != 0 || ctx.intf != INTF_TYPE_SATA)
        firmware = appendedDeviceText(inquiry.productRevisionLevel, sizeof inquiry.productRevisionLevel);
    else
        firmware = appendedDeviceText(recordAt<AtaIdentityTexts>(ata).firmwareRevision,
                                      sizeof(AtaIdentityTexts::firmwareRevision));
    a["Firmware Revision"] = text(firmware);

    a["Raw size"] = text(sizeText(pd.rawSize, pd.blockSize));
    a["Coerced size"] = text(sizeText(pd.coercedSize, pd.blockSize));
    a["Non Coerced size"] = text(sizeText(pd.nonCoercedSize, pd.blockSize));
    a["Device Speed"] = text(speedWord(pd.pdSpeed));
    a["Link Speed"] = text(speedWord(pd.linkSpeed));
    if (pd.intfTypeEx == INTF_TYPE_SATA)
        a["NCQ setting"] = text("N/A");
    a["Sector Size"] = text(formatSectorBytes(pd.blockSize));
    a["Config ID"] = text("NA");
    a["Number of Blocks"] = json::Unsigned(pd.rawSize, json::kUnsignedInteger);
    if (ctx.enclosure && ctx.enclosure->subType == kSubTypeIom)
        a["IOM Port number"] = text("NA");

    std::string connector = "N/A";
    if (ctx.kind == CTRL_TYPE_HL_IT) {
        char name[kConnectorNameSize] = {};
        ITUtils::getPDConnectorName(ctx.controller, name, sizeof name, ctx.ctrlInfo, pd);
        name[sizeof name - 1] = '\0';
        connector = name;
        debugLog(3, "ITUtils::hlPdInfoDetail - getPDConnectorName - str:%s", name);
    }
    a["Connector Name"] = text(connector);
    return a;
}

void diskReport(const Context& ctx, json::Object& out)
{
    json::Object detail;
    detail[ctx.key("Drive ", " State")] = stateSection(*ctx.pd);
    detail[ctx.key("Drive ", " Device attributes")] = attributesSection(ctx);
    detail[ctx.key("Drive ", " Policies/Settings")] = policies(ctx);
    addInquiryData(ctx, detail);

    json::Object row;
    bool enclosureFlag = false;
    uint64_t logicalId = 0;
    ITUtils::hlGetPdInfo(ctx.kind, ctx.ctrlId, ctx.pd->deviceId, row, &enclosureFlag, &logicalId);
    json::Array rows;
    rows.Insert(row);
    out[ctx.key("Drive ", "")] = std::move(rows);
    out[json::kLegacyMessage] = text(ITUtils::getPdLegend());
    out[ctx.key("Drive ", " - Detailed Information")] = std::move(detail);
}

}  // namespace

namespace drive_detail {

std::string Context::path() const { return drivePath(ctrlIndex, pd->enclDeviceId, pd->slotNumber); }

std::string Context::key(const char* prefix, const char* suffix) const { return prefix + path() + suffix; }

std::string storedDeviceText(const uint8_t* bytes, size_t count)
{
    return printableText(reinterpret_cast<const char*>(bytes), count);
}

std::string appendedDeviceText(const uint8_t* bytes, size_t count)
{
    std::string raw = rawBytes(bytes, count);
    return printableText(raw.c_str(), raw.size());
}

std::string serialNumber(const Context& ctx)
{
    char serial[256] = {};
    ctx.driveData->hlReadUnitSerialPage(serial, ctx.lun);
    serial[sizeof serial - 1] = '\0';
    if (serial[0])
        return serial;
    const ScsiInquiryData inquiry = zrPdInquiry(*ctx.pd);
    return storedDeviceText(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific);
}

void addInquiryData(const Context& ctx, json::Object& target)
{
    if (ctx.intf == INTF_TYPE_SATA || ctx.intf == INTF_TYPE_SAS || ctx.intf == INTF_TYPE_NVME)
        target["Inquiry Data"] = json::String(hexDump(ctx.identity, kIdentitySize), json::kStringWrap);
}

}  // namespace drive_detail

int ITUtils::hlPdInfoDetail(Controller* controller, json::Object& out, uint16_t deviceId)
{
    debugLog(3, "Entering ITUtils::hlPdInfoDetail");
    Context ctx;
    ctx.controller = controller;
    getKindAndCtrlId(controller, &ctx.kind, &ctx.ctrlId);
    uint8_t ctrlInfo[kCtrlInfoSize] = {};
    int rc = commandCtrlInfo(ctx.kind, ctx.ctrlId, ctrlInfo);
    if (rc != 0)
        return rc;
    ctx.ctrlInfo = ctrlInfo;
    ctx.posSupported = testFlag(ctrlInfo, zr_ctrl_info::enclosureEnumeration);

    _ZR_PD_INFO pd{};
    rc = getPdInfo(ctx.kind, ctx.ctrlId, deviceId, &pd, true);
    if (rc != 0)
        return rc;
    ctx.pd = &pd;
    ctx.intf = zrPdInterface(pd);
    if (ctx.intf == INTF_TYPE_SAS)
        GetPDLunInfo(ctx.kind, static_cast<int>(ctx.ctrlId), ctx.intf, deviceId, &ctx.lun);
    if (pd.enclDeviceId == deviceId)
        return 0;

    ExtEnclEntry* list = nullptr;
    uint32_t count = 0;
    rc = GetCLIEnclListFunc(ctx.kind, ctx.ctrlId, &list, &count, 0);
    std::unique_ptr<ExtEnclEntry[]> enclosures(list);
    if (rc != 0)
        return rc;
    for (uint32_t i = 0; i < count && enclosures; ++i)
        if (enclosures[i].deviceId == pd.enclDeviceId) {
            ctx.enclosure = &enclosures[i];
            break;
        }

    ctx.ctrlIndex =
        controller && controller->getControllerId() ? controller->getControllerId()->getIndex() : 0;
    PdDataMfi driveData(controller, new PdIdMfi(255, pd.slotNumber, deviceId, 255));
    ctx.driveData = &driveData;

    uint8_t identity[kIdentitySize] = {};
    readInquiryData(ctx.kind, static_cast<int>(ctx.ctrlId), ctx.intf, deviceId, identity, ctx.lun);
    ctx.identity = identity;
    std::vector<uint8_t> nvme;
    if (ctx.intf == INTF_TYPE_NVME) {
        nvme.assign(kNvmeIdentifySize, 0);
        debugLog(3, "ITUtils::hlPdInfoDetail - Issuing getNVMEIdentify");
        int nvmeRc = getNVMEIdentify(ctx.kind, static_cast<int>(ctx.ctrlId), deviceId, nvme.data());
        debugLog(3, "ITUtils::hlPdInfoDetail - getNVMEIdentify retCode:%d", nvmeRc);
        ctx.nvme = nvme.data();
        ctx.nvmeOk = nvmeRc == 0;
    }

    debugLog(3, "ITUtils::hlGetPdInfo  deviceId=%d scsiDevType =%d", deviceId, pd.deviceType);
    switch (pd.deviceType) {
    case 0x00:
    case 0x05:
    case 0x14:
        diskReport(ctx, out);
        break;
    case 0x01:
        // HBAs the library does not serve: a tape there adds nothing.
        if (ctx.kind == CTRL_TYPE_HL_IR3)
            return 0;
        tapeReport(ctx, out);
        break;
    default:
        break;
    }
    debugLog(3, "Exiting ITUtils::hlPdInfoDetail");
    return 0;
}
