// The Device attributes section of a drive's detail: identity, sizes,
// speeds, sector sizes, cache settings and where the drive is attached.
#include <cstdio>
#include <cstring>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "json/Json.h"
#include "mfi/DriveSizeText.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdDetailContext.h"
#include "mfi/PdDetailText.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/NvmeData.h"
#include "records/scsi/ScsiData.h"

namespace {

constexpr uint8_t kSerialPage = 0x80;
constexpr uint8_t kNandMedia = 2;
constexpr uint8_t kSubTypeSlotted = 2;
constexpr uint8_t kSubTypeIom = 3;
constexpr uint8_t kTypeWithBox = 4;

json::String text(const std::string& value) { return json::String(value); }

// Joins the formatted size and the raw block count in hex: 4096 blocks end in " [0x1000 Sectors]".
// A full 64-bit count needs 29 characters, which fits the buffer.
std::string sizeText(uint64_t blocks, uint16_t blockSize)
{
    char sectors[48];
    std::snprintf(sectors, sizeof sectors, " [0x%llx Sectors]", static_cast<unsigned long long>(blocks));
    return formatDriveSize(blocks, blockSize) + sectors;
}

const char* enabled(bool on) { return on ? "Enabled" : "Disabled"; }

}  // namespace

// Reads the ATA texts into ctx.sata at most once per report. sataAsked is set before the command
// is sent, so a failure is remembered as well and the serial, model and firmware rows don't each
// repeat it. The bytes in ctx.sata may be used only when this returns true.
bool PdDataMfi::sataStrings(PdDetailContext& ctx)
{
    if (!ctx.sataAsked) {
        ctx.sataAsked = true;
        uint8_t length = 0;
        ctx.sataValid = getSATAPDRevision(ctx.sata, &length) == 0;
    }
    return ctx.sataValid;
}

// Works with two views of the interface that needn't agree: code, from zrPdInterface(), chooses
// the sources for serial and model, while type, the record's intfTypeEx, decides the firmware, NCQ
// and lane width rows. Mixing them up would change which rows a drive gets.
void PdDataMfi::fillDetailAttributes(PdDetailContext& ctx, json::Object& a)
{
    const _ZR_PD_INFO& info = *pdInfo;
    const ScsiInquiryData inquiry = zrPdInquiry(info);
    uint8_t code = zrPdInterface(info);
    uint8_t type = info.intfTypeEx;
    bool bridged = info.satBridgeExists != 0;
    bool oem = commandSettings().ctrlMode3;
    const bool identify = ctx.identifyValid;
    static_assert(sizeof(NvmeIdentifyController) == PdDetailContext::kIdentifySize);
    // Without valid identity data this is a zeroed record, so it can be named freely, but the rows
    // below test identify before they print from it.
    const auto nvme =
        identify ? recordAt<NvmeIdentifyController>(ctx.identify.get()) : NvmeIdentifyController{};
    // The SATA texts as sataStrings() reads them, when it is asked.
    auto sata = [&ctx] { return recordAt<AtaIdentityTexts>(ctx.sata); };
    const std::string inquirySerial = printableBytes(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific);
    const std::string revision = rawBytes(inquiry.productRevisionLevel, sizeof inquiry.productRevisionLevel);

    std::string serial;
    // The serial number page is the first choice for SAS and SATA drives that support it. An NVMe
    // drive skips it and goes straight to its identity data below.
    if (code != INTF_TYPE_NVME && isDrivePageSupported(kSerialPage)) {
        debugLog(4, "Drive deviceID=%d (PdDataMfi::PdInfoDetail) drive sno is supported", info.deviceId);
        char page[256] = {};
        getVPDPage80SNo(page);
        serial = page;
    }
    // Reached when the page was skipped or gave an empty text. A bridged SATA drive takes the
    // inquiry serial like a SAS drive, and only a SATA drive without a bridge is asked for its ATA
    // texts. If those or the NVMe identity data can't be had, the inquiry serial is used too.
    if (serial.empty()) {
        if (code != INTF_TYPE_SATA || bridged)
            serial = identify && code == INTF_TYPE_NVME
                         ? printableBytes(nvme.serialNumber, sizeof nvme.serialNumber)
                         : inquirySerial;
        else
            serial = sataStrings(ctx)
                         ? printableBytes(sata().serialNumber, sizeof(AtaIdentityTexts::serialNumber))
                         : inquirySerial;
    }
    a["SN"] = text(serial);
    a["Manufacturer Id"] =
        text(storedText(inquiry.vendorIdentification, sizeof inquiry.vendorIdentification));

    std::string productId =
        printableBytes(inquiry.productIdentification, sizeof inquiry.productIdentification);
    // The bridge test comes first, so a bridged drive shows the inquiry product name whatever its
    // interface. An NVMe drive with identity data is listed under "Model", the others under "Model
    // Number"; an interface code outside these three gets no model row.
    if (code == INTF_TYPE_SAS || bridged)
        a["Model Number"] = text(productId);
    else if (code == INTF_TYPE_SATA)
        a["Model Number"] =
            text(sataStrings(ctx) ? trimTrailingBlanks(printableBytes(sata().modelNumber,
                                                                      sizeof(AtaIdentityTexts::modelNumber)))
                                  : productId);
    else if (code == INTF_TYPE_NVME && identify)
        a["Model"] = text(printableBytes(nvme.modelNumber, sizeof nvme.modelNumber));
    else if (code == INTF_TYPE_NVME)
        a["Model Number"] = text(productId);

    std::string vendor;
    bool named = getPdNandVendor(
        vendor, storedText(inquiry.productIdentification, sizeof inquiry.productIdentification));
    // The vendor found from the product name counts only for media type 2; for other media the row
    // says "NA" even when the lookup succeeded.
    a["NAND Vendor"] = text(named && info.mediaType == kNandMedia ? vendor : "NA");

    // One byte longer than the 12 that are printed. The row appears only when the check succeeded
    // and also recognised the drive.
    uint8_t part[13] = {};
    uint8_t oemDrive = 0;
    int rc = checkifVESTRAdrive(&oemDrive, part);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::PdInfoDetail) calling checkIfVestraDrive ret=%d",
             info.deviceId, rc);
    if (rc == 0 && oemDrive != 0)
        a["FRU/CRU"] = text(printableBytes(part, 12));

    char wwn[512] = {};
    getPdWwn(wwn, sizeof wwn);
    a["WWN"] = text(wwn[0] ? wwn : "NA");

    // Asks sataStrings() by type alone, so for a bridged drive this can be the first call that
    // really reads the texts. If the read fails, the inquiry revision is shown.
    if (type == INTF_TYPE_SATA) {
        std::string shown =
            sataStrings(ctx) ? rawBytes(sata().firmwareRevision, sizeof(AtaIdentityTexts::firmwareRevision))
                             : revision;
        a["Firmware Revision"] = text(shown.empty() ? "NA" : shown);
    } else if (type == INTF_TYPE_SAS) {
        // Zeroed, so an empty first byte can stand for "no release number" and print "NA".
        // Otherwise exactly 8 bytes are taken, without relying on a terminator.
        char release[32] = {};
        int inq = getSASDriveInqInfo(release);
        a["Firmware Revision"] = text(revision);
        a["Firmware Release Number"] =
            text(inq == 0 && release[0] ? rawBytes(reinterpret_cast<const uint8_t*>(release), 8) : "NA");
    } else if (type == INTF_TYPE_NVME) {
        a["Firmware Revision"] =
            text(identify ? printableBytes(nvme.firmwareRevision, sizeof nvme.firmwareRevision) : revision);
    }

    a["Raw size"] = text(sizeText(info.rawSize, info.blockSize));
    a["Coerced size"] = text(sizeText(info.coercedSize, info.blockSize));
    a["Non Coerced size"] = text(sizeText(info.nonCoercedSize, info.blockSize));
    a["Device Speed"] = text(speedWord(info.pdSpeed));
    a["Link Speed"] = text(speedWord(info.linkSpeed));
    if (type == INTF_TYPE_SATA)
        a["NCQ setting"] = text(ctx.test(&Adapter::isNCQSupported) ? enabled(info.properties & 0x20) : "N/A");
    a["Write Cache"] = text(ctx.test(&Adapter::isWCESupported) ? enabled(info.properties & 0x40) : "N/A");
    a["Logical Sector Size"] = text(formatSectorSize(info.blockSize));
    // The physical size is the logical one shifted left by the exponent: 512 with exponent 3 gives
    // 4096, and exponent 0 leaves both equal. A block size of 0 counts as 512. The mask limits the
    // shift to 31, and the 64-bit type leaves room for the result.
    uint64_t physical = uint64_t{info.blockSize ? info.blockSize : 512u}
                        << (info.emulatedBlockSizeExp & 0x1F);
    a["Physical Sector Size"] = text(formatSectorBytes(physical));

    // The connector text rebuilds the list, so the entry is kept as a copy.
    ExtEnclList* list = ExtEnclList::getInstance(controller);
    // Searches the complete enclosures for the one with the drive's enclosure id and stops at the
    // first match. If the list can't be loaded or nothing matches, hasEnclosure stays false, which
    // both the rows below and fillDetailPolicies() rely on.
    ctx.hasEnclosure = false;
    if (list && list->load(controller) == 0)
        for (uint8_t i = 0; i < list->getCompleteCount(); ++i) {
            uint16_t id = 0;
            ExtEnclEntry* entry = nullptr;
            // The order of the tests matters: id is compared only after its call succeeded, and
            // entry is copied only when the second call succeeded and gave a pointer.
            if (list->getCompleteEnclDeviceId(i, &id) == 0 && id == info.enclDeviceId &&
                list->getCompleteEncl(i, &entry) == 0 && entry) {
                ctx.enclosureEntry = *entry;
                ctx.hasEnclosure = true;
                break;
            }
        }
    char connector[80] = {};
    getPDConnectorName(connector, sizeof connector);
    // The entry means something only when hasEnclosure is true, so each condition below tests that
    // flag before it looks at type or subType.
    const ExtEnclEntry& e = ctx.enclosureEntry;
    if (ctx.hasEnclosure && e.subType == kSubTypeIom)
        a["IOM Port number"] = text(connector);
    // A slotted enclosure gets no connector row, and an IOM has its own row above. With no
    // enclosure found, the name is shown unless the ctrlMode3 setting is on.
    if ((ctx.hasEnclosure && e.subType != kSubTypeSlotted && e.subType != kSubTypeIom) ||
        (!ctx.hasEnclosure && !oem))
        a["Connector Name"] = text(connector);
    // Independent of the rows above, so the same connector text can appear twice: an enclosure of
    // type 4 with subtype 0 gives both "Connector Name" and "Port Number".
    if (ctx.hasEnclosure && (e.type == kTypeWithBox || oem)) {
        a["Port Number"] = text(connector);
        uint16_t box = 0;
        getAssociatedDeviceId(&box);
        a["Box"] = json::Signed(box);
    }

    if (type == INTF_TYPE_NVME && ctx.test(&Adapter::isNvmeWidthsSupported)) {
        // The width code is in the low four bits: 0x24 gives code 4, which getNVMeMaxWidth() turns
        // into the number shown. Code 0 prints "Unknown".
        uint8_t width = info.nvmeMaxWidth & 0x0F;
        a["Max lane width"] = text(width ? std::to_string(getNVMeMaxWidth(width)) : "Unknown");
    }
}
