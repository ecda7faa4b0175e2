#include "commands/hba/controller/ITStCtPrCp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITStCtPrCp);

namespace {

using it_request::get;
using it_request::PageRequest;
using it_request::put;

constexpr uint32_t kMfgPage0Bytes = sizeof(MpiManufacturingPage0);
constexpr size_t kBoardFieldWidth = sizeof(MpiManufacturingPage0::boardName);
// Seventeen characters are accepted; the field keeps sixteen.
constexpr size_t kBoardNumberMax = 17;
constexpr int kHtbOff = cur::TOKEN_OFF;
constexpr const char* kAlreadySet = "Requested value is already set.";

struct BoardNumber {
    int key;
    const char* property;
    const char* failure;
    const char* invalid;
    size_t offset;
};
constexpr BoardNumber kBoardNumbers[] = {
    {cur::TOKEN_ASSEMBLYNUMBER, "Assembly Number", "Failed to programmed Assembly Number",
     "Invalid Assembly Number. \n", offsetof(MpiManufacturingPage0, boardAssembly)},
    {cur::TOKEN_TRACERNUMBER, "Tracer Number", "Failed to programmed Tracer Number ",
     "Invalid Tracer Number. \n", offsetof(MpiManufacturingPage0, boardTracerNumber)},
};

struct PcieSetting {
    int key;
    unsigned shift;
    const char* property;
    const char* range;
    const char* readFailed;
    const char* readLog;
    const char* setLog;
    const char* writeFailed;
};
constexpr PcieSetting kPcieSettings[] = {
    {cur::TOKEN_REFCLOCK, MPI_PCIEIOUNIT1_REFCLK_SHIFT, "Reference Clock",
     "Valid range for reference clock is from 0 to 2", "Failed to set PcieIo Unit Page1",
     "ITStCtPrCp::process- PcieIoUnitPage1->ControlFlags: 0x%02x",
     "ITStCtPrCp::process- set ControlFlags value to : 0x%02x", "Failed to set Reference clock "},
    {cur::TOKEN_PERST, MPI_PCIEIOUNIT1_PERST_SHIFT, "PERST", "Valid range for PERST is from 0 to 2",
     "Failed to get PcieIo Unit Page1", "ITStCtPrCp::process- PERST PcieIoUnitPage1->ControlFlags: 0x%02x",
     "ITStCtPrCp::process- PERST set ControlFlags value to : 0x%02x", "Failed to set PERST "},
};

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '='; }

}  // namespace

CommandProcessor* ITStCtPrCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITStCtPrCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITStCtPrCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_CTRL_PROPS});
}

int ITStCtPrCp::ComparePageData(const uint8_t* first, const uint8_t* second, uint32_t count)
{
    return std::memcmp(first, second, count) == 0 ? 1 : 0;
}

uint32_t ITStCtPrCp::StringToU32(const char* text)
{
    uint32_t value = 0;
    for (; text && *text; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    return value;
}

uint64_t ITStCtPrCp::StringToU64(const char* text)
{
    uint64_t value = 0;
    for (; text && *text; ++text)
        value = value * 10 + static_cast<uint64_t>(*text - '0');
    return value;
}

void ITStCtPrCp::ClearOutNonStrings(const char* text, uint32_t size)
{
    while (position < size) {
        const char c = text[position];
        if (c == ';') {
            while (position < size && text[position] != '\n')
                ++position;
            if (position < size)
                ++position;
        } else if (isSeparator(c)) {
            ++position;
        } else {
            return;
        }
    }
}

bool ITStCtPrCp::GetVPDString(const char* text, uint32_t size)
{
    token.clear();
    ClearOutNonStrings(text, size);
    if (position >= size)
        return false;
    while (position < size) {
        const char c = text[position++];
        if (c == '=' || c == '\n' || c == '\r' || c == ' ')
            break;
        if (c == '"') {
            // Quoted text, blanks and equals signs included, to the next quote.
            while (position < size && text[position] != '"')
                token.push_back(text[position++]);
            if (position < size)
                ++position;
            continue;
        }
        token.push_back(c);
    }
    return true;
}

void ITStCtPrCp::CopyVPDString()
{
    // The image never grows past the page's VPD area.
    for (size_t n = 0; n + 1 < token.size() && imageLength < sizeof image; ++n)
        image[imageLength++] = static_cast<uint8_t>(token[n]);
}

uint16_t ITStCtPrCp::pcieField(uint16_t flags, unsigned shift)
{
    return (flags >> shift) & MPI_PCIEIOUNIT1_SETTING_MASK;
}

uint16_t ITStCtPrCp::withPcieField(uint16_t flags, unsigned shift, uint16_t value)
{
    const uint16_t mask = static_cast<uint16_t>(MPI_PCIEIOUNIT1_SETTING_MASK << shift);
    return static_cast<uint16_t>((flags & ~mask) | ((value << shift) & mask));
}

const ITStCtPrCp::HtbFailure* ITStCtPrCp::checkHtbSizes(int maximum, int minimum, int decrement)
{
    static const HtbFailure kFailures[] = {
        {"Host Trace Buffer maximum size", "valid range of Host trace buffer max size is 128<=val<=65535 KB"},
        {"Host Trace Buffer minimum size", "valid range of Host trace buffer min size is 0<=val<=65535 KB"},
        {"Host Trace Buffer minimum size", "Minimum trace buffer size is greater than maximum size"},
        {"Host Trace Buffer decrement size",
         "valid range of Host trace buffer decrement size is 0<=val<=255 KB"},
    };
    if (maximum < 128 || maximum > 65535)
        return &kFailures[0];
    if (minimum < 0 || minimum > 65535)
        return &kFailures[1];
    if (maximum < minimum)
        return &kFailures[2];
    if (decrement < 0 || decrement > 255)
        return &kFailures[3];
    return nullptr;
}

void ITStCtPrCp::addRow(json::Array& rows, int status, const std::string& property, const std::string& text)
{
    json::Object row;
    addCtrlPropRow(this, static_cast<uint8_t>(ctrlId & 0xFF), status, property, text, row);
    rows.Insert(row);
}

int ITStCtPrCp::SetManufacturingPage0(CpController*, CmdObject* cmd, uint32_t id)
{
    debugLog(3, "Entering ITStCtPrCp::SetManufacturingPage0");
    PageRequest request(PageRequest::kHead + kMfgPage0Bytes);
    request.set(it_request::kReadNvram, it_request::kManufacturing, 0, 0, kMfgPage0Bytes / 4, 0, 0, 1);
    if (it_request::sendConfigPage(kind, id, request) != 0) {
        printMessage(kPrintAdapterOperationFailed, getControllerNumber());
        return -1;
    }
    request.set(it_request::kReadNvram, it_request::kManufacturing, 0, 0, kMfgPage0Bytes / 4, 0, 0, 1);
    if (it_request::sendConfigPage(kind, id, request) != 0)
        return -1;
    const uint8_t length = request.headerLength();

    KeyValueListHandle options(cmd);
    for (const BoardNumber& number : kBoardNumbers) {
        const KeyValue* kv = options.getKeyValue(number.key);
        if (!kv)
            continue;
        const std::string& text = kv->getValue();
        if (text.size() > kBoardNumberMax)
            return handleOuput(-1, number.invalid);
        uint8_t* field = request.page() + number.offset;
        std::memset(field, 0, kBoardFieldWidth);
        std::memcpy(field, text.data(), std::min(text.size(), kBoardFieldWidth));
        break;
    }
    request.set(it_request::kWriteNvram, it_request::kManufacturing, 0, 0, length, 0, 0, 1);
    if (it_request::sendConfigPage(kind, id, request) != 0) {
        printMessage(kPrintAdapterOperationFailed, getControllerNumber());
        return -1;
    }
    debugLog(3, "Exiting ITStCtPrCp::SetManufacturingPage0");
    return 0;
}

int ITStCtPrCp::SetSbr(CpController*, CmdObject*, uint32_t id, int* updated)
{
    *updated = 0;
    PageRequest header(PageRequest::kHead + 4);
    header.set(it_request::kHeaderAction, it_request::kManufacturing, 0, 2, 0, 0, 0, 1);
    if (it_request::sendConfigPage(kind, id, header) != 0)
        return -1;
    const uint8_t length = header.headerLength();
    if (length == 0)
        return 0;
    const size_t bytes = 4u * length;
    PageRequest current(PageRequest::kHead + bytes);
    current.set(it_request::kReadCurrent, it_request::kManufacturing, 0, 2, length, 0, 0, 1);
    if (it_request::sendConfigPage(kind, id, current) != 0)
        return -1;
    PageRequest nvram(PageRequest::kHead + bytes);
    nvram.set(it_request::kReadNvram, it_request::kManufacturing, 0, 2, length, 0, 0, 1);
    if (it_request::sendConfigPage(kind, id, nvram) != 0)
        return -1;
    if (ComparePageData(current.page(), nvram.page(), static_cast<uint32_t>(bytes)))
        return 0;
    // The NVRAM copy goes back to NVRAM, in force at the next reset.
    nvram.set(it_request::kWriteNvram, it_request::kManufacturing, 0, 2, length, 0, 0, 1);
    int rc = it_request::sendConfigPage(kind, id, nvram);
    if (rc == 0)
        *updated = 1;
    return rc;
}

ITStCtPrCp::Pass ITStCtPrCp::setBoardNumber(CpController* controller, CmdObject* cmd, int* result)
{
    KeyValueListHandle options(cmd);
    const BoardNumber& number =
        options.countKey(cur::TOKEN_ASSEMBLYNUMBER) > 0 ? kBoardNumbers[0] : kBoardNumbers[1];
    *result = SetManufacturingPage0(controller, cmd, ctrlId);
    if (*result != 0) {
        addRow(*detailedStatus, -1, number.property, number.failure);
        return Pass::Return;
    }
    const KeyValue* kv = options.getKeyValue(number.key);
    addRow(*detailedStatus, 0, number.property, kv ? kv->getValue() : std::string());
    return Pass::End;
}

ITStCtPrCp::Pass ITStCtPrCp::setSbrBranch(CpController* controller, CmdObject* cmd, int* result)
{
    int updated = 0;
    *result = SetSbr(controller, cmd, ctrlId, &updated);
    if (*result != 0) {
        addRow(*detailedStatus, -1, "SBR", "Failed to update the SBR.");
        return Pass::Return;
    }
    addRow(*detailedStatus, 0, "SBR",
           updated ? "SBR has been updated.Please reset the adapter." : "SBR update is not required.");
    return Pass::End;
}

ITStCtPrCp::Pass ITStCtPrCp::setHtb(KeyValueListHandle& options, int* result)
{
    const char* property = "Host Trace Buffer parameters";
    const bool off = keyValueToInt(options.getKeyValue(cur::TOKEN_HTB)) == kHtbOff;
    int maximum = 0;
    int minimum = 0;
    int decrement = 0;
    if (!off) {
        maximum = keyValueToInt(options.getKeyValue(cur::TOKEN_HTB_MAX));
        minimum = keyValueToInt(options.getKeyValue(cur::TOKEN_HTB_MIN));
        decrement = keyValueToInt(options.getKeyValue(cur::TOKEN_HTB_DEC_SIZE));
        if (const HtbFailure* bad = checkHtbSizes(maximum, minimum, decrement)) {
            *result = -1;
            addRow(checkRows, -1, bad->row, bad->message);
            failure = 1;
            return Pass::End;
        }
    }
    *result = ITUtils::setHTBInfo(kind, ctrlId, static_cast<uint32_t>(maximum),
                                  static_cast<uint32_t>(minimum), static_cast<uint32_t>(decrement));
    if (*result != 0) {
        statusText =
            *result == -1 ? std::string("man page 11 is not supported.") : getfwerrordescription(*result);
        addRow(*detailedStatus, -1, property, "");
        failure = 1;
        return Pass::End;
    }
    if (off) {
        statusText =
            "Host Trace Buffer disabled successfully on this controller. Please reboot the system for "
            "the changes to take effect.";
        return Pass::End;
    }
    char size[32];
    std::snprintf(size, sizeof size, "%dKB", maximum);
    addRow(*detailedStatus, 0, "Host Trace Buffer Maximum Size", size);
    std::snprintf(size, sizeof size, "%dKB", minimum);
    addRow(*detailedStatus, 0, "Host Trace Buffer Minimum Size", size);
    std::snprintf(size, sizeof size, "%dKB", decrement);
    addRow(*detailedStatus, 0, "Host Trace Buffer Decrement Size", size);
    statusText =
        "Host Trace Buffer parameters successfully programmed on this controller. Please reboot the "
        "system for the changes to take effect.";
    return Pass::End;
}

ITStCtPrCp::Pass ITStCtPrCp::setPcieSetting(KeyValueListHandle& options, int key, int* result)
{
    const PcieSetting& setting = key == cur::TOKEN_REFCLOCK ? kPcieSettings[0] : kPcieSettings[1];
    // The whole number: 65537 is no setting 1.
    const int given = keyValueToInt(options.getKeyValue(key));
    if (given < 0 || given >= 3) {
        *result = -1;
        addRow(checkRows, -1, setting.property, setting.range);
        failure = 1;
        return Pass::End;
    }
    // The NVRAM copy holds what the next reset runs, earlier settings
    // included; the current copy stays the old one until then.
    uint8_t* raw = nullptr;
    *result = ITUtils::getPcieIoUnitPage1(kind, ctrlId, &raw, ITUtils::PageCopy::Nvram);
    std::unique_ptr<uint8_t[]> page(raw);
    if (*result != 0 || !page) {
        addRow(*detailedStatus, -1, setting.property, setting.readFailed);
        failure = 1;
        return Pass::End;
    }
    const uint16_t flags = get<uint16_t>(page.get() + offsetof(MpiPcieIoUnitPage1, controlFlags));
    debugLog(4, setting.readLog, flags);
    const auto value = static_cast<uint16_t>(given);
    if (pcieField(flags, setting.shift) == value) {
        addRow(*detailedStatus, 0, setting.property, kAlreadySet);
        return Pass::Next;
    }
    const uint16_t updated = withPcieField(flags, setting.shift, value);
    put<uint16_t>(page.get() + offsetof(MpiPcieIoUnitPage1, controlFlags), updated);
    debugLog(4, setting.setLog, updated);
    raw = page.get();
    *result = ITUtils::setPcieIoUnitPage1(kind, ctrlId, &raw);
    if (*result != 0) {
        addRow(*detailedStatus, -1, setting.property, setting.writeFailed);
        failure = 1;
    } else {
        addRow(*detailedStatus, 0, setting.property, "Successfully set. Please reboot the system.");
    }
    return Pass::End;
}

int ITStCtPrCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITStCtPrCp::process");
    int result = 0;
    failure = 0;
    statusText.clear();
    checkRows.Clear();
    programDeviceName = false;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    KeyValueListHandle options(cmd);

    // One pass for each option but the controller's; a pass that finds the
    // value already set goes on with the next.
    for (uint32_t n = 1; n < options.size(); ++n) {
        partialSasAddress = false;
        Pass pass;
        if (options.countKey(cur::TOKEN_ASSEMBLYNUMBER) > 0 ||
            options.countKey(cur::TOKEN_TRACERNUMBER) > 0) {
            pass = setBoardNumber(controller, cmd, &result);
        } else if (options.countKey(cur::TOKEN_SBR) > 0) {
            pass = setSbrBranch(controller, cmd, &result);
        } else if (options.countKey(cur::TOKEN_SASADD) > 0 || options.countKey(cur::TOKEN_SASADDHI) > 0) {
            pass = setSasAddress(controller, cmd, &result);
        } else if (options.countKey(cur::TOKEN_HTB) > 0) {
            if (kind == CTRL_TYPE_HL_IR3)
                return handleOuput(-1, "Un-supported Command");
            pass = setHtb(options, &result);
        } else if (options.countKey(cur::TOKEN_REFCLOCK) > 0) {
            pass = setPcieSetting(options, cur::TOKEN_REFCLOCK, &result);
        } else if (options.countKey(cur::TOKEN_PERST) > 0) {
            pass = setPcieSetting(options, cur::TOKEN_PERST, &result);
        } else {
            return handleOuput(-1, "Un-supported Command");
        }
        if (pass == Pass::Return)
            return result;
        if (pass == Pass::End)
            break;
    }

    if (checkRows.Size() > 0)
        *detailedStatus = checkRows;
    else if (detailedStatus->Size() > 0 && result == 0)
        (*responseData)["Controller Properties"] = *detailedStatus;
    handleOuput(failure, statusText);
    debugLog(3, "Exiting ITStCtPrCp::process");
    return result;
}
