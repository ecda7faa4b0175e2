#include "cli/json/JWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace json {

namespace {

bool leftOutOfJson(const std::string& name)
{
    return name == kLegacyMessage || name == kBeginTable || name == kEndTable;
}

}  // namespace

void JWriter::Write(const Object& object)
{
    if (object.Empty()) {
        writeText("{}");
        return;
    }
    writeText("{\n");
    ++depth;
    bool first = true;
    for (Object::iterator it = object.Begin(); it != object.End(); ++it) {
        Object::Member& member = *it;
        if (leftOutOfJson(member.name))
            continue;
        if (!first)
            writeText(",\n");
        first = false;
        // The trailing "&" marks a blank text column heading; it is no part
        // of the key, and the document keeps the shortened name.
        if (!member.name.empty() && member.name.back() == '&')
            object.renameMember(it, member.name.substr(0, member.name.size() - 1));
        putChars('\t', depth);
        writeQuoted(member.name);
        writeText(" : ");
        Write(member.element);
    }
    if (!first)
        writeText("\n");
    --depth;
    putChars('\t', depth);
    writeText("}");
}

void JWriter::Write(const Array& array)
{
    if (array.Empty()) {
        writeText("[]");
        return;
    }
    writeText("[\n");
    ++depth;
    uint32_t left = array.Size();
    for (const UnknownElement& element : array) {
        putChars('\t', depth);
        Write(element);
        writeText(--left > 0 ? ",\n" : "\n");
    }
    --depth;
    putChars('\t', depth);
    writeText("]");
}

// Names are escaped like values, and every control character comes out as
// an escape, so the output always parses.
void JWriter::writeQuoted(std::string_view text)
{
    auto plain = [](char ch) { return static_cast<unsigned char>(ch) >= 0x20 && ch != '"' && ch != '\\'; };
    if (std::all_of(text.begin(), text.end(), plain)) {
        writeText("\"");
        writeText(text);
        writeText("\"");
        return;
    }
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char ch : text) {
        switch (ch) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(ch));
                out += code;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    writeText(std::string_view(out));
}

void JWriter::Write(const String& string) { writeQuoted(string.Value()); }

namespace {

template <typename T>
std::string_view digitsOf(T value, char (&buffer)[24])
{
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string_view(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace

void JWriter::Write(const Signed& number)
{
    char buffer[24];
    writeText(digitsOf(number.Value() < 0 ? 255L : number.Value(), buffer));
}

void JWriter::Write(const Unsigned& number)
{
    char buffer[24];
    writeText(digitsOf(static_cast<long long>(number.Value()), buffer));
}

void JWriter::Write(const Boolean& boolean) { writeText(boolean.Value() ? "true" : "false"); }

void JWriter::Write(const Null&) { writeText("null"); }

}  // namespace json
