#include "sim/replay/TraceRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>

namespace sim {

namespace {

bool number(const std::string& text, uint64_t max, uint64_t* out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value > max || text[0] == '-')
        return false;
    *out = value;
    return true;
}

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
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.rfind("type=", 0) != 0)
        return std::nullopt;
    std::map<std::string, std::string> fields;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        auto eq = word.find('=');
        if (eq == std::string::npos || !fields.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
            return std::nullopt;
    }
    TracedRequest request;
    if (!field(fields, "type", &request.type) || !field(fields, "cmd", &request.command) ||
        !field(fields, "ctrl", &request.ctrlId))
        return std::nullopt;
    if (fields.count("opcode")) {
        request.isDcmd = true;
        auto mbox = fields.find("mbox");
        if (!field(fields, "opcode", &request.opcode) || !field(fields, "len", &request.length) ||
            !field(fields, "dir", &request.direction) || mbox == fields.end())
            return std::nullopt;
        std::istringstream words3(mbox->second);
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
        if (!field(fields, "dev", &request.device) || !field(fields, "size", &request.size) ||
            !hexBytes(fields["frame"], &request.frame) || request.frame.size() > request.size)
            return std::nullopt;
    }
    auto status = text.find(" status=");
    request.key = status == std::string::npos ? text : text.substr(0, status);
    return request;
}

namespace {

// Counts keys in first-sent order.
class Tally {
public:
    void add(const std::string& key)
    {
        ++requests;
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
            platform.add(line.substr(0, line.find(" rc=")));
            continue;
        }
        if (auto request = parseTraceLine(line))
            raid.add(request->key);
    }
    return {raid.counts(), platform.counts()};
}

RequestCounts countRequests(std::istream& trace) { return countTrace(trace).raid; }

}  // namespace sim
