#include "commands/raid/controller/GetVPDCp.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"
#include "transport/DcmdMfiDpParams.h"

PROCESSOR_BINDING(GetVPDCp);

namespace {

constexpr uint8_t kIdentifierTag = 0x82;
constexpr uint8_t kReadOnlyTag = 0x90;
constexpr uint8_t kEndTag = 0x79;
constexpr uint8_t kRegion1EndTag = 0x78;
constexpr uint8_t kLargeTag = 0x81;

const std::string kStars(76, '*');
const std::string kDashes0(59, '-');
const std::string kDashes1(77, '-');
const std::string kDashes1Tail(79, '-');

// The 16-bit little-endian length at image[at], when it lies inside.
bool lengthAt(const uint8_t* image, size_t at, uint16_t* length)
{
    if (at + 2 > GetVPDCp::kImageSize)
        return false;
    *length = static_cast<uint16_t>(image[at] | image[at + 1] << 8);
    return true;
}

// The text of n bytes at image[at], cut at the end of the image.
std::string textAt(const uint8_t* image, size_t at, size_t n)
{
    if (at >= GetVPDCp::kImageSize)
        return std::string();
    n = std::min(n, GetVPDCp::kImageSize - at);
    std::vector<char> field(n + 1, 0);
    GetVPDCp::copyField(field.data(), reinterpret_cast<const char*>(image + at), static_cast<uint16_t>(n));
    return printableText(field.data(), n);
}

bool isLetter(uint8_t c, char upper) { return c == upper || c == upper + ('a' - 'A'); }

}  // namespace

GetVPDCp::GetVPDCp() { *operationName = "Get VPD"; }

CommandProcessor* GetVPDCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<GetVPDCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* GetVPDCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_GET_VPD}); }

void GetVPDCp::copyField(char* destination, const char* source, uint16_t n)
{
    std::memcpy(destination, source, n);
    destination[n] = '\0';
}

void GetVPDCp::add(const char* format, ...)
{
    if (report.size() >= kReportSize - 1)
        return;
    char line[kReportSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n <= 0)
        return;
    size_t room = kReportSize - 1 - report.size();
    report.append(line, std::min({static_cast<size_t>(n), sizeof line - 1, room}));
}

void GetVPDCp::addHead()
{
    add("%s\n", kStars.c_str());
    add("%s\n", "\tarcadm controller vital product data");
    add("%s\n", "\tread from the controller's VPD region");
    add("%s\n", kStars.c_str());
}

void GetVPDCp::formatVpdKeywords(uint16_t length, const uint8_t* data)
{
    size_t pos = 0;
    while (pos + 3 <= length) {
        uint8_t first = data[pos];
        uint8_t second = data[pos + 1];
        size_t n = std::min<size_t>(data[pos + 2], length - (pos + 3));
        if (first == 'R' && second == 'V') {
            add("\n %c%c             : 0x%02x ", first, second, n > 0 ? data[pos + 3] : 0);
        } else {
            std::vector<char> field(n + 1, 0);
            copyField(field.data(), reinterpret_cast<const char*>(data + pos + 3), static_cast<uint16_t>(n));
            add("\n %c%c             : %s", printableByte(first), printableByte(second),
                printableText(field.data(), n).c_str());
        }
        pos += 3 + data[pos + 2];
    }
}

int GetVPDCp::formatVpd(const uint8_t* image, int region, bool& writeFile)
{
    notProgrammed = false;
    if (region == 0) {
        report.clear();
        addHead();
        add("%s\n", ("\n" + kDashes0).c_str());
        add("%s\n", "\t\t\t  VPD Information");
        add("%s\n", kDashes0.c_str());
        size_t pos = 0;
        uint16_t length = 0;
        if (image[pos] != kIdentifierTag || !lengthAt(image, pos + 1, &length))
            return 1;
        add("%-16s ", "Product Name");
        add(": %s\n", textAt(image, pos + 3, length).c_str());
        pos += 3 + length;
        if (pos + 3 > kImageSize || image[pos] != kReadOnlyTag)
            return 1;
        pos += 3;
        for (char digit = '0'; digit <= '7'; ++digit) {
            if (pos + 3 > kImageSize || !isLetter(image[pos], 'V') || image[pos + 1] != digit)
                return 1;
            char keyword[3] = {'V', digit, '\0'};
            add("%-16s : %s\n", keyword, textAt(image, pos + 3, image[pos + 2]).c_str());
            pos += 3 + image[pos + 2];
        }
        add("%-16s : ", "RV");
        if (pos + 4 > kImageSize || !isLetter(image[pos], 'R') || !isLetter(image[pos + 1], 'V'))
            return 1;
        add("%0#x", image[pos + 3]);
        add("\n%s\n", kDashes0.c_str());
        pos += 3 + image[pos + 2];
        if (pos >= kImageSize || image[pos] != kEndTag)
            return 1;
        return 0;
    }
    if (region == 1) {
        if (image[0] != kIdentifierTag) {
            notProgrammed = true;
            writeFile = false;
            return 1;
        }
        uint16_t length = 0;
        lengthAt(image, 1, &length);
        std::string identifier = textAt(image, 3, length);
        report.clear();
        addHead();
        add("%s\n", ("\n" + kDashes1).c_str());
        add("%s\n", "\t\t\t\t\t\t\t\tVPD Information");
        add("%s\n", kDashes1.c_str());
        add("\n Product Name   : %s ", identifier.c_str());
        int result = 0;
        size_t pos = 3 + size_t{length};
        while (pos < kImageSize) {
            uint8_t tag = image[pos];
            if (tag < kLargeTag) {
                if (tag != kRegion1EndTag)
                    result = 1;
                break;
            }
            uint16_t size = 0;
            if (!lengthAt(image, pos + 1, &size))
                break;
            size_t start = pos + 3;
            size_t inside = start < kImageSize ? std::min<size_t>(size, kImageSize - start) : 0;
            if (inside > 0)
                formatVpdKeywords(static_cast<uint16_t>(inside), image + start);
            pos = start + size;
        }
        add("\n%s", kDashes1Tail.c_str());
        add("\n");
        return result;
    }
    writeFile = false;
    return 0;
}

int GetVPDCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering GetVPDCp::process");
    if (!cmd)
        return handleOuput(-1, std::string());
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager)
        return handleOuput(-1, "Failed to get RAID Manager Instance");
    rootRaidManager = manager;
    manager->initialize();
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, "Failed to communicate with the adapter.");
        return -1;
    }
    KeyValueListHandle options(cmd);
    // Read whole: a region that only its low byte would make valid is refused.
    KeyValue* given = options.getKeyValue(cur::TOKEN_REGION);
    unsigned region = given ? keyValueToUInt(given) : 0;
    if (region > 1) {
        handleOuput(-1, "Invalid VPD region");
        return -1;
    }
    if (region == 1 && !adapter->isExtMfgVPDFlashSupported()) {
        handleOuput(-1, "Controller does not support flashing VPD in MPB");
        return -1;
    }
    KeyValue* file = options.getKeyValue(cur::TOKEN_FILEPATH);
    std::string path = file ? file->getValue() : std::string();
    FileIO* io = FileIO::getInstance();
    FileHandle* out = path.empty() ? nullptr : io->openReplacing(path.c_str());
    if (!out) {
        printMessage(kPrintOpenFileFailed, path.c_str());
        return -1;
    }
    uint8_t image[kImageSize] = {};
    DcmdMfiDpParams params(ZR_DCMD_CTRL_MFC_VPD_GET, region, 0u, 0u, image, sizeof image, sizeof image, 0, 0);
    int rc = domain->execute(&params);
    if (rc != 0) {
        io->close(out);
        handleOuput(rc, "Get VPD Failed");
        return rc;
    }
    bool writeFile = true;
    int raw = formatVpd(image, static_cast<int>(region), writeFile);
    if (!writeFile) {
        // Only an unprogrammed region 1 gets here (higher regions were
        // refused above): the file is left empty, made or emptied.
        if (io->commitReplacing(out) != 0) {
            handleOuput(-1, "File write failed.");
            return -1;
        }
        handleOuput(0, "VPD information is not programmed on this controller");
        return 0;
    }
    const void* data = raw ? static_cast<const void*>(image) : report.data();
    auto length = static_cast<uint32_t>(raw ? sizeof image : report.size());
    if (io->write(data, 1, length, out) != length) {
        io->close(out);
        handleOuput(-1, "File write failed.");
        return -1;
    }
    if (io->commitReplacing(out) != 0) {
        handleOuput(-1, "File write failed.");
        return -1;
    }
    handleOuput(0, std::string());
    return 0;
}
