// The Policies/Settings section of a drive's detail: its place in the
// configuration and the enclosure, spare roles, diagnostics, security,
// protection information, unmap, paths and the SAS-SATA bridge.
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
#include "records/scsi/ScsiData.h"

namespace {

constexpr uint8_t kSubTypeSlotted = 2;
// The buffer has exactly the size of the log page record, so reading that record from it stays
// within bounds.
constexpr size_t kBridgeVersionSize = sizeof(ScsiBridgeVersionLogPage);

json::String text(const std::string& value) { return json::String(value); }

// The shift is done before the mask: bit(0xA0, 5) shifts 0xA0 to 5, whose lowest bit is 1, and
// gives true.
bool bit(unsigned value, int n) { return (value >> n & 1) != 0; }

// The format has to hold exactly one int conversion such as %d, since value is the only argument
// passed to it.
void append(std::string& out, const char* format, int value)
{
    char item[32];
    std::snprintf(item, sizeof item, format, value);
    out += item;
}

}  // namespace

// Asks how many phys the controller has, largest class first, because that decides where the port
// numbers are stored and how they are packed. An empty text with present still true means that no
// port is connected or the path addresses couldn't be read; present turns false only when the
// question about more than 8 phys fails.
std::string PdDataMfi::connectedPortText(PdDetailContext& ctx, bool* present)
{
    const _ZR_PD_INFO& info = *pdInfo;
    std::string out;
    uint64_t* addresses = nullptr;
    *present = true;
    // Starts at 0 and the result of the question isn't checked, so if no answer is written, the
    // code goes on to the 8 phy question.
    uint8_t more16 = 0;
    ctx.ask(&Adapter::moreThan16Phys, &more16);
    if (more16) {
        if (getPathInfoSasAddr(&addresses) == 0 && addresses) {
            if (addresses[0])
                append(out, "%d(path0) ", info.connectedPortNumber[ZR_PD_PATH_0]);
            if (addresses[1])
                append(out, "%d(path1) ", info.connectedPortNumber[ZR_PD_PATH_1]);
        }
        return out;
    }
    uint8_t more8 = 0;
    if (ctx.ask(&Adapter::moreThan8Phys, &more8) != 0) {
        *present = false;
        return out;
    }
    // Here the bitmap byte holds two port numbers of four bits each, the low half for path 0. With
    // both addresses set, 0x52 prints "2(path0) 5(path1) ". A path with address 0 is left out.
    if (more8) {
        if (getPathInfoSasAddr(&addresses) == 0 && addresses) {
            if (addresses[0])
                append(out, "%d(path0) ", info.connectedPortBitmap & 0x0F);
            if (addresses[1])
                append(out, "%d(path1) ", info.connectedPortBitmap >> 4);
        }
        return out;
    }
    // On the smaller controllers the same byte has one bit per port: 0x05 prints "0 2 ".
    for (int i = 0; i < 8; ++i)
        if (bit(info.connectedPortBitmap, i))
            append(out, "%d ", i);
    return out;
}

// Relies on fillDetailAttributes() having run on the same ctx, since the enclosure position and
// its row name come from the entry found there.
void PdDataMfi::fillDetailPolicies(PdDetailContext& ctx, json::Object& p)
{
    const _ZR_PD_INFO& info = *pdInfo;
    bool oem = commandSettings().ctrlMode3;
    char line[128];

    // layoutValid starts at 1, so span and row are printed unless the call says otherwise, as in
    // "DriveGroup:0, Span:1, Row:2". With another value only the group is shown, and when the call
    // fails there is no position row.
    uint8_t group = 0, span = 0, row = 0, layoutValid = 1;
    if (getPdConfigInfo(&group, &span, &row, &layoutValid) == 0) {
        if (layoutValid == 1)
            std::snprintf(line, sizeof line, "DriveGroup:%d, Span:%d, Row:%d", group, span, row);
        else
            std::snprintf(line, sizeof line, "DriveGroup:%d ", group);
        p["Drive position"] = text(line);
    }

    uint8_t enumerated = 0;
    ctx.ask(&Adapter::isEnclEnumSupported, &enumerated);
    // Three results are possible: "Unavailable" when the controller doesn't report enclosure
    // enumeration, an empty text when it does but no enclosure was found, and otherwise the
    // position number.
    std::string position = "Unavailable";
    if (enumerated == 1)
        position = ctx.hasEnclosure ? std::to_string(ctx.enclosureEntry.position) : "";
    bool slotted = ctx.hasEnclosure && ctx.enclosureEntry.subType == kSubTypeSlotted;
    p[slotted ? "Chassis slot ID" : "Enclosure position"] = text(position);

    bool portRow = false;
    std::string ports = connectedPortText(ctx, &portRow);
    // Tests the flag and not the text, so a drive with no connected port still gets its row, with
    // an empty value.
    if (portRow)
        p["Connected Port Number"] = text(ports);

    p["Sequence Number"] = json::Signed(info.seqNum);
    p["Commissioned Spare"] = text(yesNo(bit(info.properties, 7)));
    p["Emergency Spare"] = text(yesNo(bit(info.properties2, 0)));
    p["Last Predictive Failure Event Sequence Number"] = json::Signed(info.lastPredFailEventSeqnum);
    p["Successful diagnostics completion on"] = text(diagnosticsTimeText(info.diagCompletionTime));
    p["FDE Type"] = text(fdeTypeText(info.security));
    p["SED Capable"] = text(yesNo(bit(info.security, 0)));
    p["SED Enabled"] = text(yesNo(bit(info.security, 1)));
    p["Secured"] = text(yesNo(bit(info.security, 2)));
    p["Cryptographic Erase Capable"] = text(yesNo(bit(info.eraseCaps, 0)));
    p["Sanitize Support"] = text(sanitizeText(info.eraseCaps));
    p["Locked"] = text(yesNo(bit(info.security, 3)));
    p["Needs EKM Attention"] = text(yesNo(bit(info.security, 5)));
    p[oem ? "Data Integrity Eligible" : "PI Eligible"] = text(yesNo(bit(info.properties, 4)));
    p["Drive is formatted for PI"] = text(yesNo(bit(info.properties, 3)));
    // The value's JSON type changes with the case: a number for types 1 to 7, the text "No PI" for
    // 0.
    if (uint8_t piType = info.properties & 0x07)
        p["PI type"] = json::Signed(piType);
    else
        p["PI type"] = text("No PI");
    p["Number of bytes of user data in LBA"] = text(formatSectorSize(info.blockSize));
    p["Certified"] = text(info.certified != 0 ? "No" : "Yes");
    p["Wide Port Capable"] = text(yesNo(bit(info.pathFlags, 7)));

    uint8_t unmapVds = 0;
    // Both unmap rows are left out when the question fails or the answer is 0. The row for LDs
    // needs a second answer from the controller before the drive's own bit counts; without it the
    // row says "NA".
    if (ctx.ask(&Adapter::isUnmapVDSupported, &unmapVds) == 0 && unmapVds) {
        p["Unmap capable"] = text(yesNo(bit(info.properties2, 5)));
        uint8_t unmap = 0;
        int rc = ctx.ask(&Adapter::getScsiUnmap, &unmap);
        debugLog(3, "PdDataMfi::PdInfoDetail getScsiUnmap failed with retVal=%d", rc);
        p["Unmap capable for LDs"] = text(rc == 0 && unmap ? yesNo(bit(info.eraseCaps, 6)) : "NA");
    }
    // Looks at the two addresses alone, not at pathCount, which limits the port list below.
    p["Multipath"] = text(yesNo(info.pathSasAddr[0] != 0 && info.pathSasAddr[1] != 0));

    json::Array paths;
    uint8_t code = zrPdInterface(info);
    // The record is read for two paths at most, so a larger pathCount is cut to 2, and a count of
    // 0 leaves an empty list.
    for (uint8_t i = 0; i < 2 && i < info.pathCount; ++i) {
        // A port is passive when its own bit says so.
        bool passive = bit(info.pathFlags, i);
        // linkSpeed is used only for path 0 while it is active. Path 1, and path 0 when passive,
        // take linkSpeedOther.
        uint8_t speed = passive || i == 1 ? info.linkSpeedOther : info.linkSpeed;
        uint64_t address = info.pathSasAddr[i];
        // A path without an address is dropped only in this mode; otherwise it is listed as 0x0.
        // The port number stays the path index, so if path 0 is dropped the list starts with port
        // 1.
        if (address == 0 && oem)
            continue;
        json::Object port;
        port["Port"] = json::Signed(i);
        port["Status"] = text(passive ? "Passive" : "Active");
        port["Linkspeed"] = text(speedWord(speed));
        std::snprintf(line, sizeof line, "0x%llx", static_cast<unsigned long long>(address));
        port[code == INTF_TYPE_NVME ? "WWID" : "SAS address"] = text(line);
        paths.Insert(port);
    }
    p["Port Information"] = paths;

    // All that follows concerns the bridge, so rows meant for every drive have to go above this
    // return.
    if (info.satBridgeExists == 0)
        return;
    // The bridge fields are passed with their lengths of 8, 8 and 4 bytes, so they need no
    // terminator.
    p["SasSataBridge Vendor"] = text(printableBytes(reinterpret_cast<const uint8_t*>(info.bridgeVendor), 8));
    p["SasSataBridge Product Id"] =
        text(printableBytes(reinterpret_cast<const uint8_t*>(info.bridgeProductId), 8));
    p["SasSataBridge Product Revision Level"] =
        text(printableBytes(reinterpret_cast<const uint8_t*>(info.bridgeRevision), 4));
    // Zeroed first, so bytes the answer leaves out never print.
    uint8_t version[kBridgeVersionSize] = {};
    // If the version page can't be read, just the three version rows are missing; the vendor,
    // product and revision rows come from the drive record and stay.
    if (getSasSataBridgeVersion(version, info.deviceId) == 0) {
        const auto page = recordAt<ScsiBridgeVersionLogPage>(version);
        p["SasSataBridge FW Version"] = text(rawBytes(page.firmwareVersion, sizeof page.firmwareVersion));
        p["SasSataBridge BTLDR Version"] =
            text(rawBytes(page.bootLoaderVersion, sizeof page.bootLoaderVersion));
        p["SasSataBridge CFG Version"] =
            text(rawBytes(page.configurationVersion, sizeof page.configurationVersion));
    }
}
