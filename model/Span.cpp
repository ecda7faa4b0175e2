/*
 * Answers start and length through the span's data object, or -1 without one, and the array from a
 * link held in the span.
 */
#include "model/Span.h"

Span::Span(RaidElementData* data, Controller* controller)
    : RaidElement(data, controller), spanData(static_cast<SpanData*>(data))
{
}

RaidElement* Span::create(RaidElementData* data, Controller* controller)
{
    // No data gives no span, so callers must test for null.
    return data ? new Span(data, controller) : nullptr;
}

int Span::getArray(Array** out)
{
    if (!array)
        return -1;
    *out = array;
    return 0;
}

int Span::getStartBlock(uint64_t* block) { return spanData ? spanData->getStartBlock(block) : -1; }

int Span::getNumBlocks(uint64_t* blocks) { return spanData ? spanData->getNumBlocks(blocks) : -1; }
