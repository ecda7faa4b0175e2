// Checks a state file before any request reads it, so that a hostile file
// fails the initialisation with the reason instead of a request, a crash or
// a value cut to its field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sim {

// Deeper than any topology needs, yet far from what the recursive walks of
// a document can take.
constexpr size_t kMaxNesting = 64;

// Whether the JSON text opens more than limit arrays and objects inside one
// another; brackets inside strings do not count.
bool nestsDeeperThan(std::string_view text, size_t limit);

// Every number of the document must be whole and within 64 bits: false with
// the reason (naming the key) for the first that is not.
bool wholeNumbers(const nlohmann::json& document, std::string* error);

}  // namespace sim
