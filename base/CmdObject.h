// One parsed command and its options. The grammar fills a CmdObject; the
// command manager copies it once per target controller; processors read the
// options through a KeyValueListHandle.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/LinkedList.h"

// One option: a token code and its text. The text may be a key or a pass
// phrase: every buffer it held is wiped when it goes.
class KeyValue {
public:
    KeyValue(int key, std::string value) : key(static_cast<uint16_t>(key)), value(std::move(value)) {}
    virtual ~KeyValue();

    int getKey() const { return key; }
    std::string getValue() const { return value; }
    const std::string& valueRef() const { return value; }
    // Valid while the option lives.
    const char* getValueCStr() const { return value.c_str(); }
    int getIntValue() const;
    // A processor that settles a value for the steps after it.
    void setValue(const std::string& text);
    // Wipes and empties the text.
    void wipe();

private:
    uint16_t key;
    std::string value;
};

// Holds pointers only: never deletes a KeyValue.
using KeyValueList = LinkedList<KeyValue*>;

class ParsedObject {
public:
    virtual ParsedObject* newInstance() const = 0;
    virtual ~ParsedObject() = default;

    int getCommandId() const { return commandId == 0xFFFF ? -1 : commandId; }
    int getControllerNumber() const { return controllerNumber; }
    bool isNewSyntax() const { return newSyntax; }

    void setCommandId(int id) { commandId = static_cast<uint16_t>(id); }
    void setControllerNumber(int n) { controllerNumber = static_cast<uint8_t>(n); }
    void setNewSyntax(int flag) { newSyntax = flag != 0; }

protected:
    uint16_t commandId = 0xFFFF;
    uint8_t controllerNumber = 255;
    bool newSyntax = false;
};

class CmdObject : public ParsedObject {
public:
    CmdObject();
    // The per-controller copy: same command, same KeyValue pointers, page length 0.
    CmdObject(const CmdObject& source, int controllerNumber);
    ~CmdObject() override;

    CmdObject(const CmdObject&) = delete;
    CmdObject& operator=(const CmdObject&) = delete;

    ParsedObject* newInstance() const override { return new CmdObject(); }

    int getKind() const { return kind; }
    int getSubTokenId() const { return subTokenId; }
    int getOutputFormat() const { return outputFormat; }
    int getPageLength() const { return pageLength; }
    KeyValueList* getKeyValueList() const { return options; }

    void setKind(int k) { kind = k; }
    void setSubTokenId(int id) { subTokenId = static_cast<uint16_t>(id); }
    void setOutputFormat(int f) { outputFormat = f; }
    void setPageLength(int n) { pageLength = n; }

private:
    int32_t kind = 0;
    uint16_t subTokenId = 0;
    KeyValueList* options;
    int32_t outputFormat = 2;
    int32_t pageLength = 0;
};

// A view of a command's options; all lookups walk the list in order.
class KeyValueListHandle {
public:
    explicit KeyValueListHandle(const CmdObject* cmd) : list(cmd->getKeyValueList()) {}
    explicit KeyValueListHandle(KeyValueList* l) : list(l) {}
    ~KeyValueListHandle() = default;

    uint32_t size() const { return list->size(); }
    int countKey(int key) const;
    KeyValue* getKeyValue(int key, int occurrence = 0) const;
    KeyValue* at(uint32_t position) const { return list->at(position); }
    KeyValueList* getList() const { return list; }

private:
    KeyValueList* list;
};

int countKeyValues(const KeyValueList* list, int key);
KeyValue* findKeyValue(const KeyValueList* list, int key, int occurrence = 0);

int keyValueToInt(const KeyValue* kv);
unsigned keyValueToUInt(const KeyValue* kv);
int keyValueToNumber(const KeyValue* kv);
