// show file=: a firmware image file read whole and its components listed
// with their versions; HBA images go to the HBA readers.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/PrintableText.h"
#include "cli/CtError.h"
#include "commands/common/FlashSignatures.h"
#include "commands/common/ImageHandler.h"
#include "commands/raid/system/ImageBytes.h"
#include "commands/raid/system/ShowSystemCp.h"
#include "grammar/ScannerText.h"
#include "grammar/Tokens.h"

namespace {

// The components the display knows.
constexpr uint32_t kImageTags[] = {
    flashWord("SBR\0"), flashWord("APP "), flashWord("CTLR"), flashWord("BCON"), flashWord("BIOS"),
    flashWord("HIIM"),  flashWord("PCLI"), flashWord("BOOT"), flashWord("NVDT"), flashWord("BTBL"),
    flashWord("PSIC"),  flashWord("CBB "), flashWord("PBLP"),
};

// Components whose version text is shown as the header holds it.
constexpr uint32_t kVersionedTags[] = {
    flashWord("HIIM"), flashWord("NVDT"), flashWord("CTLR"),
    flashWord("PCLI"), flashWord("BTBL"), flashWord("PBLP"),
};

// A version text holds at most this many characters.
constexpr uint32_t kVersionChars = 49;

template <size_t N>
bool inTable(const uint32_t (&table)[N], uint32_t word)
{
    for (uint32_t known : table)
        if (known == word)
            return true;
    return false;
}

uint32_t tagWord(const _FLASH_HDR& header)
{
    uint32_t word = 0;
    std::memcpy(&word, header.tag, sizeof word);
    return word;
}

bool tagStarts(const _FLASH_HDR& header, const char* text, size_t n)
{
    return std::memcmp(header.tag, text, n) == 0;
}

// The text from offset up to its NUL, at most max characters, never past the
// file's end.
std::string rawText(const ImageBytes& image, uint64_t offset, uint64_t max)
{
    uint64_t n = 0;
    uint64_t available = image.from(offset);
    while (n < max && n < available && *image.at(offset + n) != 0)
        ++n;
    return n ? std::string(reinterpret_cast<const char*>(image.at(offset)), n) : std::string();
}

std::string shown(const std::string& text) { return printableText(text.data(), text.size()); }

}  // namespace

int ShowSystemCp::ShowFirmwareImage(CmdObject* cmd)
{
    debugLog(3, "Entering ShowSystemCp::ShowFirmwareImage");
    json::Object status;
    json::Object response;
    getHeadline(status);
    KeyValueListHandle options(cmd);
    KeyValue* option = options.getKeyValue(cur::TOKEN_FILEPATH);
    const std::string path = option ? option->getValue() : std::string();
    int result = -1;
    if (path.empty())
        CtError::getInstance()->fillStatus(-1, "source file name is missing", json::Object(), status);
    else if (!readImageFile(path.c_str(), &imageSize_))
        CtError::getInstance()->fillStatus(-1, "Reading File failed", json::Object(), status);
    else
        result = inspectImage(status, response);
    printOutput(status, response);
    return result;
}

uint8_t* ShowSystemCp::readImageFile(const char* path, uint32_t* size)
{
    debugLog(3, "Entering ShowSystemCp::readImageFile");
    imageBuf_.reset();
    imageSize_ = 0;
    // Only a regular file is read, whole: a pipe or a device would hang the
    // command or never end, and nothing is shown of a part of a file.
    std::vector<uint8_t> bytes;
    int status = FileIO::readInputFile(path, kInputFileBound, &bytes);
    if (status == kInputNoFile || status == kInputOpenFailed) {
        debugLog(1, "ShowSystemCp::readImageFile - Could not open image file");
        return nullptr;
    }
    if (status == kInputNoMemory) {
        debugLog(1, "ShowSystemCp::readImageFile - Could not allocate enough buffer");
        return nullptr;
    }
    if (status != kInputRead || bytes.empty()) {
        debugLog(1, "ShowSystemCp::readImageFile - Could not read file into buffer");
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes.size()]);
    if (!buffer) {
        debugLog(1, "ShowSystemCp::readImageFile - Could not allocate enough buffer");
        return nullptr;
    }
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    const auto length = bytes.size();
    imageBuf_ = std::move(buffer);
    imageSize_ = static_cast<uint32_t>(length);
    if (size)
        *size = imageSize_;
    return imageBuf_.get();
}

void ShowSystemCp::getFlashHeadersInMem(const uint8_t* buffer, uint32_t length)
{
    debugLog(3, "Entering ShowSystemCp::getFlashHeadersInMem");
    for (FlashHdrSlot& slot : flashHdrs_)
        slot = FlashHdrSlot{};
    flashHdrCount_ = 0;
    const ImageBytes image(buffer, length);
    bool chosen = false;
    uint32_t signature = 0;
    uint64_t p = 0;
    while (image.holds(p, 4) && flashHdrCount_ < kFlashHdrSlots) {
        uint32_t word = image.u32(p);
        if (chosen ? word != signature : !isFlashSignature(word)) {
            p += 4;
            continue;
        }
        if (!image.holds(p, kFlashHeaderSize))
            break;
        FlashHdrSlot& slot = flashHdrs_[flashHdrCount_];
        std::memcpy(&slot.header, image.at(p), kFlashHeaderSize);
        if (!inTable(kImageTags, tagWord(slot.header))) {
            slot = FlashHdrSlot{};
            p += kFlashHeaderSize;
            continue;
        }
        slot.position = static_cast<uint32_t>(p);
        chosen = true;
        signature = word;
        ++flashHdrCount_;
        // A length that cannot be a component's moves the scan on by a word,
        // never backwards or out of the file.
        uint32_t component = slot.header.length;
        if (component < kFlashHeaderSize || component > image.from(p)) {
            debugLog(2, "ShowSystemCp::getFlashHeadersInMem - component length %u at %llu skipped", component,
                     static_cast<unsigned long long>(p));
            p += 4;
        } else {
            p += component;
        }
    }
}

const char* ShowSystemCp::findEnvValue(const char* name, const uint8_t* block, uint64_t available)
{
    return ImageHandler::getEnvValue(name, block, available);
}

void ShowSystemCp::trimTrailingSpaces(char* text)
{
    if (text)
        trimTrailingSpace(text);
}

int ShowSystemCp::inspectImage(json::Object& status, json::Object& response)
{
    const ImageBytes image(imageBuf_.get(), imageSize_);
    auto fail = [&](const char* text) {
        CtError::getInstance()->fillStatus(-1, text, json::Object(), status);
        response = json::Object();
        return -1;
    };
    debugLog(3, "ShowSysCp::ShowFirmwareImage - Calling getFlashHeadersInMem...");
    getFlashHeadersInMem(imageBuf_.get(), imageSize_);
    int sig = CheckSignatureFields(imageBuf_.get(), imageSize_);
    debugLog(3, "ShowSystemCp::ShowFirmwareIMage CheckSignatureFields - TotalFlashHeaders:%d retCode:%d",
             flashHdrCount_, sig);
    const bool firstIsBios = flashHdrCount_ > 0 && tagWord(flashHdrs_[0].header) == flashWord("BIOS");
    if (flashHdrCount_ < 2 && !firstIsBios && sig != 0)
        return fail("Invalid image");
    if (firstIsBios && isITSignedBios(imageBuf_.get(), imageSize_)) {
        uint64_t block = uint64_t{flashHdrs_[0].position} + flashHdrs_[0].header.envOffset;
        if (!findEnvValue("FlashRegion", image.holds(block, 0) ? image.at(block) : nullptr,
                          image.from(block))) {
            debugLog(3, "ShowSystemCp::ShowFirmwareIMage - Exiting as it's a IT Signed BIOS");
            return fail("Invalid image");
        }
    }
    bool isIT = isITFirmware(imageBuf_.get(), imageSize_, flashHdrCount_);
    debugLog(3, "ShowSysCp::ShowFirmwareImage - isITImage:%d", isIT ? 1 : 0);
    if (isIT) {
        int rc = readITImageContents(imageBuf_.get(), imageSize_, status, response);
        debugLog(3, "ShowSysCp::ShowFirmwareImage - readITImageContents retCode:%d", rc);
        return rc;
    }
    if (flashHdrCount_ == 0)
        return fail("Invalid image");

    json::Array rows;
    for (uint32_t i = 0; i < flashHdrCount_; ++i) {
        const FlashHdrSlot& slot = flashHdrs_[i];
        const _FLASH_HDR& header = slot.header;
        std::string version = rawText(image, uint64_t{slot.position} + header.versionOffset, kVersionChars);
        std::string name = rawText(image, uint64_t{slot.position} + offsetof(_FLASH_HDR, tag),
                                   kFlashHeaderSize - offsetof(_FLASH_HDR, tag));
        debugLog(4, "ShowSystemCp::ShowFirmwareImage name=%s ver=%s", shown(name).c_str(),
                 shown(version).c_str());
        json::Object row;
        row["Component"] = json::String(shown(name));
        const uint32_t tag = tagWord(header);
        bool application = false;
        if (tagStarts(header, "SBR", 3)) {
            row["Version"] = json::String(shown(version));
            rows.Insert(row);
            readSbrPnpId(slot.position);
            row["Component"] = json::String("PnP ID");
            row["Version"] = json::String(pnpId_);
        } else if (tagStarts(header, "CBB", 3) || inTable(kVersionedTags, tag)) {
            row["Version"] = json::String(shown(version));
        } else if (tag == flashWord("BIOS")) {
            trimTrailingSpaces(version.data());
            version.resize(std::strlen(version.c_str()));
            row["Version"] = json::String(shown(version));
        } else if (tag == flashWord("APP ")) {
            row["Version"] = json::String(shown(version));
            application = true;
        }
        if (application && flashHdrCount_ > 1) {
            uint64_t block = uint64_t{slot.position} + header.envOffset;
            const char* package =
                findEnvValue("PACKAGE", image.holds(block, 0) ? image.at(block) : nullptr, image.from(block));
            json::Object packageVersion;
            packageVersion["Version"] =
                json::String(package ? printableText(package, std::strlen(package)) : "NA");
            response["Firmware Package Version"] = packageVersion;
        }
        rows.Insert(row);
    }
    if (!rows.Empty())
        response["Image Overview"] = rows;
    CtError::getInstance()->fillStatus(0, std::string(), json::Object(), status);
    return 0;
}
