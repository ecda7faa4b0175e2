// What the simulated controllers build from one list of the state document
// (an index of its entries), kept for the requests after: it holds while the
// document and the list's length do, so a change of the list in place keeps
// the value up to date or comes with a new document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "sim/shared/StateFile.h"

namespace sim {

template <class Value>
struct ListCacheEntry {
    const nlohmann::json* list = nullptr;
    uint64_t generation = 0;
    size_t size = 0;
    Value value;

    // The next lookup builds the value again.
    void drop() { list = nullptr; }
};

// The value kept for the list, else build(list), kept in place of the
// oldest of a few: a set of them for each kind of value and of builder.
template <class Value, class Build>
ListCacheEntry<Value>& cachedFor(const nlohmann::json& list, Build build)
{
    thread_local ListCacheEntry<Value> entries[8];
    thread_local size_t next = 0;
    uint64_t generation = stateGeneration();
    for (ListCacheEntry<Value>& entry : entries)
        if (entry.list == &list && entry.generation == generation && entry.size == list.size())
            return entry;
    // Built whole before it is kept, so a build that throws keeps nothing.
    Value value = build(list);
    ListCacheEntry<Value>& entry = entries[next++ % std::size(entries)];
    entry = ListCacheEntry<Value>{&list, generation, list.size(), std::move(value)};
    return entry;
}

}  // namespace sim
