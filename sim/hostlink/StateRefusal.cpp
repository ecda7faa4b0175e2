/*
 * Words the refusals of a state key and throws them as BadValue, so no function here returns to
 * its caller.
 */
#include "sim/hostlink/StateRefusal.h"

#include "sim/shared/JsonValues.h"

namespace sim {

void refuseKey(const char* key, const json& value, const std::string& why, const std::string& where)
{
    throw BadValue(badValueMessage(key, value, why) + " (at " + shownPointer(where) + ")");
}

void refuseMissing(const char* key, const std::string& why, const std::string& where)
{
    throw BadValue("the topology key " + shownKey(key) + " is missing: " + why + " (at " +
                   shownPointer(where) + ")");
}

void refuseEntryKey(const json& entry, const char* key, const std::string& why, const std::string& at)
{
    auto value = entry.is_object() ? entry.find(key) : entry.end();
    // A key that holds null counts as missing, and so does every key of an entry that is no
    // object.
    if (!entry.is_object() || value == entry.end() || value->is_null())
        refuseMissing(key, why, at + "/" + key);
    refuseKey(key, *value, why, at + "/" + key);
}

}  // namespace sim
