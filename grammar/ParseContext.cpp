#include "grammar/ParseContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "grammar/ParseDriver.h"

ParseContext::ParseContext() : currentParser(parseNewSyntax) {}

ParseContext& ParseContext::program()
{
    static ParseContext context;
    return context;
}

const char* ParseContext::keepText(std::string text)
{
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

void ParseContext::beginOptions()
{
    keyCounts.clear();
    KeyValueList* list = command->getKeyValueList();
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it)
            ++keyCounts[(*it)->getKey()];
    command->setNewSyntax(1);
}

void ParseContext::append(int key, const std::string& value)
{
    options.push_back(std::make_unique<KeyValue>(key, value));
    command->getKeyValueList()->pushBack(options.back().get());
    ++keyCounts[key & 0xFFFF];
}

void ParseContext::appendNumber(int key, long value) { append(key, std::to_string(value)); }

void ParseContext::setIds(int commandId, int processorId)
{
    command->setCommandId(commandId);
    command->setSubTokenId(processorId);
}

int ParseContext::count(int key) const
{
    auto it = keyCounts.find(key);
    return it == keyCounts.end() ? 0 : it->second;
}

bool ParseContext::anyValueAtLeast(int key, long limit) const
{
    KeyValueList* list = command->getKeyValueList();
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it && (*it)->getKey() == key && std::strtol((*it)->valueRef().c_str(), nullptr, 10) >= limit)
            return true;
    return false;
}

TokenList* setScannerInput(ParseContext& ctx, const char* line)
{
    ctx.input = line;
    ctx.inputLeft = line ? std::strlen(line) : 0;
    ctx.tokens = new TokenList(4);
    return ctx.tokens;
}

int readScannerInput(ParseContext& ctx, char* buffer, std::size_t max)
{
    std::size_t n = std::min(max, ctx.inputLeft);
    if (n) {
        std::memcpy(buffer, ctx.input, n);
        ctx.input += n;
        ctx.inputLeft -= n;
    }
    return static_cast<int>(n);
}
