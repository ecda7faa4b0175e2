// The controller's state: personality with its allowed changes, shutdown and
// restart, downgrade, maintenance mode and the IOV information.
#include <cstring>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveChanges.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/FirmwareFlash.h"
#include "sim/hostlink/LockKeyState.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// A RAID controller that may become an HBA or a JBOD controller.
const json kDefaultChanges =
    json::array({json::array({ZR_PERSONALITY_RAID, ZR_PERSONALITY_HBA | ZR_PERSONALITY_JBOD})});

const json& personalityOf(const json& controller)
{
    static const json none = json::object();
    auto it = controller.find("personality");
    return it != controller.end() && it->is_object() ? *it : none;
}

ZR_PERSONALITY_INFO buildPersonality(const json& controller)
{
    const json& entry = personalityOf(controller);
    ZR_PERSONALITY_INFO record{};
    record.current = numberAt<uint8_t>(entry, "current", ZR_PERSONALITY_RAID);
    record.requested = numberAt<uint8_t>(entry, "requested");
    const json& changes = entry.value("changes", kDefaultChanges);
    unsigned n = 0;
    if (changes.is_array())
        for (const json& pair : changes) {
            uint8_t code = 0, allowed = 0;
            if (n == ZR_PERSONALITY_PAIRS || !pair.is_array() || pair.size() != 2 ||
                !toNumber(pair[0], &code) || !toNumber(pair[1], &allowed))
                continue;
            record.change[n++] = {code, allowed};
        }
    return record;
}

constexpr uint16_t kNoProfile = ZR_PROFILE_NONE;
constexpr size_t kProfileHeader = sizeof(ZR_PERSONALITY_SETTINGS_HEAD);
constexpr size_t kProfileEntry = 64;

bool profileListed(const json& entry, uint64_t id)
{
    for (const json& profile : listAt(entry, "profiles"))
        if (profile.is_object() && numberAt(profile, "id") == id)
            return true;
    return false;
}

// The header and as many 64-byte profile entries as the buffer holds; the
// "settings" bytes without profiles.
uint32_t getPersonalitySettings(const DcmdCall& call)
{
    const json& entry = personalityOf(call.controller);
    if (!entry.contains("profiles")) {
        uint8_t record[ZR_PERSONALITY_SETTINGS_SIZE] = {};
        fromHex(textAt(entry, "settings"), record, sizeof record);
        return answerWith(call, record, sizeof record);
    }
    const json& profiles = listAt(entry, "profiles");
    std::vector<uint8_t> record(kProfileHeader + kProfileEntry * profiles.size(), 0);
    ZR_PERSONALITY_SETTINGS_HEAD head{};
    head.currentProfile = static_cast<uint16_t>(numberAt(entry, "currentProfile"));
    head.pendingProfile = static_cast<uint16_t>(numberAt(entry, "pendingProfile", kNoProfile));
    head.entrySize = kProfileEntry;
    head.entryCount = static_cast<uint16_t>(profiles.size());
    putRecord(record.data(), head);
    for (size_t i = 0; i < profiles.size(); ++i) {
        const json& profile = profiles[i];
        ZR_PERSONALITY_PROFILE p{};
        p.id = static_cast<uint16_t>(numberAt(profile, "id"));
        p.mode = numberAt<uint8_t>(profile, "mode");
        p.maxPds = static_cast<uint16_t>(numberAt(profile, "maxPds"));
        p.maxLds = static_cast<uint16_t>(numberAt(profile, "maxLds"));
        p.maxAhci = static_cast<uint16_t>(numberAt(profile, "maxAhci"));
        p.maxPcie = static_cast<uint16_t>(numberAt(profile, "maxPcie"));
        p.flags = numberAt<uint8_t>(profile, "flags");
        putRecord(&record[kProfileHeader + kProfileEntry * i], p);
    }
    uint32_t length = call.record.dataLength;
    if (record.size() < length)
        record.resize(length, 0);
    return answerWith(call, record.data(), length);
}

// A profile of the current personality: a listed id waits for the next
// restart, the current one drops what was pending.
uint32_t setProfile(const DcmdCall& call, uint32_t profile)
{
    json& entry = entryAt(call.controller, "personality");
    if (!profileListed(entry, profile))
        return ZR_STATUS_INVALID_ARGUMENTS;
    if (profile == numberAt(entry, "currentProfile"))
        entry["pendingProfile"] = kNoProfile;
    else
        entry["pendingProfile"] = profile;
    call.changed();
    return ZR_STATUS_REBOOT_REQUIRED;
}

uint32_t getPersonality(const DcmdCall& call)
{
    ZR_PERSONALITY_INFO record = buildPersonality(call.controller);
    return answerWith(call, &record, sizeof record);
}

// A change the current personality allows waits for the next restart.
uint32_t setPersonality(const DcmdCall& call)
{
    ZR_PERSONALITY_INFO record = buildPersonality(call.controller);
    uint32_t wanted = call.mboxWord(0) & 0xFFFF;
    uint32_t profile = call.mboxWord(0) >> 16;
    if (wanted == record.current && personalityOf(call.controller).contains("profiles"))
        return setProfile(call, profile);
    uint8_t allowed = 0;
    for (const auto& pair : record.change)
        if (pair.code == record.current && pair.code != 0)
            allowed = pair.allowed;
    bool single = wanted != 0 && (wanted & (wanted - 1)) == 0;
    if (!single || (allowed & wanted) != wanted)
        return ZR_STATUS_PERSONALITY_REFUSED;
    json& entry = entryAt(call.controller, "personality");
    entry["requested"] = wanted;
    entry["profile"] = profile;
    call.changed();
    return ZR_STATUS_REBOOT_REQUIRED;
}

// Mailbox byte 0 = 1 shuts down (the controller stays down until a
// restart), byte 1 = 1 restarts; each is logged. A restart, which is
// counted, makes a requested personality the current one and runs a
// flashed image.
uint32_t shutdown(const DcmdCall& call)
{
    if (call.mbox(0) == 1) {
        call.controller["shutDown"] = true;
        logShutdown(call.controller);
        call.changed();
        return ZR_STATUS_OK;
    }
    if (call.mbox(1) != 1)
        return ZR_STATUS_INVALID_ARGUMENTS;
    call.controller["restarts"] = numberAt(call.controller, "restarts") + 1;
    call.controller.erase("shutDown");
    call.changed();
    if (securityAfterRestart(call.controller))
        call.changed();
    // The firmware starts on the image flashed for it, and logs its version.
    if (runPendingFirmware(call.controller, call.state))
        call.changed();
    logBoot(call.controller);
    if (applyPendingLinkConfig(call.controller))
        call.changed();
    if (applyRequestedLaneSpeeds(call.controller))
        call.changed();
    uint64_t pendingProfile = numberAt(personalityOf(call.controller), "pendingProfile", kNoProfile);
    if (pendingProfile != kNoProfile) {
        json& entry = entryAt(call.controller, "personality");
        entry["currentProfile"] = pendingProfile;
        entry["pendingProfile"] = kNoProfile;
        call.changed();
    }
    uint64_t requested = numberAt(personalityOf(call.controller), "requested");
    if (requested != 0) {
        json& entry = entryAt(call.controller, "personality");
        if (requested != numberAt(entry, "current", ZR_PERSONALITY_RAID))
            logModeEvent(call.controller, ZR_EVT_CODE_PERSONALITY_CHANGED, static_cast<uint32_t>(requested));
        entry["current"] = requested;
        entry["requested"] = 0;
        call.changed();
    }
    // Booted, the firmware finds its drives as they are.
    findChangesAtBoot(call.controller);
    return ZR_STATUS_OK;
}

// The controller boots into the downgraded firmware once its memory
// module is taken out.
uint32_t downgrade(const DcmdCall& call)
{
    call.controller["transformPending"] = true;
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t getIovInfo(const DcmdCall& call)
{
    uint8_t record[ZR_IOV_INFO_SIZE] = {};
    record[0] = call.controller.value("iov", json::object()).value("resetNow", false) ? 1 : 0;
    return answerWith(call, record, sizeof record);
}

// Entering a mode, or normal mode (0) again, is logged.
uint32_t setMaintenanceMode(const DcmdCall& call)
{
    uint8_t mode = call.mbox(0) & 0x03;
    if (mode != numberAt(call.controller, "maintenanceMode")) {
        if (mode != 0)
            logModeEvent(call.controller, ZR_EVT_CODE_MAINTENANCE_MODE_ENTERED, mode);
        else
            logControllerEvent(call.controller, ZR_EVT_CODE_MAINTENANCE_MODE_LEFT);
    }
    call.controller["maintenanceMode"] = mode;
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_PERSONALITY_GET, getPersonality},
    {ZR_DCMD_CTRL_PERSONALITY_SET, setPersonality},
    {ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET, getPersonalitySettings},
    {ZR_DCMD_CTRL_SHUTDOWN, shutdown},
    {ZR_DCMD_CTRL_DOWNGRADE, downgrade},
    {ZR_DCMD_CTRL_IOV_INFO_GET, getIovInfo},
    {ZR_DCMD_CTRL_MAINTENANCE_MODE_SET, setMaintenanceMode},
};

}  // namespace

DcmdRoutes stateRoutes() { return kRoutes; }

}  // namespace sim
