// An ordered list of document values.
#pragma once

#include <cstdint>

#include "base/LinkedList.h"
#include "json/UnknownElement.h"

namespace json {

class Array {
public:
    using iterator = LinkedList<UnknownElement>::Iterator;

    iterator Begin() const { return elements.begin(); }
    iterator End() const { return elements.end(); }
    iterator begin() const { return Begin(); }
    iterator end() const { return End(); }
    bool Empty() const { return elements.isEmpty(); }
    uint32_t Size() const { return elements.size(); }

    // Appends a copy and returns the new element.
    UnknownElement& Insert(const UnknownElement& element);
    UnknownElement& Insert(UnknownElement&& element);

    // Grows the array with nulls up to index.
    UnknownElement& operator[](uint32_t index) { return elements.at(index); }
    // Reports "Array out of bounds" and yields the last element (a null for
    // an empty array) when index is past the end.
    const UnknownElement& operator[](uint32_t index) const;

    void Clear() { elements.clear(); }

private:
    LinkedList<UnknownElement> elements;
};

}  // namespace json
