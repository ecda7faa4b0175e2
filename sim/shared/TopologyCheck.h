// Checks a state file before any request reads it, so that a hostile file
// fails the initialisation with the reason instead of a request, a crash or
// a value cut to its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sim/shared/Names.h"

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

// One key of a controller's topology: the key's path below the controller
// as object keys (array levels left out), matched against the end of the
// key's own path, so "drives.slot" is the slot of every drive and "slot" a
// slot anywhere that no longer entry names. A key that holds a list has each
// element checked. A number must lie in [min, max]; with `names`, text that
// is no number is a name, one of `listed` where the key has a list (any
// text where it has none); with `listed` alone the key takes its names and
// no number.
struct KeyRange {
    const char* path;
    int64_t min;
    uint64_t max;
    bool names = false;
    NameList listed = {};
};

// A key that takes only the names of its list.
constexpr KeyRange namesOnly(const char* path, NameList listed) { return {path, 0, 0, false, listed}; }
// A key that takes the names of its list or a number in [min, max].
constexpr KeyRange nameOrNumber(const char* path, NameList listed, int64_t min, uint64_t max)
{
    return {path, min, max, true, listed};
}

namespace key_ranges {
constexpr uint64_t k8 = 0xFF, k16 = 0xFFFF, k32 = 0xFFFFFFFF, k64 = ~uint64_t{0};
}

// Checks every key of the controllers of a kind against the table and the
// keys of the drives and enclosures both simulators answer for: false
// with the reason for the first value that is not a number in its range.
bool checkControllers(const nlohmann::json& state, const char* kind, std::span<const KeyRange> table,
                      std::string* error);

// One value of a key outside the controllers against its range (the key
// named by the range's path): false with the reason.
bool valueFits(const nlohmann::json& value, const KeyRange& range, std::string* error);

}  // namespace sim
