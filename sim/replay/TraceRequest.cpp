/*
 * Parses trace lines into requests and calls that can be sent again, and counts how often each
 * distinct one occurs. Both parsers split name=value words into a map, then convert the fields
 * through number and hexBytes, and give nothing at the first malformed one. The replay relies on
 * the limits checked here when it sizes and fills its buffers. countTrace feeds one Tally for each
 * side, keyed by the line's text up to its result.
 */
#include "sim/replay/TraceRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>

namespace sim {

namespace {

// Base 0 lets "31" and "0x1F" both give 31. The whole text has to be used up, and out is left
// untouched on failure.
bool number(const std::string& text, uint64_t max, uint64_t* out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // strtoull accepts a minus sign and wraps the value, so the sign is refused separately.
    if (errno != 0 || *end != '\0' || value > max || text[0] == '-')
        return false;
    *out = value;
    return true;
}

// The limit is the largest value of the unsigned type T, so "256" for a uint8_t is refused and not
// cut to 0.
template <typename T>
bool field(const std::map<std::string, std::string>& fields, const char* name, T* out)
{
    auto found = fields.find(name);
    uint64_t value = 0;
    if (found == fields.end() || !number(found->second, static_cast<T>(~T{0}), &value))
        return false;
    *out = static_cast<T>(value);
    return true;
}

// Two digits make one byte, so "0aff" gives 0x0A and 0xFF. Empty text is valid and gives no bytes;
// after a failure out may hold the bytes read so far.
bool hexBytes(const std::string& text, std::string* out)
{
    if (text.size() % 2 != 0)
        return false;
    out->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        uint64_t byte = 0;
        if (!number("0x" + text.substr(i, 2), 0xFF, &byte))
            return false;
        *out += static_cast<char>(byte);
    }
    return true;
}

}  // namespace

std::optional<TracedRequest> parseTraceLine(const std::string& line)
{
    std::string text = line;
    // Line ends are removed so that they do not become part of the key.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.rfind("type=", 0) != 0)
        return std::nullopt;
    std::map<std::string, std::string> fields;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        auto eq = word.find('=');
        // emplace reports false for a name already present, so a repeated field refuses the line
        // just as a word without "=" does.
        if (eq == std::string::npos || !fields.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
            return std::nullopt;
    }
    TracedRequest request;
    if (!field(fields, "type", &request.type) || !field(fields, "cmd", &request.command) ||
        !field(fields, "ctrl", &request.ctrlId))
        return std::nullopt;
    // The opcode marks a DCMD, which then must have its length, direction and mbox too.
    if (fields.count("opcode")) {
        request.isDcmd = true;
        auto mbox = fields.find("mbox");
        if (!field(fields, "opcode", &request.opcode) || !field(fields, "len", &request.length) ||
            !field(fields, "dir", &request.direction) || mbox == fields.end())
            return std::nullopt;
        std::istringstream words3(mbox->second);
        // The mbox is a comma list such as "1,0,0x20"; fewer than three values refuse the line.
        for (uint32_t& value : request.mbox) {
            std::string part;
            uint64_t parsed = 0;
            if (!std::getline(words3, part, ',') || !number(part, 0xFFFFFFFF, &parsed))
                return std::nullopt;
            value = static_cast<uint32_t>(parsed);
        }
    }
    if (fields.count("frame")) {
        request.isPassThru = true;
        // The frame must fit in size bytes, since send copies it into a buffer of that size.
        if (!field(fields, "dev", &request.device) || !field(fields, "size", &request.size) ||
            !hexBytes(fields["frame"], &request.frame) || request.frame.size() > request.size)
            return std::nullopt;
    }
    // Two lines that differ only from " status=" on get the same key.
    auto status = text.find(" status=");
    request.key = status == std::string::npos ? text : text.substr(0, status);
    return request;
}

std::optional<TracedCall> parsePlatformLine(const std::string& line)
{
    if (line.rfind("it call=", 0) != 0)
        return std::nullopt;
    // The result has to stand before the input: the fields are read from " in=" to the line's end,
    // and the text before it is searched only for the result.
    auto in = line.find(" in=");
    auto rc = line.find(" rc=");
    if (in == std::string::npos || rc == std::string::npos || rc > in)
        return std::nullopt;
    TracedCall call;
    errno = 0;
    char* end = nullptr;
    call.result = std::strtoll(line.c_str() + rc + 4, &end, 10);
    // An end that has not moved means that no digits followed " rc=", which would otherwise read
    // as a result of 0.
    if (errno != 0 || end == line.c_str() + rc + 4)
        return std::nullopt;
    std::map<std::string, std::string> fields;
    std::istringstream words(line.substr(in));
    std::string word;
    while (words >> word) {
        auto eq = word.find('=');
        if (eq == std::string::npos || !fields.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
            return std::nullopt;
    }
    std::vector<uint64_t> head;
    std::istringstream parts(fields["in"]);
    for (std::string part; std::getline(parts, part, ',');) {
        uint64_t value = 0;
        // The handle may be negative: it is read as its two's complement.
        if (!part.empty() && part[0] == '-' && number(part.substr(1), ~uint64_t{0}, &value))
            value = ~value + 1;
        else if (!number(part, ~uint64_t{0}, &value))
            return std::nullopt;
        head.push_back(value);
    }
    // The list must have exactly eight values. The parameter count is at most 2 because a call has
    // two parameter slots.
    if (head.size() != 8 || head[0] > 0xFFFFFFFF || head[1] > 0xFFFFFFFF || head[4] > 2)
        return std::nullopt;
    call.kind = static_cast<uint32_t>(head[0]);
    call.id = static_cast<uint32_t>(head[1]);
    // For "-1" the loop read 1 and made it 0xFFFFFFFFFFFFFFFF, which this cast turns back into -1.
    call.handle = static_cast<int64_t>(head[2]);
    call.instance = head[3];
    call.paramCount = static_cast<uint32_t>(head[4]);
    call.sizes[0] = head[5];
    call.sizes[1] = head[6];
    call.outSize = head[7];
    // The replay's buffers are no larger than the traced call's.
    constexpr uint64_t kLargest = 16u << 20;
    // Each size may be at most 16777216 bytes; a line above that is refused before anything is
    // allocated for it.
    if (call.sizes[0] > kLargest || call.sizes[1] > kLargest || call.outSize > kLargest)
        return std::nullopt;
    // An absent field counts as success and leaves its bytes empty; only malformed hex refuses the
    // line.
    auto bytes = [&](const char* name, std::string* out) {
        auto found = fields.find(name);
        return found == fields.end() || hexBytes(found->second, out);
    };
    std::string argv;
    if (!bytes("in0", &call.params[0]) || !bytes("in1", &call.params[1]) || !bytes("inpath", &call.path) ||
        !bytes("inargv", &argv) || !bytes("inframe", &call.frame) || !bytes("inwrite", &call.write))
        return std::nullopt;
    call.hasPath = fields.count("inpath") > 0;
    // This cuts the path at its first NUL byte.
    call.path = call.path.c_str();
    call.hasArgv = fields.count("inargv") > 0;
    if (call.hasArgv) {
        // The argument bytes must end with a 0x01 byte, which is removed before the split. That
        // byte alone therefore means a list with no arguments.
        if (argv.empty() || argv.back() != '\x01')
            return std::nullopt;
        argv.pop_back();
        for (size_t at = 0; at < argv.size();) {
            // Arguments are separated by NUL bytes: a, NUL, b, NUL gives "a" and "b". The last one
            // may also end at the end of the text, and two NULs in a row give an empty argument.
            size_t stop = argv.find('\0', at);
            if (stop == std::string::npos)
                stop = argv.size();
            call.argv.push_back(argv.substr(at, stop - at));
            at = stop + 1;
        }
    }
    return call;
}

namespace {

// Counts keys in first-sent order.
class Tally {
public:
    void add(const std::string& key)
    {
        ++requests;
        // The count before the increment is 0 only at the first sight of a key, so order holds
        // each key once.
        if (seen[key]++ == 0)
            order.push_back(key);
    }
    RequestCounts counts() const
    {
        RequestCounts counts;
        counts.requests = requests;
        counts.distinct = order.size();
        for (const auto& key : order)
            if (seen.at(key) > 1)
                counts.repeated.emplace_back(key, seen.at(key));
        // The sort has to be stable to keep ties in first-sent order. Keys sent as A B B C C C A
        // give 7 requests, 3 distinct, and the list C 3, A 2, B 2.
        std::stable_sort(counts.repeated.begin(), counts.repeated.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        return counts;
    }

private:
    size_t requests = 0;
    std::unordered_map<std::string, size_t> seen;
    std::vector<std::string> order;
};

}  // namespace

TraceCounts countTrace(std::istream& trace)
{
    Tally raid;
    Tally platform;
    std::string line;
    while (std::getline(trace, line)) {
        if (line.rfind("it call=", 0) == 0) {
            // The key stops before " rc=", so the input traced after it does not tell two calls
            // apart. A line without a result is its own key as a whole.
            platform.add(line.substr(0, line.find(" rc=")));
            continue;
        }
        if (auto request = parseTraceLine(line))
            raid.add(request->key);
    }
    return {raid.counts(), platform.counts()};
}

// This reads the stream to its end, so the platform's counts cannot be taken from the same stream
// afterwards without rewinding it.
RequestCounts countRequests(std::istream& trace) { return countTrace(trace).raid; }

}  // namespace sim
