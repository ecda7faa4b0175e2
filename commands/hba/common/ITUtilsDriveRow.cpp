// One row of the HBA drive table, and the small text utilities beside it.
#include <cstddef>
#include <cstring>

#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "mfi/DriveSizeText.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/MpiPages.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/NvmeData.h"
#include "transport/ControllerId.h"

using namespace it_request;

namespace {

constexpr uint16_t kFdeCapable = 1u << 0;
constexpr uint16_t kSecurityInfoValid = 1u << 10;

bool printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// Each unprintable byte becomes a blank; trailing blanks stay.
std::string printableText(const uint8_t* bytes, size_t length)
{
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i)
        if (printable(bytes[i]))
            text[i] = static_cast<char>(bytes[i]);
    return text;
}

const char* stateText(uint16_t state, bool disk)
{
    switch (state) {
    case 0:
        return "UGood";
    case 1:
        return "UBad";
    case 17:
        return disk ? "Failed" : "-";
    case 64:
        return "JBOD";
    default:
        return "-";
    }
}

const char* interfaceText(uint8_t intf)
{
    switch (intf) {
    case INTF_TYPE_SAS:
        return "SAS";
    case INTF_TYPE_SATA:
        return "SATA";
    case INTF_TYPE_NVME:
        return "NVMe";
    default:
        return "Unknown";
    }
}

const char* tapeInterfaceText(uint8_t type)
{
    static const char* const kNames[] = {"Parallel SCSI", "SAS", "SATA", "FC", "NVMe", "AHCI"};
    return type >= 1 && type <= 6 ? kNames[type - 1] : "Unknown";
}

// "EID:Slt", or "EID" for the enclosure device itself.
void firstMember(const _ZR_PD_INFO& pd, bool enclosure, json::Object& row)
{
    std::string e = pd.enclDeviceId == ZR_DEVICE_ID_NONE ? " " : std::to_string(pd.enclDeviceId);
    if (enclosure)
        row["EID"] = json::String(e);
    else
        row["EID:Slt"] = json::String(e + ":" + std::to_string(pd.slotNumber));
}

std::string diskModel(uint8_t kind, uint32_t ctrlId, const _ZR_PD_INFO& pd, bool* present)
{
    const uint8_t intf = zrPdInterface(pd);
    const ScsiInquiryData inquiry = zrPdInquiry(pd);
    std::string product = printableText(inquiry.productIdentification, sizeof inquiry.productIdentification);
    *present = true;
    std::string nvme;
    bool identified = false;
    if (intf == INTF_TYPE_NVME) {
        std::vector<uint8_t> identify(ITUtils::kNvmeIdentifySize, 0);
        debugLog(3, "ITUtils::hlGetPdInfo - Issuing getNVMEIdentify");
        int rc = ITUtils::getNVMEIdentify(kind, static_cast<int>(ctrlId), pd.deviceId, identify.data());
        debugLog(3, "ITUtils::hlGetPdInfo - getNVMEIdentify retCode:%d", rc);
        if (rc == 0) {
            identified = true;
            const auto id = recordAt<NvmeIdentifyController>(identify.data());
            nvme = printableText(id.modelNumber, sizeof id.modelNumber);
            debugLog(3, "ITUtils::hlGetPdInfo - Data transfer size:%d", id.maximumDataTransferSize);
        }
    }
    if (intf == INTF_TYPE_SAS || intf == INTF_TYPE_NVME || pd.satBridgeExists)
        return identified ? nvme : product;
    if (intf == INTF_TYPE_SATA) {
        uint8_t strings[ITUtils::kAtaStringsSize] = {};
        if (ITUtils::getAtaIdentifyStrings(kind, static_cast<int>(ctrlId), INTF_TYPE_SATA, pd.deviceId,
                                           strings) != 0)
            return product;
        const auto texts = recordAt<AtaIdentityTexts>(strings);
        std::string model = printableText(texts.modelNumber, sizeof texts.modelNumber);
        size_t end = model.find_last_not_of(' ');
        model.resize(end == std::string::npos ? 1 : end + 1);
        return model;
    }
    *present = false;
    return {};
}

// flag: the caller's enclosure flag, which names the first member; enclosure:
// the device is an enclosure itself.
int diskRow(uint8_t kind, uint32_t ctrlId, const _ZR_PD_INFO& pd, bool flag, bool enclosure,
            json::Object& row)
{
    const uint8_t intf = zrPdInterface(pd);
    firstMember(pd, flag, row);
    row["DID"] = json::Signed(pd.deviceId);
    debugLog(3, "ITUtils::hlGetPdInfo  pdfwstate=%d", pd.fwState);
    row["State"] = json::String(enclosure ? "-" : stateText(pd.fwState, true));
    row["DG"] = json::String("-");
    row["Size"] = json::String(enclosure ? "-" : formatDriveSize(pd.coercedSize, pd.blockSize));
    row["Intf"] = json::String(enclosure ? "-" : interfaceText(intf));
    if (pd.mediaType == 1)
        row["Med"] = json::String("SSD");
    else if (enclosure)
        row["Med"] = json::String("ENCL");
    else if (pd.mediaType == 0)
        row["Med"] = json::String("HDD");
    uint8_t info[ITUtils::kCtrlInfoSize] = {};
    int rc = ITUtils::commandCtrlInfo(kind, ctrlId, info);
    if (rc != 0)
        return rc;
    const bool security =
        testFlag(info, zr_ctrl_info::securitySupported) && (pd.security & kSecurityInfoValid);
    row["SED"] = json::String(security ? (pd.security & kFdeCapable ? "Y" : "N") : "-");
    row["PI"] = json::String("-");
    row["SeSz"] = json::String(enclosure ? "-" : formatSectorBytes(pd.blockSize));
    bool present = false;
    std::string model = diskModel(kind, ctrlId, pd, &present);
    if (present)
        row["Model"] = json::String(model);
    row["Sp"] = json::String("-");
    return 0;
}

void tapeRow(const _ZR_PD_INFO& pd, bool flag, json::Object& row)
{
    firstMember(pd, flag, row);
    row["DID"] = json::Signed(pd.deviceId);
    row["State"] = json::String(stateText(pd.fwState, false));
    row["DG"] = json::String("-");
    row["Size"] = json::String("-");
    row["Intf"] = json::String(tapeInterfaceText(pd.intfTypeEx));
    row["Med"] = json::String("TAPE");
    row["SED"] = json::String("-");
    row["PI"] = json::String("-");
    row["SeSz"] = json::String("-");
    // Up to the first NUL; device text is shown printable.
    const ScsiInquiryData inquiry = zrPdInquiry(pd);
    const uint8_t* product = inquiry.productIdentification;
    size_t length = strnlen(reinterpret_cast<const char*>(product), sizeof inquiry.productIdentification);
    row["Model"] = json::String(printableText(product, length));
    row["Sp"] = json::String("-");
}

}  // namespace

int ITUtils::hlGetPdInfo(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, json::Object& row,
                         bool* isEnclosure, uint64_t* enclosureLogicalId)
{
    debugLog(3, "Entering ITUtils::hlGetPdInfo deviceId=%d", deviceId);
    _ZR_PD_INFO pd{};
    int rc = getPdInfo(kind, ctrlId, deviceId, &pd, false);
    if (rc != 0) {
        debugLog(3, "Exiting ITUtils::hlGetPdInfo getPdInfo retCode=%d", rc);
        return rc;
    }
    bool flag = isEnclosure && *isEnclosure;
    if (pd.enclDeviceId == deviceId)
        flag = true;
    if (isEnclosure)
        *isEnclosure = flag;
    debugLog(3, "ITUtils::hlGetPdInfo  pdfwstate=%d scsiDevType =%d", deviceId, pd.deviceType);
    const bool enclosure = pd.enclDeviceId == deviceId;
    switch (pd.deviceType) {
    case 0:
    case 5:
    case 20:
        if (enclosureLogicalId)
            *enclosureLogicalId = pd.enclosureLogicalId;
        rc = diskRow(kind, ctrlId, pd, flag, enclosure, row);
        if (rc != 0)
            return rc;
        break;
    case 1:
        if (enclosureLogicalId)
            *enclosureLogicalId = pd.enclosureLogicalId;
        tapeRow(pd, flag, row);
        break;
    default:
        break;
    }
    debugLog(3, "Exiting ITUtils::hlGetPdInfo");
    return 0;
}

bool ITUtils::hexStrToU64(const char* text, uint32_t* low, uint32_t* high)
{
    if (!low || !high)
        return false;
    *low = 0;
    *high = 0;
    if (!text)
        return false;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    const size_t n = std::strlen(text);
    if (n > 16)
        return false;
    auto value = [](const char* digits, size_t count, uint32_t* out) {
        uint32_t v = 0;
        for (size_t i = 0; i < count; ++i) {
            uint8_t d = hexCharValue(digits[i], 16);
            if (d == 255)
                return false;
            v = v << 4 | d;
        }
        *out = v;
        return true;
    };
    if (n <= 8)
        return value(text, n, low);
    if (!value(text, n - 8, high))
        return false;
    return value(text + n - 8, 8, low);
}

int ITUtils::GetInquiryData(const _ZR_PD_INFO& drive, InquiryStrings* out)
{
    debugLog(3, "Entering ITUtils::GetInquiryData");
    struct Field {
        size_t at;
        size_t length;
        char* target;
    };
    const Field fields[] = {
        {8, 8, out->vendor}, {16, 16, out->product}, {32, 4, out->revision}, {36, 20, out->vendorSpecific}};
    for (const Field& f : fields) {
        std::string text = printableText(drive.inquiryData + f.at, f.length);
        trimTrailingSpaces(text);
        std::memcpy(f.target, text.data(), std::min(text.size(), size_t{20}));
    }
    debugLog(3, "Exiting ITUtils::GetInquiryData");
    return 0;
}

void ITUtils::trimTrailingSpaces(std::string& text)
{
    size_t end = text.find_last_not_of(" \t\n\v\f\r");
    if (end == std::string::npos)
        text = " ";
    else
        text.resize(end + 1);
}

bool ITUtils::isAlphaNumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ITUtils::isAlphaNumericString(const char* text)
{
    for (; text && *text; ++text)
        if (!isAlphaNumeric(*text))
            return false;
    return true;
}

int ITUtils::getMfgPage5PhyCount(const ControllerId* id, uint8_t* count)
{
    const auto* hba = dynamic_cast<const HlItCtrlId*>(id);
    if (!hba)
        return -1;
    const auto kind = static_cast<uint8_t>(hba->getFamily());
    PageRequest header(71);
    header.set(kHeaderAction, kManufacturing, 0, 5, 4, 0, 0, 1);
    if (sendDescriptor(kind, hba->getCtrlId(), ZR_DCMD_SAS_CONFIG_PAGE, 3, header.data(), header.size(), 1) !=
        0)
        return -1;
    const uint8_t length = header.headerLength();
    PageRequest read(4u * length + PageRequest::kHead);
    read.set(kReadNvram, kManufacturing, 0, 5, length, 0, 0, 1);
    if (sendDescriptor(kind, hba->getCtrlId(), ZR_DCMD_SAS_CONFIG_PAGE, 3, read.data(), read.size(), 1) != 0)
        return -1;
    constexpr size_t kCountAt = offsetof(MpiManufacturingPage5, numPhys);
    if (read.size() <= PageRequest::kHead + kCountAt)
        return -1;
    if (count)
        *count = read.page()[kCountAt];
    return 0;
}
