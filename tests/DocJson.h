// A result document as an ordered JSON value, for tests that compare
// documents with golden files: numbers a text output shows in hexadecimal
// become {"hex": n}, wrapped texts {"wrap": text}, and a repeated member
// name (the legend) gets a "+" for each repetition.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "json/Json.h"

using OrderedJson = nlohmann::ordered_json;

class DocJson : public json::ConstVisitor {
public:
    void Visit(const json::Array& a) override
    {
        out = OrderedJson::array();
        for (const json::UnknownElement& e : a) {
            DocJson item;
            e.Accept(item);
            out.push_back(item.out);
        }
    }
    void Visit(const json::Object& o) override
    {
        out = OrderedJson::object();
        for (const json::Object::Member& m : o) {
            DocJson item;
            m.element.Accept(item);
            // A repeated name (the legend) keeps each copy.
            std::string name = m.name;
            while (out.contains(name))
                name += "+";
            out[name] = item.out;
        }
    }
    void Visit(const json::Signed& n) override
    {
        out = n.Value();
        if (n.getFlag() == json::kSignedHex)
            out = OrderedJson{{"hex", n.Value()}};
    }
    void Visit(const json::Unsigned& n) override { out = n.Value(); }
    void Visit(const json::String& s) override
    {
        out = s.Value();
        if (s.getFlag() == json::kStringWrap)
            out = OrderedJson{{"wrap", s.Value()}};
    }
    void Visit(const json::Boolean& b) override { out = b.Value(); }
    void Visit(const json::Null&) override { out = nullptr; }
    OrderedJson out;
};

inline OrderedJson docJson(const json::Object& object)
{
    DocJson doc;
    json::UnknownElement(object).Accept(doc);
    return doc.out;
}
