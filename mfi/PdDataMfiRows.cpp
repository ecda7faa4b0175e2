// The drive's row of the drive table, its shorter row of the JBOD list, and
// the legends printed under those tables.
#include <cstring>
#include <memory>
#include <string>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/SizeFormat.h"
#include "json/Object.h"
#include "mfi/DriveSizeText.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/NvmeData.h"

namespace {

constexpr uint8_t kTape = 1;
constexpr uint8_t kAutoCacheEpd = 5;

struct StateWord {
    uint16_t state;
    const char* word;
    // The word when the controller does not support the drive.
    const char* unsupported;
};

// Hot spares take their word from the spare bits.
constexpr StateWord kStateWords[] = {
    {ZR_PD_STATE_UNCONFIGURED_GOOD, "UGood", "UGUnsp"},
    {ZR_PD_STATE_UNCONFIGURED_BAD, "UBad", "UBUnsp"},
    {ZR_PD_STATE_SANITIZE, "Sntze", nullptr},
    {ZR_PD_STATE_OFFLINE, "Offln", nullptr},
    {ZR_PD_STATE_FAILED, "Failed", nullptr},
    {ZR_PD_STATE_REBUILD, "Rbld", nullptr},
    {ZR_PD_STATE_ONLINE, "Onln", nullptr},
    {ZR_PD_STATE_COPYBACK, "Cpybck", nullptr},
    {ZR_PD_STATE_SYSTEM, "JBOD", nullptr},
    {ZR_PD_STATE_UNCONFIGURED_SHIELDED, "UGShld", nullptr},
    {ZR_PD_STATE_HOT_SPARE_SHIELDED, "HSPShld", nullptr},
    {ZR_PD_STATE_CONFIGURED_SHIELDED, "CFShld", nullptr},
};

const char* const kInterfaceWords[] = {"Unknown", "Parallel SCSI", "SAS", "SATA", "FC", "NVMe", "AHCI"};

const char* interfaceWord(uint8_t code, uint8_t highest)
{
    return code <= highest ? kInterfaceWords[code] : "Unknown";
}

// Device text with every byte outside printable ASCII as a blank.
std::string printableText(const uint8_t* bytes, size_t n, bool stopAtNul = false)
{
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        if (stopAtNul && bytes[i] == 0)
            break;
        text += bytes[i] >= 0x20 && bytes[i] <= 0x7E ? static_cast<char>(bytes[i]) : ' ';
    }
    return text;
}

const char* spinWord(uint8_t powerState)
{
    switch (powerState) {
    case 0:
        return "U";
    case 1:
        return "D";
    case 255:
        return "T";
    default:
        return "-";
    }
}

const char* const kPdLegendAlt =
    "EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|DG=Arrays\n"
    "DHS=Dedicated Spare Drive|UGood=Unconfigured Good|GHS=Global Spare Drive\n"
    "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
    "Med=Media Type|SED=Self Encryptive Drive|PI=Data Integrity Info\n"
    "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
    "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Spare shielded\n"
    "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
    "UBUnsp=UBad Unsupported|Rbld=Rebuild\n";

const char* const kPdLegend =
    "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n"
    "DHS=Dedicated Hot Spare|UGood=Unconfigured Good|GHS=Global Hotspare\n"
    "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
    "Med=Media Type|SED=Self Encryptive Drive|PI=PI Eligible\n"
    "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
    "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Hotspare shielded\n"
    "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
    "UBUnsp=UBad Unsupported|Rbld=Rebuild\n";

const char* const kJbodLegendAlt =
    "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
    "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"
    "SED=Self Encryptive Drive|PI=Protection Info|Sp=Spun|U=Up|D=Down\n";

const char* const kJbodLegend =
    "ID=JBOD Target ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
    "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"
    "SED=Self Encryptive Drive|PI=Protection Info|Sp=Spun|U=Up|D=Down\n";

std::string placeText(const _ZR_PD_INFO& info)
{
    std::string enclosure = info.enclDeviceId == 0xFFFF ? " " : std::to_string(info.enclDeviceId);
    return enclosure + ":" + std::to_string(info.slotNumber);
}

}  // namespace

int PdDataMfi::PdInfo(json::Object& row)
{
    int rc = getZrPdInfo();
    debugLog(3, "Drive deviceID=%d (PdDataMfi::PdInfo) retCode=%d ", pdId ? pdId->getDeviceId() : 0xFFFF, rc);
    if (rc != 0)
        return rc;
    const _ZR_PD_INFO& info = *pdInfo;
    row["EID:Slt"] = json::String(placeText(info));
    row["DID"] = json::Signed(info.deviceId);
    if (info.deviceType == kTape) {
        row["State"] = json::String(info.fwState == ZR_PD_STATE_UNCONFIGURED_GOOD  ? "UGood"
                                    : info.fwState == ZR_PD_STATE_UNCONFIGURED_BAD ? "UBad"
                                                                                   : "-");
        row["DG"] = json::String("-");
        row["Size"] = json::String("-");
        row["Intf"] = json::String(interfaceWord(info.intfTypeEx, INTF_TYPE_NVME));
        row["Med"] = json::String("TAPE");
        row["SED"] = json::String("-");
        row["PI"] = json::String("-");
        row["SeSz"] = json::String("-");
        const ScsiInquiryData inquiry = zrPdInquiry(info);
        row["Model"] = json::String(
            printableText(inquiry.productIdentification, sizeof inquiry.productIdentification, true));
        row["Sp"] = json::String("-");
        row["Type"] = json::String("-");
        return 0;
    }

    uint16_t state = frnFwState != 0xFFFF ? frnFwState : info.fwState;
    std::string word = "-";
    if (state == ZR_PD_STATE_HOT_SPARE) {
        word = isGlobalHSP() ? "GHS" : isDedicatedHSP() ? "DHS" : "HSP";
    } else {
        for (const StateWord& w : kStateWords)
            if (w.state == state)
                word = info.notSupported && w.unsupported ? w.unsupported : w.word;
    }
    row["State"] = json::String(word);

    uint8_t group = 0;
    uint8_t span = 0;
    uint8_t arm = 0;
    if (info.ddfState >> 4 & 1) {
        row["DG"] = json::String("F");
    } else if (isDedicatedHSP()) {
        ArrayList<unsigned char> groups(4);
        getDedicatedDGList(&groups);
        std::string text;
        for (uint16_t i = 0; i < groups.getCount(); ++i)
            text += (i ? "," : "") + std::to_string(groups.get(i));
        row["DG"] = json::String(text);
    } else if (getPdConfigInfo(&group, &span, &arm, nullptr) == 0) {
        row["DG"] = json::Signed(group);
    } else {
        row["DG"] = json::String("-");
    }

    std::string size;
    if (commandSettings().ctrlMode3) {
        formatIdemaCapacity(info.rawSize, size, info.blockSize != 0 ? info.blockSize : 512);
    } else {
        bool raw = state == ZR_PD_STATE_SYSTEM || (info.properties2 >> 7 & 1);
        size = formatDriveSize(raw ? info.rawSize : info.coercedSize, info.blockSize);
    }
    row["Size"] = json::String(size);
    uint8_t intf = zrPdInterface(info);
    row["Intf"] = json::String(interfaceWord(intf, INTF_TYPE_AHCI));
    if (info.mediaType == 0 || info.mediaType == 1)
        row["Med"] = json::String(info.mediaType == 1 ? "SSD" : "HDD");
    row["SED"] = json::String(info.security & 1 ? "Y" : "N");
    row["PI"] = json::String(info.properties >> 4 & 1 ? "Y" : "N");
    row["SeSz"] = json::String(formatSectorSize(info.blockSize));

    // SAS drives and bridged SATA drives show their INQUIRY product text.
    const ScsiInquiryData inquiry = zrPdInquiry(info);
    std::string model = printableText(inquiry.productIdentification, sizeof inquiry.productIdentification);
    if (intf != INTF_TYPE_SAS && info.satBridgeExists == 0) {
        if (intf == INTF_TYPE_SATA) {
            uint8_t identity[sizeof(AtaIdentityTexts)] = {};
            uint8_t length = 0;
            if (getSATAPDRevision(identity, &length) == 0) {
                const auto texts = recordAt<AtaIdentityTexts>(identity);
                model = printableText(texts.modelNumber, sizeof texts.modelNumber);
                while (model.size() > 1 && model.back() == ' ')
                    model.pop_back();
            }
        } else if (intf == INTF_TYPE_NVME) {
            auto identify = std::make_unique<uint8_t[]>(sizeof(NvmeIdentifyController));
            if (getNVMeIdentityData(identify.get()) == 0) {
                const auto id = recordAt<NvmeIdentifyController>(identify.get());
                model = printableText(id.modelNumber, sizeof id.modelNumber);
            }
        } else {
            model = "N/A";
        }
    }
    row["Model"] = json::String(model);
    row["Sp"] = json::String(spinWord(info.powerState));

    if ((info.properties2 >> 7 & 1) == 0) {
        row["Type"] = json::String("-");
    } else {
        // Asked for here: a snapshot rebuilt by the drive-group lookup
        // replaces the adapter.
        Adapter* adapter = nullptr;
        uint8_t behaviour = 0;
        if (getAdapter(&adapter) == 0 && adapter->getAutoPDCache(&behaviour) == 0)
            row["Type"] = json::String(behaviour == kAutoCacheEpd ? "EPD" : "JBOD");
    }
    return 0;
}

int PdDataMfi::PdInfoBrief(json::Object& row)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    char text[100] = {};
    json::Object full;
    PdInfo(full);
    // A column the full row lacks arrives as null.
    for (const char* column : {"EID:Slt", "DID", "State", "Intf", "Med", "Size", "SeSz", "Model"})
        row[column] = full[column];
    getPDVendorName(text);
    row["Vendor"] = json::String(text);
    std::memset(text, 0, sizeof text);
    getPDConnectorName(text, sizeof text);
    row["Port"] = json::String(text);
    return 0;
}

std::string PdDataMfi::getPdLegend() { return commandSettings().ctrlMode3 ? kPdLegendAlt : kPdLegend; }

std::string PdDataMfi::getJbodLegend() { return commandSettings().ctrlMode3 ? kJbodLegendAlt : kJbodLegend; }
