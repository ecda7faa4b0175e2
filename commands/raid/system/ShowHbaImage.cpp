// show file= of an HBA image: the kind of file (IT firmware with or without
// NVDATA, a complete flash image), its versions, the NVDATA ids, and the
// document with "Image Overview" and "OpROM Overview".
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "commands/raid/system/HbaImageChecks.h"
#include "commands/raid/system/ShowSystemCp.h"

using namespace hba_image;

namespace {

// A signed image this long or longer is no firmware image but a whole flash.
constexpr uint32_t kSignedFirmwareLimit = 8192000;

void versionText(char (&out)[32], const char* format, uint32_t word)
{
    std::snprintf(out, sizeof out, format, word >> 24 & 0xFF, word >> 16 & 0xFF, word >> 8 & 0xFF,
                  word & 0xFF);
}

// The sum of the file's whole 32-bit words, modulo 2^32.
uint32_t wordSum(const ImageBytes& image)
{
    // Unsigned, so the sum wraps by definition; the words 0xFFFFFFF0 and 0x00000010 add up to
    // zero.
    uint32_t sum = 0;
    // The loop ends at the first word the file does not hold in full, so one to three trailing
    // bytes are not counted. A file of 10 bytes adds the words at 0 and 4.
    for (uint64_t at = 0; image.holds(at, 4); at += 4)
        sum += image.u32(at);
    return sum;
}

// Where the inner header of the signed image at offset lies, when the file
// holds all of it.
bool innerHeader(const ImageBytes& image, uint64_t offset, uint64_t* inner)
{
    *inner = offset + image.u32(offset + offsetof(FwSignedImageHeader, innerOffset));
    // inner has been written by now whatever the answer is, so a caller may use it only after
    // true. Its 64-bit type keeps a large innerOffset from wrapping round to a small position.
    return image.holds(offset, sizeof(FwSignedImageHeader)) && image.holds(*inner, sizeof(FwComponentHeader));
}

}  // namespace

// Gate for readITImageContents: 0 when offset 0 holds a signed header or passes mpiSet, -1 for
// other files.
int ShowSystemCp::CheckSignatureFields(const uint8_t* buffer, uint32_t length)
{
    const ImageBytes image(buffer, length);
    if (signedAt(image, 0) || mpiSet(image, 0))
        return 0;
    if (flashHdrCount_ == 1 && std::memcmp(flashHdrs_[0].header.tag, "BOOT", 4) == 0 && sas3Set(image, 0))
        debugLog(3, "ShowSystemCp::isITFirmware It's a SAS3 image");
    return -1;
}

// Looks at offset 0 only. The answer decides which header layout the other readers apply to the
// same bytes, FwSignedImageHeader or FwMpi2ImageHeader.
bool ShowSystemCp::isITSignedBios(const uint8_t* buffer, uint32_t length)
{
    return signedAt(ImageBytes(buffer, length), 0);
}

// headerCount is the number of flash headers already collected in flashHdrs_, so that table must
// be filled before the call. An unsigned image passes with no flash headers, or with a single
// "BOOT" header and the SAS3 marks; a signed one needs at least one header and a layout.
bool ShowSystemCp::isITFirmware(const uint8_t* buffer, uint32_t length, uint32_t headerCount)
{
    debugLog(3, "ShowSystemCp::isITFirmware Entering");
    const ImageBytes image(buffer, length);
    // The count is tested first, so slot 0 is compared only when it is the one header found.
    if (headerCount == 1 && std::memcmp(flashHdrs_[0].header.tag, "BOOT", 4) == 0 && sas3Set(image, 0)) {
        debugLog(3, "ShowSystemCp::isITFirmware It's a SAS3 image");
        return true;
    }
    bool isSigned = isITSignedBios(buffer, length);
    debugLog(3, "ShowSystemCp::isITFirmware isSignedImage:%d", isSigned ? 1 : 0);
    if (!isSigned) {
        if (headerCount != 0 || !(sas3Set(image, 0) || itTest(image, 0)))
            return false;
        debugLog(3, "ShowSystemCp::isITFirmware - It's a SAS3.5 IT image");
        return true;
    }
    if (headerCount == 0)
        return false;
    bool isLayoutPresent = false;
    // Only the layout flag matters here; the return value is dropped, and the last argument asks
    // the scan to stop at the layout.
    isCompleteFlashImage(buffer, length, isLayoutPresent, true);
    debugLog(3, "ShowSystemCp::isITFirmware isLayoutPresent:%d", isLayoutPresent ? 1 : 0);
    return isLayoutPresent;
}

// Gives -3 for a buffer shorter than a header, 0 or 1 for an MPI image by its type word, 3 for a
// signed "CBB " image, 2 for a signed "APP " image and -1 for the rest. readITImageContents
// accepts only 3 as signed firmware.
int ShowSystemCp::getImageHeaderType(const uint8_t* header, uint32_t length)
{
    const ImageBytes image(header, length);
    if (length < kHeaderSize)
        return -3;
    // The size in the header must fit the length given: an imageSize of 0x2000 in a buffer of
    // 0x1000 bytes fails here, and the signed test below is tried next.
    if (mpiSet(image, 0) && image.holds(FW_MPI2_WHAT_AT[1], 4) &&
        std::memcmp(image.at(FW_MPI2_WHAT_AT[0]), ROM_WHAT_MARKER, 4) == 0 &&
        std::memcmp(image.at(FW_MPI2_WHAT_AT[1]), ROM_WHAT_MARKER, 4) == 0 &&
        length >= image.u32(offsetof(FwMpi2ImageHeader, imageSize)))
        return image.u16(FW_MPI2_TYPE_WORD) == 0 ? 1 : 0;
    if (signedAt(image, 0) && image.tag(offsetof(FwSignedImageHeader, subTag), "FEXP") &&
        image.u32(offsetof(FwSignedImageHeader, headSize)) == FW_SIGNED_HEAD_SIZE &&
        length >= image.u32(offsetof(FwSignedImageHeader, innerOffset))) {
        if (image.tag(offsetof(FwSignedImageHeader, tag), "CBB "))
            return 3;
        if (image.tag(offsetof(FwSignedImageHeader, tag), "APP "))
            return 2;
    }
    return -1;
}

// Any code but 0 reads as "Failure". The object information key is left out when the object is
// empty, so callers pass an empty object to say there is none.
void ShowSystemCp::buildImageStatus(int code, const std::string& text, const json::Object& object,
                                    json::Object& status)
{
    status["Status Code"] = json::Signed(code);
    status["Status"] = json::String(code == 0 ? "Success" : "Failure");
    status["Description"] = json::String(text);
    if (!object.Empty())
        status["Object Information"] = object;
}

void ShowSystemCp::keepFirmwareVersions(uint32_t firmware, uint32_t package)
{
    versionText(fwVersionText, "%.2d.%.2d.%.2d.%.2d", firmware);
    // Emptied first, because an empty text is what makes readITImageContents leave out the "FW
    // Package" row; a package word of zero means no package version.
    pkgVersionText[0] = '\0';
    if (package != 0)
        versionText(pkgVersionText, "%.2d.%.2d.%.2d.%.2d", package);
}

// The version is shown in hex here, unlike the firmware's decimal one. The ids are joined without
// leading zeros, so 0x1234, 0x0056, 0x1234, 0x0789 give "1234_56_1234_789".
void ShowSystemCp::keepNvdata(uint32_t version, const uint16_t (&ids)[4])
{
    nvdataPresent = true;
    nvdataVersion = version;
    std::memcpy(nvdataIds, ids, sizeof nvdataIds);
    versionText(nvdataVersionText, "%.2x.%.2x.%.2x.%.2x", version);
    std::snprintf(pnpId_, sizeof pnpId_, "%x_%x_%x_%x", ids[0], ids[1], ids[2], ids[3]);
}

// Returns 0 with version and ids filled from the NVDATA entry in the chain of extended images, or
// -1 with both left as the caller set them.
int ShowSystemCp::checkITNVDATASignature(const uint8_t* buffer, uint32_t length, uint32_t& version,
                                         uint16_t (&ids)[4], uint32_t offset)
{
    debugLog(3, "ShowSystemCp::checkITNVDATASignature Entering");
    const ImageBytes image(buffer, length);
    uint64_t base = 0;
    uint64_t first = 0;
    bool chain = false;
    if (isITSignedBios(buffer, length)) {
        debugLog(3, "ShowSystemCp::checkITNVDATASignature - It's a signed image");
        if (image.tag(uint64_t{offset} + offsetof(FwSignedImageHeader, tag), "CBB ") &&
            innerHeader(image, offset, &base)) {
            // The next-header field counts from the inner header, not from the start of the file,
            // and zero means that no extended image follows.
            uint32_t next = image.u32(base + offsetof(FwComponentHeader, nextImageHeaderOffset));
            chain = next != 0;
            first = base + next;
        }
    } else {
        // In an unsigned file the firmware header follows the boot block, whose own imageSize
        // gives the distance. With offset 0, an imageSize of 0x10000 and a next field of 0x8000,
        // the walk starts at 0x18000.
        base = uint64_t{offset} + image.u32(offsetof(FwMpi2ImageHeader, imageSize));
        uint32_t next = image.u32(base + offsetof(FwMpi2ImageHeader, nextImageHeaderOffset));
        chain = image.holds(0, kHeaderSize) && itTest(image, base) && next != 0;
        first = base + next;
    }
    int rc = -1;
    if (chain)
        walkExtChain(image, base, first, [&](uint64_t at) {
            // Other image types answer false; the first NVDATA entry answers true even when it
            // cannot be read, and rc then stays -1.
            if (image.u8(at) != FW_EXT_IMAGE_NVDATA)
                return false;
            debugLog(3, "ShowSystemCp::checkITNVDATASignature - Found NVDATA EXT image type");
            // The skip field counts 4-byte units, so a value of 3 moves the identity record 12
            // bytes past its base.
            uint64_t identity =
                at + FW_NVDATA_IDENTITY_BASE + 4 * uint64_t{image.u16(at + FW_NVDATA_IDENTITY_SKIP)};
            // Checked before version and ids are written, so a truncated entry leaves no
            // half-filled result.
            if (!image.holds(at, FW_NVDATA_IDENTITY_SKIP + 2) ||
                !image.holds(identity, sizeof(FwNvdataIdentity)))
                return true;
            version = image.u32(at + FW_NVDATA_VERSION);
            ids[0] = image.u16(identity + offsetof(FwNvdataIdentity, vendorId));
            ids[1] = image.u16(identity + offsetof(FwNvdataIdentity, deviceId));
            ids[2] = image.u16(identity + offsetof(FwNvdataIdentity, subsystemVendorId));
            ids[3] = image.u16(identity + offsetof(FwNvdataIdentity, subsystemId));
            rc = 0;
            return true;
        });
    debugLog(3, "ShowSystemCp::checkITNVDATASignature - Exiting - retCode:%d\n", rc);
    return rc;
}

// Fails only when the header signature or the boot block of an unsigned file is wrong. A file that
// passes both but matches no known kind still returns 0, described as "Unknown file".
int ShowSystemCp::readITImageContents(const uint8_t* buffer, uint32_t length, json::Object& status,
                                      json::Object& response)
{
    debugLog(3, "ShowSystemCp::readITImageContents Entering");
    const ImageBytes image(buffer, length);
    // The order of this table is the order of the "OpROM Overview" rows. The entries start as
    // absent, so a ROM that is not found is listed with "No" and "-".
    opromTable = std::make_unique<OpromEntry[]>(3);
    const std::pair<uint32_t, const char*> roms[] = {{0, "Legacy BIOS"}, {3, "EFI BIOS"}, {1, "FCODE"}};
    for (int i = 0; i < 3; ++i) {
        opromTable[i] = OpromEntry{roms[i].first, false, {}, {}};
        std::snprintf(opromTable[i].name, sizeof opromTable[i].name, "%s", roms[i].second);
    }
    fwVersionText[0] = nvdataVersionText[0] = pkgVersionText[0] = pnpId_[0] = '\0';
    response = json::Object();

    int sig = CheckSignatureFields(buffer, length);
    debugLog(3, "ShowSystemCp::readITImageContents CheckSignatureFields retCode:%d", sig);
    if (sig != 0) {
        buildImageStatus(-1, "Invalid header signature", json::Object(), status);
        return -1;
    }
    bool isSigned = isITSignedBios(buffer, length);
    debugLog(3, "ShowSystemCp::readITImageContents isSignedImage:%d", isSigned ? 1 : 0);
    uint64_t firmware = 0;
    if (isSigned) {
        bootBlockVerified = image.tag(offsetof(FwSignedImageHeader, tag), "CBB ");
        // innerHeader comes last because it also sets firmware, the position the versions are read
        // from below. A signed file of 8191999 bytes can still count as firmware, one of 8192000
        // cannot.
        fwVerified = getImageHeaderType(buffer, length) == 3 && length < kSignedFirmwareLimit &&
                     innerHeader(image, 0, &firmware);
        isValidFWChecksum = true;
    } else {
        bootBlockVerified = itTest(image, 0);
        debugLog(3, "ShowSystemCp::readITImageContents bootBlockVerified:%d", bootBlockVerified ? 1 : 0);
        if (!bootBlockVerified) {
            buildImageStatus(-1, "Invalid CBB signature", json::Object(), status);
            return -1;
        }
        firmware = image.u32(offsetof(FwMpi2ImageHeader, imageSize));
        fwVerified = itTest(image, firmware);
        // The sum is taken over the whole file, boot block included, and must come to zero.
        if (fwVerified && wordSum(image) != 0)
            isValidFWChecksum = false;
    }
    debugLog(3, "ShowSystemCp::readITImageContents fwVerified:%d", fwVerified ? 1 : 0);
    // Only a file without a firmware header is searched for a flash layout; a wrong sum alone does
    // not lead here.
    if (!fwVerified) {
        debugLog(3, "ShowSystemCp::readITImageContents - Checking if the image is a complete flash image");
        bool isLayoutPresent = false;
        isFlashImage = isCompleteFlashImage(buffer, length, isLayoutPresent, false);
        debugLog(3, "ShowSystemCp::readITImageContents - isFlashImage:%d", isFlashImage ? 1 : 0);
    }
    debugLog(3, "ShowSystemCp::readITImageContents - fwVerified:%d isValidFWChecksum:%d isFlashImage:%d",
             fwVerified ? 1 : 0, isValidFWChecksum ? 1 : 0, isFlashImage ? 1 : 0);
    // A wrong sum is not reported as an error: the firmware rows are simply left out and the
    // description changes with them.
    if (fwVerified && isValidFWChecksum && !isFlashImage) {
        fwPresent = true;
        if (isSigned)
            keepFirmwareVersions(image.u32(firmware + offsetof(FwComponentHeader, version)),
                                 image.u32(firmware + offsetof(FwComponentHeader, packageVersion)));
        else
            keepFirmwareVersions(image.u32(firmware + offsetof(FwMpi2ImageHeader, fwVersion)),
                                 image.u32(firmware + offsetof(FwMpi2ImageHeader, packageVersion)));
    }
    if (!isFlashImage) {
        debugLog(3, "ShowSystemCp::readITImageContents - Calling checkITNVDATASignature");
        uint32_t version = 0;
        uint16_t ids[4] = {};
        int rc = checkITNVDATASignature(buffer, length, version, ids, 0);
        debugLog(3, "ShowSystemCp::readITImageContents - checkITNVDATASignature retCode:%d", rc);
        if (rc == 0)
            keepNvdata(version, ids);
    }

    // The flash image takes precedence, and NVDATA without firmware keeps the first text although
    // its rows are still shown.
    const char* description = "Unknown file";
    if (isFlashImage)
        description = "File is a IT Complete flash image";
    else if (fwPresent && nvdataPresent)
        description = "File is a IT Firmware image with NVDATA";
    else if (fwPresent)
        description = "File is a IT Firmware image without NVDATA";

    json::Array rows;
    auto row = [&](const char* component, const char* version) {
        json::Object r;
        r["Component"] = json::String(component);
        r["Version"] = json::String(version);
        rows.Insert(r);
    };
    if (fwPresent)
        row("Firmware", fwVersionText);
    if (fwPresent && pkgVersionText[0])
        row("FW Package", pkgVersionText);
    if (nvdataPresent)
        row("NVDATA", nvdataVersionText);
    if (nvdataPresent && pnpId_[0])
        row("PnP ID", pnpId_);
    if (!rows.Empty())
        response["Image Overview"] = rows;
    if (isFlashImage) {
        json::Array opRoms;
        for (int i = 0; i < 3; ++i) {
            const OpromEntry& entry = opromTable[i];
            json::Object r;
            r["OpROM"] = json::String(entry.name);
            r["Present"] = json::String(entry.present ? "Yes" : "No");
            r["Version"] = json::String(entry.present ? entry.version : "-");
            opRoms.Insert(r);
        }
        response["OpROM Overview"] = opRoms;
    }
    buildImageStatus(0, description, json::Object(), status);
    return 0;
}
