// The drive carrier's failure record and its four output sections.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "json/Json.h"
#include "mfi/DcmdRequest.h"
#include "mfi/PdDataMfi.h"

namespace {

// Numbers of the record show in hexadecimal in text output.
json::Signed number(unsigned long value) { return json::Signed(static_cast<long>(value), json::kSignedHex); }

// Text of a field: up to its first NUL, "N/A" when empty.
json::String fixedText(const char* field, size_t width)
{
    std::string text = printableText(field, width);
    return json::String(text.empty() ? "N/A" : text);
}

// The bytes each in the format, the separator between them.
std::string joined(const uint8_t* bytes, size_t count, const char* format, const char* separator)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Eight bytes are enough for the formats used here: the longest result is three
        // characters, as in "255", plus the NUL.
        char one[8];
        std::snprintf(one, sizeof one, format, bytes[i]);
        text += (i ? separator : "") + std::string(one);
    }
    return text;
}

std::string dottedVersion(const uint8_t* v) { return joined(v, 4, "%x", "."); }

// Two digits for each byte and no separator, so the text is always 16 digits long and keeps
// leading zeros.
std::string sasAddress(const uint8_t* a) { return joined(a, 8, "%02X", ""); }

// Five decimal values without padding: 12, 5, 0, 7, 30 give "12:5:0:7:30".
std::string failureTime(const uint8_t* t) { return joined(t, 5, "%d", ":"); }

// The four bytes are copied out, which needs no alignment of the source, and are taken in the byte
// order of the host. On a little-endian host 10 27 00 00 gives "0x2710".
std::string powerOnMinutes(const uint8_t* bytes)
{
    uint32_t minutes = 0;
    std::memcpy(&minutes, bytes, sizeof minutes);
    char text[50];
    std::snprintf(text, sizeof text, "0x%X", minutes);
    return text;
}

// The serial number may run on past its own field, at most 49 characters.
constexpr size_t kSerialMax = 49;
// Stops the build if the record's layout changes so that 49 characters from the serial number
// would reach beyond the record's end.
static_assert(offsetof(ZR_PD_CARRIER_DATA, serialNumber) + kSerialMax <= sizeof(ZR_PD_CARRIER_DATA));

}  // namespace

// Reads the record once and keeps it: later calls return 0 without a command until carrierData is
// reset. The answer goes into a local record that is handed over only on success, so after a
// failure carrierData stays empty and the next call asks again.
int PdDataMfi::getZrPdCarrierData()
{
    if (!pdId)
        return -1;
    if (carrierData)
        return 0;
    auto record = std::make_unique<ZR_PD_CARRIER_DATA>();
    std::memset(record.get(), 0, sizeof *record);
    int rc = sendDcmd(controller, ZR_DCMD_PD_GET_CARRIER_DATA, DcmdMailbox().set16(0, pdId->getDeviceId()),
                      record.get(), sizeof *record);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getZrPdCarrierData) retCode=%d", pdId->getDeviceId(), rc);
    if (rc == 0)
        carrierData = std::move(record);
    return rc;
}

// The record is read before the first section is built, so on failure out is unchanged. The reset
// drops the record held until now; pointers into it do not survive this call.
int PdDataMfi::PdSensingSledInfo(json::Object& out)
{
    // Read afresh on every call.
    carrierData.reset();
    int rc = getZrPdCarrierData();
    if (rc != 0)
        return rc;
    const ZR_PD_CARRIER_DATA& r = *carrierData;
    // The serial number is read by its offset from the start of the record, not through its
    // member, because it may be longer than the member.
    const char* base = reinterpret_cast<const char*>(&r);

    json::Object basic;
    basic["Record Version"] = number(r.recordVersion);
    basic["Sensing Sled FW version"] = number(r.carrierFwVersion);
    out["Sensing Sled Basic Info:"] = basic;

    json::Object ctrl;
    ctrl["Ctrl Type"] = number(r.ctrlType);
    // One events value carries three flags, in bits 0, 1 and 2. A value of 5 shows failure 1,
    // predictive failure 0 and install 1.
    ctrl["Drive Failure"] = number(r.events & 1);
    ctrl["Drive Predictive Failure"] = number(r.events >> 1 & 1);
    ctrl["Drive Install"] = number(r.events >> 2 & 1);
    ctrl["Controller Firmware Version"] = json::String(dottedVersion(r.ctrlFwVersion));
    ctrl["NVDATA Version"] = json::String(dottedVersion(r.nvdataVersion));
    ctrl["PCI Revision ID"] = number(r.pciRevisionId);
    ctrl["PCI Subsystem ID"] = number(r.pciSubsystemId);
    ctrl["PCI Subsystem Vendor ID"] = number(r.pciSubsystemVendorId);
    ctrl["Board Name"] = fixedText(r.boardName, sizeof r.boardName);
    ctrl["Board Assembly"] = fixedText(r.boardAssembly, sizeof r.boardAssembly);
    ctrl["Board Trace Number"] = fixedText(r.boardTraceNumber, sizeof r.boardTraceNumber);
    ctrl["SASAddress"] = json::String(sasAddress(r.sasAddress));
    ctrl["Drive Failure Reason Code"] = number(r.failureReasonCode);
    ctrl["Device Discovery Status"] = number(r.discoveryStatus);
    out["Controller Info:"] = ctrl;

    json::Object enclosure;
    enclosure["Enclosure Info Type"] = number(r.enclosureInfoType);
    enclosure["BackPlane ID"] = number(r.backplaneId);
    out["Enclosure Info:"] = enclosure;

    json::Object target;
    target["Target Info Type"] = number(r.targetInfoType);
    target["Device Model Number"] = fixedText(r.modelNumber, sizeof r.modelNumber);
    target["Device Firmware Revision"] = fixedText(r.fwRevision, sizeof r.fwRevision);
    target["Device Serial Number"] = fixedText(base + offsetof(ZR_PD_CARRIER_DATA, serialNumber), kSerialMax);
    target["Controller Port Number"] = fixedText(r.ctrlPortNumber, sizeof r.ctrlPortNumber);
    target["Box Number"] = number(r.boxNumber);
    target["Bay Number"] = number(r.bayNumber);
    // This and the failure time are byte arrays in the record, so they are formatted as text here
    // instead of passing through number().
    target["Device Power On Minutes"] = json::String(powerOnMinutes(r.powerOnMinutes));
    target["Time of Device Failure"] = json::String(failureTime(r.failureTime));
    target["Smart Trip ASCQ"] = number(r.smartTripAscq);
    target["Check Condition ASC"] = number(r.asc);
    target["Check Condition SenseKey"] = number(r.senseKey);
    target["Check Condition ASCQ"] = number(r.ascq);
    out["Target Info:"] = target;
    return 0;
}
