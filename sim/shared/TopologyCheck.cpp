#include "sim/shared/TopologyCheck.h"

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

bool wholeNumbersIn(const json& value, const std::string& key, std::string* error)
{
    if (value.is_number_float()) {
        *error = badValueMessage(key.c_str(), value, "not a whole number within 64 bits");
        return false;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!wholeNumbersIn(*it, it.key(), error))
                return false;
    } else if (value.is_array()) {
        for (const json& element : value)
            if (!wholeNumbersIn(element, key, error))
                return false;
    }
    return true;
}

}  // namespace

bool nestsDeeperThan(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool wholeNumbers(const json& document, std::string* error) { return wholeNumbersIn(document, "", error); }

}  // namespace sim
