// A result document as one line of compact JSON, for tests that compare
// documents with an expected text: member order kept, numbers in decimal
// (signed numbers shown in hexadecimal in text output get an "h" suffix
// here, measurements an "m"), wrapped texts marked "~" before the opening
// quote.
#pragma once

#include <string>

#include "json/Json.h"

class DocText : public json::ConstVisitor {
public:
    static std::string of(const json::UnknownElement& element)
    {
        DocText text;
        element.Accept(text);
        return text.out;
    }

    void Visit(const json::Array& array) override
    {
        out += '[';
        bool first = true;
        for (const json::UnknownElement& e : array) {
            if (!first)
                out += ',';
            first = false;
            e.Accept(*this);
        }
        out += ']';
    }
    void Visit(const json::Object& object) override
    {
        out += '{';
        bool first = true;
        for (const json::Object::Member& m : object) {
            if (!first)
                out += ',';
            first = false;
            quote(m.name);
            out += ':';
            m.element.Accept(*this);
        }
        out += '}';
    }
    void Visit(const json::Signed& n) override
    {
        out += std::to_string(n.Value());
        if (n.getFlag() == json::kSignedHex)
            out += 'h';
        if (n.getFlag() == json::kSignedMeasurement)
            out += 'm';
    }
    void Visit(const json::Unsigned& n) override { out += std::to_string(n.Value()) + 'u'; }
    void Visit(const json::String& s) override
    {
        if (s.getFlag() == json::kStringWrap)
            out += '~';
        quote(s.Value());
    }
    void Visit(const json::Boolean& b) override { out += b.Value() ? "true" : "false"; }
    void Visit(const json::Null&) override { out += "null"; }

private:
    void quote(const std::string& text)
    {
        out += '"';
        for (char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        out += '"';
    }

    std::string out;
};
