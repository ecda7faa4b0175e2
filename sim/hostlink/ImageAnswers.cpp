// The firmware image component lists: active, pending and backup.
#include <cstring>
#include <iterator>
#include <vector>

#include "records/mfi/ZrImageComponents.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DcmdCall.h"

namespace sim {

namespace {

// The header with the whole count, and as many entries as the buffer holds.
uint32_t getImageList(const DcmdCall& call)
{
    // The selector is the index into this table, so the order is part of the interface: 0 active,
    // 1 pending, 2 backup.
    static const char* const kLists[] = {"components", "pending", "backup"};
    uint8_t selector = call.mbox(0);
    if (selector >= std::size(kLists))
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& firmware = call.controller.value("firmware", json::object());
    const json& list = firmware.value(kLists[selector], json::array());
    // A value that is no array counts as empty, and the answer is then the header with count 0.
    auto count = static_cast<uint32_t>(list.is_array() ? list.size() : 0);
    // Sized for the whole list whatever the caller's buffer, so the size and count in the header
    // tell what a full read needs.
    std::vector<uint8_t> answer(imageListSize(count), 0);
    auto size = static_cast<uint32_t>(answer.size());
    std::memcpy(answer.data() + offsetof(ZR_IMAGE_COMPONENT_LIST, size), &size, sizeof size);
    std::memcpy(answer.data() + offsetof(ZR_IMAGE_COMPONENT_LIST, count), &count, sizeof count);
    // The size of a list of i entries is also the offset of entry i.
    for (uint32_t i = 0; i < count; ++i)
        fillImageComponent(list[i], reinterpret_cast<ZR_IMAGE_COMPONENT*>(answer.data() + imageListSize(i)));
    return answerWith(call, answer.data(), answer.size());
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, getImageList},
};

}  // namespace

DcmdRoutes imageRoutes() { return kRoutes; }

}  // namespace sim
