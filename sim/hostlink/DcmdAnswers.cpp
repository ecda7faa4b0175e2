/*
 * Finds the answer to a host's DCMD by its opcode. answerDcmd gathers the record, the host's
 * buffer, the controller's JSON and the state file into one DcmdCall, then walks the topic tables
 * until a route's opcode matches, and returns that route's status. The two answers about the
 * controller's identity are built here; the other tables come from their topics' route functions.
 */
#include "sim/hostlink/DcmdAnswers.h"

#include <cstring>
#include <iterator>

#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

uint32_t ctrlGetInfo(const DcmdCall& call)
{
    ZR_CTRL_INFO info;
    buildCtrlInfo(call.controller, &info);
    return answerWith(call, &info, sizeof info);
}

// Byte 0 is the OEM code, which selects the wordings of some texts.
uint32_t oemQuery(const DcmdCall& call)
{
    uint8_t answer[ZR_OEM_ANSWER_SIZE] = {};
    answer[0] = numberAt<uint8_t>(call.controller, "oem");
    return answerWith(call, answer, sizeof answer);
}

constexpr DcmdRoute kIdentityRoutes[] = {
    {ZR_DCMD_CTRL_GET_INFO, ctrlGetInfo},
    {ZR_DCMD_CTRL_OEM_GET, oemQuery},
};

// Every topic's table, walked in this order.
DcmdRoutes (*const kTables[])() = {
    [] { return DcmdRoutes(kIdentityRoutes); },
    propertyRoutes,
    biosRoutes,
    manufacturingRoutes,
    imageRoutes,
    flashRoutes,
    configRoutes,
    batteryRoutes,
    stateRoutes,
    eventRoutes,
    driveRoutes,
    ldRoutes,
    ldOperationRoutes,
    configRemovalRoutes,
    diagnosticRoutes,
    sasControlRoutes,
    configPageRoutes,
    lockKeyRoutes,
    cacheRoutes,
    platformRoutes,
    autoConfigRoutes,
    driveOperationRoutes,
    driveStateRoutes,
    ttyLogRoutes,
    topologyRoutes,
    carrierRoutes,
    scheduleRoutes,
    foreignRoutes,
    ctrlPropertyRoutes,
    fwDownloadRoutes,
};

}  // namespace

uint32_t answerDcmd(const HlDcmdRecord& record, json& controller, StateFile& state)
{
    uint64_t address;
    // Copying the bytes reads the address whatever its alignment in the record; an address of zero
    // gives the null buffer that answerWith and receive test for.
    std::memcpy(&address, reinterpret_cast<const uint8_t*>(&record) + offsetof(HlDcmdRecord, buffer),
                sizeof address);
    DcmdCall call{record, reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)), controller, state};
    // The first match ends the walk, so an opcode in two tables gets the earlier table's answer.
    for (auto table : kTables)
        for (const DcmdRoute& route : table())
            if (route.opcode == record.opcode)
                return route.answer(call);
    return ZR_STATUS_INVALID_COMMAND;
}

}  // namespace sim
