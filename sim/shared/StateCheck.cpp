#include "sim/shared/StateCheck.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/shared/JsonValues.h"
#include "sim/shared/Schema.h"
#include "sim/shared/StateFile.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

std::vector<KindCheck>& kindChecks()
{
    static std::vector<KindCheck> checks;
    return checks;
}

}  // namespace

KindCheckAdded::KindCheckAdded(KindCheck check) : check(check) { kindChecks().push_back(check); }

KindCheckAdded::~KindCheckAdded()
{
    auto& checks = kindChecks();
    checks.erase(std::remove(checks.begin(), checks.end(), check), checks.end());
}

namespace {

const nlohmann::json& controllersOf(const nlohmann::json& state)
{
    static const nlohmann::json kNone = nlohmann::json::array();
    auto it = state.find("controllers");
    return it != state.end() && it->is_array() ? *it : kNone;
}

// Each controller's id is its own among the controllers of its kind: a
// RAID controller's as given (0 without one), an IT controller's as given,
// else its position among the IT controllers, as the simulators name them.
bool checkControllerIds(const nlohmann::json& state, std::string* error)
{
    const nlohmann::json& controllers = controllersOf(state);
    std::map<std::pair<std::string, uint64_t>, size_t> seen;
    uint64_t itPosition = 0;
    for (size_t i = 0; i < controllers.size(); ++i) {
        const nlohmann::json& controller = controllers[i];
        if (!controller.is_object())
            continue;
        std::string kind = textAt(controller, "kind");
        bool it = kind == kKindIt;
        uint64_t id = numberAt(controller, "id", it ? itPosition++ : 0);
        auto [other, fresh] = seen.emplace(std::pair(kind, id), i);
        if (fresh)
            continue;
        std::string why = std::string("the ") + (it ? "IT" : "RAID") + " controller at /controllers/" +
                          std::to_string(other->second) + " has it too";
        auto given = controller.find("id");
        *error = given != controller.end() && !given->is_null()
                     ? badValueMessage("id", *given, why)
                     : "the topology key \"id\" is missing: it reads " + std::to_string(id) +
                           (it ? ", its position among the IT controllers" : "") + ", and " + why;
        *error += " (at /controllers/" + std::to_string(i) + "/id)";
        return false;
    }
    return true;
}

}  // namespace

bool checkState(const nlohmann::json& state, std::string* error)
{
    try {
        if (!schema::stateSchema().check(state, error) || !checkControllerIds(state, error))
            return false;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    for (KindCheck check : kindChecks())
        if (!check(state, CheckScope{}, error))
            return false;
    return true;
}

namespace {

// What the last check took, part by part, of the document the state file
// holds: each controller's hash and that of the other keys, and the kinds'
// checks it passed (a simulator loaded later adds its own).
struct Taken {
    uint64_t generation = ~uint64_t{0};
    std::vector<size_t> controllers;
    size_t rest = 0;
    std::vector<KindCheck> kinds;
};

Taken& taken()
{
    static Taken last;
    return last;
}

// The state without its controllers: a few small keys.
nlohmann::json restOf(const nlohmann::json& state)
{
    nlohmann::json rest = nlohmann::json::object();
    for (auto it = state.begin(); it != state.end(); ++it)
        if (it.key() != "controllers")
            rest[it.key()] = *it;
    return rest;
}

size_t restHash(const nlohmann::json& state)
{
    size_t hash = 0;
    for (auto it = state.begin(); it != state.end(); ++it)
        if (it.key() != "controllers")
            hash =
                hash * 1000003 ^ (std::hash<std::string>{}(it.key()) + 31 * std::hash<nlohmann::json>{}(*it));
    return hash;
}

Taken partsOf(const nlohmann::json& state)
{
    Taken parts{stateGeneration(), {}, restHash(state), kindChecks()};
    for (const nlohmann::json& controller : controllersOf(state))
        parts.controllers.push_back(std::hash<nlohmann::json>{}(controller));
    return parts;
}

bool checkWhole(const nlohmann::json& state, std::string* error)
{
    if (!checkState(state, error))
        return false;
    taken() = partsOf(state);
    return true;
}

// The kinds' checks added since the document was checked, on the whole of it.
bool checkNewKinds(const nlohmann::json& state, std::string* error)
{
    std::vector<KindCheck>& passed = taken().kinds;
    for (KindCheck check : kindChecks()) {
        if (std::find(passed.begin(), passed.end(), check) != passed.end())
            continue;
        if (!check(state, CheckScope{}, error))
            return false;
        passed.push_back(check);
    }
    return true;
}

}  // namespace

bool checkReadState(const nlohmann::json& state, std::string* error)
{
    return taken().generation == stateGeneration() ? checkNewKinds(state, error) : checkWhole(state, error);
}

bool checkSavedState(const nlohmann::json& state, std::string* error)
{
    if (!state.is_object() || taken().generation != stateGeneration())
        return checkWhole(state, error);
    if (!checkNewKinds(state, error))
        return false;
    Taken now = partsOf(state);
    const Taken& before = taken();
    if (now.controllers.size() != before.controllers.size())
        return checkWhole(state, error);
    // The parts the requests since changed, each checked as the whole
    // state's check would: the others passed it as they are.
    std::vector<bool> changed(now.controllers.size());
    for (size_t i = 0; i < changed.size(); ++i)
        changed[i] = now.controllers[i] != before.controllers[i];
    const CheckScope scope{&changed, now.rest != before.rest};
    const nlohmann::json& controllers = controllersOf(state);
    const schema::Schema& schema = schema::stateSchema();
    const schema::Node* controller = schema::Schema::resolved(
        schema::Schema::resolved(schema.root().fields[schema.root().byName.at("controllers")].node)->element);
    try {
        if (scope.rest && !schema.check(restOf(state), error))
            return false;
        for (size_t i = 0; i < controllers.size(); ++i)
            if (changed[i] &&
                !schema.check(controllers[i], *controller, "/controllers/" + std::to_string(i), error))
                return false;
        if (!checkControllerIds(state, error))
            return false;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    for (KindCheck check : kindChecks())
        if (!check(state, scope, error))
            return false;
    taken() = std::move(now);
    return true;
}

}  // namespace sim
