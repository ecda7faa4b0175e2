/*
 * Turns a text of type definitions into a graph of nodes and checks JSON values against it, naming
 * the first fault and its place. Schema::parse has the Parser build nodes, links references to
 * their definitions, expands the keys that objects take in from others, and then tests the keys of
 * unique lists; each step relies on the one before. Name lists must be registered before parsing,
 * since their names are copied into the nodes. Schema::check hands a finished node to a Walk,
 * which descends value and node together, keeps one JSON pointer as its current place, and stops
 * at the first refusal.
 */
#include "sim/shared/Schema.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_map>

#include "sim/shared/DeviceStates.h"
#include "sim/shared/JsonValues.h"

namespace sim::schema {

using nlohmann::json;

// The text form, one definition after another:
//   NAME = TYPE
// TYPE is one or more terms separated by "|" (alternatives):
//   { KEY[!] TYPE [= text to the line's end] ... }   an object; the text says
//                  what the readers take without the key, or, for a key the
//                  object must have ("!"), why; "...NAME" takes in the keys
//                  of the object NAME
//   [TYPE]  [TYPE MIN..MAX NOUN]  [TYPE MIN.. NOUN]   a list; "unique(KEY, ...)"
//                  last in the brackets: no two entries hold the same KEYs
//   map(digits|numbers|numbers(MIN..MAX)|any|names(LIST)) TYPE
//                                                     an object of any keys
//   int(MIN..MAX)   names(LIST)   names(a, b, ...)    numbers and names
//   nameor(LIST, MIN..MAX)   nameor(text, MIN..MAX)   a name or a number
//   tagged(KEY, NAME|NAME...=TYPE, ...)               by the name KEY holds
//   NAME                                              a definition
// and the atoms u8 ... u64, s8 ... s64, number, bool, text, hex, null, any.
class Parser {
public:
    // The text is viewed, not copied, so it has to outlive the parser; names and key texts are
    // copied into the schema as they are read.
    Parser(Schema& schema, std::string_view text) : schema(schema), text(text) {}

    // Blanks are skipped before the end test, so trailing comments or empty lines do not start
    // another definition.
    void run()
    {
        for (skipBlank(true); position < text.size(); skipBlank(true)) {
            std::string name = word();
            expect('=');
            // The type is read completely before the name is entered. A name already in the schema
            // fails here too, whether it came from this text or from define().
            if (!schema.definitions.emplace(name, type()).second)
                fail(name + " defined twice");
        }
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + position, '\n'));
        throw std::logic_error("state schema, line " + std::to_string(line) + ": " + why);
    }

    // Blanks and comments; new lines too unless they end a key.
    void skipBlank(bool lines)
    {
        while (position < text.size()) {
            char c = text[position];
            if (c == '#') {
                // Stops in front of the line break, not behind it, so a caller that passes lines =
                // false still sees the line end after a trailing comment.
                while (position < text.size() && text[position] != '\n')
                    ++position;
            } else if (c == ' ' || c == '\t' || c == '\r' || (lines && c == '\n')) {
                ++position;
            } else {
                return;
            }
        }
    }

    // Skips blanks for good but leaves the character itself unread. The end of the text reads as
    // '\0', which no caller looks for, so take() and expect() simply fail there.
    char peek(bool lines = true)
    {
        skipBlank(lines);
        return position < text.size() ? text[position] : '\0';
    }

    // Moves on only if the next character matches. With lines = false a match on a following line
    // does not count, which is how "!", "=", ";" and "|" are bound to the line they follow.
    bool take(char c, bool lines = true)
    {
        if (peek(lines) != c)
            return false;
        ++position;
        return true;
    }

    void expect(char c)
    {
        if (!take(c))
            fail(std::string("expected '") + c + "'");
    }

    static bool wordChar(char c)
    {
        // "-" is a word character so that "-5" reads as one word, and "." is not, so that "0..15"
        // splits into "0", the dots and "15".
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':';
    }

    // Reads a bare word or a quoted one. Quotes allow characters that a bare word cannot hold;
    // there are no escapes, so the next quote ends the word. A bare word must have at least one
    // character.
    std::string word()
    {
        skipBlank(true);
        if (position < text.size() && text[position] == '"') {
            size_t end = text.find('"', position + 1);
            if (end == std::string_view::npos)
                fail("unterminated key");
            std::string quoted(text.substr(position + 1, end - position - 1));
            position = end + 1;
            return quoted;
        }
        size_t start = position;
        while (position < text.size() && wordChar(text[position]))
            ++position;
        if (start == position)
            fail("expected a name");
        return std::string(text.substr(start, position - start));
    }

    // "unique" if it comes next, which ends a list's brackets.
    bool takeUnique()
    {
        static constexpr std::string_view kUnique = "unique";
        skipBlank(true);
        // Takes the word only when it is whole: "unique(" matches, while "uniques" is left unread
        // as an ordinary word.
        if (text.substr(position, kUnique.size()) != kUnique || position + kUnique.size() >= text.size() ||
            wordChar(text[position + kUnique.size()]))
            return false;
        position += kUnique.size();
        return true;
    }

    // Takes the dots of a range on the same line; blanks before them are allowed, so "1 ..5" works
    // as "1..5" does.
    bool takeDots()
    {
        skipBlank(false);
        if (text.substr(position, 2) != "..")
            return false;
        position += 2;
        return true;
    }

    // Reads the lower bound of a range. It may be negative but must fit int64_t, whereas the upper
    // bound is read by unsignedInteger().
    int64_t integer()
    {
        std::string digits = word();
        Integer n;
        if (!parseInteger(json(digits), &n) || (!n.negative && n.magnitude > INT64_MAX))
            fail("expected a number, not " + digits);
        // Negates without overflow. For the smallest value the magnitude is 2^63, which int64_t
        // cannot hold: 2^63 - 1 is converted, negated and lowered by one, giving INT64_MIN. For -5
        // it is -(4) - 1.
        return n.negative ? -static_cast<int64_t>(n.magnitude - 1) - 1 : static_cast<int64_t>(n.magnitude);
    }

    // Reads upper bounds and list lengths, up to the full uint64_t range. A negative word is
    // refused, so no range can end below zero.
    uint64_t unsignedInteger()
    {
        std::string digits = word();
        Integer n;
        if (!parseInteger(json(digits), &n) || n.negative)
            fail("expected a number, not " + digits);
        return n.magnitude;
    }

    // The reference points into the schema's own lists; callers copy from it into their node.
    const std::vector<std::string>& listNamed(const std::string& name)
    {
        auto found = schema.lists.find(name);
        if (found == schema.lists.end())
            fail("no list of names " + name);
        return found->second;
    }

    // names(LIST) or names(a, b, ...): the list's names.
    std::vector<std::string> names()
    {
        expect('(');
        std::vector<std::string> words{word()};
        while (take(','))
            words.push_back(word());
        expect(')');
        // A lone word that is a registered list stands for that list's names; a lone word that is
        // not one is itself the single name. With two or more words each is taken literally, even
        // if one is also the name of a list.
        if (words.size() == 1 && schema.lists.count(words[0]))
            return listNamed(words[0]);
        return words;
    }

    // Reads a whole type. A single term is returned as it is; an Either node is made only when a
    // "|" follows.
    const Node* type()
    {
        const Node* first = term();
        // The "|" must stand on the line where the term ended, but the term after it may start on
        // the next line, because term() skips line breaks.
        if (peek(false) != '|')
            return first;
        Node& either = schema.fresh();
        either.type = Type::Either;
        either.choices.push_back(first);
        while (take('|', false))
            either.choices.push_back(term());
        return &either;
    }

    // Reads one alternative. "{" and "[" go to object() and list(), a keyword with brackets fills
    // a node here, and any other word becomes a reference that Schema::parse links later. The
    // atoms take that last way too, so they are looked up among the definitions like any other
    // name.
    const Node* term()
    {
        if (take('{'))
            return object();
        if (take('['))
            return list();
        std::string name = word();
        // This reference stays in use while nested type() calls add more nodes.
        Node& node = schema.fresh();
        if (name == "map") {
            node.type = Type::Map;
            expect('(');
            std::string pattern = word();
            if (pattern == "digits") {
                node.keys = KeyPattern::Digits;
            } else if (pattern == "numbers") {
                node.keys = KeyPattern::Numbers;
                // Without brackets of its own, "numbers" takes every value from 0 to the largest
                // uint64_t. "map(numbers(1..16)) TYPE" narrows that; the inner brackets close
                // before those of the map.
                node.min = 0;
                node.max = ~uint64_t{0};
                if (take('(')) {
                    node.min = integer();
                    if (!takeDots())
                        fail("expected '..'");
                    node.max = unsignedInteger();
                    expect(')');
                }
            } else if (pattern == "any")
                node.keys = KeyPattern::Any;
            else if (pattern == "names") {
                node.keys = KeyPattern::Names;
                node.names = names();
            } else {
                fail("no key pattern " + pattern);
            }
            expect(')');
            // The type of the map's values stands behind the closing bracket, so a "|" there gives
            // alternatives for each value, not for the map.
            node.element = type();
        } else if (name == "int") {
            node.type = Type::Number;
            expect('(');
            node.min = integer();
            if (!takeDots())
                fail("expected '..'");
            node.max = unsignedInteger();
            expect(')');
        } else if (name == "names") {
            node.type = Type::Names;
            node.names = names();
        } else if (name == "nameor") {
            node.type = Type::NameOrNumber;
            expect('(');
            std::string list = word();
            // "text" leaves the names empty, which Walk::nameOrNumber() and described() read as
            // "any text". Other words must be a registered list.
            if (list != "text")
                node.names = listNamed(list);
            expect(',');
            node.min = integer();
            if (!takeDots())
                fail("expected '..'");
            node.max = unsignedInteger();
            expect(')');
        } else if (name == "tagged") {
            node.type = Type::Tagged;
            expect('(');
            node.tag = word();
            while (take(',')) {
                std::vector<std::string> values{word()};
                // Several names may share one type: "a|b=T" stores two pairs, a and b, that point
                // to the same node.
                while (take('|'))
                    values.push_back(word());
                expect('=');
                // Reads a full type, so a "|" behind it on the same line adds an alternative to
                // this choice. The next name needs a comma first.
                const Node* choice = type();
                for (std::string& value : values)
                    node.tagged.emplace_back(std::move(value), choice);
            }
            expect(')');
        } else {
            node.type = Type::Reference;
            node.target = name;
        }
        return &node;
    }

    // Reads what follows "[": the entry type, then an optional length range with its noun, then an
    // optional unique(...), in that order.
    const Node* list()
    {
        Node& node = schema.fresh();
        node.type = Type::List;
        node.element = type();
        // Looked for before the length, since otherwise "unique" would be read as a number and
        // fail.
        bool unique = peek() != ']' && takeUnique();
        if (peek() != ']' && !unique) {
            // Anything left that is neither "]" nor unique(...) has to be a length range.
            node.minLength = static_cast<size_t>(unsignedInteger());
            if (!takeDots())
                fail("expected '..'");
            // A digit after the dots is the upper length. Without one the maximum keeps its
            // initial value, and the next word is the noun: "[T 1.. peers]" sets a minimum of 1
            // and the noun "peers".
            if (std::isdigit(static_cast<unsigned char>(peek())))
                node.maxLength = static_cast<size_t>(unsignedInteger());
            // A range must be followed by a noun, also when unique(...) comes after it.
            node.noun = word();
            unique = peek() != ']' && takeUnique();
        }
        if (unique) {
            expect('(');
            node.unique.push_back(word());
            while (take(','))
                node.unique.push_back(word());
            expect(')');
        }
        expect(']');
        return &node;
    }

    // Reads what follows "{" up to its "}". Own keys go through add(); a "..." line leaves a
    // placeholder for includeAll().
    const Node* object()
    {
        Node& node = schema.fresh();
        node.type = Type::Object;
        while (!take('}')) {
            // The failed take('}') has already skipped blanks and line breaks, so the position
            // stands on the first character of the key.
            if (text.substr(position, 3) == "...") {
                // Its keys take this place once all are defined, with the
                // text given here for each.
                position += 3;
                std::string from = word();
                // The node's address is kept until includeAll() runs, so the node must not move in
                // memory as later ones are added.
                includes.push_back({&node, from, lineText()});
                // Pushed directly, not through add(): the placeholder has no node and is not a
                // key. It marks where the taken keys go, so the order of the fields follows the
                // text.
                node.fields.push_back({"..." + from, nullptr, false, ""});
            } else {
                Field field;
                field.name = word();
                // The "!" has to be on the key's own line; it puts the key among those that
                // Walk::object() demands.
                field.required = take('!', false);
                field.node = type();
                field.defaultText = lineText();
                add(node, std::move(field));
            }
            take(';', false);
        }
        return &node;
    }

    // "= text" to the line's end, trimmed; empty without it.
    std::string lineText()
    {
        // Everything behind "=" belongs to the text, including "#" and ";", which mean a comment
        // and a separator elsewhere.
        if (!take('=', false))
            return "";
        size_t end = text.find('\n', position);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view given = text.substr(position, end - position);
        // A "}" there would close nothing: the text took it.
        if (given.find('}') != std::string_view::npos)
            fail("a key with a text stands on a line of its own");
        // The line break itself stays unread, so the search for ";" after the key ends on this
        // line.
        position = end;
        size_t first = given.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return "";
        return std::string(given.substr(first, given.find_last_not_of(' ') - first + 1));
    }

public:
    // The way a key enters an object: byName and required hold indexes into fields, so both are
    // filled before the push, while fields.size() is still the new key's index. A key declared
    // twice fails, also when one of the two was taken in from another object.
    void add(Node& node, Field field)
    {
        if (node.byName.count(field.name))
            fail("key " + field.name + " declared twice");
        node.byName.emplace(field.name, node.fields.size());
        if (field.required)
            node.required.push_back(node.fields.size());
        node.fields.push_back(std::move(field));
    }

    // The keys an object takes in from others, once all are defined; an
    // object that takes in others is complete before it is taken in.
    void includeAll()
    {
        // Each pass expands the objects whose sources are complete. If A takes in B and B takes in
        // C, the first pass skips A, since B is still waiting, and expands B; A follows in that
        // pass or the next, depending on their order.
        while (!includes.empty()) {
            size_t before = includes.size();
            for (size_t i = 0; i < includes.size();) {
                // Copies the entry, as it is erased from the list further down while these names
                // are still in scope.
                auto [node, name, given] = includes[i];
                // Follows references, so an object can be taken in through another name for it.
                // This needs the references linked, which Schema::parse does beforehand.
                const Node* from = Schema::resolved(schema.named(name));
                if (!from || from->type != Type::Object)
                    fail("no object " + name + " to take keys from");
                bool pending = std::any_of(includes.begin(), includes.end(),
                                           [&](const Include& other) { return other.node == from; });
                if (pending) {
                    // The index moves on only for a skipped entry; after an erase the next entry
                    // has slid into the same index.
                    ++i;
                    continue;
                }
                std::vector<Field> fields;
                for (Field& field : node->fields) {
                    // Real keys, and placeholders for other objects, are carried over unchanged; a
                    // second "..." in the same object is replaced when its own entry comes up.
                    if (field.node || field.name != "..." + name) {
                        fields.push_back(std::move(field));
                        continue;
                    }
                    // Copies each field, as the source object keeps its own. The copy shares the
                    // type node and stays required if it was; a text given on the "..." line
                    // replaces the field's own.
                    for (Field taken : from->fields) {
                        if (!given.empty())
                            taken.defaultText = given;
                        fields.push_back(std::move(taken));
                    }
                }
                // All indexes shift when keys are inserted, so the three containers are emptied
                // and rebuilt together through add().
                node->fields.clear();
                node->byName.clear();
                node->required.clear();
                for (Field& field : fields)
                    add(*node, std::move(field));
                includes.erase(includes.begin() + static_cast<std::ptrdiff_t>(i));
            }
            // A pass that expands nothing can never get further: the remaining objects wait for
            // each other, or one takes in itself.
            if (includes.size() == before)
                fail("objects that take in each other");
        }
    }

private:
    Schema& schema;
    std::string_view text;
    // Offset of the next unread character; it only grows, by blanks skipped and words taken.
    size_t position = 0;
    // One "..." line: the object that takes keys in, the name of the source, and the text to give
    // each key, empty to leave their own.
    struct Include {
        Node* node;
        std::string from;
        std::string text;
    };
    // Entries still to be expanded. An object counts as complete when no entry here has it as its
    // node.
    std::vector<Include> includes;
};

// The nodes live in the schema and are pointed to from other nodes, so the container has to keep
// its elements in place as it grows.
Node& Schema::fresh() { return nodes.emplace_back(); }

// Registers an empty node for the caller to fill in. Types in the text that use the name are
// linked to it by parse(), so names defined here before parsing can be used there.
Node& Schema::define(std::string name)
{
    Node& node = fresh();
    if (!definitions.emplace(std::move(name), &node).second)
        throw std::logic_error("state schema: a definition twice");
    return node;
}

void Schema::nameList(std::string name, NameList names)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < names.count; ++i)
        words.emplace_back(names.nameAt(i));
    nameList(std::move(name), std::move(words));
}

void Schema::nameList(std::string name, std::vector<std::string> names)
{
    // The first list under a name stays; a second one with the same name is dropped without an
    // error.
    lists.emplace(std::move(name), std::move(names));
}

// Compares exactly, with regard to case.
bool takes(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string namesText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Returns null for an unknown name. The node found may itself be a reference; resolved() follows
// it to the type behind.
const Node* Schema::named(std::string_view name) const
{
    auto found = definitions.find(name);
    return found == definitions.end() ? nullptr : found->second;
}

// Follows references to the node that holds the type; null stays null. Before parse() has linked
// the references their element is not set, so this is of use only afterwards.
const Node* Schema::resolved(const Node* node)
{
    while (node && node->type == Type::Reference)
        node = node->element;
    return node;
}

void Schema::parse(std::string_view text)
{
    // Lives on past run(), because it holds the entries that includeAll() works through.
    Parser parser(*this, text);
    parser.run();
    // Linked once the whole text is read, so a definition may be used above the line that makes it
    // and types may contain themselves.
    for (Node& node : nodes)
        if (node.type == Type::Reference) {
            node.element = named(node.target);
            if (!node.element)
                throw std::logic_error("state schema: no definition " + node.target);
        }
    // Must come after the linking, as sources are looked up through references, and before the
    // check below, as a key of unique(...) may be one that was taken in.
    parser.includeAll();
    for (const Node& node : nodes) {
        // Entries of a unique list must be plain objects that declare every key named.
        // Walk::distinct() builds on this when it looks up a key's default.
        const Node* entry = node.unique.empty() ? nullptr : resolved(node.element);
        for (const std::string& key : node.unique)
            if (!entry || entry->type != Type::Object || !entry->byName.count(key))
                throw std::logic_error("state schema: a list unique by " + key + ", which its entries lack");
    }
    if (!named("STATE"))
        throw std::logic_error("state schema: no STATE");
}

namespace {

// Levenshtein distance without regard to case, kept in a single row. For "ab" and "b" the row goes
// from 0 1 to 1 1 to 2 1, so the distance is 1. Two swapped letters cost 2.
size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is the diagonal for the next column; it has to be saved before the row
            // is overwritten.
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Passes no place for the bytes, since only the verdict matters here.
bool isHexText(const std::string& text) { return parseHex(text, nullptr); }

// An object whose single key "hex" holds hex bytes stands for a text. The callers therefore refuse
// it where an object is expected and accept it where a text is.
bool isRawText(const json& value)
{
    if (!value.is_object() || value.size() != 1)
        return false;
    auto hex = value.find("hex");
    return hex != value.end() && hex->is_string() && isHexText(hex->get_ref<const std::string&>());
}

// Words the permitted length for a message: 1 with no maximum gives "a list of one or more peers",
// 2 to 4 gives "a list of 2 to 4 peers", and without any limit it is just "a list".
std::string listText(const Node& node)
{
    std::string noun = node.noun.empty() ? "entries" : node.noun;
    if (node.minLength == 0 && node.maxLength == SIZE_MAX)
        return "a list";
    if (node.maxLength == SIZE_MAX)
        return node.minLength == 1 ? "a list of one or more " + noun
                                   : "a list of " + std::to_string(node.minLength) + " or more " + noun;
    if (node.minLength == 0)
        return "a list of at most " + std::to_string(node.maxLength) + " " + noun;
    return "a list of " + std::to_string(node.minLength) + " to " + std::to_string(node.maxLength) + " " +
           noun;
}

// What a value of the node is, for a message.
std::string described(const Node* node)
{
    node = Schema::resolved(node);
    switch (node->type) {
    case Type::Object:
    case Type::Map:
    case Type::Tagged:
        return "an object";
    case Type::List:
        return listText(*node);
    case Type::Number:
        return rangeText(node->min, node->max);
    case Type::RecordField:
        return "true, false or " + rangeText(node->min, node->max);
    case Type::NameOrNumber:
        return node->names.empty()
                   ? "a text or " + rangeText(node->min, node->max)
                   : "one of " + namesText(node->names) + " or " + rangeText(node->min, node->max);
    case Type::Names:
        return namesText(node->names);
    case Type::Text:
        return "a text";
    case Type::Hex:
        return "hex bytes";
    case Type::Boolean:
        return "true or false";
    case Type::Null:
        return "null";
    case Type::Any:
        return "any value";
    case Type::Either: {
        std::string text;
        // Joins with commas and a final "or": three alternatives read "a text, a list or null".
        for (size_t i = 0; i < node->choices.size(); ++i)
            text += (i == 0                          ? ""
                     : i + 1 == node->choices.size() ? " or "
                                                     : ", ") +
                    described(node->choices[i]);
        return text;
    }
    case Type::Reference:
        break;
    }
    return "";
}

// Whether the value has the node's outer form, so that an alternative's
// own message says best what is wrong inside it.
bool sameForm(const json& value, const Node* node)
{
    node = Schema::resolved(node);
    switch (node->type) {
    case Type::Object:
    case Type::Map:
    case Type::Tagged:
        return value.is_object() && !isRawText(value);
    case Type::List:
        return value.is_array();
    case Type::Number:
    case Type::RecordField: {
        Integer n;
        // Form only: a number outside the range still has the form, so that the message can name
        // the range instead of all alternatives.
        return parseInteger(value, &n);
    }
    case Type::NameOrNumber:
    case Type::Names:
    case Type::Text:
        return value.is_string() || isRawText(value);
    case Type::Hex:
        return value.is_string();
    case Type::Boolean:
        return value.is_boolean();
    case Type::Null:
        return value.is_null();
    case Type::Any:
        return true;
    case Type::Either:
        return std::any_of(node->choices.begin(), node->choices.end(),
                           [&](const Node* choice) { return sameForm(value, choice); });
    case Type::Reference:
        break;
    }
    return false;
}

// One check of one value. Every method returns true if the value fits; otherwise it has written
// the error, with the place, and returns false.
class Walk {
public:
    // The pointer must not be null, as it is turned into a reference here.
    explicit Walk(std::string* error) : error(*error) {}

    // Dispatches on the type behind any references. The key is the name used in messages; `at` is
    // the JSON pointer to the value, which nested calls extend and the loops over members and
    // entries cut back.
    bool value(const json& value, const Node* node, const std::string& key, std::string& at)
    {
        node = Schema::resolved(node);
        switch (node->type) {
        case Type::Object:
            return value.is_object() && !isRawText(value) ? object(value, *node, at)
                                                          : wrong(key, value, node, at);
        case Type::Tagged:
            return tagged(value, *node, key, at);
        case Type::Map:
            return map(value, *node, key, at);
        case Type::List:
            return list(value, *node, key, at);
        case Type::Number:
            return number(value, *node, key, at);
        case Type::RecordField:
            // JSON true and false are taken as they are; anything else has to be a number in the
            // range.
            if (value.is_boolean())
                return true;
            return number(value, *node, key, at);
        case Type::NameOrNumber:
            return nameOrNumber(value, *node, key, at);
        case Type::Names:
            return names(value, *node, key, at);
        case Type::Text:
            return value.is_string() || isRawText(value) || wrong(key, value, node, at);
        case Type::Hex:
            return (value.is_string() && isHexText(value.get_ref<const std::string&>())) ||
                   wrong(key, value, node, at);
        case Type::Boolean:
            return value.is_boolean() || wrong(key, value, node, at);
        case Type::Null:
            return value.is_null() || wrong(key, value, node, at);
        case Type::Any:
            return true;
        case Type::Either:
            return either(value, *node, key, at);
        case Type::Reference:
            break;
        }
        return true;
    }

    // Checks the given keys first and the missing ones second, so a misspelt required key is
    // reported as unknown, with the nearest known key, rather than as missing.
    bool object(const json& value, const Node& node, std::string& at)
    {
        size_t length = at.size();
        for (auto it = value.begin(); it != value.end(); ++it) {
            appendPointerKey(at, it.key());
            auto known = node.byName.find(it.key());
            bool ok = known != node.byName.end()
                          ? this->value(*it, node.fields[known->second].node, it.key(), at)
                          : unknown(it.key(), node, at);
            // Cut back also after a failure; the error already contains the full place.
            at.resize(length);
            if (!ok)
                return false;
        }
        for (size_t index : node.required) {
            const Field& field = node.fields[index];
            // A key given as null counts as present here; whether null is allowed was decided by
            // its type above.
            if (value.contains(field.name))
                continue;
            // A required key's text says why it is needed, and it ends the message; without a text
            // the expected type is described instead.
            error = "the topology key " + shownKey(field.name) + " is missing: " +
                    (field.defaultText.empty() ? "it takes " + described(field.node) : field.defaultText);
            appendPointerKey(at, field.name);
            return placed(at);
        }
        return true;
    }

private:
    // Ends every refusal made in this class. The pointer must already lead to the offending key
    // when this is called; the constant false lets callers return the result directly.
    bool placed(std::string& at)
    {
        error += " (at " + shownPointer(at) + ")";
        return false;
    }

    bool wrong(const std::string& key, const json& value, const Node* node, std::string& at)
    {
        error = badValueMessage(key.c_str(), value, "not " + described(node));
        return placed(at);
    }

    bool unknown(const std::string& key, const Node& node, std::string& at)
    {
        error = "the topology key " + shownKey(key) + " is not known here";
        // An object that declares no keys has no nearest one to suggest.
        if (!node.fields.empty())
            error += ": the nearest known key is \"" + nearestKey(node, key) + "\"";
        return placed(at);
    }

    bool tagged(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        if (!value.is_object() || isRawText(value))
            return wrong(key, value, &node, at);
        auto tag = value.find(node.tag);
        std::string text;
        // The first choice with the same name checks the whole object, the tag key included, so an
        // object type used as a choice has to declare that key itself.
        if (tag != value.end() && textValue(*tag, &text))
            for (const auto& [name, choice] : node.tagged)
                if (name == text)
                    return this->value(value, choice, key, at);
        std::string names;
        for (const auto& [name, choice] : node.tagged)
            names += (names.empty() ? "" : ", ") + name;
        // A null tag is reported as missing, not as a wrong name.
        if (tag == value.end() || tag->is_null())
            error = "the topology key " + shownKey(node.tag) + " is missing: it takes " + names;
        else
            error = badValueMessage(node.tag.c_str(), *tag, "not one of " + names);
        appendPointerKey(at, node.tag);
        return placed(at);
    }

    bool map(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        if (!value.is_object() || isRawText(value))
            return wrong(key, value, &node, at);
        size_t length = at.size();
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& name = it.key();
            Integer n;
            // Digits takes a run of decimal digits of any length, so "007" fits; Numbers parses
            // the key and tests the range, so with 1..16 the key "20" is refused.
            bool fits = node.keys == KeyPattern::Any ||
                        (node.keys == KeyPattern::Digits && !name.empty() &&
                         name.find_first_not_of("0123456789") == std::string::npos) ||
                        (node.keys == KeyPattern::Numbers && parseInteger(json(name), &n) &&
                         integerIn(n, node.min, node.max)) ||
                        (node.keys == KeyPattern::Names && takes(node.names, name));
            appendPointerKey(at, name);
            if (!fits) {
                // The Any pattern does not get here, since it fits every key; the last case is
                // left to Numbers.
                error = "the topology key " + shownKey(name) + " is not known here: it takes " +
                        (node.keys == KeyPattern::Names    ? namesText(node.names)
                         : node.keys == KeyPattern::Digits ? std::string("decimal numbers")
                                                           : "numbers from " + std::to_string(node.min) +
                                                                 " to " + std::to_string(node.max));
                return placed(at);
            }
            bool ok = this->value(*it, node.element, name, at);
            at.resize(length);
            if (!ok)
                return false;
        }
        return true;
    }

    bool list(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        // A wrong length is refused before any entry is looked at, with the permitted range in the
        // message.
        if (!value.is_array() || value.size() < node.minLength || value.size() > node.maxLength)
            return wrong(key, value, &node, at);
        size_t length = at.size();
        // Stays null for a list without unique keys, which switches off the comparison below.
        const Node* entry = node.unique.empty() ? nullptr : Schema::resolved(node.element);
        std::unordered_map<std::string, size_t> seen;
        for (size_t i = 0; i < value.size(); ++i) {
            at += "/" + std::to_string(i);
            // The entry is checked first: distinct() looks up keys in it and so needs an entry
            // known to be an object. The entries carry the list's own key in their messages, and
            // the index shows in the place.
            bool ok = this->value(value[i], node.element, key, at) &&
                      (!entry || distinct(value[i], i, node.unique, *entry, &seen, at));
            at.resize(length);
            if (!ok)
                return false;
        }
        return true;
    }

    // No entry before holds the same keys that tell the list's entries
    // apart; `at` is the entry's place.
    bool distinct(const json& value, size_t index, const std::vector<std::string>& keys, const Node& entry,
                  std::unordered_map<std::string, size_t>* seen, std::string& at)
    {
        std::string identity;
        // The key that an error will point to: the last one the entry really gives, or the last of
        // the keys if it gives none. With keys a and b and only a given, it is a.
        const std::string* last = &keys.back();
        for (const std::string& name : keys) {
            auto given = value.find(name);
            std::string part;
            // Null counts as absent, so the default takes its place in the comparison.
            if (given != value.end() && !given->is_null()) {
                part = identityOf(*given);
                last = &name;
            } else if (!defaultIdentity(entry, name, index, &part)) {
                return true;
            }
            // The separator keeps the parts apart: "1" with "12" and "11" with "2" would otherwise
            // both read "112".
            identity += part + '\x1f';
        }
        // Keeps the index of the first entry with this identity, which the message then refers to.
        auto [other, fresh] = seen->emplace(std::move(identity), index);
        if (fresh)
            return true;
        // Replaces the last step of the place: for "/ports/3" and an earlier entry 0 it gives
        // "/ports/0".
        std::string otherAt = at.substr(0, at.rfind('/')) + "/" + std::to_string(other->second);
        std::string same = keys.size() == 1 ? "has it too" : "has the same " + keysText(keys);
        auto given = value.find(*last);
        if (given != value.end() && !given->is_null()) {
            error =
                badValueMessage(last->c_str(), *given, "the entry at " + shownPointer(otherAt) + " " + same);
        } else {
            // The clash comes from a default, so the message says which value the missing key
            // reads.
            error = "the topology key " + shownKey(*last) + " is missing: it reads " +
                    defaultText(entry, *last, index) + ", and the entry at " + shownPointer(otherAt) + " " +
                    same;
        }
        appendPointerKey(at, *last);
        return placed(at);
    }

    static std::string keysText(const std::vector<std::string>& keys)
    {
        std::string text;
        for (size_t i = 0; i < keys.size(); ++i)
            text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + keys[i];
        return text;
    }

    // A value as the list's entries compare it: a number by its value,
    // whatever its form, a text by its characters.
    static std::string identityOf(const json& value)
    {
        // Numbers come first, so 5 and "5" are equal here. The quote in front of a text keeps it
        // apart from a dumped value with the same characters.
        Integer n;
        if (parseInteger(value, &n))
            return (n.negative ? "-" : "") + std::to_string(n.magnitude);
        std::string text;
        return textValue(value, &text) ? "\"" + text : value.dump();
    }

    // What an entry without the key reads: the number its default names,
    // or its place for one that reads its position; false for another.
    static bool defaultIdentity(const Node& entry, const std::string& name, size_t index, std::string* part)
    {
        std::string text = defaultText(entry, name, index);
        Integer n;
        // A default that is empty or not a number cannot be compared; distinct() then lets the
        // entry pass and does not record it.
        if (text.empty() || !parseInteger(json(text), &n))
            return false;
        *part = std::to_string(n.magnitude);
        return true;
    }

    // Takes the first word of the key's text: "1, the first one" reads as "1". The exact text "its
    // position" reads as the entry's index, so entry 2 without the key clashes with one that gives
    // 2.
    static std::string defaultText(const Node& entry, const std::string& name, size_t index)
    {
        auto field = entry.byName.find(name);
        if (field == entry.byName.end())
            return "";
        const std::string& given = entry.fields[field->second].defaultText;
        if (given == "its position")
            return std::to_string(index);
        return given.substr(0, given.find_first_of(",:; "));
    }

    bool number(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        // checkedInteger() reports by throwing; the exception becomes an ordinary refusal here, so
        // that either() can go on to its next alternative.
        try {
            checkedInteger(key.c_str(), value, node.min, node.max);
        } catch (const BadValue& e) {
            error = e.what();
            return placed(at);
        }
        return true;
    }

    bool names(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        std::string text;
        // JSON true and false are compared as the words "true" and "false", so a list holding
        // those names accepts both forms.
        if (value.is_boolean())
            text = value.get<bool>() ? "true" : "false";
        // A value that isTypedState() accepts passes whatever the names are.
        if (isTypedState(value) ||
            ((value.is_boolean() || textValue(value, &text)) && takes(node.names, text)))
            return true;
        error = badValueMessage(key.c_str(), value, "not one of " + namesText(node.names));
        return placed(at);
    }

    bool nameOrNumber(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        Integer n;
        // Whatever parses as a number is judged by the range alone. With nameor(text, 1..9) the
        // text "12" is refused, although other texts are taken.
        if (parseInteger(value, &n))
            return number(value, node, key, at);
        std::string text;
        bool named = textValue(value, &text);
        if (named && (node.names.empty() || takes(node.names, text)))
            return true;
        error = node.names.empty() ? badValueMessage(key.c_str(), value, "not " + described(&node))
                                   : badValueMessage(key.c_str(), value,
                                                     "neither one of " + namesText(node.names) + " nor " +
                                                         rangeText(node.min, node.max));
        return placed(at);
    }

    // The first alternative of the value's form that takes it; else what
    // the first of its form found wrong.
    bool either(const json& value, const Node& node, const std::string& key, std::string& at)
    {
        std::string first;
        bool shaped = false;
        for (const Node* choice : node.choices) {
            if (!sameForm(value, choice))
                continue;
            if (this->value(value, choice, key, at))
                return true;
            // Later alternatives overwrite the shared error, so the first message is saved and put
            // back at the end.
            if (!shaped)
                first = error;
            shaped = true;
        }
        // No alternative has the value's form, so the message lists them all. Otherwise the saved
        // message already carries its place and is returned without adding one.
        if (!shaped)
            return wrong(key, value, &node, at);
        error = first;
        return false;
    }

    std::string& error;
};

}  // namespace

// On a tie the field declared first wins, because only a smaller distance replaces the best. An
// object without fields gives an empty string.
std::string nearestKey(const Node& object, std::string_view key)
{
    // A key far longer than any known one is judged by its start, so that
    // a key of any length is refused at once.
    key = key.substr(0, 64);
    std::string best;
    size_t bestDistance = SIZE_MAX;
    for (const Field& field : object.fields)
        if (size_t d = editDistance(key, field.name); d < bestDistance) {
            best = field.name;
            bestDistance = d;
        }
    return best;
}

// Checks a whole document from the root, with an empty pointer as the starting place.
bool Schema::check(const json& document, std::string* error) const
{
    return check(document, root(), "", error);
}

// Checks a part of a document; `at` is the pointer to that part, and reported places continue from
// it. Read the error only when the result is false: an alternative that was tried and refused may
// leave its message behind though a later one fitted.
bool Schema::check(const json& value, const Node& node, const std::string& at, std::string* error) const
{
    // A copy, because the walk extends and shortens the pointer as it goes.
    std::string place = at;
    return Walk(error).value(value, &node, "", place);
}

}  // namespace sim::schema
