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

// The document the text holds. False with the reason for text that is no
// valid JSON ("is not valid JSON: line L, column C: ..."), and for what a
// parser would take silently: a key written twice in one object (the last
// would win and a save would drop the other) and a number that is not
// whole within 64 bits ("is refused: ...", naming the key and its place).
bool parseState(std::string_view text, nlohmann::json* document, std::string* why);

}  // namespace sim
