// The model object of one span of a virtual drive: its block range on each
// drive of the array it lies on.
#pragma once

#include "model/ElementData.h"

class Array;

class Span : public RaidElement {
public:
    Span(RaidElementData* data, Controller* controller);
    ~Span() override = default;

    static RaidElement* create(RaidElementData* data, Controller* controller);

    void setArray(Array* a) { array = a; }
    int getArray(Array** out);
    int getStartBlock(uint64_t* block);
    int getNumBlocks(uint64_t* blocks);

private:
    SpanData* spanData;
    Array* array = nullptr;
};
