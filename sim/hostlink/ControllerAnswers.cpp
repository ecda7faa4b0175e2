/*
 * Turns a controller's JSON state into fixed-size records and copies each into the request's
 * buffer. Every handler fills a local record first and hands it to answerWith, whose status it
 * returns, so a refused request leaves the buffer as it was. The JSON is only read here.
 */
#include "sim/hostlink/ControllerAnswers.h"

#include <cstring>

#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

// The answer must fit the caller's buffer whole.
template <typename Record>
uint32_t answerWith(LibCommand& cmd, const Record& answer)
{
    // A larger buffer is accepted; its bytes past the record are not touched.
    if (!cmd.data || cmd.dataSize < sizeof answer)
        return ZR_STATUS_INVALID_ARGUMENTS;
    std::memcpy(cmd.data, &answer, sizeof answer);
    return ZR_STATUS_OK;
}

}  // namespace

uint32_t answerCtrlList(LibCommand& cmd, const json& state)
{
    HlCtrlList list{};
    std::vector<uint32_t> ids = controllerIds(state, kKindMfi);
    for (uint32_t id : ids) {
        // Ids past the record's capacity are dropped, and the request still succeeds with the
        // shortened list.
        if (list.count == HL_MAX_CTRL_LIST)
            break;
        list.ctrlId[list.count++] = id;
    }
    return answerWith(cmd, list);
}

uint32_t answerCtrlInfo(LibCommand& cmd, const json& controller)
{
    // Needs no initializer, since buildCtrlInfo zeroes the whole record before filling it.
    ZR_CTRL_INFO info;
    buildCtrlInfo(controller, &info);
    return answerWith(cmd, info);
}

uint32_t answerPciInfo(LibCommand& cmd, const json& controller)
{
    // value() returns a copy, which the const reference keeps alive to the end of the function.
    const json& pci = controller.value("pci", json::object());
    HlPciInfo info{};
    info.bus = numberAt<uint32_t>(pci, "bus");
    info.device = numberAt<uint8_t>(pci, "device");
    info.function = numberAt<uint8_t>(pci, "function");
    info.domain = numberAt<uint32_t>(pci, "domain");
    // The library's link word: bits 4-9 the negotiated width.
    info.linkCapabilities = static_cast<uint32_t>((numberAt(pci, "linkWidth") & 0x3F) << 4);
    return answerWith(cmd, info);
}

uint32_t answerDriverInfo(LibCommand& cmd, const json& controller)
{
    const json& driver = controller.value("driver", json::object());
    // The zeroed record supplies the terminators: each copy stops one byte short, so the last byte
    // stays 0.
    HlDriverInfo info{};
    // Both texts end within their fields.
    copyText(info.driverName, sizeof info.driverName - 1, textAt(driver, "name"));
    copyText(info.driverVersion, sizeof info.driverVersion - 1, textAt(driver, "version"));
    return answerWith(cmd, info);
}

}  // namespace sim
