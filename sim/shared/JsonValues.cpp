#include "sim/shared/JsonValues.h"

#include <cstdlib>
#include <cstring>

namespace sim {

bool toNumber(const json& value, uint64_t* out)
{
    if (value.is_number_unsigned() || value.is_number_integer()) {
        *out = value.get<uint64_t>();
        return true;
    }
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty())
        return false;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0')
        return false;
    *out = parsed;
    return true;
}

uint64_t numberAt(const json& object, const char* key, uint64_t fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    uint64_t value = 0;
    return it != object.end() && toNumber(*it, &value) ? value : fallback;
}

const json& listAt(const json& object, const char* key)
{
    static const json empty = json::array();
    if (!object.is_object())
        return empty;
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

std::string textAt(const json& object, const char* key, const std::string& fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void copyText(char* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace sim
