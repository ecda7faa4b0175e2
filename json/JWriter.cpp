#include "json/JWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "json/ScalarText.h"

namespace json {

namespace {

bool leftOutOfJson(const std::string& name)
{
    return name == kLegacyMessage || name == kBeginTable || name == kEndTable;
}

constexpr size_t kPendingLimit = 64 * 1024;

}  // namespace

class JWriter::Outermost {
public:
    explicit Outermost(JWriter& w) : writer(w) { ++writer.nesting; }
    ~Outermost()
    {
        if (--writer.nesting == 0)
            writer.flushPending();
    }

private:
    JWriter& writer;
};

void JWriter::emit(std::string_view text)
{
    pending += text;
    if (pending.size() >= kPendingLimit)
        flushPending();
}

void JWriter::indent() { pending.append(static_cast<size_t>(std::max(depth, 0)), '\t'); }

void JWriter::flushPending()
{
    if (pending.empty())
        return;
    writeText(std::string_view(pending));
    pending.clear();
}

void JWriter::Write(const Object& object)
{
    Outermost guard(*this);
    if (object.Empty()) {
        emit("{}");
        return;
    }
    emit("{\n");
    ++depth;
    bool first = true;
    for (Object::iterator it = object.Begin(); it != object.End(); ++it) {
        Object::Member& member = *it;
        // A large document is no longer in the cache: the next member is
        // fetched while this one is written.
        it.prefetchNext();
        if (leftOutOfJson(member.name))
            continue;
        if (!first)
            emit(",\n");
        first = false;
        // The trailing "&" marks a blank text column heading; it is no part
        // of the key, and the document keeps the shortened name.
        if (!member.name.empty() && member.name.back() == '&')
            object.renameMember(it, member.name.substr(0, member.name.size() - 1));
        indent();
        writeQuoted(member.name);
        emit(" : ");
        Write(member.element);
    }
    if (!first)
        emit("\n");
    --depth;
    indent();
    emit("}");
}

void JWriter::Write(const Array& array)
{
    Outermost guard(*this);
    if (array.Empty()) {
        emit("[]");
        return;
    }
    emit("[\n");
    ++depth;
    uint32_t left = array.Size();
    for (const UnknownElement& element : array) {
        indent();
        Write(element);
        emit(--left > 0 ? ",\n" : "\n");
    }
    --depth;
    indent();
    emit("]");
}

namespace {

// The length of the run at the start of text that needs no escape and is
// plain ASCII.
size_t plainRun(std::string_view text)
{
    size_t i = 0;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (; i + 16 <= text.size(); i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // A byte below 0x20 is its own unsigned minimum with 0x1F; a byte
        // past ASCII has its top bit set.
        __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, special))) |
                        static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (hits != 0)
            return i + static_cast<size_t>(__builtin_ctz(hits));
    }
#endif
    for (; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x20 || ch == '"' || ch == '\\' || ch >= 0x80)
            break;
    }
    return i;
}

// The length of the well-formed UTF-8 sequence of more than one byte at the
// start of text, 0 when there is none: no overlong form, no surrogate,
// nothing past U+10FFFF.
size_t utf8Sequence(std::string_view text)
{
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = at(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((at(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// U+FFFD, written for each byte that is no part of a well-formed sequence.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

// Names are escaped like values, every control character comes out as an
// escape and every byte that is not UTF-8 as U+FFFD, so the output always
// parses, whatever bytes a device or a file gave.
void JWriter::writeQuoted(std::string_view text)
{
    pending += '"';
    for (;;) {
        size_t plain = plainRun(text);
        pending.append(text.data(), plain);
        if (plain == text.size())
            break;
        text.remove_prefix(plain);
        unsigned char ch = static_cast<unsigned char>(text[0]);
        if (ch >= 0x80) {
            size_t length = utf8Sequence(text);
            pending.append(length ? text.substr(0, length) : kReplacement);
            text.remove_prefix(length ? length : 1);
            continue;
        }
        text.remove_prefix(1);
        switch (ch) {
        case '\b':
            pending += "\\b";
            break;
        case '\t':
            pending += "\\t";
            break;
        case '\n':
            pending += "\\n";
            break;
        case '\f':
            pending += "\\f";
            break;
        case '\r':
            pending += "\\r";
            break;
        case '"':
            pending += "\\\"";
            break;
        case '\\':
            pending += "\\\\";
            break;
        default: {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(ch));
            pending += code;
        }
        }
    }
    emit("\"");
}

void JWriter::Write(const String& string)
{
    Outermost guard(*this);
    writeQuoted(string.Value());
}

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
    Outermost guard(*this);
    char buffer[24];
    emit(digitsOf(shownSigned(number), buffer));
}

void JWriter::Write(const Unsigned& number)
{
    Outermost guard(*this);
    char buffer[24];
    emit(digitsOf(static_cast<long long>(number.Value()), buffer));
}

void JWriter::Write(const Boolean& boolean)
{
    Outermost guard(*this);
    emit(boolean.Value() ? "true" : "false");
}

void JWriter::Write(const Null&)
{
    Outermost guard(*this);
    emit("null");
}

}  // namespace json
