// The event requests of the HBA request layer: the log's sequence numbers,
// its records in pages of at most 32 and their text blocks, the clears of the
// log and of the event counters, and the IO unit pages 250 that hold the
// counters.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/ControllerTime.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrEvent.h"
#include "records/mpi/MpiPages.h"

using namespace it_request;

namespace {

constexpr uint8_t kGetSequenceInfo = 0;
constexpr uint8_t kGetEvents = 1;
constexpr uint8_t kClearLog = 2;
constexpr uint8_t kCounterControl = 48;
// Every locale, reserved byte 0, every class from -2 up.
constexpr uint32_t kEveryClassAndLocale = 0xFE00FFFFu;
constexpr uint32_t kPageRecords = 32;
constexpr uint32_t kRecordsAt = offsetof(ZR_EVT_RECORD_LIST, event);
constexpr uint32_t kRecordSize = sizeof(ZR_EVT_RECORD);
constexpr uint8_t kDirectionGeneric = 2;

// An IO unit page 250, read current: the page's bytes follow the head.
int ioUnitPage250(uint8_t kind, uint32_t ctrlId, uint8_t extType, uint32_t size, uint8_t* out,
                  const char* name)
{
    debugLog(3, "Entering %s", name);
    PageRequest read(PageRequest::kHead + size);
    read.set(kReadCurrent, kExtended, extType, MPI_IO_UNIT_PAGE250, 0, static_cast<uint16_t>(size / 4), 0, 0);
    int rc =
        sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, kDirectionGeneric, read.data(), read.size(), 0);
    if (rc == 0 && out)
        std::memcpy(out, read.page(), size);
    debugLog(3, "Exiting %s rval=%d", name, rc);
    return rc;
}

}  // namespace

int ITUtils::GetEventSequenceInfo(uint8_t kind, uint32_t ctrlId, ZR_EVT_LOG_INFO* info)
{
    debugLog(3, "Entering ITUtils::GetEventSequenceInfo");
    if (!info)
        return -1;
    std::memset(info, 0, sizeof *info);
    LibCommand command =
        libControllerCommand(HL_EVENT_CMD_TYPE, kGetSequenceInfo, ctrlId, info, sizeof *info);
    int rc = send(kind, command);
    debugLog(3, "Exiting ITUtils::GetEventSequenceInfo rval=%d", rc);
    return rc;
}

int ITUtils::GetEvents(uint8_t kind, uint32_t ctrlId, uint8_t* buffer, uint32_t dataSize,
                       uint32_t startSeqNum)
{
    debugLog(3, "Entering ITUtils::GetEvents dataSize=%ld, seqNum=%ld", static_cast<long>(dataSize),
             static_cast<long>(startSeqNum));
    LibCommand command = libControllerCommand(HL_EVENT_CMD_TYPE, kGetEvents, ctrlId, buffer, dataSize);
    LibEventFields fields{};
    fields.firstSequence = startSeqNum;
    fields.classLocale = kEveryClassAndLocale;
    putRecord(command.cmdFields, fields);
    int rc = send(kind, command);
    debugLog(3, "Exiting ITUtils::GetEvents rval=%d", rc);
    return rc;
}

int ITUtils::hlCtrlDeleteEvents(uint8_t kind, uint32_t ctrlId)
{
    debugLog(3, "Entering ITUtils::hlCtrlDeleteEvents");
    LibCommand command = libControllerCommand(HL_EVENT_CMD_TYPE, kClearLog, ctrlId, nullptr, 0);
    int rc = send(kind, command);
    debugLog(3, "Exiting ITUtils::hlCtrlDeleteEvents rval=%d", rc);
    return rc;
}

int ITUtils::hlCtrlDeleteEventCounters(Controller* controller, uint8_t operation, uint8_t phy)
{
    debugLog(3, "Entering ITUtils::hlCtrlDeleteEventCounters");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    getKindAndCtrlId(controller, &kind, &ctrlId);
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, kCounterControl, ctrlId, nullptr, 0);
    LibParameterFields fields{};
    fields.kind = operation;
    fields.option = phy;
    putRecord(command.cmdFields, fields);
    int rc = send(kind, command);
    if (rc != 0)
        debugLog(3, "hlCtrlDeleteEventCounters failed");
    debugLog(3, "Exiting ITUtils::hlCtrlDeleteEventCounters rval=%d", rc);
    return rc;
}

int ITUtils::displayCtrlEvents(uint8_t kind, uint32_t ctrlId)
{
    debugLog(3, "Entering ITUtils::displayCtrlEvents");
    ZR_EVT_LOG_INFO info{};
    int rc = GetEventSequenceInfo(kind, ctrlId, &info);
    if (rc != 0)
        return rc;
    // The firmware log numbers its entries in 16 bits: its events are counted
    // from the oldest round that wrap, each printed once, none past the newest.
    const EventSeqOrder order(info.oldestSeqNum, info.newestSeqNum, MPI_LOG_SEQUENCE_RANGE);
    const int64_t total = order.holdsNone() ? 0 : order.place(info.newestSeqNum) + 1;
    int64_t printed = 0;
    debugLog(3, "numEvents=%d newestSeqNum=%d, pEvtLogInfo.oldestSeqNum=%d\n", static_cast<int>(total),
             static_cast<int>(info.newestSeqNum), static_cast<int>(info.oldestSeqNum));
    std::vector<uint8_t> buffer(kEventListSize, 0);
    uint32_t dataSize = kEventListSize;
    while (printed < total) {
        std::fill(buffer.begin(), buffer.end(), 0);
        const int64_t remaining = total - printed;
        uint32_t asked = kPageRecords;
        if (remaining < kPageRecords + 1) {
            asked = static_cast<uint32_t>(remaining);
            dataSize = asked * kRecordSize + kRecordsAt;
        }
        put<uint32_t>(buffer.data() + offsetof(ZR_EVT_RECORD_LIST, count), asked);
        rc = GetEvents(kind, ctrlId, buffer.data(), dataSize, order.at(printed));
        if (rc != 0)
            return rc;
        // Never more records than were asked for or than the answer holds.
        uint32_t count = std::min({get<uint32_t>(buffer.data() + offsetof(ZR_EVT_RECORD_LIST, count)), asked,
                                   (dataSize - kRecordsAt) / kRecordSize});
        const int64_t before = printed;
        for (uint32_t i = 0; i < count; ++i) {
            ZR_EVT_RECORD record;
            std::memcpy(&record, buffer.data() + kRecordsAt + size_t{kRecordSize} * i, sizeof record);
            const int64_t place = order.place(record.seqNum);
            if (place >= total)
                break;
            if (place < printed)
                continue;
            printEventDetail(record);
            printed = place + 1;
        }
        // A page that brings nothing new ends the walk.
        if (printed == before)
            break;
    }
    debugLog(3, "Exiting ITUtils::displayCtrlEvents result=%d", 0);
    return 0;
}

void ITUtils::printEventDetail(const ZR_EVT_RECORD& event)
{
    printMessage(kPrintEventSeqNum, event.seqNum);
    if (event.timeStamp >> 24 == 0xFF) {
        printMessage(kPrintEventSinceReboot, static_cast<int>(event.timeStamp & 0xFFFFFF));
    } else {
        char text[40];
        controllerStampText(event.timeStamp, text, sizeof text);
        printMessage(kPrintEventTime, text);
    }
    printMessage(kPrintEventCode, event.code, static_cast<int>(event.eventClass), event.locale);
    printMessage(kPrintEventDescription, printableText(event.description, sizeof event.description).c_str());
    printMessage(kPrintEventData);
}

int32_t ITUtils::getDstOffset() { return static_cast<int32_t>(getdstInSec()); }

int GetConfigSasIoUnitPage250(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    return ioUnitPage250(kind, ctrlId, MPI_EXT_PAGE_SAS_IO_UNIT, MPI_SAS_IO_UNIT_PAGE250_SIZE, out,
                         "GetConfigSasIoUnitPage250");
}

int GetConfigPcieIoUnitPage250(uint8_t kind, uint32_t ctrlId, uint8_t* out)
{
    return ioUnitPage250(kind, ctrlId, MPI_EXT_PAGE_PCIE_IO_UNIT, MPI_PCIE_IO_UNIT_PAGE250_SIZE, out,
                         "GetConfigPcieIoUnitPage250");
}
