/*
 * Answers a request with a configured status when an entry of the state's "faults" list matches
 * it, spending one turn of a counted entry.
 */
#include "sim/hostlink/Faults.h"

#include "sim/hostlink/JsonValues.h"

namespace sim {

namespace {

bool matches(const json& fault, const FaultKey& key)
{
    if (!fault.is_object() || textAt(fault, "request") != key.request)
        return false;
    // A fault that names no controller matches any; one that names it never matches a request
    // without one. The opcode works alike.
    if (fault.contains("controller") &&
        (!key.controller || numberAt(fault, "controller", ~0ull) != *key.controller))
        return false;
    if (fault.contains("opcode") && (!key.opcode || numberAt(fault, "opcode", ~0ull) != *key.opcode))
        return false;
    return true;
}

}  // namespace

std::optional<uint32_t> takeFault(StateFile& file, const FaultKey& key)
{
    json& state = file.state();
    auto list = state.find("faults");
    if (list == state.end() || !list->is_array())
        return std::nullopt;
    for (json& fault : *list) {
        if (!matches(fault, key))
            continue;
        if (fault.contains("count")) {
            uint64_t left = numberAt(fault, "count");
            // A spent fault stays in the list at 0 and gives way to a later match.
            if (left == 0)
                continue;
            fault["count"] = left - 1;
            file.markDirty();
        }
        return static_cast<uint32_t>(numberAt(fault, "status", 0x02));
    }
    return std::nullopt;
}

}  // namespace sim
