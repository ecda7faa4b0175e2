// The one check of a whole state file: its schema, then the checks of each
// kind of controller. Both simulators call it whenever they read the file,
// and the state file calls it before every save, so that the simulated
// firmware never writes a state that its own check refuses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// What a kind's check judges: the whole state, or, for a save, only what
// the requests changed (the controllers marked, the other keys if `rest`).
struct CheckScope {
    const std::vector<bool>* changed = nullptr;
    bool rest = true;

    bool controller(size_t index) const { return !changed || (index < changed->size() && (*changed)[index]); }
};

// A kind's own check of what the schema cannot tell (references, handles):
// false with the reason. It judges each controller on its own and the
// state's other keys on their own, so that a save's check judges only what
// the requests changed.
using KindCheck = bool (*)(const nlohmann::json& state, const CheckScope& scope, std::string* error);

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

// checkState of the state as the file was read: once for each document the
// process's state file holds (stateGeneration), whichever simulator reads
// it first; what a request changes after is checked at its save.
bool checkReadState(const nlohmann::json& state, std::string* error);

// checkState of a state about to be saved, as cheaply as it is sound: of
// the document last checked, only the controllers the requests changed and,
// if they changed, the other keys; the whole of any other document.
bool checkSavedState(const nlohmann::json& state, std::string* error);

}  // namespace sim
