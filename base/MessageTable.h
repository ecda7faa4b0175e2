// The texts printed by message id, and the resource texts whose terminology
// placeholders Resource fills in. The names of both are made from their .def
// tables, so that a name always stands beside its number and text.
#pragma once

#include <cstddef>
#include <cstdint>

// The ids of the message table's named rows.
enum MessageId : int32_t {
#define MESSAGE(name, id, text) name = id,
#define MESSAGE_ROW(id, text)
#include "base/MessageTable.def"
#undef MESSAGE
#undef MESSAGE_ROW
};

// The resource texts by row.
enum ResourceText : int {
#define RESOURCE_TEXT(name, row, text) name = row,
#include "base/ResourceTable.def"
#undef RESOURCE_TEXT
};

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
