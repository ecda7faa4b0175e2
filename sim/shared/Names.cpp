#include "sim/shared/Names.h"

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The refusal of a value that names nothing of the table, in the check's
// words.
BadValue unnamed(const char* key, const nlohmann::json& value, NameTable table, const std::string& orNumber)
{
    std::string names;
    for (const NamedCode& entry : table)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return BadValue(badValueMessage(
        key, value, (orNumber.empty() ? "not one of " : "neither one of ") + names + orNumber));
}

}  // namespace

std::optional<int64_t> codeNamed(NameTable table, std::string_view name)
{
    for (const NamedCode& entry : table)
        if (name == entry.name)
            return entry.code;
    return std::nullopt;
}

const char* nameOfCode(NameTable table, int64_t code)
{
    for (const NamedCode& entry : table)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

int64_t namedCode(const nlohmann::json& object, const char* key, NameTable table, int64_t fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    std::string text;
    if (textValue(*it, &text))
        if (std::optional<int64_t> code = codeNamed(table, text))
            return *code;
    throw unnamed(key, *it, table, "");
}

int64_t namedCodeOrNumber(const nlohmann::json& object, const char* key, NameTable table, int64_t fallback,
                          int64_t min, int64_t max)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    if (Integer n; it == object.end() || it->is_null() || parseInteger(*it, &n))
        return numberInRange(object, key, fallback, min, max);
    std::string text;
    if (textValue(*it, &text))
        if (std::optional<int64_t> code = codeNamed(table, text))
            return *code;
    throw unnamed(key, *it, table, " nor " + rangeText(min, static_cast<uint64_t>(max)));
}

bool NameList::takes(std::string_view name) const
{
    for (size_t i = 0; i < count; ++i)
        if (name == nameAt(i))
            return true;
    return false;
}

std::string NameList::text() const
{
    std::string names;
    for (size_t i = 0; i < count; ++i)
        names += (i ? ", " : "") + std::string(nameAt(i));
    return names;
}

}  // namespace sim
