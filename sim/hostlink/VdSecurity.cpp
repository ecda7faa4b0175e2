#include "sim/hostlink/VdSecurity.h"

#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint32_t kStatusNoLockKey = 0x42;
constexpr uint32_t kStatusNotFde = 0x4E;

}  // namespace

uint32_t securingRefusal(const json& controller, const std::vector<json*>& members)
{
    for (const json* drive : members)
        if (!drive->value("security", json::object()).value("fde", false))
            return kStatusNotFde;
    if (numberAt(controller.value("security", json::object()), "binding") == 0)
        return kStatusNoLockKey;
    return kStatusOk;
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
