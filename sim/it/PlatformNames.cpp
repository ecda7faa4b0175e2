#include "sim/it/PlatformNames.h"

#include <algorithm>
#include <cctype>

namespace sim::it {

namespace {

constexpr std::string_view kPlainCalls[] = {
    "init",          "begin",          "destroy",         "host:stat",    "host:open",
    "host:read",     "host:write",     "host:readlink",   "host:close",   "host:scandir",
    "host:incos",    "host:uname",     "storage:adapter", "storage:uids", "storage:vpd83",
    "storage:paths", "storage:rescan",
};

bool allOf(std::string_view text, int (*test)(int))
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

bool upperHex(int c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }

}  // namespace

bool platformCallNamed(std::string_view call)
{
    if (std::find(std::begin(kPlainCalls), std::end(kPlainCalls), call) != std::end(kPlainCalls))
        return true;
    // The ids and codes as the trace writes them: cb27, ioctl:0xC0DE.
    if (call.starts_with("cb"))
        return allOf(call.substr(2), [](int c) { return std::isdigit(c); });
    if (call.starts_with("ioctl:0x"))
        return allOf(call.substr(8), [](int c) { return upperHex(c) ? 1 : 0; });
    return call.starts_with("run:") && call.size() > 4;
}

std::string platformCallNames()
{
    std::string names;
    for (std::string_view call : kPlainCalls) {
        names += names.empty() ? "" : ", ";
        names += call;
        if (call == "destroy")
            names += ", cb<id>, ioctl:0x<code>";
        if (call == "host:uname")
            names += ", run:<program>";
    }
    return names;
}

}  // namespace sim::it
