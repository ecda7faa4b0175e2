// sim/README.md's key tables against the state schema, both ways.
//
// The tables: CONTROLLER (the RAID controller), the DRIVE keys and the
// ENCLOSURE keys (of the devices of both kinds), the IT controllers' and
// their devices' drive keys. A row's first column names keys in backticks,
// as paths from the table's object where they lie deeper ("drives[].defects",
// "smart.temperature"); its text names nested keys in backticks.
//
// A declared key is documented when
//   - a first column names its path, or
//   - a row of a key on its path (an ancestor, or its own) names it in
//     backticks, or
//   - it is a field of a record field list (ZR_..._FIELDS, ...) and a row of
//     a key on its path names that list;
// a definition the schema uses in several places (an array of the
// controller's and of a foreign configuration) is documented once for all.
// A documented key is declared when every first-column path is declared in
// one of the table's objects, and every key-like name in backticks in a row
// (a lowerCamel word) is one the schema declares somewhere or a name it
// takes (an enumerated value, a flag, a record field).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SchemaFields.h"
#include "sim/shared/Schema.h"

namespace sim::schema {
namespace {

struct Row {
    std::vector<std::string> keys;
    std::set<std::string> named;
    bool namesRecordList = false;
    std::string line;
};

struct Table {
    const char* heading;
    std::vector<const char*> objects;
    std::vector<Row> rows;
};

std::string readme()
{
    std::string path = SIM_DEFAULT_TOPOLOGY;
    path = path.substr(0, path.rfind("/topologies/")) + "/README.md";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> backticked(const std::string& text)
{
    std::set<std::string> names;
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// The first column's keys: its names in backticks outside parentheses.
std::vector<std::string> firstColumnKeys(const std::string& cell)
{
    std::string outside;
    int depth = 0;
    for (char c : cell) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth == 0 && c != ')')
            outside += c;
    }
    std::set<std::string> names = backticked(outside);
    return {names.begin(), names.end()};
}

std::vector<Table> tables()
{
    std::vector<Table> all = {
        {"CONTROLLER (", {"MFI_CONTROLLER"}, {}},
        {"DRIVE keys read by", {"MFI_DRIVE", "IT_DRIVE"}, {}},
        {"ENCLOSURE keys of", {"MFI_ENCLOSURE", "IT_ENCLOSURE"}, {}},
        {"### IT controllers", {"IT_CONTROLLER"}, {}},
        {"Unknown SMP Function (the RAID side: 0x02). Drive keys:", {"MFI_DRIVE", "IT_DRIVE"}, {}},
    };
    std::istringstream lines(readme());
    std::string line;
    Table* current = nullptr;
    bool inTable = false;
    while (std::getline(lines, line)) {
        for (Table& table : all)
            if (line.rfind(table.heading, 0) == 0) {
                current = &table;
                inTable = false;
            }
        if (!current)
            continue;
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                current = nullptr;
            continue;
        }
        inTable = true;
        size_t second = line.find(" | ", 1);
        if (line.rfind("| key", 0) == 0 || line.rfind("|---", 0) == 0 || second == std::string::npos)
            continue;
        Row row;
        row.keys = firstColumnKeys(line.substr(1, second));
        row.named = backticked(line);
        row.namesRecordList = std::regex_search(line, std::regex("`ZR_[A-Z_]+_(FIELDS|NUMBERS|FLAGS)`"));
        row.line = line;
        current->rows.push_back(std::move(row));
    }
    return all;
}

std::string joined(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

// Each key of the schema below a table's objects, by its object and name,
// with the paths it is reached by from each table that reaches it.
class Coverage {
public:
    explicit Coverage(const std::vector<Table>& tables) : tables(tables) {}

    void walkTables()
    {
        for (const Table& table : tables)
            for (const char* object : table.objects)
                walk(stateSchema().named(object), Start{&table, object}, "", {});
    }

    // The keys no row documents, each by the first path it was reached by.
    std::set<std::string> undocumented() const
    {
        std::set<std::string> out;
        for (const auto& [key, place] : places)
            if (!place.documented)
                out.insert(place.firstPath);
        return out;
    }

private:
    struct Place {
        bool documented = false;
        std::string firstPath;
    };
    // The table a walk started from, and the object of it.
    struct Start {
        const Table* table;
        const char* object;
    };

    void walk(const Node* node, Start from, const std::string& path, std::vector<std::string> above)
    {
        node = Schema::resolved(node);
        if (!node || onPath.count(node))
            return;
        onPath.insert(node);
        if (node->type == Type::Object) {
            for (const Field& field : node->fields) {
                std::string at = joined(path, field.name);
                Place& place = places[{node, field.name}];
                if (place.firstPath.empty())
                    place.firstPath = std::string(from.object) + ": " + at;
                place.documented = place.documented || documented(*from.table, field, at, above);
                std::vector<std::string> below = above;
                below.push_back(at);
                descend(field.node, from, at, below);
            }
        } else if (node->type == Type::Either) {
            for (const Node* choice : node->choices)
                walk(choice, from, path, above);
        } else if (node->type == Type::Tagged) {
            for (const auto& [name, choice] : node->tagged)
                walk(choice, from, path, above);
        }
        onPath.erase(node);
    }

    // Through lists ("drives[]") and maps ("behaviours{}") to what they hold.
    void descend(const Node* node, Start from, const std::string& path, const std::vector<std::string>& above)
    {
        node = Schema::resolved(node);
        if (node->type == Type::List)
            return descend(node->element, from, path + "[]", above);
        if (node->type == Type::Map)
            return descend(node->element, from, path + "{}", above);
        if (node->type == Type::Either) {
            for (const Node* choice : node->choices)
                descend(choice, from, path, above);
            return;
        }
        walk(node, from, path, above);
    }

    // Whether a row of the table names the key: its path in a first column,
    // or its name (or its record list) in the row of a key on its path.
    static bool documented(const Table& table, const Field& field, const std::string& path,
                           const std::vector<std::string>& above)
    {
        std::string bare = std::regex_replace(path, std::regex(R"(\[\]|\{\})"), "");
        for (const Row& row : table.rows)
            for (const std::string& key : row.keys) {
                if (key == path || key == bare)
                    return true;
                for (const std::string& ancestor : above) {
                    std::string plain = std::regex_replace(ancestor, std::regex(R"(\[\]|\{\})"), "");
                    if (key != ancestor && key != plain)
                        continue;
                    if (row.named.count(field.name) || (row.namesRecordList && isRecordField(field.node)))
                        return true;
                }
            }
        return false;
    }

    const std::vector<Table>& tables;
    std::set<const Node*> onPath;
    std::map<std::pair<const Node*, std::string>, Place> places;
};

// The node a documented path names from an object, or null.
const Node* declaredAt(const Node* node, const std::string& path)
{
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        bool list = key.size() > 2 && key.compare(key.size() - 2, 2, "[]") == 0;
        if (list)
            key.resize(key.size() - 2);
        node = Schema::resolved(node);
        if (node->type != Type::Object || !node->byName.count(key))
            return nullptr;
        node = Schema::resolved(node->fields[node->byName.at(key)].node);
        while (node && node->type == Type::Either)
            node = Schema::resolved(node->choices.front());
        if (list)
            node = node && node->type == Type::List ? Schema::resolved(node->element) : nullptr;
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
    return nullptr;
}

// Every key name and every name the schema declares, anywhere.
std::set<std::string> schemaVocabulary()
{
    std::set<std::string> words = {"true", "false", "null"};
    forEachNode([&](const Node& node) {
        words.insert(node.names.begin(), node.names.end());
        for (const Field& field : node.fields)
            words.insert(field.name);
        for (const auto& [name, choice] : node.tagged)
            words.insert(name);
    });
    return words;
}

TEST(SchemaReadmeTest, EveryDocumentedKeyIsDeclared)
{
    static const std::regex keyLike("[a-z][A-Za-z0-9]*");
    // Names the tables give that are no keys: a trace's call.
    static const std::set<std::string> kNoKeys = {"cb24"};
    const std::set<std::string> vocabulary = schemaVocabulary();
    for (const Table& table : tables()) {
        EXPECT_FALSE(table.rows.empty()) << "no table after " << table.heading;
        for (const Row& row : table.rows) {
            for (const std::string& key : row.keys) {
                bool declared = false;
                for (const char* object : table.objects)
                    declared = declared || declaredAt(stateSchema().named(object), key);
                EXPECT_TRUE(declared) << "the table after \"" << table.heading << "\" documents `" << key
                                      << "`, which the schema does not declare there";
            }
            for (const std::string& name : row.named) {
                if (!std::regex_match(name, keyLike) || kNoKeys.count(name) ||
                    std::regex_match(name, std::regex("k[A-Z][A-Za-z0-9]*")))
                    continue;
                EXPECT_TRUE(vocabulary.count(name))
                    << "the table after \"" << table.heading << "\" names `" << name
                    << "`, which the schema declares nowhere, in\n  " << row.line.substr(0, 100);
            }
        }
    }
}

TEST(SchemaReadmeTest, EveryDeclaredKeyIsDocumented)
{
    std::vector<Table> all = tables();
    Coverage coverage(all);
    coverage.walkTables();
    std::string missing;
    for (const std::string& key : coverage.undocumented())
        missing += "\n  " + key;
    EXPECT_TRUE(missing.empty()) << "declared, but in no table of sim/README.md:" << missing;
}

}  // namespace
}  // namespace sim::schema
