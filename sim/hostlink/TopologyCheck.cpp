/*
 * Runs the reference check over the RAID controllers in scope and turns the first exception into a
 * false result with its text in `error`; later controllers are then not checked.
 */
#include "sim/hostlink/TopologyCheck.h"

#include "sim/hostlink/ReferenceCheck.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/StateCheck.h"
#include "sim/shared/Topology.h"

namespace sim {

bool checkRaidTopology(const nlohmann::json& state, const CheckScope& scope, std::string* error)
{
    auto controllers = state.find("controllers");
    // Without a controllers array there is nothing to check, which passes.
    if (controllers == state.end() || !controllers->is_array())
        return true;
    try {
        for (size_t i = 0; i < controllers->size(); ++i) {
            const nlohmann::json& controller = (*controllers)[i];
            if (!scope.controller(i) || !controller.is_object() || textAt(controller, "kind") != kKindMfi)
                continue;
            // The index counts skipped controllers too, so the place matches the position in the
            // file.
            checkReferences(controller, "/controllers/" + std::to_string(i));
        }
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

// The whole state's check runs this once the schema took the state.
const KindCheckAdded kRaidCheck(checkRaidTopology);

}  // namespace sim
