// What the schema tests share about the schema's own nodes.
#pragma once

#include <string>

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

}  // namespace sim::schema
