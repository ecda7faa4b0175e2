// The plain library requests of the HBA request layer: controller
// information and properties, the drive list, drive information with its
// cache, the enclosure lists, PCI information, reset and SCSI pass-through.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"

using namespace it_request;

namespace {

constexpr uint8_t kGetCtrlProp = 1;
constexpr uint8_t kGetPdList = 4;
constexpr uint8_t kGetEnclList = 5;
constexpr uint8_t kResetCtrl = 26;
constexpr uint8_t kRttDump = 51;
constexpr uint8_t kGetPdInfo = 0;
constexpr uint32_t kPdListHead = 32;
constexpr uint32_t kPdEntrySize = sizeof(ZR_PD_ADDRESS);
// The largest extended enclosure list a library can make: 256 devices, each
// entry its 30 bytes and two per slot of a 16-bit slot count.
constexpr uint32_t kExtEnclListLargest =
    sizeof(ZR_EXT_ENCL_LIST_HEAD) + 256 * (sizeof(ZR_EXT_ENCL_ENTRY) + 2 * 0xFFFF);

// Process-wide, shared by every controller.
uint8_t ctrlInfoStaging[ITUtils::kCtrlInfoSize];
uint8_t ctrlPropCache[ITUtils::kCtrlPropSize];
uint32_t ctrlPropCtrlId = 0;
bool ctrlPropValid = false;
uint8_t pdListBuffer[ITUtils::kPdListSize];
std::unique_ptr<ArrayList<_ZR_PD_INFO>> pdCache;

CommandAnswers<std::vector<uint8_t>> ctrlInfoAnswers;

}  // namespace

bool ITUtils::getKindAndCtrlId(Controller* controller, uint8_t* kind, uint32_t* ctrlId)
{
    const auto* id = controller ? dynamic_cast<const HlItCtrlId*>(controller->getControllerId()) : nullptr;
    if (kind)
        *kind = id ? static_cast<uint8_t>(id->getFamily()) : 0;
    if (ctrlId)
        *ctrlId = id ? id->getCtrlId() : 0;
    return id != nullptr;
}

bool ITUtils::providerFor(Controller* controller, uint8_t* kind, uint32_t* ctrlId)
{
    getKindAndCtrlId(controller, kind, ctrlId);
    return it_request::hasProvider(*kind);
}

void ITUtils::resetPdInfoCache() { pdCache = std::make_unique<ArrayList<_ZR_PD_INFO>>(4); }

ArrayList<_ZR_PD_INFO>* ITUtils::pdInfoCache()
{
    if (!pdCache)
        resetPdInfoCache();
    return pdCache.get();
}

void ITUtils::resetCommandCaches()
{
    resetPdInfoCache();
    ctrlInfoAnswers.clear();
    forgetEnclLists();
    forgetConnectorTables();
}

int ITUtils::commandCtrlInfo(uint8_t kind, uint32_t ctrlId, void* out)
{
    if (const std::vector<uint8_t>* kept = ctrlInfoAnswers.find(kind, ctrlId, 0)) {
        if (out)
            std::memcpy(out, kept->data(), kept->size());
        return 0;
    }
    std::vector<uint8_t> bytes(kCtrlInfoSize, 0);
    int rc = getHlCtrlInfo(kind, ctrlId, bytes.data());
    if (out)
        std::memcpy(out, bytes.data(), bytes.size());
    if (rc == 0)
        ctrlInfoAnswers.keep(kind, ctrlId, 0, std::move(bytes));
    return rc;
}

int ITUtils::getHlCtrlInfo(uint8_t kind, uint32_t ctrlId, void* out)
{
    debugLog(3, "Entering ITUtils::getHlCtrlInfo");
    std::memset(ctrlInfoStaging, 0, sizeof ctrlInfoStaging);
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, ctrlId, ctrlInfoStaging,
                                              sizeof ctrlInfoStaging);
    int rc = send(kind, command);
    if (out)
        std::memcpy(out, ctrlInfoStaging, sizeof ctrlInfoStaging);
    debugLog(3, "Exiting ITUtils::getHlCtrlInfo");
    return rc;
}

int ITUtils::getHlCtrlProp(uint8_t kind, uint32_t ctrlId, void* out)
{
    debugLog(3, "Entering ITUtils::getHlCtrlProp");
    int rc = 0;
    if (!ctrlPropValid || ctrlPropCtrlId != ctrlId) {
        std::memset(ctrlPropCache, 0, sizeof ctrlPropCache);
        ctrlPropValid = false;
        LibCommand command =
            libControllerCommand(HL_CTRL_CMD_TYPE, kGetCtrlProp, ctrlId, ctrlPropCache, sizeof ctrlPropCache);
        rc = send(kind, command);
        if (rc == 0) {
            ctrlPropValid = true;
            ctrlPropCtrlId = ctrlId;
        }
    }
    if (out)
        std::memcpy(out, ctrlPropCache, sizeof ctrlPropCache);
    debugLog(3, "Exiting ITUtils::getHlCtrlProp");
    return rc;
}

void ITUtils::forgetCtrlPropForTests()
{
    std::memset(ctrlPropCache, 0, sizeof ctrlPropCache);
    ctrlPropValid = false;
    ctrlPropCtrlId = 0;
}

int ITUtils::GetPdList(uint8_t kind, uint32_t ctrlId, void* out)
{
    debugLog(3, "Entering ITUtils::GetPdList");
    if (!out)
        return -1;
    std::memset(pdListBuffer, 0, sizeof pdListBuffer);
    LibCommand command =
        libControllerCommand(HL_CTRL_CMD_TYPE, kGetPdList, ctrlId, pdListBuffer, sizeof pdListBuffer);
    int rc = send(kind, command);
    if (rc == 0) {
        auto* bytes = static_cast<uint8_t*>(out);
        std::memcpy(bytes, pdListBuffer, kPdListHead);
        uint32_t count = get<uint32_t>(pdListBuffer + offsetof(ZR_PD_LIST, count));
        // The buffers hold 256 entries; a longer list is cut to them.
        if (count > kPdListEntries) {
            debugLog(4, "ITUtils::GetPdList count=%u cut to %u", count, kPdListEntries);
            count = kPdListEntries;
            put<uint32_t>(bytes + offsetof(ZR_PD_LIST, count), count);
        }
        if (count > 1)
            std::memcpy(bytes + kPdListHead, pdListBuffer + kPdListHead, (count - 1) * kPdEntrySize);
    }
    debugLog(3, "Exiting ITUtils::GetPdList");
    return rc;
}

int ITUtils::getPdInfo(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, _ZR_PD_INFO* out, bool fresh)
{
    debugLog(3, "Entering ITUtils::getPdInfo for devid=%d", deviceId);
    ArrayList<_ZR_PD_INFO>* cache = pdInfoCache();
    if (!fresh) {
        for (uint16_t i = 0; i < cache->getCount(); ++i) {
            _ZR_PD_INFO record = cache->get(i);
            if (record.deviceId == deviceId) {
                if (out)
                    *out = record;
                return 0;
            }
        }
    }
    _ZR_PD_INFO record{};
    LibCommand command = libControllerCommand(HL_PD_CMD_TYPE, kGetPdInfo, ctrlId, &record, sizeof record);
    put<uint16_t>(command.cmdFields, deviceId);
    int rc = send(kind, command);
    if (rc == 0) {
        cache->add(record);
        if (out)
            *out = record;
    }
    debugLog(3, "Exiting ITUtils::getPdInfo");
    return rc;
}

int ITUtils::FirePDInfo(uint8_t kind, _ZR_PD_INFO* out, uint16_t deviceId, uint32_t ctrlId)
{
    debugLog(3, "Entering ITUtils::FirePDInfo");
    if (!out)
        return -1;
    std::memset(out, 0, sizeof *out);
    LibCommand command = libControllerCommand(HL_PD_CMD_TYPE, kGetPdInfo, ctrlId, out, sizeof *out);
    put<uint16_t>(command.cmdFields, deviceId);
    int rc = send(kind, command);
    // The library answers an unknown device with its own code; the firmware's
    // code means the same.
    if (rc == ZR_STATUS_NO_SUCH_DEVICE || rc == HL_ERR_DEVICE_NOT_FOUND)
        printMessage(kPrintText, "Device ID not found\n");
    else if (rc == HL_ERR_INVALID_CTRL)
        printMessage(kPrintText, "Invalid controller ID\n");
    debugLog(3, "Exiting ITUtils::FirePDInfo");
    return rc;
}

int ITUtils::GetEnclListFunc(uint8_t kind, void* out, uint32_t ctrlId)
{
    debugLog(3, "Entering ITUtils::GetEnclListFunc");
    if (!out)
        return -1;
    std::memset(out, 0, kEnclListSize);
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, kGetEnclList, ctrlId, out, kEnclListSize);
    int rc = send(kind, command);
    if (rc == HL_ERR_INVALID_CTRL)
        printMessage(kPrintText, "Invalid controller ID\n");
    debugLog(3, "Exiting ITUtils::GetEnclListFunc");
    return rc;
}

// Asks with the total size whenever the first answer does not hold the list:
// the 40-byte first answer cuts even a single enclosure's entry short.
int ITUtils::GetEnclListFuncExt(uint8_t kind, uint8_t** out, uint32_t ctrlId)
{
    if (!out)
        return -1;
    // Parameter 1 asks for the extended list.
    LibParameterFields extendedList{};
    extendedList.kind = 1;
    auto first = std::make_unique<uint8_t[]>(kExtEnclListFirstRead);
    std::memset(first.get(), 0, kExtEnclListFirstRead);
    LibCommand command =
        libControllerCommand(HL_CTRL_CMD_TYPE, kGetEnclList, ctrlId, first.get(), kExtEnclListFirstRead);
    putRecord(command.cmdFields, extendedList);
    int rc = send(kind, command);
    if (rc != 0)
        return rc;
    uint32_t total = get<uint32_t>(first.get() + offsetof(ZR_EXT_ENCL_LIST_HEAD, size));
    if (total <= kExtEnclListFirstRead) {
        *out = first.release();
        return 0;
    }
    // A broken answer must not make the program claim gigabytes.
    if (total > kExtEnclListLargest) {
        debugLog(3, "ITUtils::GetEnclListFuncExt - list size 0x%x is beyond any list", total);
        return -1;
    }
    auto whole = std::make_unique<uint8_t[]>(total);
    std::memset(whole.get(), 0, total);
    put<uint32_t>(whole.get() + offsetof(ZR_EXT_ENCL_LIST_HEAD, size), total);
    command = libControllerCommand(HL_CTRL_CMD_TYPE, kGetEnclList, ctrlId, whole.get(), total);
    putRecord(command.cmdFields, extendedList);
    rc = send(kind, command);
    if (rc != 0)
        return rc;
    // The list may not claim more room than it was given.
    put<uint32_t>(whole.get() + offsetof(ZR_EXT_ENCL_LIST_HEAD, size),
                  std::min(get<uint32_t>(whole.get() + offsetof(ZR_EXT_ENCL_LIST_HEAD, size)), total));
    *out = whole.release();
    return 0;
}

int ITUtils::getEnclPdCount(uint8_t kind, uint32_t ctrlId, uint16_t enclDeviceId, uint64_t* counter)
{
    auto list = std::make_unique<uint8_t[]>(kPdListSize);
    std::memset(list.get(), 0, kPdListSize);
    if (GetPdList(kind, ctrlId, list.get()) != 0)
        return -1;
    uint32_t count = std::min(get<uint32_t>(list.get() + offsetof(ZR_PD_LIST, count)), kPdListEntries);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = list.get() + sizeof(ZR_PD_LIST) + i * kPdEntrySize;
        uint8_t type = entry[offsetof(ZR_PD_ADDRESS, scsiDevType)];
        if ((type == 0 || type == 1) &&
            get<uint16_t>(entry + offsetof(ZR_PD_ADDRESS, enclDeviceId)) == enclDeviceId && counter)
            ++*counter;
    }
    return 0;
}

uint32_t ITUtils::reportedIfCut(const uint8_t* list)
{
    const uint32_t size = get<uint32_t>(list + offsetof(ZR_PD_LIST, size));
    const uint32_t count = get<uint32_t>(list + offsetof(ZR_PD_LIST, count));
    if (size < kPdListHead)
        return 0;
    const uint32_t reported = (size - kPdListHead) / kPdEntrySize;
    return reported > count ? reported : 0;
}

uint32_t ITUtils::reportedIfCut(uint8_t kind, uint32_t ctrlId)
{
    std::vector<uint8_t> list(kPdListSize, 0);
    return GetPdList(kind, ctrlId, list.data()) == 0 ? reportedIfCut(list.data()) : 0;
}

std::string ITUtils::incompleteListText(uint32_t reported)
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "Incomplete device list: the HBA reported %u devices and the list holds only %u of them",
                  reported, kPdListEntries);
    return text;
}

int ITUtils::getCtrlPciIds(uint8_t kind, uint32_t ctrlId, void* out)
{
    debugLog(3, "Entering ITUtils::getCtrlPciIds");
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_PCI_INFO, ctrlId, out, kPciInfoSize);
    return send(kind, command);
}

int ITUtils::hlResetCtrl(uint8_t kind, uint32_t ctrlId)
{
    debugLog(3, "Entering ITUtils::hlResetCtrl");
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, kResetCtrl, ctrlId, nullptr, 0);
    return send(kind, command);
}

int ITUtils::issueRTTDumpRequest(uint8_t kind, uint32_t ctrlId, uint8_t parameter, uint8_t** buffer,
                                 uint32_t size)
{
    debugLog(3, "ITUtils::issueRTTDumpRequest Entering");
    LibCommand command =
        libControllerCommand(HL_CTRL_CMD_TYPE, kRttDump, ctrlId, buffer ? *buffer : nullptr, size);
    LibParameterFields fields{};
    fields.kind = parameter;
    putRecord(command.cmdFields, fields);
    int rc = send(kind, command);
    debugLog(3, "ITUtils::issueRTTDumpRequest Exiting retCode:%d", rc);
    return rc;
}

int ITUtils::SendScsiPassThrough(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t* data,
                                 uint32_t length, const uint8_t* cdb, uint8_t cdbLength, uint8_t flag,
                                 uint8_t direction)
{
    debugLog(3, "Entering ITUtils::SendScsiPassThrough");
    if (cdbLength > HL_SCSI_CDB_MAX || (!cdb && cdbLength) || (!data && length))
        return -1;
    std::vector<uint8_t> frame(size_t{length} + sizeof(HlScsiRecord) + 1, 0);
    uint8_t* head = frame.data();
    put<uint32_t>(head + offsetof(HlScsiRecord, dataLength), length);
    if (cdbLength)
        std::memcpy(head + offsetof(HlScsiRecord, cdb), cdb, cdbLength);
    head[offsetof(HlScsiRecord, cdbLength)] = cdbLength;
    head[offsetof(HlScsiRecord, isPhysical)] = flag;
    head[offsetof(HlScsiRecord, direction)] = direction;
    put<uint16_t>(head + offsetof(HlScsiRecord, targetId), deviceId);
    if (direction == HL_DIR_WRITE && length)
        std::memcpy(head + sizeof(HlScsiRecord), data, length);
    LibCommand command = libControllerCommand(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, ctrlId, frame.data(),
                                              static_cast<uint32_t>(frame.size()));
    put<uint16_t>(command.cmdFields, deviceId);
    int rc = send(kind, command);
    if (rc == 0 && direction == HL_DIR_READ && length)
        std::memcpy(data, head + sizeof(HlScsiRecord), length);
    debugLog(3, "Exiting ITUtils::SendScsiPassThrough");
    return rc;
}

std::string ITUtils::errorResponseText(int status)
{
    if (status == HL_ERR_INVALID_PARAMETER)
        return "Invalid input parameter";
    char text[64];
    std::snprintf(text, sizeof text, "Command Failed. error 0x%x", static_cast<unsigned>(status));
    return text;
}

uint8_t ITUtils::hexCharValue(char c, int n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    auto u = static_cast<unsigned char>(c);
    if (u > 0x60)
        u = static_cast<unsigned char>(u - 0x20);
    for (int i = 0; i < n && i < 16; ++i)
        if (kDigits[i] == u)
            return static_cast<uint8_t>(i);
    return 255;
}
