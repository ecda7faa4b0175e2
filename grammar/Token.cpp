/*
 * Renders integer values as text, frees token lists with their tokens and wipes string values on
 * destruction.
 */
#include "grammar/Token.h"

#include "base/SecretText.h"

std::string TokenValueInt::toString() const { return std::to_string(value); }

void deleteTokenList(TokenList* list)
{
    if (!list)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

TokenValueStr::~TokenValueStr() { wipeText(value); }
