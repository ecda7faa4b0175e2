// Diagnostic and identity reads of a drive or its enclosure: the temperature
// page, PHY error counters and their reset, ATA IDENTIFY and the strings cut
// from it, the bridge version page, an expander's PHY error log and
// diagnostic page, and the OEM platform's identity checks.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/DebugLog.h"
#include "mfi/OemIdentity.h"
#include "mfi/PdDataMfi.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/AtaData.h"
#include "records/scsi/OemVpdPages.h"
#include "records/scsi/SmpFrames.h"
#include "transport/Controller.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/SMPMfiDpParams.h"

namespace {

constexpr uint32_t kCounterPageSize = 512;
constexpr uint32_t kMfiCmdSmp = 7;
constexpr uint32_t kIdentifySize = 512;
constexpr uint32_t kBridgePageSize = 158;

// The OEM's SATA drives carry their name in the model number's last six
// characters (its last four a shorter form) and their FRU code in its
// characters from 20.
constexpr size_t kOemNameAt = 34;
constexpr size_t kOemNameLength = 6;
constexpr size_t kOemShortNameLength = 4;
constexpr size_t kOemFruAt = 20;
constexpr size_t kOemFruLength = 8;

// Trailing blanks go, keeping at least the first character; then leading.
std::string trimmed(const uint8_t* text, size_t n)
{
    std::string s(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), n));
    while (s.size() > 1 && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    return s.substr(start);
}

}  // namespace

int PdDataMfi::getPdTemparatureData(uint8_t* buffer)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getPdTemparatureData) ", pdInfo->deviceId);
    return sendScsi(PdRequest::LogTemperature, pdInfo->deviceId, buffer);
}

int PdDataMfi::getEnclExpanderData(uint8_t* buffer, uint8_t target)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getEnclExpanderData) ", pdInfo->deviceId);
    return sendScsi(PdRequest::ReceiveDiagExpander, target, buffer);
}

int PdDataMfi::getSATAIdentifyData(uint8_t* buffer)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getSATAIdentifyData) ", pdInfo->deviceId);
    if (!getMfiDataProvider(255))
        return -1;
    return sendScsi(PdRequest::AtaIdentify, pdInfo->deviceId, buffer);
}

int PdDataMfi::getSATAPDRevision(uint8_t* out, uint8_t* length)
{
    uint8_t identify[kIdentifySize] = {};
    int rc = getSATAIdentifyData(identify);
    if (rc != 0)
        return rc;
    putRecord(out, ataIdentityTexts(recordAt<AtaIdentifyData>(identify)));
    *length = sizeof(AtaIdentityTexts);
    return 0;
}

// The status keeps a failure visible in its 8 bits.
int PdDataMfi::getSasSataBridgeVersion(uint8_t* buffer, uint16_t target)
{
    debugLog(3, "Drive deviceID=%d (PdDataMfi::getSasSataBridgeVersion) ", target);
    std::memset(buffer, 0, kBridgePageSize);
    uint8_t sense[32] = {};
    int rc = sendScsi(pdRequestForm(PdRequest::LogBridgeVersion), target, buffer, 0, sense);
    if (rc != 0 && (rc & 0xFF) == 0)
        return 0xFF;
    return rc & 0xFF;
}

int PdDataMfi::getDrvErrCounters(uint8_t** counters)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getDrvErrCounters) ", pdInfo->deviceId);
    uint8_t intf = zrPdInterface(*pdInfo);
    if (intf == INTF_TYPE_NVME)
        return -1;
    auto* page = new uint8_t[kCounterPageSize]();
    if (intf == INTF_TYPE_SATA) {
        if (sendScsi(PdRequest::AtaReadPhyEvents, pdInfo->deviceId, page) != 0) {
            delete[] page;
            return -1;
        }
    } else if ((rc = sendScsi(PdRequest::LogPortCounters, pdInfo->deviceId, page)) != 0) {
        delete[] page;
        return rc;
    }
    *counters = page;
    return 0;
}

int PdDataMfi::resetDrvErrCounters()
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::resetDrvErrCounters) ", pdInfo->deviceId);
    uint8_t intf = zrPdInterface(*pdInfo);
    if (intf == INTF_TYPE_NVME)
        return -1;
    uint8_t page[kCounterPageSize] = {};
    if (intf == INTF_TYPE_SATA)
        return sendScsi(PdRequest::AtaReadPhyEventsReset, pdInfo->deviceId, page);
    return sendScsi(PdRequest::LogSelectReset, pdInfo->deviceId, page);
}

int PdDataMfi::getPhyEnclErrorCounters(uint64_t sasAddress, uint8_t phy, uint8_t** response, uint8_t port,
                                       uint8_t portFlag)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getPhyEnclErrorCounters) ", pdInfo->deviceId);
    if (!controller)
        return -1;
    SmpPhyRequest request{};
    request.header = {SMP_FRAME_TYPE_REQUEST, SMP_REPORT_PHY_ERROR_LOG, 0, 0};
    request.phyIdentifier = phy;
    auto* answer = new uint8_t[SMP_RESPONSE_BUFFER_SIZE]();
    SMPMfiDpParams params(kMfiCmdSmp, sasAddress, 3, &request, answer, sizeof request,
                          SMP_RESPONSE_BUFFER_SIZE, SMP_REPORT_PHY_ERROR_LOG, SMP_FRAME_TYPE_REQUEST, 0, 0, 0,
                          port, portFlag);
    rc = controller->execute(&params);
    // The caller owns the response whatever the status.
    *response = answer;
    return rc;
}

int PdDataMfi::checkifVESTRAdrive(uint8_t* isOem, uint8_t* fru)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(3, "Drive deviceID=%d (PdDataMfi::checkifVESTRAdrive) ", pdInfo->deviceId);
    *isOem = 0;
    const OemIdentity& oem = kOemIdentity;
    if (zrPdInterface(*pdInfo) == INTF_TYPE_SATA && pdInfo->satBridgeExists == 0) {
        uint8_t identify[kIdentifySize] = {};
        rc = getSATAIdentifyData(identify);
        if (rc != 0)
            return rc;
        const AtaIdentityTexts texts = ataIdentityTexts(recordAt<AtaIdentifyData>(identify));
        const uint8_t* name = texts.modelNumber + kOemNameAt;
        std::string six = trimmed(name, kOemNameLength);
        std::string four = trimmed(name + kOemNameLength - kOemShortNameLength, kOemShortNameLength);
        debugLog(3, "SATA Drive  driveName=%s dribeName1=%s", six.c_str(), four.c_str());
        for (const std::string& n : {six, four})
            if (n == oem.driveName || n == oem.driveShortNames[0] || n == oem.driveShortNames[1]) {
                *isOem = 1;
                std::memcpy(fru, texts.modelNumber + kOemFruAt, kOemFruLength);
                debugLog(3, "got SATA Drive  fruData");
                break;
            }
        return 0;
    }
    if (!getMfiDataProvider(255))
        return -1;
    uint8_t inquiry[256] = {};
    rc = sendScsi(PdRequest::InquiryStandard, pdInfo->deviceId, inquiry);
    if (rc != 0)
        return rc;
    const auto identity = recordAt<ScsiInquiryData>(inquiry);
    std::string vendor = trimmed(identity.vendorIdentification, sizeof identity.vendorIdentification);
    debugLog(3, "SAS Drive  driveName=%s", vendor.c_str());
    if (vendor == oem.driveVendors[0] || vendor == oem.driveVendors[1] || vendor == oem.driveName ||
        vendor == oem.driveShortNames[0]) {
        *isOem = 1;
        const auto data = recordAt<ScsiInquiryFruData>(inquiry);
        std::memcpy(fru, data.fru, sizeof data.fru);
        debugLog(3, "got SAS Drive fruInfo");
    }
    return 0;
}

int PdDataMfi::checkifVESTRAEnclosure(uint8_t* isOem, uint8_t* a, uint8_t* b3, uint8_t* b, uint8_t* b6,
                                      uint32_t* w)
{
    *isOem = 0;
    if (getZrPdInfo() != 0 || !getMfiDataProvider(255))
        return -1;
    debugLog(3, "Encl deviceID=%d (PdDataMfi::checkifVESTRAEnclosure) ", pdInfo->deviceId);
    uint8_t inquiry[256] = {};
    int rc = sendScsi(PdRequest::InquiryStandard, pdInfo->deviceId, inquiry);
    if (rc != 0) {
        debugLog(3, "Failed in first Inquiry commnad with retcode=%d", rc);
        return rc;
    }
    const auto identity = recordAt<ScsiInquiryData>(inquiry);
    std::string vendor = trimmed(identity.vendorIdentification, sizeof identity.vendorIdentification);
    std::string product = trimmed(identity.productIdentification, sizeof identity.productIdentification);
    debugLog(3, "    VendorId is %s and Product Id is %s\n", vendor.c_str(), product.c_str());
    *w = 0;
    const OemIdentity& oem = kOemIdentity;
    if (vendor == oem.enclosureVendor &&
        (product == oem.enclosureModels[0] || product == oem.enclosureModels[1])) {
        std::memcpy(a, identity.vendorSpecific, 8);
        uint8_t page[256] = {};
        rc = sendScsi(PdRequest::VpdOemEnclosure01, pdInfo->deviceId, page);
        if (rc != 0) {
            debugLog(3, "Failed in second Inquiry commnad with retcode=%d", rc);
            return rc;
        }
        *isOem = 1;
        const auto first = recordAt<OemEnclosureVpdPage01>(page);
        std::memcpy(b3, first.b3, sizeof first.b3);
        std::memcpy(b, first.b, sizeof first.b);
        std::memcpy(b6, first.b6, sizeof first.b6);
        std::memset(page, 0, sizeof page);
        rc = sendScsi(PdRequest::VpdOemEnclosureC3, pdInfo->deviceId, page);
        if (rc != 0) {
            debugLog(3, "Failed in third Inquiry commnad with retcode=%d", rc);
            return rc;
        }
        *w = recordAt<OemEnclosureVpdPageC3>(page).w;
        return 0;
    }
    debugLog(3, "VendorID and Product ID didnt match");
    if (!isDrivePageSupported(0x80))
        return -1;
    uint8_t page[256] = {};
    rc = sendScsi(PdRequest::VpdSerialEnclosure, pdInfo->deviceId, page);
    if (rc == 0) {
        // The request returns at most 28 bytes, whatever the length says;
        // only the length's low byte counts.
        const auto header = recordAt<ScsiVpdPageHeader>(page);
        size_t n = std::min<size_t>(header.pageLength.get() & 0xFF, kEnclosureSerialSize - 1);
        std::memcpy(a, page + sizeof header, n);
        a[n] = '\0';
    }
    return rc;
}
