#include "help/HelpEntry.h"

#include "help/HelpText.h"

HelpEntry::HelpEntry(const LinkedList<unsigned int>& ids, const char* text) : HelpEntry(ids, text, 0, 0) {}

HelpEntry::HelpEntry(const LinkedList<unsigned int>& ids, const char* text, int processorId)
    : HelpEntry(ids, text, processorId, 0)
{
}

HelpEntry::HelpEntry(const LinkedList<unsigned int>& ids, const char* text, int processorId, int familyCode)
    : tokenIds(ids), text(text), processorId(processorId), familyCode(familyCode)
{
}

void HelpEntry::print() const { printHelpText(text); }

void makeIdList(LinkedList<unsigned int>& list, size_t count, const unsigned int* ids)
{
    list.clear();
    for (size_t i = 0; i < count; ++i)
        list.pushBack(ids[i]);
}
