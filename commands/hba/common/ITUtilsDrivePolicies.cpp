// The second half of an HBA drive's detailed report: the Policies/Settings
// section with its ports, and the report of a tape drive.
#include <cstdio>
#include <string>

#include "commands/hba/common/DriveDetail.h"
#include "mfi/PdDetailText.h"
#include "records/mfi/ZrCtrlInfoFields.h"

namespace drive_detail {

namespace {

constexpr uint8_t kSubTypeChassisSlot = 2;
constexpr uint16_t kSecurityInfoValid = 1u << 10;
constexpr uint8_t kPathBrokenBits = 0x0F;
constexpr uint8_t kFirstPcieSpeed = 0x80;
constexpr uint8_t kLastPcieSpeed = 0x83;

bool bit(unsigned value, unsigned n) { return (value >> n & 1) != 0; }

json::String text(const std::string& value) { return json::String(value); }

std::string hex(uint64_t value)
{
    char out[24];
    std::snprintf(out, sizeof out, "0x%llx", static_cast<unsigned long long>(value));
    return out;
}

void append(std::string& out, const char* format, int value)
{
    char piece[16];
    std::snprintf(piece, sizeof piece, format, value);
    out += piece;
}

std::string connectedPorts(const Context& ctx)
{
    const _ZR_PD_INFO& pd = *ctx.pd;
    std::string out;
    auto perPath = [&](int path0, int path1) {
        if (pd.pathSasAddr[0])
            append(out, "%d(path0) ", path0);
        if (pd.pathSasAddr[1])
            append(out, "%d(path1) ", path1);
    };
    if (testFlag(ctx.ctrlInfo, zr_ctrl_info::morePorts))
        perPath(pd.connectedPortNumber[ZR_PD_PATH_0], pd.connectedPortNumber[ZR_PD_PATH_1]);
    else if (testFlag(ctx.ctrlInfo, zr_ctrl_info::moreThan8Phys))
        perPath(pd.connectedPortBitmap & 0x0F, pd.connectedPortBitmap >> 4);
    else
        for (int b = 0; b < 8; ++b)
            if (bit(pd.connectedPortBitmap, b))
                append(out, "%d ", b);
    return out;
}

json::Array portInformation(const _ZR_PD_INFO& pd)
{
    json::Array ports;
    const uint8_t broken = pd.pathFlags & kPathBrokenBits;
    for (unsigned p = 0; p < 2 && p < pd.pathCount; ++p) {
        json::Object port;
        port["Port"] = json::Signed(p);
        uint8_t speed = pd.linkSpeed;
        if (bit(broken, p)) {
            port["Status"] = text("Passive");
            speed = pd.linkSpeedOther;
        } else {
            port["Status"] = text("Active");
            if (p == 1 && broken == 0)
                speed = pd.linkSpeedOther;
        }
        const bool pcie = speed >= kFirstPcieSpeed && speed <= kLastPcieSpeed;
        port[pcie ? "Link Speed" : "Linkspeed"] = text(speedWord(speed));
        port["SAS address"] = text(hex(pd.pathSasAddr[p]));
        ports.Insert(port);
    }
    return ports;
}

}  // namespace

json::Object policies(const Context& ctx)
{
    const _ZR_PD_INFO& pd = *ctx.pd;
    json::Object p;
    // Without position support the row says so whatever the list holds.
    std::string position = "Unavailable";
    const char* positionKey = "Enclosure position";
    if (ctx.posSupported) {
        position = ctx.enclosure ? std::to_string(ctx.enclosure->position) : "-";
        if (ctx.enclosure && ctx.enclosure->subType == kSubTypeChassisSlot)
            positionKey = "Chassis slot ID";
    }
    p[positionKey] = text(position);
    p["Connected Port Number"] = text(connectedPorts(ctx));
    p["Sequence Number"] = json::Signed(pd.seqNum);
    p["Commissioned Spare"] = text(yesNo(bit(pd.properties, 7)));
    p["Emergency Spare"] = text(yesNo(bit(pd.properties2, 0)));
    p["Last Predictive Failure Event Sequence Number"] = text("N/A");
    p["Successful diagnostics completion on"] = text(diagnosticsTimeText(pd.diagCompletionTime));
    if (testFlag(ctx.ctrlInfo, zr_ctrl_info::securitySupported) && (pd.security & kSecurityInfoValid)) {
        p["FDE Type"] = text(fdeTypeText(pd.security));
        p["SED Capable"] = text(yesNo(bit(pd.security, 0)));
        p["SED Enabled"] = text(yesNo(bit(pd.security, 1)));
        p["Locked"] = text(yesNo(bit(pd.security, 3)));
    } else {
        p["SED Capable"] = text("N/A");
        p["SED Enabled"] = text("N/A");
        p["Secured"] = text("N/A");
        p["Needs EKM Attention"] = text("N/A");
    }
    p["PI Eligible"] = text("N/A");
    p["Certified"] = text("N/A");
    p["Wide Port Capable"] = text("N/A");
    p["Multipath"] = text(yesNo(pd.pathSasAddr[0] != 0 && pd.pathSasAddr[1] != 0));
    p["Port Information"] = portInformation(pd);
    return p;
}

void tapeReport(const Context& ctx, json::Object& out)
{
    const _ZR_PD_INFO& pd = *ctx.pd;
    const ScsiInquiryData inquiry = zrPdInquiry(pd);
    json::Object tape;
    tape["Device Id"] = json::Signed(pd.deviceId);
    tape["Slot No"] = json::Signed(pd.slotNumber);
    tape["SCSI Device Type"] = text("Tape");
    tape["SAS address"] = text(hex(pd.pathSasAddr[0]));
    tape["Interface Type"] = text(pd.intfTypeEx == INTF_TYPE_AHCI ? "AHCI" : interfaceWord(pd.intfTypeEx));
    tape["Link Speed"] = text(sasSpeedWord(pd.linkSpeed));
    tape["Manufacturer Id"] =
        text(storedDeviceText(inquiry.vendorIdentification, sizeof inquiry.vendorIdentification));
    tape["Model Number"] =
        text(storedDeviceText(inquiry.productIdentification, sizeof inquiry.productIdentification));
    tape["SN"] = text(serialNumber(ctx));
    tape["Firmware Revision"] =
        text(appendedDeviceText(inquiry.productRevisionLevel, sizeof inquiry.productRevisionLevel));
    const char* state = pd.fwState == ZR_PD_STATE_UNCONFIGURED_GOOD  ? "UGood"
                        : pd.fwState == ZR_PD_STATE_UNCONFIGURED_BAD ? "UBad"
                        : pd.fwState == ZR_PD_STATE_SYSTEM           ? "JBOD"
                                                                     : "-";
    tape["State"] = text(state);
    addInquiryData(ctx, tape);
    out[ctx.key("Tape Drive ", "")] = std::move(tape);
}

}  // namespace drive_detail
