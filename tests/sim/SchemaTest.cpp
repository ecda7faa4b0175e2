// The schema's text form and its walk: types, alternatives, maps, tagged
// objects, bounds, required keys and the nearest known key.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "sim/shared/Schema.h"

namespace sim::schema {
namespace {

using nlohmann::json;

// The tests run JSON states through a small schema written to show each form of the text language
// once, so a change to the language can be judged without the real topology. The text is parsed a
// single time, on first use, into one shared schema that stays unchanged afterwards. States go
// through a helper that turns the check's verdict into a string, empty for an accepted state, and
// the expected refusals are compared word for word. Two tests stand apart: one parses broken texts
// into schemas of its own, the other checks the default topology against the real state schema.
constexpr const char* kColours[] = {"red", "green"};

// The order of the keys matters as well as their types: equally near keys are settled by the first
// declared, so moving a key can change an expected refusal. ITEM takes the keys of BASE and
// replaces their default text, so there the default of id is words and not the number 0; that is
// why two items without an id do not count as duplicates, while two pairs without a and b do.
constexpr const char* kText = R"(
STATE = {
    schema u8 = 1
    items [ITEM unique(id)]
    pairs [{
        a u8 = 0
        b u8 = 0
    } 0..8 pairs unique(a, b)]
    spans [u16 1..4 spans]
    rate u8 | { percent! int(0..100); seconds u32 }
    bytes map(digits) u8 | hex
    pages map(numbers(0..255)) hex
    named map(names(kColours)) bool
    mode nameor(kColours, 0..3)
    when nameor(text, 0..0xFFFFFFFF)
    raw text
    shape tagged(kind, round|oval=ROUND, flat={ kind names(flat); width u8 })
}

ITEM = {
    ...BASE = as the base has it
    state! names(kColours) = each item has one
}

BASE = {
    id u16 = 0
}

ROUND = {
    kind names(round, oval)
    radius u8
}
)";

const Schema& schema()
{
    // Built by the first caller and never deleted, so the nodes the tests point to stay valid
    // until the process ends.
    static const Schema& made = []() -> const Schema& {
        auto* s = new Schema;
        for (const char* atom : {"u8", "u16", "u32"}) {
            Node& n = s->define(atom);
            n.type = Type::Number;
            // The second character tells the atoms apart: '8' for u8 gives 255, '1' for u16 gives
            // 65535, and what is left, u32, gives 4294967295.
            n.max = atom[1] == '8' ? 0xFF : atom[1] == '1' ? 0xFFFF : 0xFFFFFFFF;
        }
        // The atoms have to exist before parse runs, because a text that uses an undefined name is
        // refused.
        s->define("bool").type = Type::Boolean;
        s->define("hex").type = Type::Hex;
        s->define("text").type = Type::Text;
        // Registered under the name the text uses; refusals list the values in the array's order,
        // "red, green".
        s->nameList("kColours", namesOf<kColours>());
        s->parse(kText);
        return *s;
    }();
    return made;
}

std::string refusal(const json& state)
{
    std::string error;
    return schema().check(state, &error) ? "" : error;
}

TEST(SchemaTest, TakesWhatItDeclares)
{
    // Holds edge values on purpose: a number written as the hex string "0x2", hex bytes with mixed
    // separators, an empty hex value, and the map key "0x83", which is 131 and so within 0..255.
    // The pairs read as (1, 0), (1, 1) and (0, 1) once defaults are filled in, so no two are the
    // same.
    json state = {{"schema", 1},
                  {"items", {{{"id", 7}, {"state", "green"}}, {{"state", "red"}}, {{"state", "red"}}}},
                  {"pairs", {{{"a", 1}}, {{"a", 1}, {"b", 1}}, {{"b", 1}}}},
                  {"spans", {1, "0x2"}},
                  {"rate", {{"percent", 50}}},
                  {"bytes", {{"12", 255}, {"40", "0a ff:01-02"}}},
                  {"pages", {{"0x83", "00"}, {"255", ""}}},
                  {"named", {{"red", true}}},
                  {"mode", "red"},
                  {"when", "2024-01-01 00:00:00"},
                  {"raw", {{"hex", "41ff"}}},
                  {"shape", {{"kind", "flat"}, {"width", 3}}}};
    EXPECT_EQ(refusal(state), "");
    // The same keys again, now by their other alternative: a plain number where an object, a name
    // or a text stood before.
    state["rate"] = 25;
    state["mode"] = 3;
    state["when"] = 5;
    state["shape"] = {{"kind", "round"}, {"radius", 2}};
    EXPECT_EQ(refusal(state), "");
    // Only the tag changes: round and oval share ROUND, so the radius already there must still be
    // taken.
    state["shape"]["kind"] = "oval";
    EXPECT_EQ(refusal(state), "");
}

TEST(SchemaTest, RefusesWithTheKeysPlace)
{
    // A number out of range is "beyond" the range, while a value of another type is "not a
    // number". For duplicates the refusal names the last unique key the later entry writes: {"a":
    // 2} is reported at a, and an empty entry at the missing b. Long texts are cut after 64
    // characters: 70 x's are 72 characters with their quotes, shown as the opening quote and 63
    // x's. The place is a JSON pointer, so a slash in a key becomes ~1.
    struct Case {
        json state;
        std::string refusal;
    } cases[] = {
        {{{"items", "x"}}, R"(the topology key "items" holds "x": not a list (at /items))"},
        {{{"items", {{{"state", "blue"}}}}},
         R"(the topology key "state" holds "blue": not one of red, green (at /items/0/state))"},
        {{{"items", {{{"id", 1}}}}},
         R"(the topology key "state" is missing: each item has one (at /items/0/state))"},
        // Null is no value a key takes, whether it must be there or not.
        {{{"items", {{{"state", nullptr}}}}},
         R"(the topology key "state" holds null: not one of red, green (at /items/0/state))"},
        {{{"items", {{{"state", "red"}, {"Id", 1}}}}},
         R"(the topology key "Id" is not known here: the nearest known key is "id" (at /items/0/Id))"},
        {{{"schema", 300}},
         R"(the topology key "schema" holds 300: beyond a number from 0 to 255 (at /schema))"},
        {{{"schema", true}},
         R"(the topology key "schema" holds true: not a number from 0 to 255 (at /schema))"},
        {{{"spans", json::array()}},
         R"(the topology key "spans" holds []: not a list of 1 to 4 spans (at /spans))"},
        {{{"spans", {1, 2, 3, 4, 5}}},
         R"(the topology key "spans" holds [1,2,3,4,5]: not a list of 1 to 4 spans (at /spans))"},
        {{{"spans", {70000}}},
         R"(the topology key "spans" holds 70000: beyond a number from 0 to 65535 (at /spans/0))"},
        // An alternative of the value's form says what is wrong inside it.
        {{{"rate", {{"seconds", 1}}}},
         R"(the topology key "percent" is missing: it takes a number from 0 to 100 (at /rate/percent))"},
        {{{"rate", 300}}, R"(the topology key "rate" holds 300: beyond a number from 0 to 255 (at /rate))"},
        {{{"rate", "fast"}},
         R"(the topology key "rate" holds "fast": not a number from 0 to 255 or an object (at /rate))"},
        {{{"rate", json::array()}},
         R"(the topology key "rate" holds []: not a number from 0 to 255 or an object (at /rate))"},
        {{{"bytes", {{"x1", 1}}}},
         R"(the topology key "x1" is not known here: it takes decimal numbers (at /bytes/x1))"},
        {{{"bytes", {{"1", "0g"}}}}, R"(the topology key "1" holds "0g": not hex bytes (at /bytes/1))"},
        {{{"bytes", {{"1", "0a1"}}}}, R"(the topology key "1" holds "0a1": not hex bytes (at /bytes/1))"},
        {{{"pages", {{"256", "00"}}}},
         R"(the topology key "256" is not known here: it takes numbers from 0 to 255 (at /pages/256))"},
        {{{"pages", {{"x", "00"}}}},
         R"(the topology key "x" is not known here: it takes numbers from 0 to 255 (at /pages/x))"},
        {{{"named", {{"blue", true}}}},
         R"(the topology key "blue" is not known here: it takes red, green (at /named/blue))"},
        {{{"mode", "blue"}},
         R"(the topology key "mode" holds "blue": neither one of red, green nor a number from 0 to 3 (at /mode))"},
        {{{"mode", 4}}, R"(the topology key "mode" holds 4: beyond a number from 0 to 3 (at /mode))"},
        {{{"raw", 5}}, R"(the topology key "raw" holds 5: not a text (at /raw))"},
        {{{"raw", {{"hex", "4"}}}}, R"(the topology key "raw" holds {"hex":"4"}: not a text (at /raw))"},
        {{{"shape", {{"width", 1}}}},
         R"(the topology key "kind" is missing: it takes round, oval, flat (at /shape/kind))"},
        {{{"shape", {{"kind", "flat "}}}},
         R"(the topology key "kind" holds "flat ": not one of round, oval, flat (at /shape/kind))"},
        {{{"shape", {{"kind", "round"}, {"width", 1}}}},
         R"(the topology key "width" is not known here: the nearest known key is "kind" (at /shape/width))"},
        {{{"items", {{{"state", "red"}, {"a/b", 1}}}}},
         R"(the topology key "a/b" is not known here: the nearest known key is "id" (at /items/0/a~1b))"},
        // The keys that tell a list's entries apart, compared as numbers;
        // an entry without one reads its default, if that is a number.
        {{{"items", {{{"id", 7}, {"state", "red"}}, {{"id", "0x07"}, {"state", "red"}}}}},
         R"(the topology key "id" holds "0x07": the entry at /items/0 has it too (at /items/1/id))"},
        {{{"pairs", {{{"a", 1}}, {{"a", 1}, {"b", 0}}}}},
         R"(the topology key "b" holds 0: the entry at /pairs/0 has the same a and b (at /pairs/1/b))"},
        {{{"pairs", {{{"a", 2}, {"b", 0}}, {{"b", 1}}, {{"a", 2}}}}},
         R"(the topology key "a" holds 2: the entry at /pairs/0 has the same a and b (at /pairs/2/a))"},
        {{{"pairs", {{{"b", 0}}, json::object()}}},
         R"(the topology key "b" is missing: it reads 0, and the entry at /pairs/0 has the same a and b )"
         R"((at /pairs/1/b))"},
        // A long key is named by its start and its length, however long.
        {{{"r" + std::string(40000, '[') + "x", 1}},
         R"(the topology key "r)" + std::string(63, '[') +
             R"(..." (40002 characters) is not known here: )"
             R"(the nearest known key is "rate" (at /r)" +
             std::string(63, '[') + "...)"},
        {{{"schema", std::string(70, 'x')}},
         R"(the topology key "schema" holds ")" + std::string(63, 'x') +
             R"(... (72 characters): not a number from 0 to 255 (at /schema))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.state), c.refusal) << c.state.dump();
}

TEST(SchemaTest, NearestKeyIgnoresCaseAndPrefersTheFirstDeclared)
{
    const Node& root = *Schema::resolved(schema().named("STATE"));
    EXPECT_EQ(nearestKey(root, "Spanz"), "spans");
    EXPECT_EQ(nearestKey(root, "itemz"), "items");
    // "rat" is one letter away from both "rate" and "raw"; rate wins because it is declared first.
    EXPECT_EQ(nearestKey(root, "rat"), "rate");
    const Node& item = *Schema::resolved(schema().named("ITEM"));
    EXPECT_EQ(nearestKey(item, "Stat"), "state");
    // The keys of BASE come in where ITEM spreads it, so id precedes state.
    EXPECT_EQ(item.fields[0].name, "id");
    EXPECT_EQ(item.fields[0].defaultText, "as the base has it");
    // For a required key this text is the reason given when it is missing, as in "is missing: each
    // item has one".
    EXPECT_EQ(item.fields[1].defaultText, "each item has one");
}

TEST(SchemaTest, RefusesATextThatDoesNotParse)
{
    // Each text breaks one rule. "OTHER = u8" defines no STATE, numbers(1) gives no range,
    // unique(c) names a key the entries lack, and unique(b) stands on a list of plain numbers. In
    // "b u8 = 1 } }" braces follow a default on its line, whereas in kText each default ends its
    // line.
    for (const char* text : {"STATE = {", "STATE = { a nothing }", "STATE = { a [u8 1.. ] }", "OTHER = u8",
                             "STATE = { a u8\n a u8 }", "STATE = { ...MISSING }",
                             "STATE = { a { b u8 = 1 } }", "STATE = { a map(numbers(1)) u8 }",
                             "STATE = { a [{ b u8 } unique(c)] }", "STATE = { a [u8 unique(b)] }"}) {
        // A new schema for each text keeps definitions from an earlier one out; u8 is defined so
        // that the throw cannot come from a missing atom.
        Schema s;
        s.define("u8").type = Type::Number;
        EXPECT_THROW(s.parse(text), std::logic_error) << text;
    }
}

TEST(SchemaTest, TheStateSchemaTakesTheDefaultTopology)
{
    std::ifstream in(SIM_DEFAULT_TOPOLOGY);
    // A file that cannot be opened or is not JSON makes parse throw, which fails the test before
    // the schema is asked.
    json state = json::parse(in);
    std::string error;
    EXPECT_TRUE(stateSchema().check(state, &error)) << error;
}

}  // namespace
}  // namespace sim::schema
