// What the schema tests share about the schema's own nodes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "sim/shared/Schema.h"

namespace sim::schema {

// Whether the node is a field of a record field list (records/), which its
// reader takes by the list, not by a literal.
inline bool isRecordField(const Node* node)
{
    const Schema& s = stateSchema();
    for (unsigned bits = 1; bits <= 64; ++bits)
        for (const char* prefix : {"RECORD_BITS_", "BITS_"})
            if (s.named(prefix + std::to_string(bits)) == node)
                return true;
    return false;
}

// Calls visit(node) once for each node of the state schema, from its root:
// every object, list, alternative and tagged choice behind its references.
template <class Visit>
void forEachNode(Visit visit)
{
    std::set<const Node*> seen;
    std::vector<const Node*> pending{&stateSchema().root()};
    while (!pending.empty()) {
        const Node* node = Schema::resolved(pending.back());
        pending.pop_back();
        if (!node || !seen.insert(node).second)
            continue;
        visit(*node);
        for (const Field& field : node->fields)
            pending.push_back(field.node);
        pending.push_back(node->element);
        pending.insert(pending.end(), node->choices.begin(), node->choices.end());
        for (const auto& [name, choice] : node->tagged)
            pending.push_back(choice);
    }
}

}  // namespace sim::schema
