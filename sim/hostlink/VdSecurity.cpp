#include "sim/hostlink/VdSecurity.h"

#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

uint32_t securingRefusal(const json& controller, const std::vector<json*>& members)
{
    for (const json* drive : members)
        if (!drive->value("security", json::object()).value("fde", false))
            return ZR_STATUS_SECURITY_MISMATCH;
    if (numberAt(controller.value("security", json::object()), "binding") == 0)
        return ZR_STATUS_SECURITY_DISABLED;
    return ZR_STATUS_OK;
}

void secureDrives(const std::vector<json*>& members)
{
    for (json* drive : members)
        entryAt(*drive, "security")["secured"] = true;
}

bool securedVdPresent(const json& controller)
{
    for (const json& vd : listAt(controller, "virtualDrives"))
        if (numberAt(vd, "encryption") != 0)
            return true;
    return false;
}

}  // namespace sim
