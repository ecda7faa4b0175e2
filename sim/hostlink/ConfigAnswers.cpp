// The configuration record in the controller's array layout, its add, what
// the configuration allows, and the size of an array.
#include <cstring>
#include <vector>

#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ConfigAdd.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

uint32_t readConfig(const DcmdCall& call)
{
    std::vector<uint8_t> record = buildConfigRecord(call.controller);
    return answerWith(call, record.data(), record.size());
}

uint32_t getAllowedOps(const DcmdCall& call)
{
    const json& allowed = call.controller.value("configAllowedOps", json::object());
    ZR_CONFIG_ALLOWED_OPS record{};
    if (allowed.value("add", true))
        record.flags |= ZR_CFG_ADD_ALLOWED;
    if (allowed.value("clear", true))
        record.flags |= ZR_CFG_CLEAR_ALLOWED;
    return answerWith(call, &record, sizeof record);
}

// The array record in either form; its reference names the array.
uint32_t setArraySize(const DcmdCall& call)
{
    uint64_t size = 0;
    uint16_t ref = 0;
    if (call.record.dataLength >= sizeof(ZR_ARRAY_EXT) && call.buffer) {
        std::memcpy(&size, call.buffer + offsetof(ZR_ARRAY_EXT, size), sizeof size);
        std::memcpy(&ref, call.buffer + offsetof(ZR_ARRAY_EXT, arrayRef), sizeof ref);
    } else if (call.record.dataLength >= sizeof(ZR_ARRAY) && call.buffer) {
        std::memcpy(&size, call.buffer + offsetof(ZR_ARRAY, size), sizeof size);
        std::memcpy(&ref, call.buffer + offsetof(ZR_ARRAY, arrayRef), sizeof ref);
    } else {
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
    auto arrays = call.controller.find("arrays");
    if (arrays != call.controller.end() && arrays->is_array())
        for (json& array : *arrays)
            if (array.is_object() && numberAt(array, "ref", 0xFFFF) == ref) {
                storeArraySize(array, size, arrayBlockSize(call.controller, array));
                call.changed();
                return ZR_STATUS_OK;
            }
    return ZR_STATUS_INVALID_ARGUMENTS;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CFG_READ, readConfig},
    {ZR_DCMD_CFG_ADD, addConfig},
    {ZR_DCMD_CFG_ALLOWED_OPS_GET, getAllowedOps},
    {ZR_DCMD_CFG_ARRAY_SET_SIZE, setArraySize},
};

}  // namespace

DcmdRoutes configRoutes() { return kRoutes; }

}  // namespace sim
