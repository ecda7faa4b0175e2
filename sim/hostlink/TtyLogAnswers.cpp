// The controller's TTY log: the terminal log's text in chunks, its delete,
// whether the battery keeps its history, and the dequeue log's header and
// data, which only a controller with the dequeueLog flag answers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/mfi/ZrStatus.h"
#include "records/mfi/ZrTtyLog.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The controller's entry at key, an empty one when it has none.
const json& objectAt(const json& controller, const char* key)
{
    static const json kNone = json::object();
    auto it = controller.find(key);
    return it != controller.end() && it->is_object() ? *it : kNone;
}

const json& ttyLogOf(const json& controller) { return objectAt(controller, "ttyLog"); }

// Word 0 the offset: up to 1016 bytes of text from there, with their count.
uint32_t readTermLog(const DcmdCall& call)
{
    std::string text = textAt(ttyLogOf(call.controller), "text");
    uint32_t offset = call.mboxWord(0);
    if (call.record.dataLength < offsetof(ZR_TTY_LOG_CHUNK, text))
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_TTY_LOG_CHUNK chunk{};
    size_t room =
        std::min<size_t>(sizeof chunk.text, call.record.dataLength - offsetof(ZR_TTY_LOG_CHUNK, text));
    size_t count = offset < text.size() ? std::min(room, text.size() - offset) : 0;
    std::memcpy(chunk.text, text.data() + std::min<size_t>(offset, text.size()), count);
    chunk.count = static_cast<uint32_t>(count);
    return answerWith(call, &chunk, offsetof(ZR_TTY_LOG_CHUNK, text) + count);
}

// The header: the topology's 192 bytes, else one built of the lengths.
std::vector<uint8_t> dequeueHeader(const json& log)
{
    std::vector<uint8_t> bytes;
    if (hexAt(log, "header", &bytes)) {
        bytes.resize(sizeof(ZR_DEQUEUE_LOG_HEADER), 0);
        return bytes;
    }
    ZR_DEQUEUE_LOG_HEADER header{};
    header.baseLength = static_cast<uint32_t>(numberAt(log, "baseLength"));
    header.elementLength = static_cast<uint32_t>(numberAt(log, "elementLength"));
    header.elementCount = static_cast<uint8_t>(numberAt(log, "elementCount"));
    bytes.resize(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

uint32_t readDequeueLog(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "dequeueLog"))
        return ZR_STATUS_INVALID_COMMAND;
    const json& log = objectAt(call.controller, "dequeueLog");
    if (call.mboxWord(1) == ZR_TTY_SELECT_DEQUEUE_HEADER) {
        std::vector<uint8_t> header = dequeueHeader(log);
        return answerWith(call, header.data(), header.size());
    }
    // As much data as asked: the log's own, then zeros.
    std::vector<uint8_t> data;
    hexAt(log, "data", &data);
    data.resize(call.record.dataLength, 0);
    return answerWith(call, data.data(), data.size());
}

uint32_t ttyRead(const DcmdCall& call)
{
    switch (call.mboxWord(1)) {
    case ZR_TTY_SELECT_TERM_LOG:
        return readTermLog(call);
    case ZR_TTY_SELECT_DEQUEUE_HEADER:
    case ZR_TTY_SELECT_DEQUEUE_DATA:
        return readDequeueLog(call);
    default:
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
}

uint32_t ttyDelete(const DcmdCall& call)
{
    entryAt(call.controller, "ttyLog")["text"] = "";
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t historyGet(const DcmdCall& call)
{
    uint8_t history = static_cast<uint8_t>(numberAt(ttyLogOf(call.controller), "history"));
    return answerWith(call, &history, sizeof history);
}

// Stores the setting and answers the log's status (116: a reboot makes it
// take effect).
uint32_t historySet(const DcmdCall& call, uint8_t history)
{
    json& log = entryAt(call.controller, "ttyLog");
    log["history"] = history;
    call.changed();
    return static_cast<uint32_t>(numberAt(log, "status"));
}

uint32_t historyOff(const DcmdCall& c) { return historySet(c, ZR_TTY_HISTORY_OFF); }
uint32_t historyOn(const DcmdCall& c) { return historySet(c, ZR_TTY_HISTORY_ON); }
uint32_t historyOffThisBoot(const DcmdCall& c) { return historySet(c, ZR_TTY_HISTORY_OFF_THIS_BOOT); }

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_TTY_READ, ttyRead},           {ZR_DCMD_CTRL_TTY_DELETE, ttyDelete},
    {ZR_DCMD_CTRL_TTY_HISTORY_GET, historyGet}, {ZR_DCMD_CTRL_TTY_HISTORY_OFF, historyOff},
    {ZR_DCMD_CTRL_TTY_HISTORY_ON, historyOn},   {ZR_DCMD_CTRL_TTY_HISTORY_OFF_THIS_BOOT, historyOffThisBoot},
};

}  // namespace

DcmdRoutes ttyLogRoutes() { return kRoutes; }

}  // namespace sim
