// The connector multiplexers and the link-speed limit of the controller's
// PHYs.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "records/mfi/ZrSasMux.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

ZR_MUX_INFO muxOf(const json& controller)
{
    ZR_MUX_INFO record{};
    // The reference keeps the object that value() returns alive to the end of the function, as
    // modes may point into it.
    const json& mux = controller.value("mux", json::object());
    record.count = numberAt<uint8_t>(mux, "count");
    const json& modes = listAt(mux, "modes");
    // Modes past the record's size are ignored, and slots the list does not reach stay 0, as does
    // everything when there is no mux entry.
    for (size_t i = 0; i < ZR_MAX_MUXES && i < modes.size(); ++i) {
        record.mode[i] = numberOf<uint8_t>(modes[i], "modes");
    }
    return record;
}

uint32_t getMux(const DcmdCall& call)
{
    ZR_MUX_INFO record = muxOf(call.controller);
    return answerWith(call, &record, sizeof record);
}

// Only the modes of multiplexers that have one change, each to a mode.
uint32_t setMux(const DcmdCall& call)
{
    ZR_MUX_INFO wanted{};
    if (!receive(call, &wanted, sizeof wanted))
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_MUX_INFO current = muxOf(call.controller);
    // The count cannot be set: the program has to send back the one getMux reports.
    if (wanted.count != current.count)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Every slot is checked before anything is stored, so a refusal leaves the configuration as it
    // was. With a count of 2, slots 0 and 1 may change unless their mode is ZR_MUX_MODE_NONE, and
    // the others must come back unchanged. An unchanged slot passes whatever its value.
    for (unsigned i = 0; i < ZR_MAX_MUXES; ++i) {
        bool settable = i < current.count && current.mode[i] != ZR_MUX_MODE_NONE;
        if (wanted.mode[i] != current.mode[i] &&
            (!settable || wanted.mode[i] == ZR_MUX_MODE_NONE || wanted.mode[i] > ZR_MUX_MODE_AUTO))
            return ZR_STATUS_INVALID_ARGUMENTS;
    }
    json& mux = entryAt(call.controller, "mux");
    mux["count"] = current.count;
    mux["modes"] = json::array();
    // Writes all ZR_MAX_MUXES slots, also those past the count, so the next muxOf reads back the
    // same record.
    for (uint8_t mode : wanted.mode)
        mux["modes"].push_back(mode);
    call.changed();
    return ZR_STATUS_OK;
}

// Mailbox byte 0 the PHY, byte 1 the code, which becomes its maximum speed.
uint32_t setLinkSpeed(const DcmdCall& call)
{
    static constexpr uint8_t kCodes[] = {ZR_SAS_SPEED_NO_LIMIT, ZR_SAS_SPEED_1_5G, ZR_SAS_SPEED_3G,
                                         ZR_SAS_SPEED_6G,       ZR_SAS_SPEED_12G,  ZR_SAS_SPEED_22_5G};
    uint8_t phy = call.mbox(0);
    uint8_t code = call.mbox(1);
    auto phys = call.controller.find("phys");
    // The order matters: the index is compared with the size before it is used, since indexing a
    // JSON array past its end would add null entries. With 8 PHYs, 7 is the last one accepted.
    if (phys == call.controller.end() || !phys->is_array() || phy >= phys->size() ||
        !(*phys)[phy].is_object())
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Only a listed code is stored; any other is refused before the PHY's entry is touched.
    if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes))
        return ZR_STATUS_INVALID_ARGUMENTS;
    (*phys)[phy]["maxLinkSpeed"] = code;
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, getMux},
    {ZR_DCMD_SAS_CONFIG_SET_MUX_INFO, setMux},
    {ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, setLinkSpeed},
};

}  // namespace

DcmdRoutes sasControlRoutes() { return kRoutes; }

}  // namespace sim
