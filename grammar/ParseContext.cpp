/*
 * Carries the state of a parse and performs the grammar actions on the command. Options are
 * created and owned here, the command's list only points to them, and keyCounts answers count
 * without walking that list. command must be set before the option methods are used, and
 * beginOptions has to run first so that the counts match the command.
 */
#include "grammar/ParseContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/SecretText.h"
#include "grammar/ParseDriver.h"
#include "grammar/Tokens.h"

ParseContext::ParseContext() : currentParser(parseNewSyntax) {}

ParseContext& ParseContext::program()
{
    static ParseContext context;
    return context;
}

void ParseContext::restartProgramForTests()
{
    ParseContext& context = program();
    // Rebuilding in place keeps the address, so references obtained from program() still name the
    // context.
    context.~ParseContext();
    new (&context) ParseContext();
}

const char* ParseContext::keepText(std::string text)
{
    // A deque does not move its elements on push_back, so pointers returned earlier stay valid
    // until releaseTexts.
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

void ParseContext::releaseTexts()
{
    for (std::string& text : texts)
        wipeText(text);
    texts.clear();
}

void ParseContext::beginOptions()
{
    // The context outlives a line, so old counts are dropped and options already on this command
    // are counted anew.
    keyCounts.clear();
    KeyValueList* list = command->getKeyValueList();
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it)
            ++keyCounts[(*it)->getKey()];
    command->setNewSyntax(1);
}

void ParseContext::append(int key, std::string value)
{
    options.push_back(std::make_unique<KeyValue>(key, std::move(value)));
    command->getKeyValueList()->pushBack(options.back().get());
    // Counted under the low 16 bits: key 0x10005 would be found as 5.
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

void ParseContext::wipeSecretOptions()
{
    static const int kSecretKeys[] = {cur::TOKEN_SECURITYKEY, cur::TOKEN_OLDSECURITYKEY,
                                      cur::TOKEN_PASSPHRASE, cur::TOKEN_KEYID, cur::TOKEN_KEY};
    // Walks the context's own options rather than the command's list, so those of earlier lines
    // are wiped too.
    for (const std::unique_ptr<KeyValue>& option : options)
        if (std::find(std::begin(kSecretKeys), std::end(kSecretKeys), option->getKey()) !=
            std::end(kSecretKeys))
            option->wipe();
}

TokenList* setScannerInput(ParseContext& ctx, const char* line)
{
    ctx.input = line;
    ctx.inputLeft = line ? std::strlen(line) : 0;
    // The former list is not freed here; it must have been handed over or deleted before.
    ctx.tokens = new TokenList(4);
    return ctx.tokens;
}

int readScannerInput(ParseContext& ctx, char* buffer, std::size_t max)
{
    // With 10 bytes left and max 4, successive calls give 4, 4, 2 and then 0.
    std::size_t n = std::min(max, ctx.inputLeft);
    if (n) {
        std::memcpy(buffer, ctx.input, n);
        ctx.input += n;
        ctx.inputLeft -= n;
    }
    return static_cast<int>(n);
}
