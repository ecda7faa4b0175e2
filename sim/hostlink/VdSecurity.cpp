/*
 * Decides whether drives can be secured and marks them as such in the controller's JSON state. A
 * drive counts as able by its "fde" flag, the controller holds a key when its "binding" is not 0,
 * and a virtual drive is secured when its "encryption" is not 0. Securing given members also takes
 * in the drives copying them back, while securing an array's members goes by its rows.
 */
#include "sim/hostlink/VdSecurity.h"

#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The members and the drives copying one of them back, which hold their
// data as well.
template <typename Json>
std::vector<Json*> holdersOf(Json& controller, const std::vector<json*>& members)
{
    std::vector<Json*> holders(members.begin(), members.end());
    if (!controller.contains("drives") || !controller["drives"].is_array())
        return holders;
    // The const form of operator[] requires the key to exist, so the test above must come first.
    for (Json& drive : controller["drives"]) {
        if (driveState(drive) != DriveState::Copyback)
            continue;
        uint64_t source = numberAt(drive, "copyBackSource", ZR_DEVICE_ID_NONE);
        for (const json* member : members)
            if (numberAt(*member, "deviceId", ZR_DEVICE_ID_NONE) == source) {
                holders.push_back(&drive);
                // Stops at the first match, so a copyback drive is added once even if the member
                // list repeats its source.
                break;
            }
    }
    return holders;
}

}  // namespace

uint32_t unsecurableRefusal(const json& drive)
{
    return drive.value("security", json::object()).value("fde", false) ? ZR_STATUS_OK
                                                                       : ZR_STATUS_SECURITY_MISMATCH;
}

uint32_t securingRefusal(const json& controller, const std::vector<json*>& members)
{
    // Drives are judged before the key: with both an unsuitable drive and no key, the answer is
    // the security mismatch.
    for (const json* drive : holdersOf(controller, members))
        if (uint32_t refused = unsecurableRefusal(*drive))
            return refused;
    if (numberAt(controller.value("security", json::object()), "binding") == 0)
        return ZR_STATUS_SECURITY_DISABLED;
    return ZR_STATUS_OK;
}

// Marks without checking; securingRefusal has to be asked beforehand.
void secureDrives(json& controller, const std::vector<json*>& members)
{
    for (json* drive : holdersOf(controller, members))
        entryAt(*drive, "security")["secured"] = true;
}

bool securedVdPresent(const json& controller)
{
    for (const json& vd : listAt(controller, "virtualDrives"))
        if (numberAt(vd, "encryption") != 0)
            return true;
    return false;
}

bool holdsSecuredVd(const json& controller, uint64_t arrayRef)
{
    return anyVdOn(controller, arrayRef, [](const json& vd) { return numberAt(vd, "encryption") != 0; });
}

bool secureMembersOf(json& controller, const json& array)
{
    if (!holdsSecuredVd(controller, numberAt(array, "ref", ~uint64_t{0})))
        return false;
    bool any = false;
    for (const json& row : listAt(array, "drives")) {
        uint64_t id = 0;
        json* drive = toNumber(row, &id) ? findDrive(controller, id) : nullptr;
        // Rows that name no known drive, drives that cannot be secured and those already secured
        // are passed over without an error, so true means that the state really changed.
        if (!drive || unsecurableRefusal(*drive) != 0 ||
            drive->value("security", json::object()).value("secured", false))
            continue;
        entryAt(*drive, "security")["secured"] = true;
        any = true;
    }
    return any;
}

}  // namespace sim
