/*
 * Copies a span's start and length from its record; both getters answer -1 until setSpan has
 * supplied one.
 */
#include "mfi/SpanDataMfi.h"

#include <cstring>

#include "records/mfi/ZrConfig.h"

int SpanDataMfi::getStartBlock(uint64_t* block)
{
    if (!span)
        return -1;
    std::memcpy(block, &span->startBlock, sizeof *block);
    return 0;
}

int SpanDataMfi::getNumBlocks(uint64_t* blocks)
{
    if (!span)
        return -1;
    std::memcpy(blocks, &span->numBlocks, sizeof *blocks);
    return 0;
}
