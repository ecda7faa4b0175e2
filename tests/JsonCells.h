// The cell texts of result rows, as the text writer shows them, for tests
// that look at the members a builder filled.
#pragma once

#include <map>
#include <string>

#include "json/Json.h"

inline std::string cellText(const json::UnknownElement& element)
{
    json::UnknownElement::const_toStringVisitor v;
    element.Accept(v);
    return v.text;
}

// Whether the member is a number (its cell is right-aligned).
inline bool isNumberCell(const json::UnknownElement& element)
{
    json::UnknownElement::const_toStringVisitor v;
    element.Accept(v);
    return v.kind == 2;
}

// The member's text, "<absent>" when the object has none.
inline std::string cellOf(const json::Object& object, const std::string& name)
{
    json::Object::iterator it = object.Find(name);
    return it == object.End() ? "<absent>" : cellText(it->element);
}

// Every member of the object by name, as text.
inline std::map<std::string, std::string> cellsOf(const json::Object& object)
{
    std::map<std::string, std::string> cells;
    for (const auto& member : object)
        cells[member.name] = cellText(member.element);
    return cells;
}
