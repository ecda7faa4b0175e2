// The shape of a state file: every key the simulated controllers read or
// write, with its type, whether it must be there and what the readers take
// when it is not. The schema is data (StateSchema.cpp declares it in a small
// text form, with the field lists of the records expanded into it), read
// once per process; the walk refuses a value of the wrong type, a missing
// key and a key nobody reads, naming the key's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/shared/Names.h"

namespace sim::schema {

enum class Type {
    Object,
    List,
    Map,
    Number,
    // A name of its list, or a number of its range; with no list, any text
    // or a number.
    NameOrNumber,
    Names,
    Text,
    Hex,
    Boolean,
    // A field of a firmware record: a number of its bits, or true or false.
    RecordField,
    Null,
    Any,
    Either,
    // An object whose node follows from the name one of its keys holds.
    Tagged,
    Reference,
};

// How the keys of a map look: any text, decimal digits, a number (decimal
// or "0x" hex) within the node's range, or a name of its list.
enum class KeyPattern { Any, Digits, Numbers, Names };

struct Node;

struct Field {
    std::string name;
    const Node* node = nullptr;
    bool required = false;
    // What the readers take when the key is absent, or how they derive it;
    // for a key that must be there, why (the refusal says so).
    std::string defaultText;
};

struct Node {
    Type type = Type::Any;
    // Object: its keys in declared order, and by name.
    std::vector<Field> fields;
    std::unordered_map<std::string, size_t> byName;
    std::vector<size_t> required;
    // List and Map: what each element or value is; a list's bounds, with
    // the noun of its elements for messages.
    const Node* element = nullptr;
    size_t minLength = 0;
    size_t maxLength = SIZE_MAX;
    std::string noun;
    // List: the keys that tell its entries apart, which no two entries
    // share (an entry without one reads its default).
    std::vector<std::string> unique;
    KeyPattern keys = KeyPattern::Any;
    // Number, NameOrNumber, RecordField; a map's numbered keys.
    int64_t min = 0;
    uint64_t max = 0;
    // Names, NameOrNumber, and a map's key names.
    std::vector<std::string> names;
    // Either: the alternatives; Tagged: the key and the node of each name.
    std::vector<const Node*> choices;
    std::string tag;
    std::vector<std::pair<std::string, const Node*>> tagged;
    // Reference: the definition it names, resolved once all are read.
    std::string target;
};

class Schema {
public:
    Schema() = default;
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    // Names a list of names, or a node (an object made from a record's
    // field list, say), for the text to use.
    void nameList(std::string name, NameList names);
    void nameList(std::string name, std::vector<std::string> names);
    Node& define(std::string name);

    // Reads the text form; throws std::logic_error for a text that does
    // not parse or names what is not defined.
    void parse(std::string_view text);

    const Node* named(std::string_view name) const;
    const Node& root() const { return *named("STATE"); }

    // False with the first fault, as "the topology key ... (at POINTER)".
    bool check(const nlohmann::json& document, std::string* error) const;
    bool check(const nlohmann::json& value, const Node& node, const std::string& at,
               std::string* error) const;

    // The node itself behind references.
    static const Node* resolved(const Node* node);

private:
    friend class Parser;
    Node& fresh();

    std::deque<Node> nodes;
    std::map<std::string, const Node*, std::less<>> definitions;
    std::map<std::string, std::vector<std::string>, std::less<>> lists;
};

// Whether the list holds the name, and the names as "a, b, c".
bool takes(const std::vector<std::string>& names, std::string_view name);
std::string namesText(const std::vector<std::string>& names);

// The known key nearest to a key (edit distance, case ignored; the first
// declared of equally near ones).
std::string nearestKey(const Node& object, std::string_view key);

// The schema of the state file, read once per process.
const Schema& stateSchema();

}  // namespace sim::schema
