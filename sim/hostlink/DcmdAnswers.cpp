#include "sim/hostlink/DcmdAnswers.h"

#include <algorithm>
#include <cstring>

#include "mfi/records/ZrCtrlInfo.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

struct DcmdCall {
    const HlDcmdRecord& record;
    uint8_t* buffer;
    json& controller;
    StateFile& state;
};

// Copies an answer into the caller's buffer, never more than it offered.
uint32_t answerWith(const DcmdCall& call, const void* answer, size_t size)
{
    if (call.record.dataLength == 0)
        return kStatusOk;
    if (!call.buffer)
        return kStatusInvalidParameter;
    std::memcpy(call.buffer, answer, std::min<size_t>(size, call.record.dataLength));
    return kStatusOk;
}

uint32_t ctrlGetInfo(const DcmdCall& call)
{
    ZR_CTRL_INFO info;
    buildCtrlInfo(call.controller, &info);
    return answerWith(call, &info, sizeof info);
}

// Byte 0 is the OEM code, which selects the wordings of some texts.
uint32_t oemQuery(const DcmdCall& call)
{
    uint8_t answer[24] = {};
    answer[0] = static_cast<uint8_t>(numberAt(call.controller, "oem"));
    return answerWith(call, answer, sizeof answer);
}

struct DcmdRoute {
    uint32_t opcode;
    uint32_t (*answer)(const DcmdCall&);
};

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_GET_INFO, ctrlGetInfo},
    {0x010E8481, oemQuery},
};

}  // namespace

uint32_t answerDcmd(const HlDcmdRecord& record, json& controller, StateFile& state)
{
    uint64_t address;
    std::memcpy(&address, reinterpret_cast<const uint8_t*>(&record) + offsetof(HlDcmdRecord, buffer),
                sizeof address);
    DcmdCall call{record, reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)), controller, state};
    for (const DcmdRoute& route : kRoutes)
        if (route.opcode == record.opcode)
            return route.answer(call);
    return kStatusInvalidCommand;
}

}  // namespace sim
