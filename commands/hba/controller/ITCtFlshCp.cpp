/*
 * Flashes an image file to an HBA, or passes it on for PSoC programming. process() reads the
 * controller information first, because its flash size bounds the file read and its versions feed
 * the downgrade checks. The file is then read once, and that buffer serves both the checks and the
 * download. Firmware images must pass the signature, checksum and version checks before the one
 * download command is sent. A single status table supplies the messages and decides which library
 * codes are returned as they are.
 */
#include "commands/hba/controller/ITCtFlshCp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/PSOCHandler.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITCtFlshCp);

using it_request::get;

namespace {

constexpr uint8_t kFlashDownload = 3;
constexpr uint8_t kResetCtrl = 26;
// A non-zero status that still means success: resultText sets ok for it, and process() then
// reports it with 0.
constexpr int kPowerCycle = 0x8160;

// A byte offset, because psocPath gets the controller information as raw bytes.
constexpr size_t kPsocPartNumber = offsetof(ZR_CTRL_INFO, psocPartNumber);

const char* const kOlderImage =
    "The image file has older version than that of the controller. The firmware is not flashed.";
const char* const kInvalidSignature = "The image signature is invalid.";

// One library status with its two wordings: text is for the command's result, errorText for the
// download error lookup.
struct ResultRow {
    int status;
    // Looked up among the firmware's texts first.
    bool firmwareText;
    // Shown when firmwareText is false, or when the firmware's own description comes back empty.
    const char* text;
    // Texts of the download error lookup; null: the generic failure.
    const char* errorText;
};

// Having a row here also affects the return value: process() returns a failed status unchanged if
// it has a row and -1 if it has none. Adding or removing a row therefore changes more than the
// message.
const ResultRow kResults[] = {
    {3, true, "User specified size > whole image size", "User specified size > whole image size\n"},
    {14, true, "Cannot allocate memory", "Cannot allocate memory\n"},
    {15, true, "Flash download already in progress", "Flash download already in progress\n"},
    {16, true, "Flash operation failed; See event log for details",
     "Flash operation failed; See event log for details\n"},
    {17, true, "Corrupt Image\n", "Corrupt Image\n"},
    {18, true, "Firmware Image download not complete", "Firmware Image download not complete\n"},
    {19, true, "Firmware OPEN was not done", "Firmware OPEN was not done\n"},
    {20, true, "Flash not issued", "Flash not issued\n"},
    {105, false, "newly flashed FW does not support OFU and a system reboot is required....",
     "newly flashed FW does not support OFU and a system reboot is required....\n"},
    {0x4002, false, "Controller is busy. Please retry after sometime", nullptr},
    {0x800A, false, "Invalid controller", "Invalid controller\n"},
    {0x800F, false, "The firmware flash image is invalid", "The firmware flash image is invalid\n"},
    {0x8010, false, "Invalid Flash Image Signature", "Invalid Flash Image Signature\n"},
    {0x8011, false, "Invalid Flash Image Size", "Invalid Flash Image Size\n"},
    {0x8012, false, "Invalid Flash Image FW Section", "Invalid Flash Image FW Section\n"},
    {0x8013, false, "Invalid Flash Image BIOS Section", "Invalid Flash Image BIOS Section\n"},
    {0x8014, false, "Invalid Flash Image Boot Block Section", "Invalid Flash Image Boot Block Section\n"},
    {0x8044, false, "Unsupported flash type", "Unsupported flash type\n"},
    {0x8047, false, "Controller Slot mapping is changed. Firmware download is not allowed.",
     "Controller Slot mapping is changed. Firmware download is not allowed.\n"},
    {0x8049, false,
     "Flash image PNP details are not matching with controller. Firmware download is not allowed.",
     "Flash image PNP details are not matching with controller. Firmware download is not allowed.\n"},
    {0x8050, false, "Flash image contains invalid secure hash key.",
     "Flash image contains invalid secure hash key.\n"},
    {0x8109, false, "Invalid Flash Image Check Sum", "Invalid Flash Image Check Sum\n"},
    {0x810A, false, "Invalid Flash Image Product Id", "Invalid Flash Image Product Id\n"},
    {0x810B, false, "Invalid Flash Image NVDATA", "Invalid Flash Image NVDATA\n"},
    {0x810C, false, "Invalid Flash Image BIOS Signature", "Invalid Flash Image BIOS Signature\n"},
    {0x810D, false, "Invalid Flash Image BIOS Check Sum", "Invalid Flash Image BIOS Check Sum\n"},
    {0x810E, false,
     "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or PCIR "
     "offset",
     "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or PCIR "
     "offset\n"},
    {0x810F, false, "Invalid Flash Image, Chip or revision is not matching", nullptr},
    {0x8110, false, "Invalid Flash Image, Flash memory size is not matching", nullptr},
    {HL_ERR_ADAPTER_RECOVERABLE, false, "Controller is in invalid state. Please flash the firmware.",
     "Controller is in invalid state. Please flash the firmware.\n"},
    {0x8157, false, "Reset controller failed. Please restart the system.",
     "Reset controller failed. Please restart the system.\n"},
    {kPowerCycle, false,
     "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect", nullptr},
};

const ResultRow* resultRow(int status)
{
    for (const ResultRow& row : kResults)
        if (row.status == status)
            return &row;
    return nullptr;
}

// The numbers of a version text split at ".".
std::vector<uint32_t> versionNumbers(const char* text, size_t width)
{
    // The field may fill its whole width without a terminator, so the length is bounded by width.
    std::string s(text, strnlen(text, width));
    std::vector<uint32_t> numbers;
    size_t at = 0;
    // The <= lets an empty text or one that ends in "." yield a final 0, so the list has at least
    // one number. "16.00.10" gives 16, 0, 10.
    while (at <= s.size()) {
        size_t dot = s.find('.', at);
        // Without a further dot the count becomes very large, and substr cuts it to the rest of
        // the text. strtoul gives 0 for a part without leading digits.
        numbers.push_back(static_cast<uint32_t>(std::strtoul(s.substr(at, dot - at).c_str(), nullptr, 10)));
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }
    return numbers;
}

// Packs the first two numbers as major << 8 | minor: "16.5" becomes 0x1005. This is the same form
// as the upper half of an image's NVDATA word, so the two can be compared directly.
uint32_t majorMinor(const std::vector<uint32_t>& n)
{
    return (n.empty() ? 0 : (n[0] & 0xFFFF) << 8) | (n.size() > 1 ? n[1] & 0xFFFF : 0);
}

// The bounds check for reads of image words. The offset is 64 bits wide so that an offset read
// from the file, up to 0xFFFFFFFF, cannot wrap when a constant is added. On false, *word is
// unchanged.
bool wordAt(const std::vector<uint8_t>& image, uint64_t offset, uint32_t* word)
{
    if (offset + 4 > image.size())
        return false;
    *word = get<uint32_t>(image.data() + offset);
    return true;
}

}  // namespace

CommandProcessor* ITCtFlshCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITCtFlshCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITCtFlshCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_FWFLASH}); }

// Returns 0 or -1, and leaves *length alone on failure. process() uses it to refuse a bad path
// before the controller is asked for anything.
int ITCtFlshCp::getFileLength(const char* path, long* length)
{
    // A path that names no regular file, itself or through a link (a
    // directory, a device), is no image.
    int64_t size = 0;
    if (!FileIO::isInputFile(path, &size))
        return -1;
    *length = static_cast<long>(size);
    debugLog(3, "Exiting ITCtFlshCp::getFileLength - File length:%ld", *length);
    return 0;
}

std::string ITCtFlshCp::retrieveHLErrorStringForFWDownload(int status)
{
    const ResultRow* row = resultRow(status);
    // A missing row and a row with a null errorText end in the same generic text.
    return row && row->errorText ? row->errorText : "Download Complete flash Failed\n";
}

// Tests run from the most specific signature to the weakest, and the order matters. Files too
// short for the words needed give None.
ITCtFlshCp::FileKind ITCtFlshCp::fileKind(const std::vector<uint8_t>& image)
{
    uint32_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    if (!wordAt(image, 0, &w0))
        return FileKind::None;
    // The component signature settles the matter: if the second signature is not FW_COMPONENT_CBB,
    // the file is None and no later test gets a chance.
    if (w0 == FW_COMPONENT_SIGNATURE) {
        uint32_t component = 0;
        return wordAt(image, offsetof(FwComponentHeader, signature1), &component) &&
                       component == FW_COMPONENT_CBB
                   ? FileKind::Brisa
                   : FileKind::None;
    }
    if (!wordAt(image, 4, &w1))
        return FileKind::None;
    if (w0 == FW_PACKAGE_SIGNATURE0 && w1 == FW_PACKAGE_SIGNATURE1)
        return FileKind::Package;
    // A file of 8 to 15 bytes fails the reads of w2 or w3 and moves on to the masked test.
    if (wordAt(image, 8, &w2) && wordAt(image, 12, &w3) && w0 == FW_MPI2_SIGNATURE &&
        w1 == FW_MPI2_SIGNATURE0 && w2 == FW_MPI2_SIGNATURE1 && w3 == FW_MPI2_SIGNATURE2)
        return FileKind::FullSignature;
    // This looks at a few bits of the second word only, so it must come last; earlier, it could
    // claim files that the exact signatures identify.
    if ((w1 & FW_MPI2_64BIT_MASK) <= 1)
        return FileKind::MaskedSignature;
    return FileKind::None;
}

// How the sum is taken depends on the kind, so fileKind has to run first. Brisa files are accepted
// without a sum here.
bool ITCtFlshCp::checksumValid(FileKind kind, const std::vector<uint8_t>& image)
{
    if (kind == FileKind::Brisa)
        return true;
    if (kind == FileKind::Package) {
        uint8_t sum = 0;
        // A package must add up to 0 modulo 256 over its bytes: 0xFE + 0x02 = 0x100, which leaves
        // 0.
        for (uint8_t b : image)
            sum = static_cast<uint8_t>(sum + b);
        return sum == 0;
    }
    uint32_t sum = 0;
    // The other kinds add 32-bit words modulo 2^32. The bound keeps each read inside the image, so
    // a tail of fewer than four bytes is not added.
    for (size_t at = 0; at + 4 <= image.size(); at += 4)
        sum += get<uint32_t>(image.data() + at);
    return sum == 0;
}

// Finds the version words at the place each kind keeps them. False means that a needed word lies
// beyond the end of the file, or that the kind is None; out is unchanged then.
bool ITCtFlshCp::imageVersions(FileKind kind, const std::vector<uint8_t>& image, Versions* out)
{
    uint32_t firmware = 0, nvdata = 0, header = 0;
    switch (kind) {
    case FileKind::Brisa:
        // The word at 24 is itself the offset of a header, and the versions stand 84 and 88 bytes
        // into it. The offset comes from the file, so it is widened before the addition and
        // checked by wordAt.
        if (!wordAt(image, 24, &header) || !wordAt(image, uint64_t{header} + 84, &firmware) ||
            !wordAt(image, uint64_t{header} + 88, &nvdata))
            return false;
        break;
    case FileKind::Package: {
        if (image.size() < offsetof(FwPackageHeader, packageVersion) + sizeof(uint16_t))
            return false;
        // A package sets its package version alone; process() compares nothing else for it.
        out->package = get<uint16_t>(image.data() + offsetof(FwPackageHeader, packageVersion));
        return true;
    }
    case FileKind::FullSignature:
        if (!wordAt(image, 20, &firmware) || !wordAt(image, 24, &nvdata))
            return false;
        break;
    case FileKind::MaskedSignature:
        // As with Brisa, but the header offset is at 44 and the versions are 20 and 24 bytes
        // behind it.
        if (!wordAt(image, 44, &header) || !wordAt(image, uint64_t{header} + 20, &firmware) ||
            !wordAt(image, uint64_t{header} + 24, &nvdata))
            return false;
        break;
    case FileKind::None:
        return false;
    }
    // The major number is the top byte: 0x10000A00 gives 16. For NVDATA the top two bytes are
    // kept, so 0x10050001 gives 0x1005, the form majorMinor builds.
    out->firmwareMajor = firmware >> 24;
    out->nvdata = nvdata >> 16;
    return true;
}

// Collects the controller's versions in the same form as imageVersions. A component that is not
// listed leaves its field at the default of Versions.
ITCtFlshCp::Versions ITCtFlshCp::runningVersions(const uint8_t* ctrlInfo)
{
    ZR_CTRL_INFO info;
    std::memcpy(&info, ctrlInfo, sizeof info);
    Versions v;
    // The count comes from the controller, so it is capped to the array's size.
    const uint32_t count = std::min<uint32_t>(info.imageComponentCount, ZR_MAX_IMAGE_COMPONENTS);
    for (uint32_t i = 0; i < count; ++i) {
        const ZR_IMAGE_COMPONENT& c = info.imageComponent[i];
        std::string name(c.name, strnlen(c.name, sizeof c.name));
        std::vector<uint32_t> numbers = versionNumbers(c.version, sizeof c.version);
        // The trailing blank is part of the four-character name; the comparison is exact.
        if (name == "APP ")
            v.firmwareMajor = numbers.empty() ? 0 : numbers[0];
        else if (name == "NVDATA")
            v.nvdata = majorMinor(numbers);
    }
    v.package = majorMinor(versionNumbers(info.packageVersion, sizeof info.packageVersion));
    return v;
}

// Returns the reason why noreset is refused, or an empty string when it may be used. An invalid
// controller or a non-firmware image is not refused here, as no versions were compared.
std::string ITCtFlshCp::noresetRefusal(const Checks& c, uint8_t controllerKind, const Versions& running)
{
    if (!c.valid || !c.firmware)
        return "";
    // A package is judged by its package version alone; the firmware and NVDATA tests below do not
    // apply to it.
    if (c.package)
        return c.packageDowngrade ? "noreset option is not allowed during package downgrade." : "";
    if (c.downgrade)
        return "noreset option is not allowed during firmware downgrade";
    // With equal major versions, older NVDATA still rules out noreset, but only on this kind: an
    // image with 0x1003 is refused while the controller runs 0x1005.
    if (c.sameMajor && controllerKind == CTRL_TYPE_HL_IT && c.imageNvdata < running.nvdata)
        return "NVDATA mismatch found.noreset option is not allowed";
    return "";
}

// The type code for the download's kind field. If several options are given, the first test that
// holds wins, with cpld ahead of the rest; 0 stands for firmware.
uint8_t ITCtFlshCp::imageType(bool bios, bool efibios, bool fcode, bool cpld)
{
    if (cpld)
        return 5;
    if (bios)
        return 1;
    if (efibios)
        return 3;
    if (fcode)
        return 2;
    return 0;
}

// Meant for non-zero statuses: 0 has no row and would read as a failure. *ok is set on each call.
std::string ITCtFlshCp::resultText(NXCliRootCp* root, int status, bool* ok)
{
    *ok = status == kPowerCycle;
    const ResultRow* row = resultRow(status);
    if (!row)
        return "Flash failed.";
    // For these rows the firmware's description comes first, and the table's text steps in when it
    // is empty or there is no root to ask.
    if (row->firmwareText && root) {
        std::string text = root->getfwerrordescription(status);
        if (!text.empty())
            return text;
    }
    return row->text;
}

// Returns the index of the first slot whose part number matches, or -1. *carries reports
// separately whether the file has a PSoC part with a part number at all, so the caller can apply
// its controller checks even without a match.
int ITCtFlshCp::psocComponent(ImageHandler& handler, uint16_t partNumber, bool* carries)
{
    *carries = false;
    const uint32_t count = handler.getFlashHeadersInMem();
    for (uint32_t n = 0; n < count; ++n) {
        const FlashHeaderSlot& slot = handler.slots[n];
        // Compares exactly four bytes, so the tag needs no terminator.
        if (std::strncmp(slot.header.tag, "PBLP", 4) != 0)
            continue;
        const uint8_t* block = handler.envBlockOf(n);
        const char* bpn = ImageHandler::getEnvValue("BASE_PART_NUMBER", block, handler.bytesFrom(block));
        if (!bpn)
            continue;
        *carries = true;
        // Compared as decimal numbers, so leading zeros make no difference: "00123" matches 123.
        if (std::strtoul(bpn, nullptr, 10) == partNumber)
            return static_cast<int>(n);
    }
    return -1;
}

// Runs after the file has been read and sends either the matching component or, without a match,
// the whole file. Both controller refusals come before any data is handed to PSOCHandler.
int ITCtFlshCp::psocPath(uint8_t kind, uint32_t ctrlId, const std::vector<uint8_t>& file,
                         const uint8_t* ctrlInfo, bool valid)
{
    if (kind == CTRL_TYPE_HL_IR3)
        return handleOuput(-1, "PSoC programming is not supported on this controller");
    if (!valid) {
        char text[96];
        std::snprintf(text, sizeof text,
                      "Controller %u is in invalid state.Un-supported command to flash PSoC.", ctrlId);
        return handleOuput(-1, text);
    }
    const bool update = testFlag(ctrlInfo, zr_ctrl_info::psocUpdate);
    const bool partInfo = testFlag(ctrlInfo, zr_ctrl_info::psocPartValid);
    // The field may lack a terminator, so it is copied with a bounded length before strtoul; an
    // empty field gives 0.
    std::string part(reinterpret_cast<const char*>(ctrlInfo + kPsocPartNumber),
                     strnlen(reinterpret_cast<const char*>(ctrlInfo + kPsocPartNumber),
                             sizeof(ZR_CTRL_INFO::psocPartNumber)));
    const auto partNumber = static_cast<uint16_t>(std::strtoul(part.c_str(), nullptr, 10));
    // The file as read once, for the checks and for what is sent.
    imageHandler.useImage(file.data(), static_cast<uint32_t>(file.size()));
    bool carries = false;
    const int match = psocComponent(imageHandler, partNumber, &carries);
    // The controller's PSoC flags matter only if the file carries a part with a part number; other
    // files go on without these two tests.
    if (carries && !update)
        return handleOuput(-1, "Controller does not support PSOC Update.");
    if (carries && !partInfo)
        return handleOuput(-1, "Controller does not support PSOC Part Information.");
    const uint8_t* image = imageHandler.imageBuffer.get();
    uint32_t length = imageHandler.imageSize;
    if (match >= 0) {
        const FlashHeaderSlot& slot = imageHandler.slots[match];
        // image must still point to the start of the buffer here. The 64-bit offset keeps the
        // addition of the header's length from wrapping, and a component that runs past the file
        // is refused before it is copied.
        const uint64_t offset = static_cast<uint64_t>(slot.componentStart - image);
        if (offset + slot.header.length > imageHandler.imageSize)
            return handleOuput(-1, kInvalidSignature);
        image = slot.componentStart;
        length = slot.header.length;
    }
    printMessageText("Downloading image.Please wait...\n\n", true);
    // The programming call gets a writable copy, so the handler's buffer stays unchanged.
    std::vector<uint8_t> copy(image, image + length);
    int rc = PSOCHandler::PSOCProgramming(ctrlId, copy.data(), length);
    if (rc != 0)
        return handleOuput(rc, "PSoC programming failed.");
    return handleOuput(0,
                       "CRITICAL! PSoC programming successful. Please power cycle the system for changes to "
                       "take effect.");
}

int ITCtFlshCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITCtFlshCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    // Besides finding a provider, this fills kind and ctrlId, which the rest of the method depends
    // on.
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    KeyValueListHandle options(cmd);
    auto has = [&](int key) { return options.countKey(key) > 0; };
    const KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH);
    if (!file)
        return handleOuput(-1, "File option is missing");
    const std::string path = file->getValue();
    if (path.empty())
        return handleOuput(-1, "source file name is missing");
    // Refused on both kinds; only the wording differs.
    if (has(cur::TOKEN_FORCE_HCB))
        return handleOuput(-1, kind == CTRL_TYPE_HL_IR3 ? "ForceHCB option is unsupported."
                                                        : "ForceHCB option is unsupported in this platform.");
    long length = 0;
    if (getFileLength(path.c_str(), &length) != 0) {
        char text[512];
        std::snprintf(text, sizeof text, "\nFile doesn't exists or not a regular file. Name %s.\n\n",
                      path.c_str());
        return handleOuput(-1, text);
    }
    // The controller's flash bounds the image, so its size is asked first.
    std::vector<uint8_t> info(ITUtils::kCtrlInfoSize, 0);
    // A failure here does not end the command. info stays usable as it was zeroed beforehand, and
    // a controller in the recoverable error state can still be given new firmware.
    int rc = ITUtils::getHlCtrlInfo(kind, ctrlId, info.data());
    // Only this one status marks the controller as invalid. After another error valid stays true,
    // but running keeps its defaults.
    const bool valid = rc != HL_ERR_ADAPTER_RECOVERABLE;
    ZR_CTRL_INFO record;
    std::memcpy(&record, info.data(), sizeof record);
    std::vector<uint8_t> image;
    // The flash size is used only if the information was read; otherwise the bound is worked out
    // from 0.
    const int read =
        FileIO::readInputFile(path.c_str(), flashImageBound(rc == 0 ? record.flashSize : 0), &image);
    if (read == kInputNoFile || read == kInputOpenFailed) {
        printMessage(kPrintOpenFileFailed, path.c_str());
        return -1;
    }
    if (read == kInputTooLarge)
        return handleOuput(-1, "Invalid Flash Image Size");
    if (read == kInputNoMemory)
        return handleOuput(-1, "Buffer allocation failed for fileBufferPtr");
    if (read != kInputRead || image.empty())
        return handleOuput(-1, "File read failed.");

    debugLog(3, "ITCtFlshCp::process - Get controller info retCode:%d", rc);
    debugLog(3, "ITCtFlshCp::process - Is controller valid:%d", valid ? 1 : 0);
    // Leaves before the firmware checks: psocPath does its own tests on the image and the
    // controller.
    if (has(cur::TOKEN_PSOC))
        return psocPath(kind, ctrlId, image, info.data(), valid);
    Versions running;
    if (valid && rc == 0)
        running = runningVersions(info.data());

    const bool bios = has(cur::TOKEN_BIOS), efibios = has(cur::TOKEN_EFIBIOS), fcode = has(cur::TOKEN_FCODE),
               cpld = has(cur::TOKEN_CPLD);
    Checks checks;
    checks.valid = valid;
    // Without a type option the image is firmware. Signature, checksum and version checks apply to
    // that case only.
    checks.firmware = !bios && !efibios && !fcode && !cpld;
    const bool noverchk = has(cur::TOKEN_NOVERCHK);
    if (checks.firmware) {
        const FileKind fk = fileKind(image);
        // Caught ahead of the general test so that this kind gets its own message for packages.
        if (fk == FileKind::Package && kind == CTRL_TYPE_HL_IR3)
            return handleOuput(-1, "Unsupported image.");
        // The IR3 kind takes full-signature images only, the other kind takes the remaining three
        // formats.
        const bool accepted =
            kind == CTRL_TYPE_HL_IR3
                ? fk == FileKind::FullSignature
                : fk == FileKind::Brisa || fk == FileKind::MaskedSignature || fk == FileKind::Package;
        Versions ofImage;
        // imageVersions also fails on a file cut off before its version words, so that case gives
        // the signature message too.
        if (!accepted || !imageVersions(fk, image, &ofImage))
            return handleOuput(-1, kInvalidSignature);
        if (!checksumValid(fk, image))
            return handleOuput(-1, "The image checksum is invalid.");
        checks.package = fk == FileKind::Package;
        checks.imageNvdata = ofImage.nvdata;
        // Comparisons need running versions, so an invalid controller leaves the downgrade flags
        // at their defaults and can take an older image.
        if (valid) {
            if (checks.package) {
                checks.packageDowngrade = ofImage.package < running.package;
            } else {
                // Only major numbers count: an image of 15 over a running 16 is a downgrade, while
                // two images of major 16 are treated as the same whatever their minor numbers.
                checks.downgrade = ofImage.firmwareMajor < running.firmwareMajor;
                checks.sameMajor = ofImage.firmwareMajor == running.firmwareMajor;
            }
        }
    }
    bool noreset = false;
    // On an invalid controller the option is passed over without a message and noreset stays
    // false. The refusal is decided before the older-image test, so noverchk does not lift it.
    if (valid && has(cur::TOKEN_NORESET)) {
        const std::string refusal = noresetRefusal(checks, kind, running);
        if (!refusal.empty())
            return handleOuput(-1, refusal);
        noreset = true;
    }
    bool allowOlder = false;
    if (checks.firmware && (checks.downgrade || (checks.packageDowngrade && kind == CTRL_TYPE_HL_IT))) {
        // An older image needs noverchk; without it the command stops before anything is sent.
        if (!noverchk)
            return handleOuput(-1, kOlderImage);
        // On kind 15 the library takes the older image without the flag.
        allowOlder = kind == CTRL_TYPE_HL_IR3;
    }
    if (cpld) {
        const ZR_CTRL_INFO* ci = reinterpret_cast<const ZR_CTRL_INFO*>(info.data());
        const std::string product(ci->productName, strnlen(ci->productName, sizeof ci->productName));
        // CPLD images are accepted only if a board model is configured and equals the controller's
        // product name exactly; an empty setting refuses them all.
        const std::string& model = debugLogSettings().cpldBoardModel;
        if (kind == CTRL_TYPE_HL_IR3 || model.empty() || product != model)
            return handleOuput(-1, "CPLD download is un-supported");
    }

    LibCommand request = libControllerCommand(HL_CTRL_CMD_TYPE, kFlashDownload, ctrlId, image.data(),
                                              static_cast<uint32_t>(image.size()));
    // Zeroed, so fields that no option sets go out as 0.
    LibParameterFields fields{};
    fields.kind = imageType(bios, efibios, fcode, cpld);
    fields.option = allowOlder ? 1 : 0;
    fields.noReset = noreset ? 1 : 0;
    if (has(cur::TOKEN_FORCE)) {
        debugLog(3, "Entering ITCtFlshCp::process noSSIDChk option is provided cmdParam_1b[4]: %0x", 8);
        fields.mask = 8;
    }
    putRecord(request.cmdFields, fields);
    printMessageText("Downloading image.Please wait...\n\n", true);
    rc = it_request::send(kind, request);
    // Also entered for kPowerCycle, which returns as a success from here and so skips the reset
    // below.
    if (rc != 0) {
        bool ok = false;
        const std::string text = resultText(this, rc, &ok);
        if (ok)
            return handleOuput(0, text);
        handleOuput(rc, text);
        // A status with a row is returned unchanged, for example 0x8010; others, including -1 for
        // a missing provider, become -1.
        return resultRow(rc) ? rc : -1;
    }
    debugLog(3, "ITCtFlshCp::process - Flash successful");
    const char* success = bios      ? "Bios Flash Successful"
                          : efibios ? "EFI Bios Flash Successful"
                          : fcode   ? "Fcode Flash Successful"
                          : cpld    ? "CPLD Flash Successful"
                                    : "Firmware Flash Successful";
    handleOuput(0, success);
    // Only on this kind does the command send a reset of its own. The success message is already
    // out by then, so a failed reset adds a second message and turns the result into -1.
    if (kind == CTRL_TYPE_HL_IR3 && !noreset) {
        debugLog(3, "ITCtFlshCp::process - Issuing reset");
        LibCommand reset = libControllerCommand(HL_CTRL_CMD_TYPE, kResetCtrl, ctrlId, nullptr, 0);
        int r = it_request::send(kind, reset);
        if (r != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Reset Controller failed. Return code = 0x%x\n", r);
            handleOuput(r, text);
            return -1;
        }
    }
    debugLog(3, "Exiting ITCtFlshCp::process");
    return 0;
}
