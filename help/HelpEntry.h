// One row of the help table: the tags by which help finds it, its text, the
// processor id of the command it describes and its edition family.
#pragma once

#include <cstddef>

#include "base/LinkedList.h"

class HelpEntry {
public:
    HelpEntry(const LinkedList<unsigned int>& ids, const char* text);
    HelpEntry(const LinkedList<unsigned int>& ids, const char* text, int processorId);
    HelpEntry(const LinkedList<unsigned int>& ids, const char* text, int processorId, int familyCode);

    void print() const;

    LinkedList<unsigned int> tokenIds;
    const char* text;
    // 0: the row names no processor.
    int processorId;
    // Edition family: 0 every edition, 255 the default edition, 2 and 3 OEM.
    int familyCode;
};

// Empties the list, then appends the count ids in the given order.
void makeIdList(LinkedList<unsigned int>& list, size_t count, const unsigned int* ids);
