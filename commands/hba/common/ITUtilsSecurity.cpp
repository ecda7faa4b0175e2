// Platform security of the HBA request layer: the secure-boot state of the
// controller information, the extended manufacturing pages 49 to 52 and
// security page 0, and the certificate-slot requests.
#include <cstring>

#include "base/DebugLog.h"
#include "base/TpmAlgorithmNames.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/common/PlatformSecuritySection.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPlatformSecurity.h"

using namespace it_request;

namespace {

// Extended page types for PageRequest::set: pages 49 to 52 go out with 26, security page 0 with
// 31.
constexpr uint8_t kExtMfg = 26;
constexpr uint8_t kExtSecurity = 31;
// Direction of the data behind the descriptor: page reads use 2, exportCSR uses 3, and the two
// requests that only hand a record over use 1.
constexpr uint8_t kDirectionIn = 2;
constexpr uint8_t kDirectionBoth = 3;
constexpr uint8_t kDirectionOut = 1;

// One security page, its length known in advance: no header request.
int readSecurityPage(uint8_t kind, uint32_t ctrlId, const char* name, uint8_t action, uint8_t extType,
                     uint8_t number, uint16_t extLength, uint32_t buffer, uint32_t returned, uint32_t address,
                     uint8_t* out)
{
    debugLog(3, "Entering ITUtils::%s", name);
    // The request and the page share one zeroed buffer, so buffer must be the 31-byte head plus
    // the page. Page 49 asks for 47 bytes, which is 31 + 16.
    PageRequest request(buffer);
    // extLength counts 4-byte words, so it has to agree with the byte sizes: page 50 passes 44,
    // and 44 * 4 = 176 bytes returned in a buffer of 31 + 176 = 207. The plain length byte stays 0
    // because the type is kExtended.
    request.set(action, kExtended, extType, number, 0, extLength, 0, 0, address);
    debugLog(3, "ITUtils::%s Getting extended page length", name);
    int rc =
        sendDescriptor(kind, ctrlId, ZR_DCMD_CTRL_PSEC_PAGE, kDirectionIn, request.data(), request.size(), 0);
    // On failure out is left as the caller had it, so callers must look at the return code before
    // using the page.
    if (rc != 0) {
        debugLog(3, "ITUtils::%s retCode=%d", name, rc);
        return rc;
    }
    // A null out still sends the request and gives its status. The copy trusts returned to be no
    // more than buffer - 31; a larger value would read past the end of the request.
    if (out)
        std::memcpy(out, request.page(), returned);
    debugLog(3, "Exiting ITUtils::%s ret=%d", name, rc);
    return rc;
}

const char* yesNo(bool on) { return on ? "Yes" : "No"; }

}  // namespace

// Answers 1 or 0, not a status: a failed read of the controller information also gives 0, so a
// caller can't tell it from a controller without the feature.
int ITUtils::isPlatformSecSupported(uint8_t kind, uint32_t ctrlId)
{
    // Zeroed first, so bytes that the read does not fill count as cleared flags.
    uint8_t info[kCtrlInfoSize] = {};
    debugLog(3, "ITUtils::isPlatformSecSupported - Getting controller information...");
    int rc = getHlCtrlInfo(kind, ctrlId, info);
    debugLog(3, "ITUtils::isPlatformSecSupported - getHlCtrlInfo retCode:%d", rc);
    if (rc != 0)
        return 0;
    return testFlag(info, zr_ctrl_info::platformSecurity) ? 1 : 0;
}

// Fills the section from one read of the controller information. Keys are added only after that
// read succeeds, so on an error the section is unchanged and the library's status is returned.
int ITUtils::getSecureBootDetails(uint8_t kind, uint32_t ctrlId, json::Object& section)
{
    debugLog(3, "Entering ITUtils::getSecureBootDetails");
    uint8_t info[kCtrlInfoSize] = {};
    debugLog(3, "ITUtils::getSecureBootDetails - Getting controller information...");
    int rc = getHlCtrlInfo(kind, ctrlId, info);
    debugLog(3, "ITUtils::getSecureBootDetails - getHlCtrlInfo retCode:%d", rc);
    if (rc != 0)
        return rc;
    section["Secure Boot Enabled"] = json::String(yesNo(testFlag(info, zr_ctrl_info::secureBootEnabled)));
    section["Controller in Soft Secure Mode"] =
        json::String(yesNo(testFlag(info, zr_ctrl_info::softSecureMode)));
    section["Controller in Hard Secure Mode"] =
        json::String(yesNo(testFlag(info, zr_ctrl_info::hardSecureMode)));
    section["Key Update Pending"] = json::String(yesNo(testFlag(info, zr_ctrl_info::keyUpdatePending)));
    // The slot count is a single byte of the record, taken by its offset because info is a plain
    // byte array.
    section["Remaining Secure Boot Key Slots"] =
        json::Signed(info[offsetof(ZR_CTRL_INFO, secureBootKeySlots)]);
    debugLog(3, "Exiting ITUtils::getSecureBootDetails retCode = %d", 0);
    return 0;
}

// Reads all four pages before anything is written to the section, so a failure on page 49, 50 or
// 51 returns its status with the section unchanged.
int ITUtils::getPlatformSecurityDetails(uint8_t kind, uint32_t ctrlId, json::Object& section)
{
    debugLog(3, "Entering ITUtils::getPlatformSecurityDetails");
    // Each array must hold at least the returned count that its GetMfgExtPage method passes to
    // readSecurityPage, as that many bytes are copied without a further check.
    uint8_t page49[kZrPsecPage49Size] = {};
    uint8_t page50[kZrPsecPage50Size] = {};
    uint8_t page51[kZrPsecPage51Size] = {};
    uint8_t page52[kZrPsecPage52Size] = {};
    int rc = GetMfgExtPage49(kind, ctrlId, page49);
    debugLog(3, "ITUtils::getPlatformSecurityDetails - Getting gage-49 retCode=%d", rc);
    if (rc != 0)
        return rc;
    rc = GetMfgExtPage50(kind, ctrlId, page50);
    debugLog(3, "ITUtils::getPlatformSecurityDetails - Getting gage-50 retCode=%d", rc);
    if (rc != 0)
        return rc;
    rc = GetMfgExtPage51(kind, ctrlId, page51);
    debugLog(3, "ITUtils::getPlatformSecurityDetails - Getting gage-51 retCode=%d", rc);
    if (rc != 0)
        return rc;
    // Page 52 only adds version numbers to the protocol name, so its failure is no error: the
    // builder gets null and the method still returns 0.
    const bool versions = GetMfgExtPage52(kind, ctrlId, page52) == 0;
    buildPlatformSecuritySection(page49, page50, page51, versions ? page52 : nullptr, section);
    debugLog(3, "Exiting ITUtils::getPlatformSecurityDetails retCode = %d", 0);
    return 0;
}

int ITUtils::GetMfgExtPage49(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    return readSecurityPage(kind, ctrlId, "GetMfgExtPage49", kReadCurrent, kExtMfg, 49, 4, 47, 16, 0, out);
}

int ITUtils::GetMfgExtPage50(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    return readSecurityPage(kind, ctrlId, "GetMfgExtPage50", kReadCurrent, kExtMfg, 50, 44, 207, 176, 0, out);
}

int ITUtils::GetMfgExtPage51(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    return readSecurityPage(kind, ctrlId, "GetMfgExtPage51", kReadCurrent, kExtMfg, 51, 8, 63, 32, 0, out);
}

int ITUtils::GetMfgExtPage52(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    return readSecurityPage(kind, ctrlId, "GetMfgExtPage52", kReadCurrent, kExtMfg, 52, 5, 51, 20, 0, out);
}

int ITUtils::getSecurityPage0(uint8_t kind, uint32_t ctrlId, uint8_t slotGroup, uint8_t slot, uint8_t* out)
{
    // The address packs a fixed form value in the top bits, the slot group in bits 8 to 15 and the
    // slot in the low byte. Group 1, slot 2 gives 0x10000102. Widening slotGroup first keeps the
    // shift unsigned.
    const uint32_t address = 0x10000000u | uint32_t{slotGroup} << 8 | slot;
    // 1066 words are 4264 bytes, and with the 31-byte head that makes the buffer of 4295. Unlike
    // the manufacturing pages this one is read with kReadNvram.
    return readSecurityPage(kind, ctrlId, "getSecurityPage0", kReadNvram, kExtSecurity, 0, 1066, 4295,
                            kSecurityPage0Size, address, out);
}

int ITUtils::exportCSR(uint8_t kind, uint32_t ctrlId, ZR_CTRL_PSEC_CSR_REQ_RES* record)
{
    debugLog(3, "Entering ITUtils::exportCSR");
    // One record serves as request and answer, so the caller fills it before the call and reads
    // the result from the same place after it.
    int rc = sendDescriptor(kind, ctrlId, ZR_DCMD_CTRL_PSEC_CSR, kDirectionBoth, record,
                            sizeof(ZR_CTRL_PSEC_CSR_REQ_RES), 0);
    debugLog(3, "Exiting ITUtils::exportCSR retCode=%d", rc);
    return rc;
}

int ITUtils::importCSR(uint8_t kind, uint32_t ctrlId, ZR_CTRL_PSEC_CER_CHAIN_REQ* record)
{
    debugLog(3, "Entering ITUtils::importCSR");
    int rc = sendDescriptor(kind, ctrlId, ZR_DCMD_CTRL_PSEC_CERT_CHAIN, kDirectionOut, record,
                            sizeof(ZR_CTRL_PSEC_CER_CHAIN_REQ), 0);
    debugLog(3, "Exiting ITUtils::importCSR retCode=%d", rc);
    return rc;
}

// The record is taken by value and the address of this copy goes into the descriptor, so the
// caller's own record stays as it was.
int ITUtils::setInvalidateSlot(uint8_t kind, uint32_t ctrlId, ZR_CTRL_PSEC_SLOT_MGMT_REQ record)
{
    debugLog(3, "Entering ITUtils::setInvalidateSlot");
    int rc =
        sendDescriptor(kind, ctrlId, ZR_DCMD_CTRL_PSEC_SLOT_MGMT, kDirectionOut, &record, sizeof record, 0);
    debugLog(3, "Exiting ITUtils::setInvalidateSlot retCode=%d", rc);
    return rc;
}

// The leading :: is needed in these three: without it the name would find the member itself, and
// the call would recurse without end.
void ITUtils::getTpmAsymAlgoStr(uint32_t mask, std::string& text) { ::getTpmAsymAlgoStr(mask, text); }
void ITUtils::getTpmHashAlgoStr(uint32_t mask, std::string& text) { ::getTpmHashAlgoStr(mask, text); }
void ITUtils::getTpmMeasAlgoStr(uint32_t mask, std::string& text) { ::getTpmMeasAlgoStr(mask, text); }
