// The names an enumerated topology key takes. Each table is the one
// definition of its names: readers turn a name into its code through it,
// writers a code back into its name, and the topology check refuses any
// other name with the list of those the key takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace sim {

struct NamedCode {
    const char* name;
    int64_t code;
};
using NameTable = std::span<const NamedCode>;

// A list X(enumerator, name, code) makes an enumeration and its table:
// enum class E { LIST(SIM_NAMED_ENUMERATOR) } and
// NamedCode kNames[] = {LIST(SIM_NAMED_CODE)}.
#define SIM_NAMED_ENUMERATOR(member, name, code) member = code,
#define SIM_NAMED_CODE(member, name, code) {name, code},

// The code of a name of the table; none for another name.
std::optional<int64_t> codeNamed(NameTable table, std::string_view name);
// The first name of a code; null for a code without one.
const char* nameOfCode(NameTable table, int64_t code);

// The code the object's key gives by a name of the table (as a text in
// either form, JsonValues.h), fallback where the object lacks the key or
// holds null there; any other value throws BadValue. The topology check
// refuses such a value when the file is read, so a request meets none.
int64_t namedCode(const nlohmann::json& object, const char* key, NameTable table, int64_t fallback);
// The same for a key that also takes a number in [min, max].
int64_t namedCodeOrNumber(const nlohmann::json& object, const char* key, NameTable table, int64_t fallback,
                          int64_t min, int64_t max);

// The names of a table, for the check: of a table of entries with a
// `name`, or of names alone.
struct NameList {
    size_t count = 0;
    const char* (*nameAt)(size_t) = nullptr;

    bool empty() const { return count == 0; }
    bool takes(std::string_view name) const;
    // "UGood, UBad, ..." in the table's order.
    std::string text() const;
};

template <const auto& table>
constexpr NameList namesOf()
{
    return {std::size(table), [](size_t i) -> const char* {
                if constexpr (std::is_convertible_v<decltype(table[i]), const char*>)
                    return table[i];
                else
                    return table[i].name;
            }};
}

}  // namespace sim
