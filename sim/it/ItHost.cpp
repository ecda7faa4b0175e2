/*
 * Answers what the operating system would say around the simulated controllers: file status,
 * directory listings, links, file contents and program runs, worked out on demand from the state
 * document. Settings come from its "host" object through entry(), and one that is absent falls
 * back to a default. Disks and adapters are looked up in the same document at each question, so
 * the names list() gives are the ones link() and content() accept. run() asks stat() first whether
 * the program exists. recordProcScsiWrite() is the one method that edits the document, and its
 * caller has to mark the file dirty.
 */
#include "sim/it/ItHost.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/it/ItAdapter.h"
#include "sim/it/ItDriver.h"
#include "sim/it/ItStorage.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

// A decimal argument; false for anything else.
bool decimal(const std::string& text, uint32_t* out)
{
    // Nine digits at most, so the largest value, 999999999, fits in 32 bits and strtoul cannot
    // overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    *out = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// A value of another type counts as missing and gives the fallback; it does not throw.
bool flag(const json& host, const char* key, bool fallback)
{
    auto it = host.find(key);
    return it != host.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// An entry owned by uid 0; the mode carries both the file type and the permission bits.
ItStat entryOf(uint32_t mode) { return ItStat{mode, 0, 0}; }

// The one line a per-adapter proc file holds, numbered by probe number and not by host number:
// probe 0 with firmware version 0x0C000500 gives "ioc0: ... FwRev=0C000500, Ports=1".
std::string procText(const Adapter& adapter)
{
    char text[128];
    std::snprintf(text, sizeof text, "ioc%u: ZORORI SAS3 IT HBA, FwRev=%08X, Ports=1\n", adapter.probe(),
                  adapter.firmwareVersion());
    return text;
}

}  // namespace

Host::Host(json& state) : state(state) {}

const json& Host::entry() const
{
    // Static because a reference is returned; it stands in for a missing or malformed "host"
    // entry, so callers can search without checking.
    static const json empty = json::object();
    auto it = state.find("host");
    return it != state.end() && it->is_object() ? *it : empty;
}

bool Host::managementInterface() const { return flag(entry(), "managementInterface", true); }

std::string Host::controlDevice() const
{
    // Both entry() calls return the same object, which is what makes comparing these iterators
    // valid.
    auto it = entry().find("controlDevice");
    if (it == entry().end())
        return "present";
    // A boolean is a short form: true is "present" and false is "absent". A string is passed on
    // unchecked, and a value of another type counts as "present".
    if (it->is_boolean())
        return it->get<bool>() ? "present" : "absent";
    return it->is_string() ? it->get<std::string>() : "present";
}

bool Host::inCos() const { return flag(entry(), "inCos", false); }

ItUname Host::uname() const
{
    ItUname name{};
    // value() returns a copy, which this reference keeps alive until the method ends.
    const json& given = entry().value("uname", json::object());
    std::snprintf(name.sysname, sizeof name.sysname, "%s", textAt(given, "sysname", "VMkernel").c_str());
    std::snprintf(name.release, sizeof name.release, "%s", textAt(given, "release", "7.0.3").c_str());
    return name;
}

std::optional<ItStat> Host::stat(const std::string& path) const
{
    if (path == kVmwareDirectory)
        return flag(entry(), "etcVmware", true) ? std::optional(entryOf(S_IFDIR | 0755)) : std::nullopt;
    // An "unopenable" device still shows up here; only opening it fails, in Simulator::openPath.
    if (path == kControlDevice)
        return controlDevice() != "absent" ? std::optional(entryOf(S_IFCHR | 0600)) : std::nullopt;
    if (path == kProcHosts)
        return flag(entry(), "procScsi", true) ? std::optional(entryOf(S_IFDIR | 0555)) : std::nullopt;
    if (path == kProcScsi)
        return procScsi() ? std::optional(entryOf(S_IFREG | 0644)) : std::nullopt;
    if (path == kDisksById)
        return entryOf(S_IFDIR | 0755);
    // A link is reported as itself and not as the disk it points to.
    if (link(path))
        return entryOf(S_IFLNK | 0777);
    if (diskNode(path))
        return entryOf(S_IFBLK | 0600);
    if (content(path))
        return entryOf(S_IFREG | 0444);
    // Once "programs" is an object it is the full list of programs: a path missing from it does
    // not exist, not even the two defaults below. With only "/bin/which" listed, the pci-info path
    // is gone. An entry without "mode" or "uid" is an executable regular file of uid 0.
    auto programs = entry().find("programs");
    if (programs != entry().end() && programs->is_object()) {
        auto program = programs->find(path);
        if (program == programs->end())
            return std::nullopt;
        const json& p = *program;
        return ItStat{numberAt<uint32_t>(p, "mode", S_IFREG | 0755), numberAt<uint32_t>(p, "uid", 0), 0};
    }
    if (path == kWhich || path == kPciInfo)
        return entryOf(S_IFREG | 0755);
    return std::nullopt;
}

bool Host::procScsi() const { return flag(entry(), "procScsi", true); }

void Host::recordProcScsiWrite(const std::string& line)
{
    // Unlike entry(), this creates what is missing, and it replaces a "host" or "procScsiWrites"
    // of the wrong type by an empty one before appending.
    json& host = state["host"];
    if (!host.is_object())
        host = json::object();
    json& writes = host["procScsiWrites"];
    if (!writes.is_array())
        writes = json::array();
    writes.push_back(line);
}

std::optional<std::string> Host::diskNode(const std::string& path) const
{
    // The prefix tested is "/dev/sd" but only "/dev/" is cut off, so "/dev/sda" gives the node
    // "sda". The node must also belong to a disk in the state.
    std::string prefix = std::string(kDiskPrefix) + "sd";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::string node = path.substr(std::string(kDiskPrefix).size());
    return hostDiskByNode(state, node) ? std::optional(node) : std::nullopt;
}

std::optional<std::string> Host::link(const std::string& path) const
{
    std::string prefix = std::string(kDisksById) + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::string name = path.substr(prefix.size());
    for (const HostDisk& d : hostDisks(state)) {
        // The target is relative to the by-id directory, two levels below "/dev": for node "sda"
        // the disk's link gives "../../sda" and its "-part1" link "../../sda1".
        if (name == d.view.uid)
            return "../../" + d.node;
        if (name == d.view.uid + "-part1")
            return "../../" + d.node + "1";
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> Host::list(const std::string& path) const
{
    if (path == kDisksById) {
        std::vector<std::string> names;
        // Two names for each disk, in the same form link() recognizes; the two must be changed
        // together.
        for (const HostDisk& d : hostDisks(state)) {
            names.push_back(d.view.uid);
            names.push_back(d.view.uid + "-part1");
        }
        return names;
    }
    if (path != kProcHosts || !flag(entry(), "procScsi", true))
        return std::nullopt;
    std::vector<std::string> names;
    for (const Adapter& adapter : adapters(state))
        names.push_back(std::to_string(adapter.hostNumber()));
    return names;
}

std::optional<std::string> Host::content(const std::string& path) const
{
    std::string prefix = std::string(kProcHosts) + "/";
    if (path.compare(0, prefix.size(), prefix) != 0 || !flag(entry(), "procScsi", true))
        return std::nullopt;
    // The file name is compared as text with the host number, so "7" finds host 7 and "07" finds
    // nothing.
    for (const Adapter& adapter : adapters(state))
        if (path.substr(prefix.size()) == std::to_string(adapter.hostNumber()))
            return procText(adapter);
    return std::nullopt;
}

std::optional<std::pair<std::string, int>> Host::run(const std::vector<std::string>& argv) const
{
    if (argv.empty() || !stat(argv[0]))
        return std::nullopt;
    if (argv[0] == kWhich) {
        if (argv.size() < 2 || argv[1] != "pci-info")
            return std::pair<std::string, int>{"", 1};
        // Without a "which" setting the default path is found. An empty one means not found: no
        // output and exit status 1, as opposed to the path with a newline and status 0.
        std::string found = textAt(entry(), "which", kPciInfo);
        return std::pair<std::string, int>{found.empty() ? "" : found + "\n", found.empty() ? 1 : 0};
    }
    // "pci-info -b B -s D -f F -c": the configuration space, raw.
    if (argv.size() == 8 && argv[1] == "-b" && argv[3] == "-s" && argv[5] == "-f" && argv[7] == "-c") {
        // This is reached by any existing program other than kWhich that is given this argument
        // shape. A malformed number or an address without an adapter is an exit status of 1, not a
        // missing program.
        uint32_t bus = 0;
        uint32_t device = 0;
        uint32_t function = 0;
        if (!decimal(argv[2], &bus) || !decimal(argv[4], &device) || !decimal(argv[6], &function))
            return std::pair<std::string, int>{"", 1};
        auto adapter = findByPciAddress(state, bus, device, function);
        if (!adapter)
            return std::pair<std::string, int>{"", 1};
        std::vector<uint8_t> config = pciConfigSpace(*adapter);
        // Built from the byte range, so zero bytes in the configuration space are kept; the output
        // must be handled by its size and not as a C string.
        return std::pair<std::string, int>{std::string(config.begin(), config.end()), 0};
    }
    return std::pair<std::string, int>{"", 1};
}

}  // namespace sim::it
