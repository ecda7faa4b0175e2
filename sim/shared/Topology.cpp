/*
 * Walks the state's "controllers" array in file order and picks entries by kind. A missing key or
 * one that is no array gives an empty result, and entries that are no objects are skipped.
 */
#include "sim/shared/Topology.h"

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

bool isKind(const json& controller, const char* kind)
{
    return controller.is_object() && textAt(controller, "kind") == kind;
}

}  // namespace

std::vector<uint32_t> controllerIds(const json& state, const char* kind)
{
    std::vector<uint32_t> ids;
    auto it = state.find("controllers");
    if (it == state.end() || !it->is_array())
        return ids;
    for (const json& controller : *it)
        if (isKind(controller, kind))
            ids.push_back(numberAt<uint32_t>(controller, "id"));
    return ids;
}

json* findController(json& state, uint32_t id, const char* kind)
{
    auto it = state.find("controllers");
    if (it == state.end() || !it->is_array())
        return nullptr;
    // The fallback id has all 64 bits set, beyond any uint32_t, so an entry that falls back to it
    // matches no id, not even 0xFFFFFFFF.
    for (json& controller : *it)
        if (isKind(controller, kind) && numberAt(controller, "id", ~0ull) == id)
            return &controller;
    return nullptr;
}

// The pointers lead into state itself; adding or removing controllers can leave them dangling.
std::vector<json*> controllersOfKind(json& state, const char* kind)
{
    std::vector<json*> found;
    auto it = state.find("controllers");
    if (it == state.end() || !it->is_array())
        return found;
    for (json& controller : *it)
        if (isKind(controller, kind))
            found.push_back(&controller);
    return found;
}

}  // namespace sim
