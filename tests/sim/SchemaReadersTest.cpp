// The state schema against the keys the simulators' sources name: a key a
// reader takes by name (numberAt(x, "key"), textAt, listAt, objectAt,
// x.value("key", ...), x.find("key"), x.contains("key"), x["key"], ...) is
// one the schema declares, else a user's state that uses it would be
// refused; and a key the schema declares is one some source names, else the
// schema takes a key nobody reads. Names only, not places: the README test
// and the walks hold the places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "SchemaFields.h"
#include "sim/shared/Schema.h"

namespace sim::schema {
namespace {

namespace fs = std::filesystem;

fs::path simSources()
{
    std::string path = SIM_DEFAULT_TOPOLOGY;
    return path.substr(0, path.rfind("/topologies/"));
}

// The text of every source of the simulated state's readers: the trace
// replay reads traces, not states, and the schema's own files declare it.
std::string readerSources()
{
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(simSources())) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
            path.parent_path().filename() == "replay" || path.filename().string().rfind("Schema", 0) == 0 ||
            path.filename().string().rfind("StateSchema", 0) == 0)
            continue;
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        all += text.str() + "\n";
    }
    return all;
}

// Every key the schema declares, and every name it takes.
void collect(const Node* node, std::set<const Node*>& seen, std::set<std::string>* keys,
             std::set<std::string>* names)
{
    node = Schema::resolved(node);
    if (!node || !seen.insert(node).second)
        return;
    names->insert(node->names.begin(), node->names.end());
    for (const Field& field : node->fields) {
        keys->insert(field.name);
        collect(field.node, seen, keys, names);
    }
    collect(node->element, seen, keys, names);
    for (const Node* choice : node->choices)
        collect(choice, seen, keys, names);
    for (const auto& [name, choice] : node->tagged) {
        names->insert(name);
        collect(choice, seen, keys, names);
    }
}

TEST(SchemaReadersTest, EveryKeyAReaderTakesIsDeclared)
{
    std::set<std::string> keys;
    std::set<std::string> names;
    std::set<const Node*> seen;
    collect(&stateSchema().root(), seen, &keys, &names);
    // JSON the readers build for themselves, not the state's: the HBA's
    // reported topology beside the state, and a list of target ids made to
    // be answered.
    const std::set<std::string> kNotState = {"links", "owners", "off", "ids", "a", "m"};
    static const std::regex taken(
        R"re((?:numberAt|textAt|listAt|objectAt|entryAt|entryList|hexAt|flagSet|isSet|isTrue|holdsName|)re"
        R"re(numberInRange|namedCode|namedCodeOrNumber|codeAt|byteAt|counterAt|versionAt|stateAt|eraseWhere)re"
        R"re()(?:<[^>]*>)?\([^()"]*(?:\([^()]*\))?[^()"]*,\s*"([A-Za-z][A-Za-z0-9]*)"|)re"
        R"re((?:\.|->)(?:value|find|contains|erase|count)\("([A-Za-z][A-Za-z0-9]*)"|)re"
        R"re(\["([A-Za-z][A-Za-z0-9]*)"\])re");
    const std::string sources = readerSources();
    std::set<std::string> unknown;
    for (std::sregex_iterator it(sources.begin(), sources.end(), taken), end; it != end; ++it) {
        std::string key = (*it)[1].matched ? (*it)[1] : (*it)[2].matched ? (*it)[2] : (*it)[3];
        if (!keys.count(key) && !names.count(key) && !kNotState.count(key))
            unknown.insert(key);
    }
    std::string list;
    for (const std::string& key : unknown)
        list += " " + key;
    EXPECT_TRUE(unknown.empty()) << "taken by a reader, but declared nowhere in the schema:" << list;
}

TEST(SchemaReadersTest, EveryDeclaredKeyIsNamedByASource)
{
    const std::string sources = readerSources();
    std::set<std::string> literals;
    static const std::regex quoted(R"re("([A-Za-z][A-Za-z0-9]*)")re");
    for (std::sregex_iterator it(sources.begin(), sources.end(), quoted), end; it != end; ++it)
        literals.insert((*it)[1]);
    // The keys only the schema reads: the format of the file.
    const std::set<std::string> kSchemaOnly = {"schema"};
    std::set<std::string> unread;
    std::set<const Node*> seen;
    std::vector<const Node*> pending{&stateSchema().root()};
    while (!pending.empty()) {
        const Node* node = Schema::resolved(pending.back());
        pending.pop_back();
        if (!node || !seen.insert(node).second)
            continue;
        for (const Field& field : node->fields) {
            if (!literals.count(field.name) && !isRecordField(field.node) && !kSchemaOnly.count(field.name))
                unread.insert(field.name);
            pending.push_back(field.node);
        }
        pending.push_back(node->element);
        pending.insert(pending.end(), node->choices.begin(), node->choices.end());
        for (const auto& [name, choice] : node->tagged)
            pending.push_back(choice);
    }
    std::string list;
    for (const std::string& key : unread)
        list += " " + key;
    EXPECT_TRUE(unread.empty()) << "declared, but no source of the simulators names it:" << list;
}

}  // namespace
}  // namespace sim::schema
