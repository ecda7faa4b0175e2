#include "base/CmdObject.h"

#include <cstdlib>

#include "base/SecretText.h"

KeyValue::~KeyValue() { wipeText(value); }

int KeyValue::getIntValue() const { return std::atoi(value.c_str()); }

void KeyValue::setValue(const std::string& text)
{
    wipeText(value);
    value = text;
}

void KeyValue::wipe() { wipeText(value); }

CmdObject::CmdObject() : options(new KeyValueList) {}

CmdObject::CmdObject(const CmdObject& source, int controller) : options(new KeyValueList)
{
    newSyntax = source.newSyntax;
    outputFormat = source.outputFormat;
    subTokenId = source.subTokenId;
    kind = source.kind;
    commandId = source.commandId;
    setControllerNumber(controller);
    pageLength = 0;
    for (auto it = source.options->begin(); it != source.options->end(); ++it)
        options->pushBack(*it);
}

CmdObject::~CmdObject() { delete options; }

int countKeyValues(const KeyValueList* list, int key)
{
    if (key < 0 || key > 0xFFFF)
        return 0;
    int n = 0;
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it && (*it)->getKey() == key)
            ++n;
    return n;
}

KeyValue* findKeyValue(const KeyValueList* list, int key, int occurrence)
{
    if (key < 0 || key > 0xFFFF)
        return nullptr;
    int matches = 0;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it && (*it)->getKey() == key) {
            if (matches == occurrence)
                return *it;
            ++matches;
        }
    }
    return nullptr;
}

int KeyValueListHandle::countKey(int key) const { return countKeyValues(list, key); }

KeyValue* KeyValueListHandle::getKeyValue(int key, int occurrence) const
{
    return findKeyValue(list, key, occurrence);
}

int keyValueToInt(const KeyValue* kv) { return kv ? kv->getIntValue() : 0; }
unsigned keyValueToUInt(const KeyValue* kv) { return static_cast<unsigned>(keyValueToInt(kv)); }
int keyValueToNumber(const KeyValue* kv) { return keyValueToInt(kv); }
