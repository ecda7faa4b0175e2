#include "sim/hostlink/CacheProtection.h"

#include <optional>
#include <string>
#include <vector>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/EventLog.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The module as the simulated firmware last logged it (its newest 150, 161
// or 194 since `eventLog` `simulatedFrom`: the topology's own events tell
// nothing it saw); none where it logged none.
std::optional<ModuleCondition> loggedCondition(const json& controller)
{
    const json& log = controller.value("eventLog", json::object());
    if (!log.is_object() || !log.contains("simulatedFrom"))
        return std::nullopt;
    const json& events = listAt(controller, "events");
    const std::vector<LoggedEvent>& bySeq = loggedEvents(controller);
    int64_t own = logPlace(bySeq, numberAt<uint32_t>(log, "simulatedFrom"));
    for (auto it = bySeq.rbegin(); it != bySeq.rend() && logPlace(bySeq, it->seq) >= own; ++it) {
        switch (numberAt(events[it->at], "code")) {
        case ZR_EVT_CODE_BBU_FAILED:
            return ModuleCondition::Failed;
        case ZR_EVT_CODE_BBU_REMOVED:
            return ModuleCondition::Missing;
        case ZR_EVT_CODE_BBU_ENABLED:
            return ModuleCondition::Well;
        default:
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

uint32_t moduleStatusBits(const json& module)
{
    auto it = module.find("fwStatus");
    if (Integer n; it != module.end() && parseInteger(*it, &n))
        return numberOf<uint32_t>(*it, "fwStatus");
    if (it != module.end() && it->is_array()) {
        uint32_t bits = 0;
        for (const json& name : *it)
            for (const auto& named : kZrBbuStatusBits)
                if (name.is_string() && name.get<std::string>() == named.name)
                    bits |= named.bit;
        return bits;
    }
    return static_cast<uint32_t>(namedCode(module, "state", kModuleStateNames, 0));
}

ModuleCondition moduleCondition(const json& controller)
{
    auto it = controller.find("cacheProtection");
    if (it == controller.end() || !it->is_object())
        return ModuleCondition::None;
    uint32_t bits = moduleStatusBits(*it);
    if ((bits & ZR_BBU_PACK_MISSING) != 0)
        return ModuleCondition::Missing;
    if ((bits & ZR_BBU_REPLACE_PACK) != 0)
        return ModuleCondition::Failed;
    return ModuleCondition::Well;
}

uint8_t cachePolicyInForce(const json& vd, uint8_t setPolicy, bool protectedCache)
{
    uint8_t policy = setPolicy;
    // A topology may give a write policy in force of its own.
    const json& cache = vd.value("cache", json::object());
    if (cache.is_object() && cache.contains("currentWrite"))
        policy = static_cast<uint8_t>((policy & ~ZR_LD_CACHE_WRITE_BITS) |
                                      namedCode(cache, "currentWrite", kWritePolicyNames, 0));
    if (!protectedCache && (policy & ZR_LD_CACHE_WRITE_BITS) == ZR_LD_CACHE_WRITE_BACK)
        policy = static_cast<uint8_t>(policy & ~ZR_LD_CACHE_WRITE_BITS);
    return policy;
}

bool noticeModuleChange(json& controller)
{
    ModuleCondition now = moduleCondition(controller);
    std::optional<ModuleCondition> logged = loggedCondition(controller);
    ModuleCondition was = logged.value_or(now == ModuleCondition::None ? now : ModuleCondition::Well);
    // A module that was there and whose entry went is a module removed.
    if (now == ModuleCondition::None && was != ModuleCondition::None)
        now = ModuleCondition::Missing;
    if (now == was)
        return false;
    std::vector<std::pair<const json*, uint8_t>> before;
    for (const json& vd : listAt(controller, "virtualDrives"))
        before.emplace_back(&vd, cachePolicyInForce(vd, vdCachePolicy(vd), protectsCache(was)));
    if (now == ModuleCondition::Failed) {
        logModule(controller, ModuleEvent::Failed);
    } else if (now == ModuleCondition::Missing) {
        logModule(controller, ModuleEvent::Removed);
    } else if (was == ModuleCondition::Missing) {
        // Back in its place, charging, maybe.
        logModule(controller, ModuleEvent::Present);
        if ((moduleStatusBits(controller["cacheProtection"]) & ZR_BBU_CHARGING) != 0)
            logModule(controller, ModuleEvent::Charging);
    }
    if (protectsCache(was) != protectsCache(now))
        logModule(controller, protectsCache(now) ? ModuleEvent::WriteBackOn : ModuleEvent::WriteBackOff);
    for (const auto& [vd, from] : before) {
        uint8_t to = cachePolicyInForce(*vd, vdCachePolicy(*vd), protectsCache(now));
        if (to != from)
            logPolicyChange(controller, *vd, from, to);
    }
    return true;
}

}  // namespace sim
