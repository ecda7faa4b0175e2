// The file readers of the controller flash: headers found by probes at four
// offsets of each 64 KiB block, the header walk, environment blocks and the
// version order. They work on the file as read whole, so nothing is checked
// against one state of the file and sent from another.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "commands/common/FlashSignatures.h"
#include "commands/raid/controller/CtFlshCp.h"

namespace {

constexpr uint32_t kBlock = 65536;
constexpr uint32_t kProbes[] = {0, 0x20, 0x2020, 0xFF80};

// The tag a kind selects; false for a kind that selects nothing.
bool tagOfKind(uint32_t kind, uint32_t* tag)
{
    switch (kind) {
    case kFlashKindAny:
        *tag = 0;
        return true;
    case kFlashKindApp:
        *tag = flashWord("APP ");
        return true;
    case kFlashKindBios:
        *tag = flashWord("BIOS");
        return true;
    case kFlashKindBootTable:
        *tag = flashWord("BTBL");
        return true;
    case kFlashKindCtlr:
        *tag = flashWord("CTLR");
        return true;
    case kFlashKindPcli:
        *tag = flashWord("PCLI");
        return true;
    case kFlashKindModule:
        *tag = flashWord("TMMC");
        return true;
    case kFlashKindCpld:
        *tag = flashWord("CPLD");
        return true;
    default:
        return false;
    }
}

// The first probe of the block whose word is a signature of the file
// readers; false when none is.
bool probeBlock(std::span<const uint8_t> image, uint64_t block, uint64_t* at)
{
    for (uint32_t probe : kProbes) {
        uint64_t position = block + probe;
        if (position + 4 <= image.size() &&
            isFlashSignature(flashLoad32(image.data() + position), kFileReaderSignatureCount)) {
            *at = position;
            return true;
        }
    }
    return false;
}

// A header copy; bytes past the image stay zero.
std::unique_ptr<_FLASH_HDR> copyHeader(std::span<const uint8_t> image, uint64_t at)
{
    auto header = std::make_unique<_FLASH_HDR>();
    std::memset(header.get(), 0, sizeof *header);
    uint64_t n = std::min<uint64_t>(kFlashHeaderSize, image.size() - at);
    std::memcpy(header.get(), image.data() + at, n);
    return header;
}

uint32_t tagWord(const _FLASH_HDR& header)
{
    uint32_t tag;
    std::memcpy(&tag, header.tag, sizeof tag);
    return tag;
}

}  // namespace

uint32_t CtFlshCp::getFileSize(const char* path)
{
    int64_t size = 0;
    if (!FileIO::isInputFile(path, &size) || static_cast<uint64_t>(size) >= 0xFFFFFFFFu)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(size);
}

std::unique_ptr<_FLASH_HDR> CtFlshCp::findFlashHdr(std::span<const uint8_t> image, uint32_t start,
                                                   uint32_t span, uint32_t kind, uint32_t* at)
{
    debugLog(3, "Entering CtFlshCp::findFlashHdr");
    uint32_t tag = 0;
    if (!tagOfKind(kind, &tag))
        return nullptr;
    uint64_t limit = uint64_t{start} + span;
    uint64_t block = start;
    do {
        uint64_t candidate = 0;
        if (probeBlock(image, block, &candidate)) {
            auto header = copyHeader(image, candidate);
            if (kind == kFlashKindAny || tagWord(*header) == tag) {
                if (at)
                    *at = static_cast<uint32_t>(candidate);
                debugLog(3, "Exiting CtFlshCp::findFlashHdr");
                return header;
            }
        }
        block += kBlock;
    } while (block < limit);
    debugLog(3, "Exiting CtFlshCp::findFlashHdr");
    return nullptr;
}

int CtFlshCp::findFlashHdrList(std::span<const uint8_t> image, uint32_t size)
{
    debugLog(3, "Entering CtFlshCp::findFlashHdrList");
    if (fwType != 1 && size % kBlock != 0)
        return 1;
    flashHdrList.clear();
    flashHdrBlock.clear();
    flashHdrProbe.clear();
    uint64_t offset = 0;
    while (offset < size) {
        uint32_t at = 0;
        auto header = findFlashHdr(image, static_cast<uint32_t>(offset), static_cast<uint32_t>(size - offset),
                                   kFlashKindAny, &at);
        if (!header)
            break;
        // The component counts from the block its header was found in.
        uint64_t block = offset + (at - offset) / kBlock * kBlock;
        uint32_t probe = static_cast<uint32_t>(at - block);
        uint32_t length = header->length;
        // A length that does not reach past its own header would hold the
        // walk in place.
        if (length < probe + kFlashHeaderSize) {
            debugLog(1, "CtFlshCp::findFlashHdrList - component at 0x%x has length %u", at, length);
            return 1;
        }
        flashHdrList.push_back(std::move(header));
        flashHdrBlock.push_back(static_cast<uint32_t>(block));
        flashHdrProbe.push_back(probe);
        offset = block + length;
    }
    debugLog(3, "Exiting CtFlshCp::findFlashHdrList");
    return flashHdrList.empty() ? 1 : 0;
}

std::unique_ptr<uint8_t[]> CtFlshCp::readFlashImgEnvData(std::span<const uint8_t> image, uint32_t size,
                                                         uint32_t kind, uint32_t* length)
{
    debugLog(3, "Entering CtFlshCp::readFlashImgEnvData");
    uint32_t tag = 0;
    if (!tagOfKind(kind, &tag))
        return nullptr;
    uint64_t end = std::min<uint64_t>(size, image.size());
    for (uint64_t block = 0; block < end; block += kBlock) {
        uint64_t candidate = 0;
        if (!probeBlock(image, block, &candidate))
            continue;
        if (kind == kFlashKindAny)
            break;
        auto header = copyHeader(image, candidate);
        if (tagWord(*header) != tag)
            continue;
        // As the walk counts, from the block, not from the header itself.
        uint64_t at = block + header->envOffset;
        if (at + 4 > end)
            break;
        uint32_t n = flashLoad32(image.data() + at);
        if (at + 4 + n > end)
            break;
        auto texts = std::make_unique<uint8_t[]>(n + 1);
        std::memcpy(texts.get(), image.data() + at + 4, n);
        texts[n] = 0;
        if (length)
            *length = n;
        debugLog(3, "Exiting CtFlshCp::readFlashImgEnvData");
        return texts;
    }
    debugLog(3, "Exiting CtFlshCp::readFlashImgEnvData");
    return nullptr;
}

int CtFlshCp::checkComponents(uint32_t size) const
{
    const uint8_t* image = imageHandler.imageBuffer.get();
    for (size_t i = 0; i < flashHdrList.size(); ++i) {
        const _FLASH_HDR& header = *flashHdrList[i];
        uint64_t block = flashHdrBlock[i];
        uint64_t length = header.length;
        bool whole = block + length <= size && length >= flashHdrProbe[i] + kFlashHeaderSize;
        bool version = header.versionOffset < kFlashHeaderSize &&
                       std::memchr(reinterpret_cast<const char*>(&header) + header.versionOffset, '\0',
                                   kFlashHeaderSize - header.versionOffset) != nullptr;
        bool environment = true;
        if (whole && header.envOffset < length) {
            uint64_t at = block + header.envOffset;
            environment = at + 4 <= block + length && at + 4 + flashLoad32(image + at) <= block + length;
        }
        if (!whole || !version || !environment) {
            debugLog(1, "CtFlshCp::checkComponents - component %zu at 0x%llx does not lie whole in the image",
                     i, static_cast<unsigned long long>(block));
            return 1;
        }
    }
    return 0;
}

int CtFlshCp::loadImage(const std::string& path, uint32_t size, uint64_t bound)
{
    std::vector<uint8_t> bytes;
    int status = size == 0xFFFFFFFFu ? kInputNoFile : FileIO::readInputFile(path.c_str(), bound, &bytes);
    if (status == kInputNoFile || status == kInputOpenFailed) {
        char text[200];
        std::snprintf(text, sizeof text, "Image file %s open failed", path.c_str());
        return handleOuput(-1, text);
    }
    if (status == kInputTooLarge) {
        debugLog(1, "CtFlshCp::loadImage - the image is larger than the flash of 0x%llx bytes",
                 static_cast<unsigned long long>(bound));
        char text[200];
        std::snprintf(text, sizeof text, "Failed to validate Image file %s", path.c_str());
        handleOuput(17, text);
        return 17;
    }
    // The image is the file as it was sized: a file that changed since, or a
    // read error, stops the command before anything is sent.
    if (status != kInputRead || bytes.size() != size) {
        std::fputs("\nFile Read Error!!!!!!", noticeStream());
        std::fflush(noticeStream());
        printMessage(kPrintFlashDownloadFailed);
        return -1;
    }
    imageHandler.useImage(bytes.data(), size);
    return 0;
}

int16_t CtFlshCp::CompareVersion(const char* first, const char* second)
{
    debugLog(3, "Entering CtFlshCp::CompareVersion");
    char a[128] = {};
    char b[128] = {};
    std::snprintf(a, sizeof a, "%s", first ? first : "");
    std::snprintf(b, sizeof b, "%s", second ? second : "");
    auto field = [](const char* text, size_t from, size_t to) {
        uint32_t value = 0;
        for (size_t k = from; k < to; ++k)
            value = (value * 10 + static_cast<uint32_t>(text[k] - '0')) & 0xFFFF;
        return value;
    };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    int16_t tail = 0;
    size_t i = 0, j = 0, fieldA = 0, fieldB = 0;
    for (;;) {
        while (digit(a[i]))
            ++i;
        while (digit(b[j]))
            ++j;
        if (a[i] == '\0' && b[j] != '\0')
            tail = -1;
        if (a[i] != '\0' && b[j] == '\0')
            tail = 1;
        bool finished = a[i] == '\0' || b[j] == '\0';
        auto d = static_cast<int16_t>(field(a, fieldA, i) - field(b, fieldB, j));
        if (d == 0 && finished)
            return tail;
        if (d != 0) {
            debugLog(3, "Exiting CtFlshCp::CompareVersion with result:%d", d);
            return d;
        }
        fieldA = ++i;
        fieldB = ++j;
    }
}
