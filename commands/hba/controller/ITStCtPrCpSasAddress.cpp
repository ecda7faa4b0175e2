// The SAS address branch of /cx set: the address text checked and read as
// two halves, every PHY's WWID (and with devicename its DeviceName) in
// Manufacturing Page 5's NVRAM copy derived from it, then the controller
// reset that brings the page into force.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITStCtPrCp.h"
#include "grammar/Tokens.h"

using namespace it_request;

namespace {

constexpr uint8_t kMfgPage5 = 5;
// The header request carries room for 40 page bytes and asks 4 words.
constexpr size_t kPage5HeaderRequest = 40;
constexpr uint8_t kPage5HeaderWords = 4;
constexpr size_t kNumPhys = 4;
constexpr size_t kPhyEntries = 16;
constexpr size_t kPhyEntrySize = 16;
constexpr size_t kDeviceName = 8;
constexpr size_t kIoUnit1Entries = 20;
constexpr size_t kIoUnit1EntrySize = 12;
constexpr size_t kFullLength = 16;
constexpr size_t kHighLength = 7;
constexpr size_t kLowLength = 9;
constexpr const char* kProperty = "SAS Address";

int hexDigit(char c)
{
    uint8_t d = ITUtils::hexCharValue(c, 16);
    return d == 255 ? -1 : d;
}

bool allHexDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; });
}

std::string valueOf(CmdObject* cmd, int key)
{
    KeyValue* option = KeyValueListHandle(cmd).getKeyValue(key);
    return option ? option->getValue() : std::string();
}

}  // namespace

int ITStCtPrCp::ConvertHex(const char* text, uint32_t* low, uint32_t* high)
{
    debugLog(3, "Entering ITStCtPrCp::ConvertHex");
    if (!text)
        return 0;
    const size_t prefix = text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    size_t n = 0;
    while (text[n] != '\0' && text[n] != ' ')
        ++n;
    if (n > kFullLength)
        return 0;
    const char* digits = text + prefix;
    const size_t count = n - prefix;
    for (size_t i = 0; i < count; ++i)
        if (hexDigit(digits[i]) < 0)
            return 0;
    auto number = [&](size_t from, size_t to) {
        uint32_t value = 0;
        for (size_t i = from; i < to; ++i)
            value = value << 4 | static_cast<uint32_t>(hexDigit(digits[i]));
        return value;
    };
    if (n <= 8) {
        *low = number(0, count);
    } else {
        const size_t split = count < 8 ? count : 8;
        *high = number(0, split);
        *low = number(split, count);
    }
    debugLog(3, "Exiting ITStCtPrCp::ConvertHex");
    return 1;
}

void ITStCtPrCp::programPhyAddresses(uint8_t* page, size_t size, uint32_t count, uint32_t high, uint32_t low,
                                     AddressMethod method, const uint8_t* ports)
{
    const uint32_t base = low;
    for (uint32_t j = 0; j < count; ++j) {
        const size_t entry = kPhyEntries + kPhyEntrySize * j;
        if (entry + kPhyEntrySize > size)
            break;
        if (method.deviceName)
            put<uint64_t>(page + entry + kDeviceName, uint64_t{high} << 32 | base);
        if (method.byPort && ports) {
            put<uint64_t>(page + entry, uint64_t{high} << 32 | static_cast<uint32_t>(base + ports[j]));
            continue;
        }
        const uint32_t lowJ = base + j;
        put<uint64_t>(page + entry, uint64_t{high} << 32 | lowJ);
        // Only the low digit of the high half takes the carry, F wrapping to 0.
        if (lowJ == 0xFFFFFFFFu)
            high = (high & 0xF) == 0xF ? high & ~0xFu : high + 1;
    }
}

std::string ITStCtPrCp::getSASaddress(CmdObject* cmd)
{
    return valueOf(cmd, partialSasAddress ? cur::TOKEN_SASADDHI : cur::TOKEN_SASADD);
}

ITStCtPrCp::Pass ITStCtPrCp::setSasAddress(CpController* controller, CmdObject* cmd, int* result)
{
    KeyValueListHandle options(cmd);
    portMethod = false;
    if (options.countKey(cur::TOKEN_DEVICENAME) > 0)
        programDeviceName = true;
    else if (options.countKey(cur::TOKEN_METHODPORT) > 0)
        portMethod = true;
    std::string address;
    if (options.countKey(cur::TOKEN_SASADDHI) > 0) {
        partialSasAddress = true;
        address = valueOf(cmd, cur::TOKEN_SASADDHI);
        if (address.size() != kHighLength) {
            handleOuput(-1, "Partial SAS Address should be 7 hex digits only\n");
            *result = -1;
            return Pass::Return;
        }
        // Only seven and nine hexadecimal digits make the sixteen of an
        // address; a shorter or longer low part would program another one.
        const std::string lowPart = valueOf(cmd, cur::TOKEN_SASADDLOW);
        if (lowPart.size() != kLowLength || !allHexDigits(address) || !allHexDigits(lowPart)) {
            handleOuput(-1, "Invalid SAS Address");
            *result = -1;
            return Pass::Return;
        }
        address += lowPart;
    } else {
        address = valueOf(cmd, cur::TOKEN_SASADD);
        if (address.size() != kFullLength) {
            handleOuput(-1, "Invalid SAS Address \n");
            *result = -1;
            return Pass::Return;
        }
    }
    *result = SetManufacturingPage5(controller, cmd, ctrlId);
    if (*result != 0) {
        addRow(*detailedStatus, -1, kProperty, "Failed to programmed SAS Address ");
        return Pass::Return;
    }
    addRow(*detailedStatus, 0, kProperty, address);
    return Pass::End;
}

int ITStCtPrCp::SetManufacturingPage5(CpController*, CmdObject* cmd, uint32_t id)
{
    debugLog(3, "Entering ITStCtPrCp ::SetManufacturingPage5");
    PageRequest header(PageRequest::kHead + kPage5HeaderRequest);
    header.set(kHeaderAction, kManufacturing, 0, kMfgPage5, kPage5HeaderWords, 0, 0, 1);
    if (sendConfigPage(kind, id, header) != 0)
        return -1;
    const uint8_t length = header.headerLength();
    PageRequest page(PageRequest::kHead + 4u * length);
    page.set(kReadNvram, kManufacturing, 0, kMfgPage5, length, 0, 0, 1);
    if (sendConfigPage(kind, id, page) != 0)
        return -1;
    std::vector<uint8_t> copy(page.page(), page.page() + 4u * length);
    const uint32_t phys = copy.size() > kNumPhys ? copy[kNumPhys] : 0;

    std::vector<uint8_t> ports;
    if (portMethod) {
        // Room for every PHY's entry; entries the page lacks read as port 0.
        std::vector<uint8_t> ioUnit1(kIoUnit1Entries + kIoUnit1EntrySize * phys, 0);
        int rc = ITUtils::GetSasIoUnit1(kind, id, ioUnit1.data(), static_cast<uint32_t>(ioUnit1.size()));
        if (rc != 0) {
            handleOuput(rc, "Failed to get GetSasIoUnit1");
            return rc;
        }
        for (uint32_t j = 0; j < phys; ++j)
            ports.push_back(ioUnit1[kIoUnit1Entries + kIoUnit1EntrySize * j]);
    }

    std::string text = getSASaddress(cmd);
    if (partialSasAddress)
        text = text.substr(0, kHighLength) + valueOf(cmd, cur::TOKEN_SASADDLOW).substr(0, kLowLength);
    else
        text = text.substr(0, kFullLength);
    uint32_t low = 0;
    uint32_t high = 0;
    if (!ConvertHex(text.c_str(), &low, &high)) {
        handleOuput(-1, "Invalid SAS Address");
        return -1;
    }
    programPhyAddresses(copy.data(), copy.size(), phys, high, low, {programDeviceName, portMethod},
                        ports.empty() ? nullptr : ports.data());

    page.set(kWriteNvram, kManufacturing, 0, kMfgPage5, length, 0, 0, 1);
    std::copy(copy.begin(), copy.end(), page.page());
    int rc = sendConfigPage(kind, id, page);
    if (rc != 0)
        return rc;
    // The new addresses take effect at the reset; the page stays written
    // when the reset fails.
    rc = ITUtils::hlResetCtrl(kind, id);
    if (rc != 0) {
        handleOuput(rc, "Reset Controller failed.");
        return -1;
    }
    debugLog(3, "Exiting ITStCtPrCp ::SetManufacturingPage5");
    return 0;
}
