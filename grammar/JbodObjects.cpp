#include "grammar/JbodObjects.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

const char* checkJbodList(const ParseContext& ctx)
{
    // A list rule runs once per comma, so the values are sorted rather than
    // compared pair by pair. Every value has passed its bound already.
    std::vector<long> values;
    KeyValueList* list = ctx.command->getKeyValueList();
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it && (*it)->getKey() == cur::TOKEN_OBJ_EPD)
            values.push_back(std::strtol((*it)->valueRef().c_str(), nullptr, 10));
    std::sort(values.begin(), values.end());
    if (std::adjacent_find(values.begin(), values.end()) != values.end())
        return kDuplicateObjects;
    return checkListValues(ctx, cur::TOKEN_OBJ_EPD, kJbodList.valueMax);
}

void jbodCommand(ParseContext& ctx, int commandId, int processorId, bool allJbods)
{
    ctx.setIds(commandId, processorId);
    ctx.append(cur::TOKEN_OBJ_JBOD, "1");
    if (allJbods)
        ctx.appendNumber(cur::TOKEN_OBJ_EPD, cur::TOKEN_OBJ_ALL);
}
