// The one check of a whole state file: its schema, then the checks of each
// kind of controller. Both simulators call it whenever they read the file,
// and the state file calls it before every save, so that the simulated
// firmware never writes a state that its own check refuses.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// A kind's own check of what the schema cannot tell (references, handles):
// false with the reason.
using KindCheck = bool (*)(const nlohmann::json& state, std::string* error);

// Each simulator adds its kind's check while it is loaded: one object of
// this at namespace scope, which a library's unload takes away with it.
class KindCheckAdded {
public:
    explicit KindCheckAdded(KindCheck check);
    ~KindCheckAdded();
    KindCheckAdded(const KindCheckAdded&) = delete;
    KindCheckAdded& operator=(const KindCheckAdded&) = delete;

private:
    KindCheck check;
};

// False with the reason, naming the key's place, for the first fault.
bool checkState(const nlohmann::json& state, std::string* error);

}  // namespace sim
