#include "commands/raid/events/SwEvtCp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/events/EventPrinter.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SwEvtCp);

namespace {

constexpr int kTextOutput = 2;
constexpr uint32_t kPageRecords = 128;
constexpr uint32_t kPageSize = static_cast<uint32_t>(eventListSize(kPageRecords));

// The class keys of the filter, with the class each wants.
constexpr int kClassKeys[][2] = {
    {cur::TOKEN_PRINFO, ZR_EVT_CLASS_INFO},
    {cur::TOKEN_EVENT_WARNING, ZR_EVT_CLASS_WARNING},
    {cur::TOKEN_EVENT_CRITICAL, ZR_EVT_CLASS_CRITICAL},
    {cur::TOKEN_EVENT_FATAL, ZR_EVT_CLASS_FATAL},
};

// The option's value, or empty.
std::string valueOf(KeyValueListHandle& options, int key)
{
    KeyValue* option = options.getKeyValue(key);
    return option ? option->getValue() : std::string();
}

// A page as the firmware answered it: never more records than asked for or
// than its bytes hold.
uint32_t recordsOf(const std::vector<uint8_t>& page, uint32_t asked)
{
    uint32_t count = 0;
    std::memcpy(&count, page.data() + offsetof(ZR_EVT_RECORD_LIST, count), sizeof count);
    uint32_t room =
        static_cast<uint32_t>((page.size() - offsetof(ZR_EVT_RECORD_LIST, event)) / sizeof(ZR_EVT_RECORD));
    return std::min({count, asked, room});
}

ZR_EVT_RECORD recordAt(const std::vector<uint8_t>& page, uint32_t i)
{
    ZR_EVT_RECORD record;
    std::memcpy(&record, page.data() + eventListSize(i), sizeof record);
    return record;
}

// A copy of the log's sequence numbers; -1 without an adapter.
int logInfoOf(Adapter* adapter, ZR_EVT_LOG_INFO* info)
{
    if (!adapter)
        return -1;
    ZR_EVT_LOG_INFO* held = nullptr;
    int rc = adapter->getEventLogInfo(&held);
    if (rc != 0 || !held)
        return rc != 0 ? rc : -1;
    *info = *held;
    return 0;
}

// Reads a page of the log's events from a start, of the selector's events.
std::function<int(uint32_t, std::vector<uint8_t>&)> pageReader(Adapter* adapter, uint32_t selector)
{
    return [adapter, selector](uint32_t start, std::vector<uint8_t>& page) {
        return adapter->getEventList(start, page.data(), static_cast<uint32_t>(page.size()), selector);
    };
}

// The file a listing appends to, closed when it goes out of scope.
struct OpenFile {
    FileHandle* handle = nullptr;
    // False when a write to the file failed (it is then cut back).
    bool close()
    {
        FileHandle* h = handle;
        handle = nullptr;
        return !h || FileIO::getInstance()->close(h) == 0;
    }
    ~OpenFile() { close(); }
};

// 0 when the listing's file took every write; else -1, noted in failed.
int closeFile(OpenFile& file, bool& failed)
{
    if (file.close())
        return 0;
    failed = true;
    return -1;
}

}  // namespace

CommandProcessor* SwEvtCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<SwEvtCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SwEvtCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_EVNT_INFO}); }

std::vector<int> SwEvtCp::wantedClasses(KeyValueListHandle& options)
{
    std::vector<int> wanted;
    if (options.countKey(cur::TOKEN_FILTER) == 0)
        return wanted;
    for (const auto& key : kClassKeys)
        if (options.countKey(key[0]) > 0)
            wanted.push_back(key[1]);
    return wanted;
}

bool SwEvtCp::passes(const std::vector<int>& wanted, int8_t eventClass)
{
    return wanted.empty() || std::find(wanted.begin(), wanted.end(), eventClass) != wanted.end();
}

Adapter* SwEvtCp::adapterOf(CpController* controller, bool withMessages)
{
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager) {
        if (withMessages)
            printMessage(kPrintNoRmInstance, rootCtrlNumber);
        return nullptr;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        if (withMessages)
            printMessage(kPrintAdapterCommunicationFailed, rootCtrlNumber);
        return nullptr;
    }
    return adapter;
}

int SwEvtCp::printEvent(const ZR_EVT_RECORD& event, FileHandle* file)
{
    if (!file)
        return printEventDetail(event);
    if (printEventDetailToFile(event, file) != 0) {
        fileWriteFailed = true;
        return -1;
    }
    return 0;
}

int SwEvtCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwEvtCp::process");
    pdFail = PdFailExport{};
    fileWriteFailed = false;
    const uint8_t number = rootCtrlNumber;
    const int command = cmd ? cmd->getCommandId() : -1;
    debugLog(4, "SwEvtCp::process operation=%d", command);
    if (!cmd)
        return -1;

    json::Array successes;
    json::Array failures;
    bool failedRow = false;
    auto addRow = [&](int status, const char* method, const char* failureText, const char* value) {
        json::Object row;
        addCtrlMethodStatusRow(number, status, method, status != 0 ? failureText : value, row);
        (status != 0 ? failures : successes).Insert(row);
        failedRow = failedRow || status != 0;
    };
    auto finish = [&](int status) {
        *detailedStatus = failures;
        if (!failedRow)
            (*responseData)["Controller Properties"] = successes;
        handleOuput(failedRow ? (status != 0 ? status : -1) : 0,
                    fileWriteFailed ? "File write failed." : std::string());
        return status;
    };

    if (command == cur::TOKEN_DELETE) {
        int status = handleDeleteSuboption(controller, cmd);
        addRow(status, "DeleteEvents", "Delete Events failed", "Events");
        return finish(status);
    }

    KeyValueListHandle options(cmd);
    std::string type = "GETEVENTS";
    int suboption = 4;
    int latest = 0;
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* option = options.at(i);
        if (!option)
            continue;
        switch (option->getKey()) {
        case cur::TOKEN_EVENTLOG_INFO: {
            int status = handleGetEventLogSuboption(controller, cmd);
            addRow(status, "EventLogInfo", "GetEventLog failed", "Events");
            return finish(status);
        }
        case cur::TOKEN_PDFAILEVENTS: {
            pdFail.lastOneDay = options.countKey(cur::TOKEN_LASTONEDAY) > 0;
            if (KeyValue* asked = options.getKeyValue(cur::TOKEN_LASTSEQNUM)) {
                pdFail.haveRequested = true;
                pdFail.requested = std::strtoull(asked->getValue().c_str(), nullptr, 10);
            }
            int status = handleGetPDFailEventLogSuboption(controller, cmd);
            const char* text = status == -2   ? "File read Error"
                               : status == -3 ? "Error in the SeqNum input"
                               : status == -4 ? "SasAddress present in the file is different"
                                              : "GetEventLog failed";
            addRow(status, "PDEventLog", text, "Events");
            finish(status);
            return status != 0 ? 25 : 0;
        }
        case cur::TOKEN_RAID_TYPE: {
            type = option->getValue();
            std::transform(type.begin(), type.end(), type.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (type == "SINCEREBOOT")
                suboption = 1;
            else if (type == "SINCESHUTDOWN")
                suboption = 2;
            else if (type == "INCLUDEDELETED")
                suboption = 3;
            else if (type == "GETEVENTS")
                suboption = 4;
            break;
        }
        case cur::TOKEN_LATEST:
            latest = keyValueToInt(option);
            break;
        default:
            break;
        }
    }

    // Event listings are text whatever the command asked for, and they are
    // the result: standard output, also in a run with a J word.
    setOutputFormat(kTextOutput);
    commandSettings().jsonRequested = false;
    int status = 0;
    if (type == "SINCEREBOOT" || type == "SINCESHUTDOWN" || type == "INCLUDEDELETED" || type == "GETEVENTS") {
        (*responseData)["Events"] = json::String(type);
        status = handleSuboption(suboption, controller, cmd);
        addRow(status, "handleSuboption", "handleSuboption failed", "Events");
    } else if (type == "LATEST") {
        (*responseData)["Latest Event"] = json::Signed(latest);
        status = handleGetLatestSuboption(controller, cmd);
        addRow(status, "GetLatest", "Latest failed", "Latest Event");
    } else if (type == "CCINCON") {
        (*responseData)["CCINCON"] = json::String("Event with Included VDs");
        status = handleGetCCInconSuboption(controller, cmd);
        addRow(status, "GetCCIncon", "handleGetCCInconSuboption failed", "CCINCON");
    }
    return finish(status);
}

int SwEvtCp::handleDeleteSuboption(CpController* controller, CmdObject*)
{
    Adapter* adapter = adapterOf(controller, false);
    if (!adapter)
        return -1;
    int rc = adapter->clearEventLog();
    debugLog(4, "SwEvtCp::handleDeleteSuboption clearEventLog returned with retCode=%d", rc);
    return rc;
}

int SwEvtCp::handleGetEventLogSuboption(CpController* controller, CmdObject*)
{
    Adapter* adapter = adapterOf(controller, false);
    if (!adapter)
        return -1;
    ZR_EVT_LOG_INFO* info = nullptr;
    int rc = adapter->getEventLogInfo(&info);
    debugLog(4, "SwEvtCp::handleGetEventLogSuboption getEventLogInfo returned with retCode=%d", rc);
    if (rc != 0 || !info)
        return -1;
    const bool set3 = commandSettings().ctrlMode3;
    const std::pair<const char*, uint32_t> numbers[] = {
        {"Newest Sequence Number", info->newestSeqNum}, {"Oldest Sequence Number", info->oldestSeqNum},
        {"Clear Sequence Number", info->clearSeqNum},   {"Shutdown Sequence Number", info->shutdownSeqNum},
        {"Reboot Sequence Number", info->bootSeqNum},
    };
    for (const auto& [name, value] : numbers) {
        char text[24];
        std::snprintf(text, sizeof text, set3 ? "%08ld" : "0x%08lx", static_cast<unsigned long>(value));
        (*responseData)[name] = json::String(text);
    }
    return 0;
}

int SwEvtCp::handleSuboption(int suboption, CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwEvtCp::handleSuboption suboption=%d", suboption);
    KeyValueListHandle options(cmd);
    const std::vector<int> wanted = wantedClasses(options);
    const std::string path = valueOf(options, cur::TOKEN_FILEPATH);
    // A name too long to be made fails as one that cannot be made, before
    // the log is read.
    if (!path.empty() && !FileIO::outputNameFits(path.c_str()))
        return -1;
    Adapter* adapter = adapterOf(controller, false);
    ZR_EVT_LOG_INFO info{};
    int rc = logInfoOf(adapter, &info);
    if (rc != 0)
        return rc;

    const EventSeqOrder order(info);
    uint32_t start = suboption == 1   ? info.bootSeqNum
                     : suboption == 2 ? info.shutdownSeqNum
                     : suboption == 4 ? info.clearSeqNum
                                      : info.oldestSeqNum;
    if (order.beforeOldest(start))
        start = info.oldestSeqNum;
    const uint32_t selector = makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LISTING);
    std::vector<uint8_t> page(kPageSize, 0);
    uint32_t count = 0;
    rc = adapter->getEventCnt(&count, start, selector);
    if (rc == static_cast<int>(ZR_STATUS_NO_EVENTS))
        count = 0;
    else if (rc != 0)
        return -1;
    debugLog(4, "SwEvtCp::handleSuboption getEventCnt return with=%d evtCount=%ld", rc,
             static_cast<long>(count));

    OpenFile file;
    if (!path.empty()) {
        file.handle = FileIO::getInstance()->openAppending(path.c_str());
        if (!file.handle)
            return -1;
        // The listing's header is one record.
        if (printMessageToFile(file.handle, kPrintNewline) != 0 ||
            printMessageToFile(file.handle, kPrintEventCountHeader, static_cast<int>(rootCtrlNumber),
                               static_cast<unsigned long>(count)) != 0 ||
            FileIO::getInstance()->flush(file.handle) != 0) {
            fileWriteFailed = true;
            return -1;
        }
    }
    if (count == 0)
        return closeFile(file, fileWriteFailed);

    bool fullPage = true;
    while (fullPage && !order.afterNewest(start)) {
        std::fill(page.begin(), page.end(), 0);
        rc = adapter->getEventList(start, page.data(), kPageSize, selector);
        if (rc == static_cast<int>(ZR_STATUS_NO_EVENTS))
            return closeFile(file, fileWriteFailed);
        if (rc != 0)
            return rc;
        uint32_t records = recordsOf(page, kPageRecords);
        for (uint32_t i = 0; i < records; ++i) {
            ZR_EVT_RECORD event = recordAt(page, i);
            if (passes(wanted, event.eventClass) && printEvent(event, file.handle) != 0)
                return -1;
        }
        fullPage = records == kPageRecords;
        if (records == 0)
            break;
        uint32_t last = recordAt(page, records - 1).seqNum;
        // Sequence numbers only go up; a page that does not, or that reached
        // the newest, is the end.
        if (order.precedes(last, start) || !order.precedes(last, info.newestSeqNum))
            break;
        start = last + 1;
    }
    return closeFile(file, fileWriteFailed);
}

int SwEvtCp::handleGetLatestSuboption(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwEvtCp::handleGetLatestSuboption");
    KeyValueListHandle options(cmd);
    const std::vector<int> wanted = wantedClasses(options);
    const int asked = keyValueToInt(options.getKeyValue(cur::TOKEN_LATEST));
    const std::string path = valueOf(options, cur::TOKEN_FILEPATH);
    if (!path.empty() && !FileIO::outputNameFits(path.c_str()))
        return -1;
    Adapter* adapter = adapterOf(controller, true);
    ZR_EVT_LOG_INFO info{};
    int rc = logInfoOf(adapter, &info);
    if (rc != 0)
        return rc;

    const uint32_t selector = makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LATEST);
    OpenFile file;
    if (!path.empty()) {
        file.handle = FileIO::getInstance()->openAppending(path.c_str());
        if (!file.handle)
            return -1;
    }
    uint32_t count = 0;
    rc = adapter->getEventCnt(&count, info.oldestSeqNum, selector);
    if (rc == static_cast<int>(ZR_STATUS_NO_EVENTS))
        count = 0;
    else if (rc != 0)
        return -1;

    rc = walkLatest(EventSeqOrder(info), count, asked, wanted, pageReader(adapter, selector),
                    [&](const ZR_EVT_RECORD& event) { return printEvent(event, file.handle); });
    return rc != 0 ? rc : closeFile(file, fileWriteFailed);
}

int SwEvtCp::walkLatest(const EventSeqOrder& order, uint32_t count, int asked, const std::vector<int>& wanted,
                        const std::function<int(uint32_t start, std::vector<uint8_t>& page)>& read,
                        const std::function<int(const ZR_EVT_RECORD& event)>& print)
{
    if (asked <= 0 || count == 0 || order.holdsNone())
        return 0;
    std::vector<uint8_t> page(kPageSize, 0);
    uint32_t printed = 0;
    uint32_t windowEnd = order.newest();
    while (printed < static_cast<uint32_t>(asked) && printed < count) {
        // A window that would reach before the oldest starts at it.
        uint32_t start =
            order.place(windowEnd) >= kPageRecords - 1 ? windowEnd - (kPageRecords - 1) : order.oldest();
        std::fill(page.begin(), page.end(), 0);
        int rc = read(start, page);
        if (rc != 0 && rc != static_cast<int>(ZR_STATUS_NO_EVENTS))
            return rc;
        uint32_t records = rc == 0 ? recordsOf(page, kPageRecords) : 0;
        for (uint32_t i = records; i-- > 0 && printed < static_cast<uint32_t>(asked);) {
            ZR_EVT_RECORD event = recordAt(page, i);
            if (order.precedes(event.seqNum, start) || order.precedes(windowEnd, event.seqNum) ||
                !passes(wanted, event.eventClass))
                continue;
            if (print(event) != 0)
                return -1;
            ++printed;
        }
        if (start == order.oldest())
            break;
        windowEnd = start - 1;
    }
    return 0;
}

int SwEvtCp::handleGetPDFailEventLogSuboption(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwEvtCp::handleGetPDFailEventLogSuboption");
    KeyValueListHandle options(cmd);
    const std::string path = valueOf(options, cur::TOKEN_FILEPATH);
    if (!path.empty() && !FileIO::outputNameFits(path.c_str()))
        return -2;
    Adapter* adapter = adapterOf(controller, false);
    if (!adapter)
        return -1;
    uint64_t address = 0;
    if (adapter->getAdpSASAddress(&address) == 0)
        pdFail.sasAddress = address;
    OpenFile file;
    if (!path.empty()) {
        // Appended to, never through a link, created for the owner alone.
        file.handle = FileIO::getInstance()->openAppending(path.c_str(), true);
        if (!file.handle)
            return -2;
        int rc = readLastSeqNumFromFile(file.handle);
        if (rc != 0)
            return rc;
    }
    ZR_EVT_LOG_INFO info{};
    int rc = logInfoOf(adapter, &info);
    if (rc != 0)
        return rc;
    const EventSeqOrder order(info);
    uint32_t start = info.oldestSeqNum;
    if (pdFail.haveRequested) {
        // Beyond the newest: after it in the log's order, or past the
        // counter's 32 bits.
        if (pdFail.requested > UINT32_MAX || order.afterNewest(static_cast<uint32_t>(pdFail.requested)))
            return -3;
        start = static_cast<uint32_t>(pdFail.requested);
    }
    std::vector<ZR_EVT_RECORD> events;
    bool counted = false;
    rc = collectLocaleEvents(adapter, order, start, ZR_EVT_LOCALE_PD, "PD", events, &counted);
    if (rc != 0 || !counted)
        return rc;
    bool written = false;
    for (const ZR_EVT_RECORD& event : events) {
        if (event.code != ZR_EVT_CODE_PD_MEDIA_ERRORS || (pdFail.lastOneDay && !isEventInLast24Hours(event)))
            continue;
        if (file.handle ? printEventDetailToCSVFile(event, file.handle) != 0 : printEventDetail(event) != 0)
            return -1;
        written = true;
    }
    if (!file.handle)
        return 0;
    rc = finishCsvFile(file.handle, written);
    return file.close() ? rc : -1;
}

int SwEvtCp::collectLocaleEvents(Adapter* adapter, const EventSeqOrder& order, uint32_t start,
                                 uint16_t locale, const char* what, std::vector<ZR_EVT_RECORD>& events,
                                 bool* counted)
{
    const uint32_t selector = makeEventSelector(locale, ZR_EVT_CLASS_INFO);
    uint32_t count = 0;
    int rc = adapter->getEventCnt(&count, start, selector);
    if (rc == static_cast<int>(ZR_STATUS_NO_EVENTS))
        count = 0;
    else if (rc != 0)
        return rc;
    *counted = count != 0;
    events.clear();
    if (count == 0) {
        printMessage(kPrintNoRelatedEvent, rootCtrlNumber, what);
        return 0;
    }
    return collectEvents(order, start, count, pageReader(adapter, selector), events);
}

int SwEvtCp::collectEvents(const EventSeqOrder& order, uint32_t start, uint32_t count,
                           const std::function<int(uint32_t start, std::vector<uint8_t>& page)>& read,
                           std::vector<ZR_EVT_RECORD>& events)
{
    events.clear();
    events.reserve(count);
    uint32_t remaining = count;
    while (remaining > 0) {
        uint32_t asking = std::min(remaining, kPageRecords);
        std::vector<uint8_t> page(eventListSize(asking), 0);
        int rc = read(start, page);
        if (rc == static_cast<int>(ZR_STATUS_NO_EVENTS))
            break;
        if (rc != 0)
            return rc;
        uint32_t records = std::min(recordsOf(page, asking), count - static_cast<uint32_t>(events.size()));
        if (records == 0)
            break;
        for (uint32_t i = 0; i < records; ++i)
            events.push_back(recordAt(page, i));
        remaining -= asking;
        uint32_t last = events.back().seqNum;
        if (order.precedes(last, start))
            break;
        start = last + 1;
    }
    return 0;
}

int SwEvtCp::handleGetCCInconSuboption(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwEvtCp::handleGetCCInconSuboption");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    Adapter* adapter = adapterOf(controller, true);
    if (!manager)
        return -1;
    ZR_EVT_LOG_INFO info{};
    int rc = logInfoOf(adapter, &info);
    if (rc != 0)
        return rc;
    uint8_t vdCount = 0;
    if (manager->getVdCount(&vdCount) != 0) {
        printMessage(kPrintOperationFailedOn, rootCtrlNumber, "VD count");
        return -1;
    }

    KeyValueListHandle options(cmd);
    const std::string path = valueOf(options, cur::TOKEN_FILEPATH);
    int askedVds = options.countKey(cur::TOKEN_OBJ_VD);
    KeyValue* firstVd = options.getKeyValue(cur::TOKEN_OBJ_VD);
    const bool all = firstVd && keyValueToInt(firstVd) == cur::TOKEN_OBJ_ALL;
    if (all)
        askedVds = vdCount;

    std::vector<ZR_EVT_RECORD> events;
    bool counted = false;
    rc = collectLocaleEvents(adapter, EventSeqOrder(info), info.bootSeqNum, ZR_EVT_LOCALE_LD, "VD", events,
                             &counted);
    if (rc != 0 || !counted)
        return rc;

    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || !vds)
        return -1;
    manager->sortVdList(vds);

    OpenFile file;
    if (!path.empty())
        file.handle = FileIO::getInstance()->openAppending(path.c_str());
    if (file.handle) {
        if (printMessageToFile(file.handle, kPrintAdapterNumber, static_cast<int>(rootCtrlNumber)) != 0 ||
            FileIO::getInstance()->flush(file.handle) != 0) {
            fileWriteFailed = true;
            return -1;
        }
    } else {
        printMessage(kPrintAdapterNumber, static_cast<int>(rootCtrlNumber));
    }

    bool printedAny = false;
    for (int n = 0; n < askedVds; ++n) {
        VirtualDisk* vd = nullptr;
        if (all) {
            if (n >= vds->getCount())
                break;
            vd = vds->get(static_cast<uint16_t>(n));
        } else {
            auto targetId =
                static_cast<uint8_t>(keyValueToInt(options.getKeyValue(cur::TOKEN_OBJ_VD, n)) & 0xFF);
            if (!manager->isTargetIdUsed(targetId, 0))
                continue;
            for (uint16_t i = 0; i < vds->getCount() && !vd; ++i) {
                auto* id = vds->get(i) ? static_cast<VdId*>(vds->get(i)->getId()) : nullptr;
                if (id && id->getTargetId() == targetId)
                    vd = vds->get(i);
            }
        }
        auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
        if (!id)
            continue;
        for (const ZR_EVT_RECORD& event : events) {
            if (event.code != ZR_EVT_CODE_CC_INCONSISTENCY || event.argType != ZR_EVT_ARGS_LD_STRIP ||
                event.args.ldStrip.ld.targetId != id->getTargetId())
                continue;
            if (printEvent(event, file.handle) != 0)
                return -1;
            printedAny = true;
        }
    }
    if (!printedAny) {
        if (file.handle) {
            if (printMessageToFile(file.handle, kPrintNoCcErrors) != 0) {
                fileWriteFailed = true;
                return -1;
            }
        } else {
            printMessage(kPrintNoCcErrors);
        }
    }
    return closeFile(file, fileWriteFailed);
}
