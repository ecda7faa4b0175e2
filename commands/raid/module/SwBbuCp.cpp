/*
 * Shows the battery or DuraKeep module section by section. process reads the status first, since
 * the module type decides which commands are allowed, then collects the design, capacity,
 * manufacturing and property records into members that the section handlers read. The handlers
 * gather rows in propertyTable and publish moves them into the response under a section name,
 * while failures pass through errorRow into errorTable. sendCmd sits beneath the plain reads and
 * answers from the adapter's own data where it can.
 */
#include "commands/raid/module/SwBbuCp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/module/BbuClock.h"
#include "grammar/Tokens.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SwBbuCp);

namespace {

// A mode number is one byte, so no list holds more modes than that.
constexpr uint64_t kMaxBbuModes = 256;

const char* retentionText(uint8_t retentionHours)
{
    // Every other value, including 0, reads as "12+", so an unknown code is not visible in the
    // text.
    return retentionHours == ZR_BBU_RETENTION_24_HOURS   ? "24+"
           : retentionHours == ZR_BBU_RETENTION_48_HOURS ? "48+"
                                                         : "12+";
}

const char* serviceLifeText(uint8_t serviceLife)
{
    return serviceLife == ZR_BBU_SERVICE_LIFE_BALANCED ? "balanced"
           : serviceLife == ZR_BBU_SERVICE_LIFE_BEST   ? "best"
                                                       : "moderate";
}

const char* learnCycleText(const ZR_BBU_MODE_ENTRY& entry)
{
    return entry.learnFlags & ZR_BBU_MODE_LEARN_TRANSPARENT ? "transparent" : "non-transparent";
}

// A status cut to its low byte, never to 0 when it was not 0.
int lowByte(int status)
{
    // For example 0x103 becomes 3, while 0x100 and -1 both become 0xFF. Without the last step
    // 0x100 would turn into 0 and pass for success.
    int low = status & 0xFF;
    return low == 0 && status != 0 ? 0xFF : low;
}

}  // namespace

const char* const SwBbuCp::kStatusModelNames[6] = {"No Battery", "PBU-10",  "PBU-20",
                                                   "IPBU-30",    "IPBU-40", "XPM-50"};
// Differs from kStatusModelNames only in letter case ("No battery", "iPBU-30"), so folding the two
// into one would change the wording.
const char* const SwBbuCp::kSummaryModelNames[6] = {"No battery", "PBU-10",  "PBU-20",
                                                    "iPBU-30",    "IPBU-40", "XPM-50"};

CommandProcessor* SwBbuCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<SwBbuCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SwBbuCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_BBUINFO}); }

int SwBbuCp::sendCmd(uint32_t opcode, void* buffer, CpController* controller)
{
    debugLog(3, "Entering SwBbuCp::sendCmd dcmd=0x%08X", opcode);
    Controller* domain = controller ? controller->getController() : nullptr;
    // The opcode fixes how many bytes are written, so the buffer must be at least as large as the
    // matching record. An opcode outside this list returns -1 and nothing is sent.
    uint32_t size = 0;
    switch (opcode) {
    case ZR_DCMD_BBU_GET_STATUS:
        size = sizeof(ZR_BBU_STATUS);
        break;
    case ZR_DCMD_BBU_GET_CAPACITY_INFO:
        size = sizeof(ZR_BBU_CAPACITY_INFO);
        break;
    case ZR_DCMD_BBU_GET_DESIGN_INFO:
        size = sizeof(ZR_BBU_DESIGN_INFO);
        break;
    case ZR_DCMD_BBU_GET_PROPERTIES:
        size = sizeof(ZR_BBU_PROPERTIES);
        break;
    case ZR_DCMD_MFC_MFG_2_GET:
        size = sizeof(ZR_MFC_MFG_2);
        break;
    case ZR_DCMD_BBU_MODES_GET:
        // Covers only the fixed list record; getBBUModeList uses it to learn the count and then
        // asks for the full length itself.
        size = sizeof(ZR_BBU_MODE_LIST);
        break;
    default:
        return -1;
    }
    // The status and the properties the controller's adapter holds already
    // (the report's sections read them) serve here too; the adapter keeps
    // what it reads for the rest of the command.
    bool own = adapter && adapter->getController() == domain;
    // The stored data is used only if the adapter belongs to the controller asked about, otherwise
    // one controller's records could be shown for another. If the data is of another class, the
    // cast gives null and the request goes to the firmware.
    auto* data = own ? dynamic_cast<AdapterDataMfi*>(adapter->getData()) : nullptr;
    if (data && opcode == ZR_DCMD_BBU_GET_STATUS) {
        int rc = data->getBatteryInfo();
        // On failure the buffer is left untouched, so callers clear it beforehand.
        if (rc == 0)
            std::memcpy(buffer, data->bbuStatusRecord(), size);
        return rc;
    }
    if (data && opcode == ZR_DCMD_BBU_GET_PROPERTIES) {
        int rc = data->getBBUProperties();
        if (rc == 0)
            std::memcpy(buffer, data->bbuPropertiesRecord(), size);
        return rc;
    }
    return sendDcmd(domain, opcode, DcmdMailbox::zero(), buffer, size);
}

void SwBbuCp::buildBbuRow(int rc, const std::string& name, const std::string& value, const std::string& error)
{
    // Fills one of two member rows that are reused for each property. It clears only the row it
    // writes, so after a failure propertyRow still holds the previous property and must not be
    // inserted.
    if (rc != 0) {
        errorRow.Clear();
        errorRow["Ctrl"] = json::Signed(controllerIndex);
        errorRow["Status"] = json::String("Failed");
        errorRow["Property"] = json::String(name);
        errorRow["ErrMsg"] = json::String(error.empty() ? "-" : error);
        errorRow["ErrCd"] = json::Signed(rc);
        return;
    }
    propertyRow.Clear();
    propertyRow["Property"] = json::String(name);
    propertyRow["Value"] = json::String(value);
}

void SwBbuCp::buildBbuRowNum(int rc, const std::string& name, long value, const std::string& error)
{
    // Failures share the text version's row layout. Only the success path differs, keeping the
    // value a JSON number and not a string.
    if (rc != 0) {
        buildBbuRow(rc, name, std::string(), error);
        return;
    }
    propertyRow.Clear();
    propertyRow["Property"] = json::String(name);
    propertyRow["Value"] = json::Signed(value);
}

void SwBbuCp::appendPropertyRow(const std::string& name, const std::string& value)
{
    buildBbuRow(0, name, value, std::string());
    propertyTable.Insert(propertyRow);
}

void SwBbuCp::appendPropertyNumber(const std::string& name, long value)
{
    buildBbuRowNum(0, name, value, std::string());
    propertyTable.Insert(propertyRow);
}

void SwBbuCp::appendErrorRow() { errorTable.Insert(errorRow); }

void SwBbuCp::publish(const char* name)
{
    (*responseData)[name] = propertyTable;
    // Emptied so that the next section does not repeat these rows.
    propertyTable.Clear();
}

int SwBbuCp::report(int rc, const std::string& failure)
{
    // rc must not be 0 here: buildBbuRow would then fill propertyRow, and the line below would
    // insert whatever errorRow held before. Rows already in errorTable are printed along with this
    // one.
    buildBbuRow(rc, "-", "-", failure);
    appendErrorRow();
    *detailedStatus = errorTable;
    return handleOuput(rc, std::string());
}

int SwBbuCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwBbuCp::process");
    int rc = 0;
    message.clear();
    KeyValueListHandle options(cmd);
    durakeep = false;
    Controller* domain = controller->getController();
    controllerIndex = domain && domain->getControllerId() ? domain->getControllerId()->getIndex() : 0;
    bool dk = options.countKey(cur::TOKEN_OBJ_DK) > 0;

    RaidManager* manager = RaidManager::getInstance(domain);
    if (!manager)
        return report(-1, "Memory allocation failed");
    // Set before initialize and the adapter lookup, so that code using the shared manager works on
    // this controller.
    rootRaidManager = manager;
    // Mode 3 is turned away here; ShwMcCp serves the energy pack state in that mode.
    if (ctrlMode3)
        return handleOuput(-1, "Unsupported Command");
    manager->initialize();
    int got = manager->getAdapter(&adapter);
    if (got != 0 || !adapter) {
        // sendCmd tests this member before using it, so it must not keep a pointer from a failed
        // lookup.
        adapter = nullptr;
        return report(got != 0 ? got : -1, "Failed to Communicate with the Controller");
    }
    adapter->getOem(&oem);

    std::memset(&status, 0, sizeof status);
    int read = sendCmd(ZR_DCMD_BBU_GET_STATUS, &status, controller);
    // These two codes mean that there is no module to show, so they get a plain message. Any other
    // failure carries the firmware's own description, or a fixed text if that is empty.
    if (read == ZR_STATUS_HW_ABSENT || read == ZR_STATUS_NOT_SUPPORTED)
        return report(read, dk ? "Durakeep is absent!" : "Battery is absent!");
    if (read != 0) {
        // A module that cannot be read is not shown as one without a battery.
        std::string firmware = getfwerrordescription(read);
        return report(read, firmware.empty() ? "Get BBU Status Failed" : firmware);
    }

    if (dk) {
        if (status.batteryType != ZR_BBU_TYPE_DURAKEEP)
            return report(-1, "Durakeep doesn't exist");
        // Only the explicit DuraKeep path sets the flag. Without either object token it stays
        // false even if the module is a DuraKeep, which is why some handlers look at batteryType
        // as well.
        durakeep = true;
    } else if (options.countKey(cur::TOKEN_OBJ_BBU) > 0) {
        if (status.batteryType == ZR_BBU_TYPE_DURAKEEP)
            return report(-1, "use /cx/dk");
        durakeep = false;
    }
    debugLog(3, "SwBbuCp::process isDK=%d", durakeep ? 1 : 0);

    // A failed read only clears its flag and does not end the command, so the sections that need
    // no such record can still be shown. On success the flag is left as it was and is not set to
    // true.
    auto fetch = [&](uint32_t opcode, void* record, size_t size, bool& valid) {
        std::memset(record, 0, size);
        rc = sendCmd(opcode, record, controller);
        if (rc != 0)
            valid = false;
    };
    fetch(ZR_DCMD_BBU_GET_DESIGN_INFO, &design, sizeof design, designValid);
    fetch(ZR_DCMD_BBU_GET_CAPACITY_INFO, &capacity, sizeof capacity, capacityValid);
    fetch(ZR_DCMD_MFC_MFG_2_GET, &mfg2, sizeof mfg2, mfgValid);
    fetch(ZR_DCMD_BBU_GET_PROPERTIES, &properties, sizeof properties, propertiesValid);
    debugLog(3, "SwBbuCp::process designInfoValid=%d capacityInfoValid=%d mfgValid=%d propertiesValid=%d",
             designValid, capacityValid, mfgValid, propertiesValid);

    if (durakeep) {
        // The page number travels in the mailbox's first byte, which sendCmd has no way to pass
        // on, so this request goes out directly. Unlike fetch, it sets the flag both ways.
        auto readPage = [&](uint8_t page, ZR_BBU_MODULE_DATA* record, bool& valid) {
            std::memset(record, 0, sizeof *record);
            rc = sendDcmd(domain, ZR_DCMD_BBU_GET_MODULE_DATA, DcmdMailbox::byte0(page), record,
                          sizeof *record, sizeof *record);
            valid = rc == 0;
        };
        readPage(1, &page1, page1Valid);
        readPage(2, &page2, page2Valid);
    }

    // rc still holds the status of the last read above. Each handler that runs replaces it, so a
    // missing optional record does not by itself fail the command, and with several options the
    // last handler in this fixed order decides the result.
    if (options.countKey(cur::TOKEN_ALL)) {
        rc = handleGetBbuStatus(controller);
        rc = handleGetBbuCapacityInfo();
        rc = handleGetBbuDesignInfo();
        rc = handleGetBbuProperties();
    }
    if (options.countKey(cur::TOKEN_STATUS))
        rc = handleGetBbuStatus(controller);
    if (options.countKey(cur::TOKEN_BBU_SHOW)) {
        // The summary replaces the whole response, so sections published by the steps above do not
        // remain beside it.
        json::Object summary;
        rc = handleBbuShowInfo(controller, summary);
        *responseData = summary;
    }
    if (options.countKey(cur::TOKEN_BBU_PROP)) {
        // The property, mode and gas gauge views exist for batteries only. The refusal uses
        // report, so it ends the command at once with an error row.
        if (durakeep)
            return report(-1, "Invalid command");
        rc = handleGetBbuProperties();
    }
    if (options.countKey(cur::TOKEN_MODES)) {
        if (durakeep)
            return report(-1, "Invalid command");
        rc = handleShowAvailableBbuModes(controller);
    }
    if (options.countKey(cur::TOKEN_BBU_GASGAUGEGEEPDATA)) {
        if (durakeep)
            return report(-1, "Invalid command");
        rc = handleGetGasGaugeEEPData(controller, cmd);
    }
    if (options.countKey(cur::TOKEN_LEARNJOB))
        rc = handleShowBbuLearn(controller);

    if (!errorTable.Empty())
        *detailedStatus = errorTable;
    return handleOuput(rc, message);
}

int SwBbuCp::handleGetBbuCapacityInfo()
{
    debugLog(3, "Entering SwBbuCp::handleGetBbuCapacityInfo");
    uint8_t type = status.batteryType;
    if (type != ZR_BBU_TYPE_DURAKEEP && capacityValid)
        printBbuCapInfo();
    if (type != 5 && type != ZR_BBU_TYPE_DURAKEEP) {
        char value[48];
        std::snprintf(value, sizeof value, "%d%%", capacity.maxError);
        appendPropertyRow("Max Error", value);
        std::snprintf(value, sizeof value, "%d mAh", capacity.remainingCapacityAlarm);
        appendPropertyRow("Remaining Capacity Alarm", value);
        std::snprintf(value, sizeof value, "%d minutes(s)", capacity.remainingTimeAlarm);
        appendPropertyRow("Remaining Time Alarm", value);
    }
    // For a DuraKeep module nothing above adds a row, and the section is then left out and not
    // printed empty.
    if (!propertyTable.Empty())
        publish("BBU_Capacity_Info");
    return 0;
}

int SwBbuCp::handleGetBbuStatus(CpController* controller)
{
    debugLog(3, "Entering SwBbuCp::handleGetBbuStatus");
    printBbuStatus(controller);
    return 0;
}

int SwBbuCp::handleGetBbuDesignInfo()
{
    debugLog(3, "Entering SwBbuCp::handleGetBbuDesignInfo");
    if (designValid)
        printBbuDesignInfo();
    return 0;
}

int SwBbuCp::handleGetBbuProperties()
{
    debugLog(3, "Entering SwBbuCp::handleGetBbuProperties");
    printBbuProperties();
    return 0;
}

int SwBbuCp::handleGetGasGaugeEEPData(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwBbuCp::handleGetGasGaugeEEPData");
    return printGaugeEEPData(controller, cmd);
}

int SwBbuCp::getBBUModeList(CpController* controller, std::unique_ptr<uint8_t[]>* list, uint32_t* length)
{
    debugLog(3, "Entering SwBbuCp::getBBUModeList");
    // The list is read in two steps, first the head for the number of modes, then a buffer sized
    // for that number. The caller's list and length are written only on full success.
    ZR_BBU_MODE_LIST head{};
    int rc = sendCmd(ZR_DCMD_BBU_MODES_GET, &head, controller);
    if (rc != 0) {
        debugLog(4, "SwBbuCp::getBBUModeList ZR_DCMD_BBU_MODES_GET failed with retCode=%d", rc);
        return rc;
    }
    debugLog(4, "SwBbuCp::getBBUModeList ZR_DCMD_BBU_MODES_GET returned with mode count=%d", head.count);
    // Bounds the count reported by the firmware before memory is sized from it, which also keeps
    // the cast to 32 bits below from losing anything.
    if (head.count > kMaxBbuModes) {
        debugLog(4, "SwBbuCp::getBBUModeList mode count %u is beyond %llu", head.count,
                 static_cast<unsigned long long>(kMaxBbuModes));
        return -1;
    }
    auto size = static_cast<uint32_t>(zrBbuModeListLength(head.count));
    auto buffer = std::make_unique<uint8_t[]>(size);
    std::memset(buffer.get(), 0, size);
    // An empty list is all in the head already.
    if (head.count == 0)
        std::memcpy(buffer.get(), &head.count, sizeof head.count);
    else
        rc = sendDcmd(controller->getController(), ZR_DCMD_BBU_MODES_GET, DcmdMailbox::zero(), buffer.get(),
                      size, size);
    if (rc != 0)
        return rc;
    *list = std::move(buffer);
    *length = size;
    return 0;
}

namespace {

// The entries the list's bytes hold, at most its count.
uint32_t modeEntries(const uint8_t* list, uint32_t length)
{
    constexpr uint64_t kHead = zrBbuModeEntryAt(0);
    if (!list || length < kHead)
        return 0;
    uint32_t count = 0;
    // The count is taken from the second read and may differ from the one the buffer was sized
    // for. If there is room for 3 entries and the count says 5, the result is 3, so no reader runs
    // past the end.
    std::memcpy(&count, list + offsetof(ZR_BBU_MODE_LIST, count), sizeof count);
    return std::min<uint32_t>(count, static_cast<uint32_t>((length - kHead) / sizeof(ZR_BBU_MODE_ENTRY)));
}

ZR_BBU_MODE_ENTRY modeEntry(const uint8_t* list, uint32_t i)
{
    ZR_BBU_MODE_ENTRY entry;
    // Copied out because an entry inside the byte buffer need not be aligned for its type. The
    // index is not checked here, so callers stay below modeEntries.
    std::memcpy(&entry, list + zrBbuModeEntryAt(i), sizeof entry);
    return entry;
}

}  // namespace

void SwBbuCp::printBbuModes(const uint8_t* list, uint32_t length)
{
    debugLog(3, "Entering SwBbuCp::printBbuModes");
    json::Object modes;
    // With no entries the loop is skipped and an empty object is still published. Two entries with
    // the same mode number share a key, and the later one stays.
    uint32_t count = modeEntries(list, length);
    for (uint32_t i = 0; i < count; ++i) {
        ZR_BBU_MODE_ENTRY entry = modeEntry(list, i);
        char name[16];
        char value[120];
        std::snprintf(name, sizeof name, "Mode-%d", entry.mode);
        std::snprintf(value, sizeof value, "%s Hrs retention with a %s learn cycle and %s service life.",
                      retentionText(entry.retentionHours), learnCycleText(entry),
                      serviceLifeText(entry.serviceLife));
        modes[name] = json::String(value);
    }
    (*responseData)["Available BBU Modes"] = modes;
}

int SwBbuCp::handleShowAvailableBbuModes(CpController* controller)
{
    debugLog(3, "Entering SwBbuCp::handleShowAvailableBbuModes");
    *operationName = "Get BBU Modes";
    // Mode 0 counts as undefined, so the command fails before the mode list is requested.
    if (properties.bbuMode == 0) {
        message = "Undefined BBU Modes.";
        return -1;
    }
    std::unique_ptr<uint8_t[]> list;
    uint32_t length = 0;
    // Cut to one byte before the comparison, so a status that carries higher bits can still match
    // the invalid command code. A local failure of -1 comes out as 255 and takes the general
    // message.
    int result = lowByte(getBBUModeList(controller, &list, &length));
    if (result == ZR_STATUS_INVALID_COMMAND)
        message = "BBU Mode Information not available.";
    else if (result != 0)
        message = "Get BBU Mode Failed.";
    else
        printBbuModes(list.get(), length);
    return result;
}

int SwBbuCp::printBbuDesignMode(CpController* controller, std::string& modeLine, std::string& lifeLine)
{
    debugLog(3, "Entering SwBbuCp::printBbuDesignMode");
    ZR_BBU_PROPERTIES fresh{};
    if (sendCmd(ZR_DCMD_BBU_GET_PROPERTIES, &fresh, controller) != 0)
        return 0;
    std::unique_ptr<uint8_t[]> list;
    uint32_t length = 0;
    // An empty list is treated like a failed read, and this is settled before the mode is looked
    // at.
    if (getBBUModeList(controller, &list, &length) != 0 || modeEntries(list.get(), length) == 0)
        return 0;
    // Returns 1 without writing either line, so a caller that gets 1 must expect them unchanged;
    // the same result with both lines filled means that the mode was found.
    if (fresh.bbuMode == 0)
        return 1;
    uint32_t count = modeEntries(list.get(), length);
    for (uint32_t i = 0; i < count; ++i) {
        ZR_BBU_MODE_ENTRY entry = modeEntry(list.get(), i);
        if (entry.mode != fresh.bbuMode)
            continue;
        char line[120];
        std::snprintf(line, sizeof line, "%d: %s Hrs retention with a %s learn cycle", fresh.bbuMode,
                      retentionText(entry.retentionHours), learnCycleText(entry));
        modeLine = line;
        std::snprintf(line, sizeof line, "   and %s service life.", serviceLifeText(entry.serviceLife));
        lifeLine = line;
        return 1;
    }
    // The current mode is not in the list, and the lines keep what the caller put in them.
    return 0;
}

int SwBbuCp::handleShowBbuLearn(CpController*)
{
    debugLog(3, "Entering SwBbuCp::handleShowBbuLearn");
    text.clear();
    *operationName = durakeep ? "Get Durakeep Learn" : "Get BBU Learn";
    // Works only on the status, design and property records that process has already read, and
    // sends no request itself.
    uint8_t type = status.batteryType;
    uint8_t mode = properties.autoLearnMode;
    uint8_t support = status.detail.type2.learnModeSupport;
    bool transparent = design.transparentLearnsSupport != 0;
    debugLog(4, "SwBbuCp::handleShowBbuLearn batteryType=%d autoLearnModeSupport=%d mode=%d", type, support,
             mode);

    // Type 2 without learn mode support gets a mode row only for mode 0. For any other mode the
    // row is left out, so the section starts with the schedule.
    if (type == 2 && support == 0) {
        if (transparent && mode == 0)
            appendPropertyRow("Auto Learn Mode", "Transparent");
        else if (mode == 0)
            appendPropertyRow("Auto Learn Mode", "Enabled");
    } else {
        // Transparent is shown only for mode 0; mode 2 reads "Warn via Event" even on a module
        // with transparent learns, and 1 or anything above 2 reads "Disabled".
        appendPropertyRow("Auto Learn Mode", transparent && mode == 0 ? "Transparent"
                                             : mode == 0              ? "Enabled"
                                             : mode == 2              ? "Warn via Event"
                                                                      : "Disabled");
    }
    // The stored time counts only while automatic learning is on (mode 0), so a time left over
    // from an earlier schedule shows as "None".
    appendPropertyRow("Schedule Time",
                      mode == 0 ? bbu::calendarText(bbu::localLearnTime(properties.nextLearnTime)) : "None");
    appendPropertyRow("Interval", bbu::intervalText(properties.autoLearnPeriod));
    appendPropertyRow("Learn Cycle Active", status.fwStatus & ZR_BBU_LEARN_ACTIVE ? "Yes" : "No");
    // The values 1 and 0xFFFFFFFF are markers and must be sorted out before the conversion, or 1
    // would be printed as one second past midnight on January 1, 2000. For 0 there is no row at
    // all.
    uint32_t last = properties.lastSuccessfulLearn;
    if (last == 1)
        appendPropertyRow("Last Successful Learn status", "Unknown");
    else if (last == 0xFFFFFFFF)
        appendPropertyRow("Last Successful Learn status", "Completed, time unknown");
    else if (last != 0)
        appendPropertyRow("Last Successful Learn status",
                          "Completed, " + bbu::calendarText(bbu::localLearnTime(last)));
    if (!propertyTable.Empty())
        publish(durakeep ? "Durakeep Learn" : "BBU Learn");
    return 0;
}
