// The detailed report of one drive: the drive's table row and legend, and
// the detail object with the State, Device attributes and Policies/Settings
// sections and the inquiry data; a tape drive's short form.
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/DebugLog.h"
#include "json/Json.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdDetailContext.h"
#include "mfi/PdDetailText.h"
#include "mfi/PdRequestTable.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/scsi/ScsiData.h"
#include "transport/ControllerId.h"
#include "transport/HostlinkMfiDp.h"

namespace {

constexpr uint8_t kTapeDevice = 1;
constexpr size_t kInquiryDump = 128;
constexpr size_t kInquiryAnswer = 256;
constexpr size_t kAtaIdentifySize = 512;

json::Signed number(long value) { return json::Signed(value); }
json::String text(const std::string& value) { return json::String(value); }

// Types 0 to 2 index the table, so 0 gives "SLC" and 2 gives "eMLC". Any other type gives a null
// pointer, which fillDetailState() takes as the sign to leave the flash row out.
const char* nandTypeText(uint8_t type)
{
    static const char* const kTypes[] = {"SLC", "cMLC", "eMLC"};
    return type < 3 ? kTypes[type] : nullptr;
}

}  // namespace

// Loads the drive record, then fills the sections one after another into local objects that are
// moved into the report. One PdDetailContext goes through all of them and carries what an earlier
// section found to the later ones. A nonzero return is the code of the failed record read, and out
// is then untouched.
int PdDataMfi::PdInfoDetail(json::Object& out)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    // Bound after the read has succeeded. The section methods use pdInfo in the same way and don't
    // load it themselves, so this method has to run the read before calling them.
    const _ZR_PD_INFO& info = *pdInfo;
    debugLog(3, "Drive deviceID=%d (PdDataMfi::PdInfoDetail) ", info.deviceId);
    PdDetailContext ctx;
    ctx.drive = this;
    ctx.controller = controllerId ? controllerId->getIndex() : 0;
    ctx.enclosure = info.enclDeviceId;
    ctx.slot = info.slotNumber;

    // A tape drive gets the one short object and returns here, without table row, legend or the
    // three sections.
    if (info.deviceType == kTapeDevice) {
        json::Object tape;
        fillTapeDetail(tape);
        out[ctx.title("Tape Drive ")] = std::move(tape);
        return 0;
    }

    json::Object detail;
    json::Object state;
    fillDetailState(ctx, state);
    detail[ctx.title("Drive ", " State")] = std::move(state);

    // The identity data has to be read before fillDetailAttributes(), which takes the NVMe serial,
    // model and firmware from it. The buffer is allocated zeroed, and when the read fails
    // identifyValid stays false and those rows fall back to the SCSI inquiry data.
    if (zrPdInterface(info) == INTF_TYPE_NVME) {
        ctx.identify.reset(new uint8_t[PdDetailContext::kIdentifySize]());
        ctx.identifyValid = getNVMeIdentityData(ctx.identify.get()) == 0;
    }
    json::Object attributes;
    // Has to run before fillDetailPolicies(): it looks up the drive's enclosure and leaves
    // hasEnclosure and enclosureEntry in ctx, from which the policies section takes the position
    // and the name of its row.
    fillDetailAttributes(ctx, attributes);
    detail[ctx.title("Drive ", " Device attributes")] = std::move(attributes);
    json::Object policies;
    fillDetailPolicies(ctx, policies);
    detail[ctx.title("Drive ", " Policies/Settings")] = std::move(policies);
    addInquiryData(detail);

    json::Object row;
    PdInfo(row);
    json::Array table;
    table.Insert(std::move(row));
    out[ctx.title("Drive ")] = std::move(table);
    out[json::kLegacyMessage] = json::String(getPdLegend());
    out[ctx.title("Drive ", " - Detailed Information")] = std::move(detail);
    return 0;
}

// Picks the source by interface. A SATA drive without a bridge is asked for its ATA identify data,
// any other drive, including SATA behind a bridge, for a standard SCSI inquiry. If the command
// fails, the inquiry bytes stored in the drive record are dumped instead. Without a provider the
// row is left out altogether.
void PdDataMfi::addInquiryData(json::Object& out)
{
    const _ZR_PD_INFO& info = *pdInfo;
    std::string dump;
    if (zrPdInterface(info) != INTF_TYPE_SATA || info.satBridgeExists != 0) {
        // Without the RAID provider there is nothing to ask.
        if (!getMfiDataProvider(255))
            return;
        // Zeroed, so bytes that a short answer doesn't fill show as zeros in the dump. Just the
        // first 128 of the 256 bytes are printed.
        uint8_t answer[kInquiryAnswer] = {};
        if (sendScsi(PdRequest::InquiryStandard, info.deviceId, answer) == 0)
            dump = hexDump(answer, kInquiryDump);
        else
            dump = hexDump(info.inquiryData, sizeof info.inquiryData);
    } else {
        uint8_t identify[kAtaIdentifySize] = {};
        if (getSATAIdentifyData(identify) == 0)
            dump = hexDump(identify, kInquiryDump);
        else
            dump = hexDump(info.inquiryData, sizeof info.inquiryData);
    }
    out["Inquiry Data"] = json::String(dump, json::kStringWrap);
}

void PdDataMfi::fillTapeDetail(json::Object& tape)
{
    const _ZR_PD_INFO& info = *pdInfo;
    const ScsiInquiryData inquiry = zrPdInquiry(info);
    char address[32];
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(info.pathSasAddr[0]));
    char serial[256] = {};
    getVPDPage80SNo(serial);
    std::string sn = serial;
    // Strips blanks at both ends: for "  AB12 " first is 2 and last is 5, so substr(2, 4) gives
    // "AB12". A text of nothing but blanks has no first position and must become empty before
    // substr() is reached, so that the inquiry field below can stand in for it.
    size_t first = sn.find_first_not_of(" \t\r\n");
    size_t last = sn.find_last_not_of(" \t\r\n");
    sn = first == std::string::npos ? std::string() : sn.substr(first, last - first + 1);
    if (sn.empty())
        sn = storedText(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific);

    tape["Device Id"] = number(info.deviceId);
    tape["Slot No"] = number(info.slotNumber);
    tape["SCSI Device Type"] = text("Tape");
    tape["SAS address"] = text(address);
    tape["Interface Type"] = text(interfaceWord(info.intfTypeEx));
    tape["Link Speed"] = text(sasSpeedWord(info.linkSpeed));
    tape["Manufacturer Id"] =
        text(storedText(inquiry.vendorIdentification, sizeof inquiry.vendorIdentification));
    tape["Model Number"] =
        text(storedText(inquiry.productIdentification, sizeof inquiry.productIdentification));
    tape["SN"] = text(sn);
    tape["Firmware Revision"] =
        text(rawBytes(inquiry.productRevisionLevel, sizeof inquiry.productRevisionLevel));
    // Just the two unconfigured states have a word here; a tape drive in any other state shows
    // "-".
    tape["State"] = text(info.fwState == ZR_PD_STATE_UNCONFIGURED_GOOD  ? "UGood"
                         : info.fwState == ZR_PD_STATE_UNCONFIGURED_BAD ? "UBad"
                                                                        : "-");
    addInquiryData(tape);
}

void PdDataMfi::fillDetailState(PdDetailContext& ctx, json::Object& s)
{
    const _ZR_PD_INFO& info = *pdInfo;
    s["Shield Counter"] = number(info.shieldCounter);
    s["Media Error Count"] = number(info.mediaErrorCount);
    s["Other Error Count"] = number(info.otherErrorCount);
    // Bit 0 tells whether the counter is to be shown, and the count itself sits in the bits above
    // it. A value of 11 (binary 1011) has the bit set and prints 11 >> 1 = 5; a value of 10 leaves
    // the row out.
    if (info.bbmErrorCount & 1)
        s["BBM Error Count"] = number(info.bbmErrorCount >> 1);

    // Set ahead of the first ask() and test() in the report. The later sections get the same ctx,
    // so the setting holds for their questions too.
    ctx.adapterWanted = true;

    uint8_t tempSupported = 0;
    ctx.ask(&Adapter::isPDTempSupported, &tempSupported);
    // 0xFF in the record counts as no reading. In that case, or when the controller doesn't report
    // temperature support, the value comes from the drive's own temperature log page.
    if (tempSupported == 1 && info.temperature != 0xFF) {
        s["Drive Temperature"] = text(temperatureText(info.temperature));
    } else {
        // The page starts zeroed and a temperature of 0 prints "N/A", so a page that was never
        // filled isn't shown as a real 0 degrees. The assertion keeps the record read below within
        // the buffer.
        uint8_t page[32] = {};
        getPdTemparatureData(page);
        static_assert(sizeof page >= sizeof(ScsiTemperatureLogPage));
        const uint8_t temperature = recordAt<ScsiTemperatureLogPage>(page).temperature.temperature;
        s["Drive Temperature"] = text(temperature != 0 ? temperatureText(temperature) : "N/A");
    }
    s["Predictive Failure Count"] = number(info.predFailCount);
    s["S.M.A.R.T alert flagged by drive"] = text(yesNo(info.predFailCount != 0));
    if (ctx.test(&Adapter::isCtrlSupportPDPendingDefectCount)) {
        debugLog(3, "Support Drive Unrecovered Medium Error Count=%d ", info.statsValid & 1);
        if (info.statsValid & 1)
            s["Unrecovered Medium Error Count"] = number(info.unrecoveredMediumErrorCount);
    }
    uint8_t lifeSupported = 0;
    ctx.ask(&Adapter::isPDLifeRemainingSupported, &lifeSupported);
    // Both the controller's answer and bit 7 of eraseCaps are needed for the two life rows. The
    // record holds the percentage used: 30 used prints 70 left, and values above 100 print 0
    // instead of going negative.
    if (lifeSupported != 0 && (info.eraseCaps & 0x80)) {
        s["Estimated Life Remaining in Percent"] =
            number(info.lifeUsedPct <= 100 ? 100 - info.lifeUsedPct : 0);
        s["Estimated Life Remaining in Days"] = number(info.lifeRemainingDays);
    }

    // The second call runs only when the first says yes, and dffInfo is read only after that call
    // has returned 0. Rows that don't depend on this record belong above this return, or they
    // vanish for drives without it.
    if (!isSMARTSupported() || getZrPdDFFInfo() != 0)
        return;
    const ZR_PD_DFF_INFO& dff = *dffInfo;
    s["Drive Temperature Warning Threshold"] = number(dff.tempWarnThreshold);
    s["Drive Temperature Error Threshold"] = number(dff.tempErrThreshold);
    s["SSD Life Left"] = text(lifeLeftText(dff.lifeLeft, dff.lifeLeftFraction));
    s["Life Curve Status"] = number(dff.lifeCurveStatus);
    s["SSD Life Left Warning Threshold"] = number(dff.lifeLeftWarnThreshold);
    s["ThermalIOThrottleStatus"] =
        text(dff.dffFlags & ZR_PD_DFF_THERMAL_THROTTLING ? "Active" : "Optimal, No IO Throttling ");
    // The same threshold is printed under one of two names, depending on the controller, so a
    // reader of the JSON has to look for both keys.
    if (ctx.test(&Adapter::isCtrlCalvexZephRaid))
        s["Calvex Life Left Error Threshold"] = number(dff.lifeLeftErrThreshold);
    else
        s["SSD Life Left Error Threshold"] = number(dff.lifeLeftErrThreshold);
    if (const char* flash = nandTypeText(dff.nandType))
        s["SSD Flash Type"] = text(flash);
    s["Flash Module In  Locked State"] = text(yesNo(dff.dffFlags & ZR_PD_DFF_FLASH_LOCKED));
}
