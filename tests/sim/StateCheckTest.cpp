// The check of a state about to be saved: it refuses what the whole state's
// check refuses in the parts the requests changed since the last check, and
// takes again only what passed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/shared/DeviceStates.h"
#include "sim/shared/StateCheck.h"

namespace sim {
namespace {

using nlohmann::json;

// As the state file holds it once read: its states typed.
json typed(json state)
{
    typeStates(state);
    return state;
}

json defaultState()
{
    std::ifstream in(SIM_DEFAULT_TOPOLOGY);
    return typed(json::parse(in));
}

std::string savedRefusal(const json& state)
{
    std::string error;
    return checkSavedState(typed(state), &error) ? "" : error;
}

TEST(SavedStateCheck, RefusesWhatTheRequestsChangedAsTheWholeCheckWould)
{
    json state = defaultState();
    std::string error;
    ASSERT_TRUE(checkReadState(state, &error)) << error;
    EXPECT_EQ(savedRefusal(state), "");

    // A controller changed, then the keys beside the controllers.
    json changed = state;
    changed["controllers"][1]["drives"][0]["slot"] = "x";
    EXPECT_EQ(
        savedRefusal(changed),
        R"(the topology key "slot" holds "x": not a number from 0 to 65535 (at /controllers/1/drives/0/slot))");
    changed = state;
    changed["faults"] = {{{"request", "dcmd"}, {"conut", 1}}};
    EXPECT_EQ(
        savedRefusal(changed),
        R"(the topology key "conut" is not known here: the nearest known key is "count" (at /faults/0/conut))");

    // What was refused is refused again, however often it is saved; what
    // passed is taken.
    changed = state;
    changed["controllers"][0]["drives"][2]["state"] = "Onnl";
    std::string refusal = savedRefusal(changed);
    EXPECT_NE(refusal.find("(at /controllers/0/drives/2/state)"), std::string::npos) << refusal;
    EXPECT_EQ(savedRefusal(changed), refusal);
    changed["controllers"][0]["drives"][2]["state"] = "Onln";
    changed["controllers"][1]["drives"][0]["slot"] = 5;
    EXPECT_EQ(savedRefusal(changed), "");
    changed["controllers"][0]["drives"][2]["state"] = "Onnl";
    EXPECT_EQ(savedRefusal(changed), refusal);
}

// A kind's check of a simulator loaded after the state was read: no
// controller of id 7.
bool noSeven(const json& state, const CheckScope& scope, std::string* error)
{
    const json& controllers = state.value("controllers", json::array());
    for (size_t i = 0; i < controllers.size(); ++i)
        if (scope.controller(i) && controllers[i].is_object() && controllers[i].value("id", 0) == 7) {
            *error = "seven";
            return false;
        }
    return true;
}

TEST(SavedStateCheck, AKindLoadedLaterChecksTheWholeStateOnce)
{
    json state = defaultState();
    state["controllers"][0]["id"] = 7;
    std::string error;
    ASSERT_TRUE(checkReadState(state, &error)) << error;
    KindCheckAdded added(noSeven);
    EXPECT_FALSE(checkReadState(state, &error));
    EXPECT_EQ(error, "seven");
    // A save that changed another controller is judged by it as well.
    state["controllers"][1]["id"] = 2;
    EXPECT_EQ(savedRefusal(state), "seven");
    state["controllers"][0]["id"] = 0;
    EXPECT_EQ(savedRefusal(state), "");
    EXPECT_TRUE(checkReadState(state, &error)) << error;
}

}  // namespace
}  // namespace sim
