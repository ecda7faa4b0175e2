// The texts printed by message id, and the resource texts whose terminology
// placeholders Resource fills in.
#pragma once

#include <cstddef>
#include <cstdint>

struct MessageRecord {
    int32_t id;
    const char* text;
};

// In lookup order; the first record with an id wins. The terminator
// {-1, "Last Message String."} follows the last record.
extern const MessageRecord kMessageTable[];
// Records before the terminator.
extern const std::size_t kMessageTableSize;

struct ResourceRecord {
    int32_t id;  // equal to the row number
    const char* text;
};

extern const ResourceRecord kResourceTable[];
extern const std::size_t kResourceTableSize;
