#include "json/Array.h"

#include <cstdio>
#include <utility>

namespace json {

UnknownElement& Array::Insert(const UnknownElement& element) { return elements.pushBack(element); }

UnknownElement& Array::Insert(UnknownElement&& element) { return elements.pushBack(std::move(element)); }

const UnknownElement& Array::operator[](uint32_t index) const
{
    if (index >= Size()) {
        std::puts("\nArray out of bounds");
        if (Empty()) {
            static const UnknownElement null;
            return null;
        }
        index = Size() - 1;
    }
    iterator it = Begin();
    for (uint32_t i = 0; i < index; ++i)
        ++it;
    return *it;
}

}  // namespace json
