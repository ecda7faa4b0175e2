/*
 * Turns platform call kinds, ids and codes into the text names the trace writes, and checks a
 * fault's call name against the same tables and spellings. A name built here for a known call is
 * accepted by the check, so a change to one format must be made in both.
 */
#include "sim/it/PlatformNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace sim::it {

namespace {

bool allOf(std::string_view text, int (*test)(int))
{
    // The empty text is refused, so a bare "cb" or "ioctl:0x" names no call.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// Lowercase digits do not count, since ioctlCallName writes with %X: 0xC0DE passes and 0xc0de does
// not.
bool upperHex(int c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }

}  // namespace

const char* callKindName(ItCallKind kind) { return nameOfCode(kCallKindNames, codeOf(kind)); }

std::string callbackCallName(uint32_t id) { return "cb" + std::to_string(id); }

std::string ioctlCallName(uint32_t code)
{
    char text[24];
    std::snprintf(text, sizeof text, "ioctl:0x%X", code);
    return text;
}

std::string runCallName(const std::string& program) { return "run:" + program; }

std::string storageCallName(uint32_t id)
{
    const char* name = nameOfCode(kStorageCallNames, id);
    // The fallback is not in kStorageCallNames, so platformCallNamed refuses it.
    return name ? name : "storage:unknown";
}

bool platformCallNamed(std::string_view call)
{
    if (codeNamed(kCallKindNames, call).has_value() || codeNamed(kStorageCallNames, call).has_value())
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
    // The forms that carry an id, code or program have no table entry and are added after destroy
    // and host:uname.
    std::string names;
    for (const NamedCode& call : kCallKindNames) {
        names += names.empty() ? "" : ", ";
        names += call.name;
        if (call.code == codeOf(ItCallKind::MgmtDestroy))
            names += ", cb<id>, ioctl:0x<code>";
        if (call.code == codeOf(ItCallKind::Uname))
            names += ", run:<program>";
    }
    for (const NamedCode& call : kStorageCallNames) {
        names += ", ";
        names += call.name;
    }
    return names;
}

}  // namespace sim::it
