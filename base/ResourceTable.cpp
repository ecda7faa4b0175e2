// The resource texts, by row number.
#include <iterator>

#include "base/MessageTable.h"

const ResourceRecord kResourceTable[] = {
#define RESOURCE_TEXT(name, row, text) {row, text},
#include "base/ResourceTable.def"
#undef RESOURCE_TEXT
};

const std::size_t kResourceTableSize = std::size(kResourceTable);

namespace {

// Resource::getString finds a text by its place: each row's number is its place.
constexpr bool rowsInPlace()
{
    int place = 0;
    for (int row : {
#define RESOURCE_TEXT(name, row, text) row,
#include "base/ResourceTable.def"
#undef RESOURCE_TEXT
         })
        if (row != place++)
            return false;
    return true;
}
static_assert(rowsInPlace(), "base/ResourceTable.def: a row's number differs from its place");

}  // namespace
