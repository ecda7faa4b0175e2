#include "sim/shared/TopologyCheck.h"

#include <string_view>
#include <vector>

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

// Builds the document as the parser reads it, refusing on the way what the
// parser would take silently. Each open array or object knows the key it
// fills, so that a refusal names its place.
class StateReader : public json::json_sax_t {
public:
    json document;
    std::string why;

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t&) override
    {
        // Its place first, so that a list's count names it.
        target();
        why = "is refused: " +
              badValueMessage(keyName().c_str(), json(value), "not a whole number within 64 bits");
        return placed();
    }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(std::move(value)); }

    bool start_object(std::size_t) override { return open(json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override
    {
        Level& level = levels.back();
        auto [it, fresh] = level.value->get_ref<json::object_t&>().emplace(name, nullptr);
        level.key = &it->first;
        level.slot = &it->second;
        if (fresh)
            return true;
        why = "is refused: the topology key " + shownKey(name) +
              " is written twice in one object: a reader would take one of them and a save drop the other";
        return placed();
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        // "[json.exception.parse_error.101] parse error at line 3, column 4:
        // syntax error while parsing object - ...": the place, then what. No
        // regular expression: the text can be as long as the file.
        static constexpr std::string_view kAt = "parse error at line ";
        std::string_view text = e.what();
        size_t at = text.find(kAt);
        size_t colon = at == std::string_view::npos ? at : text.find(": ", at);
        why = colon == std::string_view::npos
                  ? "is not valid JSON"
                  : "is not valid JSON: line " +
                        std::string(text.substr(at + kAt.size(), colon - at - kAt.size())) + ": " +
                        cutLastRead(std::string(text.substr(colon + 2)));
        return false;
    }

private:
    struct Level {
        json* value;
        // The member an object fills now, and its key.
        const std::string* key = nullptr;
        json* slot = nullptr;
    };

    // The last token the parser shows can be a whole long string: "...; last
    // read: 'TOKEN'" and perhaps "; expected ..." after it.
    static std::string cutLastRead(const std::string& text)
    {
        static const std::string kLastRead = "; last read: '";
        size_t at = text.find(kLastRead);
        size_t end = text.rfind('\'');
        size_t from = at + kLastRead.size();
        if (at == std::string::npos || end == std::string::npos || end < from)
            return text;
        return text.substr(0, from) + cutText(text.substr(from, end - from)) + text.substr(end);
    }

    // Where the next value goes.
    json* target()
    {
        if (levels.empty())
            return &document;
        Level& level = levels.back();
        if (level.value->is_array()) {
            level.value->push_back(nullptr);
            return &level.value->back();
        }
        return level.slot;
    }

    template <class T>
    bool put(T&& value)
    {
        *target() = json(std::forward<T>(value));
        return true;
    }

    bool open(json&& empty)
    {
        json* value = target();
        *value = std::move(empty);
        levels.push_back({value});
        return true;
    }

    bool close()
    {
        levels.pop_back();
        return true;
    }

    // The key of the value read now: its own, or its list's.
    std::string keyName() const
    {
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            if (level->value->is_object())
                return level->key ? *level->key : "";
        return "";
    }

    bool placed()
    {
        std::string at;
        for (const Level& level : levels) {
            if (level.value->is_array())
                at += "/" + std::to_string(level.value->empty() ? 0 : level.value->size() - 1);
            else if (level.key)
                appendPointerKey(at, *level.key);
        }
        why += " (at " + shownPointer(at) + ")";
        return false;
    }

    std::vector<Level> levels;
};

}  // namespace

bool nestsDeeperThan(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool parseState(std::string_view text, json* document, std::string* why)
{
    StateReader reader;
    if (!json::sax_parse(text.begin(), text.end(), &reader)) {
        *why = reader.why.empty() ? "is not valid JSON" : reader.why;
        return false;
    }
    if (!reader.document.is_object()) {
        *why = "is not a JSON object";
        return false;
    }
    *document = std::move(reader.document);
    return true;
}

}  // namespace sim
