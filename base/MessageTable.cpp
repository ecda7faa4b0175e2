// The message table, in lookup order.
#include "base/MessageTable.h"

#include <iterator>

// Named and unnamed rows of the .def file expand into one array, so they keep their shared order.
const MessageRecord kMessageTable[] = {
#define MESSAGE(name, id, text) {id, text},
#define MESSAGE_ROW(id, text) {id, text},
#include "base/MessageTable.def"
#undef MESSAGE
#undef MESSAGE_ROW
    {-1, "Last Message String."},
};

const std::size_t kMessageTableSize = std::size(kMessageTable) - 1;
