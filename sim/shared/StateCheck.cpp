#include "sim/shared/StateCheck.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "sim/shared/Schema.h"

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

bool checkState(const nlohmann::json& state, std::string* error)
{
    try {
        if (!schema::stateSchema().check(state, error))
            return false;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    for (KindCheck check : kindChecks())
        if (!check(state, error))
            return false;
    return true;
}

}  // namespace sim
