#include "commands/hba/controller/ITStVpdCp.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/Edition.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITStVpdCp);

using namespace it_request;

namespace {

constexpr uint8_t kVpdPage = 1;
constexpr uint32_t kBufferSize = 1024;
constexpr uint8_t kIdStringTag = 0x82;
constexpr uint8_t kEndTag = 0x78;
constexpr uint8_t kLargeTags = 0x80;
constexpr const char* kDashes = "\n-----------------------------------------------------------";

std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* text, ...)
{
    va_list args;
    va_start(args, text);
    std::string result = vformatText(text, args);
    va_end(args);
    return result;
}

void print(const std::string& text) { printMessage(kPrintText, text.c_str()); }

}  // namespace

CommandProcessor* ITStVpdCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITStVpdCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITStVpdCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_IT_VPD, cur::TOKEN_CPID_SET_QM_VPD});
}

int ITStVpdCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITStVpdCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, kNoProviderText);
    KeyValueListHandle options(cmd);
    const bool set = options.countKey(cur::TOKEN_SET) > 0;

    PageRequest request(kBufferSize);
    request.set(kReadNvram, kManufacturing, 0, kVpdPage, 0, 0, 0, 1);
    int rc = sendConfigPage(kind, ctrlId, request);
    if (rc != 0) {
        print(rc == HL_ERR_INVALID_CTRL
                  ? std::string("GetConfigPageInfo: Invalid controller\n")
                  : format("GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x%X\n",
                           static_cast<unsigned>(rc)));
        // Nothing is shown or written from a page that could not be read:
        // a write would put zeros over the VPD.
        handleOuput(-1, set ? "VPD write failed.\n" : ITUtils::retrieveHLErrorString(rc));
        return -1;
    }
    if (!set) {
        uint8_t page[kPageSize] = {};
        std::memcpy(page, request.page(), kPageSize);
        PrintVPD(page);
        debugLog(3, "Exiting ITStVpdCp::process");
        return 0;
    }

    const KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH);
    const std::string path = file ? file->getValue() : std::string();
    std::vector<uint8_t> bytes;
    const int read = FileIO::readInputFile(path.c_str(), kInputFileBound, &bytes);
    if (read == kInputNoFile || read == kInputOpenFailed) {
        print(format("\n%s: File does not exists or not a regular file. Name: %s.\n", getProgramName(false),
                     path.c_str()));
        return -1;
    }
    if (read == kInputRead && bytes.empty())
        return handleOuput(-1, "Invalid VPD data.");
    // Too large to hold, or not read whole.
    if (read != kInputRead)
        return -1;

    std::vector<uint8_t> vpd;
    if (!parseVpd(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &vpd)) {
        handleOuput(-1, "VPD File parse failed.\n");
        return -1;
    }
    // The image goes over the start of the VPD area; the rest stays as read.
    std::copy(vpd.begin(), vpd.end(), request.page() + offsetof(MpiManufacturingPage1, vpd));
    request.bytes[PageRequest::kAction] = kWriteNvram;
    request.bytes[PageRequest::kType] = kManufacturing;
    request.bytes[PageRequest::kNumber] = kVpdPage;
    put<uint32_t>(request.data() + PageRequest::kAddress, 0);
    if (sendConfigPage(kind, ctrlId, request) != 0) {
        handleOuput(-1, "VPD write failed.\n");
        return -1;
    }
    handleOuput(0, "VPD Information Written successfully On the Controller.\n");
    debugLog(3, "Exiting ITStVpdCp::process");
    return 0;
}

// The keyword file.

void ITStVpdCp::report(const std::string& text)
{
    if (!oversized)
        print(text);
}

void ITStVpdCp::ClearOutNonStrings()
{
    while (position < end) {
        const char c = *position;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=') {
            ++position;
        } else if (c == ';') {
            while (position < end && *position != '\n')
                ++position;
            if (position < end)
                ++position;
        } else {
            break;
        }
    }
}

bool ITStVpdCp::GetVPDString()
{
    token[0] = '\0';
    if (oversized)
        return false;
    ClearOutNonStrings();
    if (position >= end)
        return false;
    size_t n = 0;
    while (position < end) {
        const char c = *position++;
        if (c == '=' || c == '\n' || c == '\r' || c == ' ')
            break;
        if (c == '"') {
            // Quoted text is cut to what the token holds.
            for (size_t quoted = 0; position < end && *position != '"'; ++quoted, ++position)
                if (quoted < kTokenSize && n < kTokenSize)
                    token[n++] = *position;
            if (position < end)
                ++position;
            continue;
        }
        if (n == kTokenSize) {
            oversized = true;
            token[n] = '\0';
            return false;
        }
        token[n++] = c;
    }
    token[n] = '\0';
    return true;
}

void ITStVpdCp::append(const uint8_t* bytes, size_t count)
{
    if (count > kVpdAreaSize - imageLength) {
        oversized = true;
        return;
    }
    std::memcpy(image + imageLength, bytes, count);
    imageLength += static_cast<uint32_t>(count);
}

void ITStVpdCp::appendNumber(uint32_t value, size_t bytes)
{
    const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    append(le, bytes);
}

void ITStVpdCp::CopyVPDString() { append(reinterpret_cast<const uint8_t*>(token), std::strlen(token)); }

bool ITStVpdCp::tokenIs(const char* keyword) const { return strcasecmp(token, keyword) == 0; }

bool ITStVpdCp::tokenNumber(uint32_t* value) const
{
    // The first two characters, the "0x" of a number written so, are skipped.
    const char* digits = token + std::min<size_t>(2, std::strlen(token));
    uint32_t high = 0;
    return ITUtils::hexStrToU64(digits, value, &high);
}

uint8_t ITStVpdCp::calcVPDChecksum(const uint8_t* bytes, size_t count)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return static_cast<uint8_t>(0x100 - sum);
}

bool ITStVpdCp::numberRecord(const char* name, size_t bytes, const char* notNumber)
{
    if (!GetVPDString()) {
        report(format("Failed to find the value of %s", name));
        return false;
    }
    uint32_t value = 0;
    if (!tokenNumber(&value)) {
        const size_t skipped = std::min<size_t>(2, std::strlen(token));
        report(std::string(notNumber) + printableText(token + skipped, sizeof token - skipped) + "\n");
        return false;
    }
    appendNumber(value, bytes);
    return true;
}

bool ITStVpdCp::GetIDStringInfo()
{
    int state = 0;
    while (GetVPDString()) {
        if (state == 0 && tokenIs("LR_ID_STRING_TAG")) {
            // A value that is no number leaves the state for the next one.
            if (numberRecord("LR_ID_STRING_TAG", 1, "Failed to convert LR_ID_STRING_TAG value to a number "))
                state = 1;
        } else if (state == 1 && tokenIs("LR_ID_STRING_LENGTH")) {
            if (numberRecord("LR_ID_STRING_LENGTH", 2,
                             "Failed to convert LR_ID_STRING_LENGTH value to a number"))
                state = 2;
        } else if (state == 2 && tokenIs("LR_ID_STRING")) {
            if (!GetVPDString()) {
                report("Failed to find the value of LR_ID_STRING");
                return false;
            }
            CopyVPDString();
            state = 3;
        }
        if (state == 3)
            return true;
    }
    return false;
}

bool ITStVpdCp::GetVPDTagInfo()
{
    int state = 0;
    for (;;) {
        uint32_t value = 0;
        if (state == 0 && tokenIs("LR_VPD_TAG")) {
            if (!GetVPDString()) {
                report("Failed to read LR_VPD_TAG value");
                return false;
            }
            if (tokenNumber(&value)) {
                appendNumber(value, 1);
                state = 1;
            }
        } else if (state == 1 && tokenIs("LR_VPD_LENGTH")) {
            if (!GetVPDString())
                return false;
            if (tokenNumber(&value))
                appendNumber(value, 2);
            state = 2;
        } else {
            report("Failed to find LR_VPD_LENGTH");
        }
        if (state == 2)
            return true;
        if (!GetVPDString())
            return false;
    }
}

bool ITStVpdCp::LoadVPDKeywordInfo()
{
    int state = 0;
    for (;;) {
        if (state == 0 && tokenIs("VPD_KEYWORD")) {
            if (!GetVPDString()) {
                report("Failed to read the value of VPD_KEYWORD\n");
                return false;
            }
            CopyVPDString();
            state = 1;
        } else if (state == 1 && tokenIs("VPD_LENGTH")) {
            if (!GetVPDString()) {
                report("Failed to read the value of VPD_LENGTH\n");
                return false;
            }
            uint32_t value = 0;
            if (!tokenNumber(&value))
                value = 0;
            keywordLength = value;
            appendNumber(value & 0xFF, 1);
            state = 2;
        } else if (state == 2 && tokenIs("VPD_DATA")) {
            if (keywordLength == 0) {
                report("Invalid VPD LENGTH \n");
                return false;
            }
            if (!GetVPDString())
                return false;
            if (tokenIs("RESERVED")) {
                if (keywordLength > kVpdAreaSize - imageLength) {
                    oversized = true;
                    return false;
                }
                const uint8_t zeros[kVpdAreaSize] = {};
                append(zeros, keywordLength);
            } else if (tokenIs("CHECKSUM")) {
                const uint8_t sum = calcVPDChecksum(image, imageLength);
                append(&sum, 1);
            } else {
                const size_t length = std::strlen(token);
                if (length != keywordLength) {
                    report(format("Mismatch in length for VPD Value %s Expected Length %X Actual Length %X\n",
                                  printableText(token, sizeof token).c_str(),
                                  static_cast<unsigned>(keywordLength), static_cast<unsigned>(length)));
                    return false;
                }
                CopyVPDString();
            }
            state = 3;
        }
        if (state == 3)
            return true;
        if (!GetVPDString())
            return false;
    }
}

void ITStVpdCp::beginText(const char* text, size_t size)
{
    imageLength = 0;
    keywordLength = 0;
    oversized = false;
    position = text;
    end = text + size;
}

bool ITStVpdCp::parseVpd(const char* text, size_t size, std::vector<uint8_t>* out)
{
    beginText(text, size);
    if (!GetIDStringInfo()) {
        report("Failed to find LR_ID_STRING");
        return false;
    }
    bool result = true;
    while (GetVPDString()) {
        if (tokenIs("VPD_KEYWORD")) {
            if (!LoadVPDKeywordInfo()) {
                report(
                    format("Failed to parse VPD_KEYWORD %s\n", printableText(token, sizeof token).c_str()));
                result = false;
            }
        } else if (tokenIs("LR_VPD_TAG")) {
            if (!GetVPDTagInfo()) {
                report(format("Failed to parse LR_VPD_TAG %s\n", printableText(token, sizeof token).c_str()));
                result = false;
            }
        } else if (tokenIs("SR_END_TAG")) {
            const uint8_t tag = kEndTag;
            append(&tag, 1);
        } else {
            break;
        }
    }
    if (!result || oversized)
        return false;
    out->assign(image, image + imageLength);
    return true;
}

// The show form.

void ITStVpdCp::PrintVPD(const uint8_t* page)
{
    const uint8_t* area = page + offsetof(MpiManufacturingPage1, vpd);
    const auto id = recordAt<PciVpdLargeResource>(area);
    if (id.tag != kIdStringTag) {
        handleOuput(0, "VPD information is not programmed on this controller");
        return;
    }
    const size_t nameLength = std::min<size_t>(id.length, kVpdAreaSize - sizeof id);
    const std::string name = printableText(reinterpret_cast<const char*>(area + sizeof id), nameLength);
    handleOuput(0, "");
    print(kDashes);
    print("\n                      VPD Information                      ");
    print(kDashes);
    print(format("\n Product Name   : %s ", name.c_str()));
    bool complete = false;
    // Resources are walked inside the VPD area only.
    for (size_t at = sizeof id + nameLength; at < kVpdAreaSize;) {
        const uint8_t tag = area[at];
        if (tag <= kLargeTags) {
            complete = tag == kEndTag;
            break;
        }
        if (at + sizeof(PciVpdLargeResource) > kVpdAreaSize)
            break;
        const auto resource = recordAt<PciVpdLargeResource>(area + at);
        const size_t data = at + sizeof resource;
        VpdParseResTag(area + data, std::min<size_t>(resource.length, kVpdAreaSize - data));
        at = data + resource.length;
    }
    print(kDashes);
    print("\n");
    if (!complete)
        print(format("\n%s: VPD information incomplete.\n", getProgramName(false)));
}

void ITStVpdCp::VpdParseResTag(const uint8_t* data, size_t length)
{
    for (size_t at = 0; at + sizeof(PciVpdKeyword) <= length;) {
        const auto keyword = recordAt<PciVpdKeyword>(data + at);
        const char first = keyword.keyword[0];
        const char second = keyword.keyword[1];
        const size_t from = at + sizeof keyword;
        const size_t held = std::min<size_t>(keyword.length, length - from);
        if (first == 'R' && second == 'V')
            print(format("\n %c%c             : 0x%02x ", first, second, held ? data[from] : 0));
        else
            print(format("\n %c%c             : %s", printableByte(static_cast<uint8_t>(first)),
                         printableByte(static_cast<uint8_t>(second)),
                         printableText(reinterpret_cast<const char*>(data + from), held).c_str()));
        at = from + keyword.length;
    }
}
