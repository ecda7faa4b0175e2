/*
 * Turns one element into its cell text and a kind code, both left in the visitor for the caller to
 * read after Accept. Numbers take the shared display texts and the number kind, everything else
 * the text kind. The mutable and the read-only visitor give the same answers, so a change to one
 * has to be made in the other.
 */
#include "json/ScalarText.h"
#include "json/UnknownElement.h"

namespace json {

namespace {

// Containers are not descended into: a cell shows the same placeholder whether they are empty or
// full.
const char* textOf(const Array&) { return "<Array>"; }
const char* textOf(const Object&) { return "<Object>"; }
const char* textOf(const Boolean& b) { return b.Value() ? "true" : "false"; }
const char* textOf(const Null&) { return "<Null>"; }

}  // namespace

void UnknownElement::toStringVisitor::Visit(Array& a)
{
    text = textOf(a);
    kind = kTextKind;
}
void UnknownElement::toStringVisitor::Visit(Object& o)
{
    text = textOf(o);
    kind = kTextKind;
}
void UnknownElement::toStringVisitor::Visit(Signed& n)
{
    text = signedText(n);
    kind = kNumberKind;
}
void UnknownElement::toStringVisitor::Visit(Unsigned& n)
{
    text = unsignedText(n);
    kind = kNumberKind;
}
void UnknownElement::toStringVisitor::Visit(String& s)
{
    // The text is copied as it stands; its wrap flag plays no part here.
    text = s.Value();
    kind = kTextKind;
}
void UnknownElement::toStringVisitor::Visit(Boolean& b)
{
    text = textOf(b);
    kind = kTextKind;
}
void UnknownElement::toStringVisitor::Visit(Null& n)
{
    text = textOf(n);
    kind = kTextKind;
}

void UnknownElement::const_toStringVisitor::Visit(const Array& a)
{
    text = textOf(a);
    kind = kTextKind;
}
void UnknownElement::const_toStringVisitor::Visit(const Object& o)
{
    text = textOf(o);
    kind = kTextKind;
}
void UnknownElement::const_toStringVisitor::Visit(const Signed& n)
{
    text = signedText(n);
    kind = kNumberKind;
}
void UnknownElement::const_toStringVisitor::Visit(const Unsigned& n)
{
    text = unsignedText(n);
    kind = kNumberKind;
}
void UnknownElement::const_toStringVisitor::Visit(const String& s)
{
    text = s.Value();
    kind = kTextKind;
}
void UnknownElement::const_toStringVisitor::Visit(const Boolean& b)
{
    text = textOf(b);
    kind = kTextKind;
}
void UnknownElement::const_toStringVisitor::Visit(const Null& n)
{
    text = textOf(n);
    kind = kTextKind;
}

}  // namespace json
