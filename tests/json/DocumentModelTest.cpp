/*
 * Exercises the JSON document values: objects and arrays are filled through their bracket
 * operators, then read back through typed references, Find, iteration and visitors. Many checks
 * use textOf, which shows a container by its kind alone, so its members have to be reached one by
 * one. Misuse is reported on standard output, which is why such calls sit between the start and
 * the end of a capture. The last test hands whole values over for later destruction and waits for
 * it with finishDestroying.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/Json.h"
#include "json/LaterDestruction.h"

namespace {

using json::Array;
using json::Object;
using json::UnknownElement;

// Lists the member names in the object's own order, repeats included, so one comparison checks
// position, count and repeated names.
std::vector<std::string> names(const Object& object)
{
    std::vector<std::string> out;
    for (const Object::Member& m : object)
        out.push_back(m.name);
    return out;
}

std::string textOf(const UnknownElement& e)
{
    UnknownElement::const_toStringVisitor v;
    e.Accept(v);
    return v.text;
}

TEST(DocumentModel, AssignmentReplacesInPlaceWhileLegacyMessageRepeats)
{
    Object doc;
    doc["A"] = json::Signed(1);
    doc["B"] = json::String("b");
    doc["A"] = json::Signed(2);
    doc["Legacy Message"] = json::String("one");
    doc["Legacy Message"] = json::String("two");
    doc["C"] = json::Null();
    doc["Legacy Message"] = json::String("three");

    // A keeps its first place although it was assigned again after B, while each assignment to
    // Legacy Message adds a member at the end. The lines below are therefore read by walking the
    // members, as the name alone does not tell the three apart.
    EXPECT_EQ(names(doc), (std::vector<std::string>{"A", "B", "Legacy Message", "Legacy Message", "C",
                                                    "Legacy Message"}));
    const json::Signed& a = doc["A"];
    EXPECT_EQ(a.Value(), 2);
    std::vector<std::string> lines;
    for (const Object::Member& m : doc)
        if (m.name == "Legacy Message")
            lines.push_back(textOf(m.element));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(DocumentModel, InsertOfATakenNameReportsAndKeepsTheObject)
{
    Object doc;
    doc["Status"] = json::String("Success");
    testing::internal::CaptureStdout();
    // Insert hands back the member that already has the name, with its old value. The two Legacy
    // Message inserts make no report, so the capture holds one message and the object ends with
    // three members.
    Object::iterator it = doc.Insert(Object::Member("Status", json::String("Failure")));
    doc.Insert(Object::Member("Legacy Message", json::String("x")));
    doc.Insert(Object::Member("Legacy Message", json::String("y")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
    EXPECT_EQ(it->name, "Status");
    EXPECT_EQ(textOf(it->element), "Success");
    EXPECT_EQ(doc.Size(), 3u);

    Object other;
    other["Status"] = json::String("other");
    other["Extra"] = json::Signed(5);
    testing::internal::CaptureStdout();
    // The taken Status is reported and passed over, and the member after it is still added.
    doc.appendMembers(other);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
    EXPECT_EQ(names(doc), (std::vector<std::string>{"Status", "Legacy Message", "Legacy Message", "Extra"}));
}

TEST(DocumentModel, MutableViewsConvertAndGrow)
{
    Object doc;
    doc["S"] = json::String("text");
    // Asking for a mutable Object view of a string turns the element into an empty object, and the
    // text is gone. A read-only view of the wrong kind, in a later test, leaves the element as it
    // was.
    Object& nested = doc["S"];
    EXPECT_TRUE(nested.Empty());
    nested["X"] = json::Signed(1);
    EXPECT_EQ(textOf(doc["S"]), "<Object>");

    Array array;
    // Writing index 4 of an empty array makes it five long, with null in places 0 to 3.
    array[4] = json::String("fifth");
    ASSERT_EQ(array.Size(), 5u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(textOf(array[i]), "<Null>");
    EXPECT_EQ(textOf(array[4]), "fifth");

    // Through the element: doc["L"][1]["Name"] builds an array of objects.
    doc["L"][1]["Name"] = json::String("n");
    const Array& list = doc["L"];
    EXPECT_EQ(list.Size(), 2u);
}

TEST(DocumentModel, ReadOnlyMisuseReportsAndYieldsAValidValue)
{
    Array three;
    three.Insert(json::Signed(1));
    three.Insert(json::Signed(2));
    three.Insert(json::Signed(3));
    // The const reference picks the read-only index operator, which does not grow the array. Index
    // 7 of three elements yields the last one, 3; an empty array has no last one and yields null.
    const Array& ro = three;
    testing::internal::CaptureStdout();
    const UnknownElement& seventh = ro[7];
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nArray out of bounds\n");
    EXPECT_EQ(textOf(seventh), "3");

    const Array empty;
    testing::internal::CaptureStdout();
    EXPECT_EQ(textOf(empty[0]), "<Null>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nArray out of bounds\n");

    Object doc;
    doc["S"] = json::String("text");
    const Object& roDoc = doc;
    testing::internal::CaptureStdout();
    const Object& bad = roDoc["S"];
    const UnknownElement& missing = roDoc["Nope"];
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nBad Cast\n\nObject member not found\n");
    EXPECT_TRUE(bad.Empty());
    EXPECT_EQ(textOf(missing), "<Null>");
    EXPECT_EQ(textOf(doc["S"]), "text");
}

TEST(DocumentModel, CopiesAreDeep)
{
    Object first;
    first["Inner"]["Value"] = json::Signed(1);
    first["List"][0] = json::String("a");
    Object copy = first;
    // Writes below the top level of the copy. If copies shared their inner containers, these
    // changes would show through in first.
    copy["Inner"]["Value"] = json::Signed(9);
    copy["List"][0] = json::String("changed");
    copy["New"] = json::Null();

    EXPECT_EQ(textOf(first["Inner"]["Value"]), "1");
    EXPECT_EQ(textOf(first["List"][0]), "a");
    EXPECT_EQ(first.Size(), 2u);

    // Self-assignment and assigning a nested part to its holder.
    UnknownElement e = first;
    UnknownElement& same = e;
    e = same;
    EXPECT_EQ(textOf(e["Inner"]["Value"]), "1");
    // The source lives inside the value being replaced, so the assignment has to take it over
    // before the old tree is released; releasing first would read destroyed memory. Afterwards
    // Value sits at the top.
    e = e["Inner"];
    EXPECT_EQ(textOf(e["Value"]), "1");
}

TEST(DocumentModel, MovesTakeTheValueAndLeaveNull)
{
    Object first;
    first["Inner"]["Value"] = json::Signed(1);
    first["List"][0] = json::String("a");
    UnknownElement moved = std::move(first);
    EXPECT_TRUE(first.Empty());
    EXPECT_EQ(textOf(moved["Inner"]["Value"]), "1");

    UnknownElement target;
    target = std::move(moved);
    EXPECT_EQ(textOf(moved), textOf(UnknownElement()));
    EXPECT_EQ(textOf(target["List"][0]), "a");

    // Moving a nested part into its holder, and a list into itself.
    target = std::move(target["Inner"]);
    EXPECT_EQ(textOf(target["Value"]), "1");
    Array rows;
    rows.Insert(json::String("x"));
    Array& alias = rows;
    // Source and target are the same list. A move that emptied its source without noticing this
    // would lose the one row.
    rows = std::move(alias);
    EXPECT_EQ(rows.Size(), 1u);
}

// Large objects find their members through an index: it must follow
// copies, moves, clearing and repeated legacy messages like a plain search.
TEST(DocumentModel, ALargeObjectFindsItsMembersThroughEveryChange)
{
    // A hundred numbered members and two messages make the 102. The steps below change the copy
    // and the original in turn, so an index shared between them, or left behind by earlier
    // contents, would give a wrong answer.
    Object big;
    for (int i = 0; i < 100; ++i)
        big["m" + std::to_string(i)] = json::Signed(i);
    big[json::kLegacyMessage] = json::String("first");
    big[json::kLegacyMessage] = json::String("second");
    EXPECT_EQ(textOf(big["m7"]), "7");
    EXPECT_EQ(textOf(big.Find(json::kLegacyMessage)->element), "first");
    EXPECT_EQ(big.Size(), 102u);

    Object copy = big;
    copy["m7"] = json::Signed(70);
    copy["extra"] = json::Null();
    EXPECT_EQ(textOf(big["m7"]), "7");
    EXPECT_EQ(big.Find("extra"), big.End());
    EXPECT_EQ(textOf(copy["m7"]), "70");

    Object moved = std::move(copy);
    EXPECT_NE(moved.Find("extra"), moved.End());
    EXPECT_EQ(textOf(moved["m99"]), "99");
    // Assigns to an object that was moved from: it takes all 102 members of big and shows nothing
    // of its former extra.
    copy = big;
    EXPECT_EQ(copy.Find("extra"), copy.End());
    EXPECT_EQ(copy.Size(), 102u);

    big.Clear();
    // Checked right after clearing and again once 70 other members are in, since a stale index
    // entry could come to point at one of the new members.
    EXPECT_EQ(big.Find("m1"), big.End());
    for (int i = 0; i < 70; ++i)
        big["n" + std::to_string(i)] = json::Signed(i);
    EXPECT_EQ(big.Find("m1"), big.End());
    EXPECT_EQ(textOf(big["n69"]), "69");
    EXPECT_EQ(big.Size(), 70u);
}

// Names sharing length and first, middle and last letters, the empty name
// and renamed members are all found; names never added are not.
TEST(DocumentModel, EveryNameAddedIsFoundInSmallObjects)
{
    const std::vector<std::string> names = {"",
                                            "a",
                                            "ab",
                                            "ba",
                                            "aXb",
                                            "aYb",
                                            "Shield Counter",
                                            "Shield Countex",
                                            "Media Error Count",
                                            "Drive /c0/e8/s0",
                                            "Drive /c0/e8/s1"};
    Object small;
    // Each value is the position of its name, so a mix-up between look-alikes shows as a wrong
    // number: aXb must give 4 and aYb 5.
    for (size_t i = 0; i < names.size(); ++i)
        small[names[i]] = json::Signed(static_cast<int>(i));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(textOf(small.Find(names[i])->element), std::to_string(i)) << names[i];
    // These are near misses: aZb agrees with aXb in length, first and last letter, and Shield
    // Counte is a stored name less its last letter.
    for (const char* absent : {"b", "aZb", "Shield Counte", "Drive /c0/e8/s2", "x"})
        EXPECT_EQ(small.Find(absent), small.End()) << absent;
    EXPECT_EQ(small.Size(), names.size());

    small.renameMember(small.Find("aXb"), "renamed");
    EXPECT_NE(small.Find("renamed"), small.End());
    EXPECT_EQ(small.Find("aXb"), small.End());
    Object copy = small;
    EXPECT_NE(copy.Find("renamed"), copy.End());
    Object holder;
    holder["inner"] = std::move(copy);
    // The cast selects the Object move rather than the element's, and the source again lies inside
    // the target. The inner members take the holder's place, and inner itself is gone.
    holder = std::move(static_cast<Object&>(holder["inner"]));
    EXPECT_NE(holder.Find("Media Error Count"), holder.End());
    EXPECT_EQ(holder.Find("inner"), holder.End());
    small.Clear();
    EXPECT_EQ(small.Find(""), small.End());
    small.appendMembers(holder);
    EXPECT_NE(small.Find("Drive /c0/e8/s1"), small.End());
}

TEST(DocumentModel, CompareLooksAtKindAndScalarValuesOnly)
{
    struct Case {
        UnknownElement a, b;
        bool equal;
    };
    Object o1, o2;
    o1["x"] = json::Signed(1);
    Array a1;
    a1.Insert(json::Signed(1));
    // The second constructor argument is a display flag and does not count, but signed 7 and
    // unsigned 7 differ by kind. Containers compare by kind alone, so o1 with a member equals the
    // empty o2.
    const std::vector<Case> cases = {
        {json::Signed(5, 0), json::Signed(5, 1), true},
        {json::Signed(5), json::Signed(6), false},
        {json::Unsigned(7, 2), json::Unsigned(7, 0), true},
        {json::Signed(7), json::Unsigned(7, 2), false},
        {json::String("a", 1), json::String("a", 0), true},
        {json::String("a"), json::String("A"), false},
        {json::Boolean(true), json::Boolean(false), false},
        {json::Null(), UnknownElement(), true},
        {o1, o2, true},
        {a1, Array(), true},
        {o1, a1, false},
        {json::Null(), json::String(""), false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
}

TEST(DocumentModel, StringVisitorTextsAndKinds)
{
    struct Case {
        UnknownElement value;
        std::string text;
        int32_t kind;
    };
    // Signed numbers below zero read 255, whereas a measurement keeps its sign. Flag 1 gives
    // hexadecimal of the low 32 bits, so 0x1234567890 becomes 0x34567890. An unsigned number gets
    // two decimals with flag 0 and none with flag 2. The numbers report kind 2, everything else
    // here kind 1.
    const std::vector<Case> cases = {
        {json::Signed(42), "42", 2},
        {json::Signed(-1), "255", 2},
        {json::Measurement(-20), "-20", 2},
        {json::Measurement(7), "7", 2},
        {json::Signed(10, 1), "0xA", 2},
        {json::Signed(0x1234567890L, 1), "0x34567890", 2},
        {json::Unsigned(1234, 2), "1234", 2},
        {json::Unsigned(3, 0), "3.00", 2},
        {json::String("Optl"), "Optl", 1},
        {json::Boolean(true), "true", 1},
        {json::Null(), "<Null>", 1},
        {Object(), "<Object>", 1},
        {Array(), "<Array>", 1},
    };
    for (const Case& c : cases) {
        UnknownElement::const_toStringVisitor ro;
        c.value.Accept(ro);
        EXPECT_EQ(ro.text, c.text);
        EXPECT_EQ(ro.kind, c.kind) << c.text;
        // The cases are const and the second visitor takes an element it may change, so it visits
        // a copy. Both visitors must agree.
        UnknownElement copy = c.value;
        UnknownElement::toStringVisitor rw;
        copy.Accept(rw);
        EXPECT_EQ(rw.text, c.text);
        EXPECT_EQ(rw.kind, c.kind) << c.text;
    }
}

TEST(DocumentModel, CastVisitorsGiveTheTypedViewOrNull)
{
    UnknownElement e = json::String("x");
    // A cast visitor's pointer is set when the element has its type, so one string gives a view
    // through the first and null through the second.
    UnknownElement::CastVisitor_T<json::String> asString;
    UnknownElement::CastVisitor_T<Object> asObject;
    e.Accept(asString);
    e.Accept(asObject);
    ASSERT_NE(asString.element, nullptr);
    EXPECT_EQ(asString.element->Value(), "x");
    EXPECT_EQ(asObject.element, nullptr);
}

}  // namespace

// A value handed over for later destruction leaves its holder empty and
// usable; waiting for the destruction may come at any time, also twice.
TEST(LaterDestruction, HoldersAreLeftEmptyAndUsable)
{
    Object big;
    for (int i = 0; i < 2000; ++i)
        big["Drive " + std::to_string(i)]["State"] = json::String("Onln");
    json::Array rows;
    rows.Insert(json::String("row"));
    json::destroyLater(big);
    json::destroyLater(rows);
    EXPECT_TRUE(big.Empty());
    EXPECT_TRUE(rows.Empty());
    // Nothing of the 2000 handed-over members may linger, in the count or in the lookup: the
    // object starts over with this one.
    big["again"] = json::String("x");
    EXPECT_EQ(big.Size(), 1u);
    EXPECT_NE(big.Find("again"), big.End());
    json::finishDestroying();
    json::finishDestroying();
    // The thread starts again after it ended.
    json::destroyLater(big);
    EXPECT_TRUE(big.Empty());
    json::finishDestroying();
}
