// The state schema against the keys the simulators' sources name: a key a
// reader takes by name (numberAt(x, "key"), textAt, listAt, objectAt,
// x.value("key", ...), x.find("key"), x.contains("key"), x["key"], ...) is
// one the schema declares, else a user's state that uses it would be
// refused; and a key the schema declares is one some source names, else the
// schema takes a key nobody reads. Names only, not places: the README test
// and the walks hold the places.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

TEST(SchemaReadersTest, EveryKeyAReaderTakesIsDeclared)
{
    // Every key the schema declares, and every name it takes.
    std::set<std::string> keys;
    std::set<std::string> names;
    forEachNode([&](const Node& node) {
        names.insert(node.names.begin(), node.names.end());
        for (const Field& field : node.fields)
            keys.insert(field.name);
        for (const auto& [name, choice] : node.tagged)
            names.insert(name);
    });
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
    forEachNode([&](const Node& node) {
        for (const Field& field : node.fields)
            if (!literals.count(field.name) && !isRecordField(field.node) && !kSchemaOnly.count(field.name))
                unread.insert(field.name);
    });
    std::string list;
    for (const std::string& key : unread)
        list += " " + key;
    EXPECT_TRUE(unread.empty()) << "declared, but no source of the simulators names it:" << list;
}

// The default each declaration of a key gives, by the key's name; a key
// that must be there gives "!" (a reader's fallback for it is never taken).
std::map<std::string, std::set<std::string>> declaredDefaults()
{
    std::map<std::string, std::set<std::string>> defaults;
    forEachNode([&](const Node& node) {
        for (const Field& field : node.fields)
            defaults[field.name].insert(field.required ? "!" : field.defaultText);
    });
    return defaults;
}

// A literal as a reader writes it (42, 0x2A, 7u, true, "text") in the form
// a default's text gives it: a number in decimal, the text itself; empty
// for an expression, which the test cannot judge.
std::string literalValue(std::string text)
{
    static const std::regex number(R"(^(0x[0-9A-Fa-f]+|[0-9]+)[uUlL]*$)");
    std::smatch m;
    if (std::regex_match(text, m, number))
        return std::to_string(std::stoull(m[1].str(), nullptr, 0));
    if (text == "true" || text == "false")
        return text;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.size() == 2 ? "empty" : text.substr(1, text.size() - 2);
    return "";
}

// Whether a declaration's default gives the value: its text names it as a
// word (a number by its value, decimal or hex: "65535, none", "its
// position, else 0"); "none" is a key whose absence a reader tells by a
// value no entry holds, and a key that must be there is never read absent,
// so either takes any value.
bool givesValue(const std::string& given, const std::string& value)
{
    if (given == "!" || given.rfind("none", 0) == 0)
        return true;
    if (value.find(' ') != std::string::npos)
        return given.find(value) != std::string::npos;
    static const std::regex word(R"([A-Za-z0-9_./-]+)");
    for (std::sregex_iterator it(given.begin(), given.end(), word), end; it != end; ++it) {
        std::string text = it->str();
        if (text.size() > 1 && text.back() == '.')
            text.pop_back();
        if (text == value || (text == "empty" && value == "empty"))
            return true;
        static const std::regex number(R"(^(0x[0-9A-Fa-f]+|[0-9]+)$)");
        if (std::regex_match(text, number) && std::to_string(std::stoull(text, nullptr, 0)) == value)
            return true;
    }
    return false;
}

// A default is written once: where a reader passes a literal for an absent
// key (numberAt(x, "key", 7), textAt(x, "key", "text"), x.value("key", 1),
// numberInRange(x, "key", 7, ...)), the schema declares the key with that
// default, so that the schema's text, and sim/README.md from it, tell what
// the readers take. Names only, as above: some declaration of the key.
TEST(SchemaReadersTest, EveryLiteralDefaultIsTheSchemas)
{
    const auto defaults = declaredDefaults();
    static const std::regex passed(
        R"re((?:numberAt|numberInRange|textAt)(?:<[^>]*>)?\((?:[^()"]|\([^()]*\))*?,\s*"([A-Za-z][A-Za-z0-9]*)",\s*)re"
        R"re(([^,()]+?)\s*[,)]|\.value\("([A-Za-z][A-Za-z0-9]*)",\s*([^,()]+?)\s*\))re");
    const std::string sources = readerSources();
    std::set<std::string> differing;
    for (std::sregex_iterator it(sources.begin(), sources.end(), passed), end; it != end; ++it) {
        std::string key = (*it)[1].matched ? (*it)[1] : (*it)[3];
        std::string value = literalValue((*it)[1].matched ? (*it)[2] : (*it)[4]);
        auto declared = defaults.find(key);
        if (value.empty() || declared == defaults.end())
            continue;
        if (std::none_of(declared->second.begin(), declared->second.end(),
                         [&](const std::string& given) { return givesValue(given, value); }))
            differing.insert(key + " " + value);
    }
    std::string list;
    for (const std::string& entry : differing)
        list += "\n  " + entry;
    EXPECT_TRUE(differing.empty()) << "a reader's default that no declaration of its key gives:" << list;
}

}  // namespace
}  // namespace sim::schema
