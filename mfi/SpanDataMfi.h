// The data of one span: reads its ZR_SPAN inside a configuration record.
#pragma once

#include "model/ElementData.h"

struct ZR_SPAN;

class SpanDataMfi : public SpanData {
public:
    SpanDataMfi(Controller* controller, RaidElementId* id) : SpanData(controller, id) {}
    ~SpanDataMfi() override = default;
    void setSpan(const ZR_SPAN* record) { span = record; }

    int getStartBlock(uint64_t* block) override;
    int getNumBlocks(uint64_t* blocks) override;

private:
    const ZR_SPAN* span = nullptr;
};
